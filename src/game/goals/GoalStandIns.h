// Stand-ins for what the goals call in screens that are not built yet: the summary's sprite and
// image utilities. Each records what it
// was asked so the goals can be tested without a play screen; delete each piece as its owner lands.
#pragma once

#include "game/play/PlayState.h"  // g_bLevelDone, set once the level is done

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

#include "game/play/Person.h"  // the advisor, g_Person

// Stand-in until the sprite utilities land: the summary's marker sprites and the rendering of the
// summary text into frame 1 of "GAME_GOALS_MINI" at the given size value; the render answers
// g_bStandInGoalMiniFrames (whether both frames exist).
void GoalMini_AddMarkerSprite();
void GoalMini_RemoveSprites();
bool GoalMini_RenderText(const char* text, int size);
extern bool g_bStandInGoalMiniFrames;
extern int g_nStandInGoalMiniSprites;
extern int g_nStandInGoalMiniLastSize;


// Puts every stand-in above back to its start.
void GoalStandIns_Reset();
