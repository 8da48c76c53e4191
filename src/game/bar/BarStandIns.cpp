// The play screen's control manager, as the bottom bar reaches it.
#include "game/bar/BarStandIns.h"

CFenGuiMgr* g_pPlayGuiStandIn = nullptr;
