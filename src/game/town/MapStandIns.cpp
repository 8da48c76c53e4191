// Storage of the tips stand-ins the map reaches (see MapStandIns.h).
#include "game/town/MapStandIns.h"

bool g_bDoOfferLessSorryTip = false;
bool g_bDoLowBallSorryTip = false;
