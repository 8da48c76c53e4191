// Stand-in until the town map lands: the single map instance and its reset.
#include "game/town/MapMgrStandIn.h"

// Counts how many owned models belong to a building type, and returns the shared map's plots and
// plain answer fields to their starting values.
CMapMgr g_MapMgr;

int CMapMgr::GetNumHouseTypeOwnedByPlayer(int type) const {
  int n = 0;
  // m_OwnedModels is a set, so a model counts once however often it is added.
  for (int model : m_OwnedModels)
    if (CHouse::GetTypeFromModel(model) == type) ++n;
  return n;
}

void CMapMgr::ResetStandIn() {
  for (int i = 0; i < kMapStandInPlots; ++i) {
    m_Plots[i].m_nIndex = i;
    m_Plots[i].m_nState = 0;
    m_Plots[i].m_dwStateTime = 0;
    m_Plots[i].m_House.Term();
    m_Plots[i].m_Job.Term();
    m_Plots[i].m_nCompoundAnis = 0;
  }
  m_nSelectedIndex = -1;
  m_OwnedModels.clear();
  m_nWorkersOnJobs = m_nTechsOnJobs = 0;
  m_bBlackout = false;
  m_nCollectableRent = 0;
  m_nRentAnis = 0;
}
