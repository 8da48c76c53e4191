// The sample content against the code: every sound of the cue table lies in the archive (so a typo
// never falls silent), and every ambient loop and music track is there in its format and loads
// through the game's own calls, from the packed archive and from its staging folder alike.
#include <gtest/gtest.h>

#include <string>

#include "game/sound/Sounds.h"
#include "game/sound/SoundsFixture.h"
#include "game/sound/AmbientMgr.h"
#include "game/sound/MusicLoader.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

namespace {

const std::string kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";
const std::string kStage = ARDV_BINARY_DIR "/content/stage";

// Where the registry finds a sound "X_REST" that start-up or a screen loads from X/SOUNDS.
std::string CuePath(const std::string& sound) {
  const size_t cut = sound.find('_');
  return sound.substr(0, cut) + "_SOUNDS" + sound.substr(cut);
}

CRezItm* Item(const std::string& path, const char* type) {
  return g_RezMgr.GetRezFromPath(path.c_str(), CRezMgr::StrToType(type));
}

class SampleSounds : public SoundsTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    SoundsTest::SetUp();
    g_RezMgr.Close();
    ASSERT_TRUE(g_RezMgr.Open(GetParam().c_str(), true, false)) << GetParam();
  }
};

TEST_P(SampleSounds, EveryCueSoundIsInTheArchive) {
  for (const SSoundCue& cue : Sounds_GetCueTable()) {
    const std::string path = CuePath(cue.sound);
    EXPECT_TRUE(Item(path, "WAV") || Item(path, "OGG")) << cue.function << ": " << cue.sound;
  }
}

TEST_P(SampleSounds, LoopsAndTracksAreThereInTheirFormatsAndLoad) {
  struct Row {
    const char* path;
    const char* type;
  } rows[] = {
      {"AMBIENTS_BIRDSINPARK", "OGG"}, {"AMBIENTS_BURBBIRDS", "OGG"}, {"AMBIENTS_COUNTRYBIRDS", "WAV"},
      {"AMBIENTS_NIGHT", "OGG"},       {"AMBIENTS_SNOW", "OGG"},      {"AMBIENTS_RAIN", "WAV"},
      {"MUSIC_TITLE", "OGG"},          {"MUSIC_GLOBE", "OGG"},        {"MUSIC_PLAY1", "OGG"},
      {"MUSIC_PLAY2", "OGG"},          {"MUSIC_PLAY3", "OGG"},        {"MUSIC_PLAY4", "OGG"},
      {"MUSIC_PLAY5", "OGG"},          {"MUSIC_PLAY6", "OGG"},        {"MUSIC_PLAY7", "OGG"},
      {"MUSIC_PLAY8", "OGG"},
  };
  for (const Row& r : rows) EXPECT_NE(Item(r.path, r.type), nullptr) << r.path;

  for (const SAmbientLoop& loop : kAmbientLoops) {
    ASSERT_TRUE(g_AmbientMgr.PlayAmbientTrack(loop.path, loop.name, 0)) << loop.name;
    EXPECT_TRUE(g_AmbientMgr.IsAmbientTrackPlaying()) << loop.name;
  }
  for (int track : {0, 99, 1, 2, 3, 4, 5, 6, 7, 8}) {
    CSound* sound = Sounds_MusicTrack(track, 0);
    ASSERT_NE(sound, nullptr) << track;
    // A minute or two of 22050 Hz stereo 16-bit decoded Vorbis.
    EXPECT_GE(sound->GetBufferSize(), 60u * 88200u) << track;
    EXPECT_LE(sound->GetBufferSize(), 120u * 88200u) << track;
    g_MusicLoader.Update();
  }
}

INSTANTIATE_TEST_SUITE_P(ArchiveAndFolder, SampleSounds, ::testing::Values(kArchive, kStage),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           return p.param == kArchive ? std::string("Archive") : std::string("StagingFolder");
                         });

}  // namespace
