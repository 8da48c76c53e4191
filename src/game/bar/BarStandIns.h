// Stand-ins until the play screen and the worker land: the few calls the bottom bar makes into
// them. Each is deleted when its owner lands.
#pragma once

#include "game/goals/GoalMgr.h"
#include "game/goals/GoalStandIns.h"  // CPerson, the talk the worker stand-in records
#include "game/play/PlayState.h"      // g_bLeftClick, whether a left click fell to no control

class CFenGuiMgr;

// Stand-in until the play screen lands: its control manager (null without a play screen).
extern CFenGuiMgr* g_pPlayGuiStandIn;

// Stand-in until the play screen lands: a left press seen this frame, before any control took it.
extern bool g_bRawLeftClick;

// Stand-in until the worker lands: his talk, recorded (topics asked, refused while talking).
extern CPerson g_Worker;

