// Stand-ins until the play screen and the worker land: their storage.
#include "game/bar/BarStandIns.h"

CFenGuiMgr* g_pPlayGuiStandIn = nullptr;
CPerson g_Worker;
