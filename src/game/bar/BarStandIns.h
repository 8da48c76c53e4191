// Stand-in until the play screen lands: the call the bottom bar makes into it. Deleted when the
// play screen lands.
#pragma once

#include "game/goals/GoalMgr.h"
#include "game/goals/GoalStandIns.h"
#include "game/play/Person.h"           // g_Worker
#include "game/play/PlayInputStandIn.h"  // g_bRawLeftClick
#include "game/play/PlayState.h"      // g_bLeftClick, whether a left click fell to no control

class CFenGuiMgr;

// Stand-in until the play screen lands: its control manager (null without a play screen).
extern CFenGuiMgr* g_pPlayGuiStandIn;

