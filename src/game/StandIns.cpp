// Stand-ins for parts of the game not built yet (see StandIns.h); each is deleted when its part lands.
#include "game/StandIns.h"

CAwardMgrStandIn g_AwardMgr;
CFenServerPostStandIn g_FenServerPost;

// Stand-in until the play screen lands.
bool StandIn_ExistPlayState() { return false; }
void StandIn_TermPlayState() {}
