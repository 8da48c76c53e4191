// CMapMgr: the town map of the level being played: up to 24 plots with their buildings, the
// plot sequence the random events walk, selection and hover, appeal, power and blackouts, and the
// counting and picking queries the rest of the game asks of the map.
#pragma once

#include "base/fen/FenRandom.h"
#include "base/platform/WinTypes.h"
#include "game/town/MapFiles.h"
#include "game/town/MapPlot.h"
#include "game/town/MapGlobals.h"

// Declares a map of fixed size that holds its plots, display and decorative sprites by value, so a
// plot keeps its address for as long as the map lives. Callers build it with Init or Load, drive
// it with Update and the mouse handlers, and put their questions to it in between. Selection,
// hover and the plot walk are kept as indexes, which the accessors turn into pointers, or null
// when there is no such plot. Power figures pass through globals instead of members: UpdatePower
// writes them and Update reads them.
class CFenInfo;
class CPlayer;

// The appeal reach around a plot, its vertical limit, and how far below the map position the
// distance centre lies.
inline constexpr int kAppealRadius = 170;
// Much tighter than the radius: a plot 60 straight below is out of reach, one 60 to the side is
// not.
inline constexpr int kAppealMaxDy = 50;
inline constexpr int kAppealCenterDy = 32;

// Bottom-bar menus the map opens.
enum EMapBarMenu {
  // These values go to the bar unchanged. None may be 0, which GetBarMenuForPlot uses for no menu.
  kMenuMoney = 1,
  kMenuPlot = 9,
  kMenuHouse = 13,
  kMenuBuilding = 15,
  kMenuJobInProgress = 16,
  kMenuOffer = 18,
  kMenuPark = 26,
  kMenuShop = 27,
  kMenuRespond = 29,
  kMenuPower = 35,
};

// Commands the map posts when a waiting letter or royalty check is opened.
inline constexpr int kCmdOpenMail = 45247;
inline constexpr int kCmdOpenRoyaltyCheck = 45254;

class CMapMgr {
 public:
  // The plain members have no initial values of their own, so Clear supplies them.
  CMapMgr() { Clear(); }
  ~CMapMgr() { Term(); }
  // Copying is ruled out, so Load moves its scratch plots over one by one through their save
  // blocks.
  CMapMgr(const CMapMgr&) = delete;
  CMapMgr& operator=(const CMapMgr&) = delete;

  void Clear();
  bool Init(int mapId, int level);
  bool Init(const char* theme, const char* background, const char* plotsItem, const char* layoutItem);
  void Term();
  // Says only that there are plots. The display can still be unready, which is why Draw tests it
  // separately.
  bool IsValid() const { return m_nNumPlots > 0; }

  // Plots.
  int GetNumPlots() const { return m_nNumPlots; }
  // Checked against the count, not the table size: with 5 plots, index 5 gives null although the
  // slot exists. The selection and hover accessors rely on it to turn -1 into null.
  CMapPlot* GetPlotAtIndex(int i) { return i >= 0 && i < m_nNumPlots ? &m_aPlots[i] : nullptr; }
  CMapPlot* GetPlot(int i) { return GetPlotAtIndex(i); }
  // A slot of the plot table, counted or not yet (a plot being set up is not counted until it is).
  CMapPlot* GetPlotSlot(int i) { return i >= 0 && i < kMapMaxPlots ? &m_aPlots[i] : nullptr; }
  CMapPlot* GetFirstPlot();
  CMapPlot* GetNextPlot();
  int GetIndexForPlot(const CMapPlot* plot) const;
  bool ExistPlot(const CMapPlot* plot) const { return GetIndexForPlot(plot) >= 0; }
  // Gives the new plot the next free index. Returns null for a refused position, a full table or a
  // plot that fails to set up, and then the count stays the same.
  CMapPlot* AddPlot(int x, int y, int prime);
  bool InitPlots(const char* plotsItem);
  bool InitPlotsFromInfo(const CFenInfo& info);
  bool InitLayout(const char* layoutItem);
  // Takes an already parsed layout, so it needs no archive. Plots must have been added first, or
  // it returns false.
  bool InitLayoutFromInfo(const CFenInfo& info);
  bool InitPlotHouse(CMapPlot* plot, int model, int owner, bool rundown, bool prime);
  bool InitPlotHouse(int index, int model, int owner, bool rundown, bool prime);
  // Has kMapMaxPlots entries whatever the number of plots. Unused ones are -1, so test an entry
  // before using it as an index.
  const int* GetSequenceArray() const { return m_aPlotSequence; }
  int GetNumSprites() const { return m_nNumSprites; }
  const CMapSprite* GetMapSprite(int i) const { return i >= 0 && i < m_nNumSprites ? &m_aMapSprites[i] : nullptr; }

  CMapPlot* GetMapPlotForHouse(const CHouse* house);
  void DumpPlots() const {}

  void Update();
  bool Draw(bool drawPlots);
  void DrawIfDirty();
  bool DrawPlotToScreen(CMapPlot* plot);
  bool DrawBottomBarArea() { return m_MapDisplay.DrawBottomBarArea(); }
  bool OnRestore() { return m_MapDisplay.OnRestore(); }
  bool OnScreenChange() { return m_MapDisplay.OnScreenChange(); }
  CMapDisplay* GetMapDisplay() { return &m_MapDisplay; }
  void StopLoopingSounds();

  // Selection, hover and the bar menu.
  bool OnLButtonDown(UINT flags, int x, int y);
  bool OnLButtonUp(UINT, int, int) { return false; }
  bool OnMouseMove(UINT flags, int x, int y);
  CMapPlot* GetPlotNearPoint(int x, int y);
  CMapPlot* GetSelectedPlot() { return GetPlotAtIndex(m_nSelectedIndex); }
  // More than a setter: it fades job sounds, plays the selection sound, and for waiting mail or a
  // royalty check resets the plot's state and posts the command that opens it.
  void SetSelectedPlot(CMapPlot* plot);
  void ClearSelectedPlot();
  CMapPlot* GetHoverPlot() { return GetPlotAtIndex(m_nHoverIndex); }
  void SetHoverPlot(CMapPlot* plot);
  void ClearHoverPlot() { m_nHoverIndex = -1; }
  // Holds back selection and new hovers by mouse; direct calls to SetSelectedPlot and SetHoverPlot
  // still work. The flag is saved with the map.
  void SetIgnoreMouseEvents() { m_bIgnoreMouseEvents = true; }
  void ClearIgnoreMouseEvents() { m_bIgnoreMouseEvents = false; }
  bool IsIgnoringMouseEvents() const { return m_bIgnoreMouseEvents; }
  bool AddSelectionSprite();
  bool AddHoverSprite();
  // Removes every decorative map sprite from the engine (marked, gone at the end of its pass).
  void RemoveMapSprites();
  void RemoveSelectionSprite();
  void RemoveHoverSprite();
  int SetNoSelectOnAllPlots();
  int ClearNoSelectOnAllPlots();
  // Answers false for a null plot or one without a menu.
  bool SetBarMenuForPlot(CMapPlot* plot, bool deferred);
  // The menu a plot opens: the building type and state decide; 0 for no menu.
  static int GetBarMenuForPlot(const CMapPlot& plot);

  // Appeal.
  static int GetAppealForModel(int model);
  // The points a plot gives to those around it; CalculateNeighborhoodAppeal works out what a house
  // receives.
  int GetAppealForPlot(const CMapPlot* plot) const;
  bool GetPlotAdjustedCenterCoord(const CMapPlot* plot, int& x, int& y) const;
  // Fills the array from the front and returns how many entries it wrote; the rest are left
  // untouched. The centre plot is not listed.
  int FillArrayWithTouchingPlots(const CMapPlot* plot, CMapPlot* array[kMapMaxPlots], int radius);
  // Not a pure query: besides returning the total it stores a fresh appeal value in each building
  // it visits.
  int CalculateNeighborhoodAppeal();

  // Power and blackout.
  int CalculateNeighborhoodPowerUsed();
  int CalculateNeighborhoodPowerGenerated();
  // Static, and works on g_MapMgr whichever map is at hand.
  static void UpdatePower();
  int GetPowerSurplus() const;
  bool IsBlackout() const { return m_bBlackout; }
  DWORD GetBlackoutTime() const { return m_dwBlackoutTime; }
  DWORD GetNoBlackoutTime() const { return m_dwNoBlackoutTime; }
  // Does nothing during a blackout. One started by hand while there is enough power is ended by
  // the next Update, which compares the figures again.
  void StartBlackout();
  void EndBlackout();
  int GetNumNonEmptyNonPowerPlots() const;
  int GetNumDarkPlots() const;
  void RemoveHelpWantedFromShops();
  void ResetNormalStateTimesForHouseType(int type);
  bool ExistBlackoutJob();

  // Counting queries.
  int GetNumEmptyPlots() const;
  int GetNumNonEmptyPlots() const;
  int GetNumPlotsOfType(int type) const;
  int GetNumPlotsInState(int state) const;
  int GetNumPlotsInStateAndModel(int state, int model) const;
  int GetNumPlotsStateModel(int state, int model) const { return GetNumPlotsInStateAndModel(state, model); }
  int GetNumPlotsEx(int state, int owner, int type) const;
  int GetNumPlotsEx2(int state, int type) const;
  int GetNumPlotsStateOwnerModel(int state, int owner, int model) const;
  int GetNumPlotsWithWorkerLightning() const;
  int GetNumPlotsWithTechLightning() const;
  int GetNumHousesWithNegativeAppeal(bool playerOnly) const;
  int GetNumHousesWithoutMinAppeal(int minimum, bool playerOnly) const;
  int GetNumHouseModelsWithAppeal(int model, int minimum) const;
  int GetNumPrimePlots() const;
  int GetNumPrimePlotsOwnedByPlayer() const;
  int GetNumPrimePlotsOwnedByGame() const;
  int GetNumPlayerHousesWithUpgradeLevel(int level) const;
  int GetNumPlayerHouseModelsWithUpgradeLevel(int model, int level) const;
  int GetNumPlayerHouseModelsWithUpgradeLevelOrBetter(int model, int level) const;
  int GetNumPlayerHouseModelsWithSaverLevelOrBetter(int model, int level) const;
  int GetNumPlayerHousesWithSaverLevelOrBetter(int level) const;
  int GetNumHouseTypeOwnedByPlayer(const CPlayer* player, int type) const;
  int GetNumHouseTypeOwnedByPlayer(int type) const;
  int GetNumHouseModelOwnedByPlayer(const CPlayer* player, int model) const;
  int GetNumPrimeHouseModelOwnedByPlayer(int model) const;
  int GetNumHouseModelOwnedByGame(int model) const;
  int GetNumGameHouseModelForSale(int model) const;
  int GetNumGameHouseModelForSale(int model, bool rundown) const;
  int GetNumLandscapedModels(int model) const;
  int GetNumPaintedModels(int model, int color) const;
  int GetNumFancyShopModels(int model) const;
  int GetNumExtraPowerModels(int model) const;
  int GetNumDonatingBanks() const;
  int GetNumRundownHouses() const;
  int GetNumRundownHousesOwnedByGame() const;
  int GetNumJobs(int jobType) const;
  int GetNumTotalJobs() const;
  int GetNumTotalJobsExceptContinuous() const;
  int GetNumJobsWithTypeAndData(int jobType, int data) const;

  // Sums and truth values.
  int GetNumWorkersOnJobs(int owner) const;
  int GetNumTechsOnJobs(int owner) const;
  bool IsHouseModelOwnedByPlayer(const CPlayer* player, int model) const;
  bool IsHouseModelOwnedByPlayer(int model) const;
  bool IsHouseModelOwnedByPlayerEx(int model) const;
  int GetPotentialRentForPlayer(const CPlayer* player);
  int GetCollectableRentForPlayer(const CPlayer* player) const;
  int DoRentCollectionAnis(const CPlayer* player);
  int CalculatePotentialPlayerNetWorth() const;
  int CalculateCollectablePlayerNetWorth() const;
  int GetOfferLessLowBallSalePoints(const CMapPlot* plot) const;
  int GetNumParksTouchingPlayerOwnedHouses();
  bool IsUniqueLots() const;
  CMapPlot* GetPlotWithJobType(int jobType);

  // Random pickers.
  CMapPlot* GetRandomEmptyPlot();
  CMapPlot* GetRandomUnownedPlot(bool excludeEmpty);
  CMapPlot* GetRandomPlotEx(int state, int owner);
  CMapPlot* GetRandomPlotEx(int state, int owner, int type);
  CMapPlot* GetRandomPlotEx2(int state, int owner, int model);
  CMapPlot* GetRandomPaintedPlot(int model, int owner);
  CMapPlot* GetRandomPlotEx3(int state, int owner, int type, DWORD minStateTime);
  CMapPlot* GetRandomPlotEx4(int state, int owner, int type, DWORD minStateTime, DWORD minAge);
  CMapPlot* GetPlotToMail(DWORD minStateTime);

  // Event targets.
  CMapPlot* GetOfferPlotForPlayer();
  CMapPlot* GetDamagePlotForPlayer();
  CMapPlot* GetDamagePlotForPlayer_Force();
  CMapPlot* GetDamagePlotForPlayer_ForceEx(DWORD minimum);
  CMapPlot* GetBreakdownPlot();
  CMapPlot* GetBreakdownPlot_Force();
  CMapPlot* GetBreakdownPlot_ForceEx(DWORD minimum);

  // The map block of the in-level save record.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  // Returns the position after the block, or null if it was refused, and then this map is
  // unchanged. After a success the plot addresses are the same but their contents are new.
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  template <class Filter>
  int Count(Filter filter) const;
  template <class Filter>
  CMapPlot* PickRandom(Filter filter);
  template <class Filter, class Key>
  CMapPlot* PickBestInSequence(Filter filter, Key key);
  bool ReadInfoItem(const char* folder, const char* item, CFenInfo& info) const;

  // Plots 0 up to this count are in use without gaps, and each plot's own index equals its slot.
  // Load refuses a block that breaks this.
  int m_nNumPlots;
  CMapPlot m_aPlots[kMapMaxPlots];
  int m_aPlotSequence[kMapMaxPlots];
  // Where the walk of GetFirstPlot and GetNextPlot stands.
  int m_nIterIndex;
  // -1 for none. As an index it can be saved and restored as it is, which a pointer could not.
  int m_nSelectedIndex;
  int m_nHoverIndex;
  CMapDisplay m_MapDisplay;
  // Asks for one full redraw, which DrawIfDirty carries out at the end of Update.
  bool m_bRedraw;
  bool m_bIgnoreMouseEvents;
  bool m_bBlackout;
  // Update resets the timer that does not apply, so after it has run on a map with plots at most
  // one of the two is above zero.
  DWORD m_dwBlackoutTime;
  DWORD m_dwNoBlackoutTime;
  // The number of filled slots at the front of the table below.
  int m_nNumSprites;
  CMapSprite m_aMapSprites[kMapMaxSprites];
};

extern CMapMgr g_MapMgr;
// The order in which buildings go dark during a blackout.
extern CFenRandom g_hrBlackoutHouseOrder;
