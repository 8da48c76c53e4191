// Stand-ins for the summary sprites: storage.
#include "game/goals/GoalStandIns.h"

#include "game/bar/TopBar.h"
bool g_bStandInGoalMiniFrames = true;
int g_nStandInGoalMiniSprites = 0;
int g_nStandInGoalMiniLastSize = 0;

void GoalMini_AddMarkerSprite() { g_nStandInGoalMiniSprites = 1; }
void GoalMini_RemoveSprites() { g_nStandInGoalMiniSprites = 0; }

bool GoalMini_RenderText(const char* text, int size) {
  if (!text || !g_bStandInGoalMiniFrames) return false;
  g_nStandInGoalMiniLastSize = size;
  return true;
}

void GoalStandIns_Reset() {
  g_Person.Term();
  g_bLevelDone = false;
  g_TopBar.Term();
  g_bStandInGoalMiniFrames = true;
  g_nStandInGoalMiniSprites = 0;
  g_nStandInGoalMiniLastSize = 0;
}
