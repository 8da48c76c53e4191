// The play screen's control manager, as the bottom bar reaches it.
#include "game/bar/BarReach.h"

CFenGuiMgr* g_pPlayGui = nullptr;
