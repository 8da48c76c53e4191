// Volume fades and pan slides advanced over a test clock, checked at the device and in the
// samples pulled from the mixer.
#include <gtest/gtest.h>

#include <vector>

#include "devices/sound/DirectSoundMgr.h"
#include "devices/sound/SoundMixer.h"

namespace {

// Global because the manager's time source is a plain function pointer, which cannot carry the
// fixture.
DWORD g_Clock = 0;
DWORD TestClock() { return g_Clock; }

class SoundEffectsTest : public ::testing::Test {
 protected:
  SoundEffectsTest() : mixer(8000, 8) {
    EXPECT_TRUE(mgr.Init(nullptr, 2, 0, &mixer));
    g_Clock = 10000;
    mgr.SetTimeSource(&TestClock);
    // One long sound of a constant level, 16-bit mono at the mixer's rate.
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = 8000;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = 16000;
    std::vector<BYTE> bytes;
    // 80000 samples last ten seconds, and the mixer moves on by frames pulled rather than by the
    // test clock, so the sound does not run out during a test.
    for (int i = 0; i < 80000; ++i) {
      bytes.push_back(16000 & 0xFF);
      bytes.push_back(16000 >> 8);
    }
    sound = mgr.CreateBufferFromSplitWaveData(&f, bytes.data(), static_cast<DWORD>(bytes.size()),
                                              DSB_ENGINE_FLAGS, 0);
  }

  // Moves the test clock on and advances the effects at it.
  void At(DWORD ms) {
    g_Clock = 10000 + ms;
    // kNow makes the manager read TestClock; UpdateResults passes explicit times instead.
    mgr.UpdateEffects(CDirectSoundMgr::kNow);
  }

  int16_t Heard() {
    int16_t out[2];
    mixer.Pull(out, 1);
    return out[0];
  }

  size_t EffectCount() {
    size_t n = 0;
    for (auto* e = mgr.GetEffectList().GetFirst(); e; e = e->Next()) ++n;
    return n;
  }

  CSoundMixer mixer;
  CDirectSoundMgr mgr;
  CDirectSoundBuffer* sound = nullptr;
};

TEST_F(SoundEffectsTest, FadeRunsAStraightLineAndEnds) {
  for (const BOOL stop : {0, 1}) {
    SCOPED_TRACE(stop);
    ASSERT_TRUE(sound->Play());
    sound->SetVolume(100);
    // The first round leaves the clock at 11000, and the fade has to start at the time At counts
    // from.
    g_Clock = 10000;
    ASSERT_TRUE(sound->FadeVolume(0, 1000, stop));
    // The percentage moves in a straight line, not the decibels: 250 of 1000 ms from 100 to 0 is
    // 75 percent, which the table then turns into a level.
    const struct { DWORD at; int percent; } steps[] = {{250, 75}, {500, 50}, {750, 25}};
    for (const auto& s : steps) {
      At(s.at);
      EXPECT_EQ(sound->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDBTable[s.percent]) << s.at;
      EXPECT_EQ(EffectCount(), 1u);
    }
    EXPECT_EQ(Heard(), 16000 * 26 / 256);  // -20 dB: a tenth of the amplitude, channel level 26
    At(1000);
    EXPECT_EQ(sound->GetVolumeDB(), -10000);
    EXPECT_EQ(EffectCount(), 0u);
    EXPECT_EQ(sound->IsPlaying(), !stop);
    EXPECT_EQ(Heard(), 0);
    sound->Stop();
  }
}

TEST_F(SoundEffectsTest, EffectsMoveOncePerMillisecond) {
  sound->Play();
  sound->FadeVolume(0, 1000, 0);
  At(250);
  // Had the repeated update moved the fade, this 10 would be overwritten with 75. At 500 the fade
  // returns to its own line, at 50, rather than going on from 10.
  sound->SetVolume(10);
  At(250);  // the same time again: nothing moves
  EXPECT_EQ(sound->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDBTable[10]);
  At(500);
  EXPECT_EQ(sound->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDBTable[50]);
}

TEST_F(SoundEffectsTest, ANewFadeReplacesTheOldOneAndAPanSlideLeavesItAlone) {
  sound->Play();
  sound->FadeVolume(0, 1000, 1);
  sound->FadeVolume(50, 500, 0);
  EXPECT_EQ(EffectCount(), 1u);
  sound->SlidePan(-100, 100, 1000, 0);
  EXPECT_EQ(EffectCount(), 2u);
  At(500);
  // The replaced fade would have stopped the sound at 1000; the new one ends at 500.
  EXPECT_EQ(sound->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDBTable[50]);
  // Half the way from -100 to 100; the slide is now the one effect left.
  EXPECT_EQ(sound->GetPan(), 0);
  EXPECT_EQ(EffectCount(), 1u);
  At(1000);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(sound->GetPan(), 100);
  EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(SoundEffectsTest, PanSlideIsHeardMovingAcross) {
  sound->Play();
  sound->SlidePan(-100, 100, 1000, 0);
  int16_t out[2];
  mixer.Pull(out, 1);
  // SlidePan applies its starting position during the call, so the right side is silent before any
  // update.
  EXPECT_EQ(out[1], 0);
  At(1000);
  mixer.Pull(out, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 16000);
}

TEST_F(SoundEffectsTest, AFadeOnAStoppedSoundEndsWithoutChangingIt) {
  sound->Play();
  sound->SetVolume(80);
  sound->FadeVolume(0, 1000, 1);
  sound->Stop();
  At(100);
  EXPECT_EQ(EffectCount(), 0u);
  // The fade's line would be at 72 percent by now, so the unchanged 80 shows that the effect was
  // dropped rather than applied.
  EXPECT_EQ(sound->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDBTable[80]);
  EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(SoundEffectsTest, ZeroDurationAppliesAtOnceAndKeepsPlaying) {
  sound->Play();
  // With no duration the level is set within the call, no effect is listed and the stop flag is
  // ignored.
  EXPECT_TRUE(sound->FadeVolume(30, 0, 1));
  EXPECT_EQ(sound->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDBTable[30]);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(EffectCount(), 0u);
  EXPECT_TRUE(sound->SlidePan(0, 100, 0, 1));
  EXPECT_EQ(sound->GetPan(), 100);
}

TEST_F(SoundEffectsTest, FadeStartsFromTheLevelReadBack) {
  sound->Play();
  sound->SetVolume(19);  // reads back as 20
  sound->FadeVolume(0, 1000, 0);
  // The fade starts from 20, so its first update, with no time passed, already lifts the level
  // from the entry for 19 to the entry for 20.
  At(0);
  EXPECT_EQ(sound->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDBTable[20]);
}

TEST_F(SoundEffectsTest, EndEffectsFinishesAtOnce) {
  // GetFreeInst gives the sound itself while it is idle and a duplicate once it plays, so its
  // order against Play matters.
  CDirectSoundBufferInst* other = sound->GetFreeInst();
  ASSERT_EQ(other, sound);
  sound->Play();
  CDirectSoundBufferInst* dup = sound->GetFreeInst();
  dup->Play();
  sound->FadeVolume(40, 1000, 0);
  dup->FadeVolume(0, 1000, 1);
  // Each effect jumps to its own target and then obeys its own stop flag.
  EXPECT_TRUE(mgr.EndEffects());
  EXPECT_EQ(EffectCount(), 0u);
  EXPECT_EQ(sound->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDBTable[40]);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_FALSE(dup->IsPlaying());
}

TEST_F(SoundEffectsTest, UpdateResults) {
  EXPECT_FALSE(mgr.UpdateEffects(5));  // nothing to advance
  sound->Play();
  sound->FadeVolume(0, 100, 0);
  EXPECT_TRUE(mgr.UpdateEffects(10050));
  mgr.Term();
  EXPECT_FALSE(mgr.UpdateEffects(10060));
  EXPECT_FALSE(mgr.EndEffects());
}

TEST_F(SoundEffectsTest, EffectsKeepMovingAcrossTheClocksWrap) {
  g_Clock = 0xFFFFFF00u;
  sound->Play();
  sound->FadeVolume(0, 1000, 0);
  g_Clock = 0xFFFFFF00u + 100;
  mgr.UpdateEffects(CDirectSoundMgr::kNow);
  // The clock now reads 244, but the unsigned difference 244 - 0xFFFFFF00 is still 500, half of
  // the fade.
  g_Clock = 0xFFFFFF00u + 500;  // wrapped past zero, below the last update's time
  mgr.UpdateEffects(CDirectSoundMgr::kNow);
  EXPECT_EQ(sound->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDBTable[50]);
}

}  // namespace
