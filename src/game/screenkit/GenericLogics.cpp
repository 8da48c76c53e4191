// The generic behaviours: each keeps its progress in its sprite's behaviour slots and measures its
// phases on the game clock.
#include "game/screenkit/GenericLogics.h"

#include <SDL.h>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DDraw.h"
#include "framework/FenFuncBaseTXY.h"
#include "framework/FenFuncSimpProjectile.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiCtrl.h"
#include "game/screenkit/LogicTime.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayState.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/app/GameMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// Runs sprites as small state machines, called again and again with the sprite they drive. State 0
// marks the first call, which sets flags and phase times; later calls compare the game clock with
// those times and move, fade, animate or remove the sprite. The time and data slots mean different
// things in different behaviours, and several expect the creator to fill them before the first
// call. Helpers for fading, flashing and hints hold the shared steps. Behaviours that follow a
// curve ask for a removal notice and release the curve when called in state kRemoving.
constexpr DWORD kIdle = 5, kShortWait = 10, kRemoveWait = 11, kActive = 15, kRemoving = 29;
constexpr DWORD kFadeInRun = 12042;
constexpr DWORD kHintIn = 20001, kHintOut = 20002, kFlashShown = 20003, kFlashHidden = 20004;
constexpr DWORD kFollowing = 90007;
constexpr DWORD kCommandMessage = 273;
constexpr int kTrailId = 1701;
constexpr int kFlyingBottom = 818;

CSprite* AsSprite(CDynamic* d) { return static_cast<CSprite*>(d); }
DWORD Now() { return g_dwGameTime; }

void SetPhase(CLogic* logic, DWORD start, DWORD length) {
  logic->m_dwTime1 = start;
  logic->m_dwTime2 = start + length;
}

// Alpha between the phase times with the alpha switch on and the sprite shown.
void FadeStep(CSprite* sprite, const CLogic* logic, int from, int to) {
  // Alpha 0 is opaque and 255 fully transparent, so 255 to 0 fades in and 0 to 255 fades out.
  // Clearing the hidden flag here lets a behaviour hide its sprite first and have it appear with
  // the first fade step.
  sprite->SetAlphaValue(Time_Alpha(logic->m_dwTime1, logic->m_dwTime2, from, to, Now()));
  sprite->SetDrawFlag(DRAWF_ALPHA);
  sprite->ClearDrawFlag(DRAWF_HIDDEN);
}

void RemoveAndPost(CSprite* sprite) {
  // The command is read from the sprite's logic after Remove, so the logic must still exist at
  // that point.
  sprite->Remove();
  Logic_PostCommand(sprite->GetLogic());
}

// The frame a run between the phase times calls for: first to last, or last to first.
bool RunFrames(CSprite* sprite, DWORD t0, DWORD t1, bool backward) {
  CImageSet* set = sprite->GetImageSet();
  // False tells the caller that there are no frames to run; callers then end their call early.
  if (!set) return false;
  const int first = set->GetFirstImageIndex(), last = set->GetLastImageIndex();
  const int frame = backward ? Time_Scale(t0, t1, last, first, Now()) : Time_Scale(t0, t1, first, last, Now());
  sprite->SetImage(DWORD(frame));
  return true;
}

bool PointerInWindowPicture(int& x, int& y) {
  SDL_GetMouseState(&x, &y);
  // The coordinates are converted in place, and callers use them only when the result is true.
  return DDraw_WindowToPicture(x, y);
}

// Counts the frame time into m_dwTime3 and switches between the hidden (m_dwTime1) and shown
// (m_dwTime2) phases; the overshoot of a phase is dropped.
void FlashStep(CSprite* sprite, CLogic* logic) {
  // With a phase of 750 ms and frames of 20 ms, the count reaches 760 before the switch and
  // restarts at 0, not 10. Only the state changes at the switch; the draw flag follows on the next
  // call.
  logic->m_dwTime3 += g_dwDeltaTime;
  if (logic->GetState() == kFlashHidden) {
    sprite->SetDrawFlag(DRAWF_HIDDEN);
    if (logic->m_dwTime3 >= logic->m_dwTime1) {
      logic->m_dwTime3 = 0;
      logic->SetState(kFlashShown);
    }
  } else {
    sprite->ClearDrawFlag(DRAWF_HIDDEN);
    if (logic->m_dwTime3 >= logic->m_dwTime2) {
      logic->m_dwTime3 = 0;
      logic->SetState(kFlashHidden);
    }
  }
}

// The blinking markers: hidden and shown phase lengths, and the phase the first count runs in
// (the first call itself always hides).
int FlashLogicWith(CDynamic* dynamic, DWORD hidden, DWORD shown, DWORD firstPhase) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    logic->m_dwTime1 = hidden;
    logic->m_dwTime2 = shown;
    logic->m_dwTime3 = 0;
    sprite->SetDrawFlag(DRAWF_HIDDEN);
    // The first phase decides what the second call does: kFlashShown makes the marker appear then,
    // while kFlashHidden keeps it hidden for a full hidden phase.
    logic->SetState(firstPhase);
    return 1;
  }
  FlashStep(sprite, logic);
  return 1;
}

// A fade between the creator's times (now to now + defaultLength when both are 0) that waits in
// state 5 for its start; true once it has reached its end.
bool DefaultedFade(CSprite* sprite, CLogic* logic, DWORD defaultLength, int from, int to) {
  if (logic->GetState() == 0) {
    sprite->SetFlag(OBJF_NOHITDETECT);
    // Defaults apply only when both times are 0, so a creator that sets one must set the other
    // too.
    if (!logic->m_dwTime1 && !logic->m_dwTime2) SetPhase(logic, Now(), defaultLength);
    logic->SetState(kIdle);
  }
  if (logic->GetState() == kIdle) {
    // Nothing about visibility is changed while waiting, so a sprite that should not show before
    // its fade has to be hidden by its own behaviour.
    if (!Time_Reached(Now(), logic->m_dwTime1)) return false;
    logic->SetState(kActive);
  }
  FadeStep(sprite, logic, from, to);
  return Time_Reached(Now(), logic->m_dwTime2);
}

// The four pop-up hints differ only in these.
struct SHintRules {
  DWORD fadeIn;
  int openAlpha;          // alpha while open (0 opaque)
  // Counted from the first call, so it includes the fade in: 16000 with a fade of 750 leaves at
  // most 15250 ms open.
  DWORD latestClose;
  DWORD clickGrace;       // a click or key closes only after this long open; 0: at once
  bool rightClickOrKey;   // right clicks and keys close it too
  bool pointerLeaves;     // closes when the pointer leaves the picture grown by 16 px
  bool partySubStates;    // stays open through sub-states 9, 10 and 11 as well as 2
  DWORD fadeOut;
  DWORD removeDelay;      // after the fade out: hidden, removed this much later; 0: at once
};
// These values are positional, so a field added or moved in the struct needs the same change in
// all four sets.
constexpr SHintRules kPopupHint = {750, 0, 16000, 1000, true, false, false, 350, 0};
constexpr SHintRules kStaticHint = {250, 0, 12000, 0, false, true, false, 250, 6000};
constexpr SHintRules kCursorHint = {750, 48, 16000, 0, true, false, false, 250, 0};
constexpr SHintRules kPartyHint = {225, 0, 12000, 0, false, false, true, 225, 500};

bool HintSubStateHolds(const SHintRules& rules) {
  const int s = g_nPlaySubState;
  return s == 2 || (rules.partySubStates && (s == 9 || s == 10 || s == 11));
}

bool HintShouldClose(CSprite* sprite, const CLogic* logic, const SHintRules& rules) {
  // The order matters: a changed sub-state or the deadline closes the hint even during the click
  // grace, which holds back only the input checks below.
  if (!HintSubStateHolds(rules) || Time_Reached(Now(), logic->m_dwTime1)) return true;
  if (rules.clickGrace && !Time_Passed(Now(), logic->m_dwTime2)) return false;
  if (g_bLeftClick || g_bGuiButtonClick) return true;
  if (rules.rightClickOrKey && (g_bRightClick || g_bKeyDown)) return true;
  return rules.pointerLeaves && !Utils_IsPointInSprite(sprite, g_xCursor, g_yCursor + 32, 16, 16);
}

int HintLogic(CDynamic* dynamic, const SHintRules& rules) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  switch (logic->GetState()) {
    case 0:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      sprite->SetFlag(OBJF_NOHITDETECT);
      logic->SetState(kHintIn);
      // The slots from here on: m_dwTime1 is the latest closing time, m_dwTime2 the end of the
      // click grace, and m_dwTime3 and m_dwTime4 bound the running fade.
      logic->m_dwTime1 = Now() + rules.latestClose;
      logic->m_dwTime3 = Now();
      logic->m_dwTime4 = Now() + rules.fadeIn;
      [[fallthrough]];
    case kHintIn:
      // Closing is not checked during the fade in, so a click or a changed sub-state in this phase
      // does not cut it short.
      sprite->SetAlphaValue(Time_Alpha(logic->m_dwTime3, logic->m_dwTime4, 255, rules.openAlpha, Now()));
      sprite->SetDrawFlag(DRAWF_ALPHA);
      sprite->ClearDrawFlag(DRAWF_HIDDEN);
      if (Time_Reached(Now(), logic->m_dwTime4)) {
        // An opaque hint no longer needs alpha drawing, but one with an open alpha such as 48 must
        // keep the flag to stay translucent.
        if (!rules.openAlpha) sprite->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kActive);
        // The grace runs from the end of the fade in, not from the first call.
        logic->m_dwTime2 = Now() + rules.clickGrace;
      }
      break;
    case kActive:
      if (HintShouldClose(sprite, logic, rules)) {
        logic->m_dwTime3 = Now();
        logic->m_dwTime4 = Now() + rules.fadeOut;
        logic->SetState(kHintOut);
      }
      break;
    case kHintOut:
      sprite->SetAlphaValue(Time_Alpha(logic->m_dwTime3, logic->m_dwTime4, rules.openAlpha, 255, Now()));
      sprite->SetDrawFlag(DRAWF_ALPHA);
      if (Time_Reached(Now(), logic->m_dwTime4)) {
        if (!rules.removeDelay) {
          sprite->Remove();
        } else {
          sprite->SetDrawFlag(DRAWF_HIDDEN);
          // The kRemoveWait state removes the sprite without checking the clock, so the whole wait
          // rests on this delay.
          logic->SetTimeDelay(rules.removeDelay);
          logic->SetState(kRemoveWait);
        }
      }
      break;
    case kRemoveWait:
      sprite->Remove();
      break;
    default:
      break;
  }
  return 1;
}

// Fades the sprite out while its animation plays. Whichever ends first, animation or phase time,
// removes it, and that is checked before fading so a finished sprite gets no further step.
int AniAlphaForward(CSprite* sprite, CLogic* logic) {
  sprite->UpdateAni();
  // A sprite without an animation program runs on its times alone.
  if ((sprite->HasAni() && sprite->IsAniFinished()) || Time_Reached(Now(), logic->m_dwTime2)) {
    sprite->Remove();
    return 1;
  }
  FadeStep(sprite, logic, 0, 255);
  return 1;
}

}  // namespace

// Where the cursor hint gets its pointer position. It can be replaced, and may be null: the hint
// then stays where it is.
bool (*g_pfnHintPointer)(int& x, int& y) = PointerInWindowPicture;

void Logic_PostCommand(const CLogic* logic) {
  // A first parameter of 0 or less means the sprite has no command, so behaviours can call this
  // without checking.
  if (!logic || logic->m_nParam1 <= 0) return;
  if (CPlayState::s_pfnPostCommand)
    CPlayState::s_pfnPostCommand(DWORD(logic->m_nParam1), LONG(logic->m_nParam2));
  else
    PostMessage(g_hWnd, kCommandMessage, WPARAM(logic->m_nParam1), LPARAM(logic->m_nParam2));
}

int DoNothing(CDynamic*) { return 1; }

int AniCycle(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    sprite->SetFlag(OBJF_NOHITDETECT);
    // A program set by the creator is kept; this is the fallback for a sprite without one.
    if (!sprite->HasAni()) sprite->SetAni("GAME_CYCLE100", 0);
    logic->SetState(kIdle);
    return 1;
  }
  sprite->UpdateAni();
  return 1;
}

int AniCycleRemove(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    if (!sprite->HasAni()) sprite->SetAni("GAME_CYCLE100", 0);
    logic->SetState(kIdle);
  }
  if (logic->GetState() != kIdle) return 1;
  sprite->ClearDrawFlag(DRAWF_HIDDEN);
  sprite->UpdateAni();
  // An m_dwTime1 of 0 means no time limit, and the sprite then goes when its animation finishes.
  if ((logic->m_dwTime1 && Time_Reached(Now(), logic->m_dwTime1)) || (sprite->HasAni() && sprite->IsAniFinished()))
    sprite->Remove();
  return 1;
}

int DoNothingRemove(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    sprite->SetFlag(OBJF_NOHITDETECT);
    logic->SetState(kIdle);
  }
  // There is no default here, so the creator must set m_dwTime1 to the removal time before the
  // first call.
  if (Time_Reached(Now(), logic->m_dwTime1)) sprite->Remove();
  return 1;
}

int FadeInDoNothing(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  switch (logic->GetState()) {
    case 0:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      // The creator gives m_dwTime2 as a length, and this turns it into an end time: start 5000
      // and length 400 give 5400. It must happen exactly once, hence in state 0.
      logic->m_dwTime2 += logic->m_dwTime1;
      logic->SetState(kFadeInRun);
      break;
    case kFadeInRun:
      if (!Time_Reached(Now(), logic->m_dwTime1)) break;
      if (Time_Reached(Now(), logic->m_dwTime2)) {
        sprite->ClearDrawFlag(DRAWF_ALPHA | DRAWF_HIDDEN);
        logic->SetState(kIdle);
      } else {
        FadeStep(sprite, logic, 255, 0);
      }
      break;
    default:
      break;
  }
  return 1;
}

int AlphaCycle(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    sprite->SetFlag(OBJF_NOHITDETECT);
    sprite->SetDrawFlag(DRAWF_ALPHA);
    // The length is kept apart because m_dwTime1 and m_dwTime2 are overwritten at each turn of the
    // cycle.
    logic->m_dwTime3 = 750;
    SetPhase(logic, Now(), logic->m_dwTime3);
    logic->SetState(kHintOut);
  }
  const bool fadingOut = logic->GetState() == kHintOut;
  const int a = Time_Scale(logic->m_dwTime1, logic->m_dwTime2, 0, 255, Now());
  // One rising scale serves both directions: at 64 a fade out uses 64 and a fade in uses 191. The
  // kHintOut and kHintIn states mark only the direction here.
  sprite->SetAlphaValue(BYTE(fadingOut ? a : 255 - a));
  if (Time_Passed(Now(), logic->m_dwTime2)) {
    SetPhase(logic, Now(), logic->m_dwTime3);
    logic->SetState(fadingOut ? kHintIn : kHintOut);
  }
  return 1;
}

int FlyingObjectLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  auto* curve = static_cast<CFenFuncSimpProjectile*>(logic->m_pData1);
  // This behaviour owns its curve in every case, and the removal notice is where it is deleted.
  if (logic->GetState() == kRemoving) {
    delete curve;
    logic->m_pData1 = nullptr;
    return 1;
  }
  if (!curve) return 0;
  if (sprite->IsFlagSet(OBJF_REMOVE)) return 1;  // finished: its command has gone
  if (logic->GetState() == 0) {
    logic->SetState(kFollowing);
    logic->m_dwTime4 = 0;
    sprite->SetFlag(OBJF_REMOVENOTICE);
  }
  if (logic->GetState() != kFollowing) return 1;
  // Either parameter set to 1 runs the frames over the phase times; m_nParam4 makes the run go
  // backward and wins when both are set.
  if (logic->m_nParam4 == 1 || logic->m_nParam3 == 1)
    if (!RunFrames(sprite, logic->m_dwTime1, logic->m_dwTime2, logic->m_nParam4 == 1)) return 1;
  const int now = int(Now());
  if (curve->AtEnd(now)) {
    RemoveAndPost(sprite);
    return 1;
  }
  int x = 0, y = 0;
  curve->GetPos(now, x, y);
  sprite->SetX(x);
  sprite->SetY(y);
  // A sprite that drops below this line has not arrived, so it is removed without posting its
  // command.
  if (y > kFlyingBottom) {
    sprite->Remove();
    return 1;
  }
  if (logic->m_nParam5 == 1 && Utils_UpdateCountdownTimer(logic->m_dwTime4, 25)) {
    CDynamicMgr* dynamics = sprite->GetVex()->GetDynamicMgr();
    if (CSprite* trail = dynamics->AddSprite(kTrailId, x, y, sprite->GetZ() - 1, "AlphaTrailLogic", 0)) {
      trail->SetImage(sprite->GetImageSet(), DWORD(sprite->GetImageIndex()));
      // Setting the times here gives the trail a 300 ms fade in place of the 250 ms default in
      // AlphaTrailLogic.
      SetPhase(trail->GetLogic(), Now(), 300);
    }
  }
  return 1;
}

int DirectFlyingObjectLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) logic->SetState(kFollowing);
  const DWORD t0 = logic->m_dwTime1, t1 = logic->m_dwTime2;
  // The path is a straight line between two points set by the creator, with no curve object to own
  // or free.
  sprite->SetX(Time_Scale(t0, t1, logic->m_nX1, logic->m_nX2, Now()));
  sprite->SetY(Time_Scale(t0, t1, logic->m_nY1, logic->m_nY2, Now()));
  if (logic->m_nData2) FadeStep(sprite, logic, 0, 255);
  if (logic->m_nData1 && !RunFrames(sprite, t0, t1, false)) return 1;
  if (Time_Reached(Now(), t1)) {
    // The exact end point is set before removal, so the last position does not depend on when the
    // frame fell.
    sprite->SetX(logic->m_nX2);
    sprite->SetY(logic->m_nY2);
    RemoveAndPost(sprite);
  }
  return 1;
}

int GenericFenFuncBaseTXYLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  auto* curve = static_cast<CFenFuncBaseTXY*>(logic->m_pData1);
  if (logic->GetState() == kRemoving) {
    // Bit 1 says the sprite owns the curve. Without it the creator keeps ownership, and the curve
    // must outlive the sprite.
    if (logic->m_dwFlags & 1) delete curve;
    logic->m_pData1 = nullptr;
    return 1;
  }
  if (!curve) return 0;
  if (logic->GetState() == 0) {
    logic->SetState(kFollowing);
    sprite->SetFlag(OBJF_REMOVENOTICE);
  }
  // Here m_dwTime1 is the end of the flight, unlike in FlyingObjectLogic, where it starts the
  // frame run.
  if (Time_Reached(Now(), logic->m_dwTime1)) {
    RemoveAndPost(sprite);
    return 1;
  }
  int x = 0, y = 0;
  if (curve->GetPos(int(Now()), x, y)) {
    sprite->SetX(x);
    sprite->SetY(y);
  }
  return 1;
}

int AlphaTrailLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  if (DefaultedFade(sprite, sprite->GetLogic(), 250, 0, 255)) sprite->Remove();
  return 1;
}

int TileFadeInLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  // Hidden before the fade helper runs, since that may wait for a later start time; the first fade
  // step shows the sprite.
  if (sprite->GetLogic()->GetState() == 0) sprite->SetDrawFlag(DRAWF_HIDDEN);
  if (DefaultedFade(sprite, sprite->GetLogic(), 750, 255, 0)) {
    if (CFixedMgr* fixed = sprite->GetVex()->GetFixedMgr(); fixed && sprite->GetImage())
      fixed->AddTile(sprite->GetX(), sprite->GetY(), sprite->GetImage(), 0);
    sprite->Remove();
  }
  return 1;
}

int AniAlphaForwardLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    sprite->SetDrawFlag(DRAWF_HIDDEN);
    sprite->SetFlag(OBJF_NOHITDETECT);
    const CImageSet* set = sprite->GetImageSet();
    const int frames = set ? set->GetLastImageIndex() - set->GetFirstImageIndex() + 1 : 4;
    // Each frame gets 75 ms: images 0 to 7 make 8 frames and 600 ms. Without an image set, 4
    // frames are assumed, giving 300 ms.
    SetPhase(logic, Now(), DWORD(75 * frames));
    logic->SetState(kActive);
  }
  return AniAlphaForward(sprite, logic);
}

int AniAlphaForwardCustomLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    sprite->SetDrawFlag(DRAWF_HIDDEN);
    sprite->SetFlag(OBJF_NOHITDETECT);
    // Unlike AniAlphaForwardLogic, no phase is computed, so the creator must set both m_dwTime1
    // and m_dwTime2.
    logic->SetState(kActive);
  }
  return AniAlphaForward(sprite, logic);
}

int FadeInOutSignLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  switch (logic->GetState()) {
    case 0:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      sprite->SetFlag(OBJF_NOHITDETECT);
      // The fade-in length is saved because the fade out reuses both time slots: times 1000 and
      // 1600 give a 600 ms fade each way.
      logic->m_dwTime3 = logic->m_dwTime2 - logic->m_dwTime1;
      logic->SetState(kHintIn);
      [[fallthrough]];
    case kHintIn:
      if (!Time_Reached(Now(), logic->m_dwTime1)) break;
      FadeStep(sprite, logic, 255, 0);
      if (Time_Reached(Now(), logic->m_dwTime2)) {
        sprite->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kActive);
      }
      break;
    case kActive:
      // There is no timeout: the sign stays until a click or key, and input during the fade in is
      // not looked at.
      if (g_bLeftClick || g_bRightClick || g_bKeyDown) {
        SetPhase(logic, Now(), logic->m_dwTime3);
        logic->SetState(kHintOut);
      }
      break;
    case kHintOut:
      FadeStep(sprite, logic, 0, 255);
      if (Time_Reached(Now(), logic->m_dwTime2)) sprite->Remove();
      break;
    default:
      break;
  }
  return 1;
}

int AttentionFlashLogic(CDynamic* dynamic) { return FlashLogicWith(dynamic, 750, 250, kFlashHidden); }

// Mostly visible, and hidden at the start for a single call, because the first counted phase is
// the shown one.
int AttentionContinueFlashLogic(CDynamic* dynamic) { return FlashLogicWith(dynamic, 250, 1250, kFlashShown); }

int FlashLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  if (logic->GetState() == 0) {
    sprite->SetFlag(OBJF_NOHITDETECT);
    sprite->ClearDrawFlag(DRAWF_HIDDEN);
    // The blinking is left to the draw flags, so later calls have nothing to do.
    sprite->SetDrawFlag(DRAWF_BLINK | DRAWF_SHORTDARK);
    logic->SetState(kIdle);
  }
  return 1;
}

int PopupHintLogic(CDynamic* dynamic) { return HintLogic(dynamic, kPopupHint); }
int PopupStaticHintLogic(CDynamic* dynamic) { return HintLogic(dynamic, kStaticHint); }
int PopupPartyHintLogic(CDynamic* dynamic) { return HintLogic(dynamic, kPartyHint); }

int PopupCursorHintLogic(CDynamic* dynamic) {
  // The hint rules run first and the sprite is then moved whatever its state, so it follows the
  // pointer during its fades too, 32 pixels above it.
  HintLogic(dynamic, kCursorHint);
  int x = 0, y = 0;
  if (g_pfnHintPointer && g_pfnHintPointer(x, y)) {
    dynamic->SetX(x);
    dynamic->SetY(y - 32);
  }
  return 1;
}

int DemolishCheatLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  constexpr int kPlayer = 1, kHouse = 1, kBuilding = 2;
  switch (logic->GetState()) {
    case 0:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      logic->SetState(kActive);
      logic->SetTimeDelay(200);
      break;
    case kActive: {
      // The three lookups are an order of preference, and the sprite removes itself once none of
      // them finds a plot.
      CMapPlot* plot = g_MapMgr.GetRandomPlotEx(0, kPlayer, kHouse);
      if (!plot) plot = g_MapMgr.GetRandomPlotEx(1, kPlayer, kHouse);
      if (!plot) plot = g_MapMgr.GetRandomPlotEx(0, kPlayer, kBuilding);
      if (!plot) {
        sprite->Remove();
        break;
      }
      int workers = 0, seconds = 0;
      // Missing workers are added so the job can be staffed: a plot needing 5 with 2 available
      // adds 3.
      if (plot->GetDemolishJobResources(&workers, &seconds) && g_Player.GetNumAvailableWorkers() < workers)
        g_Player.AddWorkers(workers - g_Player.GetNumAvailableWorkers());
      plot->StartDemolishJob();
      // The state stays kActive, so after this random pause the next call picks another plot.
      logic->SetTimeDelay(DWORD(Fen_GetRandom(300, 1100)));
      break;
    }
    default:
      break;
  }
  return 1;
}

// Fades the button out while the worker is on screen and back in afterwards. The states run
// kActive, kRemoveWait (fading out), kIdle (hidden), kShortWait (fading in) and back to kActive,
// so the constant names do not describe their use here.
int MenuButtonLogic(CDynamic* dynamic) {
  CSprite* sprite = AsSprite(dynamic);
  CLogic* logic = sprite->GetLogic();
  auto* control = static_cast<CFenGuiCtrl*>(logic->m_pData1);
  if (sprite->IsFlagSet(OBJF_REMOVE) || !control) return 0;
  switch (logic->GetState()) {
    case 0:
      logic->SetState(kActive);
      break;
    case kActive:
      if (g_Worker.IsTalking() || g_Worker.IsAppear()) {
        control->ClearFlag(0x2000);
        // The fade starts 250 ms from now and ends at 900 ms; the matching delay below holds the
        // next call back until the fade is due.
        SetPhase(logic, Now() + 250, 650);
        logic->SetState(kRemoveWait);
        logic->SetTimeDelay(250);
      }
      break;
    case kRemoveWait:
      FadeStep(sprite, logic, 0, 255);
      if (Time_Reached(Now(), logic->m_dwTime2)) {
        sprite->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kIdle);
      }
      break;
    case kIdle:
      if (!g_Worker.IsAppear()) {
        control->ClearFlag(0x1000);
        // The sprite stays hidden until the first fade step in kShortWait, which shows it almost
        // transparent.
        sprite->SetDrawFlag(DRAWF_HIDDEN);
        SetPhase(logic, Now(), 650);
        logic->SetState(kShortWait);
      }
      break;
    case kShortWait:
      FadeStep(sprite, logic, 255, 0);
      if (Time_Reached(Now(), logic->m_dwTime2)) {
        sprite->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kActive);
      }
      break;
    default:
      break;
  }
  return 1;
}
