// Millisecond clocks every frame timer, fade and countdown of the game reads.
#pragma once

#include "base/platform/WinTypes.h"

// Milliseconds since the process started on a monotonic clock; wraps after 2^32 ms.
DWORD GetTickCount();
// The same value as GetTickCount.
DWORD timeGetTime();
