// Stand-ins until the play screen and the worker land: the few calls the bottom bar makes into
// them. Each is deleted when its owner lands.
#pragma once

#include "game/goals/GoalMgr.h"
#include "game/goals/GoalStandIns.h"  // CPerson, the talk the worker stand-in records
#include "game/play/PlayState.h"      // g_bLeftClick and g_bRawLeftClick, this frame's left presses

class CFenGuiMgr;

// Stand-in until the play screen lands: its control manager (null without a play screen).
extern CFenGuiMgr* g_pPlayGuiStandIn;

// Stand-in until the worker lands: his talk, recorded (topics asked, refused while talking).
extern CPerson g_Worker;

