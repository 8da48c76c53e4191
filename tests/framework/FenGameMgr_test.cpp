// Frame timing of the game manager base on a fake clock: the frame time and its cap, the
// frame-rate limiter's waits, and the frames-per-second count.
#include "framework/FenGameMgr.h"

#include "FakeGameClock.h"
#include "framework/FenGameWnd.h"

#include <gtest/gtest.h>

namespace {

TEST(FenGameMgr, FrameTimeIsTheGapBetweenUpdatesCappedAt100) {
  FakeGameClock clock(1000);
  CFenGameMgr mgr;
  mgr.ResetTime();
  struct Row { DWORD gap; DWORD frameTime; };
  const Row rows[] = {
      {30, 30},    // the first frame counts from the reset
      {25, 25},
      {0, 0},
      {100, 100},
      {101, 100},
      {5000, 100},  // a long stall never moves the game clocks by more than 100 ms
      {17, 17},
  };
  for (const Row& r : rows) {
    clock.now += r.gap;
    EXPECT_TRUE(mgr.OnUpdate());
    EXPECT_EQ(r.frameTime, mgr.GetFrameTime()) << "gap " << r.gap;
  }
  EXPECT_TRUE(clock.sleeps.empty());  // no limit, no wait
}

TEST(FenGameMgr, FrameTimeAcrossTheClockWrap) {
  FakeGameClock clock(0xFFFFFFF0u);
  CFenGameMgr mgr;
  mgr.ResetTime();
  clock.now += 0x20;
  mgr.OnUpdate();
  EXPECT_EQ(0x20u, mgr.GetFrameTime());
}

TEST(FenGameMgr, LimiterWaitsOnlyWhenFramesBunch) {
  FakeGameClock clock(1000);
  CFenGameMgr mgr;
  mgr.ResetTime();
  mgr.SetFpsLimit(60);  // 16 ms a frame
  mgr.SetUsingSleep(true);
  struct Row { DWORD gap; DWORD wait; DWORD frameTime; };
  // gap: from the end of the previous frame's wait to the start of this frame.
  const Row rows[] = {
      {25, 0, 25},  // the first limited frame never waits
      {10, 6, 10},
      {25, 0, 31},  // the frame time counts the previous frame's wait
      {16, 0, 16},
      {15, 1, 15},
      {0, 16, 1},
  };
  for (const Row& r : rows) {
    clock.sleeps.clear();
    clock.now += r.gap;
    mgr.OnUpdate();
    EXPECT_EQ(r.frameTime, mgr.GetFrameTime()) << "gap " << r.gap;
    if (r.wait == 0) {
      EXPECT_TRUE(clock.sleeps.empty()) << "gap " << r.gap;
    } else {
      EXPECT_EQ(std::vector<DWORD>{r.wait}, clock.sleeps) << "gap " << r.gap;
    }
  }
}

TEST(FenGameMgr, LimiterBusyWaitsWithoutSleeping) {
  FakeGameClock clock(1000);
  CFenGameMgr mgr;
  mgr.ResetTime();
  mgr.SetFpsLimit(60);
  mgr.OnUpdate();
  clock.stepPerRead = 1;
  const DWORD start = clock.now;
  mgr.OnUpdate();
  EXPECT_TRUE(clock.sleeps.empty());
  // The previous frame's wait ended at once, so this one waits out about a whole frame.
  EXPECT_GE(DWORD(clock.now - start), 16u);
  EXPECT_LE(DWORD(clock.now - start), 20u);
}

TEST(FenGameMgr, SnoozeReturnsOnTheFirstReadingPastTheTime) {
  FakeGameClock clock(500);
  clock.stepPerRead = 1;
  CFenGameMgr mgr;
  mgr.Snooze(6);
  // Readings 500 (start), 501 ... 507: the first one greater than 506 ends the wait.
  EXPECT_EQ(508u, clock.now);
}

TEST(FenGameMgr, LimitSetToggleAndClear) {
  FakeGameClock clock(1000);
  CFenGameMgr mgr;
  mgr.SetUsingSleep(true);
  mgr.ResetTime();
  EXPECT_FALSE(mgr.IsFpsLimit());
  EXPECT_TRUE(mgr.ToggleFpsLimit(30));
  EXPECT_TRUE(mgr.IsFpsLimit());
  mgr.OnUpdate();
  clock.now += 10;
  mgr.OnUpdate();
  EXPECT_EQ(std::vector<DWORD>{23}, clock.sleeps);  // 1000 / 30 = 33 ms a frame
  EXPECT_FALSE(mgr.ToggleFpsLimit(30));
  EXPECT_FALSE(mgr.IsFpsLimit());
  mgr.SetFpsLimit(60);
  mgr.SetFpsLimit(0);
  EXPECT_FALSE(mgr.IsFpsLimit());
  clock.sleeps.clear();
  mgr.OnUpdate();
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FenGameMgr, FramesPerSecondChangeOnlyAfterAFullSecond) {
  FakeGameClock clock(1000);
  CFenGameMgr mgr;
  mgr.ResetTime();
  mgr.ResetFps(true);
  for (int frame = 1; frame <= 39; ++frame) {
    clock.now += 25;
    mgr.OnUpdate();
  }
  EXPECT_EQ(0u, mgr.GetFps());  // 975 ms: no window completed yet
  clock.now += 25;
  mgr.OnUpdate();
  EXPECT_EQ(40u, mgr.GetFps());  // the frame that closes the window counts
  for (int frame = 1; frame <= 20; ++frame) {
    clock.now += 50;
    mgr.OnUpdate();
  }
  EXPECT_EQ(20u, mgr.GetFps());
  mgr.ResetFps(false);
  EXPECT_EQ(20u, mgr.GetFps());
  mgr.ResetFps(true);
  EXPECT_EQ(0u, mgr.GetFps());
}

TEST(FenGameMgr, InitNeedsAWindowWithAPlatformWindow) {
  CFenGameMgr mgr;
  EXPECT_FALSE(mgr.Init(nullptr, ""));
  CFenGameWnd notCreated;
  EXPECT_FALSE(mgr.Init(&notCreated, ""));
  EXPECT_FALSE(mgr.IsValid());
  // Everything the window passes on is left alone by the base.
  EXPECT_FALSE(mgr.OnCommand(0, 40002, 0) || mgr.OnKeyDown(27, 53) || mgr.OnLButtonDown(1, 5, 5) ||
               mgr.OnInactiveUpdate() || mgr.OnPaint());
}

}  // namespace
