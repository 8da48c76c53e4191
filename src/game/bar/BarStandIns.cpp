// Stand-ins until the play screen and the map view land: their storage.
#include "game/bar/BarStandIns.h"

CFenGuiMgr* g_pPlayGuiStandIn = nullptr;
int g_nBarStandInMapDraws = 0;

void BarStandIn_DrawBottomBarArea() { ++g_nBarStandInMapDraws; }
