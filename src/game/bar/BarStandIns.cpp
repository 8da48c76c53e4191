// Stand-ins until the play screen, the map view and the worker land: their storage.
#include "game/bar/BarStandIns.h"

CFenGuiMgr* g_pPlayGuiStandIn = nullptr;
bool g_bRawLeftClick = false;
CPerson g_Worker;
int g_nBarStandInMapDraws = 0;

void BarStandIn_DrawBottomBarArea() { ++g_nBarStandInMapDraws; }
