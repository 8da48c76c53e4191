// The blackout alarm on a recording sound device: it starts once, stops at once when the threat
// goes, fades over 3 s when the blackout comes, ends with the bar, and is silent without its sound.
#include <gtest/gtest.h>

#include "game/bar/TopBar.h"
#include "game/sound/SoundsFixture.h"
#include "game/town/MapMgr.h"

namespace {

constexpr const char* kAlarm = "GAME_BLACKOUTALARM";

class TopBarAlarm : public SoundsTest {
 protected:
  void TearDown() override {
    g_TopBar.Term();
    g_MapMgr.Term();
    SoundsTest::TearDown();
  }
};

TEST_F(TopBarAlarm, StartsOnceStopsAtOnceAndFadesAtTheBlackout) {
  g_MapMgr.Term();  // no construction threatens a blackout
  Register(kAlarm, 22050);
  g_TopBar.StartBlackoutAlarm();
  g_TopBar.StartBlackoutAlarm();
  EXPECT_TRUE(g_TopBar.IsDoingBlackoutAlarm());
  const auto plays = Events(SSoundsEvent::kPlayBuf, kAlarm);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_TRUE(plays[0].flag);  // looping
  EXPECT_EQ(plays[0].pan, 0);
  EXPECT_TRUE(IsPlaying(kAlarm));

  // The threat is gone: the next frame stops it at once.
  g_TopBar.Update();
  EXPECT_FALSE(g_TopBar.IsDoingBlackoutAlarm());
  EXPECT_EQ(Events(SSoundsEvent::kStopBuf, kAlarm).size(), 1u);
  EXPECT_TRUE(Events(SSoundsEvent::kFade, kAlarm).empty());
  EXPECT_FALSE(IsPlaying(kAlarm));

  // The blackout has come: it dies away over 3 s and stops.
  g_TopBar.StartBlackoutAlarm();
  g_MapMgr.StartBlackout();
  g_TopBar.Update();
  EXPECT_FALSE(g_TopBar.IsDoingBlackoutAlarm());
  const auto fades = Events(SSoundsEvent::kFade, kAlarm);
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].volume, 0);
  EXPECT_EQ(fades[0].ms, 3000u);
  EXPECT_TRUE(fades[0].flag);
  Advance(1500);
  EXPECT_TRUE(IsPlaying(kAlarm));
  Advance(1600);
  EXPECT_FALSE(IsPlaying(kAlarm));
  // During the blackout no construction counts as a threat: it stays off.
  g_TopBar.Update();
  EXPECT_FALSE(g_TopBar.IsDoingBlackoutAlarm());
  g_MapMgr.EndBlackout();

  // The bar's end ends it.
  g_TopBar.StartBlackoutAlarm();
  g_TopBar.Term();
  EXPECT_FALSE(g_TopBar.IsDoingBlackoutAlarm());
  EXPECT_FALSE(IsPlaying(kAlarm));
}

TEST_F(TopBarAlarm, WithoutItsSoundThereIsNoAlarm) {
  g_TopBar.StartBlackoutAlarm();
  EXPECT_FALSE(g_TopBar.IsDoingBlackoutAlarm());
  EXPECT_TRUE(Events(SSoundsEvent::kPlayBuf).empty());
  g_TopBar.EndBlackoutAlarm();
  EXPECT_TRUE(Events(SSoundsEvent::kStopBuf).empty());
}

}  // namespace
