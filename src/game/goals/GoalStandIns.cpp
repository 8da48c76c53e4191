// Stand-in for the top bar: storage.
#include "game/goals/GoalStandIns.h"

CTopBar g_TopBar;

void GoalStandIns_Reset() {
  g_Person.Term();
  g_bLevelDone = false;
  g_TopBar = CTopBar();
}
