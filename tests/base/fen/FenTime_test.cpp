// The 64-bit system clock, its second and millisecond forms, and the busy-wait pause.
#include "base/fen/FenGetWindowsVersion.h"
#include "base/fen/FenTime.h"
#include "base/platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(FenTime, SystemTimeCountsFrom1601) {
  const LONGLONG unixSeconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const LONGLONG seconds = Fen_GetSystemTime_Seconds();
  // 11644473600 seconds lie between 1601 and 1970.
  EXPECT_NEAR(static_cast<double>(seconds - 11644473600LL), static_cast<double>(unixSeconds), 3.0);
  const ULONGLONG ticks = Fen_GetSystemTime();
  // The clock counts units of 100 nanoseconds, so 10000 make a millisecond. The slack covers the
  // time between the two reads.
  EXPECT_NEAR(static_cast<double>(Fen_GetSystemTime_MS()), static_cast<double>(ticks / 10000), 1000.0);
}

TEST(FenTime, SystemTimeFollowsTheMonotonicClock) {
  const LONGLONG a = Fen_GetSystemTime_MS();
  ULONGLONG prev = Fen_GetSystemTime();
  for (int i = 0; i < 1000; ++i) {
    const ULONGLONG now = Fen_GetSystemTime();
    ASSERT_GE(now, prev);
    prev = now;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Only a lower bound is checked, because a sleep may overrun. Rounding both readings down cannot
  // bring a true 30 ms below 30.
  EXPECT_GE(Fen_GetSystemTime_MS() - a, 30);
}

TEST(FenTime, SnoozeWaitsPastTheGivenTime) {
  const DWORD t0 = timeGetTime();
  const DWORD last = Fen_Snooze(20);
  // The pause must last more than 20 ms, not just 20. The unsigned difference holds even across a
  // counter wrap: 15 - 0xFFFFFFFA is 21.
  EXPECT_GT(last - t0, 20u);
  EXPECT_GE(timeGetTime(), last);
  EXPECT_GE(Fen_Snooze(0) - last, 1u);
}

TEST(FenTime, UnsignedWideAndVersion) {
  EXPECT_EQ(UnsignedWideToUInt64({0x01234567u, 0x89ABCDEFu}), 0x0123456789ABCDEFull);
  // The first member is the high half; a low half with its top bit set must not spread into it.
  EXPECT_EQ(UnsignedWideToUInt64({0, 0xFFFFFFFFu}), 0xFFFFFFFFull);
  EXPECT_EQ(FenGetWindowsVersion(), 0);
}
