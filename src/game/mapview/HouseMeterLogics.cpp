// The job meter and fill bar behaviours: shown while a crew works, faded in and out over 250 ms on
// the game clock, the bar's clip following the job's completion.
#include "game/mapview/HouseMeterLogics.h"

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/mapview/HouseFade.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/HouseData.h"
#include "game/town/HouseJob.h"
#include "game/town/MapPlot.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// Runs two sprites for a plot, a job meter and its fill bar, each with its own state machine:
// waiting, fading in, shown, fading out. The meter creates the bar on its first call, gives it the
// plot and exchanges brands with it; the bar then looks the meter up by brand at every call,
// follows its height and removes itself once the meter or the plot is missing. Both read the job
// from the plot, so neither tells the other when to appear.
constexpr DWORD kStateWait = 5;
constexpr DWORD kStateShown = 15;
constexpr DWORD kStateFadeIn = 12041;
constexpr DWORD kStateFadingIn = 12042;
constexpr DWORD kStateFadeOut = 12049;
constexpr DWORD kStateFadingOut = 12050;
constexpr DWORD kFadeMs = 250;
constexpr int kMeterDepth = 102;
constexpr int kBarBelowMeter = 8;
constexpr int kBarHalfWidth = 50;

// Null marks a job without a meter picture. Working does not consult this table, so a new job type
// needs a case here or an entry in IsContinuous; otherwise the meter appears with whatever image
// the sprite had before.
const char* MeterSet(int job) {
  switch (job) {
    case kJobRepair: case kJobFixPower: return "GAME_HOUSES_METERS_REPAIR";
    case kJobUpgrade: return "GAME_HOUSES_METERS_UPGRADE";
    case kJobConstruct: return "GAME_HOUSES_METERS_CONSTRUCT";
    case kJobDemolish: return "GAME_HOUSES_METERS_DEMOLISH";
    case kJobInspect: return "GAME_HOUSES_METERS_INSPECT";
    case kJobPaint: return "GAME_HOUSES_METERS_PAINT";
    case kJobLandscape: return "GAME_HOUSES_METERS_LANDSCAPE";
    case kJobCleanPark: return "GAME_HOUSES_METERS_CLEAN";
    case kJobStaffShop: case kJobStaffPower: return "GAME_HOUSES_METERS_ASSIGN";
    case kJobRestore: return "GAME_HOUSES_METERS_RESTORE";
    case kJobFire: return "GAME_HOUSES_METERS_FIRE";
    case kJobPolice: return "GAME_HOUSES_METERS_POLICE";
    case kJobMedic: return "GAME_HOUSES_METERS_MEDIC";
    case kJobSaver: return "GAME_HOUSES_METERS_SAVER";
    case kJobFancyShop: return "GAME_HOUSES_METERS_FANCY";
    default: return nullptr;
  }
}

bool IsContinuous(const CMapPlot* plot) { return plot->GetJobType() == kJobInterest || plot->GetJobType() == kJobProfit; }
// A crew works on the plot at a job that shows a meter.
bool Working(const CMapPlot* plot) { return !IsContinuous(plot) && plot->IsJobInProgress() && plot->IsJobStarted(); }

void Show(CSprite* s, bool on) { HouseFade_Show(s, on); }
void StartFade(CSprite* s, CLogic* logic, DWORD next) { HouseFade_Start(s, logic, next, kFadeMs); }

// The shared fade states of meter and bar; false for any other state.
bool RunFades(CSprite* s, CLogic* logic) {
  // Each start state falls through to its stepping state, so the first step is taken in the same
  // call. The way in is 12041, 12042, then 15; the way out is 12049, 12050, then 5.
  switch (logic->GetState()) {
    case kStateFadeIn: StartFade(s, logic, kStateFadingIn); [[fallthrough]];
    case kStateFadingIn:
      HouseFade_StepIn(s, logic, kStateShown);
      return true;
    case kStateFadeOut: StartFade(s, logic, kStateFadingOut); [[fallthrough]];
    case kStateFadingOut:
      HouseFade_StepOut(s, logic, kStateWait);
      return true;
    default: return false;
  }
}

// Shown while the job runs; a continuous job hides at once, a finished one fades out.
void StepShown(CSprite* s, CLogic* logic, const CMapPlot* plot) {
  if (IsContinuous(plot)) {
    Show(s, false);
    logic->SetState(kStateWait);
  } else if (!plot->IsJobInProgress()) {
    logic->SetState(kStateFadeOut);
    // Begins the fade in this call instead of waiting for the next one.
    RunFades(s, logic);
  } else {
    Show(s, true);
  }
}

// Works from the y the sprite was created with, so repeated use does not add up. On an empty lot a
// base of 100 gives 68; a base of 70 gives 38, which the limit lifts by 14 to 52.
int MeterY(int baseY, const CMapPlot* plot, int x) {
  const int y = baseY - GetBarAdjust(plot);
  return y + GetBarLimitAdjust(x, y);
}

}  // namespace

int GetBarAdjust(const CMapPlot* plot) {
  if (!plot) return 0;
  int model = plot->GetHouseModel();
  if (plot->GetJobType() == kJobConstruct) model = plot->GetJobData();
  if (plot->GetJobType() == kJobDemolish) model = 0;
  if (model == 0) return 32;
  int width = 0, height = 0, offset = 0;
  // A picture 120 high raises the meter by 65. One lower than 55 gives a negative value and so
  // puts the meter below the plot's point.
  return HD_GetModelRectInfo(model, &width, &height, &offset) ? height - 55 : 0;
}

int GetBarLimitAdjust(int, int y) { return y < 53 ? 52 - y : 0; }

bool SetImageSetforJobType(CSprite* sprite, const CMapPlot* plot, int frame) {
  if (!sprite || !plot || !plot->IsJobInProgress()) return false;
  const char* set = MeterSet(plot->GetJobType());
  if (!set) return false;
  sprite->SetImage(set, DWORD(frame));
  return true;
}

int HouseJobLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  const auto* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  // While a fade runs the job is not looked at; a job that ends during the fade in is noticed in
  // the shown state, which then fades out.
  if (RunFades(s, logic)) return 1;
  switch (logic->GetState()) {
    case 0: {
      logic->m_nBaseY = s->GetY();
      s->SetY(MeterY(logic->m_nBaseY, plot, s->GetX()));
      CVex* engine = Utils_RunningEngine();
      CSprite* bar = engine ? engine->GetDynamicMgr()->AddSprite(kJobBarSpriteId, s->GetX(), s->GetY(), kMeterDepth,
                                                                  "HouseJobBarLogic", 0)
                            : nullptr;
      if (bar) {
        // The two sprites know each other by brand and not by pointer, so the bar can find out
        // that its meter is gone.
        bar->GetLogic()->m_pData1 = logic->m_pData1;
        bar->GetLogic()->m_nData1 = int(s->GetBrand());
        logic->m_nData1 = int(bar->GetBrand());
      }
      logic->SetState(kStateWait);
      [[fallthrough]];
    }
    case kStateWait:
      if (!Working(plot)) {
        Show(s, false);
        break;
      }
      SetImageSetforJobType(s, plot, 1);
      // Worked out again for each job, because the model, and with it the height, may have changed
      // since the last one.
      s->SetY(MeterY(logic->m_nBaseY, plot, s->GetX()));
      logic->SetState(kStateFadeIn);
      RunFades(s, logic);
      break;
    case kStateShown:
      StepShown(s, logic, plot);
      break;
    default: break;
  }
  return 1;
}

int HouseJobBarLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  const auto* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  CVex* engine = Utils_RunningEngine();
  CSprite* meter = plot && engine ? engine->GetDynamicMgr()->GetSpriteFromBrand(DWORD(logic->m_nData1)) : nullptr;
  // A missing plot or engine also ends up here, so the code below can use plot without a test.
  if (!meter) {
    s->Remove();
    return 0;
  }
  s->SetY(meter->GetY() + kBarBelowMeter);
  const DWORD state = logic->GetState();
  // The clip takes the bar as 100 pixels wide around its x, one pixel for one percent: at x 400
  // the right edge is 350 at 0 %, 380 at 30 % and 450 at 100 %. The fade out keeps the last cut,
  // as the job is over by then.
  if (state == kStateFadeIn || state == kStateFadingIn || state == kStateShown)
    s->SetClipRect(0, 0, s->GetX() - kBarHalfWidth + plot->GetJobCompletionPercent(), 768);
  if (RunFades(s, logic)) return 1;
  switch (state) {
    case 0:
      logic->SetState(kStateWait);
      [[fallthrough]];
    case kStateWait:
      if (!Working(plot)) {
        Show(s, false);
        break;
      }
      SetImageSetforJobType(s, plot, 2);
      // Unlike the meter, the bar leaves the first fade step to its next call, where the clip is
      // set before RunFades; a step taken here would still use the previous job's cut.
      logic->SetState(kStateFadeIn);
      break;
    case kStateShown:
      StepShown(s, logic, plot);
      break;
    default: break;
  }
  return 1;
}
