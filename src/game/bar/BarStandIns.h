// Stand-ins until the play screen and the map view land: the few calls the bottom bar
// makes into them. Each is deleted when its owner lands.
#pragma once

#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"  // g_bLeftClick, whether a left click fell to no control

class CFenGuiMgr;

// Stand-in until the play screen lands: its control manager (null without a play screen).
extern CFenGuiMgr* g_pPlayGuiStandIn;

// Stand-in until the map view lands: CMapMgr::DrawBottomBarArea, the map under the bar, counted.
void BarStandIn_DrawBottomBarArea();
extern int g_nBarStandInMapDraws;
