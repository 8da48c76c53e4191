// Stand-ins for what the award screens call in parts of the game that are not built yet.
#pragma once

// Stand-in until the top bar's award counter lands: the counter shows the manager's count of
// given awards when asked to refresh, and the landing splash is only counted.
void AwardStandIn_UpdateAwardCounter();
void AwardStandIn_DoSplashAni(int x, int y, int z, const char* suffix);
extern int g_nAwardStandInCounter;
extern int g_nAwardStandInSplashes;
