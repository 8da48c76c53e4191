// Stand-in until the town map lands (CMapPlot, CMapMgr): the plot and map queries the town
// records make, answered from plain fields that tests set. Replace this file with the real map.
#pragma once

#include <set>

#include "base/platform/WinTypes.h"
#include "game/town/House.h"
#include "game/town/HouseJob.h"

inline constexpr int kMapStandInPlots = 24;

// Stand-in until the town map lands: one plot with its building, its job and its state.
class CMapPlot {
 public:
  int GetPlotIndex() const { return m_nIndex; }
  int GetState() const { return m_nState; }
  DWORD GetStateTime() const { return m_dwStateTime; }
  void SetState(int state) {
    m_nState = state;
    m_dwStateTime = 0;
  }
  CHouse* GetHouse() { return &m_House; }
  CHouseJob* GetJob() { return &m_Job; }
  int GetJobType() const { return m_Job.GetType(); }
  bool IsJobStarted() const { return m_Job.IsJobStarted(); }
  int GetJobCompletionPercent() const { return m_Job.GetPercentComplete(); }
  DWORD GetJobTime() const { return m_Job.GetTime(); }
  void TermJob() { m_Job.Term(); }
  void DoCompoundAni() { ++m_nCompoundAnis; }

  int m_nIndex = 0;
  int m_nState = 0;
  DWORD m_dwStateTime = 0;
  CHouse m_House;
  CHouseJob m_Job;
  int m_nCompoundAnis = 0;
};

// Stand-in until the town map lands: the map's answers about the player's buildings and jobs.
class CMapMgr {
 public:
  CMapPlot* GetPlot(int index) { return index >= 0 && index < kMapStandInPlots ? &m_Plots[index] : nullptr; }
  CMapPlot* GetSelectedPlot() { return GetPlot(m_nSelectedIndex); }
  bool IsHouseModelOwnedByPlayer(int model) const { return m_OwnedModels.count(model) > 0; }
  bool IsHouseModelOwnedByPlayerEx(int model) const { return m_OwnedModels.count(model) > 0; }
  int GetNumWorkersOnJobs(int /*owner*/) const { return m_nWorkersOnJobs; }
  int GetNumTechsOnJobs(int /*owner*/) const { return m_nTechsOnJobs; }
  int GetNumHouseTypeOwnedByPlayer(int type) const;
  bool IsBlackout() const { return m_bBlackout; }
  int GetCollectableRentForPlayer() const { return m_nCollectableRent; }
  void DoRentCollectionAnis() { ++m_nRentAnis; }

  // Puts the stand-in back to an empty map.
  void ResetStandIn();

  CMapPlot m_Plots[kMapStandInPlots];
  int m_nSelectedIndex = -1;
  std::set<int> m_OwnedModels;
  int m_nWorkersOnJobs = 0;
  int m_nTechsOnJobs = 0;
  bool m_bBlackout = false;
  int m_nCollectableRent = 0;
  int m_nRentAnis = 0;
};

extern CMapMgr g_MapMgr;
