// Stand-ins until the play screen lands: their storage.
#include "game/bar/BarStandIns.h"

CFenGuiMgr* g_pPlayGuiStandIn = nullptr;
