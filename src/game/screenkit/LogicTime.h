// Game-clock arithmetic for the behaviours: deadlines and interpolations measured as differences,
// so a phase that straddles the wrap of the 32-bit millisecond clock still runs its full length.
#pragma once

#include <cstdint>

#include "base/platform/WinTypes.h"

// True once now has reached t (now - t read as a signed difference).
inline bool Time_Reached(DWORD now, DWORD t) { return int32_t(now - t) >= 0; }
// True once now is strictly past t.
inline bool Time_Passed(DWORD now, DWORD t) { return int32_t(now - t) > 0; }

// Linear from `from` at t0 to `to` at t1, clamped outside; integer, truncated toward zero. A
// phase of no length gives `to` once it has started.
inline int Time_Scale(DWORD t0, DWORD t1, int from, int to, DWORD now) {
  const int64_t elapsed = int32_t(now - t0);
  const int64_t length = int32_t(t1 - t0);
  if (elapsed <= 0 && length > 0) return from;
  if (length <= 0) return elapsed < 0 ? from : to;
  if (elapsed >= length) return to;
  return int(from + (int64_t(to) - from) * elapsed / length);
}

// The alpha value of a fade (0 opaque, 255 invisible) clamped to a byte.
inline BYTE Time_Alpha(DWORD t0, DWORD t1, int from, int to, DWORD now) {
  const int a = Time_Scale(t0, t1, from, to, now);
  return BYTE(a < 0 ? 0 : a > 255 ? 255 : a);
}
