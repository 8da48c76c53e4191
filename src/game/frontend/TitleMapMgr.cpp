// The title town: loading its plots, layout and picture, updating and drawing it, and the
// queries over its live plots.
#include "game/frontend/TitleMapMgr.h"

#include <cstdio>
#include <cstdlib>

#include "base/fen/FenInfo.h"
#include "base/fen/FenRand.h"
#include "base/fen/FenRandom.h"
#include "base/rez/RezMgr.h"
#include "game/frontend/TitleMapFiles.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/HouseData.h"
#include "vex/AniMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// Builds the title town from two archive items and a picture, then runs and draws it. Init tears
// down the old town, adds the plots, hands buildings out along a random order of plot indexes and
// sets up the display last. Update advances the live plots, Draw stamps the whole picture, and
// DrawPlotToScreen patches a single plot's cell. The queries look only at the first m_nNumPlots
// slots, which stay free of gaps, and the image lookups build set names from the prefixes the
// display holds.
extern CVex g_Vex;

// Being a global, it is cleared before main starts and goes through Term at exit, which is why
// Term asks g_Vex whether it is valid before removing sprites.
CTitleMapMgr g_TitleMapMgr;

namespace {

// Reads an info-file item of an archive folder; false when the folder, the item or its data is
// missing or the text does not parse.
bool ReadItem(const char* folder, const char* item, CFenInfo& info) {
  CRezDir* dir = g_RezMgr.GetDirFromPath(folder);
  CRezItm* rez = dir ? dir->GetRez(item, CRezMgr::StrToType("FIF")) : nullptr;
  if (!rez) return false;
  const BYTE* data = rez->Load();
  const DWORD size = rez->GetSize();
  // The upper limit keeps the cast to a signed length positive. Parsing comes before UnLoad
  // because it reads the item's own bytes, and UnLoad runs whether or not the parse succeeded.
  const bool ok = data && size > 0 && size < 0x7FFFFFFF &&
                  info.LoadFromBuf(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  rez->UnLoad();
  return ok;
}

// Gives null when the engine is not up, so the image set getters below also return null then.
CImageSet* FindSet(const char* name) {
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  return images ? images->GetImageSet(name) : nullptr;
}

}  // namespace

// Only resets the manager's state; the constructor relies on it before anything has been loaded.
// To drop a town that is in use, call Term, which releases its parts first and then comes here.
void CTitleMapMgr::Clear() {
  m_nNumPlots = 0;
  m_nNumMapSprites = 0;
  m_nCursor = 0;
  m_bDirty = false;
  for (CTitleMapPlot& plot : m_Plots) plot.Clear();
  for (int& i : m_nPlotOrder) i = -1;
  for (CMapSprite& sprite : m_MapSprites) sprite.Clear();
  m_Display.Clear();
}

void CTitleMapMgr::Term() {
  StopLoopingSounds();
  if (g_Vex.IsValid()) Utils_RemoveSpriteID(CMapSprite::kSpriteId, false);
  for (CTitleMapPlot& plot : m_Plots) plot.Term();
  for (CMapSprite& sprite : m_MapSprites) sprite.Term();
  m_Display.Term();
  Clear();
}

// The order matters: InitLayout refuses a town without plots, so the plots must be read first. The
// leading Term lets Init be called again on a town that is already built.
bool CTitleMapMgr::Init() {
  Term();
  if (!InitPlots("TITLE")) return false;
  if (!InitLayout("TITLE")) return false;
  return m_Display.Init("LEVEL12", "Normal");
}

bool CTitleMapMgr::InitPlots(const char* item) {
  CFenInfo info;
  if (!item || !ReadItem("MAPS_PLOTS", item, info)) return false;
  static STitlePlotsFile file;  // large; read once per title visit on the main thread
  TitleMapFiles_ReadPlots(info, file);
  return InitPlotsFromFile(file);
}

// Plots and decorations are appended after those already held, so this expects a cleared town, as
// Term leaves it.
bool CTitleMapMgr::InitPlotsFromFile(const STitlePlotsFile& file) {
  for (int i = 0; i < file.numPlots && i < kTitleMaxPlots; ++i) {
    const STitleFilePlot& p = file.plots[i];
    // A refused plot takes no slot, so plot indexes can fall behind the file's numbering: if the
    // second of three is refused, the third gets index 1.
    CTitleMapPlot* plot = AddPlot(p.x, p.y, p.prime);
    if (!plot) continue;
    // Route points keep the file's order. A plot at 300, 200 then gets 300, 240 as its closing
    // point.
    for (int j = 0; j < p.numPath && j < kTitleMaxPathPoints; ++j) plot->AddPathPoint(p.path[j].x, p.path[j].y);
    // The plot itself closes the route, unless the file used every slot.
    plot->AddPathPoint(p.x, p.y + 40);
  }
  if (g_Vex.IsValid()) Utils_RemoveSpriteID(CMapSprite::kSpriteId, false);
  for (int i = 0; i < file.numSprites && i < kTitleMaxSprites; ++i) {
    const STitleFileSprite& s = file.sprites[i];
    // The count moves only on success, so a decoration that fails to initialise leaves its slot to
    // the next one.
    if (m_MapSprites[m_nNumMapSprites].Init(s.x, s.y, s.z, s.image, s.ani)) ++m_nNumMapSprites;
  }
  return true;
}

bool CTitleMapMgr::InitLayout(const char* item) {
  if (m_nNumPlots <= 0) return false;
  CFenInfo info;
  if (!item || !ReadItem("MAPS_TRACKS_TRACK6_LAYOUTS", item, info)) return false;
  STitleLayoutFile file;
  TitleMapFiles_ReadLayout(info, file);
  return InitLayoutFromFile(file);
}

bool CTitleMapMgr::InitLayoutFromFile(const STitleLayoutFile& file) {
  if (m_nNumPlots <= 0) return false;
  for (int& i : m_nPlotOrder) i = -1;
  CFenRandom order;
  // The range runs over the live plot indexes, both ends included.
  if (!order.Init(0, m_nNumPlots - 1)) return false;
  for (int i = 0; i < m_nNumPlots; ++i) m_nPlotOrder[i] = order.GetUniqueValue(i, false);
  // Buildings go out along the random order: the player side's first, then the town's; counts
  // beyond the plots are ignored.
  int next = 0;
  // With three plots, two player buildings of model 5 and four town buildings of model 1, the
  // first two plots in the order get model 5 with owner 1, the third gets model 1 with owner 0,
  // and the other three buildings are dropped. The position advances even if a house refuses, so
  // that plot is not tried again.
  for (const auto* counts : {&file.playerCounts, &file.gameCounts}) {
    const int owner = counts == &file.playerCounts ? 1 : 0;
    for (int model = 0; model <= kTitleMaxModel; ++model)
      for (int n = 0; n < (*counts)[model] && next < m_nNumPlots; ++n)
        InitPlotHouse(m_nPlotOrder[next++], model, owner);
  }
  return true;
}

bool CTitleMapMgr::Update() {
  if (!IsValid()) return false;
  for (int i = 0; i < m_nNumPlots; ++i) m_Plots[i].Update();
  DrawIfDirty();
  return true;
}

// Without redrawPlots the picture is stamped as it was last composed. A failed composition is
// still stamped, and the failure is reported through the result.
bool CTitleMapMgr::Draw(bool redrawPlots) {
  if (!IsValid() || !m_Display.IsValid()) return false;
  bool ok = true;
  if (redrawPlots) ok = m_Display.DrawPlots(this);
  return m_Display.DrawToScreen() && ok;
}

void CTitleMapMgr::DrawIfDirty() {
  if (!m_bDirty) return;
  Draw(true);
  m_bDirty = false;
}

bool CTitleMapMgr::DrawPlotToScreen(CTitleMapPlot* plot) {
  if (!plot) return false;
  // The town picture in memory keeps every cell as it is now (a whole stamp of it shows them), while
  // the pages are drawn on where they are, so that the cell is not sent to the card.
  return m_Display.ErasePlot(plot) && m_Display.RedrawCell(this, plot) &&
         (m_Display.DrawCellOnPages(this, plot) || m_Display.DrawPlotRectToScreen(plot));
}

void CTitleMapMgr::StopLoopingSounds() {
  if (!g_Vex.IsValid()) return;
  for (int type : {1, 2, 3, 4, 6, 7, 8}) CTitleMapPlot::StopJobSoundLoop(type, true);
}

namespace {

// Loading is requested before the lookup, so that the set can be found by name. With prefix P,
// model 12 and suffix _PAINT the name is P_HOUSE12_PAINT. A mask of 0 skips the request and finds
// only what is already registered.
CImageSet* ThemedSet(int model, int flagMask, const char* prefix, const char* suffix) {
  if (flagMask) g_HouseImageMgr.LoadHouseImageSets(model, flagMask);
  char name[160];
  std::snprintf(name, sizeof name, "%s_HOUSE%i%s", prefix, model, suffix);
  return FindSet(name);
}

}  // namespace

CImageSet* CTitleMapMgr::GetHouseConstructImageSet(int model) {
  return ThemedSet(model, 2, GetHouseImageSet(), "_CONSTRUCT");
}
CImageSet* CTitleMapMgr::GetHouseDemolishImageSet(int model) {
  return ThemedSet(model, 4, GetHouseImageSet(), "_DEMOLISH");
}
// Takes the common prefix, unlike its neighbours, and requests no loading.
CImageSet* CTitleMapMgr::GetHousePaintImageSet(int model) {
  return ThemedSet(model, 0, GetCommonHouseImageSet(), "_PAINT");
}
CImageSet* CTitleMapMgr::GetHouseLandscapeImageSet(int model) {
  return ThemedSet(model, 24, GetHouseImageSet(), "_LANDSCAPE");
}
CImageSet* CTitleMapMgr::GetHouseAniImageSet(int model) { return ThemedSet(model, 256, GetHouseImageSet(), "_ANI"); }
// Both masks are passed whichever look is wanted; the flag only chooses the name.
CImageSet* CTitleMapMgr::GetHousePowerImageSet(int model, bool off) {
  return ThemedSet(model, 1024 | 2048, GetHouseImageSet(), off ? "_POWEROFF" : "_POWERON");
}
// The name carries no theme prefix, so a model has the same animation name under every theme.
CAni* CTitleMapMgr::GetHouseAniAni(int model) {
  CAniMgr* anis = g_Vex.IsValid() ? g_Vex.GetAniMgr() : nullptr;
  char name[64];
  std::snprintf(name, sizeof name, "GAME_HOUSES_HOUSE%i", model);
  return anis ? anis->GetAni(name) : nullptr;
}

CTitleMapPlot* CTitleMapMgr::AddPlot(int x, int y, int prime) {
  if (x <= 0 || y <= 0 || m_nNumPlots >= kTitleMaxPlots) return nullptr;  // Init refuses the far ones
  CTitleMapPlot* plot = &m_Plots[m_nNumPlots];
  ++m_nNumPlots;
  // The plot is counted before its Init runs, so GetPlotAtIndex can already find it from there. A
  // refusal takes the count back and frees the slot for the next plot.
  if (!plot->Init(m_nNumPlots - 1, x, y, prime)) {
    --m_nNumPlots;
    return nullptr;
  }
  return plot;
}

bool CTitleMapMgr::InitPlotHouse(int index, int model, int owner) {
  CTitleMapPlot* plot = GetPlotAtIndex(index);
  return plot && plot->GetHouse()->Init(index, model, owner);
}

bool CTitleMapMgr::InitPlotHouse(CTitleMapPlot* plot, int model, int owner) {
  // Checked before the plot is touched, so null or a pointer from outside the live slots is turned
  // away without being dereferenced.
  if (!ExistPlot(plot)) return false;
  return plot->GetHouse()->Init(plot->GetPlotIndex(), model, owner);
}

CTitleMapPlot* CTitleMapMgr::GetPlotAtIndex(int index) {
  return index >= 0 && index < m_nNumPlots ? &m_Plots[index] : nullptr;
}

CTitleMapPlot* CTitleMapMgr::GetFirstPlot() {
  m_nCursor = 0;
  return GetPlotAtIndex(0);
}

// The cursor stops at m_nNumPlots, so calls past the end keep returning null until GetFirstPlot
// rewinds it. There is one cursor per manager, so two walks cannot be nested.
CTitleMapPlot* CTitleMapMgr::GetNextPlot() {
  if (m_nCursor < m_nNumPlots) ++m_nCursor;
  return GetPlotAtIndex(m_nCursor);
}

// Compares addresses only; a slot beyond the live count does not exist here.
bool CTitleMapMgr::ExistPlot(const CTitleMapPlot* plot) const {
  for (int i = 0; i < m_nNumPlots; ++i)
    if (plot == &m_Plots[i]) return true;
  return false;
}

// Gathers the matches first and draws once among them. With no match it returns null and asks for
// no random number, as the range would be empty.
template <typename Match>
CTitleMapPlot* CTitleMapMgr::RandomPlot(Match match) {
  CTitleMapPlot* found[kTitleMaxPlots];
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i)
    if (match(m_Plots[i])) found[n++] = &m_Plots[i];
  return n ? found[Fen_GetRandom(0, n - 1)] : nullptr;
}

template <typename Match>
int CTitleMapMgr::CountPlots(Match match) const {
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i) n += match(m_Plots[i]) ? 1 : 0;
  return n;
}

int CTitleMapMgr::GetNumEmptyPlots() const {
  return CountPlots([](const CTitleMapPlot& p) { return p.IsEmpty(); });
}
CTitleMapPlot* CTitleMapMgr::GetRandomEmptyPlot() {
  return RandomPlot([](const CTitleMapPlot& p) { return p.IsEmpty(); });
}
int CTitleMapMgr::GetNumPlotsEx(int state, int owner, int type) const {
  return CountPlots([=](const CTitleMapPlot& p) {
    return p.GetState() == state && p.GetOwner() == owner && p.GetHouseType() == type;
  });
}
CTitleMapPlot* CTitleMapMgr::GetRandomPlotEx(int state, int owner) {
  return RandomPlot([=](const CTitleMapPlot& p) { return p.GetState() == state && p.GetOwner() == owner; });
}
CTitleMapPlot* CTitleMapMgr::GetRandomPlotEx(int state, int owner, int type) {
  return RandomPlot([=](const CTitleMapPlot& p) {
    return p.GetState() == state && p.GetOwner() == owner && p.GetHouseType() == type;
  });
}
// The last argument is a house model here but a house type in the three-argument GetRandomPlotEx;
// both are int, so the compiler will not catch a mix-up.
CTitleMapPlot* CTitleMapMgr::GetRandomPlotEx2(int state, int owner, int model) {
  return RandomPlot([=](const CTitleMapPlot& p) {
    return p.GetState() == state && p.GetOwner() == owner && p.GetHouseModel() == model;
  });
}
CTitleMapPlot* CTitleMapMgr::GetRandomHouseOrBuildingPlot(int state, int owner) {
  return RandomPlot([=](const CTitleMapPlot& p) {
    return p.GetState() == state && p.GetOwner() == owner && p.GetHouseType() >= 1 && p.GetHouseType() <= 5;
  });
}
// With notEmpty false, empty plots of owner 0 can be drawn too.
CTitleMapPlot* CTitleMapMgr::GetRandomUnownedPlot(bool notEmpty) {
  return RandomPlot([=](const CTitleMapPlot& p) { return p.GetOwner() == 0 && !(notEmpty && p.IsEmpty()); });
}
CTitleMapPlot* CTitleMapMgr::GetMapPlotForHouse(const CTitleHouse* house) {
  for (int i = 0; i < m_nNumPlots; ++i)
    if (m_Plots[i].GetHouse() == house) return &m_Plots[i];
  return nullptr;
}
// Returns the match with the lowest index; a job type counts only while the job is valid.
CTitleMapPlot* CTitleMapMgr::GetPlotWithJobType(int type) {
  for (int i = 0; i < m_nNumPlots; ++i)
    if (m_Plots[i].GetJob()->IsValid() && m_Plots[i].GetJobType() == type) return &m_Plots[i];
  return nullptr;
}
int CTitleMapMgr::GetNumJobs(int type) const {
  return CountPlots([=](const CTitleMapPlot& p) { return p.GetJob()->IsValid() && p.GetJobType() == type; });
}
int CTitleMapMgr::GetNumTotalJobs() const {
  return CountPlots([](const CTitleMapPlot& p) { return p.GetJob()->IsValid(); });
}
int CTitleMapMgr::GetNumTotalJobsExceptContinuous() const {
  return CountPlots([](const CTitleMapPlot& p) { return p.GetJob()->IsValid() && !p.IsJobTypeContinuous(); });
}
// Workers are counted by the owner of the plot they work on.
int CTitleMapMgr::GetNumWorkersOnJobs(int owner) const {
  int n = 0;
  for (int i = 0; i < m_nNumPlots; ++i)
    if (m_Plots[i].GetOwner() == owner) n += m_Plots[i].GetNumJobWorkers();
  return n;
}
int CTitleMapMgr::GetNumPlotsInState(int state) const {
  return CountPlots([=](const CTitleMapPlot& p) { return p.GetState() == state; });
}
int CTitleMapMgr::GetNumPlotsInStateAndModel(int state, int model) const {
  return CountPlots([=](const CTitleMapPlot& p) { return p.GetState() == state && p.GetHouseModel() == model; });
}
int CTitleMapMgr::GetNumPlotsOfType(int type) const {
  return CountPlots([=](const CTitleMapPlot& p) { return p.GetHouseType() == type; });
}
int CTitleMapMgr::GetNumGameHouseModelForSale(int model) const {
  return CountPlots([=](const CTitleMapPlot& p) {
    return p.GetOwner() == 0 && p.GetState() == kTitlePlotForSale && p.GetHouseModel() == model;
  });
}

namespace {

// Plots in these states get a hit box at least 100 high in GetPlotNearPoint.
bool IsIconState(int state) { return state == 1 || state == 3 || state == 7 || state == 8 || state == 9; }

}  // namespace

// Finds the plot whose box, widened by 2 on each side, holds the point; among several the nearest
// box centre wins, and on a tie the lower index.
CTitleMapPlot* CTitleMapMgr::GetPlotNearPoint(int x, int y) {
  CTitleMapPlot* best = nullptr;
  long long bestDistance = 0;
  for (int i = 0; i < m_nNumPlots; ++i) {
    CTitleMapPlot& plot = m_Plots[i];
    // A plot under construction is measured by the model in its job data, not by its house's
    // current model.
    const int model = plot.GetJobType() == kTitleJobConstruct ? plot.GetJobData() : plot.GetHouseModel();
    int w = 0, h = 0, o = 0;
    HD_GetModelRectInfo(model, &w, &h, &o);
    if (IsIconState(plot.GetState()) && h < 100) {
      // Raising the centre by half the added height keeps the bottom edge in place, so the box
      // grows upward only. With h 60 and o -10, o becomes -30: the bottom stays at 20 while the
      // top moves from -40 to -80.
      o -= (100 - h) / 2;
      h = 100;
    }
    // Widened to long long before subtracting, so extreme coordinates do not overflow int.
    const long long dx = std::llabs(1LL * x - plot.GetMapX());
    const long long dy = std::llabs(1LL * plot.GetMapY() + o - y);
    if (dx > w / 2 + 2 || dy > h / 2 + 2) continue;
    const long long distance = dx * dx + dy * dy;
    if (!best || distance < bestDistance) {
      best = &plot;
      bestDistance = distance;
    }
  }
  return best;
}

int CTitleMapMgr::GetRandomTheme() {
  // Static, so the generator is set up once and its state carries over between calls.
  static CFenRandom s_Themes;
  if (!s_Themes.IsInitialized()) s_Themes.Init(1, 6);
  const int draw = s_Themes.GetUniqueValue(1, true);
  // Draws map unevenly: 1 gives theme 1, 2 to 4 give theme 2, and 5 or 6 give theme 3.
  return draw == 1 ? 1 : draw <= 4 ? 2 : 3;
}
