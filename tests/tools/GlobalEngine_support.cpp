// The game's primary engine for the content tests, which read levels and maps through the game library.
#include "vex/Vex.h"

CVex g_Vex;
