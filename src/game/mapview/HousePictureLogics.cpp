// The work pictures of construction, restoration and landscaping, which follow their job's
// completion, and the blackout picture: buildings go dark and light up again one after another,
// in the order of the map's no-repeat draw, each with its switch sound.
#include "game/mapview/HousePictureLogics.h"

#include <cstdio>

#include "base/fen/FenRand.h"
#include "base/fen/Utils.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/mapview/MapDisplay.h"
#include "game/sound/Sounds.h"
#include "game/town/House.h"
#include "game/town/HouseJob.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/Dynamic.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

namespace {

// Drives the overlay sprites of a plot: work pictures that follow a job's completion, and the dark
// picture of a blackout. Each behaviour is called again and again, keeps its place in the logic's
// state and gives up with 0 when it has no plot. Construction, restoration and ordinary
// landscaping share WorkPicture and differ only in the job type and in the function that picks the
// image set. Painting has a wipe of its own, and landscaping adds a state in which it lies above
// the paint work. The work pictures get their sets through SetModelSet, which loads them on
// demand.
constexpr DWORD kStateLit = 5;
constexpr DWORD kStateDark = 15;
constexpr int kDarkFrame = 4;
constexpr int kPowerPlantType = 5;

bool IsLotOrPowerPlant(const CMapPlot* plot) {
  return plot->GetHouseType() == 0 || plot->GetHouseType() == kPowerPlantType;
}

// Lots and power plants switch about a second after the change; the other buildings follow
// 250 ms apart in the order of the draw.
void Switch(CLogic* logic, const CMapPlot* plot, DWORD state) {
  logic->SetState(state);
  // The sound is only marked as due here; the first call in the new state plays it, so that it
  // comes with the change of picture.
  logic->m_nParam3 = 1;
  // Lots and power plants take no number, so they leave no gap in the row of buildings. A k of 1
  // gives 1050 ms and a k of 4 gives 1800, each up to 75 ms earlier or later. Neighbours can thus
  // drift 150 ms towards each other at most and, being 250 apart, keep their order.
  const int k = IsLotOrPowerPlant(plot) ? 1 : g_hrBlackoutHouseOrder.GetUniqueValue(1, false);
  logic->SetTimeDelay(DWORD(800 + 250 * k + Fen_GetRandom(-75, 75)));
}

// The same number as kStateDark, used by other behaviours; for these, kStateLit is the hidden
// waiting state.
constexpr DWORD kStateWork = 15;

// The overlay sets' flag bits in the house image manager.
constexpr int kConstructFlag = 1 << 1;
constexpr int kLandscapeFlag = 1 << 3;
constexpr int kRestoreFlag = 1 << 9;

// These bits have to match the suffix table in HouseImageMgr.cpp, and callers pass the matching
// text as well: 1 << 5 goes with _PAINT, 1 << 2 with _DEMOLISH.
constexpr int kPaintFlag = 1 << 5;
constexpr int kDemolishFlag = 1 << 2;

// Loads the model's set of the flag and shows it on the sprite when it exists (true); the paint
// sets are common to every theme.
bool SetModelSet(CSprite* sprite, int model, int flag, const char* suffix) {
  if (!sprite) return false;
  // The result is not needed: the lookup below decides whether the set exists, under the name the
  // map display gives it.
  g_HouseImageMgr.LoadHouseImageSet(model, flag);
  const CMapDisplay* display = g_MapMgr.GetMapDisplay();
  const char* prefix = flag == kPaintFlag ? display->GetCommonHouseImageSet() : display->GetHouseImageSet();
  char name[160];
  std::snprintf(name, sizeof name, "%s_HOUSE%i%s", prefix, model, suffix);
  CImageSet* set = sprite->GetVex() ? sprite->GetVex()->GetImageMgr()->GetImageSet(name) : nullptr;
  // The first index is asked of the set, not taken to be 0. Without a set the sprite keeps the
  // image it had.
  if (set) sprite->SetImage(set, DWORD(set->GetFirstImageIndex()));
  return set != nullptr;
}

using SetFn = void (*)(CSprite*, const CMapPlot*);

// Hidden until the crew of the row's job arrives, then the frame by the job's completion.
int WorkPicture(CDynamic* dynamic, int jobType, SetFn setImage) {
  CSprite* sprite = static_cast<CSprite*>(dynamic);
  CLogic* logic = sprite->GetLogic();
  const CMapPlot* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  switch (logic->GetState()) {
    case 0:
      // Keeps the overlay inside the map area, between rows 41 and 636.
      sprite->SetClipRect(0, 41, 1023, 636);
      logic->SetState(kStateLit);
      [[fallthrough]];
    case kStateLit:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      if (plot->GetJobType() != jobType || !plot->IsJobInProgress() || !plot->IsJobStarted()) break;
      setImage(sprite, plot);
      logic->SetState(kStateWork);
      [[fallthrough]];
    case kStateWork: {
      CImageSet* set = sprite->GetImageSet();
      // The set is tested too, because setImage changes nothing when the model has no such set.
      // Any of these cases sends the sprite back to waiting, ready for the next job.
      if (plot->GetJobType() != jobType || !plot->IsJobInProgress() || !set) {
        sprite->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kStateLit);
        break;
      }
      const int percent = plot->GetJobCompletionPercent();
      // With images 1 to 11, 0 % shows image 1 and 38 % image 5; from 95 % on the last one is
      // taken directly, so the finished picture is seen before the job ends.
      const int frame = percent >= 95 ? set->GetLastImageIndex()
                                      : Utils_ScaleToRange(0, 95, set->GetFirstImageIndex(),
                                                           set->GetLastImageIndex(), percent);
      sprite->SetImage(DWORD(frame));
      sprite->ClearDrawFlag(DRAWF_HIDDEN);
      break;
    }
    default:
      break;
  }
  return 1;
}

}  // namespace

void SetHouseConstructImageSet(CSprite* sprite, const CMapPlot* plot) {
  // During construction the model comes from the job data, since it is the building to come and
  // not the one the plot has now.
  if (plot) SetModelSet(sprite, plot->GetJobData(), kConstructFlag, "_CONSTRUCT");
}
void SetHouseRestoreImageSet(CSprite* sprite, const CMapPlot* plot) {
  if (plot) SetModelSet(sprite, plot->GetHouseModel(), kRestoreFlag, "_RESTORE");
}
void SetHouseLandscapeImageSet(CSprite* sprite, const CMapPlot* plot) {
  if (plot) SetModelSet(sprite, plot->GetHouseModel(), kLandscapeFlag, "_LANDSCAPE");
}

bool SetHouseDemolishModelImageSet(CSprite* sprite, int model) {
  return SetModelSet(sprite, model, kDemolishFlag, "_DEMOLISH");
}
void SetHouseDemolishImageSet(CSprite* sprite, const CMapPlot* plot) {
  if (plot && !SetHouseDemolishModelImageSet(sprite, plot->GetHouseModel())) SetHouseDemolishModelImageSet(sprite, 1);
}

void SetHousePaintImageSet(CSprite* sprite, const CMapPlot* plot) {
  if (plot) SetModelSet(sprite, plot->GetHouseModel(), kPaintFlag, "_PAINT");
}

void GetPaintClipAdjustmentsForHouseModel(int model, int* left, int* right) {
  if (left) *left = 0;
  if (right) *right = model == 1 ? 9 : 0;
}

int HousePaintLogic(CDynamic* dynamic) {
  CSprite* sprite = static_cast<CSprite*>(dynamic);
  CLogic* logic = sprite->GetLogic();
  const CMapPlot* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  const bool painting = plot->GetJobType() == kJobPaint && plot->IsJobInProgress();
  switch (logic->GetState()) {
    case 0:
      sprite->SetClipRect(0, 41, 1023, 636);
      logic->SetState(kStateLit);
      [[fallthrough]];
    case kStateLit:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      if (!painting || !plot->IsJobStarted()) break;
      SetHousePaintImageSet(sprite, plot);
      // The sprite stays hidden until the next call, which sets the clip for this job before
      // showing it.
      logic->SetState(kStateWork);
      break;
    case kStateWork: {
      const CImageSet* set = sprite->GetImageSet();
      const CImage* first = set ? set->GetFirstImage() : nullptr;
      if (!painting || !first) {
        sprite->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kStateLit);
        break;
      }
      int left = 0, right = 0;
      GetPaintClipAdjustmentsForHouseModel(plot->GetHouseModel(), &left, &right);
      // The clip's right edge starts at the picture's left edge, x minus half the width. For a
      // picture 100 wide at x 200 it moves from 150 at 0 % to 250 at 97 %, or to 241 for model 1
      // with its trim of 9.
      const int reveal = Utils_ScaleToRange(0, 97, left, first->GetWidth() - right, plot->GetJobCompletionPercent());
      sprite->SetClipRect(0, 41, sprite->GetX() + reveal - first->GetHalfWidth(), 767);
      // For a paint job the job data is the image index of the new colour; for construction the
      // same field holds a model.
      sprite->SetImage(DWORD(plot->GetJobData()));
      sprite->ClearDrawFlag(DRAWF_HIDDEN);
      break;
    }
    default:
      break;
  }
  return 1;
}

int HouseConstructLogic(CDynamic* sprite) { return WorkPicture(sprite, kJobConstruct, SetHouseConstructImageSet); }
int HouseRestoreLogic(CDynamic* sprite) { return WorkPicture(sprite, kJobRestore, SetHouseRestoreImageSet); }
namespace {

constexpr DWORD kStateAbovePaint = 38011;

bool Painting(const CMapPlot* plot) { return plot->GetJobType() == kJobPaint && plot->IsJobInProgress(); }

// Models 4 and 6 draw their landscaping in front of the walls: while they are painted the
// finished landscaping is shown as an overlay above the paint work.
bool LandscapeAbovePaint(const CMapPlot* plot) {
  const int model = plot->GetHouseModel();
  return (model == 4 || model == 6) && Painting(plot) && plot->IsJobStarted() && plot->GetHouse()->IsLandscaped();
}

}  // namespace

int HouseLandscapeLogic(CDynamic* dynamic) {
  CSprite* sprite = static_cast<CSprite*>(dynamic);
  CLogic* logic = sprite->GetLogic();
  CMapPlot* plot = static_cast<CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  if (logic->GetState() == kStateAbovePaint) {
    if (Painting(plot)) return 1;
    // The cell is drawn again with its landscaping before the overlay is hidden, so the
    // landscaping does not drop out in between.
    g_MapMgr.DrawPlotToScreen(plot);
    sprite->SetDrawFlag(DRAWF_HIDDEN);
    logic->SetState(kStateLit);
    return 1;
  }
  // Tested only in the waiting state: state 0 must first set the clip in WorkPicture, and a
  // landscaping job under way is not interrupted.
  if (logic->GetState() == kStateLit && LandscapeAbovePaint(plot)) {
    // The map cell without the landscaping, which the overlay now carries.
    plot->GetHouse()->SetLandscaped(false);
    g_MapMgr.DrawPlotToScreen(plot);
    // The flag is off for that one drawing only. Putting back true is right, because
    // LandscapeAbovePaint has just found it set.
    plot->GetHouse()->SetLandscaped(true);
    SetHouseLandscapeImageSet(sprite, plot);
    // The last image is the finished landscaping; SetHouseLandscapeImageSet starts on the first.
    if (const CImageSet* set = sprite->GetImageSet()) sprite->SetImage(DWORD(set->GetLastImageIndex()));
    sprite->ClearDrawFlag(DRAWF_HIDDEN);
    logic->SetState(kStateAbovePaint);
    return 1;
  }
  return WorkPicture(dynamic, kJobLandscape, SetHouseLandscapeImageSet);
}

bool IsStartedDemolition(const CMapPlot* plot) {
  return plot && plot->GetJobType() == kJobDemolish && plot->IsJobStarted();
}

int HouseBlackoutLogic(CDynamic* dynamic) {
  CSprite* sprite = static_cast<CSprite*>(dynamic);
  CLogic* logic = sprite->GetLogic();
  const CMapPlot* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  switch (logic->GetState()) {
    case 0:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      sprite->SetClipRect(0, 41, 1023, 636);
      logic->m_nParam3 = 0;
      logic->m_nParam4 = 0;
      logic->SetState(kStateLit);
      break;
    case kStateLit:
      logic->m_nParam4 = 0;
      // Set by Switch and cleared here, so the sound plays once for each change and a plot that
      // starts out lit is silent.
      if (logic->m_nParam3) {
        if (!IsLotOrPowerPlant(plot)) HouseSounds_BlackoutEnd();
        logic->m_nParam3 = 0;
      }
      if (!g_MapMgr.IsBlackout())
        sprite->SetDrawFlag(DRAWF_HIDDEN);
      else
        Switch(logic, plot, kStateDark);
      break;
    case kStateDark:
      logic->m_nParam4 = 1;
      // Tested before the picture is set: if the blackout ends while this building still waits for
      // its turn, its dark picture does not appear and it goes back with a new delay.
      if (!g_MapMgr.IsBlackout()) {
        Switch(logic, plot, kStateLit);
        break;
      }
      if (logic->m_nParam3) {
        if (!IsLotOrPowerPlant(plot)) HouseSounds_BlackoutStart();
        logic->m_nParam3 = 0;
      }
      {
        // The dark picture is image 4 of the plain house set. Naming it at every call lets it
        // follow a change of the plot's model.
        char name[160];
        std::snprintf(name, sizeof name, "%s_HOUSE%i", g_MapMgr.GetMapDisplay()->GetHouseImageSet(),
                      plot->GetHouseModel());
        sprite->SetImage(name, kDarkFrame);
      }
      sprite->ClearDrawFlag(DRAWF_HIDDEN);
      break;
    default:
      break;
  }
  // Placed after the switch so that it overrules whatever state ran: a started demolition hides
  // the dark picture while the states carry on beneath.
  if (IsStartedDemolition(plot)) {
    logic->m_nParam4 = 0;
    sprite->SetDrawFlag(DRAWF_HIDDEN);
  }
  return 1;
}
