// A job's sound loop on a mixing sound device: one shared sound per job type that starts looping
// once and afterwards only changes its volume, fades for the selection only while it plays, and
// stops at once or fades out to a stop; types without a sound make no request.
#include <gtest/gtest.h>

#include "game/sound/Sounds.h"
#include "game/sound/SoundsFixture.h"
#include "game/town/HouseJob.h"
#include "game/town/MapPlot.h"
#include "vex/VexSoundMgr.h"

namespace {

class JobSoundLoop : public SoundsTest {
 protected:
  void SetUp() override {
    SoundsTest::SetUp();
    CSoundMgr::SetMasterVolume(50);
    ASSERT_NE(Register("GAME_HOUSE_CONSTRUCT", 22050), nullptr);
  }
  void StartJob(int type) { ASSERT_TRUE(plot.GetJob()->Init(0, type, 1, 10000, 1, 0, false)); }
  CMapPlot plot;
};

TEST_F(JobSoundLoop, StartsOnceThenOnlyChangesItsVolume) {
  StartJob(kJobConstruct);
  // Nothing plays yet: the selection's fade has nothing to fade.
  plot.FadeJobSoundLoopToVolume(40, 500);
  EXPECT_TRUE(events.empty());

  plot.PlayJobSoundLoop(100);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, SSoundsEvent::kPlayBuf);
  EXPECT_TRUE(events[0].flag) << "looping";
  EXPECT_EQ(events[0].volume, Sounds_ScaleVolumeToMaster(100));
  EXPECT_TRUE(IsPlaying("GAME_HOUSE_CONSTRUCT"));

  // A second plot of the same type: the playing loop only takes the volume.
  events.clear();
  plot.PlayJobSoundLoop(40);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, SSoundsEvent::kSetVolume);
  EXPECT_EQ(events[0].volume, Sounds_ScaleVolumeToMaster(40));

  events.clear();
  plot.FadeJobSoundLoopToVolume(100, 500);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, SSoundsEvent::kFade);
  EXPECT_EQ(events[0].volume, Sounds_ScaleVolumeToMaster(100));
  EXPECT_EQ(events[0].ms, 500u);
  EXPECT_FALSE(events[0].flag) << "a selection fade never stops the loop";
}

TEST_F(JobSoundLoop, StopsAtOnceOrFadesOutToAStop) {
  StartJob(kJobConstruct);
  plot.PlayJobSoundLoop(100);
  events.clear();
  CMapPlot::StopJobSoundLoop(kJobConstruct, true);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, SSoundsEvent::kFade);
  EXPECT_EQ(events[0].volume, 0);
  EXPECT_EQ(events[0].ms, 500u);
  EXPECT_TRUE(events[0].flag) << "stopped at the end";
  Advance(600);
  EXPECT_FALSE(IsPlaying("GAME_HOUSE_CONSTRUCT"));

  plot.PlayJobSoundLoop(100);
  ASSERT_TRUE(IsPlaying("GAME_HOUSE_CONSTRUCT"));
  CMapPlot::StopJobSoundLoop(kJobConstruct, false);
  EXPECT_FALSE(IsPlaying("GAME_HOUSE_CONSTRUCT"));

  // Jobs without a loop ask nothing of the sound registry.
  events.clear();
  StartJob(kJobInterest);
  plot.PlayJobSoundLoop(100);
  plot.FadeJobSoundLoopToVolume(40, 500);
  CMapPlot::StopJobSoundLoop(kJobInterest, true);
  EXPECT_TRUE(events.empty());
}

}  // namespace
