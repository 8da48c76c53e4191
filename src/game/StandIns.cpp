// Stand-ins for parts of the game not built yet (see StandIns.h); each is deleted when its part lands.
#include "game/StandIns.h"

#include "vex/Dynamic.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

extern CVex g_Vex;

CAwardMgrStandIn g_AwardMgr;
CFenServerPostStandIn g_FenServerPost;

namespace {
// Stand-in until the behaviour registry lands: a sprite that stays as it is.
int DoNothing(CDynamic*) { return 0; }
}  // namespace

// Stand-in until the behaviour registry lands.
void AddLogics() {
  if (CLogicMgr* logics = g_Vex.GetLogicMgr()) logics->AddLogic(DoNothing, "DoNothing", 0);
}

