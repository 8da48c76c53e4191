// The composed map picture under every sprite of a level: the background with each plot's
// building, paint and landscaping drawn in, redrawn a cell at a time when one plot changes.
#pragma once

#include <set>
#include <string>

#include "base/platform/WinTypes.h"

class CImage;
class CImageSet;
class CMapMgr;
class CMapPlot;

class CMapDisplay {
 public:
  // Clamps of a plot's cell: the picture spans the screen below the top strip, and the pages get
  // only the part above the bottom bar.
  static constexpr int kScreenWidth = 1024;
  static constexpr int kScreenHeight = 768;
  static constexpr int kMapTop = 41;
  static constexpr int kPagesBottom = 632;

  CMapDisplay() { Clear(); }
  ~CMapDisplay() { Term(); }

  void Clear();
  void Term() { Clear(); }
  bool Init(const char* mapName, const char* theme);
  bool AddMapImages();
  bool OnRestore() { return m_pMapImageSet && AddMapImages(); }
  bool OnScreenChange() { return OnRestore(); }
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

  bool DrawPlots(CMapMgr* map);
  bool DrawPlot(CMapPlot* plot, CImage* target);
  bool DrawPlot(CMapPlot* plot);
  bool DrawToScreen();
  bool ErasePlot(CMapPlot* plot);
  bool DrawPlotRectToScreen(CMapPlot* plot);
  bool DrawBottomBarArea();

  bool IsValid() const { return m_pMapImageSet != nullptr; }
  const char* GetHouseImageSet() const { return m_szHouseImageSet; }
  const char* GetCommonHouseImageSet() const { return m_szCommonHouseImageSet; }
  const char* GetTheme() const { return m_szTheme; }

  // The plot's cell around its map point, before clamping (model 39 reaches further right).
  static RECT CellOf(const CMapPlot* plot);
  // The cell clamped for erasing in the picture and for copying to the pages. Both keep right
  // and bottom exclusive, so the last column of the screen is erased as well as copied.
  static RECT EraseRectOf(const CMapPlot* plot);
  static RECT PagesRectOf(const CMapPlot* plot);

 private:
  CImage* Frame(int n) const;

  char m_szMapName[64];
  char m_szTheme[64];
  char m_szHouseImageSet[64];
  char m_szCommonHouseImageSet[64];
  CImageSet* m_pMapImageSet;
  // The pictures found missing since the display was made ready, each told once: the map is
  // recomposed on every repaint. Not saved.
  std::set<std::string> m_MissingTold;
};
