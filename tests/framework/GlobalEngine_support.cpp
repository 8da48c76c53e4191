// The game's primary engine for the framework tests; in the program the game manager defines it.
#include "vex/Vex.h"

CVex g_Vex;
