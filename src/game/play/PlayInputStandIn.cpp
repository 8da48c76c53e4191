// Stand-in until the play screen lands: storage of its per-frame input flags.
#include "game/play/PlayInputStandIn.h"

bool g_bRawLeftClick = false;
bool g_bGuiButtonClick = false;
