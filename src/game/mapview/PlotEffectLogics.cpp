// The effects on the map's lots: outlines that follow the selected and hovered plot, pop-in icons
// that rise and fade away, and one-shot celebration particles and glows that remove themselves.
#include "game/mapview/PlotEffectLogics.h"

#include <cstdio>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "framework/FenFuncPointList.h"
#include "vex/DynamicMgr.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/screenkit/LogicTime.h"
#include "game/mapview/MapDisplay.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/town/HouseJob.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

namespace {

// Each logic function here is called with a sprite and moves it one step through a state machine
// kept in that sprite's CLogic. State 0 sets the sprite up, and the later states show, move, fade
// and, for the one-shot effects, remove it. The icons, particles and glows share the machines
// PopIcon, Rising and Glow, which their short public functions call with different pictures and
// ranges. Timed steps share one convention: StartPhase writes the window m_dwTime1 to m_dwTime2,
// and the scale, fade and end tests read it, so a phase must be started before any of them runs.
constexpr DWORD kStateRun = 15;
constexpr DWORD kStatePopIn = 38001;
constexpr DWORD kStatePoppingIn = 38002;
constexpr DWORD kStateSettle = 38003;
constexpr DWORD kStateSettling = 38004;
// Glow gets from a start state to its running state by adding 1, so these pairs must stay
// consecutive: 12041 leads to 12042 and 12049 to 12050.
constexpr DWORD kStateFadeIn = 12041;
constexpr DWORD kStateFadingIn = 12042;
constexpr DWORD kStateFadeOut = 12049;
constexpr DWORD kStateFadingOut = 12050;
constexpr int kPlaySubStatePlaying = 2;
constexpr int kLandscapeGlowFlag = 16;

CSprite* AsSprite(CDynamic* dynamic) { return static_cast<CSprite*>(dynamic); }
DWORD Now() { return g_dwGameTime; }
void ClipToMap(CSprite* s) { s->SetClipRect(0, 41, 1023, 636); }
void MoveToPlot(CSprite* s, const CMapPlot* plot) {
  s->SetX(plot->GetMapX());
  s->SetY(plot->GetMapY());
}
// The window lies on the game clock, and a logic has just this one, so starting a new phase
// overwrites the previous one.
void StartPhase(CLogic* logic, DWORD ms) {
  logic->m_dwTime1 = Now();
  logic->m_dwTime2 = Now() + ms;
}
bool PhaseEnded(const CLogic* logic) { return Time_Reached(Now(), logic->m_dwTime2); }
int PhaseScale(const CLogic* logic, int from, int to) {
  return Time_Scale(logic->m_dwTime1, logic->m_dwTime2, from, to, Now());
}
// The alpha value counts transparency: 0 is fully visible and 255 invisible. A fade out therefore
// runs from 0 to 255, and a fade in from 255 to 0.
void SetFade(CSprite* s, const CLogic* logic, int from, int to) {
  s->SetAlphaValue(Time_Alpha(logic->m_dwTime1, logic->m_dwTime2, from, to, Now()));
  s->SetDrawFlag(DRAWF_ALPHA);
}
// The closing fade to invisible; the sprite is removed once it has run (false).
bool FadeOutOrRemove(CSprite* s, const CLogic* logic) {
  // The end is tested before the fade is set, so a finished sprite is removed without another
  // alpha change. Callers use the false result to leave the sprite alone afterwards.
  if (PhaseEnded(logic)) {
    s->Remove();
    return false;
  }
  SetFade(s, logic, 0, 255);
  return true;
}
CImageSet* FindSet(CSprite* s, const char* name) {
  return s->GetVex() ? s->GetVex()->GetImageMgr()->GetImageSet(name) : nullptr;
}

// ---- Pop-in icons ----

using FCue = BOOL (*)();

// Holds what differs between the icons that PopIcon plays. A null cue makes that moment silent.
struct SPopIcon {
  const char* image;
  const char* goldImage;  // on a prime lot; null: the same picture
  bool clipped;
  FCue appearCue;  // when the pop-in starts
  FCue topCue;     // when the icon reaches its largest frame
  FCue settleCue;  // when it has settled
};

// The rent icon is the one with a gold picture, and it sounds at its largest frame and once
// settled instead of at the start.
constexpr SPopIcon kRent = {"GAME_HOUSES_ICONS_COLLECTRENT", "GAME_HOUSES_ICONS_COLLECTRENT_GOLD", true, nullptr,
                            HouseSounds_CollectRent1, HouseSounds_CollectRent2};
constexpr SPopIcon kSold = {"GAME_HOUSES_ICONS_SOLD", nullptr, true, HouseSounds_Sold, nullptr, nullptr};
constexpr SPopIcon kReject = {"GAME_HOUSES_ICONS_REJECTOFFER", nullptr, false, HouseSounds_SoldSorry, nullptr, nullptr};
constexpr SPopIcon kCompound = {"GAME_HOUSES_ICONS_COMPOUND", nullptr, false, nullptr, nullptr, nullptr};

void Cue(FCue cue) {
  if (cue) cue();
}

// The frames may also run downwards: the settling phase passes 19 and 10 to shrink the icon again.
void StartFrames(CLogic* logic, DWORD ms, int first, int last) {
  StartPhase(logic, ms);
  logic->m_nData1 = first;
  logic->m_nData2 = last;
}

// The frame of the running phase; true (the last frame set) once it has ended.
bool StepFrames(CSprite* s, const CLogic* logic) {
  // Calls need not fall exactly on the end of the phase, so the last frame is set outright. The
  // 300 ms pop-in thus finishes on frame 20 even when the final call comes late.
  if (PhaseEnded(logic)) {
    s->SetImage(DWORD(logic->m_nData2));
    return true;
  }
  s->SetImage(DWORD(PhaseScale(logic, logic->m_nData1, logic->m_nData2)));
  return false;
}

// Plays one state per call, since each case sets the next state and leaves. The order is 300 ms up
// through frames 1 to 20, 125 ms back from 19 to 10, a hold of 500, then 450 ms of fading while
// rising. The creator must have put the plot in m_pData1; without it the call changes nothing.
int PopIcon(CDynamic* dynamic, const SPopIcon& icon) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  const CMapPlot* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 1;
  switch (logic->GetState()) {
    case 0:
      MoveToPlot(s, plot);
      s->SetImage(icon.goldImage && plot->IsPrime() ? icon.goldImage : icon.image, 1);
      if (icon.clipped) ClipToMap(s);
      // The icon stays hidden until kStatePoppingIn has its phase running, so it does not show
      // before the pop-in starts.
      s->SetDrawFlag(DRAWF_HIDDEN);
      logic->SetState(kStatePopIn);
      break;
    case kStatePopIn:
      StartFrames(logic, 300, 1, 20);
      Cue(icon.appearCue);
      logic->SetState(kStatePoppingIn);
      break;
    case kStatePoppingIn:
      s->ClearDrawFlag(DRAWF_HIDDEN);
      if (StepFrames(s, logic)) {
        Cue(icon.topCue);
        logic->SetState(kStateSettle);
      }
      break;
    case kStateSettle:
      StartFrames(logic, 125, 19, 10);
      logic->SetState(kStateSettling);
      break;
    case kStateSettling:
      if (StepFrames(s, logic)) {
        Cue(icon.settleCue);
        logic->SetState(kStateFadeOut);
        logic->SetTimeDelay(500);
      }
      break;
    case kStateFadeOut:
      StartPhase(logic, 450);
      // m_nY2 is the start of the climb and m_nY1 its end, the reverse of what Rising does. An
      // icon at Y 200 climbs to 170, so the two must be passed in this order in kStateFadingOut.
      logic->m_nY2 = s->GetY();
      logic->m_nY1 = s->GetY() - 30;
      logic->SetState(kStateFadingOut);
      break;
    case kStateFadingOut:
      // The position changes only while the fade still runs; once the sprite has been removed it
      // is not touched.
      if (FadeOutOrRemove(s, logic)) s->SetY(PhaseScale(logic, logic->m_nY2, logic->m_nY1));
      break;
    default:
      break;
  }
  return 1;
}

// ---- Outlines ----

void StartOutline(CSprite* s, CLogic* logic) {
  // Shared setup of both outlines. Moving to kStateRun keeps it from running again, and the
  // outline stays hidden until its own logic finds a plot to show.
  s->SetAni("GAME_CYCLE100", 0);
  s->SetDrawFlag(DRAWF_HIDDEN);
  ClipToMap(s);
  logic->SetState(kStateRun);
}

// ---- Rising particles ----

// Sets the particle's picture and its move; false (the sprite removed) without the picture.
bool StartRising(CSprite* s, CLogic* logic, const char* set, int dx, int dyLo, int dyHi) {
  CImageSet* images = FindSet(s, set);
  if (!images) {
    s->Remove();
    return false;
  }
  s->SetImage(images, DWORD(images->GetFirstImageIndex()));
  logic->m_nParam1 = images->GetFirstImageIndex();
  logic->m_nParam2 = images->GetLastImageIndex();
  s->SetDrawFlag(DRAWF_HIDDEN);
  logic->SetState(kStateRun);
  StartPhase(logic, 600);
  // The start point is kept and an end point drawn once, so the path stays straight. Screen Y
  // grows downwards, so the rise is subtracted. A star (25, 35, 85) starting at 400, 300 ends
  // between X 375 and 425 and between Y 215 and 265.
  logic->m_nX1 = s->GetX();
  logic->m_nY1 = s->GetY();
  logic->m_nX2 = s->GetX() + Fen_GetRandom(-dx, dx);
  logic->m_nY2 = s->GetY() - Fen_GetRandom(dyLo, dyHi);
  return true;
}

int Rising(CDynamic* dynamic, const char* set, int dx, int dyLo, int dyHi) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  // Setup and first step happen in the same call, because StartRising leaves the logic in
  // kStateRun. When the picture is missing the sprite is already removed, so the function must
  // return here.
  if (logic->GetState() == 0 && !StartRising(s, logic, set, dx, dyLo, dyHi)) return 1;
  if (logic->GetState() != kStateRun) return 1;
  if (PhaseEnded(logic)) {
    s->Remove();
    return 1;
  }
  // Fade, frames and movement all read the same 600 ms window, so the particle turns invisible
  // just as it reaches its last image and its end point.
  SetFade(s, logic, 0, 255);
  s->ClearDrawFlag(DRAWF_HIDDEN);
  s->SetImage(DWORD(PhaseScale(logic, logic->m_nParam1, logic->m_nParam2)));
  s->SetX(PhaseScale(logic, logic->m_nX1, logic->m_nX2));
  s->SetY(PhaseScale(logic, logic->m_nY1, logic->m_nY2));
  return 1;
}

// ---- Glows ----

// Shows the glow's picture (when it exists) and runs its fade in, hold and fade out.
int Glow(CDynamic* dynamic, const char* prefix, const char* suffix, int frame) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  switch (logic->GetState()) {
    case 0: {
      char name[160];
      // The creator supplies the house number in m_nData1. With 3 there and the suffix UPGRADE,
      // the name is the prefix followed by _HOUSE3_UPGRADE.
      std::snprintf(name, sizeof name, "%s_HOUSE%i_%s", prefix, logic->m_nData1, suffix);
      // A negative frame stands for the first image of the set. If the set is not found, the
      // states still run through, so the sprite removes itself as usual.
      if (CImageSet* set = FindSet(s, name)) s->SetImage(set, DWORD(frame < 0 ? set->GetFirstImageIndex() : frame));
      s->SetDrawFlag(DRAWF_HIDDEN);
      ClipToMap(s);
      logic->SetState(kStateFadeIn);
      break;
    }
    case kStateFadeIn:
    case kStateFadeOut:
      StartPhase(logic, 500);
      logic->SetState(logic->GetState() + 1);
      break;
    case kStateFadingIn:
      s->ClearDrawFlag(DRAWF_HIDDEN);
      if (PhaseEnded(logic)) {
        // Once fully visible, the glow drops the alpha flag and is drawn plainly during the hold
        // of 1500. The break below matters, because SetFade would switch the flag on again.
        s->SetAlphaValue(0);
        s->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kStateFadeOut);
        logic->SetTimeDelay(1500);
        break;
      }
      SetFade(s, logic, 255, 0);
      break;
    case kStateFadingOut:
      FadeOutOrRemove(s, logic);
      break;
    default:
      break;
  }
  return 1;
}

// ---- Hard-hat trucks ----

constexpr DWORD kStateDriveStart = 12057;
constexpr DWORD kStateDriving = 12058;
constexpr DWORD kStateRemoving = 29;
constexpr DWORD kTrailId = 1701;
constexpr int kJobFireResponse = 13;

CFenFuncPointList* PathOf(const CLogic* logic) { return static_cast<CFenFuncPointList*>(logic->m_pData1); }

// The truck's picture: a lightning job's, a service response's, a technicians' crew's.
int DriveFrame(const CMapPlot* plot) {
  const int type = plot->GetJobType();
  const bool lightning = plot->GetJob()->IsLightning();
  // Technicians are tested first, so their picture wins over the job type. Next come types 13 to
  // 15, which map to frames 3 to 5 whether or not the job is lightning: type 14 gives 3 + 14 - 13
  // = 4. All other jobs get frame 1, or 2 for lightning.
  if (plot->GetJob()->IsTechJob()) return lightning ? 7 : 6;
  if (type >= kJobFireResponse && type <= kJobFireResponse + 2) return 3 + type - kJobFireResponse;
  return lightning ? 2 : 1;
}

// Leaves a copy of the truck's present picture where the truck is now. Without a manager or a new
// sprite the truck simply drives on with no trail at this spot.
void AddTrail(const CSprite* truck) {
  CDynamicMgr* dynamics = truck->GetVex() ? truck->GetVex()->GetDynamicMgr() : nullptr;
  if (!dynamics) return;
  CSprite* trail = dynamics->AddSprite(kTrailId, truck->GetX(), truck->GetY(), truck->GetZ(), "AlphaTrailLogic", 0);
  if (!trail) return;
  trail->SetDrawFlag(DRAWF_HIDDEN);
  trail->SetImage(truck->GetImageSet(), DWORD(truck->GetImageIndex()));
  CLogic* logic = trail->GetLogic();
  // The window and the running state are set from here, so the trail logic finds a 125 ms life
  // already started.
  logic->m_dwTime1 = Now();
  logic->m_dwTime2 = Now() + 125;
  logic->SetState(kStateRun);
  trail->SetClipRect(0, 0, 1023, 635);
}

const char* CommonPrefix() {
  const CMapDisplay* display = g_MapMgr.GetMapDisplay();
  return display ? display->GetCommonHouseImageSet() : "";
}

}  // namespace

// Both jobs count only once started; a planned construction or demolition still shows the outline
// of the standing house.
int PlotOutlineModel(const CMapPlot* plot) {
  if (plot->IsJobStarted() && plot->GetJobType() == kJobConstruct) return plot->GetJobData();
  if (plot->IsJobStarted() && plot->GetJobType() == kJobDemolish) return 0;
  return plot->GetHouseModel();
}

int PlotSelectionLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) {
    StartOutline(s, logic);
    // m_nData4 remembers the model whose picture is loaded. The value -1 matches no house number,
    // so the first plot shown gets its picture set.
    logic->m_nData4 = -1;
  }
  // The animation advances even while the outline is hidden.
  s->UpdateAni();
  const CMapPlot* plot = g_MapMgr.GetSelectedPlot();
  if (!plot || g_nPlaySubState != kPlaySubStatePlaying) {
    s->SetDrawFlag(DRAWF_HIDDEN);
    return 1;
  }
  s->ClearDrawFlag(DRAWF_HIDDEN);
  MoveToPlot(s, plot);
  // Up to and including 4 percent of a started demolition, the outline has no picture. From 5
  // percent on, the code below selects the picture of model 0.
  if (plot->IsJobStarted() && plot->GetJobType() == kJobDemolish && plot->GetJobCompletionPercent() <= 4) {
    s->ClearImage();
    return 1;
  }
  const int model = PlotOutlineModel(plot);
  // The name is built and the picture set only when the model changes, not on each call.
  if (model != logic->m_nData4) {
    char name[64];
    std::snprintf(name, sizeof name, "GAME_HOUSES_MOUSE_SELECTED_HOUSE%i", model);
    s->SetImage(name);
    logic->m_nData4 = model;
  }
  return 1;
}

// Starts each call hidden and reveals the outline only for a hovered plot that is not also the
// selected one, so the two outlines never lie over the same plot.
int PlotHoverLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) StartOutline(s, logic);
  s->SetDrawFlag(DRAWF_HIDDEN);
  s->UpdateAni();
  const CMapPlot* plot = g_MapMgr.GetHoverPlot();
  if (!plot || plot == g_MapMgr.GetSelectedPlot()) return 1;
  s->ClearDrawFlag(DRAWF_HIDDEN);
  MoveToPlot(s, plot);
  char name[64];
  std::snprintf(name, sizeof name, "GAME_HOUSES_MOUSE_HOVER_HOUSE%i", PlotOutlineModel(plot));
  s->SetImage(name);
  return 1;
}

int PlotCollectRentAniLogic(CDynamic* dynamic) { return PopIcon(dynamic, kRent); }
int PlotSoldAniLogic(CDynamic* dynamic) { return PopIcon(dynamic, kSold); }
int PlotRejectOfferAniLogic(CDynamic* dynamic) { return PopIcon(dynamic, kReject); }
int PlotCompoundAniLogic(CDynamic* dynamic) { return PopIcon(dynamic, kCompound); }

CFenFuncPointList* CreateHardhatDriveProjectile(DWORD startTime, const CMapPlot* plot) {
  if (!plot || plot->GetNumPathPoints() < 1) return nullptr;
  auto* path = new CFenFuncPointList;
  if (!path->Init(double(startTime), 0, false, 100)) {
    delete path;
    return nullptr;
  }
  const bool lightning = plot->GetJob()->IsLightning();
  double speed = lightning ? 0.4 : 0.35;
  // The gain per segment is scaled by the number of path points, from 0.05 at 1 point to 0.01 at
  // 16, so a long route speeds up more gently.
  const double step = Utils_ScaleToRangeFloat(1, 16, 0.05f, 0.01f, float(plot->GetNumPathPoints()));
  const SMapPoint first = plot->GetPathPoint(0);
  path->AddPoint(0, first.x, first.y);
  for (int i = 1; i < plot->GetNumPathPoints(); ++i) {
    const SMapPoint p = plot->GetPathPoint(i);
    path->AddPointVel(speed, p.x, p.y);
    // The speed rises after the segment is added, so it affects the next one. With a step of 0.01,
    // the first five segments run at 0.40, 0.41, 0.42, 0.43 and 0.44, and the rest at 0.45. Other
    // trucks keep 0.35 throughout.
    if (lightning && i <= 5) speed += step;
  }
  return path;
}

int PlotHardhatDriveLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  // The sprite owns the path in m_pData1, and this is where it is freed. The test comes before the
  // plot check so that the path is released even if no plot is set.
  if (logic->GetState() == kStateRemoving) {
    delete PathOf(logic);
    logic->m_pData1 = nullptr;
    return 1;
  }
  CMapPlot* plot = static_cast<CMapPlot*>(logic->m_pData2);
  if (!plot) {
    s->Remove();
    return 1;
  }
  switch (logic->GetState()) {
    case 0:
      // Cleared first, so a truck removed before it has a path deletes a null pointer, which does
      // nothing.
      logic->m_pData1 = nullptr;
      s->SetFlag(OBJF_REMOVENOTICE);
      s->SetX(191);
      s->SetY(616);
      s->SetClipRect(0, 41, 1023, 635);
      logic->SetState(kStateDriveStart);
      break;
    case kStateDriveStart:
      s->SetImage("GAME_HOUSES_ICONS_DRIVE", DWORD(DriveFrame(plot)));
      logic->m_dwTime4 = 100;
      // Wrap-safe: the path runs on time since the start, never on the raw clock.
      logic->m_dwTime3 = Now();
      // If no path can be made, the state stays as it is, and the next call tries again with a
      // fresh start time.
      if (CFenFuncPointList* path = CreateHardhatDriveProjectile(0, plot)) {
        logic->m_pData1 = path;
        logic->SetState(kStateDriving);
      }
      break;
    case kStateDriving: {
      CFenFuncPointList* path = PathOf(logic);
      double x = 0, y = 0;
      if (path->GetPos(double(Now() - logic->m_dwTime3), x, y)) {
        s->SetX(FenFunc_ToInt(x));
        s->SetY(FenFunc_ToInt(y));
      }
      if (path->Done()) {
        plot->IncJobNumDisplayPersons();
        Sounds_JobWorkerArrive();
        // Each arriving truck adds to the people shown at the job, but only one marked with 1 in
        // m_nParam1 starts the job itself.
        if (logic->m_nParam1 == 1) {
          plot->StartJob();
          plot->DoSplashAni();
        }
        s->Remove();
        // Leaves before the trail code, so a removed truck drops no further copy.
        break;
      }
      if (Utils_UpdateCountdownTimer(logic->m_dwTime4, 20)) AddTrail(s);
      break;
    }
    default:
      break;
  }
  return 1;
}

// Colour, position clip and sound are settled once in state 0. After that the burst has no timer
// of its own: it lasts as long as its animation.
int PlotFireworkLogic(CDynamic* dynamic) {
  static constexpr const char* kColours[] = {"RED", "PURPLE", "YELLOW"};
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) {
    s->SetAni("GAME_FORWARD100", 0);
    char name[64];
    std::snprintf(name, sizeof name, "GAME_PARTICLES_FIREWORKS_%s", kColours[Fen_GetRandom(1, 3) - 1]);
    s->SetImage(name);
    ClipToMap(s);
    HouseSounds_FireworkExplode();
    logic->SetState(kStateRun);
  }
  s->UpdateAni();
  if (s->HasAni() && s->IsAniFinished()) s->Remove();
  return 1;
}

// A name is drawn on every call, but Rising reads it only in state 0, so a star keeps its first
// picture. With m_nOpt1 set, the name ends in SAVERSTAR01 or SAVERSTAR02.
int PlotStarLogic(CDynamic* dynamic) {
  char name[64];
  const bool saver = AsSprite(dynamic)->GetLogic()->m_nOpt1 != 0;
  std::snprintf(name, sizeof name, "GAME_PARTICLES_STARS_%sSTAR0%i", saver ? "SAVER" : "", Fen_GetRandom(1, 2));
  return Rising(dynamic, name, 25, 35, 85);
}

// Flowers spread wider than stars, up to 65 to either side, and climb at least 65 and at most 100.
int PlotFlowerLogic(CDynamic* dynamic) {
  char name[64];
  std::snprintf(name, sizeof name, "GAME_PARTICLES_FLOWERS_FLOWER%i", Fen_GetRandom(1, 4));
  return Rising(dynamic, name, 65, 65, 100);
}

int PlotGlowLogic(CDynamic* dynamic) {
  const bool saver = AsSprite(dynamic)->GetLogic()->m_nOpt1 != 0;
  return Glow(dynamic, CommonPrefix(), saver ? "SAVER" : "UPGRADE", -1);
}

// The creator picks the image through m_nData2; a negative number there means the first of the
// set.
int PlotPaintGlowLogic(CDynamic* dynamic) {
  return Glow(dynamic, CommonPrefix(), "PAINTGLOW", AsSprite(dynamic)->GetLogic()->m_nData2);
}

int PlotLandscapeGlowLogic(CDynamic* dynamic) {
  CLogic* logic = AsSprite(dynamic)->GetLogic();
  const CMapDisplay* display = g_MapMgr.GetMapDisplay();
  // Glow looks its picture up by name in state 0 and not again, so the set has to be requested
  // before that call.
  if (logic->GetState() == 0) g_HouseImageMgr.LoadHouseImageSet(logic->m_nData1, kLandscapeGlowFlag);
  return Glow(dynamic, display ? display->GetHouseImageSet() : "", "LANDSCAPEGLOW", -1);
}
