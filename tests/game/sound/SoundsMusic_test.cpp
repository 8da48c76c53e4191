// The music tracks over the recording seam and the fake clock: track names, a cross-fade with two
// tracks in memory, the duck and its recovery, stops, the unload of silent tracks, restarts, a
// track that fails to load, and music without a sound device.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/fen/FenRand.h"
#include "devices/sound/DSound.h"
#include "devices/sound/DirectSoundBuffer.h"
#include "game/sound/Sounds.h"
#include "game/sound/SoundsFixture.h"
#include "game/sound/AmbientMgr.h"
#include "game/sound/MusicLoader.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

namespace {

using MusicTest = SoundsTest;

TEST(MusicTrackName, TitleGlobeAndPlayTracks) {
  struct Row {
    int track;
    const char* name;
  } rows[] = {{0, "MUSIC_TITLE"}, {99, "MUSIC_GLOBE"}, {1, "MUSIC_PLAY1"}, {7, "MUSIC_PLAY7"}, {12, "MUSIC_PLAY12"}};
  for (const Row& r : rows) EXPECT_EQ(Sounds_GetMusicTrackName(r.track), r.name);
}

TEST_F(MusicTest, FirstPlayLoadsTheTrackAndFadesItIn) {
  OpenMusicArchive();
  g_nMusicVolume = 80;
  EXPECT_FALSE(IsRegistered("MUSIC_PLAY2"));
  CSound* sound = Sounds_MusicTrack(2, 2000);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound, g_Vex.GetSoundMgr()->GetSound("MUSIC_PLAY2"));
  EXPECT_EQ(sound->GetTypeFlags(), kSoundTypeMusic);
  ASSERT_EQ(Events(SSoundsEvent::kLoad, "MUSIC_PLAY2").size(), 1u);
  auto plays = Events(SSoundsEvent::kPlayBuf, "MUSIC_PLAY2");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].volume, 1);
  EXPECT_TRUE(plays[0].flag);
  auto fades = Events(SSoundsEvent::kFade, "MUSIC_PLAY2");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].volume, 80);  // the music volume itself
  EXPECT_EQ(fades[0].ms, 2000u);
  EXPECT_FALSE(fades[0].flag);
  EXPECT_EQ(g_nMusicTrack, 2);
  EXPECT_EQ(g_nLastMusicTrack, 2);

  Advance(1000);
  EXPECT_NEAR(VolumeOf("MUSIC_PLAY2"), 40, 1);
  Advance(1000);
  EXPECT_NEAR(VolumeOf("MUSIC_PLAY2"), 80, 1);
  EXPECT_TRUE(IsPlaying("MUSIC_PLAY2"));
  // The music volume is not scaled by the effects' master volume.
  CSoundMgr::SetMasterVolume(50);
  Sounds_MusicTrack(1, 10);
  Advance(10);
  EXPECT_NEAR(VolumeOf("MUSIC_PLAY1"), 80, 1);
}

TEST_F(MusicTest, CrossFadeHoldsBothTracksUntilTheOldOneIsSilent) {
  OpenMusicArchive();
  ASSERT_NE(Sounds_MusicTrack(1, 0), nullptr);
  const DWORD one = g_Vex.GetSoundMgr()->GetSoundMemory("MUSIC_PLAY1");
  ASSERT_GT(one, 0u);
  events.clear();
  ASSERT_NE(Sounds_MusicTrack(2, 3000), nullptr);
  auto fades = Events(SSoundsEvent::kFade, "MUSIC_PLAY1");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].volume, 0);
  EXPECT_EQ(fades[0].ms, 3000u);
  EXPECT_TRUE(fades[0].flag);  // stopped at the end
  EXPECT_TRUE(g_MusicLoader.IsMusicQueuedForUnloading("MUSIC_PLAY1"));

  // Mid-fade both are in memory and the loader keeps the old one.
  Advance(1500);
  g_MusicLoader.Update();
  EXPECT_TRUE(IsPlaying("MUSIC_PLAY1"));
  EXPECT_TRUE(IsPlaying("MUSIC_PLAY2"));
  EXPECT_EQ(g_Vex.GetSoundMgr()->GetSoundMemory("MUSIC_"),
            one + g_Vex.GetSoundMgr()->GetSoundMemory("MUSIC_PLAY2"));
  EXPECT_NEAR(VolumeOf("MUSIC_PLAY1"), 50, 1);
  EXPECT_NEAR(VolumeOf("MUSIC_PLAY2"), 50, 1);

  Advance(1500);
  EXPECT_FALSE(IsPlaying("MUSIC_PLAY1"));
  EXPECT_TRUE(IsRegistered("MUSIC_PLAY1"));  // until the loader's next update
  g_MusicLoader.Update();
  EXPECT_FALSE(IsRegistered("MUSIC_PLAY1"));
  EXPECT_EQ(g_MusicLoader.GetNumQueued(), 0);
  EXPECT_EQ(Events(SSoundsEvent::kUnload, "MUSIC_PLAY1").size(), 1u);
  EXPECT_NEAR(VolumeOf("MUSIC_PLAY2"), 100, 1);
}

TEST_F(MusicTest, DuckAndRecoveryFollowTheMusicVolume) {
  OpenMusicArchive();
  g_nMusicVolume = 80;
  ASSERT_NE(Sounds_MusicTrack(3, 0), nullptr);
  struct Row {
    int pct;
    DWORD ms;
    int volume;
  } rows[] = {{25, 3500, 20}, {100, 5000, 80}, {25, 3000, 20}, {100, 3000, 80}};
  for (const Row& r : rows) {
    events.clear();
    ASSERT_NE(Sounds_ScaleMusicTrackVolume(r.pct, r.ms), nullptr);
    auto fades = Events(SSoundsEvent::kFade, "MUSIC_PLAY3");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].volume, r.volume);
    EXPECT_EQ(fades[0].ms, r.ms);
    EXPECT_FALSE(fades[0].flag);  // a duck never stops the track
    Advance(r.ms);
    EXPECT_NEAR(VolumeOf("MUSIC_PLAY3"), r.volume, 1) << r.pct;
    EXPECT_TRUE(IsPlaying("MUSIC_PLAY3"));
  }
  // Nothing to duck once the track is gone.
  Sounds_StopMusicTrack(0);
  g_MusicLoader.Update();
  EXPECT_EQ(Sounds_ScaleMusicTrackVolume(25, 100), nullptr);
}

TEST_F(MusicTest, StopFadesOutOnceAndTheLoaderUnloadsTheSilentTrack) {
  OpenMusicArchive();
  ASSERT_NE(Sounds_MusicTrack(kMusicTrackGlobe, 0), nullptr);
  events.clear();
  EXPECT_TRUE(Sounds_StopMusicTrack(3000));
  EXPECT_EQ(Events(SSoundsEvent::kFade, "MUSIC_GLOBE").size(), 1u);
  Advance(1000);
  // A second stop during the fade does nothing.
  EXPECT_TRUE(Sounds_StopMusicTrack(500));
  EXPECT_EQ(Events(SSoundsEvent::kFade, "MUSIC_GLOBE").size(), 1u);
  Advance(1000);
  EXPECT_TRUE(IsPlaying("MUSIC_GLOBE"));
  Advance(1000);
  EXPECT_FALSE(IsPlaying("MUSIC_GLOBE"));
  g_MusicLoader.Update();
  EXPECT_FALSE(IsRegistered("MUSIC_GLOBE"));
  // With nothing registered under the last track there is nothing to queue.
  EXPECT_FALSE(Sounds_StopMusicTrack(3000));
}

TEST_F(MusicTest, ACutWithoutFadeStopsTheTrackSoItCanBeUnloaded) {
  OpenMusicArchive();
  ASSERT_NE(Sounds_MusicTrack(kMusicTrackTitle, 0), nullptr);
  EXPECT_TRUE(Sounds_StopMusicTrack(0));
  EXPECT_FALSE(IsPlaying("MUSIC_TITLE"));
  g_MusicLoader.Update();
  EXPECT_FALSE(IsRegistered("MUSIC_TITLE"));
}

TEST_F(MusicTest, RestartingTheCurrentTrackKeepsItAndTheNextChangeStillFadesIt) {
  OpenMusicArchive();
  CSound* first = Sounds_MusicTrack(4, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Sounds_MusicTrack(4, 1000), first);  // faded out and straight back in, never reloaded
  EXPECT_EQ(Events(SSoundsEvent::kLoad, "MUSIC_PLAY4").size(), 1u);
  Advance(1000);
  g_MusicLoader.Update();
  EXPECT_TRUE(IsPlaying("MUSIC_PLAY4"));
  EXPECT_NEAR(VolumeOf("MUSIC_PLAY4"), 100, 1);
  // The change to another track fades the restarted one out and lets it go.
  ASSERT_NE(Sounds_MusicTrack(5, 500), nullptr);
  Advance(500);
  g_MusicLoader.Update();
  EXPECT_FALSE(IsRegistered("MUSIC_PLAY4"));
  EXPECT_TRUE(IsPlaying("MUSIC_PLAY5"));
}

TEST_F(MusicTest, NextAndBonusTracks) {
  OpenMusicArchive();
  ASSERT_NE(Sounds_BonusMusicTrack(0), nullptr);
  EXPECT_EQ(g_nMusicTrack, 3);
  EXPECT_TRUE(IsPlaying("MUSIC_PLAY3"));
  // After the bonus track the next one wraps to the first.
  ASSERT_NE(Sounds_NextMusicTrack(0), nullptr);
  EXPECT_EQ(g_nMusicTrack, 1);
  EXPECT_EQ(g_nLastMusicTrack, 1);
  ASSERT_NE(Sounds_NextMusicTrack(0), nullptr);
  EXPECT_EQ(Sounds_GetInternalMusicTrackIndex(), 2);
  ASSERT_NE(Sounds_NextMusicTrack(0), nullptr);
  EXPECT_EQ(g_nMusicTrack, 1);

  Fen_Randomize(3);
  std::set<int> picked;
  for (int i = 0; i < 40; ++i) {
    Sounds_SetRandomMusicTrack();
    picked.insert(g_nMusicTrack);
  }
  EXPECT_EQ(picked, (std::set<int>{1, 2}));
}

TEST_F(MusicTest, ATrackThatFailsToLoadLeavesSilenceAndTheGlobalsAsTheyWere) {
  CRezPackDir root;
  RezTest_Add(root, "MUSIC/PLAY1.WAV", SoundsTest_Wav());
  std::string ogg = SoundsTest_Ogg();
  RezTest_Add(root, "MUSIC/PLAY6.OGG", ogg.substr(0, ogg.size() / 3));  // cut short
  RezTest_Add(root, "MUSIC/PLAY7.WAV", SoundsTest_Wav().substr(0, 30));  // no data chunk
  OpenArchive(root);
  ASSERT_NE(Sounds_MusicTrack(1, 0), nullptr);
  for (int track : {6, 7, 8}) {  // damaged Ogg, damaged WAV, missing
    SCOPED_TRACE(track);
    EXPECT_EQ(Sounds_MusicTrack(track, 100), nullptr);
    EXPECT_EQ(g_nMusicTrack, 1);
    EXPECT_EQ(g_nLastMusicTrack, 1);
    EXPECT_FALSE(IsRegistered(Sounds_GetMusicTrackName(track).c_str()));
  }
  auto loads = Events(SSoundsEvent::kLoad, "MUSIC_PLAY6");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_FALSE(loads[0].result);
  // The previous track faded out: silence.
  Advance(100);
  g_MusicLoader.Update();
  EXPECT_FALSE(IsRegistered("MUSIC_PLAY1"));
  // The last track still names track 1, so stop and duck act on it again, harmlessly.
  EXPECT_FALSE(Sounds_StopMusicTrack(100));
  EXPECT_EQ(Sounds_ScaleMusicTrackVolume(25, 100), nullptr);
}

TEST_F(MusicTest, SoundSwitchedOffPlaysNoMusicAndLeavesNothingLoaded) {
  OpenMusicArchive();
  CSoundMgr::SetSoundOff();
  Sounds_MusicTrack(2, 1000);
  EXPECT_FALSE(IsPlaying("MUSIC_PLAY2"));
  Sounds_MusicTrack(3, 1000);
  Advance(1000);
  g_MusicLoader.Update();
  EXPECT_FALSE(IsRegistered("MUSIC_PLAY2"));
}

// An engine whose sound device could not be opened: every call is silent and harmless.
class NoDeviceTest : public SoundsTest {
 protected:
  void SetUp() override {
    SoundsTest::SetUp();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(this), 64, 48, 32, VEXF_WINDOWED));
    ASSERT_TRUE(g_Vex.GetSoundMgr()->HasNoDevice());
  }
};

TEST_F(NoDeviceTest, CuesMusicAndAmbientLoopsAreSilentAndHarmless) {
  OpenMusicArchive();
  EXPECT_FALSE(Sounds_DialogPopup());
  EXPECT_FALSE(Sounds_MoneyAdd());
  Sounds_SignBounce(1);
  EXPECT_FALSE(Sounds_TickTock(50));
  EXPECT_FALSE(Sounds_GoalsCompleted(true));
  EXPECT_FALSE(Sounds_SignRatingsAppear());
  EXPECT_EQ(Sounds_MusicTrack(1, 1000), nullptr);
  EXPECT_FALSE(Sounds_StopMusicTrack(1000));
  EXPECT_EQ(Sounds_ScaleMusicTrackVolume(25, 1000), nullptr);
  EXPECT_FALSE(g_AmbientMgr.PlayAmbientTrack(kAmbientRainPath, kAmbientRainName, 1000));
  EXPECT_FALSE(g_AmbientMgr.PlayDefaultAmbientTrackForTheme("Snow", 1000));
  EXPECT_FALSE(g_AmbientMgr.ToggleAmbientTrack(250));
  g_AmbientMgr.Update();
  g_MusicLoader.Update();
  EXPECT_EQ(g_Vex.GetSoundMgr()->GetNumSounds(), 0);
}

}  // namespace

namespace {

// The damaged sound fixtures of the build as music tracks: each either loads or leaves silence,
// and none breaks anything.
TEST_F(MusicTest, DamagedFixturesLoadOrLeaveSilenceAndNeverBreak) {
  struct Row {
    const char* file;
    bool loads;
  } rows[] = {
      {"wav_data_past_end.wav", false}, {"wav_no_fmt.wav", false},      {"wav_float.wav", false},
      {"wav_24bit.wav", false},         {"wav_0_channels.wav", false},  {"wav_96000hz.wav", true},
      {"wav_riff_past_end.wav", true},  {"ogg_cut_short.ogg", false},    {"ogg_no_origsize.ogg", false},
      {"ogg_origsize_small.ogg", true}, {"ogg_origsize_large.ogg", true}, {"ogg_chained.ogg", true},
      {"ogg_not_vorbis.ogg", false},
  };
  const std::string folder = ARDV_BINARY_DIR "/fixtures/bad/sounds/";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    std::ifstream in(folder + r.file, std::ios::binary);
    ASSERT_TRUE(in) << "the content build writes the fixtures";
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string file = r.file;
    CRezPackDir root;
    RezTest_Add(root, "MUSIC/PLAY1.WAV", SoundsTest_Wav());
    RezTest_Add(root, "MUSIC/PLAY5." + file.substr(file.size() - 3), bytes);
    OpenArchive(root);
    g_nMusicTrack = g_nLastMusicTrack = 1;
    ASSERT_NE(Sounds_MusicTrack(1, 0), nullptr);
    CSound* sound = Sounds_MusicTrack(5, 0);
    EXPECT_EQ(sound != nullptr, r.loads);
    EXPECT_EQ(g_nLastMusicTrack, r.loads ? 5 : 1);
    EXPECT_FALSE(IsPlaying("MUSIC_PLAY1"));  // the old track is cut either way
    Sounds_StopMusicTrack(0);
    g_MusicLoader.Update();
    EXPECT_EQ(g_Vex.GetSoundMgr()->GetNumSounds(), 0);
  }
}

}  // namespace

namespace {

// Music and ambient loops are type 2: the music volume reaches them alone, and the play screen's
// clean-up (stop everything but type 2) leaves them playing.
TEST_F(MusicTest, MusicAndAmbientLoopsAreTheType2Sounds) {
  OpenMusicArchive();
  ASSERT_NE(Sounds_MusicTrack(2, 0), nullptr);
  ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack("AMBIENTS_NIGHT", "NIGHT", 0));
  ASSERT_NE(Register(kSoundDialogPopup, 20000), nullptr);
  ASSERT_TRUE(Sounds_DialogPopup());
  CSoundMgr* sounds = g_Vex.GetSoundMgr();
  sounds->SetVolumeForType(kSoundTypeMusic, 40);
  EXPECT_NEAR(VolumeOf("MUSIC_PLAY2"), 40, 1);
  EXPECT_NEAR(VolumeOf("NIGHT"), 40, 1);
  EXPECT_NEAR(VolumeOf(kSoundDialogPopup), 100, 1);
  sounds->StopSoundsExceptType(kSoundTypeMusic);
  EXPECT_TRUE(IsPlaying("MUSIC_PLAY2"));
  EXPECT_TRUE(IsPlaying("NIGHT"));
  EXPECT_FALSE(IsPlaying(kSoundDialogPopup));
}

}  // namespace

namespace {

// Tracks decoded on the loader's worker, as the game has them: the frame that changes the music
// starts the decode, and the track plays from the loader's Update that finds it decoded.
class MusicInBackgroundTest : public SoundsTest {
 protected:
  void SetUp() override {
    SoundsTest::SetUp();
    g_MusicLoader.SetBackgroundDecoding(true);
  }
  void TearDown() override {
    Sounds_StopMusicTrack(0);
    SoundsTest::TearDown();
  }
  // An archive of Ogg play tracks 1 to 5, 2 s each, track 5 damaged as the case asks.
  void OpenTracks(const std::string& damaged) {
    CRezPackDir root;
    for (int track = 1; track <= 4; ++track)
      RezTest_Add(root, ("MUSIC/PLAY" + std::to_string(track) + ".OGG").c_str(), SoundsTest_Ogg(22050 + track));
    RezTest_Add(root, "MUSIC/PLAY5.OGG", damaged);
    OpenArchive(root);
  }
  static std::vector<BYTE> Samples(CSound* sound) {
    macDirectSoundBuffer* device = sound && sound->GetBuffer() ? sound->GetBuffer()->GetDeviceBuffer() : nullptr;
    if (!device) return {};
    const DWORD size = sound->GetBuffer()->GetBufferSize();
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD s1 = 0, s2 = 0;
    if (device->Lock(0, size, &p1, &s1, &p2, &s2, 0) != DS_OK) return {};
    std::vector<BYTE> out(static_cast<BYTE*>(p1), static_cast<BYTE*>(p1) + s1);
    device->Unlock(p1, s1, p2, s2);
    return out;
  }
};

TEST_F(MusicInBackgroundTest, TheTrackPlaysFromTheUpdateAfterItsDecodeWithTheSamplesOfAWholeDecode) {
  OpenTracks(SoundsTest_Ogg());
  g_nMusicVolume = 70;
  EXPECT_EQ(Sounds_MusicTrack(2, 1000), nullptr);
  EXPECT_TRUE(Sounds_IsMusicTrackPending());
  EXPECT_TRUE(g_MusicLoader.IsDecoding("MUSIC_PLAY2"));
  EXPECT_EQ(g_nLastMusicTrack, 2);
  EXPECT_TRUE(Events(SSoundsEvent::kPlayBuf, "MUSIC_PLAY2").empty());

  g_MusicLoader.FinishDecoding();
  EXPECT_FALSE(Sounds_IsMusicTrackPending());
  ASSERT_TRUE(IsPlaying("MUSIC_PLAY2"));
  auto fades = Events(SSoundsEvent::kFade, "MUSIC_PLAY2");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].volume, 70);
  EXPECT_EQ(fades[0].ms, 1000u);
  CSound* sound = g_Vex.GetSoundMgr()->GetSound("MUSIC_PLAY2");
  EXPECT_EQ(sound->GetTypeFlags(), kSoundTypeMusic);
  // Now registered, the next change to it plays at once.
  EXPECT_EQ(Sounds_MusicTrack(2, 0), sound);

  CSound* whole = Sounds_EngineLoadType2("MUSIC/PLAY2", "WHOLE");
  ASSERT_NE(whole, nullptr);
  const std::vector<BYTE> a = Samples(sound), b = Samples(whole);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b);
}

// Changes of music while a track decodes: only the last track asked for is played, a track nobody
// wants any more does not stay in memory, and a stop while decoding leaves the music silent.
TEST_F(MusicInBackgroundTest, AChangeWhileDecodingPlaysOnlyTheLastTrackAskedFor) {
  OpenTracks(SoundsTest_Ogg());
  EXPECT_EQ(Sounds_MusicTrack(1, 0), nullptr);
  EXPECT_EQ(Sounds_MusicTrack(2, 0), nullptr);  // waits for the worker
  EXPECT_EQ(Sounds_MusicTrack(3, 500), nullptr);  // waits in its place
  EXPECT_TRUE(g_MusicLoader.IsDecoding("MUSIC_PLAY3"));
  EXPECT_FALSE(g_MusicLoader.IsDecoding("MUSIC_PLAY2"));
  g_MusicLoader.FinishDecoding();
  EXPECT_FALSE(IsRegistered("MUSIC_PLAY1"));
  EXPECT_FALSE(IsRegistered("MUSIC_PLAY2"));
  EXPECT_TRUE(Events(SSoundsEvent::kLoad, "MUSIC_PLAY2").empty());
  EXPECT_TRUE(IsPlaying("MUSIC_PLAY3"));
  EXPECT_EQ(g_nLastMusicTrack, 3);
  EXPECT_EQ(g_Vex.GetSoundMgr()->GetNumSounds(), 1);

  // Back to the playing track while another decodes: it stays, the other is dropped.
  EXPECT_EQ(Sounds_MusicTrack(4, 500), nullptr);
  EXPECT_NE(Sounds_MusicTrack(3, 0), nullptr);
  g_MusicLoader.FinishDecoding();
  EXPECT_FALSE(IsRegistered("MUSIC_PLAY4"));
  EXPECT_TRUE(IsPlaying("MUSIC_PLAY3"));
  EXPECT_FALSE(g_MusicLoader.IsMusicQueuedForUnloading("MUSIC_PLAY3"));

  // A stop while decoding.
  EXPECT_EQ(Sounds_MusicTrack(1, 0), nullptr);
  Sounds_StopMusicTrack(0);
  g_MusicLoader.FinishDecoding();
  g_MusicLoader.Update();
  EXPECT_FALSE(IsRegistered("MUSIC_PLAY1"));
  EXPECT_FALSE(IsPlaying("MUSIC_PLAY3"));
}

// A damaged track is a failed load, reported as one, and the music goes quiet instead of crashing;
// the worker is free again for the next track.
TEST_F(MusicInBackgroundTest, ADamagedTrackIsAFailedLoadAndTheNextTrackStillPlays) {
  const std::string good = SoundsTest_Ogg();
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not Ogg at all", std::string(3000, 'x')},
      {"cut inside its headers", good.substr(0, 60)},
      {"an Ogg page of garbage", "OggS" + std::string(400, '\x7f')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTracks(c.bytes);
    events.clear();
    EXPECT_EQ(Sounds_MusicTrack(5, 0), nullptr);
    g_MusicLoader.FinishDecoding();
    auto loads = Events(SSoundsEvent::kLoad, "MUSIC_PLAY5");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_FALSE(loads[0].result);
    EXPECT_FALSE(IsRegistered("MUSIC_PLAY5"));
    EXPECT_FALSE(Sounds_IsMusicTrackPending());
    Sounds_MusicTrack(1, 0);
    g_MusicLoader.FinishDecoding();
    EXPECT_TRUE(IsPlaying("MUSIC_PLAY1"));
    Sounds_StopMusicTrack(0);
    g_MusicLoader.Update();
    g_RezMgr.Close();
  }
}

}  // namespace
