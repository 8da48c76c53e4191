// Stand-in until the play screen lands: storage of the play-state globals the town records read.
#include "game/play/PlayGlobalsStandIn.h"

int g_nPlaySubState = 0;
int g_nTrack = 1;
bool g_bLoadLevelsFromFile = false;
