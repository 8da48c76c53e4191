// Stand-ins for the advisor and the top bar: storage.
#include "game/goals/GoalStandIns.h"

CPerson g_Person;
CTopBar g_TopBar;

bool CPerson::StartTalking(const char* topic, DWORD /*delayMs*/, bool /*holdBubble*/) {
  if (m_bTalking || m_bRefuse || !topic) return false;
  m_Topics.emplace_back(topic);
  m_bTalking = true;
  return true;
}

void GoalStandIns_Reset() {
  g_Person.ResetStandIn();
  g_bLevelDone = false;
  g_TopBar = CTopBar();
}
