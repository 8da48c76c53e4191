// Millisecond clocks every frame timer, fade and countdown of the game reads, and Sleep.
#pragma once

#include "base/platform/WinTypes.h"

#include <functional>

// Milliseconds since the process started on a monotonic clock; wraps after 2^32 ms.
DWORD GetTickCount();
// The same value as GetTickCount.
DWORD timeGetTime();

// Signed distance from `earlier` to `later` in milliseconds, correct across a wrap of
// the 32-bit count as long as the two lie less than 2^31 ms apart.
inline LONG TickDiff(DWORD later, DWORD earlier) {
  return static_cast<LONG>(static_cast<DWORD>(later - earlier));
}
// True once `now` has reached `deadline`, also when the count wrapped in between.
inline bool TickReached(DWORD now, DWORD deadline) { return TickDiff(now, deadline) >= 0; }

// Waits the given milliseconds on the calling thread. It never dispatches window
// events (no game code runs re-entrantly inside a frame); it does run the pollers the
// calling thread registered, repeatedly, while it waits.
void Sleep(DWORD milliseconds);

// A poller runs on the thread that registered it, inside that thread's Sleep calls
// (the HTTP layer services its transfers this way). Returns an id for removal.
int Sleep_AddPoller(std::function<void()> poller);
// Removes a poller; safe from inside a poller and for ids already removed.
void Sleep_RemovePoller(int id);
