// The game's primary engine for the game-library tests; in the program the game manager defines it.
#include "vex/Vex.h"

CVex g_Vex;
