// Puts what the goals reach in other screens back to its start.
#include "game/goals/GoalStandIns.h"

#include "game/bar/TopBar.h"

void GoalStandIns_Reset() {
  g_Person.Term();
  g_bLevelDone = false;
  g_TopBar.Term();
}
