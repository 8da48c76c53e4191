// Stand-ins for parts of the game not built yet (see StandIns.h); each is deleted when its part lands.
#include "game/app/StandIns.h"

CFenServerPostStandIn g_FenServerPost;

