// Stand-ins until the play screen lands: the few calls the bottom bar makes into it. Each is
// deleted when its owner lands.
#pragma once

#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"  // g_bLeftClick, whether a left click fell to no control

class CFenGuiMgr;

// Stand-in until the play screen lands: its control manager (null without a play screen).
extern CFenGuiMgr* g_pPlayGuiStandIn;
