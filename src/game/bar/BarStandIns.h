// Stand-ins until the play screen and the map view land: the few calls the bottom bar
// makes into them. Each is deleted when its owner lands.
#pragma once

#include "game/goals/GoalMgr.h"

class CFenGuiMgr;

// Stand-in until the play screen lands: its control manager (null without a play screen) and
// whether a left click fell to no control this frame.
extern CFenGuiMgr* g_pPlayGuiStandIn;
extern bool g_bLeftClick;

// Stand-in until the map view lands: CMapMgr::DrawBottomBarArea, the map under the bar, counted.
void BarStandIn_DrawBottomBarArea();
extern int g_nBarStandInMapDraws;
