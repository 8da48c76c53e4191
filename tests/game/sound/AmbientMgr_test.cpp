// The ambient loop over the recording seam and the fake clock: the loop of each map theme, plays,
// resumes, stops and ends with their fades and unloads, the rain cycle of rain maps in running
// play only, the volume, and the snapshot block with its checks.
#include "game/sound/AmbientMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "game/screenkit/Logics.h"
#include "game/play/PlayState.h"
#include "game/screenkit/WeatherEffects.h"
#include "game/town/MapGlobals.h"
#include "game/sound/SoundsFixture.h"
#include "game/town/LevelMgr.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

namespace {

class AmbientTest : public SoundsTest {
 protected:
  void SetUp() override {
    SoundsTest::SetUp();
    OpenMusicArchive();
    g_pTownEngine = &g_Vex;
    AddLogics(&g_Vex);
  }
  void TearDown() override {
    g_pPlayState = nullptr;
    g_pTownEngine = nullptr;
    g_bStopRain = false;
    g_EventMgr.Clear();
    g_TipMgr.Clear();
    g_dwDeltaTime = 0;
    g_LevelMgr.GetLevelDesc()->nMapRain = 0;
    SoundsTest::TearDown();
  }
  // A play screen that is never started: only its sub-state is read.
  CPlayState play;
  // Rain is falling: drops on the map that start again (a stopped shower's drops only finish).
  static bool Raining() { return Effects_ExistRain() && !g_bStopRain; }
  // Runs frames of 100 ms until the rain switches or the limit passes; the milliseconds it took.
  DWORD FramesUntilRainChanges(DWORD limitMs) {
    const bool was = Raining();
    g_dwDeltaTime = 100;
    DWORD ms = 0;
    while (Raining() == was && ms <= limitMs) {
      g_AmbientMgr.Update();
      ms += 100;
    }
    return ms;
  }
};

TEST_F(AmbientTest, EachThemeHasItsLoopAndNormalMapsDrawTheBirdsWithoutRepeats) {
  Fen_Randomize(11);
  {
    // A manager of its own, so draws other tests made of the program's manager do not count.
    CAmbientMgr fresh;
    std::set<std::string> birds;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(fresh.PlayDefaultAmbientTrackForTheme("Normal", 1000));
      birds.insert(fresh.GetAmbientName());
    }
    EXPECT_EQ(birds, (std::set<std::string>{"BIRDSINPARK", "BURBBIRDS", "COUNTRYBIRDS"}));
  }
  ASSERT_TRUE(g_AmbientMgr.PlayDefaultAmbientTrackForTheme("Normal", 1000));

  struct Row {
    const char* theme;
    const char* loop;  // null: the current loop stays
  } rows[] = {{"Night", "NIGHT"}, {"snow", "SNOW"}, {"Desert", nullptr}, {"NIGHT", "NIGHT"}};
  for (const Row& r : rows) {
    const std::string before = g_AmbientMgr.GetAmbientName();
    EXPECT_EQ(g_AmbientMgr.PlayDefaultAmbientTrackForTheme(r.theme, 1000), r.loop != nullptr) << r.theme;
    EXPECT_EQ(g_AmbientMgr.GetAmbientName(), std::string(r.loop ? r.loop : before.c_str())) << r.theme;
    EXPECT_TRUE(g_AmbientMgr.IsAmbientTrackPlaying()) << r.theme;
  }
  EXPECT_STREQ(g_AmbientMgr.GetAmbientPath(), "AMBIENTS_NIGHT");
  CSound* night = g_AmbientMgr.GetAmbientSound();
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(night->GetTypeFlags(), kSoundTypeMusic);
}

TEST_F(AmbientTest, ALoopFadesInLoopingAndPlayingItAgainChangesNothing) {
  g_AmbientMgr.Init(70);
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_SNOW", "SNOW", 1000));
  auto plays = Events(SSoundsEvent::kPlay, "SNOW");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].volume, 0);
  EXPECT_TRUE(plays[0].flag);
  auto fades = Events(SSoundsEvent::kFade, "SNOW");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].volume, 70);
  EXPECT_EQ(fades[0].ms, 1000u);
  EXPECT_FALSE(fades[0].flag);
  Advance(1000);
  EXPECT_NEAR(VolumeOf("SNOW"), 70, 1);

  events.clear();
  EXPECT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_SNOW", "snow", 1000));
  EXPECT_TRUE(events.empty());
  // Stopped, the same name restarts it with the fade.
  ASSERT_TRUE(g_AmbientMgr.StopAmbientTrack(0));
  EXPECT_FALSE(g_AmbientMgr.IsAmbientTrackPlaying());
  EXPECT_STREQ(g_AmbientMgr.GetAmbientName(), "SNOW");
  events.clear();
  EXPECT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_SNOW", "SNOW", 500));
  EXPECT_EQ(Events(SSoundsEvent::kPlay, "SNOW").size(), 1u);
  EXPECT_EQ(Events(SSoundsEvent::kFade, "SNOW").size(), 1u);
  EXPECT_TRUE(g_AmbientMgr.IsAmbientTrackPlaying());
  // Without a fade it starts at the volume at once.
  g_AmbientMgr.EndAmbientTrack(0);
  events.clear();
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_NIGHT", "NIGHT", 0));
  ASSERT_EQ(events.size(), 2u);  // load, play
  EXPECT_EQ(events[1].volume, 70);
  EXPECT_TRUE(Events(SSoundsEvent::kFade).empty());
}

TEST_F(AmbientTest, StopToggleAndResumeKeepTheLoopCurrent) {
  EXPECT_FALSE(g_AmbientMgr.StopAmbientTrack(250));
  EXPECT_FALSE(g_AmbientMgr.ToggleAmbientTrack(250));
  EXPECT_FALSE(g_AmbientMgr.ResumeAmbientTrack(250));
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack(kAmbientRainPath, kAmbientRainName, 0));
  ASSERT_TRUE(g_AmbientMgr.ToggleAmbientTrack(250));
  auto fades = Events(SSoundsEvent::kFade, "RAIN");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].volume, 0);
  EXPECT_TRUE(fades[0].flag);
  Advance(250);
  EXPECT_FALSE(g_AmbientMgr.IsAmbientTrackPlaying());
  EXPECT_TRUE(IsRegistered("RAIN"));
  EXPECT_TRUE(g_AmbientMgr.StopAmbientTrack(250));  // already silent
  ASSERT_TRUE(g_AmbientMgr.ToggleAmbientTrack(250));
  EXPECT_TRUE(g_AmbientMgr.IsAmbientTrackPlaying());
  EXPECT_TRUE(g_AmbientMgr.ResumeAmbientTrack(250));  // already playing
}

TEST_F(AmbientTest, EndedLoopsWaitUntilSilentAndAtMostOneWaits) {
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_NIGHT", "NIGHT", 0));
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_SNOW", "SNOW", 1000));  // NIGHT fades out
  EXPECT_STREQ(g_AmbientMgr.GetEndedName(), "NIGHT");
  EXPECT_TRUE(IsPlaying("NIGHT"));
  // A second end before the first has finished: the first goes at once, the second waits.
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack(kAmbientRainPath, kAmbientRainName, 1000));
  EXPECT_FALSE(IsRegistered("NIGHT"));
  EXPECT_STREQ(g_AmbientMgr.GetEndedName(), "SNOW");
  g_AmbientMgr.Update();
  EXPECT_TRUE(IsRegistered("SNOW"));
  Advance(1000);
  g_AmbientMgr.Update();
  EXPECT_FALSE(IsRegistered("SNOW"));
  EXPECT_STREQ(g_AmbientMgr.GetEndedName(), "");
  // Ended without a fade: gone from the registry at once.
  ASSERT_TRUE(g_AmbientMgr.EndAmbientTrack(0));
  EXPECT_FALSE(IsRegistered("RAIN"));
  EXPECT_STREQ(g_AmbientMgr.GetAmbientName(), "");
  EXPECT_FALSE(g_AmbientMgr.EndAmbientTrack(0));
  // The screen ending while a loop still fades out takes that loop along.
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_NIGHT", "NIGHT", 0));
  ASSERT_TRUE(g_AmbientMgr.EndAmbientTrack(1000));
  EXPECT_TRUE(IsRegistered("NIGHT"));
  g_AmbientMgr.Term();
  EXPECT_FALSE(IsRegistered("NIGHT"));
  EXPECT_STREQ(g_AmbientMgr.GetEndedName(), "");
}

TEST_F(AmbientTest, TakingBackALoopThatIsFadingOutKeepsItLoaded) {
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack(kAmbientRainPath, kAmbientRainName, 0));
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_SNOW", "SNOW", 1000));
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack(kAmbientRainPath, kAmbientRainName, 1000));
  Advance(1000);
  g_AmbientMgr.Update();
  EXPECT_TRUE(IsPlaying("RAIN"));
  EXPECT_NEAR(VolumeOf("RAIN"), 100, 1);
  Advance(5000);
  g_AmbientMgr.Update();
  EXPECT_TRUE(g_AmbientMgr.IsAmbientTrackPlaying());
}

TEST_F(AmbientTest, AMissingOrDamagedLoopLeavesNoCurrentLoop) {
  CRezPackDir root;
  const std::string ogg = SoundsTest_Ogg();
  RezTest_Add(root, "AMBIENTS/NIGHT.OGG", ogg.substr(0, 200));
  OpenArchive(root);
  EXPECT_FALSE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_NIGHT", "NIGHT", 1000));
  EXPECT_FALSE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_SNOW", "SNOW", 1000));
  EXPECT_STREQ(g_AmbientMgr.GetAmbientName(), "");
  EXPECT_STREQ(g_AmbientMgr.GetAmbientPath(), "");
  EXPECT_EQ(g_AmbientMgr.GetAmbientSound(), nullptr);
  EXPECT_FALSE(g_AmbientMgr.PlayAmbientTrack(nullptr, "SNOW", 1000));
  EXPECT_EQ(g_AmbientMgr.LoadAmbientSound("AMBIENTS_SNOW", nullptr), nullptr);
}

TEST_F(AmbientTest, RainMapsAlternateDrySpellsAndShowersInRunningPlayOnly) {
  Fen_Randomize(5);
  g_LevelMgr.GetLevelDesc()->nMapRain = 1;
  g_LevelMgr.GetLevelDesc()->szMapTheme[0] = 0;
  std::snprintf(g_LevelMgr.GetLevelDesc()->szMapTheme, sizeof g_LevelMgr.GetLevelDesc()->szMapTheme, "Normal");
  g_pPlayState = &play;
  play.m_nSubState = 2;
  g_AmbientMgr.SetupForLevel();
  EXPECT_TRUE(g_AmbientMgr.IsRainLevel());
  const DWORD dry = g_AmbientMgr.GetRainCountdown();
  EXPECT_GE(dry, 30000u);
  EXPECT_LE(dry, 60000u);
  EXPECT_EQ(dry % 1000, 0u);
  ASSERT_TRUE(g_AmbientMgr.PlayDefaultAmbientTrackForTheme("Normal", 1000));

  // Boards, pauses and dialogs (any other sub-state) freeze the countdown.
  g_dwDeltaTime = 100;
  for (int sub : {1, 5, 9}) {
    play.m_nSubState = sub;
    for (int i = 0; i < 1000; ++i) g_AmbientMgr.Update();
  }
  g_pPlayState = nullptr;
  play.m_nSubState = 2;
  for (int i = 0; i < 1000; ++i) g_AmbientMgr.Update();
  EXPECT_EQ(g_AmbientMgr.GetRainCountdown(), dry);
  EXPECT_FALSE(Effects_ExistRain());

  g_pPlayState = &play;
  EXPECT_EQ(FramesUntilRainChanges(70000), dry);
  EXPECT_TRUE(Effects_ExistRain());
  EXPECT_STREQ(g_AmbientMgr.GetAmbientName(), "RAIN");
  const DWORD shower = g_AmbientMgr.GetRainCountdown();
  EXPECT_GE(shower, 20000u);
  EXPECT_LE(shower, 40000u);

  EXPECT_EQ(FramesUntilRainChanges(50000), shower);
  EXPECT_FALSE(Raining());
  EXPECT_TRUE(Effects_ExistRain());  // the last drops finish their fall
  const std::set<std::string> birds = {"BIRDSINPARK", "BURBBIRDS", "COUNTRYBIRDS"};
  EXPECT_TRUE(birds.count(g_AmbientMgr.GetAmbientName()));
  EXPECT_GE(g_AmbientMgr.GetRainCountdown(), 30000u);
  EXPECT_LE(g_AmbientMgr.GetRainCountdown(), 60000u);
}

TEST_F(AmbientTest, DryMapsNeverRain) {
  g_pPlayState = &play;
  play.m_nSubState = 2;
  g_AmbientMgr.SetupForLevel();
  EXPECT_FALSE(g_AmbientMgr.IsRainLevel());
  EXPECT_GT(FramesUntilRainChanges(200000), 200000u);
}

TEST_F(AmbientTest, VolumeChangesReachAPlayingLoopAtOnce) {
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_SNOW", "SNOW", 0));
  g_AmbientMgr.SetVolume(40);
  EXPECT_EQ(g_AmbientMgr.GetVolume(), 40);
  EXPECT_NEAR(VolumeOf("SNOW"), 40, 1);
  events.clear();
  g_AmbientMgr.SetVolume(40);
  EXPECT_TRUE(events.empty());
  g_AmbientMgr.StopAmbientTrack(0);
  g_AmbientMgr.SetVolume(60);
  EXPECT_TRUE(Events(SSoundsEvent::kSetVolume).empty());
  EXPECT_EQ(g_AmbientMgr.GetVolume(), 60);
}

TEST_F(AmbientTest, SilentSwitchLeavesTheLoopLoadedAndStopped) {
  ASSERT_TRUE(g_AmbientMgr.PlayStopAmbientTrack("AMBIENTS_NIGHT", "NIGHT", 1000));
  EXPECT_STREQ(g_AmbientMgr.GetAmbientName(), "NIGHT");
  EXPECT_TRUE(IsRegistered("NIGHT"));
  EXPECT_FALSE(g_AmbientMgr.IsAmbientTrackPlaying());
  auto plays = Events(SSoundsEvent::kPlay, "NIGHT");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].volume, 5);
}

// ---- The snapshot block ----

std::vector<BYTE> Block(const char* path, const char* name, DWORD flag) {
  std::vector<BYTE> b(CAmbientMgr::kBlockSize, 0);
  std::memcpy(b.data(), path, std::min<size_t>(std::strlen(path), 64));
  std::memcpy(b.data() + 64, name, std::min<size_t>(std::strlen(name), 64));
  for (int i = 0; i < 4; ++i) b[128 + i] = static_cast<BYTE>(flag >> (8 * i));
  return b;
}

TEST_F(AmbientTest, BlockHoldsPathNameAndWhetherTheLoopPlays) {
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack(kAmbientRainPath, kAmbientRainName, 0));
  std::vector<BYTE> out(CAmbientMgr::kBlockSize + 8, 0xEE);
  BYTE* end = g_AmbientMgr.Save(out.data(), out.data() + out.size());
  ASSERT_EQ(end, out.data() + 132);
  EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + 132), Block("AMBIENTS_RAIN", "RAIN", 1));
  EXPECT_EQ(out[132], 0xEE);
  EXPECT_EQ(g_AmbientMgr.Save(out.data(), out.data() + 131), nullptr);
  EXPECT_EQ(g_AmbientMgr.Save(nullptr, nullptr), nullptr);
  g_AmbientMgr.StopAmbientTrack(0);
  g_AmbientMgr.Save(out.data(), out.data() + out.size());
  EXPECT_EQ(out[128], 0);
}

TEST_F(AmbientTest, LoadingAPlayingLoopLoadsItAndFadesItInOverASecond) {
  g_AmbientMgr.Init(80);
  const std::vector<BYTE> block = Block("AMBIENTS_NIGHT", "NIGHT", 1);
  ASSERT_FALSE(IsRegistered("NIGHT"));
  ASSERT_EQ(g_AmbientMgr.Load(block.data(), block.data() + block.size()), block.data() + block.size());
  EXPECT_STREQ(g_AmbientMgr.GetAmbientName(), "NIGHT");
  EXPECT_TRUE(g_AmbientMgr.IsAmbientTrackPlaying());
  auto fades = Events(SSoundsEvent::kFade, "NIGHT");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].volume, 80);
  EXPECT_EQ(fades[0].ms, 1000u);
  // A stopped loop comes back current but silent, not even loaded.
  const std::vector<BYTE> stopped = Block("AMBIENTS_SNOW", "SNOW", 0);
  ASSERT_NE(g_AmbientMgr.Load(stopped.data(), stopped.data() + stopped.size()), nullptr);
  EXPECT_FALSE(IsRegistered("NIGHT"));  // the loop it replaced does not play on unheld
  EXPECT_STREQ(g_AmbientMgr.GetAmbientName(), "SNOW");
  EXPECT_FALSE(g_AmbientMgr.IsAmbientTrackPlaying());
  EXPECT_FALSE(IsRegistered("SNOW"));
  // A resume (or a play of the same name) loads it from its path and starts it.
  EXPECT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_SNOW", "SNOW", 0));
  EXPECT_TRUE(IsPlaying("SNOW"));
  // No loop at all.
  const std::vector<BYTE> none = Block("", "", 0);
  ASSERT_NE(g_AmbientMgr.Load(none.data(), none.data() + none.size()), nullptr);
  EXPECT_STREQ(g_AmbientMgr.GetAmbientName(), "");
  EXPECT_FALSE(IsRegistered("SNOW"));
}

TEST_F(AmbientTest, DamagedBlocksAreRefusedAndChangeNothing) {
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_SNOW", "SNOW", 0));
  std::vector<BYTE> unterminated = Block("AMBIENTS_RAIN", "RAIN", 1);
  std::memset(unterminated.data(), 'A', 64);
  std::vector<BYTE> unterminatedName = Block("AMBIENTS_RAIN", "RAIN", 1);
  std::memset(unterminatedName.data() + 64, 'R', 64);
  struct Row {
    const char* why;
    std::vector<BYTE> block;
    size_t length;
  } rows[] = {
      {"short", Block("AMBIENTS_RAIN", "RAIN", 1), 131},
      {"empty", Block("AMBIENTS_RAIN", "RAIN", 1), 0},
      {"path without end", unterminated, 132},
      {"name without end", unterminatedName, 132},
      {"flag 2", Block("AMBIENTS_RAIN", "RAIN", 2), 132},
      {"flag -1", Block("AMBIENTS_RAIN", "RAIN", 0xFFFFFFFF), 132},
      {"unknown loop", Block("AMBIENTS_WIND", "WIND", 1), 132},
      {"path and name of different loops", Block("AMBIENTS_RAIN", "SNOW", 0), 132},
      {"name without path", Block("", "RAIN", 0), 132},
      {"playing with no loop", Block("", "", 1), 132},
      {"outside the archive's folder", Block("..\\AMBIENTS_RAIN", "RAIN", 1), 132},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(g_AmbientMgr.Load(r.block.data(), r.block.data() + r.length), nullptr) << r.why;
    EXPECT_STREQ(g_AmbientMgr.GetAmbientName(), "SNOW") << r.why;
    EXPECT_TRUE(g_AmbientMgr.IsAmbientTrackPlaying()) << r.why;
  }
  EXPECT_EQ(g_AmbientMgr.Load(nullptr, nullptr), nullptr);
}

}  // namespace
