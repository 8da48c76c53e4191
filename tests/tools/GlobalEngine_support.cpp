// The game's primary engine for the tool tests that reach game code; in the program the game
// manager defines it.
#include "vex/Vex.h"

CVex g_Vex;
