// The millisecond clocks, wrap-safe tick comparisons, and Sleep with its pollers.
#include "base/platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Clock, TickCountAndTimeGetTimeAgreeAndAdvance) {
  const DWORD a = GetTickCount();
  const DWORD t = timeGetTime();
  EXPECT_LE(a, t);
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  const DWORD b = GetTickCount();
  // Unsigned subtraction stays right even if the count wraps between the readings, and 10 rather
  // than 15 leaves room for a coarse clock.
  EXPECT_GE(b - a, 10u);
}

TEST(Clock, TickComparisonsSurviveTheWrap) {
  struct Row { DWORD later, earlier; LONG diff; };
  // The third row traces modulo 2^32: 16 ticks from 0xFFFFFFF0 up to the wrap, then 5 more, give
  // 21.
  const Row rows[] = {
      {100, 40, 60},
      {40, 100, -60},
      {5, 0xFFFFFFF0u, 21},   // the count wrapped between the two readings
      {0xFFFFFFF0u, 5, -21},
      {0, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.diff, TickDiff(r.later, r.earlier)) << r.later << " " << r.earlier;
    EXPECT_EQ(r.diff >= 0, TickReached(r.later, r.earlier));
  }
}

TEST(Clock, SleepWaitsAndRunsOnlyThisThreadsPollers) {
  std::atomic<int> mine{0}, theirs{0};
  const int id = Sleep_AddPoller([&] { ++mine; });
  int otherId = 0;
  std::thread other([&] { otherId = Sleep_AddPoller([&] { ++theirs; }); });
  // Joining first makes sure the other thread's poller is registered, and otherId written, before
  // this thread sleeps.
  other.join();

  const DWORD before = GetTickCount();
  Sleep(20);
  EXPECT_GE(GetTickCount() - before, 20u);
  EXPECT_GE(mine.load(), 2);
  EXPECT_EQ(0, theirs.load());

  Sleep_RemovePoller(id);
  Sleep_RemovePoller(otherId);
  const int seen = mine.load();
  Sleep(5);
  EXPECT_EQ(seen, mine.load());
}

TEST(Clock, APollerMayRemoveItselfAndZeroSleepStillPolls) {
  int calls = 0;
  int id = 0;
  // The id is captured by reference because it is assigned only after Sleep_AddPoller returns; a
  // copy would still hold 0.
  id = Sleep_AddPoller([&] {
    ++calls;
    Sleep_RemovePoller(id);
  });
  Sleep(0);
  Sleep(10);
  EXPECT_EQ(1, calls);
  Sleep_RemovePoller(id);  // already gone: harmless
}

TEST(WinTypes, FixedWidths) {
  static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(WPARAM) == 4 && sizeof(LPARAM) == 4);
  static_assert(sizeof(RECT) == 16);
  EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
  EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
  // Red sits in the lowest byte: 1 + (2 << 8) + (3 << 16) = 0x030201.
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}
