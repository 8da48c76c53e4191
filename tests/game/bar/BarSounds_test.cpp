// Tests of the bar's sound cues on the sound fixture's device: the purchase loops swell in and
// fade out on the frame clock, restart from silence, and every cue is silent without its sound.
#include <gtest/gtest.h>

#include "../sound/SoundsFixture.h"
#include "game/bar/BarMenuMgr.h"
#include "game/bar/BarSounds.h"
#include "vex/VexSound.h"

namespace {

class BarSoundsTest : public SoundsTest {};

TEST_F(BarSoundsTest, LoopsFadeInOverHalfASecondAndRestartFromSilence) {
  Register(kBarSoundTrainingWorkers, 22050);
  ASSERT_EQ(BarSounds_StartTrainWorkersLoop(), 1);
  EXPECT_TRUE(IsPlaying(kBarSoundTrainingWorkers));
  // Frames of 0 ms hold the volume; frames of 100 ms add a fifth each.
  struct {
    DWORD frame;
    int volume;
  } const steps[] = {{0, 0}, {100, 20}, {0, 20}, {100, 40}, {300, 100}, {100, 100}};
  for (const auto& s : steps) {
    Advance(s.frame);
    EXPECT_NEAR(VolumeOf(kBarSoundTrainingWorkers), s.volume, 1) << s.frame;
  }
  // Started again while fading out: back to silence and in again.
  ASSERT_EQ(BarSounds_StopTrainWorkersLoop(kBarLoopFadeOutSlowMs), 1);
  Advance(750);
  EXPECT_NEAR(VolumeOf(kBarSoundTrainingWorkers), 50, 1);
  ASSERT_EQ(BarSounds_StartTrainTechsLoop(), 1);  // the technicians share the sound
  EXPECT_EQ(VolumeOf(kBarSoundTrainingWorkers), 0);
  Advance(250);
  EXPECT_NEAR(VolumeOf(kBarSoundTrainingWorkers), 50, 1);
}

TEST_F(BarSoundsTest, StoppingFadesOverTheGivenTimeAndStopsAtTheEnd) {
  Register(kBarSoundDeliveringMaterials, 22050);
  ASSERT_EQ(BarSounds_StartDeliverMaterialsLoop(), 1);
  Advance(500);
  ASSERT_EQ(BarSounds_StopDeliverMaterialsLoop(kBarLoopFadeOutQuickMs), 1);
  Advance(175);
  EXPECT_NEAR(VolumeOf(kBarSoundDeliveringMaterials), 50, 1);
  Advance(175);
  EXPECT_FALSE(IsPlaying(kBarSoundDeliveringMaterials));
  // The manager's stop at level end reaches both loops.
  ASSERT_EQ(BarSounds_StartDeliverMaterialsLoop(), 1);
  CBarMenuMgr menus;
  menus.StopLoopingSounds();
  Advance(kBarLoopFadeOutQuickMs);
  EXPECT_FALSE(IsPlaying(kBarSoundDeliveringMaterials));
}

TEST_F(BarSoundsTest, CuesWithoutTheirSoundOrWithSoundOffAreSilent) {
  EXPECT_EQ(BarSounds_StartTrainWorkersLoop(), 0);
  EXPECT_EQ(BarSounds_StopDeliverMaterialsLoop(350), 0);
  BarSounds_TabClick();
  BarSounds_GoalCheck();
  BarSounds_WorkerResGetDone();
  auto started = [&] {
    int n = 0;
    for (const SSoundsEvent& e : Events(SSoundsEvent::kPlay)) n += e.result ? 1 : 0;
    return n;
  };
  EXPECT_EQ(started(), 0);
  Register(kBarSoundTabClick);
  CSound::s_bSoundOn = 0;
  BarSounds_TabClick();
  CSound::s_bSoundOn = 1;
  EXPECT_EQ(started(), 0);
  BarSounds_TabClick();
  EXPECT_EQ(started(), 1);
}

}  // namespace
