// The earnings flight: a number display of the plot's value fades in, waits for its turn, flies
// to the earnings counter (longer from lower plots), adds the value to the career earnings once
// and fades out. Waits and phases run on the game clock and compare it wrap-safely.
#include "game/mapview/HouseEarningsLogic.h"

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/screenkit/SpriteNum.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/MapPlot.h"
#include "game/app/User.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

namespace {

constexpr DWORD kStateIdle = 5;
constexpr DWORD kStateRemoving = 29;
constexpr DWORD kStateMake = 38007;
constexpr DWORD kStateFadeIn = 12041;
constexpr DWORD kStateFadingIn = 12042;
constexpr DWORD kStateFly = 12057;
constexpr DWORD kStateFlying = 12058;
constexpr DWORD kStateFadeOut = 12049;
constexpr DWORD kStateFadingOut = 12050;
constexpr DWORD kMadeWaitMs = 350;
constexpr DWORD kFadeMs = 250;
constexpr DWORD kShownWaitMs = 250;
constexpr DWORD kFlightBaseMs = 200;
constexpr DWORD kDisplayId = 5510;
constexpr int kDisplayDepth = 112;
constexpr int kDisplayBelow = 40;
constexpr DWORD kSparkleId = 1701;
constexpr int kSparkleDepth = 51;

bool Reached(DWORD when) { return int(g_dwGameTime - when) >= 0; }

CSpriteNum* Display(CLogic* logic) { return static_cast<CSpriteNum*>(logic->m_pData2); }

void StartPhase(CLogic* logic, DWORD ms) {
  logic->m_dwTime1 = g_dwGameTime;
  logic->m_dwTime2 = g_dwGameTime + ms;
}

int PhaseValue(const CLogic* logic, int from, int to) {
  if (Reached(logic->m_dwTime2)) return to;
  return Utils_ScaleToRange(0, int(logic->m_dwTime2 - logic->m_dwTime1), from, to,
                            int(g_dwGameTime - logic->m_dwTime1));
}

}  // namespace

void AddEarningsGlitter() {
  CVex* engine = Utils_RunningEngine();
  // The sparkles end themselves through the generic cycling behaviour; without it none is made.
  if (!engine || !engine->GetLogicMgr()->GetLogic("AniCycleRemove")) return;
  DWORD delay = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) delay += DWORD(Fen_GetRandom(30, 60));
    // Drawn in their own statements: a call's argument order is the compiler's choice, and a
    // seeded run must place the sparkles the same way with every compiler.
    const int y = 22 + Fen_GetRandom(-14, 14);
    const int x = kEarningsX + Fen_GetRandom(-60, 60);
    CSprite* s = engine->GetDynamicMgr()->AddSprite(kSparkleId, x, y, kSparkleDepth, "AniCycleRemove", 0);
    if (!s) continue;
    s->SetDrawFlag(DRAWF_HIDDEN);
    s->SetImage("GAME_PARTICLES_SPARKLE", 0);
    s->SetAni("GAME_FORWARD100", 1);
    s->GetLogic()->SetTimeDelay(delay);
  }
}

int HouseAddValueToEarningsLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == kStateRemoving) {
    // While the play screen ends, the engine's own tear-down removes the display.
    if (Utils_RunningEngine() && !g_bPlayStateTerm) {
      if (CSpriteNum* display = Display(logic)) display->Remove();
      logic->m_pData2 = nullptr;
    }
    return 1;
  }
  const auto* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) {
    s->Remove();
    return 0;
  }
  CSpriteNum* display = Display(logic);
  switch (logic->GetState()) {
    case 0:
      logic->m_pData2 = nullptr;
      s->SetFlag(OBJF_REMOVENOTICE);
      s->SetDrawFlag(DRAWF_HIDDEN);  // the flight sprite itself shows nothing
      logic->SetState(kStateMake);
      [[fallthrough]];
    case kStateMake:
      display = CSpriteNum::CreateNew(kDisplayId, plot->GetValue(), "GAME_EARNINGS_NUMBERS", s->GetX(),
                                      s->GetY() + kDisplayBelow, kDisplayDepth, 8, -1,
                                      kSpriteNumPrefix | kSpriteNumCommas | kSpriteNumCentred);
      if (!display) return 0;  // tried again at the next call
      display->SetAlphaValues(true, 255);
      logic->m_pData2 = display;
      logic->m_dwTime1 = g_dwGameTime + kMadeWaitMs;
      logic->SetState(kStateFadeIn);
      break;
    case kStateFadeIn:
      if (!Reached(logic->m_dwTime1) || !Reached(logic->m_dwTime3)) break;
      StartPhase(logic, kFadeMs);
      HouseSounds_AddEarningsStart();
      logic->SetState(kStateFadingIn);
      [[fallthrough]];
    case kStateFadingIn:
      if (!display) {
        logic->SetState(kStateIdle);
        break;
      }
      display->SetAlphaValues(true, BYTE(PhaseValue(logic, 255, 0)));
      if (!Reached(logic->m_dwTime2)) break;
      display->SetAlphaValues(false, 0);
      logic->m_dwTime1 = g_dwGameTime + kShownWaitMs;
      logic->SetState(kStateFly);
      break;
    case kStateFly:
      if (!Reached(logic->m_dwTime1) || !Reached(logic->m_dwTime4)) break;
      StartPhase(logic, DWORD(plot->GetMapY()) + kFlightBaseMs);
      logic->m_nX1 = s->GetX();
      logic->m_nY1 = s->GetY();
      logic->m_nX2 = kEarningsX;
      logic->m_nY2 = kEarningsY;
      HouseSounds_AddEarningsFly();
      logic->SetState(kStateFlying);
      [[fallthrough]];
    case kStateFlying:
      if (!display) {
        s->Remove();
        return 0;
      }
      display->SetX(PhaseValue(logic, logic->m_nX1, logic->m_nX2));
      display->SetY(PhaseValue(logic, logic->m_nY1, logic->m_nY2));
      if (!Reached(logic->m_dwTime2)) break;
      display->SetX(kEarningsX);
      display->SetY(kEarningsY);
      AddEarningsGlitter();
      HouseSounds_AddEarningsLand();
      g_User.AddCareerEarnings(plot->GetValue());
      logic->SetState(kStateFadeOut);
      break;
    case kStateFadeOut:
      StartPhase(logic, kFadeMs);
      logic->SetState(kStateFadingOut);
      [[fallthrough]];
    case kStateFadingOut:
      if (!display) {
        logic->SetState(kStateIdle);
        break;
      }
      display->SetAlphaValues(true, BYTE(PhaseValue(logic, 0, 255)));
      if (!Reached(logic->m_dwTime2)) break;
      display->SetAlphaValues(true, 255);
      s->Remove();  // the display goes with the removal notice
      return 0;
    default: break;
  }
  return 1;
}
