// Stand-ins of the award screens (see AwardStandIns.h); each goes when its owner lands.
#include "game/awards/AwardStandIns.h"

#include "game/awards/AwardMgr.h"

int g_nAwardStandInCounter = 0;
int g_nAwardStandInSplashes = 0;

void AwardStandIn_UpdateAwardCounter() { g_nAwardStandInCounter = g_AwardMgr.GetNumAwardsAwarded(); }
void AwardStandIn_DoSplashAni(int, int, int, const char*) { ++g_nAwardStandInSplashes; }
