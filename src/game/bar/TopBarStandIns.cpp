// Stand-in until the award manager lands: the award count's storage.
#include "game/bar/TopBarStandIns.h"

int g_nStandInAwardsAwarded = 0;
