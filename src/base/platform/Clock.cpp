// Monotonic millisecond clock behind GetTickCount and timeGetTime.
#include "base/platform/Clock.h"

#include <chrono>

namespace {
const auto g_clockStart = std::chrono::steady_clock::now();
}

DWORD GetTickCount() {
  const auto elapsed = std::chrono::steady_clock::now() - g_clockStart;
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

DWORD timeGetTime() { return GetTickCount(); }
