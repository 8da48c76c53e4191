// Stand-in until the award manager lands: the number of awards the player holds, which the top
// bar's award counter shows; tests set it.
#pragma once

extern int g_nStandInAwardsAwarded;

// Stand-in until the award manager lands: g_AwardMgr.GetNumAwardsAwarded().
inline int TopBar_GetNumAwardsAwarded() { return g_nStandInAwardsAwarded; }
