// The clock and event wait the frame loop and the frame timing read; tests put a fake in.
#pragma once

#include "base/platform/WinTypes.h"

#include <SDL_events.h>

class IFenGameClock {
 public:
  virtual ~IFenGameClock() = default;
  // Milliseconds on the wrapping 32-bit clock (timeGetTime).
  virtual DWORD Now() = 0;
  // Waits without dispatching any event (Sleep).
  virtual void Sleep(DWORD milliseconds) = 0;
  // Waits up to timeout milliseconds for the next queued event; true with the event taken
  // from the queue, false when none came. kFenWaitForever waits without a limit.
  virtual bool WaitEvent(SDL_Event& event, DWORD timeout) = 0;
};

constexpr DWORD kFenWaitForever = 0xFFFFFFFFu;

// The clock in use: the system one unless a test replaced it.
IFenGameClock& FenGameClock();
// Replaces the clock; null restores the system one.
void FenGameClock_Set(IFenGameClock* clock);
