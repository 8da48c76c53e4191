// The title town's picture: the title screen's ground with every building drawn into it, stamped
// onto the pages whole, and patched one plot's cell at a time when a plot changes.
#pragma once

#include "base/platform/WinTypes.h"

class CImage;
class CImageSet;
class CTitleMapMgr;
class CTitleMapPlot;

class CTitleMapDisplay {
 public:
  static constexpr int kScreenWidth = 1024;
  static constexpr int kScreenHeight = 768;
  // The pages below this row belong to the buttons: a plot's cell never reaches them.
  static constexpr int kPagesBottom = 632;
  // A plot's cell at its largest, and the picture a patched cell goes to the pages through.
  static constexpr int kCellWidth = 146;
  static constexpr int kCellHeight = 149;
  static constexpr const char* kCellSet = "TITLE_TOWN_CELL";

  CTitleMapDisplay() { Clear(); }
  ~CTitleMapDisplay() { Term(); }

  void Clear();
  void Term();
  bool Init(const char* mapName, const char* theme);
  bool AddMapImages();
  bool OnRestore() { return m_pMapImageSet && AddMapImages(); }
  bool OnScreenChange() { return OnRestore(); }
  static bool DrawBottomBarArea() { return true; }

  bool DrawPlots(CTitleMapMgr* mgr);
  // The plot's building and its paint and landscaping over the target, cut to `clip` if given.
  bool DrawPlot(CTitleMapPlot* plot, CImage* target, const RECT* clip = nullptr);
  bool DrawPlot(CTitleMapPlot* plot);
  // The erased cell of the plot drawn again as a whole composition leaves it; false when the
  // plot's own building has no picture.
  bool RedrawCell(CTitleMapMgr* mgr, CTitleMapPlot* plot);
  bool ErasePlot(CTitleMapPlot* plot);
  bool DrawPlotRectToScreen(CTitleMapPlot* plot);
  // The plot's cell drawn straight onto both pages as a whole composition leaves it (the ground,
  // then every plot's pictures cut to the cell), so that nothing is sent to the card; false,
  // drawing nothing, when a picture that reaches the cell would not come out as blended in memory.
  bool DrawCellOnPages(CTitleMapMgr* mgr, CTitleMapPlot* plot);
  bool DrawToScreen();

  // The plot's cell, right and bottom exclusive, clamped to the picture (erase) or to the part of
  // the pages above the buttons (copy).
  static RECT EraseRectOf(const CTitleMapPlot* plot);
  static RECT PagesRectOf(const CTitleMapPlot* plot);

  bool IsValid() const { return m_pMapImageSet != nullptr; }
  const char* GetTheme() const { return m_szTheme; }
  const char* GetHouseImageSet() const { return m_szHouseImageSet; }
  const char* GetCommonHouseImageSet() const { return m_szCommonHouseImageSet; }
  CImage* Frame(int n) const;
  // The engine's picture of one cell, made when first asked for; null without an engine.
  static CImage* CellImage();

 private:
  // A plot's building, its paint and its landscaping.
  static constexpr int kMostPicturesPerPlot = 3;
  // The plot's pictures in the order they are drawn, each centred on the plot's point: how many,
  // -1 when its building has no picture.
  int PicturesOf(CTitleMapPlot* plot, CImage* pictures[kMostPicturesPerPlot]);

  char m_szMapName[64];
  char m_szTheme[64];
  char m_szHouseImageSet[64];
  char m_szCommonHouseImageSet[64];
  CImageSet* m_pMapImageSet;
  bool m_bGroundOpaque;  // every pixel of the bare ground (frame 0) is opaque
};
