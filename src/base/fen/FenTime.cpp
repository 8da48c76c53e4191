// The 64-bit system clock: wall-clock start plus monotonic up-time, and the busy-wait pause.
#include "base/fen/FenTime.h"

#include <atomic>
#include <chrono>

#include "base/platform/Clock.h"

namespace {

// Seconds from 1601-01-01 to the Unix epoch 1970-01-01.
constexpr double kSeconds1601To1970 = 11644473600.0;

std::atomic<LONGLONG> g_shiftTicks{0};

std::chrono::nanoseconds UpTime() { return std::chrono::steady_clock::now().time_since_epoch(); }

// The clock's value at up-time zero: the wall clock now, less the whole seconds of up-time.
ULONGLONG StartTicks() {
  const double wall =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() +
      kSeconds1601To1970;
  const auto upSeconds = std::chrono::duration_cast<std::chrono::seconds>(UpTime()).count();
  return static_cast<ULONGLONG>((wall - static_cast<double>(upSeconds)) * 10000000.0);
}

}  // namespace

ULONGLONG Fen_GetSystemTime() {
  static const ULONGLONG start = StartTicks();
  return start + static_cast<ULONGLONG>(UpTime().count() / 100) +
         static_cast<ULONGLONG>(g_shiftTicks.load(std::memory_order_relaxed));
}

LONGLONG Fen_GetSystemTime_Seconds() { return static_cast<LONGLONG>(Fen_GetSystemTime()) / 10000000; }

LONGLONG Fen_GetSystemTime_MS() { return static_cast<LONGLONG>(Fen_GetSystemTime()) / 10000; }

LONGLONG Fen_ShiftSystemTime(LONGLONG ticks) {
  if (ticks < 0) ticks = 0;
  return g_shiftTicks.fetch_add(ticks, std::memory_order_relaxed) + ticks;
}

DWORD Fen_Snooze(DWORD ms) {
  const DWORD t0 = timeGetTime();
  DWORD now = t0;
  // Elapsed time by subtraction, so a tick count wrapping past 2^32 does not end the wait early.
  while (now - t0 <= ms) now = timeGetTime();
  return now;
}

ULONGLONG UnsignedWideToUInt64(UnsignedWide value) {
  return (static_cast<ULONGLONG>(value.hi) << 32) | value.lo;
}
