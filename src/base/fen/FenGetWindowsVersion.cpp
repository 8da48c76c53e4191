// Host version query; no switch of the game depends on the Linux version, so it is 0.
#include "base/fen/FenGetWindowsVersion.h"

int FenGetWindowsVersion() { return 0; }
