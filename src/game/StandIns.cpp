// Stand-ins for parts of the game not built yet (see StandIns.h); each is deleted when its part lands.
#include "game/StandIns.h"

#include <cstdio>

#include "base/rez/RezMgr.h"
#include "vex/Dynamic.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

extern CVex g_Vex;

CHouseImageMgrStandIn g_HouseImageMgr;
CAwardMgrStandIn g_AwardMgr;
CFenServerPostStandIn g_FenServerPost;

// Stand-in until the level definition lands.
int LevelMgr_CalculateNumLevelsForTrack(int track) {
  if (track < 1 || track > 99) return 0;
  int count = 0;
  char path[64];
  for (int level = 1; level <= 99; ++level) {
    std::snprintf(path, sizeof path, "MAPS/TRACKS/TRACK%i/LEVELS/LEVEL%02i", track, level);
    if (!g_RezMgr.GetRezFromPath(path, CRezMgr::StrToType("FIF"))) break;
    count = level;
  }
  return count;
}

namespace {
// Stand-in until the behaviour registry lands: a sprite that stays as it is.
int DoNothing(CDynamic*) { return 0; }
}  // namespace

// Stand-in until the behaviour registry lands.
void AddLogics() {
  if (CLogicMgr* logics = g_Vex.GetLogicMgr()) logics->AddLogic(DoNothing, "DoNothing", 0);
}

// Stand-in until the play screen lands.
bool StandIn_ExistPlayState() { return false; }
void StandIn_TermPlayState() {}

// Stand-in until the distribution-channel look-ups land.
bool Sounds_FindCustomChannelID(char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  return false;
}
