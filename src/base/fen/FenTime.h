// The 64-bit system clock (100-ns ticks since 1601) used for time-outs, intervals and
// the start and end times kept in score entries, and a busy-wait pause.
#pragma once

#include "base/platform/WinTypes.h"

// A 64-bit unsigned value as two 32-bit words, high word first.
struct UnsignedWide {
  uint32_t hi;
  uint32_t lo;
};

// 100-nanosecond ticks since 1601-01-01 00:00 UTC. Taken from the wall clock on the
// first call and advanced by the monotonic clock afterwards, so it never runs backwards
// and ignores later changes of the wall clock.
ULONGLONG Fen_GetSystemTime();
// The same clock in whole seconds and in milliseconds.
LONGLONG Fen_GetSystemTime_Seconds();
LONGLONG Fen_GetSystemTime_MS();

// Moves the clock above forward by the given 100-ns ticks on top of its own advance, from every
// thread at once: how tests reach time-outs of a minute and more without waiting them out. The
// shift only ever grows, so the clock still never runs backwards. Returns the total shift.
LONGLONG Fen_ShiftSystemTime(LONGLONG ticks);

// Spins (without yielding) until timeGetTime has moved more than ms past its first
// reading; returns the last reading.
DWORD Fen_Snooze(DWORD ms);

ULONGLONG UnsignedWideToUInt64(UnsignedWide value);
