// The system clock behind the frame loop: the millisecond clock, Sleep and SDL's event wait.
#include "framework/FenGameClock.h"

#include "base/platform/Clock.h"

#include <climits>

namespace {
// Reads the time, sleeps and fetches events for the frame loop behind one replaceable pointer,
// g_clock, which starts at the system implementation.
class CSystemClock : public IFenGameClock {
 public:
  DWORD Now() override { return timeGetTime(); }
  void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
  bool WaitEvent(SDL_Event& event, DWORD timeout) override {
    if (timeout == kFenWaitForever) return SDL_WaitEvent(&event) == 1;
    if (timeout == 0) return SDL_PollEvent(&event) == 1;
    // SDL takes a signed int, so a timeout above INT_MAX is cut to it instead of turning negative.
    const int ms = timeout > DWORD(INT_MAX) ? INT_MAX : int(timeout);
    return SDL_WaitEventTimeout(&event, ms) == 1;
  }
};

CSystemClock g_systemClock;
IFenGameClock* g_clock = &g_systemClock;
}  // namespace

IFenGameClock& FenGameClock() { return *g_clock; }

void FenGameClock_Set(IFenGameClock* clock) { g_clock = clock ? clock : &g_systemClock; }
