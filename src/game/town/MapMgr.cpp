// The level map: building it from its files, the per-frame update with the blackout check,
// selection and hover, appeal and power, and the map's block of the save record.
#include "game/screenkit/SpriteUtils.h"
#include "game/town/MapMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fen/FenInfo.h"
#include "base/fen/FenLog.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/app/DeveloperData.h"
#include "game/town/GameStats.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/bar/Bar.h"
#include "game/town/EventMgr.h"
#include "vex/DynamicMgr.h"

// Builds a town from a plots item and a layout item, runs it frame by frame, and writes or
// restores it as one block. Init drops the old map, then fills plots, buildings, display and the
// two markers in that order, because a layout needs plots to stand on. UpdatePower refreshes the
// power globals, and Update compares them to start or end a blackout before it redraws. Mouse
// input goes through GetPlotNearPoint to find the plot to select or hover over. Appeal and power
// are summed afresh over the counted plots.
CMapMgr g_MapMgr;
CFenRandom g_hrBlackoutHouseOrder;

// Puts the fields back to an empty map. The marker sprites and looping sounds are left to Term,
// which ends by calling this.
void CMapMgr::Clear() {
  m_nNumPlots = 0;
  m_nNumSprites = 0;
  m_nIterIndex = 0;
  m_nSelectedIndex = -1;
  m_nHoverIndex = -1;
  m_bRedraw = m_bIgnoreMouseEvents = m_bBlackout = false;
  m_dwBlackoutTime = m_dwNoBlackoutTime = 0;
  for (CMapPlot& plot : m_aPlots) plot.Clear();
  for (CMapSprite& sprite : m_aMapSprites) sprite.Clear();
  for (int& entry : m_aPlotSequence) entry = -1;
  m_MapDisplay.Clear();
  // This flag lives outside the map, so clearing any CMapMgr, even the scratch one in Load, resets
  // it.
  g_bPowerMeterMoving = false;
}

// Walks every slot of both tables, not just the counted ones, so entries left by a half-finished
// Init are reached too. It runs at the start of Init, in Load and from the destructor, so it must
// also work on a map that is already empty.
void CMapMgr::Term() {
  RemoveSelectionSprite();
  RemoveHoverSprite();
  StopLoopingSounds();
  for (CMapPlot& plot : m_aPlots) plot.Term();
  for (CMapSprite& sprite : m_aMapSprites) sprite.Term();
  m_MapDisplay.Term();
  Clear();
}

bool CMapMgr::Init(int mapId, int level) {
  // The names below carry two digits, hence 1 to 99. Map 7 at level 12 gives PLOTS07, BACKGROUND07
  // and LAYOUT12.
  if (mapId < 1 || mapId > 99 || level < 1 || level > 99) return false;
  char plots[16], layout[16], background[16];
  std::snprintf(plots, sizeof plots, "PLOTS%02i", mapId);
  std::snprintf(layout, sizeof layout, "LAYOUT%02i", level);
  std::snprintf(background, sizeof background, "BACKGROUND%02i", mapId);
  return Init("NORMAL", background, plots, layout);
}

// Null names are refused before Term, so the current map survives them. A later failure returns at
// once and leaves whatever the earlier steps built.
bool CMapMgr::Init(const char* theme, const char* background, const char* plotsItem, const char* layoutItem) {
  if (!theme || !background || !plotsItem || !layoutItem) return false;
  Term();
  if (!InitPlots(plotsItem)) return false;
  // InitLayout refuses a map without plots, so a plots item that yields none makes Init fail here.
  if (!InitLayout(layoutItem)) return false;
  if (!m_MapDisplay.Init(background, theme)) return false;
  AddSelectionSprite();
  AddHoverSprite();
  return true;
}

bool CMapMgr::ReadInfoItem(const char* folder, const char* item, CFenInfo& info) const {
  CRezDir* dir = g_RezMgr.GetDirFromPath(folder);
  if (!dir) return false;
  CRezItm* rez = dir->GetRez(item, CRezMgr::StrToType("FIF"));
  if (!rez) return false;
  const BYTE* data = rez->Load();
  const DWORD size = rez->GetSize();
  // The parser takes a signed 32-bit length, so larger sizes are refused before the cast, along
  // with empty items.
  const bool ok = data && size > 0 && size < 0x7FFFFFFF &&
                  info.LoadFromBuf(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  // Reached whether or not the parse worked; ok is settled first, while the bytes are still
  // loaded.
  rez->UnLoad();
  return ok;
}

bool CMapMgr::InitPlots(const char* plotsItem) {
  CFenInfo info;
  if (!plotsItem || !ReadInfoItem("MAPS_PLOTS", plotsItem, info)) return false;
  return InitPlotsFromInfo(info);
}

// Adds to the plots already counted, so a new map needs Term first, as Init does. The decorative
// sprites, in contrast, are replaced.
bool CMapMgr::InitPlotsFromInfo(const CFenInfo& info) {
  static SMapPlotsFile file;  // large; read once per level on the main thread
  MapFiles_ReadPlots(info, file);
  for (int i = 0; i < file.numPlots; ++i) {
    const SMapFilePlot& p = file.plots[i];
    CMapPlot* plot = AddPlot(p.x, p.y, p.prime);
    // A refused plot is dropped together with its route and the next one takes its index, so the
    // position in the file and the plot index can differ.
    if (!plot) continue;
    for (int j = 0; j < p.numPath; ++j) plot->AddPathPoint(p.path[j].x, p.path[j].y);
  }
  // The decorative sprites of an earlier map go first: the map's own slots forget theirs.
  RemoveMapSprites();
  m_nNumSprites = 0;
  for (int i = 0; i < file.numSprites; ++i) {
    const SMapFileSprite& s = file.sprites[i];
    // The slot number moves on only after a success, so a refused sprite leaves its slot to the
    // next and the first m_nNumSprites slots have no gaps.
    if (m_aMapSprites[m_nNumSprites].Init(s.x, s.y, s.z, s.image, s.ani)) ++m_nNumSprites;
  }
  return true;
}

CMapPlot* CMapMgr::AddPlot(int x, int y, int prime) {
  if (!MapFiles_IsPlotPosition(x, y) || m_nNumPlots >= kMapMaxPlots) return nullptr;
  CMapPlot* plot = &m_aPlots[m_nNumPlots];
  // The plot is set up before it is counted, so during this call GetPlotAtIndex does not find it
  // but GetPlotSlot does.
  if (!plot->Init(m_nNumPlots, x, y, prime)) return nullptr;
  ++m_nNumPlots;
  return plot;
}

bool CMapMgr::InitLayout(const char* layoutItem) {
  if (m_nNumPlots <= 0 || !layoutItem) return false;
  char folder[64];
  std::snprintf(folder, sizeof folder, "MAPS_TRACKS_TRACK%i_LAYOUTS", g_nTrack);
  CFenInfo info;
  if (g_bDevMode && g_bLoadLayoutFromFile) {
    // A developer aid: the loose layout from the developer data folder, and nothing else.
    g_bLoadLayoutFromFile = false;
    char name[128];
    std::snprintf(name, sizeof name, "maps/tracks/track%i/layouts/%s.fif", g_nTrack, layoutItem);
    // As in the archive's place: a file that cannot be read (the reader logs why) places nothing.
    std::string text;
    if (ReadDeveloperDataFile(name, text, 1 << 20)) info.LoadFromBuf(text.data(), static_cast<int32_t>(text.size()));
    return InitLayoutFromInfo(info);
  }
  if (!ReadInfoItem(folder, layoutItem, info)) return false;
  return InitLayoutFromInfo(info);
}

bool CMapMgr::InitLayoutFromInfo(const CFenInfo& info) {
  if (m_nNumPlots <= 0) return false;
  static SMapLayoutFile layout;
  MapFiles_ReadLayout(info, layout);
  // The planner works on plain numbers and changes this copy as it goes. The plots themselves get
  // a new prime value only through InitPlotHouse.
  int primes[kMapMaxPlots] = {};
  for (int i = 0; i < m_nNumPlots; ++i) primes[i] = m_aPlots[i].GetPrime();
  // Each placement comes back through the lambda, whose answer tells the planner whether the
  // building was set. The sequence is written straight into the member.
  MapFiles_PlanLayout(
      layout, m_nNumPlots, primes,
      [this](const SMapPlacement& p) { return InitPlotHouse(p.index, p.model, p.owner, p.rundown, p.prime); },
      m_aPlotSequence);
  return true;
}

bool CMapMgr::InitPlotHouse(CMapPlot* plot, int model, int owner, bool rundown, bool prime) {
  if (!ExistPlot(plot)) return false;
  // A prime lot with model 12 stores 12, and one with model 0 stores 99. This comes before the
  // house is set up, so the prime value stays even if the house refuses the model.
  if (prime) plot->SetPrime(model == 0 ? kMapPrimeEmptyLot : model);
  if (!plot->GetHouse()->Init(plot->GetPlotIndex(), model, owner)) return false;
  // The mark goes on both objects: the appeal sum reads the house flag, while the state belongs to
  // the plot.
  if (rundown) {
    plot->GetHouse()->SetRundown(true);
    plot->SetStateSpecial(kPlotRundown);
  }
  return true;
}

bool CMapMgr::InitPlotHouse(int index, int model, int owner, bool rundown, bool prime) {
  // An index out of range becomes a null plot, which the other overload refuses through ExistPlot.
  return InitPlotHouse(GetPlotAtIndex(index), model, owner, rundown, prime);
}

CMapPlot* CMapMgr::GetMapPlotForHouse(const CHouse* house) {
  for (int i = 0; i < m_nNumPlots; ++i)
    if (m_aPlots[i].GetHouse() == house) return &m_aPlots[i];
  return nullptr;
}

// Starts a walk over the plots that GetNextPlot continues. Both use the one cursor in the map, so
// a second walk begun inside the first would disturb it.
CMapPlot* CMapMgr::GetFirstPlot() {
  m_nIterIndex = 0;
  return GetPlotAtIndex(0);
}

// With three plots a walk yields plots 0, 1 and 2 and then null, which ends it.
CMapPlot* CMapMgr::GetNextPlot() { return GetPlotAtIndex(++m_nIterIndex); }

// Compares addresses only and never reads through the pointer, so null or a plot of another map
// simply gives -1. ExistPlot relies on this.
int CMapMgr::GetIndexForPlot(const CMapPlot* plot) const {
  for (int i = 0; i < m_nNumPlots; ++i)
    if (plot == &m_aPlots[i]) return i;
  return -1;
}

void CMapMgr::Update() {
  if (m_nNumPlots <= 0) return;
  for (int i = 0; i < m_nNumPlots; ++i) m_aPlots[i].Update();
  // A blackout needs a real shortage: 10 generated against 10 used is enough, 9 against 10 is not.
  // The bar is told only when the condition changes, not on every frame.
  if (!m_bBlackout && g_nPowerGenerated < g_nPowerUsed) {
    StartBlackout();
    g_Bar.OnDataChange();
  } else if (m_bBlackout && g_nPowerGenerated >= g_nPowerUsed) {
    EndBlackout();
    g_Bar.OnDataChange();
  }
  // Tested after the switch above, so the frame that starts a blackout already counts towards its
  // time. The other timer is held at zero.
  if (m_bBlackout) {
    m_dwBlackoutTime += g_dwDeltaTime;
    m_dwNoBlackoutTime = 0;
  } else {
    m_dwBlackoutTime = 0;
    m_dwNoBlackoutTime += g_dwDeltaTime;
  }
  DrawIfDirty();
}

bool CMapMgr::Draw(bool drawPlots) {
  if (!IsValid() || !m_MapDisplay.IsValid()) return false;
  if (drawPlots) {
    if (!m_MapDisplay.DrawPlots(this)) return false;
  }
  return m_MapDisplay.DrawToScreen();
}

void CMapMgr::DrawIfDirty() {
  if (!m_bRedraw) return;
  Draw(true);
  // The request is used up whatever Draw answers, so another redraw has to be asked for.
  m_bRedraw = false;
}

bool CMapMgr::DrawPlotToScreen(CMapPlot* plot) {
  if (!ExistPlot(plot)) return false;
  // The old picture must be erased before the new one is drawn, and the screen copy comes last; a
  // failure stops the chain.
  return m_MapDisplay.ErasePlot(plot) && m_MapDisplay.DrawPlot(plot) && m_MapDisplay.DrawPlotRectToScreen(plot);
}

void CMapMgr::StopLoopingSounds() {
  if (!Map_Dynamics()) return;
  // Job types, stopped by type rather than by plot. A new job type with a looping sound has to be
  // added here, or this call passes it over.
  static constexpr int kLoopTypes[] = {1, 2, 3, 4, 6, 7, 8, 11, 18, 12, 13, 14, 15};
  for (int type : kLoopTypes) CMapPlot::StopJobSoundLoop(type, true);
}

// Selection and hover.

namespace {

constexpr DWORD kSelectionSpriteId = 5304;
constexpr DWORD kHoverSpriteId = 5305;

bool AddMarker(DWORD id, int z, const char* logic) {
  CDynamicMgr* dynamics = Map_Dynamics();
  if (!dynamics) return false;
  // Any marker already under this id is removed first, so calling again replaces it instead of
  // adding a second one.
  Utils_RemoveSpriteID(id, false);
  return dynamics->AddSprite(id, 0, 0, z, logic, 0) != nullptr;
}

}  // namespace

bool CMapMgr::AddSelectionSprite() { return AddMarker(kSelectionSpriteId, 50, "PlotSelectionLogic"); }
bool CMapMgr::AddHoverSprite() { return AddMarker(kHoverSpriteId, 45, "PlotHoverLogic"); }
// The decorative sprites share one id, so a single call reaches them all, whichever slot they came
// from.
void CMapMgr::RemoveMapSprites() { Utils_RemoveSpriteID(CMapSprite::kSpriteId, false); }
void CMapMgr::RemoveSelectionSprite() { Utils_RemoveSpriteID(kSelectionSpriteId, false); }
void CMapMgr::RemoveHoverSprite() { Utils_RemoveSpriteID(kHoverSpriteId, false); }

// Tests the point against a box around each plot and returns the hit whose box centre is nearest,
// or null. Boxes may overlap; at equal distance the lower index wins.
CMapPlot* CMapMgr::GetPlotNearPoint(int x, int y) {
  long best = 9999999;
  CMapPlot* found = nullptr;
  for (int i = 0; i < m_nNumPlots; ++i) {
    CMapPlot& plot = m_aPlots[i];
    int model = plot.GetHouseModel();
    // During construction the job data holds the model being built, and the box follows that model
    // instead of the one standing there now.
    if (plot.GetJobType() == kJobConstruct) model = plot.GetJobData();
    int w = 140, h = 140, dy = 0;
    HD_GetModelRectInfo(model, &w, &h, &dy);
    const int state = plot.GetState();
    // In these states a low box is raised to a height of 100 by growing upwards, with its bottom
    // edge kept in place. With h 60 and dy -10, dy becomes -30 and h 100, so the bottom stays 20
    // below the map position.
    if ((state == kPlotDamaged || state == kPlotForSale || state == kPlotOfferToBuy || state == kPlotMailWaiting ||
         state == kPlotRoyaltyCheck) &&
        h <= 99) {
      dy -= (100 - h) / 2;
      h = 100;
    }
    const int cx = plot.GetMapX(), cy = plot.GetMapY() + dy;
    const int ddx = x - cx, ddy = y - cy;
    // The box has a margin of 2 on each side: a width of 140 accepts points up to 72 left or right
    // of the centre.
    if (std::abs(ddx) > w / 2 + 2 || std::abs(ddy) > h / 2 + 2) continue;
    const long d = long(ddx) * ddx + long(ddy) * ddy;
    if (d < best) {
      best = d;
      found = &plot;
    }
  }
  return found;
}

bool CMapMgr::OnLButtonDown(UINT, int x, int y) {
  if (m_bIgnoreMouseEvents || y > 599) return false;
  if (CMapPlot* plot = GetPlotNearPoint(x, y)) {
    // A plot marked as not selectable still takes the click: the answer is true, but selection and
    // menu stay as they were.
    if (!plot->IsNoSelect()) {
      SetSelectedPlot(plot);
      SetBarMenuForPlot(plot, false);
    }
    return true;
  }
  // In a tutorial level a click beside the plots keeps the selection and the menu.
  if (!g_LevelMgr.IsTutorialLevel()) {
    ClearSelectedPlot();
    g_Bar.SetMenu(kMenuMoney, false);
  }
  return false;
}

bool CMapMgr::OnMouseMove(UINT, int x, int y) {
  CMapPlot* plot = GetPlotNearPoint(x, y);
  // Leaving the plots clears the hover even while mouse events are ignored; the check below only
  // keeps a new hover from being set.
  if (!plot) {
    ClearHoverPlot();
    return false;
  }
  if (m_bIgnoreMouseEvents) return false;
  if (!plot->IsNoSelect()) SetHoverPlot(plot);
  return true;
}

void CMapMgr::SetSelectedPlot(CMapPlot* plot) {
  const int index = GetIndexForPlot(plot);
  // Refuses null and foreign pointers before the plot is used.
  if (index < 0) return;
  CMapPlot* old = GetSelectedPlot();
  const int oldType = old ? old->GetJobType() : 0;
  m_nSelectedIndex = index;
  const int newType = plot->GetJobType();
  // The old plot's loop sinks to 40 and the new one's rises to 100, but only if the job types
  // differ. Moving between two plots with the same type of job changes no volume.
  if (oldType != newType) {
    if (old) old->FadeJobSoundLoopToVolume(40, 500);
    plot->FadeJobSoundLoopToVolume(100, 500);
  }
  HouseSounds_PlotSelected();
  // Selecting a plot opens what waits on it. The state returns to normal before the command is
  // posted, so selecting the plot again does not open it twice.
  if (plot->GetState() == kPlotMailWaiting) {
    plot->SetState(kPlotNormal);
    Map_PostCommand(kCmdOpenMail, 0);
  } else if (plot->GetState() == kPlotRoyaltyCheck) {
    plot->SetState(kPlotNormal);
    Map_PostCommand(kCmdOpenRoyaltyCheck, 0);
  }
}

void CMapMgr::ClearSelectedPlot() {
  // The sound is faded while the index still names the plot; after the next step it can no longer
  // be found.
  if (CMapPlot* plot = GetSelectedPlot())
    if (plot->IsJobInProgress()) plot->FadeJobSoundLoopToVolume(40, 500);
  m_nSelectedIndex = -1;
}

void CMapMgr::SetHoverPlot(CMapPlot* plot) {
  const int index = GetIndexForPlot(plot);
  // An unknown plot leaves the present hover alone; ClearHoverPlot is the way to drop it.
  if (index >= 0) m_nHoverIndex = index;
}

int CMapMgr::SetNoSelectOnAllPlots() {
  for (int i = 0; i < m_nNumPlots; ++i) m_aPlots[i].SetNoSelect();
  return m_nNumPlots;
}

int CMapMgr::ClearNoSelectOnAllPlots() {
  for (int i = 0; i < m_nNumPlots; ++i) m_aPlots[i].ClearNoSelect();
  return m_nNumPlots;
}

int CMapMgr::GetBarMenuForPlot(const CMapPlot& plot) {
  const bool job = plot.IsJobInProgress();
  // Continuous jobs do not bring up the job menu, except in case 1 below, where any running job
  // does.
  const bool ownJob = job && !plot.IsJobTypeContinuous();
  const int state = plot.GetState();
  switch (plot.GetHouseType()) {
    case 0:
      // The Zori-Ruzu stands in the lot row of the table; its running interest is no job to watch.
      return ownJob ? kMenuJobInProgress : state == kPlotOfferToBuy ? kMenuOffer : kMenuPlot;
    case 1:
      // The order sets the priority: a smoking house with a running job shows the job menu, and
      // one with a pending offer could not also be smoking, as both are values of the same state.
      if (job) return kMenuJobInProgress;
      if (state == kPlotOfferToBuy) return kMenuOffer;
      if (state == kPlotSmoking || state == kPlotRowdy || state == kPlotEmergency) return kMenuRespond;
      return kMenuHouse;
    case 2:
      return ownJob ? kMenuJobInProgress : kMenuBuilding;
    case 3:
      return ownJob ? kMenuJobInProgress : kMenuShop;
    case 4:
      return ownJob ? kMenuJobInProgress : kMenuPark;
    case 5:
      return ownJob ? kMenuJobInProgress : kMenuPower;
    default:
      return 0;
  }
}

bool CMapMgr::SetBarMenuForPlot(CMapPlot* plot, bool deferred) {
  if (!plot) return false;
  const int menu = GetBarMenuForPlot(*plot);
  // With no menu to show, the bar keeps the one it has.
  if (menu == 0) return false;
  return g_Bar.SetMenu(menu, deferred);
}

// Appeal.

int CMapMgr::GetAppealForModel(int model) {
  // Points a building model gives to its surroundings: models 23 to 26 rise from 5 to 20, and 37
  // to 40 fall from -10 to -40. A model not listed counts 0, so a new one needs a case here to
  // have any effect.
  switch (model) {
    case 7: return -20;
    case 8: return -5;
    case 9: return -15;
    case 19: return -15;
    case 20: return -10;
    case 22: return -20;
    case 23: return 5;
    case 24: return 10;
    case 25: return 15;
    case 26: return 20;
    case 33: return 5;
    case 34: return 10;
    case 35: return 15;
    case 36: return 20;
    case 37: return -10;
    case 38: return -20;
    case 39: return -30;
    case 40: return -40;
    case 41: return 10;
    case 42: return 15;
    case 43: return 20;
    case 44: return 25;
    case 45: return -20;
    default: return 0;
  }
}

int CMapMgr::GetAppealForPlot(const CMapPlot* plot) const {
  if (!plot) return 0;
  const int state = plot->GetState();
  // Missing staff outweighs the model: even one worth 25 gives -5 in these states.
  if (state == kPlotHelpWanted || state == kPlotStaffing) return -5;
  const int a = GetAppealForModel(plot->GetHouseModel());
  // The sign turns while the plot is dirty or being cleaned, so model 44 gives -25 instead of 25
  // until the state changes.
  return (state == kPlotParkDirty || state == kPlotCleaning) ? -a : a;
}

bool CMapMgr::GetPlotAdjustedCenterCoord(const CMapPlot* plot, int& x, int& y) const {
  if (!plot) return false;
  x = plot->GetMapX();
  y = plot->GetMapY() + kAppealCenterDy;
  return true;
}

int CMapMgr::FillArrayWithTouchingPlots(const CMapPlot* center, CMapPlot* array[kMapMaxPlots], int radius) {
  if (!center || !array) return 0;
  int cx = 0, cy = 0;
  // Both centres get the same downward shift, so it cancels out in the differences below.
  GetPlotAdjustedCenterCoord(center, cx, cy);
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i) {
    CMapPlot* plot = &m_aPlots[i];
    if (plot == center) continue;
    int px = 0, py = 0;
    GetPlotAdjustedCenterCoord(plot, px, py);
    const long dx = cx - px, dy = cy - py;
    // The reach is a circle cut off above and below. With radius 170, a plot at dx 160, dy 30
    // touches, since 26500 is at most 28900; one at dx 0, dy 51 does not.
    if (std::labs(dy) <= kAppealMaxDy && dx * dx + dy * dy <= long(radius) * radius) array[n++] = plot;
  }
  return n;
}

int CMapMgr::CalculateNeighborhoodAppeal() {
  int total = 0;
  for (int i = 0; i < m_nNumPlots; ++i) {
    CMapPlot& plot = m_aPlots[i];
    CHouse* house = plot.GetHouse();
    const int type = plot.GetHouseType();
    // Once demolition has started the building scores 0 and adds nothing to the total, but the
    // plot can still appear among the touching plots of others.
    if (plot.GetJobType() == kJobDemolish && plot.IsJobStarted()) {
      house->SetAppeal(0);
      continue;
    }
    // These types score by their own model and state; neighbours do not change them. They enter
    // the total here and also the sums of the houses they touch.
    if (type >= 2 && type <= 5) {
      const int a = GetAppealForPlot(&plot);
      house->SetAppeal(a);
      total += a;
      continue;
    }
    // A house gathers its own points and then those of its neighbours. Landscaped, painted and
    // rowdy beside one model 25 gives 5 + 5 - 10 + 15 = 15.
    int v = 0;
    if (house->IsLandscaped()) v += 5;
    if (house->IsPainted()) v += 5;
    if (house->IsRundown()) v -= 10;
    switch (plot.GetState()) {
      case kPlotRowdy:
      case kPlotPoliceResponding: v -= 10; break;
      case kPlotSmoking:
      case kPlotFireResponding: v -= 5; break;
      default: break;
    }
    CMapPlot* touching[kMapMaxPlots];
    const int n = FillArrayWithTouchingPlots(&plot, touching, kAppealRadius);
    for (int t = 0; t < n; ++t) v += GetAppealForPlot(touching[t]);
    // A type 0 plot keeps its sum as a separate lot value, which stays out of the neighbourhood
    // total.
    if (type == 0) {
      house->SetLotAppeal(v);
    } else {
      house->SetAppeal(v);
      total += v;
    }
  }
  return total;
}

// Power and blackout.

int CMapMgr::CalculateNeighborhoodPowerUsed() {
  int used = 0;
  for (int i = 0; i < m_nNumPlots; ++i) used += m_aPlots[i].GetHouse()->GetPowerUsed();
  // Used and generated power share this cap, so once generation reaches it, demand cannot pass it,
  // apart from the developer adjustment in UpdatePower.
  return std::min(used, g_LevelMgr.GetPowerMax());
}

int CMapMgr::CalculateNeighborhoodPowerGenerated() {
  int generated = g_LevelMgr.GetPowerStart();
  for (int i = 0; i < m_nNumPlots; ++i) generated += m_aPlots[i].GetHouse()->GetPowerGenerated();
  return std::min(generated, g_LevelMgr.GetPowerMax());
}

void CMapMgr::UpdatePower() {
  // In other sub-states the globals keep their last values, and Update goes on comparing those.
  if (g_nPlaySubState != 2) return;
  const int oldUsed = g_nPowerUsed, oldGenerated = g_nPowerGenerated;
  g_nPowerUsed = g_MapMgr.CalculateNeighborhoodPowerUsed();
  g_nPowerGenerated = g_MapMgr.CalculateNeighborhoodPowerGenerated();
  // Added after the cap, so in developer mode the used power can go past the level's maximum.
  if (g_bDevMode) g_nPowerUsed += g_nPowerAdjust;
  // The flags are only raised here; an unchanged value does not lower them.
  if (g_nPowerUsed != oldUsed) g_bPowerUsedMeterMoving = true;
  if (g_nPowerGenerated != oldGenerated) g_bPowerGenMeterMoving = true;
  g_bPowerMeterMoving = g_bPowerUsedMeterMoving || g_bPowerGenMeterMoving;
}

int CMapMgr::GetPowerSurplus() const {
  // Any shortage reads as -1, whatever its size: 10 generated against 14 used gives -1, while an
  // exact balance gives 0.
  return g_nPowerGenerated < g_nPowerUsed ? -1 : g_nPowerGenerated - g_nPowerUsed;
}

void CMapMgr::StartBlackout() {
  if (m_bBlackout) return;
  m_bBlackout = true;
  // The order covers the non-empty plots that are not power plants; the minimum of 1 keeps the
  // range from 1 upwards when there are none.
  g_hrBlackoutHouseOrder.Init(1, std::max(1, GetNumNonEmptyNonPowerPlots()));
  Sounds_NeighborhoodBlackoutStart();
  g_EventMgr.SetMinTimers(5000);
  RemoveHelpWantedFromShops();
  GameStats_Add(kStatBlackouts);
}

void CMapMgr::EndBlackout() {
  if (!m_bBlackout) return;
  g_hrBlackoutHouseOrder.Init(1, std::max(1, GetNumNonEmptyNonPowerPlots()));
  m_bBlackout = false;
  Sounds_NeighborhoodBlackoutEnd();
  g_EventMgr.SetMinTimers(5000);
  ResetNormalStateTimesForHouseType(3);
  ResetNormalStateTimesForHouseType(4);
}

void CMapMgr::RemoveHelpWantedFromShops() {
  for (int i = 0; i < m_nNumPlots; ++i) {
    CMapPlot& p = m_aPlots[i];
    // A shop with a job in progress keeps its state, so that job is not disturbed.
    if (p.GetHouseType() == 3 && p.GetState() == kPlotHelpWanted && !p.IsJobInProgress()) p.SetState(kPlotNormal);
  }
}

void CMapMgr::ResetNormalStateTimesForHouseType(int type) {
  for (int i = 0; i < m_nNumPlots; ++i) {
    CMapPlot& p = m_aPlots[i];
    // Only ever shortens the time: 12000 becomes 5000, and 3000 stays.
    if (p.GetHouseType() == type && p.GetState() == kPlotNormal && p.GetStateTime() > 5000) p.SetStateTime(5000);
  }
}

// Looks ahead: would the jobs now running use up the spare power? The surplus is spent job by job
// in index order, and the first job that needs more than is left gives true.
bool CMapMgr::ExistBlackoutJob() {
  if (m_bBlackout) return false;
  const int max = g_LevelMgr.GetPowerMax();
  // With both sums at the cap, finished jobs cannot push demand above generation.
  if (g_nPowerGenerated >= max && g_nPowerUsed >= max) return false;
  int s = g_nPowerGenerated - g_nPowerUsed;
  if (s < 0) return false;
  for (int i = 0; i < m_nNumPlots; ++i) {
    CMapPlot& p = m_aPlots[i];
    if (!p.IsJobInProgress() || !p.IsJobStarted() || p.GetJobCompletionPercent() <= 3) continue;
    if (p.GetJobType() == kJobConstruct) {
      const int model = p.GetJobData();
      const int power = HD_GetPowerForModel(model);
      // With a surplus of 10, a first building that needs 6 leaves 4, and a second that needs 5
      // then answers true.
      if (CHouse::GetTypeFromModel(model) != 5 && power > s) return true;
      s -= power;
    } else if (p.GetJobType() == kJobFancyShop && !p.IsEmpty()) {
      // Only the increase counts, because the shop's present use is already part of g_nPowerUsed.
      const int d = p.GetHouse()->GetFancyShopPowerUsed() - p.GetHouse()->GetPowerUsed();
      if (d > s) return true;
      s -= d;
    }
  }
  return false;
}

// The save block.

BYTE* CMapMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nNumPlots);
  BYTE* p = w.Pos();
  // All slots are written, used or not, so the number of records does not depend on the count.
  // Load reads in the same order, and the two must be changed together.
  for (const CMapPlot& plot : m_aPlots)
    if (p) p = plot.Save(p, end);
  // Plots and sprites write themselves from a raw position, so each new writer picks up where the
  // last record ended.
  CFenBlockWriter w2(p, end);
  w2.Int(m_nNumSprites);
  p = w2.Pos();
  for (const CMapSprite& sprite : m_aMapSprites)
    if (p) p = sprite.Save(p, end);
  CFenBlockWriter w3(p, end);
  w3.Int(m_nIterIndex);
  w3.Int(m_nSelectedIndex);
  w3.Int(m_nHoverIndex);
  for (int entry : m_aPlotSequence) w3.Int(entry);
  w3.Bool(m_bRedraw);
  w3.Bool(m_bIgnoreMouseEvents);
  w3.Bool(m_bBlackout);
  w3.Dword(m_dwBlackoutTime);
  w3.Dword(m_dwNoBlackoutTime);
  p = w3.Pos();
  return p ? m_MapDisplay.Save(p, end) : nullptr;
}

const BYTE* CMapMgr::Load(const BYTE* in, const BYTE* end) {
  // Everything is read into a scratch map first, so a refused block changes nothing here.
  static CMapMgr scratch;
  scratch.Clear();
  CFenBlockReader r(in, end);
  int numPlots = 0;
  // Checked at once because later limits are built from it: with 5 plots, the selection and each
  // sequence entry must lie between -1 and 4.
  if (!r.IntIn(numPlots, 0, kMapMaxPlots)) return nullptr;
  const BYTE* p = r.Pos();
  for (int i = 0; i < kMapMaxPlots && p; ++i) {
    p = scratch.m_aPlots[i].Load(p, end);
    // A plot in use carries its own index; a slot beyond the count is unused.
    if (p && (i < numPlots ? scratch.m_aPlots[i].GetPlotIndex() != i : scratch.m_aPlots[i].IsValid())) p = nullptr;
  }
  CFenBlockReader r2(p, end);
  int numSprites = 0;
  r2.IntIn(numSprites, 0, kMapMaxSprites);
  p = r2.Pos();
  for (int i = 0; i < kMapMaxSprites && p; ++i) p = scratch.m_aMapSprites[i].Load(p, end, false);
  CFenBlockReader r3(p, end);
  int iter = 0, selected = -1, hover = -1;
  r3.IntIn(iter, 0, kMapMaxPlots);
  r3.IntIn(selected, -1, numPlots - 1);
  r3.IntIn(hover, -1, numPlots - 1);
  int sequence[kMapMaxPlots];
  for (int& entry : sequence) r3.IntIn(entry, -1, numPlots - 1);
  bool redraw = false, ignore = false, blackout = false;
  DWORD blackoutTime = 0, noBlackoutTime = 0;
  r3.Bool(redraw);
  r3.Bool(ignore);
  r3.Bool(blackout);
  r3.Dword(blackoutTime);
  r3.Dword(noBlackoutTime);
  p = r3.Pos();
  if (p) p = scratch.m_MapDisplay.Load(p, end);
  // The last exit that leaves the map as it was; Term below drops the old town.
  if (!p) return nullptr;

  Term();
  // Holds one plot at a time, so a single plot's block has to fit in it.
  BYTE buffer[4096];
  for (int i = 0; i < kMapMaxPlots; ++i) {
    // Moving a plot is a save and load of its own block, which was just accepted.
    BYTE* e = scratch.m_aPlots[i].Save(buffer, buffer + sizeof buffer);
    if (e) m_aPlots[i].Load(buffer, e);
  }
  // Comes before the loop because removal goes by the shared id and would take the newly added
  // sprites as well.
  RemoveMapSprites();
  for (int i = 0; i < kMapMaxSprites; ++i) {
    m_aMapSprites[i] = scratch.m_aMapSprites[i];
    m_aMapSprites[i].Add();
  }
  m_MapDisplay = scratch.m_MapDisplay;
  // Set after Term, which resets these fields to an empty map.
  m_nNumPlots = numPlots;
  m_nNumSprites = numSprites;
  m_nIterIndex = iter;
  m_nSelectedIndex = selected;
  m_nHoverIndex = hover;
  std::memcpy(m_aPlotSequence, sequence, sizeof sequence);
  m_bRedraw = redraw;
  m_bIgnoreMouseEvents = ignore;
  m_bBlackout = blackout;
  m_dwBlackoutTime = blackoutTime;
  m_dwNoBlackoutTime = noBlackoutTime;
  AddSelectionSprite();
  AddHoverSprite();
  // Needs the count and the selected index set above. The volume of 100 matches the one
  // SetSelectedPlot fades to.
  if (CMapPlot* plot = GetSelectedPlot()) plot->PlayJobSoundLoop(100);
  scratch.Clear();
  return p;
}
