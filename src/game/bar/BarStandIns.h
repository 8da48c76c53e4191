// Stand-ins until the goals, the play screen and the map view land: the few calls the bottom bar
// makes into them. Each is deleted when its owner lands.
#pragma once

class CFenGuiMgr;

// Stand-in until the goals land: the goal manager's per-frame check, counted.
class CGoalMgr {
 public:
  bool Update() {
    ++m_nUpdates;
    return true;
  }
  int m_nUpdates = 0;
};
extern CGoalMgr g_GoalMgr;

// Stand-in until the play screen lands: its control manager (null without a play screen) and
// whether a left click fell to no control this frame.
extern CFenGuiMgr* g_pPlayGuiStandIn;
extern bool g_bLeftClick;

// Stand-in until the map view lands: CMapMgr::DrawBottomBarArea, the map under the bar, counted.
void BarStandIn_DrawBottomBarArea();
extern int g_nBarStandInMapDraws;
