// The millisecond clocks agree and never run backwards.
#include "base/platform/Clock.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Clock, TickCountAndTimeGetTimeAgreeAndAdvance) {
  const DWORD a = GetTickCount();
  const DWORD t = timeGetTime();
  EXPECT_LE(a, t);
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  const DWORD b = GetTickCount();
  EXPECT_GE(b - a, 10u);
}

TEST(WinTypes, FixedWidths) {
  static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(WPARAM) == 4 && sizeof(LPARAM) == 4);
  static_assert(sizeof(RECT) == 16);
  EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
  EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}
