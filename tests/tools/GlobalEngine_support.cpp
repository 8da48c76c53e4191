// The game's primary engine for the content tests that build towns; in the program the game manager
// defines it.
#include "vex/Vex.h"

CVex g_Vex;
