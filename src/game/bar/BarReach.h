// What the bottom bar reaches in the play screen: its control manager, which the play screen sets
// while it runs.
#pragma once

#include "game/goals/GoalMgr.h"
#include "game/goals/GoalReach.h"
#include "game/play/Person.h"           // g_Worker
#include "game/play/PlayState.h"  // g_bLeftClick and g_bRawLeftClick, this frame's left presses

class CFenGuiMgr;

// The play screen's control manager (null without a play screen).
extern CFenGuiMgr* g_pPlayGui;

