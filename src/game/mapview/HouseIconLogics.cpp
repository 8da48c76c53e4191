// The state icon pops in (frames 1-20, back to 12), runs its reminder and fades out when the plot
// leaves its state; the price tag owns a number display that fades in and out with the sale.
#include "game/mapview/HouseIconLogics.h"

#include "base/fen/Utils.h"
#include "game/mapview/HouseFade.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/screenkit/SpriteNum.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/House.h"
#include "game/town/MapPlot.h"
#include "vex/VexObj.h"

namespace {

// Two state machines follow a plot by polling its state at each call. The icon copies that state
// into m_nData3 when it appears and compares the two only once it is fully shown, so a change
// during the pop-in waits until then. The price logic keeps its number display in m_pData2 and
// makes, refreshes, fades and drops it as the sale comes and goes. Both time their phases with
// m_dwTime1 and m_dwTime2 on the game clock, and both let one state fall into the next so that a
// change takes effect within the same call.
constexpr DWORD kStateWait = 5;
constexpr DWORD kStateShown = 15;
constexpr DWORD kStateRemoving = 29;
constexpr DWORD kStatePopIn = 38001;
constexpr DWORD kStatePoppingIn = 38002;
constexpr DWORD kStateSettle = 38003;
constexpr DWORD kStateSettling = 38004;
constexpr DWORD kStateMakeTag = 38007;
constexpr DWORD kStateDropTag = 38008;
constexpr DWORD kStateFadeIn = 12041;
constexpr DWORD kStateFadingIn = 12042;
constexpr DWORD kStateFadeOut = 12049;
constexpr DWORD kStateFadingOut = 12050;
constexpr DWORD kPopInMs = 300;
constexpr DWORD kSettleMs = 125;
constexpr DWORD kFadeOutMs = 250;
constexpr DWORD kTagWaitMs = 350;
constexpr DWORD kTagFadeInMs = 300;
constexpr int kPlaySubStatePlaying = 2;
constexpr DWORD kPriceTagId = 5510;
constexpr int kPriceTagDepth = 112;
constexpr int kPriceTagBelow = 40;

struct SStateIcon {
  int state;
  const char* set;       // null: chosen by the sale (state 3)
  const char* reminder;  // null: none
  BOOL (*cue)();
};

// A plot state has an icon exactly when it has a row here: IsIconState, the image choice, the
// sound and the reminder all look it up through IconOf. A null set sends the choice to the sale
// colours, so it suits the for-sale row alone.
constexpr SStateIcon kIcons[] = {
    {1, "GAME_HOUSES_ICONS_DAMAGED", "GAME_DAMAGEREMINDER", HouseSounds_DamageAppear},
    {3, nullptr, nullptr, HouseSounds_ForSaleAppear},
    {7, "GAME_HOUSES_ICONS_BUYOFFER", "GAME_OFFERREMINDER", HouseSounds_BuyOfferAppear},
    {8, "GAME_HOUSES_ICONS_TAXES", "GAME_TAXREMINDER", HouseSounds_TaxesAppear},
    {9, "GAME_HOUSES_ICONS_MAIL", "GAME_MAILREMINDER", HouseSounds_MailAppear},
    {13, "GAME_HOUSES_ICONS_HELPWANTED", "GAME_HELPWANTEDREMINDER", HouseSounds_HelpWantedAppear},
    {14, "GAME_HOUSES_ICONS_PARKDIRTY", "GAME_PARKDIRTYREMINDER", HouseSounds_ParkDirtyAppear},
    {17, "GAME_HOUSES_ICONS_ROYALTYCHECK", "GAME_ROYALTYCHECKREMINDER", HouseSounds_RoyaltyCheckAppear},
    {20, "GAME_HOUSES_ICONS_SMOKE", "GAME_SMOKEREMINDER", HouseSounds_SmokeAppear},
    {22, "GAME_HOUSES_ICONS_MEDIC", "GAME_MEDICREMINDER", HouseSounds_MedicAppear},
    {24, "GAME_HOUSES_ICONS_ROWDY", "GAME_ROWDYREMINDER", HouseSounds_RowdyAppear},
    {27, "GAME_HOUSES_ICONS_BREAKDOWN", "GAME_BREAKDOWNREMINDER", HouseSounds_BreakdownAppear},
};

const SStateIcon* IconOf(int state) {
  for (const SStateIcon& icon : kIcons)
    if (icon.state == state) return &icon;
  return nullptr;
}

// The frames may run downwards, as the settling phase does from 19 to 12.
void StartPhase(CLogic* logic, DWORD ms, int firstFrame, int lastFrame) {
  logic->m_dwTime1 = g_dwGameTime;
  logic->m_dwTime2 = g_dwGameTime + ms;
  logic->m_nData1 = firstFrame;
  logic->m_nData2 = lastFrame;
}

// The frame of the running pop-in phase; true (the last frame set) once it has ended.
bool StepFrames(CSprite* s, CLogic* logic) {
  // The unsigned difference read as signed survives a wrap of the clock: with an end at 0xFFFFFFF0
  // and the clock at 5 it is 21, so the phase has ended. Testing this first also keeps a phase of
  // zero length away from the scaling below.
  if (int(g_dwGameTime - logic->m_dwTime2) >= 0) {
    s->SetImage(DWORD(logic->m_nData2));
    return true;
  }
  const int length = int(logic->m_dwTime2 - logic->m_dwTime1);
  s->SetImage(DWORD(Utils_ScaleToRange(0, length, logic->m_nData1, logic->m_nData2,
                                       int(g_dwGameTime - logic->m_dwTime1))));
  return false;
}

bool Playing() { return g_pPlayState && g_pPlayState->GetSubState() == kPlaySubStatePlaying; }

// Both sale states count, so a plot that passes from one to the other keeps its tag and only the
// number and digits change.
bool OnSale(int state) { return state == kPlotForSale || state == kPlotOfferToBuy; }

CSpriteNum* Tag(CLogic* logic) { return static_cast<CSpriteNum*>(logic->m_pData2); }

// Works with no tag too. The pointer is cleared because later calls take a non-null m_pData2 for a
// live display.
void DropTag(CLogic* logic) {
  if (CSpriteNum* tag = Tag(logic)) tag->Remove();
  logic->m_pData2 = nullptr;
}

// One step of the tag's fade; true once it has ended.
bool StepTagFade(CLogic* logic, int from, int to) {
  // The tag is used without a test, so callers must check it first, as both fading states do.
  CSpriteNum* tag = Tag(logic);
  if (int(g_dwGameTime - logic->m_dwTime2) >= 0) {
    tag->SetAlphaValues(true, BYTE(to));
    return true;
  }
  const int length = int(logic->m_dwTime2 - logic->m_dwTime1);
  tag->SetAlphaValues(true, BYTE(Utils_ScaleToRange(0, length, from, to, int(g_dwGameTime - logic->m_dwTime1))));
  return false;
}

}  // namespace

bool IsIconState(int state) { return IconOf(state) != nullptr; }

bool SetImageSetForPlotState(CSprite* sprite, const CMapPlot* plot) {
  if (!sprite || !plot) return false;
  const SStateIcon* icon = IconOf(plot->GetState());
  const char* set = "GAME_HOUSES_ICONS_NOTHING";
  // A state without a row keeps the NOTHING set. For a sale, prime is tested before owned, so a
  // plot that is both shows gold.
  if (icon && icon->set)
    set = icon->set;
  else if (icon)
    set = plot->IsPrime()   ? "GAME_HOUSES_ICONS_FORSALE_GOLD"
          : plot->IsOwned() ? "GAME_HOUSES_ICONS_FORSALE_BLUE"
                            : "GAME_HOUSES_ICONS_FORSALE_RED";
  sprite->SetImage(set, 1);
  return true;
}

int PlayStateSound(int state) {
  const SStateIcon* icon = IconOf(state);
  // Icons that appear during the first 1000 of level time come up silently. The result is 0 then,
  // as it is for a state with no icon; otherwise it is whatever the cue returns.
  if (!icon || g_dwLevelTime < 1000) return 0;
  return icon->cue();
}

// Gold and blue are for plots for sale only; an offer to buy has red digits even on a prime or
// owned plot.
const char* PriceDigitSet(const CMapPlot* plot) {
  if (plot->GetState() == kPlotForSale && plot->IsPrime()) return "GAME_NUMBERS_GOLD";
  if (plot->GetState() == kPlotForSale && plot->IsOwned()) return "GAME_NUMBERS_BLUE";
  return "GAME_NUMBERS_RED";
}

int HouseStateLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  const auto* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  switch (logic->GetState()) {
    case 0:
      logic->m_nData3 = -1;
      logic->SetState(kStateWait);
      [[fallthrough]];
    case kStateWait:
      HouseFade_Show(s, false);
      if (!IsIconState(plot->GetState())) break;
      // From here on the sound and the reminder go by this copy, so they match the picture on show
      // even if the plot changes state during the pop-in.
      logic->m_nData3 = plot->GetState();
      SetImageSetForPlotState(s, plot);
      [[fallthrough]];
    case kStatePopIn:
      StartPhase(logic, kPopInMs, 1, 20);
      PlayStateSound(logic->m_nData3);
      logic->SetState(kStatePoppingIn);
      [[fallthrough]];
    case kStatePoppingIn:
      HouseFade_Show(s, true);
      if (!StepFrames(s, logic)) break;
      [[fallthrough]];
    case kStateSettle:
      // The pop-in overshoots to frame 20 in 300 ms, and this phase brings it back to 12 in 125
      // ms. It begins at 19 because 20 has just been set.
      StartPhase(logic, kSettleMs, 19, 12);
      logic->SetState(kStateSettling);
      [[fallthrough]];
    case kStateSettling:
      HouseFade_Show(s, true);
      if (!StepFrames(s, logic)) break;
      if (const SStateIcon* icon = IconOf(logic->m_nData3); icon && icon->reminder) s->SetAni(icon->reminder, 1);
      logic->SetState(kStateShown);
      break;
    case kStateShown:
      HouseFade_Show(s, true);
      // A change to another icon state also goes through the fade: from 8 to 9 the taxes icon
      // fades for 250 ms, the logic returns to waiting, and the next call pops in the mail icon.
      if (plot->GetState() != logic->m_nData3) {
        s->ClearAni();
        HouseFade_Start(s, logic, kStateFadingOut, kFadeOutMs);
        HouseFade_Step(s, logic, 0, 255);
      } else if (Playing()) {
        s->UpdateAni();
      }
      break;
    case kStateFadeOut: HouseFade_Start(s, logic, kStateFadingOut, kFadeOutMs); [[fallthrough]];
    case kStateFadingOut:
      HouseFade_StepOut(s, logic, kStateWait);
      break;
    default: break;
  }
  return 1;
}

int HousePriceLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  // Handled before the plot is read, so the tag is dropped even when m_pData1 is null.
  if (logic->GetState() == kStateRemoving) {
    if (Utils_RunningEngine()) DropTag(logic);
    return 1;
  }
  const auto* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  switch (logic->GetState()) {
    case 0:
      logic->m_pData2 = nullptr;
      // Asks for the removal notice on which the branch above drops the tag, a separate sprite
      // that this one has to take with it.
      s->SetFlag(OBJF_REMOVENOTICE);
      logic->SetState(kStateShown);
      [[fallthrough]];
    case kStateShown: {
      CSpriteNum* tag = Tag(logic);
      if (!OnSale(plot->GetState())) {
        if (!tag) {
          logic->SetState(kStateWait);
          break;
        }
        logic->SetState(kStateFadeOut);
        // The state is changed before the logic calls itself, and neither the fade-out nor the
        // waiting path calls it again, so this goes one level deep. It saves waiting a call before
        // the change begins.
        return HousePriceLogic(dynamic);
      }
      if (!tag) {
        logic->SetState(kStateWait);
        return HousePriceLogic(dynamic);
      }
      // Number and digits are set again at each call, so the tag follows a changing value, owner
      // or offer while it is shown.
      if (plot->GetState() == kPlotForSale) {
        tag->SetNumber(plot->GetValue());
        tag->SetGlyphSet(PriceDigitSet(plot));
      } else {
        tag->SetNumber(plot->GetHouse()->GetOfferPrice());
        tag->SetGlyphSet("GAME_NUMBERS_RED");
      }
      break;
    }
    case kStateWait:
      if (!OnSale(plot->GetState())) break;
      logic->SetState(kStateMakeTag);
      [[fallthrough]];
    case kStateMakeTag: {
      const DWORD side = g_bCurrencySymbolAtEnd ? kSpriteNumSuffix : kSpriteNumPrefix;
      CSpriteNum* tag = CSpriteNum::CreateNew(kPriceTagId, plot->GetValue(), PriceDigitSet(plot), s->GetX(),
                                              s->GetY() + kPriceTagBelow, kPriceTagDepth, 8, 0,
                                              kSpriteNumCurrency | kSpriteNumCommas | kSpriteNumCentred | side);
      if (!tag) return 0;  // tried again at the next call
      // Made invisible at once; otherwise the number would show during the 350 ms wait before its
      // fade in.
      tag->SetAlphaValues(true, 255);
      logic->m_pData2 = tag;
      // The wait before the fade in runs on the game clock, as the fades do.
      logic->m_dwTime2 = g_dwGameTime + kTagWaitMs;
      logic->SetState(kStateFadeIn);
      break;
    }
    case kStateFadeIn:
      if (!Tag(logic)) {
        logic->SetState(kStateWait);
        break;
      }
      if (int(g_dwGameTime - logic->m_dwTime2) < 0) break;
      logic->m_dwTime1 = g_dwGameTime;
      logic->m_dwTime2 = g_dwGameTime + kTagFadeInMs;
      logic->SetState(kStateFadingIn);
      [[fallthrough]];
    case kStateFadingIn:
      if (!Tag(logic)) {
        logic->SetState(kStateWait);
        break;
      }
      // The sale is not checked while the tag fades in. If it ends 100 ms into the 300, the tag
      // still becomes opaque, and the shown state then starts the fade out.
      if (StepTagFade(logic, 255, 0)) {
        Tag(logic)->SetAlphaValues(false, 0);
        logic->SetState(kStateShown);
      }
      break;
    case kStateFadeOut:
      logic->m_dwTime1 = g_dwGameTime;
      logic->m_dwTime2 = g_dwGameTime + kFadeOutMs;
      logic->SetState(kStateFadingOut);
      [[fallthrough]];
    case kStateFadingOut:
      if (!Tag(logic)) {
        logic->SetState(kStateWait);
        break;
      }
      // A sale that returns during the fade out does not reverse it: this tag fades fully and is
      // dropped, and the waiting state then makes a new one.
      if (!StepTagFade(logic, 0, 255)) break;
      logic->SetState(kStateDropTag);
      [[fallthrough]];
    case kStateDropTag:
      DropTag(logic);
      logic->SetState(kStateWait);
      break;
    default: break;
  }
  return 1;
}
