// Rain drops, snow flakes and spotlights: each particle keeps its fall or its curve in its own
// behaviour slots and starts itself again where it ended, so the effects cost no allocations
// while they run. Every random draw goes through the game's generator.
#include "game/screenkit/WeatherEffects.h"

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenFuncCombine.h"
#include "framework/FenFuncLemniscate.h"
#include "game/screenkit/LogicTime.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/app/StateMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

// Fills the screen with sprites that are driven by behaviour functions working on the state, times
// and numbers in each sprite's CLogic. The Add functions create the sprites; a drop or flake sets
// itself up in state 0, moves while active, and goes back to a start state when it leaves the
// bottom. The stop flags are read only at that point, so a stopped effect thins out, while the
// Remove functions mark all its sprites at once. Spotlights follow a curve object allocated on
// their first call and deleted in the removing state.
bool g_bStopRain = false;
bool g_bStopSnow = false;
// Number of the next spotlight to get its curve; it decides that spotlight's place along the curve
// and its direction flag.
int g_nSpotlightCounter = 0;

namespace {

constexpr DWORD kActive = 15, kRestart = 23, kRemoving = 29;
constexpr DWORD kLumPaused = 91001, kLumFadeIn = 91002, kLumFadeOut = 91005, kLumAppear = 91006;
constexpr DWORD kLumSpinning = 90013;
constexpr int kMapTop = 41, kMapBottom = 636;
constexpr int kSnowLowest = 641;
constexpr int kGlobeScreenState = 9;
constexpr int kSpotlightPeriod = 7000;

CSprite* AsSprite(CDynamic* d) { return static_cast<CSprite*>(d); }
DWORD Now() { return g_dwGameTime; }
void ClipToMap(CSprite* s) { s->SetClipRect(0, kMapTop, 1023, kMapBottom); }
bool OnGlobeScreen() { return g_StateMgr.GetCurStateID() == kGlobeScreenState; }

// Tops the effect up to its full count with sprites of its behaviour.
int TopUp(DWORD id, int full, const char* logic) {
  CVex* vex = Utils_RunningEngine();
  if (!vex) return 0;
  CDynamicMgr* dynamics = vex->GetDynamicMgr();
  // Starts from the number already present, so repeated calls do not exceed the full count. One
  // failed creation ends the loop.
  for (int n = Utils_GetNumSpritesWithID(id); n < full; ++n)
    if (!dynamics->AddSprite(id, 0, 0, 198, logic, 0)) break;
  // Counts again, so the result is the effect's total and not the number added: with 30 of 50
  // present, adding 20 returns 50.
  return Utils_GetNumSpritesWithID(id);
}

// Chooses the whole fall in advance: start point, end point, opacity and the two times.
// EffectRainDropLogic then only interpolates between them, so nothing has to be accumulated from
// frame to frame.
void StartDrop(CSprite* s, CLogic* l) {
  l->m_nX1 = Fen_GetRandom(-35, 1024);
  l->m_nY1 = Fen_GetRandom(-100, 0);
  s->SetX(l->m_nX1);
  s->SetY(l->m_nY1);
  s->SetFlag(OBJF_NOHITDETECT);
  ClipToMap(s);
  // The drop stays unseen until its random wait is over.
  s->SetDrawFlag(DRAWF_HIDDEN);
  s->SetImage("GAME_SPECIALFX_RAIN");
  l->m_nY2 = Fen_GetRandom(141, 686);
  l->m_nParam1 = Fen_GetRandom(50, 180);
  const int fall = l->m_nY2 - l->m_nY1;
  // Needs the fall height, so the end row has to be drawn first. The slant grows with the height:
  // a fall of 500 ends 20 to 120 pixels to the right.
  l->m_nX2 = Fen_GetRandom(l->m_nX1 + 20, l->m_nX1 + fall / 5 + 20);
  const DWORD wait = DWORD(Fen_GetRandom(0, 1000));
  l->m_dwTime1 = Now() + wait;
  // The duration is proportional to the height, 750 ms for 500 pixels, so long and short falls
  // have the same vertical speed. The random wait is in both times and only spreads the starts.
  l->m_dwTime2 = Now() + wait + DWORD(1.5 * fall);
  l->SetState(kActive);
}

// A flake still on the map falls on from where it is; one below it comes back above the top.
void RestartFlake(CSprite* s, CLogic* l) {
  if (s->GetY() < 647) {
    // Zero means no wait; EffectSnowFlakeLogic tests the time only when it is set.
    l->m_dwTime1 = 0;
  } else {
    s->SetX(Fen_GetRandom(0, 1023));
    s->SetY(Fen_GetRandom(-16, 36));
    l->m_dwTime1 = Now() + DWORD(Fen_GetRandom(100, 500));
  }
  // This and the next value are the two ends of the opacity range that EffectSnowFlakeLogic scales
  // by the flake's height.
  l->m_nParam1 = Fen_GetRandom(0, 16);
  l->m_nParam2 = Fen_GetRandom(96, 150);
  // Speed in pixels per millisecond, 0.02 to 0.06, so 600 pixels take between 30 and 10 seconds.
  l->m_fVal4 = float(Fen_GetRandom(200, 600)) / 10000.0f;
  l->m_fVal1 = 0;
  l->SetState(kActive);
}

void SetAlphaOn(CSprite* s, int alpha) {
  // Clamped before the cast, which would otherwise wrap: 300 would become 44.
  s->SetAlphaValue(BYTE(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
  s->SetDrawFlag(DRAWF_ALPHA);
}

// The caller owns the returned object; Lum_OnInit keeps it in m_pData1. A pattern number other
// than 2 gives a combination with no curve in it.
CFenFuncBaseTXY* CreatePatternFunc(CSprite* s, CLogic* l) {
  auto* combine = new CFenFuncCombine;
  combine->Init(10, true);
  if (l->m_nParam1 != 2) return combine;
  // Every spotlight must exist before the first of them gets here, or the spacing would be worked
  // out from too small a count. Four spotlights with a period of 7000 are 1750 apart.
  const int spotlights = Utils_GetNumSpritesWithID(kSpotlightId);
  const int spacing = spotlights > 0 ? l->m_nParam2 / spotlights : 0;
  auto* eight = new CFenFuncLemniscate;
  // Each spotlight gets an earlier start time than the one before, which spreads them along the
  // same path. The cast to int keeps a start before time zero a small negative number instead of a
  // huge one.
  eight->Init(double(int(Now() - DWORD(g_nSpotlightCounter * spacing))), s->GetX(), s->GetY(), 300, l->m_nParam2, 0,
              (g_nSpotlightCounter & 1) != 0, true, true, 50000);
  combine->AddFunc(eight);
  ++g_nSpotlightCounter;
  return combine;
}

void Lum_SetActive(CSprite* s, CLogic* l) {
  s->ClearDrawFlag(DRAWF_HIDDEN | DRAWF_ALPHA);
  l->SetState(kActive);
  l->m_dwTime1 = l->m_dwTime2 = 0;
}

// The state to follow was left in m_nData1 by Lum_SetPaused. A value other than the two tested
// changes nothing, and the sprite stays paused.
void Lum_EndPaused(CSprite* s, CLogic* l) {
  const DWORD end = Now() + 333;
  if (DWORD(l->m_nData1) == kLumFadeIn) Lum_SetFadeIn(s, end);
  else if (DWORD(l->m_nData1) == kLumFadeOut) Lum_SetFadeOut(s, end);
}

void Lum_OnInit(CSprite* s, CLogic* l) {
  s->SetImage("GAME_SPOTLIGHT");
  s->SetFlag(OBJF_REMOVENOTICE);
  s->SetDrawFlag(DRAWF_ADDITIVE);
  s->SetAni("GAME_CYCLE100", 0);
  l->m_nData2 = 0;
  l->m_dwTime3 = l->m_dwTime4 = 0;
  // The pattern number and the period must be set before CreatePatternFunc, which reads both.
  l->m_nParam1 = 2;
  l->m_nParam2 = kSpotlightPeriod;
  if (!OnGlobeScreen()) s->SetClipRect(0, 0, 1023, 128);
  l->m_pData1 = CreatePatternFunc(s, l);
  // The timed appearance (kLumAppear) is skipped: the spotlights show from their next call.
  s->SetDrawFlag(DRAWF_HIDDEN);
  l->SetState(kActive);
}

}  // namespace

int Effects_AddRain() {
  // Cleared first, so drops still falling from a stopped rain start over again and count towards
  // the full number.
  g_bStopRain = false;
  return TopUp(kRainDropId, kRainDrops, "EffectRainDropLogic");
}
// Drops already under way finish their fall and are removed at its end.
void Effects_StopRain() { g_bStopRain = true; }
int Effects_RemoveRain() { return Utils_RemoveSpriteID(kRainDropId, false); }
bool Effects_ExistRain() { return Utils_ExistSpriteID(kRainDropId); }

int Effects_AddSnow() {
  g_bStopSnow = false;
  return TopUp(kSnowFlakeId, kSnowFlakes, "EffectSnowFlakeLogic");
}
void Effects_StopSnow() { g_bStopSnow = true; }
int Effects_RemoveSnow() { return Utils_RemoveSpriteID(kSnowFlakeId, false); }
bool Effects_ExistSnow() { return Utils_ExistSpriteID(kSnowFlakeId); }

// Adds the given number on top of any spotlights already there, unlike the rain and snow
// functions, which fill up to a limit.
int AddSpotlights(int count) {
  CVex* vex = Utils_RunningEngine();
  if (!vex) return 0;
  // Has to be reset before the first behaviour call, where the new curves take their numbers from
  // it.
  g_nSpotlightCounter = 0;
  for (int i = 0; i < count; ++i) vex->GetDynamicMgr()->AddSprite(kSpotlightId, 0, 0, 0, "SpotlightLogic", 0);
  // The first run initialises the sprites and leaves them hidden; the second, below, places them
  // on their curves and shows them.
  Utils_UpdateSpriteLogicFunctionForID(kSpotlightId);
  return Utils_UpdateSpriteLogicFunctionForID(kSpotlightId);
}

int EffectRainDropLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  if (l->GetState() == 0) {
    StartDrop(s, l);
    return 1;
  }
  // During the wait the drop returns here, still hidden.
  if (l->GetState() != kActive || !Time_Reached(Now(), l->m_dwTime1)) return 1;
  s->ClearDrawFlag(DRAWF_HIDDEN);
  s->SetX(Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nX1, l->m_nX2, Now()));
  s->SetY(Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nY1, l->m_nY2, Now()));
  SetAlphaOn(s, l->m_nParam1);
  if (Time_Reached(Now(), l->m_dwTime2)) {
    // Remove only marks the sprite, so the lines below still run and keep it hidden until the
    // engine deletes it.
    if (g_bStopRain) s->Remove();
    s->SetDrawFlag(DRAWF_HIDDEN);
    // State 0 makes the next call choose a completely new fall for the same sprite.
    l->SetState(0);
  }
  return 1;
}

int EffectSnowFlakeLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  // The first call scatters the flakes over the full height of the map, so snow is everywhere at
  // once instead of coming in from the top.
  if (l->GetState() == 0) {
    s->SetX(Fen_GetRandom(0, 1023));
    s->SetY(Fen_GetRandom(kMapTop, kMapBottom));
    ClipToMap(s);
    s->SetFlag(OBJF_NOHITDETECT);
    s->SetImage("GAME_SPECIALFX_SNOWFLAKES");
  }
  if (l->GetState() == 0 || l->GetState() == kRestart) {
    RestartFlake(s, l);
    return 1;
  }
  if (l->GetState() != kActive) return 1;
  if (l->m_dwTime1 && !Time_Reached(Now(), l->m_dwTime1)) return 1;
  s->ClearDrawFlag(DRAWF_HIDDEN);
  SetAlphaOn(s, Utils_ScaleToRange(0, kMapBottom, l->m_nParam1, l->m_nParam2, s->GetY()));
  // The fall carries its fraction from frame to frame, so a slow flake still moves.
  const float d = float(g_dwDeltaTime) * l->m_fVal4 + l->m_fVal1;
  // Rounds to the nearest pixel and carries the rest: at 16 ms and 0.03 the first call gives 0.48
  // and no step, the second 0.96, a step of 1 and a rest of -0.04.
  const int step = int(d + 0.5f);
  l->m_fVal1 = d - float(step);
  if (l->m_fVal1 == 0.0f && step == 0) l->m_fVal1 = 0.1f;
  s->SetY(s->GetY() + step);
  if (Fen_IsRandomChance(10)) s->SetX(s->GetX() + (Fen_GetRandom(1) ? 1 : -1));
  if (s->GetY() > kSnowLowest) {
    if (g_bStopSnow) s->Remove();
    s->SetDrawFlag(DRAWF_HIDDEN);
    // The restart state, unlike 0, skips the scatter and the image setup of the first call.
    l->SetState(kRestart);
  }
  return 1;
}

// Leaves the draw flags alone, so the sprite stays visible or hidden during the pause as the
// caller left it.
void Lum_SetPaused(CDynamic* dynamic, DWORD until, DWORD nextState) {
  CLogic* l = dynamic->GetLogic();
  l->SetState(kLumPaused);
  l->m_dwTime1 = until;
  l->m_nData1 = int(nextState);
}

void Lum_SetFadeIn(CDynamic* dynamic, DWORD end) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  s->SetFlag(OBJF_NOHITDETECT);
  s->ClearDrawFlag(DRAWF_HIDDEN);
  s->SetDrawFlag(DRAWF_ALPHA);
  // The same value from which SpotlightLogic starts its scaling, so the first scaled frame brings
  // no jump.
  s->SetAlphaValue(255);
  l->m_dwTime1 = Now();
  l->m_dwTime2 = end;
  l->SetState(kLumFadeIn);
}

void Lum_SetFadeOut(CDynamic* dynamic, DWORD end) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  s->ClearFlag(OBJF_NOHITDETECT);
  s->ClearDrawFlag(DRAWF_HIDDEN);
  l->m_dwTime1 = Now();
  l->m_dwTime2 = end;
  l->SetState(kLumFadeOut);
}

// The end time is the earliest end, as SpotlightLogic lets the spin run on until the first image
// comes round.
void Lum_SetSpinning(CDynamic* dynamic, DWORD end) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  s->SetFlag(OBJF_NOHITDETECT);
  s->ClearDrawFlag(DRAWF_HIDDEN | DRAWF_ALPHA);
  l->m_dwTime1 = Now();
  l->m_dwTime2 = end;
  l->SetState(kLumSpinning);
}

int SpotlightLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  auto* curve = static_cast<CFenFuncBaseTXY*>(l->m_pData1);
  // Handled before the movement code, which would use the deleted curve. The pointer is cleared so
  // that a later call skips the curve.
  if (l->GetState() == kRemoving) {
    delete curve;
    l->m_pData1 = nullptr;
    return 1;
  }
  if (l->GetState() != 0 && curve) {
    double fx = 0, fy = 0;
    // The time is cast in the same way as the start time given to the curve, so the two stay
    // comparable.
    curve->GetPos(double(int(Now())), fx, fy);
    s->SetX(int(fx + 350));
    // Dividing by four flattens the curve into a wide, low path; its base row depends on the
    // screen.
    s->SetY(int(fy / 4) + (OnGlobeScreen() ? 56 : 68));
  }
  switch (l->GetState()) {
    case 0:
      Lum_OnInit(s, l);
      break;
    case kActive:
      s->ClearDrawFlag(DRAWF_HIDDEN);
      break;
    case kLumAppear:
      s->UpdateAni();
      Lum_SetPaused(s, Now() + 500, kLumFadeIn);
      break;
    case kLumPaused:
      if (Time_Reached(Now(), l->m_dwTime1)) Lum_EndPaused(s, l);
      break;
    case kLumFadeIn:
      s->UpdateAni();
      s->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, 255, 0, Now()));
      s->SetDrawFlag(DRAWF_ALPHA);
      if (Time_Reached(Now(), l->m_dwTime2)) Lum_SetActive(s, l);
      break;
    case kLumSpinning: {
      s->IncImage();
      // Negative for the first quarter of an evenly scaled spin, so images change without delay at
      // first and then ever more slowly, up to a delay of 30.
      const int delay = Time_Scale(l->m_dwTime1, l->m_dwTime2, -10, 30, Now());
      if (delay > 0) l->SetTimeDelay(DWORD(delay));
      // Starts below zero for a similar reason: alpha drawing sets in only after some 28 percent
      // of the time (100 of 355).
      const int alpha = Time_Scale(l->m_dwTime1, l->m_dwTime2, -100, 255, Now());
      if (alpha > 0) SetAlphaOn(s, alpha);
      CImageSet* set = s->GetImageSet();
      // Stopping only on the first image avoids a cut in mid-turn. Without an image set the spin
      // does not end.
      if (Time_Reached(Now(), l->m_dwTime2) && set && s->GetImageIndex() == set->GetFirstImageIndex()) {
        s->SetDrawFlag(DRAWF_HIDDEN);
        s->ClearDrawFlag(DRAWF_ALPHA);
        Lum_SetPaused(s, Now() + DWORD(Fen_GetRandom(1000, 2500)), kLumFadeIn);
        l->m_nData2 = 0;
      }
      break;
    }
    default:
      break;
  }
  return 1;
}
