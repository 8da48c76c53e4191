// The power plants: each form runs its ON animation while the plant delivers and its OFF one
// while it is down; the nuclear plant fades its ON picture in and out, the wind turbine's blades
// speed up and slow down. Phases run on the game
// clock, compared wrap-safely.
#include "game/mapview/HousePowerLogics.h"

#include <cstdio>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/mapview/HouseFade.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/mapview/HousePictureLogics.h"
#include "game/screenkit/LogicTime.h"
#include "game/mapview/MapDisplay.h"
#include "game/town/HouseData.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/ImageSet.h"

namespace {

// Animates the power plant on a plot. HousePowerLogic checks the plot, starts over when its model
// changes and hands the sprite to one of four forms chosen by model; the forms rely on it for a
// plot that is not null. Each form asks IsPlotPowerDown at every call and moves through a shared
// set of states. Solar and hydro share OnOffForm and change over at once, while wind and nuclear
// go through transitions and share OffForm for the time without power.
constexpr DWORD kStateOn = 38012;
constexpr DWORD kStateOnFading = 38013;
constexpr DWORD kStateGoingDown = 38014;
constexpr DWORD kStateDownFading = 38015;
constexpr DWORD kStateRun = 38016;
constexpr DWORD kStateRunning = 38017;
constexpr DWORD kStateOff = 38018;
constexpr DWORD kStateOffRunning = 38019;
constexpr DWORD kBreakdownGraceMs = 2000;
constexpr DWORD kNuclearOnMs = 950;
constexpr DWORD kNuclearOffMs = 500;
// Bits 10 and 11 must match _POWERON and _POWEROFF in the suffix table of HouseImageMgr.cpp.
constexpr int kPowerOnFlag = 1 << 10;
constexpr int kPowerOffFlag = 1 << 11;
constexpr int kWind = 37;
constexpr int kSolar = 38;
constexpr int kHydro = 39;
constexpr int kNuclear = 40;

const CMapPlot* PlotOf(CSprite* s) { return static_cast<const CMapPlot*>(s->GetLogic()->m_pData1); }

void Clip(CSprite* s) { s->SetClipRect(0, 41, 1023, 636); }

void SetOnOff(CSprite* s, bool down, const char* ani) {
  SetHousePowerImageSet(s, PlotOf(s), down);
  s->SetAni(ani, 1);
}

// Solar and hydro: ON and OFF animations switched by the power state.
int OnOffForm(CSprite* s, bool setAtStart, const char* offAni) {
  CLogic* logic = s->GetLogic();
  const bool down = IsPlotPowerDown(PlotOf(s));
  switch (logic->GetState()) {
    case 0:
      Clip(s);
      if (setAtStart) SetHousePowerImageSet(s, PlotOf(s), down);
      logic->SetState(down ? kStateOff : kStateRun);
      // Hydro passes true and so has its OFF image in place already, while its animation waits for
      // the next call; the other cases go on at once.
      if (setAtStart && down) break;  // the OFF form starts at the next call
      // Runs the new state within this call. The inner call settles because the state was chosen
      // from the same power test: kStateOff falls through to kStateOffRunning, where down still
      // holds.
      return OnOffForm(s, setAtStart, offAni);
    case kStateRun:
      SetOnOff(s, false, "GAME_CYCLE100");
      HouseFade_Show(s, true);
      logic->SetState(kStateRunning);
      [[fallthrough]];
    case kStateRunning:
      if (down) {
        logic->SetState(kStateOff);
        return OnOffForm(s, setAtStart, offAni);
      }
      s->UpdateAni();
      break;
    case kStateOff:
      SetOnOff(s, true, offAni);
      HouseFade_Show(s, true);
      logic->SetState(kStateOffRunning);
      [[fallthrough]];
    case kStateOffRunning:
      if (!down) {
        logic->SetState(kStateRun);
        return OnOffForm(s, setAtStart, offAni);
      }
      s->UpdateAni();
      break;
    default: break;
  }
  return 1;
}

// The blades' next frame, wrapping to the set's first; true when that is the first.
bool NextFrame(CSprite* s) {
  const CImageSet* set = s->GetImageSet();
  if (!set) return false;
  // With images 1 to 8, 5 goes to 6 and 8 back to 1. The >= also catches an index beyond the last
  // one, left over from a longer set.
  const int next = int(s->GetImageIndex()) >= set->GetLastImageIndex() ? set->GetFirstImageIndex()
                                                                         : int(s->GetImageIndex()) + 1;
  s->SetImage(DWORD(next));
  return next == set->GetFirstImageIndex();
}

// Wind and nuclear: the OFF set cycles slowly while down; power back starts the ON form again.
void OffForm(CSprite* s, CLogic* logic, bool down) {
  if (logic->GetState() == kStateOff) {
    SetOnOff(s, true, "GAME_CYCLE200");
    HouseFade_Show(s, true);
    logic->SetState(kStateOffRunning);
  }
  // Power back leads to kStateOn and not to kStateRun, so the turbine speeds up again and the
  // nuclear plant fades in again.
  if (down)
    s->UpdateAni();
  else
    logic->SetState(kStateOn);
}

bool OnFirstFrame(const CSprite* s) {
  const CImageSet* set = s->GetImageSet();
  // A sprite without a set counts as being on its first frame, so the states that wait for that
  // frame can still end.
  return !set || int(s->GetImageIndex()) == set->GetFirstImageIndex();
}

}  // namespace

bool IsPlotPowerDown(const CMapPlot* plot) {
  if (!plot) return false;
  if (g_MapMgr.IsBlackout() || plot->GetState() == kPlotFixing) return true;
  // A breakdown counts only after the grace time: at 2000 ms the plant still delivers, at 2001 it
  // is down. A blackout or a repair counts at once.
  return plot->GetState() == kPlotBreakdown && plot->GetStateTime() > kBreakdownGraceMs;
}

void SetHousePowerImageSet(CSprite* sprite, const CMapPlot* plot, bool down) {
  if (!sprite || !plot) return;
  const int model = plot->GetHouseModel();
  g_HouseImageMgr.LoadHouseImageSet(model, down ? kPowerOffFlag : kPowerOnFlag);
  char name[160];
  std::snprintf(name, sizeof name, "%s_HOUSE%i_POWER%s", g_MapMgr.GetMapDisplay()->GetHouseImageSet(), model,
                down ? "OFF" : "ON");
  sprite->SetImage(name);
}

// The wind turbine steps its blades frame by frame with delays between calls: it speeds up from
// 100 to 50 ms per frame, wanders between 25 and 70 while running, and slows to 100 and stops on
// its first frame when the power goes.
int HousePowerLogic_Wind(CSprite* s) {
  CLogic* logic = s->GetLogic();
  const bool down = IsPlotPowerDown(PlotOf(s));
  const DWORD now = g_dwGameTime;
  switch (logic->GetState()) {
    case 0:
      SetHousePowerImageSet(s, PlotOf(s), down);
      HouseFade_Show(s, true);
      Clip(s);
      logic->SetState(down ? kStateOff : kStateOn);
      break;
    case kStateOn:
      SetHousePowerImageSet(s, PlotOf(s), false);
      logic->m_dwTime1 = now;
      logic->m_dwTime2 = now + 1000;
      logic->SetState(kStateOnFading);
      logic->SetTimeDelay(10);
      break;
    case kStateOnFading:
      // Once the second is over the blades turn on to the first frame before the running state
      // takes over. A power cut in this phase is not looked at until then.
      if (Time_Reached(now, logic->m_dwTime2) && OnFirstFrame(s)) {
        logic->SetState(kStateRun);
        break;
      }
      NextFrame(s);
      // The delay falls evenly over the second: 100 ms at its start, 75 halfway, 50 at its end.
      logic->SetTimeDelay(DWORD(Time_Scale(logic->m_dwTime1, logic->m_dwTime2, 100, 50, now)));
      break;
    case kStateRun:
      // m_nParam2 is the present delay per frame, m_nParam3 the one aimed at and m_dwTime4 the
      // countdown to the next choice. Both delays begin at 50, where the speeding up ended.
      logic->m_nParam2 = 50;
      logic->m_nParam3 = 50;
      logic->m_dwTime4 = 3000;
      logic->SetState(kStateRunning);
      [[fallthrough]];
    case kStateRunning:
      if (down) {
        logic->SetState(kStateGoingDown);
        break;
      }
      // When the 3 seconds are up, a chance draw at each call decides whether a new target is
      // picked, so the changes come at uneven times.
      if (Utils_UpdateCountdownTimer(logic->m_dwTime4, 0) && Fen_IsRandomChance(10)) {
        logic->m_nParam3 = Fen_GetRandom(25, 70);
        logic->m_dwTime4 = 3000;
      }
      NextFrame(s);
      // Moves one millisecond per frame towards the target, so going from 50 to 53 takes three
      // frames and no jump in speed shows.
      logic->m_nParam2 += logic->m_nParam2 < logic->m_nParam3 ? 1 : logic->m_nParam2 > logic->m_nParam3 ? -1 : 0;
      logic->SetTimeDelay(DWORD(logic->m_nParam2));
      break;
    case kStateGoingDown:
      // The slowing down is dated from the moment the next call is due: with a delay of 40 it runs
      // from now + 40 to now + 390, and so begins at the speed the blades had.
      logic->m_dwTime1 = now + DWORD(logic->m_nParam2);
      logic->m_dwTime2 = logic->m_dwTime1 + 350;
      NextFrame(s);
      logic->SetState(kStateDownFading);
      logic->SetTimeDelay(DWORD(logic->m_nParam2));
      break;
    case kStateDownFading:
      // Power that returns during the slowing down is not noticed here; the turbine first comes to
      // rest, and OffForm then starts it again.
      if (Time_Reached(now, logic->m_dwTime2) && OnFirstFrame(s)) {
        logic->SetState(kStateOff);
        break;
      }
      NextFrame(s);
      logic->SetTimeDelay(DWORD(Time_Scale(logic->m_dwTime1, logic->m_dwTime2, logic->m_nParam2, 100, now)));
      break;
    case kStateOff:
    case kStateOffRunning:
      OffForm(s, logic, down);
      break;
    default: break;
  }
  return 1;
}

int HousePowerLogic_Solar(CSprite* s) { return OnOffForm(s, false, "GAME_CYCLE200"); }
int HousePowerLogic_Hydro(CSprite* s) { return OnOffForm(s, true, "GAME_CYCLE100"); }

int HousePowerLogic_Nuclear(CSprite* s) {
  CLogic* logic = s->GetLogic();
  const bool down = IsPlotPowerDown(PlotOf(s));
  switch (logic->GetState()) {
    case 0:
      SetHousePowerImageSet(s, PlotOf(s), down);
      Clip(s);
      logic->SetState(down ? kStateOff : kStateOn);
      break;
    case kStateOn:
      SetOnOff(s, false, "GAME_CYCLE100");
      // The ON picture is hidden before the fade begins, so it does not flash up at full strength.
      HouseFade_Show(s, false);
      HouseFade_Start(s, logic, kStateOnFading, kNuclearOnMs);
      break;
    case kStateOnFading:
      s->UpdateAni();
      HouseFade_StepIn(s, logic, kStateRun);
      break;
    // Both states do the same here. Power is tested only in these and in the OFF states, so a fade
    // once begun runs to its end.
    case kStateRun:
    case kStateRunning:
      // The new state takes effect at the next call; the animation is still moved on in this one
      // so that it does not stall.
      if (down) logic->SetState(kStateGoingDown);
      s->UpdateAni();
      break;
    case kStateGoingDown:
      HouseFade_Start(s, logic, kStateDownFading, kNuclearOffMs);
      s->UpdateAni();
      break;
    case kStateDownFading:
      s->UpdateAni();
      HouseFade_StepOut(s, logic, kStateOff);
      break;
    case kStateOff:
    case kStateOffRunning:
      OffForm(s, logic, down);
      break;
    default: break;
  }
  return 1;
}

int HousePowerLogic(CDynamic* dynamic) {
  auto* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  const CMapPlot* plot = PlotOf(s);
  if (!plot) return 0;
  const int model = plot->GetHouseModel();
  if (plot->GetHouseType() != kHouseTypePower) {
    // Remembered while the plot holds no power plant as well, so a plant with another model number
    // built there later starts from state 0.
    logic->m_nParam1 = model;
    HouseFade_Show(s, false);
    return 1;
  }
  // State 0 sets up clip and state for the new model; going on in the old state would keep
  // animating the previous model's image set.
  if (model != logic->m_nParam1) logic->SetState(0);
  logic->m_nParam1 = model;
  // Only hides the sprite and leaves the form's state as it is.
  if (IsStartedDemolition(plot)) {
    HouseFade_Show(s, false);
    return 1;
  }
  switch (model) {
    case kWind: return HousePowerLogic_Wind(s);
    case kSolar: return HousePowerLogic_Solar(s);
    case kHydro: return HousePowerLogic_Hydro(s);
    case kNuclear: return HousePowerLogic_Nuclear(s);
    default:
      HouseFade_Show(s, false);
      return 1;
  }
}
