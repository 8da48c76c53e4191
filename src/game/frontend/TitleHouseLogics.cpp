// The title plots' overlay behaviours: each reads its plot on every update and shows what the
// plot's house, state and job call for.
#include "game/frontend/TitleHouseLogics.h"

#include <cstdint>
#include <cstdlib>

#include "base/fen/FenRand.h"
#include "base/fen/Utils.h"
#include "game/frontend/TitleLogicKit.h"
#include "game/frontend/TitleMapMgr.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"

using namespace titlekit;

namespace {

// Logic states. They all differ from 0, which is the state a behaviour starts in and uses for its
// one-time setup; TitleHousePowerLogic also goes back to 0 to run that setup again.
constexpr DWORD kStateIdle = 5;
constexpr DWORD kStateRun = 15;
constexpr DWORD kStatePopIn = 38001;
constexpr DWORD kStatePoppingIn = 38002;
constexpr DWORD kStateSettle = 38003;
constexpr DWORD kStateSettling = 38004;
constexpr DWORD kStateBurstStart = 38005;
constexpr DWORD kStateBursting = 38006;
constexpr DWORD kStateCoverPaint = 38011;
constexpr DWORD kStatePowerFadeIn = 38012;
constexpr DWORD kStatePowerFading = 38013;
constexpr DWORD kStatePowerRun = 38016;
constexpr DWORD kStatePowerCycle = 38017;
// Each fading state must stay one above its starting state, because TitleHouseAppealLogic moves on
// by adding 1: 12041 to 12042, 12049 to 12050.
constexpr DWORD kStateFadeIn = 12041;
constexpr DWORD kStateFadingIn = 12042;
constexpr DWORD kStateFadeOut = 12049;
constexpr DWORD kStateFadingOut = 12050;
constexpr DWORD kBurstId = 5509;
constexpr int kBurstZ = 38;
constexpr int kPlaySubStatePlaying = 2;
constexpr int kPowerPlantType = 5;

void ClipToTown(CSprite* s) { s->SetClipRect(0, 41, 1023, 636); }

// The frame for a job percentage: the frames run through the job from 0 to 95 percent.
int JobFrame(int first, int last, int percent) { return Utils_ScaleToRange(0, 95, first, last, percent); }

// Tests for a missing set as well as an empty one, so callers can ask for first and last frame
// numbers afterwards.
bool HasFrames(const CSprite* s) { return s->GetImageSet() && s->GetImageSet()->GetNumImages() > 0; }

// ---- Job progress: construction, landscaping (the shared family) ----

using FSetter = bool (*)(CSprite*, CTitleMapPlot*);

// The states are tested one after another rather than in a switch, so a sprite can pass from setup
// through idle to its first job frame in a single update. Returns 0 when the logic has no plot.
int JobProgress(CDynamic* dynamic, int jobType, FSetter setter) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  if (logic->GetState() == 0) {
    Hide(s);
    logic->SetState(kStateIdle);
  }
  if (logic->GetState() == kStateIdle) {
    Hide(s);
    if (plot->GetJobType() == jobType && plot->IsJobStarted()) {
      // The setter's result is not checked: if it found no pictures and the sprite has none from
      // before, HasFrames below hides the sprite and returns it to idle.
      setter(s, plot);
      Show(s);
      logic->SetState(kStateRun);
    }
  }
  if (logic->GetState() == kStateRun) {
    if (plot->GetJobType() == jobType && HasFrames(s)) {
      const CImageSet* set = s->GetImageSet();
      s->SetImage(DWORD(JobFrame(set->GetFirstImageIndex(), set->GetLastImageIndex(), plot->GetJobCompletionPercent())));
      Show(s);
    } else {
      // Reached when the plot's job ends or changes type; idle then waits for the next started job
      // of this type.
      Hide(s);
      logic->SetState(kStateIdle);
    }
  }
  return 1;
}

// The burst sprite removes itself, so its maker keeps the brand and looks it up on each update
// instead of holding a pointer. Brand 0 stands for no sprite, and one already flagged for removal
// counts as gone.
CSprite* FindBrand(const CSprite* s, DWORD brand) {
  CVex* vex = s->GetVex();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  CSprite* found = dynamics && brand ? dynamics->GetSpriteFromBrand(brand) : nullptr;
  return found && !found->IsFlagSet(OBJF_REMOVE) ? found : nullptr;
}

// Model 1's demolition, for a model without its own.
CImageSet* DemolishSetOrFallback(int model) {
  CImageSet* set = g_TitleMapMgr.GetHouseDemolishImageSet(model);
  return set ? set : g_TitleMapMgr.GetHouseDemolishImageSet(1);
}

// ---- Power plants ----

int PowerSolar(CSprite* s, CLogic* logic, CTitleMapPlot* plot) {
  if (logic->GetState() == 0) {
    // Remembers the model this setup was made for; TitleHousePowerLogic compares it with the
    // plot's model and restarts the behaviour when they differ.
    logic->m_nParam1 = plot->GetHouseModel();
    ClipToTown(s);
    TitleSetHousePowerImageSet(s, plot, false);
    logic->SetState(kStatePowerRun);
  }
  if (logic->GetState() == kStatePowerRun) {
    s->SetAni("GAME_CYCLE100", 0);
    Show(s);
    logic->SetState(kStatePowerCycle);
  }
  // The run state above falls into this test in the same update, so the animation starts moving at
  // once.
  if (logic->GetState() == kStatePowerCycle) s->UpdateAni();
  return 1;
}

int PowerNuclear(CSprite* s, CLogic* logic, CTitleMapPlot* plot) {
  switch (logic->GetState()) {
    case 0:
      logic->m_nParam1 = plot->GetHouseModel();
      ClipToTown(s);
      TitleSetHousePowerImageSet(s, plot, false);
      Hide(s);
      logic->SetState(kStatePowerFadeIn);
      break;
    case kStatePowerFadeIn:
      TitleSetHousePowerImageSet(s, plot, false);
      s->SetAni("GAME_CYCLE100", 0);
      Hide(s);
      // The fade-in is timed from here. The sprite stays hidden until the next state has a running
      // phase to take its alpha from.
      StartPhase(logic, 950);
      logic->SetState(kStatePowerFading);
      break;
    case kStatePowerFading:
      s->UpdateAni();
      Show(s);
      if (PhaseEnded(logic)) {
        // The fade ends by dropping the alpha flag, so the sprite is drawn plainly from then on.
        // Here the alpha value works as transparency: sprites appear on a run from 255 to 0 and
        // vanish on one from 0 to 255.
        s->SetAlphaValue(0);
        s->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kStatePowerRun);
      } else {
        SetFade(s, logic, 255, 0);
      }
      break;
    case kStatePowerRun:
      logic->SetState(kStatePowerCycle);
      [[fallthrough]];
    case kStatePowerCycle:
      s->UpdateAni();
      break;
    default:
      break;
  }
  return 1;
}

// Steps one picture on and wraps: in a set numbered 1 to 8, picture 8 is followed by 1. Without
// pictures it does nothing.
void NextFrame(CSprite* s) {
  const CImageSet* set = s->GetImageSet();
  if (!set || set->GetNumImages() <= 0) return;
  const int next = s->GetImageIndex() + 1;
  s->SetImage(DWORD(next > set->GetLastImageIndex() ? set->GetFirstImageIndex() : next));
}

int PowerWind(CSprite* s, CLogic* logic, CTitleMapPlot* plot) {
  switch (logic->GetState()) {
    case 0:
      logic->m_nParam1 = plot->GetHouseModel();
      ClipToTown(s);
      TitleSetHousePowerImageSet(s, plot, false);
      Show(s);
      logic->SetState(kStatePowerFadeIn);
      break;
    case kStatePowerFadeIn:
      StartPhase(logic, 1000);
      logic->SetState(kStatePowerFading);
      logic->SetTimeDelay(10);
      break;
    case kStatePowerFading:
      // The rotor speeds up from 100 to 50 ms a frame during its first second.
      if (PhaseEnded(logic) && s->GetImageIndex() == 1) {
        // Both conditions are needed, so the spin-up may run on a little past its phase until
        // picture 1 comes round again.
        logic->SetState(kStatePowerRun);
        break;
      }
      NextFrame(s);
      logic->SetTimeDelay(DWORD(PhaseScale(logic, 100, 50)));
      break;
    case kStatePowerRun:
      // The current and the wanted frame delay both start at 50, the value the spin-up ended on,
      // so the rotor does not jump in speed.
      logic->m_nParam2 = 50;
      logic->m_nParam3 = 50;
      logic->m_dwTime4 = 3000;
      logic->SetState(kStatePowerCycle);
      [[fallthrough]];
    case kStatePowerCycle: {
      DWORD& countdown = logic->m_dwTime4;
      // Once the countdown is out it stays at 0, and each further update takes a 10 percent chance
      // of a change of wind. A hit draws a new wanted delay from 25 to 70 and holds it for at
      // least 3000.
      if (countdown == 0 || Utils_UpdateCountdownTimer(countdown, 0)) {
        countdown = 0;
        if (Fen_IsRandomChance(10)) {
          logic->m_nParam3 = Fen_GetRandom(25, 70);
          countdown = 3000;
        }
      }
      NextFrame(s);
      // The delay moves towards the wanted one by 1 a frame, so the speed changes smoothly: from
      // 50 to 47 takes three frames, 49, 48 and 47. A smaller delay turns the rotor faster.
      if (logic->m_nParam2 < logic->m_nParam3) ++logic->m_nParam2;
      if (logic->m_nParam2 > logic->m_nParam3) --logic->m_nParam2;
      logic->SetTimeDelay(DWORD(logic->m_nParam2));
      break;
    }
    default:
      break;
  }
  return 1;
}

}  // namespace

// The plot states that get an icon. A state added here also needs a picture set in
// TitleSetImageSetForPlotState, or it pops up with the NOTHING set.
bool TitleIsIconState(int state) { return state == 1 || state == 3 || state == 7 || state == 8 || state == 9; }

bool TitleSetImageSetForPlotState(CSprite* sprite, CTitleMapPlot* plot) {
  if (!sprite || !plot) return false;
  const char* set = "GAME_HOUSES_ICONS_NOTHING";
  switch (plot->GetState()) {
    case 1: set = "GAME_HOUSES_ICONS_DAMAGED"; break;
    case 3: set = plot->GetOwner() == 1 ? "GAME_HOUSES_ICONS_FORSALE_BLUE" : "GAME_HOUSES_ICONS_FORSALE_RED"; break;
    case 7: set = "GAME_HOUSES_ICONS_BUYOFFER"; break;
    case 8: set = "GAME_HOUSES_ICONS_TAXES"; break;
    case 9: set = "GAME_HOUSES_ICONS_MAIL"; break;
    default: break;
  }
  // Starts on picture 1, where the pop-in of TitleHouseStateLogic begins.
  sprite->SetImage(set, 1);
  return true;
}

namespace {

// State 3, for sale, has an icon but no reminder, so its icon stands still once it has settled.
const char* ReminderFor(int state) {
  switch (state) {
    case 1: return "GAME_DAMAGEREMINDER";
    case 7: return "GAME_OFFERREMINDER";
    case 8: return "GAME_TAXREMINDER";
    case 9: return "GAME_MAILREMINDER";
    default: return nullptr;
  }
}

// With no set the sprite keeps the picture it had, and the false result is the only sign of it.
bool SetSet(CSprite* sprite, CImageSet* set) {
  if (!sprite || !set) return false;
  sprite->SetImage(set, DWORD(set->GetFirstImageIndex()));
  return true;
}

}  // namespace

bool TitleSetHouseConstructImageSet(CSprite* sprite, CTitleMapPlot* plot) {
  // The model comes from the job's data, since the new building is what the job is making; the
  // setters below take it from the house on the plot.
  return sprite && plot && SetSet(sprite, g_TitleMapMgr.GetHouseConstructImageSet(plot->GetJobData()));
}
bool TitleSetHouseDemolishImageSet(CSprite* sprite, CTitleMapPlot* plot) {
  return sprite && plot && SetSet(sprite, DemolishSetOrFallback(plot->GetHouseModel()));
}
bool TitleSetHousePaintImageSet(CSprite* sprite, CTitleMapPlot* plot) {
  return sprite && plot && SetSet(sprite, g_TitleMapMgr.GetHousePaintImageSet(plot->GetHouseModel()));
}
bool TitleSetHouseLandscapeImageSet(CSprite* sprite, CTitleMapPlot* plot) {
  return sprite && plot && SetSet(sprite, g_TitleMapMgr.GetHouseLandscapeImageSet(plot->GetHouseModel()));
}
bool TitleSetHousePowerImageSet(CSprite* sprite, CTitleMapPlot* plot, bool off) {
  return sprite && plot && SetSet(sprite, g_TitleMapMgr.GetHousePowerImageSet(plot->GetHouseModel(), off));
}

// How many pixels of the paint picture's width the wipe leaves out on each side; only model 1 has
// any, 9 on the right.
void TitleGetPaintClipAdjustmentsForHouseModel(int model, int& left, int& right) {
  left = 0;
  right = model == 1 ? 9 : 0;
}

int TitleHouseConstructLogic(CDynamic* dynamic) {
  return JobProgress(dynamic, kTitleJobConstruct, TitleSetHouseConstructImageSet);
}

int TitleHouseLandscapeLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  const int model = plot->GetHouseModel();
  // Taken only from idle, so a landscaping job still being shown is not interrupted. A new sprite
  // passes through JobProgress first, which brings it from state 0 to idle.
  if (logic->GetState() == kStateIdle && plot->GetJobType() != kTitleJobLandscape && (model == 4 || model == 6) &&
      plot->GetJobType() == kTitleJobPaint && plot->IsJobStarted() && plot->GetHouse()->IsLandscaped()) {
    // On these two models the landscaping stands in front of the paint: the ground picture loses
    // it while the wipe runs and this sprite shows it above.
    plot->GetHouse()->SetLandscaped(false);
    // The landscaped flag is off for this one draw and put back straight after, so other code that
    // asks the house, such as the title's driver, still finds it landscaped.
    g_TitleMapMgr.DrawPlotToScreen(plot);
    plot->GetHouse()->SetLandscaped(true);
    // The last picture is the one a landscaping job ends on, so the sprite matches the finished
    // garden that was just taken out of the ground.
    if (TitleSetHouseLandscapeImageSet(s, plot)) s->SetImage(DWORD(s->GetImageSet()->GetLastImageIndex()));
    Show(s);
    logic->SetState(kStateCoverPaint);
    return 1;
  }
  if (logic->GetState() == kStateCoverPaint) {
    // JobProgress does not know this state, so it is held here until the paint job is over. The
    // ground is then redrawn with the landscaping before the sprite is hidden, so the garden does
    // not blink out between the two.
    if (plot->GetJobType() == kTitleJobPaint) return 1;
    g_TitleMapMgr.DrawPlotToScreen(plot);
    Hide(s);
    logic->SetState(kStateIdle);
    return 1;
  }
  return JobProgress(dynamic, kTitleJobLandscape, TitleSetHouseLandscapeImageSet);
}

int TitleHousePaintLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  if (logic->GetState() == 0) {
    Hide(s);
    logic->SetState(kStateIdle);
  }
  if (logic->GetState() == kStateIdle) {
    Hide(s);
    if (plot->GetJobType() == kTitleJobPaint && plot->IsJobStarted()) {
      TitleSetHousePaintImageSet(s, plot);
      logic->SetState(kStateRun);
    }
  }
  if (logic->GetState() == kStateRun) {
    CImageSet* set = s->GetImageSet();
    CImage* first = set ? set->GetFirstImage() : nullptr;
    if (plot->GetJobType() != kTitleJobPaint || !first) {
      Hide(s);
      // Replaces the wipe's rectangle, so its right edge does not carry over into the next paint
      // job.
      s->SetClipRect(INT32_MIN, 0, 0, 0);
      logic->SetState(kStateIdle);
      return 1;
    }
    int left = 0, right = 0;
    TitleGetPaintClipAdjustmentsForHouseModel(plot->GetHouseModel(), left, right);
    const int w = first->GetWidth();
    const int h = w / 2;
    // The colour comes in from the picture's left edge, complete at 97 percent.
    const int reach = Utils_ScaleToRange(0, 97, left, w - right, plot->GetJobCompletionPercent());
    // The sprite's x is the middle of its picture, so subtracting half the width gives the left
    // edge. With a width of 100 at x 400, the clip's right side moves from 350 to 450; for model 1
    // it stops 9 short, at 441.
    s->SetClipRect(0, 0, s->GetX() + reach - h, 767);
    // The job's data is used directly as the picture number, so the paint set needs a picture for
    // each colour a job can carry.
    s->SetImage(DWORD(plot->GetJobData()));
    Show(s);
  }
  return 1;
}

int TitleHouseDemolishLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  if (logic->GetState() == 0) logic->SetState(kStateIdle);
  if (logic->GetState() == kStateIdle) {
    Hide(s);
    if (plot->GetJobType() != kTitleJobDemolish || !plot->IsJobStarted()) return 1;
    TitleSetHouseDemolishImageSet(s, plot);
    CDynamicMgr* dynamics = s->GetVex() ? s->GetVex()->GetDynamicMgr() : nullptr;
    CSprite* burst =
        dynamics ? dynamics->AddSprite(kBurstId, s->GetX(), s->GetY(), kBurstZ, "TitleHouseDemolishExploLogic", 0)
                 : nullptr;
    // The burst works on the same plot: it reads the job's percentage from it and redraws it.
    if (burst) burst->GetLogic()->m_pData1 = plot;
    // Brand 0 records that no burst could be added; FindBrand then returns null and the frames run
    // without waiting.
    logic->m_dwTime3 = burst ? burst->GetBrand() : 0;
    logic->SetState(kStateRun);
    return 1;
  }
  if (logic->GetState() != kStateRun) return 1;
  // The building leaves the ground picture first: the frames wait for the burst's redraw.
  if (const CSprite* burst = FindBrand(s, logic->m_dwTime3))
    if (!burst->GetLogic()->m_nParam3) {
      // The wait also ends when the burst has gone, as when it removes itself for starting too
      // late, so a missing burst cannot hold the frames back.
      Hide(s);
      return 1;
    }
  if (plot->GetJobType() != kTitleJobDemolish || !HasFrames(s)) {
    Hide(s);
    logic->SetState(kStateIdle);
    return 1;
  }
  const int model = plot->GetHouseModel();
  const CImageSet* set = s->GetImageSet();
  // Models above 1 stop at frame 7 whatever their set holds. The test is on the plot's model, so
  // this end still applies after the change of set below.
  const int end = model <= 1 ? set->GetLastImageIndex() : 7;
  const int frame = JobFrame(set->GetFirstImageIndex(), end, plot->GetJobCompletionPercent());
  // At frame 4 these models move over to model 1's pictures. The SetImage by number that follows
  // then picks from that shared set, and so do later updates, because the model's own set is
  // loaded only when the job starts.
  if (frame == 4 && model > 1 && model != 21 && plot->GetHouseType() != kPowerPlantType)
    if (CImageSet* common = g_TitleMapMgr.GetHouseDemolishImageSet(1)) s->SetImage(common, 4);
  s->SetImage(DWORD(frame));
  Show(s);
  return 1;
}

int TitleHouseDemolishExploLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  if (logic->GetState() == 0) {
    if (plot->GetJobCompletionPercent() > 10) {
      // Too late to cover the building's disappearance.
      Hide(s);
      s->Remove();
      return 1;
    }
    // Raised by 32 once only, as the state moves on in this same pass.
    s->SetY(s->GetY() - 32);
    Hide(s);
    logic->SetState(kStateBurstStart);
  }
  if (logic->GetState() == kStateBurstStart) {
    CImageSet* set = FindSet(s, "GAME_HOUSES_EXPLO");
    // Without the set the state stays put, so the search is repeated on the next update and the
    // phase has not begun.
    if (!set) return 1;
    StartPhase(logic, 1000);
    s->SetImage(set, DWORD(set->GetFirstImageIndex()));
    logic->m_nData1 = set->GetFirstImageIndex();
    logic->m_nData2 = set->GetLastImageIndex();
    // This flag is the signal to TitleHouseDemolishLogic: 0 while the building is still in the
    // ground picture, 1 once it has been redrawn.
    logic->m_nParam3 = 0;
    logic->m_dwTime3 = Now() + 300;
    HouseSounds_TitleDemolishExplo();
    logic->SetState(kStateBursting);
  }
  if (logic->GetState() == kStateBursting) {
    // The redraw comes 300 into a phase of 1000, while the burst is over the building, and the
    // flag keeps it to one. It stands before the end test, so a long frame that passes both times
    // still redraws the plot before the sprite goes.
    if (!logic->m_nParam3 && Time_Reached(Now(), logic->m_dwTime3)) {
      logic->m_nParam3 = 1;
      g_TitleMapMgr.DrawPlotToScreen(plot);
    }
    if (PhaseEnded(logic)) {
      s->Remove();
      return 1;
    }
    s->SetImage(DWORD(PhaseScale(logic, logic->m_nData1, logic->m_nData2)));
    Show(s);
  }
  return 1;
}

// Shows the plot's state as an icon: pop in through pictures 1 to 20, settle back from 19 to 12,
// rest, then fade out when the state changes. The change is looked for only at rest, so an icon
// that has begun to appear finishes its entry first, and a new state's icon follows after the fade
// by way of idle.
int TitleHouseStateLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  switch (logic->GetState()) {
    case 0:
      logic->m_nData4 = -1;
      logic->SetState(kStateIdle);
      [[fallthrough]];
    case kStateIdle:
      Hide(s);
      if (TitleIsIconState(plot->GetState())) {
        // Keeps the state the icon was made for; the resting state compares the plot with it, and
        // the reminder is chosen by it.
        logic->m_nData4 = plot->GetState();
        TitleSetImageSetForPlotState(s, plot);
        logic->SetState(kStatePopIn);
      }
      break;
    case kStatePopIn:
      StartPhase(logic, 300);
      TitlePlayStateSound(plot->GetState());
      logic->SetState(kStatePoppingIn);
      break;
    case kStatePoppingIn:
      Show(s);
      if (PhaseEnded(logic)) {
        // Sets the last picture outright, because a long frame can end the phase before the
        // scaling has reached 20.
        s->SetImage(20);
        logic->SetState(kStateSettle);
      } else {
        s->SetImage(DWORD(PhaseScale(logic, 1, 20)));
      }
      break;
    case kStateSettle:
      StartPhase(logic, 125);
      logic->SetState(kStateSettling);
      break;
    case kStateSettling:
      if (PhaseEnded(logic)) {
        s->SetImage(12);
        if (const char* reminder = ReminderFor(logic->m_nData4)) s->SetAni(reminder, 0);
        logic->SetState(kStateRun);
      } else {
        s->SetImage(DWORD(PhaseScale(logic, 19, 12)));
      }
      break;
    case kStateRun:
      Show(s);
      // The reminder animation moves only while the play sub-state is the playing one; the icon
      // itself stays visible in the others.
      if (g_nPlaySubState == kPlaySubStatePlaying && s->HasAni()) s->UpdateAni();
      if (plot->GetState() != logic->m_nData4) {
        // Dropped here so that the next icon does not inherit it, which would show on a for-sale
        // icon, as that sets no animation of its own.
        s->ClearAni();
        logic->SetState(kStateFadeOut);
      }
      break;
    case kStateFadeOut:
      StartPhase(logic, 250);
      logic->SetState(kStateFadingOut);
      [[fallthrough]];
    case kStateFadingOut:
      if (PhaseEnded(logic)) {
        s->ClearDrawFlag(DRAWF_ALPHA);
        s->SetAlphaValue(0);
        Hide(s);
        logic->SetState(kStateIdle);
      } else {
        SetFade(s, logic, 0, 255);
      }
      break;
    default:
      break;
  }
  return 1;
}

int TitleHousePriceLogic(CDynamic* /*dynamic*/) { return 1; }

int TitleHouseAppealLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  if (logic->GetState() == 0) {
    logic->m_nHomeX = s->GetX();
    logic->m_nHomeY = s->GetY();
    logic->m_nParam3 = 0;
    Hide(s);
    logic->SetState(kStateRun);
  }
  // Worked from the stored home position on each update, so the offset does not add up.
  s->SetX(logic->m_nHomeX - 47);
  s->SetY(logic->m_nHomeY + 55);
  const int appeal = plot->GetHouse()->GetAppeal();
  switch (logic->GetState()) {
    case kStateRun:
      if (appeal != 0) {
        const bool player = plot->GetOwner() == 1;
        const char* set = appeal > 0 ? (player ? "GAME_HOUSES_ICONS_APPEAL_POS" : "GAME_HOUSES_ICONS_APPEAL_POS_BLACKWHITE")
                                     : (player ? "GAME_HOUSES_ICONS_APPEAL_NEG" : "GAME_HOUSES_ICONS_APPEAL_NEG_BLACKWHITE");
        // Whole steps of 5 choose the picture, with the sign left to the set: 10 and -14 both give
        // picture 2, and anything from -4 to 4 except 0 gives picture 0.
        s->SetImage(set, DWORD(std::abs(appeal) / 5));
        // The flag says that the badge is already up. It fades in only when coming from nothing; a
        // new value or a change of sign swaps the picture at once.
        if (!logic->m_nParam3) {
          logic->m_nParam3 = 1;
          Hide(s);
          logic->SetState(kStateFadeIn);
        } else {
          Show(s);
        }
      } else if (logic->m_nParam3) {
        logic->m_nParam3 = 0;
        // The picture is left alone in this branch, so the last appeal shown is what fades away.
        Show(s);
        logic->SetState(kStateFadeOut);
      } else {
        Hide(s);
      }
      break;
    case kStateFadeIn:
    case kStateFadeOut:
      StartPhase(logic, logic->GetState() == kStateFadeIn ? 200 : 500);
      logic->SetState(logic->GetState() + 1);
      break;
    case kStateFadingIn:
      Show(s);
      if (PhaseEnded(logic)) {
        s->SetAlphaValue(0);
        s->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kStateRun);
      } else {
        SetFade(s, logic, 255, 0);
      }
      break;
    case kStateFadingOut:
      if (PhaseEnded(logic)) {
        Hide(s);
        s->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kStateRun);
      } else {
        SetFade(s, logic, 0, 255);
      }
      break;
    default:
      break;
  }
  return 1;
}

int TitleHouseAniLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  if (logic->GetState() == 0) {
    // No house has model -1, so the first update loads the pictures.
    logic->m_nData4 = -1;
    logic->SetState(kStateRun);
  }
  const int model = plot->GetHouseModel();
  if (model != logic->m_nData4) {
    // Cleared before the lookup, because a model without its own pictures or animation would
    // otherwise keep showing the previous one's.
    s->ClearImage();
    s->ClearAni();
    if (CImageSet* set = g_TitleMapMgr.GetHouseAniImageSet(model)) s->SetImage(set);
    if (CAni* ani = g_TitleMapMgr.GetHouseAniAni(model)) s->SetAni(ani, 0);
    logic->m_nData4 = model;
  }
  // A construct job hides the sprite even before it has started, while a demolition leaves it up
  // until 3 percent of the job has run.
  const bool building = plot->GetJobType() == kTitleJobConstruct;
  const bool demolished =
      plot->GetJobType() == kTitleJobDemolish && plot->IsJobStarted() && plot->GetJobCompletionPercent() >= 3;
  if (building || demolished)
    Hide(s);
  else
    Show(s);
  // The animation advances while the sprite is hidden too, so it does not stand still during a
  // job.
  if (s->HasAni()) s->UpdateAni();
  return 1;
}

int TitleHousePowerLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  const int model = plot->GetHouseModel();
  if (plot->GetHouseType() != kPowerPlantType) {
    // Noting the model here makes a power plant built later differ from it, which starts that
    // plant's behaviour from state 0.
    logic->m_nParam1 = model;
    Hide(s);
    return 1;
  }
  // Must come before the switch: the three behaviours load their pictures and clip in state 0, so
  // one plant replacing another would otherwise go on with the old set.
  if (model != logic->m_nParam1) logic->SetState(0);
  if (plot->GetJobType() == kTitleJobDemolish && plot->IsJobStarted()) {
    Hide(s);
    return 1;
  }
  switch (model) {
    case 37: return PowerWind(s, logic, plot);
    case 38: return PowerSolar(s, logic, plot);
    case 40: return PowerNuclear(s, logic, plot);
    // Model 39 also has the power plant type but no behaviour here, so it ends up hidden.
    default:
      Hide(s);
      return 1;
  }
}
