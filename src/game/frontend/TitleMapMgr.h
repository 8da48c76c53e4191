// CTitleMapMgr, the title screen's miniature town as a whole: up to 24 plots held by value, the
// decorations of the plot file and the display; it loads the plots and the layout, updates every
// plot each frame and answers the driver's and the behaviours' queries.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/frontend/TitleMapDisplay.h"
#include "game/frontend/TitleMapPlot.h"
#include "game/mapview/MapSprite.h"

class CAni;
class CImageSet;
struct STitleLayoutFile;
struct STitlePlotsFile;

inline constexpr int kTitleMaxPlots = 24;
inline constexpr int kTitleMaxSprites = 24;

class CTitleMapMgr {
 public:
  CTitleMapMgr() { Clear(); }
  ~CTitleMapMgr() { Term(); }
  CTitleMapMgr(const CTitleMapMgr&) = delete;
  CTitleMapMgr& operator=(const CTitleMapMgr&) = delete;

  void Clear();
  void Term();
  // Plots, layout and display; true only when all three succeed. A failed step leaves the town
  // partly built: what is there still updates and draws.
  bool Init();
  bool InitPlots(const char* item);
  bool InitLayout(const char* item);
  // The same from files already read (the readers check their bounds).
  bool InitPlotsFromFile(const STitlePlotsFile& file);
  bool InitLayoutFromFile(const STitleLayoutFile& file);

  bool Update();
  bool Draw(bool redrawPlots);
  void DrawIfDirty();
  bool DrawPlotToScreen(CTitleMapPlot* plot);
  bool OnRestore() { return m_Display.OnRestore(); }
  bool OnScreenChange() { return m_Display.OnScreenChange(); }
  static bool DrawBottomBarArea() { return true; }
  static void StopLoopingSounds();

  const char* GetTheme() const { return m_Display.GetTheme(); }
  const char* GetHouseImageSet() const { return m_Display.GetHouseImageSet(); }
  const char* GetCommonHouseImageSet() const { return m_Display.GetCommonHouseImageSet(); }
  CTitleMapDisplay* GetDisplay() { return &m_Display; }
  CImageSet* GetHouseConstructImageSet(int model);
  CImageSet* GetHouseDemolishImageSet(int model);
  CImageSet* GetHousePaintImageSet(int model);
  CImageSet* GetHouseLandscapeImageSet(int model);
  CImageSet* GetHouseAniImageSet(int model);
  CImageSet* GetHousePowerImageSet(int model, bool off);
  CAni* GetHouseAniAni(int model);

  CTitleMapPlot* AddPlot(int x, int y, int prime);
  bool InitPlotHouse(int index, int model, int owner);
  bool InitPlotHouse(CTitleMapPlot* plot, int model, int owner);

  int GetNumPlots() const { return m_nNumPlots; }
  CTitleMapPlot* GetPlotAtIndex(int index);
  CTitleMapPlot* GetFirstPlot();
  CTitleMapPlot* GetNextPlot();
  bool ExistPlot(const CTitleMapPlot* plot) const;
  bool IsValid() const { return m_nNumPlots > 0; }
  int GetNumMapSprites() const { return m_nNumMapSprites; }
  // The order the last layout handed its buildings out in (-1 beyond the plots).
  int GetPlotOrder(int i) const { return i >= 0 && i < kTitleMaxPlots ? m_nPlotOrder[i] : -1; }

  int GetNumEmptyPlots() const;
  CTitleMapPlot* GetRandomEmptyPlot();
  int GetNumPlotsEx(int state, int owner, int type) const;
  CTitleMapPlot* GetRandomPlotEx(int state, int owner);
  CTitleMapPlot* GetRandomPlotEx(int state, int owner, int type);
  CTitleMapPlot* GetRandomPlotEx2(int state, int owner, int model);
  CTitleMapPlot* GetRandomHouseOrBuildingPlot(int state, int owner);
  CTitleMapPlot* GetRandomUnownedPlot(bool notEmpty);
  CTitleMapPlot* GetMapPlotForHouse(const CTitleHouse* house);
  CTitleMapPlot* GetPlotWithJobType(int type);
  int GetNumJobs(int type) const;
  int GetNumTotalJobs() const;
  int GetNumTotalJobsExceptContinuous() const;
  int GetNumWorkersOnJobs(int owner) const;
  int GetNumPlotsInState(int state) const;
  int GetNumPlotsInStateAndModel(int state, int model) const;
  int GetNumPlotsOfType(int type) const;
  int GetNumGameHouseModelForSale(int model) const;
  CTitleMapPlot* GetPlotNearPoint(int x, int y);
  static int GetRandomTheme();

  // The town does not react to the mouse.
  bool OnLButtonDown(WORD, int, int) { return true; }
  bool OnLButtonUp(WORD, int, int) { return false; }
  bool OnMouseMove(WORD, int, int) { return true; }

 private:
  template <typename Match>
  CTitleMapPlot* RandomPlot(Match match);
  template <typename Match>
  int CountPlots(Match match) const;

  int m_nNumPlots;
  CTitleMapPlot m_Plots[kTitleMaxPlots];
  int m_nPlotOrder[kTitleMaxPlots];
  int m_nCursor;
  CTitleMapDisplay m_Display;
  bool m_bDirty;
  int m_nNumMapSprites;
  CMapSprite m_MapSprites[kTitleMaxSprites];
};

extern CTitleMapMgr g_TitleMapMgr;
