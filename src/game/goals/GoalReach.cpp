// Puts what the goals reach in other screens back to its start.
#include "game/goals/GoalReach.h"

#include "game/bar/TopBar.h"

void GoalReach_Reset() {
  g_Person.Term();
  g_bLevelDone = false;
  g_TopBar.Term();
}
