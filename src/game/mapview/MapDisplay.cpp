// The map picture: frame 0 of "GAME_DUMMY_MAPS" keeps the clean background, frame 1 the working
// picture with the buildings, which the engine stamps onto its pages.
#include "game/mapview/MapDisplay.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "base/fen/FenBlock.h"
#include "base/fen/FenStrnCopy.h"
#include "base/fen/Utils.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurf.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/bar/TopBar.h"
#include "game/screenkit/ImageUtils.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/MapGlobals.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Vex.h"

namespace {

// Composes the level picture in two frames of one image set: buildings are blitted onto frame 1,
// and frame 0 supplies the clean pixels that undo them. Init or Load fills both through
// AddMapImages, DrawPlots then rebuilds the working frame from all plots, and DrawToScreen hands
// it to the engine. For a change to one plot, ErasePlot restores its cell, DrawPlot draws the
// building again and DrawPlotRectToScreen copies the cell to the pages, in that order.
constexpr int kWideModel = 39;       // its picture stands right of its plot point
constexpr int kWideModelShift = 52;  // where its picture is centred
constexpr int kWideModelReach = 105; // how much further its cell reaches
constexpr int kTopStripLimit = 190;  // a plot this high can draw into the top strip
constexpr int kMarkerHalf = 40, kMarkerBorder = 6;
constexpr DWORD kMarkerColour = 0xFFFF00FF, kMarkerMiddle = 0xFF400040;
// Jobs whose pictures the overlay sprites show until they end: construct, demolish, restore.
bool IsCoveredJob(int type) { return type == 3 || type == 4 || type == 12; }

CImageSet* FindSet(const char* name) {
  CImageMgr* images = Utils_Engine() ? Utils_Engine()->GetImageMgr() : nullptr;
  return images ? images->GetImageSet(name) : nullptr;
}

CImage* FindFrame(const char* name, int n) {
  CImageSet* set = FindSet(name);
  return set ? set->GetImage(n) : nullptr;
}

void ReportMissingPicture(std::set<std::string>& told, const char* set, int frame) {
  // The key joins set name and frame, as in "X_HOUSE12#2", so each frame of a set is told
  // separately. insert reports false in second for a key already there.
  if (!told.insert(std::string(set) + "#" + std::to_string(frame)).second) return;
  Utils_LogTrace("WARNING - Map picture: no frame %i of \"%s\"; the building is drawn as a marker\n", frame, set);
  std::fprintf(stderr, "map picture: no frame %i of \"%s\"; the building is drawn as a marker\n", frame, set);
}

// The missing-picture marker: a magenta square with a dark middle, centred on the plot's point and
// kept inside the picture.
void DrawMissingMarker(CImage* target, int x, int y) {
  CDirectSurf* surface = target ? target->GetSurface() : nullptr;
  if (!surface) return;
  const int w = surface->GetWidth(), h = surface->GetHeight();
  const auto fill = [&](int half, DWORD colour) {
    // Clamps the square to the surface: with x at 20 and half at 40 it runs from 0 to 60. A point
    // far outside leaves an empty rectangle, which is skipped.
    RECT r{std::max(0, x - half), std::max(0, y - half), std::min(w, x + half), std::min(h, y + half)};
    if (r.left < r.right && r.top < r.bottom) surface->FillRect(&r, colour);
  };
  fill(kMarkerHalf, kMarkerColour);
  // Painted after the larger square, so a border of 6 pixels stays visible around the 68 pixel
  // middle.
  fill(kMarkerHalf - kMarkerBorder, kMarkerMiddle);
}

}  // namespace

void CMapDisplay::Clear() {
  m_szMapName[0] = m_szTheme[0] = m_szHouseImageSet[0] = m_szCommonHouseImageSet[0] = 0;
  m_pMapImageSet = nullptr;
  m_MissingTold.clear();
}

// Term empties the name buffers before the arguments are copied, so mapName and theme must not
// point into this object, as the result of GetTheme does.
bool CMapDisplay::Init(const char* mapName, const char* theme) {
  if (!mapName || !theme) return false;
  Term();
  fen_strncpy(m_szMapName, mapName, sizeof m_szMapName);
  fen_strncpy(m_szTheme, theme, sizeof m_szTheme);
  m_pMapImageSet = FindSet("GAME_DUMMY_MAPS");
  if (!AddMapImages()) return false;
  g_HouseImageMgr.SetTheme(theme);
  std::snprintf(m_szHouseImageSet, sizeof m_szHouseImageSet, "MAPS_HOUSES_%s", theme);
  // The whole set name is put in upper case, so a theme "forest" gives "MAPS_HOUSES_FOREST".
  for (char* p = m_szHouseImageSet; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
  fen_strncpy(m_szCommonHouseImageSet, "GAME_HOUSES_MODELS_COMMON", sizeof m_szCommonHouseImageSet);
  return true;
}

CImage* CMapDisplay::Frame(int n) const { return m_pMapImageSet ? m_pMapImageSet->GetImage(n) : nullptr; }

bool CMapDisplay::AddMapImages() {
  if (!m_pMapImageSet || !Frame(0) || !Frame(1)) {
    Utils_LogTrace("Map picture: GAME_DUMMY_MAPS needs frames 0 and 1\n");
    return false;
  }
  CRezDir* dir = m_szMapName[0] ? g_RezMgr.GetDirFromPath("MAPS_IMAGES_BACKGROUNDS") : nullptr;
  CRezItm* item = nullptr;
  // The types are tried in this order and the first one found wins; later ones are not looked up.
  for (const char* type : {"PNG", "JPG", "JP2"})
    if (dir && !item) item = dir->GetRez(m_szMapName, CRezMgr::StrToType(type));
  if (!item) {
    Utils_LogTrace("Map picture: no background \"%s\"\n", m_szMapName);
    return false;
  }
  CImage background(Utils_Engine(), 0, 0);
  if (!background.Init(item, 1)) {
    Utils_LogTrace("Map picture: background \"%s\" cannot be read\n", m_szMapName);
    return false;
  }
  // Copy refuses a background whose size differs from the frames.
  const bool ok = Frame(0)->Copy(&background) && Frame(1)->Copy(&background);
  if (!ok) Utils_LogTrace("Map picture: background \"%s\" is not the size of the map frames\n", m_szMapName);
  background.Term();
  return ok;
}

// Only the names are written, no pixels. Load must read the four texts in the same order and with
// the same sizes.
BYTE* CMapDisplay::Save(BYTE* out, const BYTE* end) const {
  if (!out) return nullptr;
  CFenBlockWriter w(out, end);
  w.Text(m_szMapName, sizeof m_szMapName);
  w.Text(m_szTheme, sizeof m_szTheme);
  w.Text(m_szHouseImageSet, sizeof m_szHouseImageSet);
  w.Text(m_szCommonHouseImageSet, sizeof m_szCommonHouseImageSet);
  return w.Pos();
}

const BYTE* CMapDisplay::Load(const BYTE* in, const BYTE* end) {
  if (!in) return nullptr;
  CFenBlockReader r(in, end);
  r.Text(m_szMapName, sizeof m_szMapName);
  r.Text(m_szTheme, sizeof m_szTheme);
  r.Text(m_szHouseImageSet, sizeof m_szHouseImageSet);
  r.Text(m_szCommonHouseImageSet, sizeof m_szCommonHouseImageSet);
  if (!r.Ok()) return nullptr;
  // The set is looked up again because a pointer cannot be saved. Both frames then hold the bare
  // background, so the buildings are absent until DrawPlots runs.
  m_pMapImageSet = FindSet("GAME_DUMMY_MAPS");
  if (!m_pMapImageSet || !AddMapImages()) return nullptr;
  return r.Pos();
}

bool CMapDisplay::DrawPlots(CMapMgr* map) {
  if (!map || !m_pMapImageSet) return false;
  CImage* working = Frame(1);
  // Starting from the clean frame removes everything drawn before, so plots that changed or lost
  // their building leave no trace.
  if (!Frame(0) || !working || !working->Copy(Frame(0))) return false;
  CImage* title0 = FindFrame("GAME_MAP_TITLE", 0);
  CImage* title1 = FindFrame("GAME_MAP_TITLE", 1);
  if (!title0 || !title1) return false;
  title1->Copy(title0);
  // GetNextPlot takes no argument, so the map itself keeps the position of the walk; nothing
  // called from DrawPlot may start another. A plot that fails to draw does not stop the rest.
  for (CMapPlot* plot = map->GetFirstPlot(); plot; plot = map->GetNextPlot()) DrawPlot(plot, working);
  return true;
}

bool CMapDisplay::DrawPlot(CMapPlot* plot, CImage* target) {
  if (!plot || !target) return false;
  // Leaves the background bare under the overlay and counts as success.
  if (IsCoveredJob(plot->GetJobType())) return true;
  const CHouse* house = plot->GetHouse();
  const int model = plot->GetHouseModel();
  // Owner 1 adds 1 and a rundown house adds 2: a sound house of another owner uses frame 0, a
  // rundown one of owner 1 uses frame 3.
  const int frame = (plot->GetOwner() == 1 ? 1 : 0) + (house->IsRundown() ? 2 : 0);
  char name[160];
  std::snprintf(name, sizeof name, "%s_HOUSE%i", m_szHouseImageSet, model);
  CImage* picture = FindFrame(name, frame);
  if (!picture) {
    // The model's sets may not be loaded yet, so they are requested once and the frame is looked
    // up a second time.
    g_HouseImageMgr.LoadHouseImageSets(model, 1);
    picture = FindFrame(name, frame);
  }
  const int x = plot->GetMapX();
  const int y = plot->GetMapY();
  if (!picture) {
    // A building the map has no picture for still shows where it stands, and says why once.
    ReportMissingPicture(m_MissingTold, name, frame);
    DrawMissingMarker(target, x, y);
    return false;
  }
  // The wide model's picture is centred right of its plot point: at x 300 it is drawn at 352.
  Utils_ImageToImageBlitTrans(target, picture, model == kWideModel ? x + kWideModelShift : x, y);
  // The paint colour is itself the frame number in the paint set, and 0 means unpainted.
  if (plot->GetOwner() == 1 && house->GetPaintColor() != 0) {
    std::snprintf(name, sizeof name, "%s_HOUSE%i_PAINT", m_szCommonHouseImageSet, model);
    if (CImage* paint = FindFrame(name, house->GetPaintColor())) Utils_ImageToImageBlitTrans(target, paint, x, y);
  }
  if (house->IsLandscaped()) {
    std::snprintf(name, sizeof name, "%s_HOUSE%i_LANDSCAPE", m_szHouseImageSet, model);
    CImageSet* landscape = FindSet(name);
    // Takes the last image of the set, whatever its length.
    if (CImage* last = landscape ? landscape->GetLastImage() : nullptr)
      Utils_ImageToImageBlitTrans(target, last, x, y);
  }
  // Marks the top bar for redrawing, since a building this high may have changed the picture
  // beneath it.
  if (y <= kTopStripLimit) g_TopBar.SetDirty();
  return true;
}

bool CMapDisplay::DrawPlot(CMapPlot* plot) {
  CImage* working = Frame(1);
  return working && DrawPlot(plot, working);
}

bool CMapDisplay::DrawToScreen() {
  CImage* working = Frame(1);
  CFixedMgr* stamps = Utils_RunningEngine() ? Utils_RunningEngine()->GetFixedMgr() : nullptr;
  if (!working || !stamps) return false;
  if (!stamps->AddTile(kScreenWidth / 2, kScreenHeight / 2, working, 0)) return false;
  g_TopBar.Draw();
  return true;
}

RECT CMapDisplay::CellOf(const CMapPlot* plot) {
  const int x = plot->GetMapX();
  const int y = plot->GetMapY();
  // A plot at 300, 200 gets 227 to 373 across and 126 to 275 down; for model 39 the right edge
  // moves on to 478.
  RECT r{x - 73, y - 74, x + 73, y + 75};
  if (plot->GetHouseModel() == kWideModel) r.right += kWideModelReach;
  return r;
}

namespace {

// A cell wholly outside the limits comes out with left not below right, or top not below bottom.
// Callers must test for that before they blit.
RECT Clamped(RECT r, int bottom) {
  if (r.left < 0) r.left = 0;
  if (r.top <= CMapDisplay::kMapTop - 1) r.top = CMapDisplay::kMapTop;
  if (r.right > CMapDisplay::kScreenWidth) r.right = CMapDisplay::kScreenWidth;
  if (r.bottom > bottom) r.bottom = bottom;
  return r;
}

}  // namespace

// The picture is erased further down than the pages are copied: for a plot at y 600 the cell ends
// at 675, which is kept here but cut to 632 in PagesRectOf.
RECT CMapDisplay::EraseRectOf(const CMapPlot* plot) { return Clamped(CellOf(plot), kScreenHeight - 1); }

RECT CMapDisplay::PagesRectOf(const CMapPlot* plot) { return Clamped(CellOf(plot), kPagesBottom); }

bool CMapDisplay::ErasePlot(CMapPlot* plot) {
  CImage* clean = Frame(0);
  CImage* working = Frame(1);
  if (!plot || !clean || !working) return false;
  RECT r = EraseRectOf(plot);
  // Nothing of the cell lies inside the picture, so there is nothing to erase and this counts as
  // success.
  if (r.left >= r.right || r.top >= r.bottom) return true;
  RECT from = r;
  // Restores the whole cell, so whatever neighbouring plots drew inside it goes too and is not
  // drawn back here.
  return Utils_ImageToImageBlit(working, &r, clean, &from);
}

// Copies what the working frame holds now, so the erasing and drawing must be done before this
// call.
bool CMapDisplay::DrawPlotRectToScreen(CMapPlot* plot) {
  CImage* working = Frame(1);
  if (!plot || !working) return false;
  RECT r = PagesRectOf(plot);
  if (r.left >= r.right || r.top >= r.bottom) return true;
  return Utils_ScreenImageToPagesBlit(working, &r);
}

bool CMapDisplay::DrawBottomBarArea() {
  CImage* working = Frame(1);
  if (!working) return false;
  // Starts 2 rows above kPagesBottom and ends 18 below it, covering rows that PagesRectOf always
  // cuts off.
  RECT r{0, 630, kScreenWidth, 650};
  return Utils_ScreenImageToPagesBlit(working, &r);
}
