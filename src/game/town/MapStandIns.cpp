// Storage of the tips and mail stand-ins the map reaches (see MapStandIns.h).
#include "game/town/MapStandIns.h"

bool g_bDoOfferLessSorryTip = false;
bool g_bDoLowBallSorryTip = false;
SMapStandInLog g_MapStandIn;
