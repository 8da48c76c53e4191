// What the goals reach in other screens: the advisor and the top bar.
#pragma once

#include "game/play/PlayState.h"  // g_bLevelDone, set once the level is done

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

#include "game/play/Person.h"  // the advisor, g_Person


// Puts the advisor, the level-done flag and the top bar back to their start.
void GoalReach_Reset();
