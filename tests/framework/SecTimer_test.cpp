// The seconds countdown: which frames count and how far, the command posted at zero, the
// minutes-and-seconds split and the 24-byte save record.
#include "framework/SecTimer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "FakeGameClock.h"
#include "FenGuiTestSink.h"
#include "framework/FenGameWnd.h"

namespace {

// Tests the countdown by moving a fake clock by hand and catching posted commands in a sink. The
// fixture points the global window handle at the sink, Started makes a timer in step with the
// clock, and FrameOfCommand advances both until a command arrives. Tests of time splitting and of
// the save record need neither clock nor sink, so they stand outside the fixture.
class SecTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink belongs to this fixture, so the global handle must be put back before the fixture
    // is destroyed.
    savedWindow = g_hWnd;
    g_hWnd = sink.window;
  }
  void TearDown() override { g_hWnd = savedWindow; }
  // A timer whose clock reading is now.
  CSecTimer Started(DWORD seconds, DWORD maxStep, int command) {
    CSecTimer t;
    t.m_dwSecondsLeft = seconds;
    t.m_dwMaxFrameStep = maxStep;
    t.m_nCommand = command;
    // With the last reading equal to the clock, the first Update measures exactly the step added
    // before it.
    t.m_dwLastTime = clock.now;
    return t;
  }
  // Runs frames of `step` ms until the command arrives; the frame it arrived on, or 0 when
  // it did not within `limit` frames.
  int FrameOfCommand(CSecTimer& t, DWORD step, int limit = 1000) {
    for (int frame = 1; frame <= limit; ++frame) {
      clock.now += step;
      t.Update();
      const auto ids = sink.TakeIds();
      if (!ids.empty()) {
        // Comparing the whole list also catches a command posted twice in one frame.
        EXPECT_EQ(ids, std::vector<DWORD>{DWORD(t.m_nCommand)});
        return frame;
      }
    }
    return 0;
  }

  FakeGameClock clock{5000};
  FenGuiCommandSink sink;
  HWND savedWindow = nullptr;
};

TEST_F(SecTimerTest, PostsItsCommandWhenTheCountEnds) {
  // A frame is first cut to 100 ms and then dropped if it still exceeds maxStep: 150 becomes 100,
  // which counts under a limit of 100 but not under 99. With 70 ms frames a second takes 15 frames
  // (1050 ms) and the spare 50 ms are lost, so two seconds end on frame 30; carrying them over
  // would end on frame 29.
  struct {
    const char* what;
    DWORD seconds, maxStep, step;
    int frame;  // of the command; 0: never
  } rows[] = {
      {"40 ms frames", 2, 100, 40, 50},
      {"long frames count as 100 ms", 2, 100, 150, 20},
      {"long frames do not count under a small largest step", 2, 99, 150, 0},
      {"frames over the largest step do not count", 2, 30, 40, 0},
      {"the part past a full second is dropped", 2, 100, 70, 30},
      {"one second", 1, 1000, 250, 10},
  };
  for (auto& r : rows) {
    CSecTimer t = Started(r.seconds, r.maxStep, 42007);
    EXPECT_EQ(FrameOfCommand(t, r.step, 200), r.frame) << r.what;
    if (r.frame) {
      EXPECT_EQ(t.m_dwSecondsLeft, 0u) << r.what;
      // The same timer keeps running after its command, and another 100 frames at zero must stay
      // silent.
      EXPECT_EQ(FrameOfCommand(t, r.step, 100), 0) << r.what << ": posted once";
    } else {
      EXPECT_EQ(t.m_dwSecondsLeft, r.seconds) << r.what;
    }
  }
}

TEST_F(SecTimerTest, StoppedTimersDoNothing) {
  struct {
    const char* what;
    DWORD seconds;
    bool paused;
  } rows[] = {{"count at zero", 0, false}, {"paused", 5, true}};
  for (auto& r : rows) {
    CSecTimer t = Started(r.seconds, 100, 9);
    t.m_bPaused = r.paused;
    const DWORD last = t.m_dwLastTime;
    // The clock moves on by 50 x 100 = 5000 ms here, so an unchanged m_dwLastTime shows that
    // Update returned before taking the time.
    EXPECT_EQ(FrameOfCommand(t, 100, 50), 0) << r.what;
    EXPECT_EQ(t.m_dwSecondsLeft, r.seconds) << r.what;
    EXPECT_EQ(t.m_dwLastTime, last) << r.what << ": the clock is not even read";
    EXPECT_EQ(t.m_dwMsGathered, 0u) << r.what;
  }
  // After a pause, the first frame is capped like any other long one.
  CSecTimer t = Started(1, 100, 9);
  t.m_bPaused = true;
  clock.now += 60000;
  t.Update();
  t.m_bPaused = false;
  // The paused Update left the last reading alone, so this frame spans 120000 ms, of which 100 are
  // gathered.
  clock.now += 60000;
  t.Update();
  EXPECT_EQ(t.m_dwMsGathered, 100u);
}

TEST_F(SecTimerTest, NoCommandWithoutAPositiveId) {
  for (int command : {0, -3}) {
    CSecTimer t = Started(1, 100, command);
    // Ten frames of 100 ms make up the one second, so the count does reach zero and only the
    // posting is held back.
    for (int i = 0; i < 10; ++i) {
      clock.now += 100;
      t.Update();
    }
    EXPECT_EQ(t.m_dwSecondsLeft, 0u);
    EXPECT_TRUE(sink.TakeIds().empty()) << command;
  }
}

TEST_F(SecTimerTest, ClockWrapCountsAsAShortStep) {
  clock.now = 0xFFFFFFF0u;
  CSecTimer t = Started(3, 100, 1);
  // The clock goes from 0xFFFFFFF0 to 24, and the unsigned difference of the two is still 40.
  clock.now += 40;  // wraps past zero
  t.Update();
  EXPECT_EQ(t.m_dwMsGathered, 40u);
}

TEST(SecTimer, FormatTimeSplitsMinutesAndSeconds) {
  struct {
    DWORD seconds;
    int minutes, rest;
  } rows[] = {{0, 0, 0}, {59, 0, 59}, {60, 1, 0}, {3599, 59, 59}, {3600, 60, 0}, {4294967295u, 71582788, 15}};
  for (auto& r : rows) {
    CSecTimer t;
    t.m_dwSecondsLeft = r.seconds;
    int m = -1, s = -1;
    // Hours are not split off, so 3600 gives 60 and 0. The largest DWORD gives 71582788 minutes
    // (4294967280 seconds) and 15 over, which still fits an int.
    t.FormatTime(&m, &s);
    EXPECT_EQ(m, r.minutes) << r.seconds;
    EXPECT_EQ(s, r.rest) << r.seconds;
    int untouched = -1;
    // With either pointer null the other output must stay unwritten, so one variable can serve
    // both calls.
    t.FormatTime(&untouched, nullptr);
    t.FormatTime(nullptr, &untouched);
    EXPECT_EQ(untouched, -1);
  }
}

TEST(SecTimer, SaveRecordRoundTrips) {
  CSecTimer t;
  t.m_dwSecondsLeft = 0x01020304;
  t.m_dwMaxFrameStep = 100;
  t.m_nCommand = -2;
  t.m_dwLastTime = 0xA0B0C0D0;
  t.m_dwMsGathered = 999;
  t.m_bPaused = true;
  std::array<BYTE, 32> buf{};
  // The filler differs from zero so that a byte Save skips inside the record, or writes beyond its
  // 24, shows up.
  buf.fill(0xEE);
  ASSERT_EQ(t.Save(buf.data()), buf.data() + CSecTimer::kSaveSize);
  // Six four-byte words, low byte first: seconds left, largest step, command, last time, gathered
  // milliseconds, paused. The command -2 becomes FE FF FF FF, and 999 becomes E7 03 00 00.
  const BYTE expected[24] = {4, 3, 2, 1, 100, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
                             0xD0, 0xC0, 0xB0, 0xA0, 0xE7, 3, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(buf.data(), expected, 24));
  EXPECT_EQ(buf[24], 0xEE) << "nothing written past the record";

  CSecTimer back;
  ASSERT_EQ(back.Load(buf.data()), buf.data() + CSecTimer::kSaveSize);
  EXPECT_EQ(back.m_dwSecondsLeft, t.m_dwSecondsLeft);
  EXPECT_EQ(back.m_dwMaxFrameStep, t.m_dwMaxFrameStep);
  EXPECT_EQ(back.m_nCommand, t.m_nCommand);
  EXPECT_EQ(back.m_dwLastTime, t.m_dwLastTime);
  EXPECT_EQ(back.m_dwMsGathered, t.m_dwMsGathered);
  EXPECT_TRUE(back.m_bPaused);

  // Any non-zero paused word reads as paused; a running timer writes 0.
  buf[20] = 0;
  // Only the third byte of the paused word is set, so a Load that looked at the first byte alone
  // would fail here.
  buf[22] = 7;
  ASSERT_NE(back.Load(buf.data()), nullptr);
  EXPECT_TRUE(back.m_bPaused);
  back.m_bPaused = false;
  // The 7 is still in the buffer, so Save has to overwrite all four bytes of the word to clear it.
  back.Save(buf.data());
  EXPECT_EQ(buf[20] | buf[21] | buf[22] | buf[23], 0);
  buf.fill(0);
  ASSERT_NE(back.Load(buf.data()), nullptr);
  EXPECT_FALSE(back.m_bPaused);

  EXPECT_EQ(t.Save(nullptr), nullptr);
  EXPECT_EQ(back.Load(nullptr), nullptr);
}

}  // namespace
