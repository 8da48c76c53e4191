// Stand-in until the play screen lands: its storage.
#include "game/bar/BarStandIns.h"

CFenGuiMgr* g_pPlayGuiStandIn = nullptr;
