// The title town's picture: frame 0 of "GAME_DUMMY_MAPS" keeps the bare ground, frame 1 the town
// with its buildings, which the engine stamps onto its pages.
#include "game/frontend/TitleMapDisplay.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/fen/FenStrnCopy.h"
#include "devices/display/DDraw.h"
#include "devices/display/DirectSurf.h"
#include "game/frontend/TitleMapMgr.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/screenkit/ImageUtils.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

extern CVex g_Vex;

namespace {

// Construction and demolition show their own sprites over the bare ground.
bool IsCoveredJob(int type) { return type == kTitleJobConstruct || type == kTitleJobDemolish; }

CImageSet* FindSet(const char* name) {
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  return images ? images->GetImageSet(name) : nullptr;
}

CImage* FindFrame(const char* name, int n) {
  CImageSet* set = FindSet(name);
  return set ? set->GetImage(n) : nullptr;
}

// The cell around the plot's point, right and bottom exclusive, clamped to the columns
// 0..1023 and the rows 0..bottom-1.
RECT Cell(const CTitleMapPlot* plot, int bottom) {
  const int x = plot->GetMapX();
  const int y = plot->GetMapY();
  RECT r{x - 73, y - 74, x - 73 + CTitleMapDisplay::kCellWidth, y - 74 + CTitleMapDisplay::kCellHeight};
  r.left = std::clamp<int>(r.left, 0, CTitleMapDisplay::kScreenWidth);
  r.right = std::clamp<int>(r.right, 0, CTitleMapDisplay::kScreenWidth);
  r.top = std::clamp<int>(r.top, 0, bottom);
  r.bottom = std::clamp<int>(r.bottom, 0, bottom);
  return r;
}

// The picture centred on (x, y) over the target by its colour key, cut to the target and, when
// given, to the clip rectangle (right and bottom exclusive).
bool BlitTrans(CImage* target, CImage* picture, int x, int y, const RECT* clip) {
  if (!clip) return Utils_ImageToImageBlitTrans(target, picture, x, y);
  if (!target || !picture || !target->GetSurface() || !picture->GetSurface()) return false;
  const int left = x - picture->GetHalfWidth(), top = y - picture->GetHalfHeight();
  RECT to{left, top, left + picture->GetWidth(), top + picture->GetHeight()};
  to.left = std::max<LONG>({to.left, clip->left, 0});
  to.top = std::max<LONG>({to.top, clip->top, 0});
  to.right = std::min<LONG>({to.right, clip->right, LONG(target->GetWidth())});
  to.bottom = std::min<LONG>({to.bottom, clip->bottom, LONG(target->GetHeight())});
  if (to.left >= to.right || to.top >= to.bottom) return true;  // nothing of it in the clip
  RECT from{to.left - left, to.top - top, to.right - left, to.bottom - top};
  return target->GetSurface()->Blt(&to, picture->GetSurface(), &from, DDBLT_WAIT | DDBLT_KEYSRC, nullptr) == 0;
}

// Where the picture centred on (x, y) lies, right and bottom exclusive.
RECT PictureRect(CImage* picture, int x, int y) {
  const int left = x - picture->GetHalfWidth(), top = y - picture->GetHalfHeight();
  return RECT{left, top, left + picture->GetWidth(), top + picture->GetHeight()};
}

bool IntersectRect(const RECT& a, const RECT& b, RECT& out) {
  out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

// The picture centred on (x, y) over a page by its colour key and alpha, cut to `clip`.
bool BlitCut(CDirectSurf* page, CImage* picture, int x, int y, const RECT& clip) {
  if (!picture->GetSurface()) return false;
  const RECT at = PictureRect(picture, x, y);
  RECT to;
  if (!IntersectRect(at, clip, to)) return true;
  RECT from{to.left - at.left, to.top - at.top, to.right - at.left, to.bottom - at.top};
  return page->Blt(&to, picture->GetSurface(), &from, DDBLT_WAIT | DDBLT_KEYSRC, nullptr) == 0;
}

// Copies `from` of the image onto `to` (the same size) of the work and back pages.
bool ImageToPages(CImage* image, const RECT& from, const RECT& to) {
  CVex* engine = Utils_RunningEngine();
  CPageMgr* pages = engine ? engine->GetPageMgr() : nullptr;
  if (!pages || !image || !image->GetSurface()) return false;
  bool ok = true;
  for (CVirtPage* page : {pages->GetWorkPage(), pages->GetBackPage()}) {
    CDirectSurf* surface = page ? page->GetSurface() : nullptr;
    RECT d = to, s = from;
    if (!surface || surface->Blt(&d, image->GetSurface(), &s, DDBLT_WAIT, nullptr) != 0) ok = false;
  }
  return ok;
}

}  // namespace

void CTitleMapDisplay::Clear() {
  m_szMapName[0] = m_szTheme[0] = m_szHouseImageSet[0] = m_szCommonHouseImageSet[0] = 0;
  m_pMapImageSet = nullptr;
  m_bGroundOpaque = false;
}

void CTitleMapDisplay::Term() {
  if (g_Vex.IsValid() && g_Vex.GetImageMgr()) g_Vex.GetImageMgr()->RemoveImageSet(kCellSet);
  Clear();
}

CImage* CTitleMapDisplay::CellImage() {
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  if (!images) return nullptr;
  if (CImage* cell = images->GetImage(kCellSet, 0)) return cell;
  return images->AddImage(kCellWidth, kCellHeight, kCellSet, 0, 0);
}

bool CTitleMapDisplay::Init(const char* mapName, const char* theme) {
  if (!mapName || !theme) return false;
  Term();
  fen_strncpy(m_szMapName, mapName, sizeof m_szMapName);
  fen_strncpy(m_szTheme, theme, sizeof m_szTheme);
  m_pMapImageSet = FindSet("GAME_DUMMY_MAPS");
  if (!m_pMapImageSet || !AddMapImages()) return false;
  g_HouseImageMgr.SetTheme(theme);
  std::snprintf(m_szHouseImageSet, sizeof m_szHouseImageSet, "MAPS_HOUSES_%s", theme);
  for (char* p = m_szHouseImageSet; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
  fen_strncpy(m_szCommonHouseImageSet, "GAME_HOUSES_MODELS_COMMON", sizeof m_szCommonHouseImageSet);
  return true;
}

CImage* CTitleMapDisplay::Frame(int n) const { return m_pMapImageSet ? m_pMapImageSet->GetImage(n) : nullptr; }

bool CTitleMapDisplay::AddMapImages() {
  if (!m_pMapImageSet || !m_szMapName[0] || m_pMapImageSet->GetNumImages() <= 1) return false;
  int ground = 1;
  if (!strcasecmp(m_szTheme, "Snow")) ground = 2;
  if (!strcasecmp(m_szTheme, "Night")) ground = 3;
  CImage* picture = FindFrame("TITLE_SCREENS", ground);
  CImage* clean = Frame(0);
  CImage* working = Frame(1);
  // Copy refuses a ground picture whose size differs from the frames.
  if (!picture || !clean || !working || !clean->Copy(picture) || !working->Copy(picture)) return false;
  m_bGroundOpaque = clean->GetSurface() && clean->GetSurface()->GetSurface() &&
                    DDraw_AllOpaque(*clean->GetSurface()->GetSurface());
  return true;
}

bool CTitleMapDisplay::DrawPlots(CTitleMapMgr* mgr) {
  if (!mgr || !m_pMapImageSet) return false;
  CImage* working = Frame(1);
  if (!Frame(0) || !working || !working->Copy(Frame(0))) return false;
  // The house pictures no plot finds yet are loaded first, together and in plot order (their
  // decodes run side by side), rather than one set at a time as each plot is drawn.
  std::vector<std::pair<int, int>> missing;
  for (int i = 0; i < mgr->GetNumPlots(); ++i) {
    CTitleMapPlot* plot = mgr->GetPlotAtIndex(i);
    if (!plot || IsCoveredJob(plot->GetJobType())) continue;
    char name[160];
    std::snprintf(name, sizeof name, "%s_HOUSE%i", m_szHouseImageSet, plot->GetHouseModel());
    if (!FindFrame(name, plot->GetOwner())) missing.emplace_back(plot->GetHouseModel(), 1);
  }
  g_HouseImageMgr.LoadHouseImageSetList(missing);
  for (int i = 0; i < mgr->GetNumPlots(); ++i) DrawPlot(mgr->GetPlotAtIndex(i), working);
  return true;
}

int CTitleMapDisplay::PicturesOf(CTitleMapPlot* plot, CImage* pictures[kMostPicturesPerPlot]) {
  if (!plot || !m_pMapImageSet) return -1;
  if (IsCoveredJob(plot->GetJobType())) return 0;
  const CTitleHouse* house = plot->GetHouse();
  const int model = plot->GetHouseModel();
  char name[160];
  std::snprintf(name, sizeof name, "%s_HOUSE%i", m_szHouseImageSet, model);
  CImage* picture = FindFrame(name, plot->GetOwner());
  if (!picture) {
    g_HouseImageMgr.LoadHouseImageSet(model, 1);
    picture = FindFrame(name, plot->GetOwner());
  }
  if (!picture) return -1;
  int count = 0;
  pictures[count++] = picture;
  if (plot->GetOwner() == 1 && house->IsPainted()) {
    std::snprintf(name, sizeof name, "%s_HOUSE%i_PAINT", m_szCommonHouseImageSet, model);
    if (CImage* paint = FindFrame(name, house->GetPaintColor())) pictures[count++] = paint;
  }
  if (house->IsLandscaped()) {
    if (CImageSet* landscape = g_TitleMapMgr.GetHouseLandscapeImageSet(model))
      if (CImage* last = landscape->GetLastImage()) pictures[count++] = last;
  }
  return count;
}

bool CTitleMapDisplay::DrawPlot(CTitleMapPlot* plot, CImage* target, const RECT* clip) {
  if (!plot || !target) return false;
  CImage* pictures[kMostPicturesPerPlot];
  const int count = PicturesOf(plot, pictures);
  for (int i = 0; i < count; ++i) BlitTrans(target, pictures[i], plot->GetMapX(), plot->GetMapY(), clip);
  return count >= 0;
}

bool CTitleMapDisplay::DrawPlot(CTitleMapPlot* plot) {
  CImage* working = Frame(1);
  return working && DrawPlot(plot, working);
}

bool CTitleMapDisplay::RedrawCell(CTitleMapMgr* mgr, CTitleMapPlot* plot) {
  CImage* working = Frame(1);
  if (!mgr || !plot || !working) return false;
  const RECT cell = EraseRectOf(plot);
  if (cell.left >= cell.right || cell.top >= cell.bottom) return true;
  // Every plot in the order of a whole composition, each cut to the cell: a neighbour's building
  // that reaches into the cell is drawn again as the composition draws it.
  bool ok = true;
  for (int i = 0; i < mgr->GetNumPlots(); ++i) {
    CTitleMapPlot* other = mgr->GetPlotAtIndex(i);
    const bool drawn = DrawPlot(other, working, &cell);
    if (other == plot) ok = drawn;
  }
  return ok;
}

RECT CTitleMapDisplay::EraseRectOf(const CTitleMapPlot* plot) { return Cell(plot, kScreenHeight); }

RECT CTitleMapDisplay::PagesRectOf(const CTitleMapPlot* plot) { return Cell(plot, kPagesBottom); }

bool CTitleMapDisplay::ErasePlot(CTitleMapPlot* plot) {
  CImage* clean = Frame(0);
  CImage* working = Frame(1);
  if (!plot || !clean || !working) return false;
  RECT r = EraseRectOf(plot);
  if (r.left >= r.right || r.top >= r.bottom) return true;
  RECT from = r;
  return Utils_ImageToImageBlit(working, &r, clean, &from);
}

bool CTitleMapDisplay::DrawPlotRectToScreen(CTitleMapPlot* plot) {
  CImage* working = Frame(1);
  if (!plot || !working || !working->GetSurface()) return false;
  RECT r = PagesRectOf(plot);
  if (r.left >= r.right || r.top >= r.bottom) return true;
  // The cell goes to the pages through a picture of its own size, copied byte for byte: the
  // town picture changed in memory would otherwise be sent to the card whole for a few pixels.
  CImage* cell = CellImage();
  if (!cell || !cell->GetSurface()) return Utils_ScreenImageToPagesBlit(working, &r);
  RECT at{0, 0, r.right - r.left, r.bottom - r.top};
  RECT from = r;
  if (cell->GetSurface()->Blt(&at, working->GetSurface(), &from, DDBLT_WAIT | DDBLT_ALPHASRC, nullptr) != 0)
    return false;
  return ImageToPages(cell, at, r);
}

bool CTitleMapDisplay::DrawCellOnPages(CTitleMapMgr* mgr, CTitleMapPlot* plot) {
  CVex* engine = Utils_RunningEngine();
  CPageMgr* pages = engine ? engine->GetPageMgr() : nullptr;
  CImage* clean = Frame(0);
  if (!mgr || !plot || !pages || !clean || !clean->GetSurface() || !clean->GetSurface()->GetSurface()) return false;
  CVirtPage* work = pages->GetWorkPage();
  CVirtPage* back = pages->GetBackPage();
  CDirectSurf* targets[2] = {work ? work->GetSurface() : nullptr, back ? back->GetSurface() : nullptr};
  if (!targets[0] || !targets[1]) return false;
  const RECT cell = PagesRectOf(plot);
  if (cell.left >= cell.right || cell.top >= cell.bottom) return true;
  // Only pictures that replace a pixel whole or leave it, over an opaque ground, come out on the
  // card exactly as blended in memory; a cell that meets any other is copied from the town picture.
  if (!m_bGroundOpaque) return false;
  CImage* pictures[kMostPicturesPerPlot];
  for (int i = 0; i < mgr->GetNumPlots(); ++i) {
    CTitleMapPlot* other = mgr->GetPlotAtIndex(i);
    const int count = PicturesOf(other, pictures);
    for (int n = 0; n < count; ++n) {
      CImage* picture = pictures[n];
      if (!picture->GetSurface() || !picture->GetSurface()->GetSurface()) return false;
      const RECT at = PictureRect(picture, other->GetMapX(), other->GetMapY());
      RECT common;
      if (IntersectRect(cell, at, common) && !DDraw_DrawsWholePixels(*picture->GetSurface()->GetSurface()))
        return false;
    }
  }
  // The ground of the cell, then every plot's pictures in the order of a whole composition, cut to
  // the cell, onto both pages.
  bool ok = true;
  for (CDirectSurf* page : targets) {
    RECT to = cell, from = cell;
    if (page->Blt(&to, clean->GetSurface(), &from, DDBLT_WAIT, nullptr) != 0) ok = false;
    for (int i = 0; i < mgr->GetNumPlots(); ++i) {
      CTitleMapPlot* other = mgr->GetPlotAtIndex(i);
      const int count = PicturesOf(other, pictures);
      for (int n = 0; n < count; ++n)
        if (!BlitCut(page, pictures[n], other->GetMapX(), other->GetMapY(), cell)) ok = false;
    }
  }
  return ok;
}

bool CTitleMapDisplay::DrawToScreen() {
  CImage* working = Frame(1);
  CFixedMgr* stamps = g_Vex.IsValid() ? g_Vex.GetFixedMgr() : nullptr;
  if (!working || !stamps) return false;
  return stamps->AddTile(kScreenWidth / 2, kScreenHeight / 2, working, 0) != nullptr;
}
