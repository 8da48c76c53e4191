// Named sounds on an engine whose sound device plays into a mixer the tests pull: folder
// loading under composed names, decoders, the replay limit, pan and directional play, master
// volume, type groups, fades, removal, and sounds displaced by a second add.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RezPackTree.h"
#include "VexTestUtil.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/sound/FenOggVorbis.h"
#include "devices/sound/OggEncode_support.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

// The Ogg encoder of the device tests, built into this binary too.
#include "devices/sound/OggEncode_support.cpp"

namespace {

using rez_test::Dir;
using rez_test::Item;

constexpr uint32_t kRate = 8000;  // sounds and mixer alike: one sample is one output frame
constexpr DWORD kMusic = 2;       // the type bit of music and ambient loops
// The sound device's clock in milliseconds, which drives fades. The replay limit runs on
// CVexObj::s_timeCur instead, so a test moves whichever of the two it is about.
DWORD g_now = 0;
DWORD TestClock() { return g_now; }

// Plays into its own mixer, on the test's clock.
class PulledSoundDevice : public CDirectSoundMgrStreamRez {
 public:
  PulledSoundDevice() : mixer(kRate, 64) {}
  // Shuts the device down here because the mixer is a member: it is destroyed right after this
  // body, before the base destructor runs, and the base must have let go of it by then.
  ~PulledSoundDevice() override { CDirectSoundMgr::Term(); }
  // Ignores the mixer it is offered and passes its own, so that a test can pull the output. The
  // clock is replaced only once the device has started.
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    if (!CDirectSoundMgr::Init(window, level, flags, &mixer)) return 0;
    SetTimeSource(&TestClock);
    return 1;
  }
  CSoundMixer mixer;
};

// Low byte first, as RIFF files store numbers: 8000, which is 0x1F40, becomes 40 1F.
void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
// The low half goes first, to keep the same byte order over four bytes.
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A mono 16-bit WAV file image of `frames` samples at one level.
std::string Wav(size_t frames, int16_t level = 12000) {
  std::string data;
  for (size_t i = 0; i < frames; ++i) Put16(data, static_cast<uint16_t>(level));
  std::string s = "RIFF";
  // The RIFF size leaves out its own 8 byte header: 36 bytes up to the samples, plus the samples.
  // For 400 frames that is 36 + 800 = 836, in a file of 844 bytes.
  Put32(s, static_cast<uint32_t>(36 + data.size()));
  s += "WAVEfmt ";
  Put32(s, 16);
  // Format tag 1 is plain PCM; the next 1 is the number of channels.
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, kRate);
  // Bytes per second: 8000 samples of 2 bytes each. The two fields after it are the 2 bytes per
  // frame and the 16 bits per sample.
  Put32(s, kRate * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, static_cast<uint32_t>(data.size()));
  return s + data;
}

// Encodes at 11025 rather than kRate, so a test can see that a buffer took its format from the
// decoded data.
std::string OggSound(long frames) {
  OggTestSound sound;
  sound.rate = 11025;
  sound.frames = frames;
  // The decoded size in bytes, written as text. It is computed from the rate and frame count, so
  // both must be set first.
  sound.origSize = std::to_string(OggTestPcmBytes(sound));
  const std::vector<uint8_t> bytes = OggTestEncode(sound);
  return std::string(bytes.begin(), bytes.end());
}

// The game's kind of decoder: Ogg items through the device layer's decoder.
class OggDecoder : public CSoundDecoderBase {
 public:
  // The type set here is what ties the decoder to items: an OGG item finds no decoder until one
  // with this type is registered.
  OggDecoder() {
    m_dwType = CRezMgr::StrToType("OGG");
    std::snprintf(m_szExtension, sizeof m_szExtension, ".OGG");
  }
  // The size goes through a local DWORD because the interface asks for unsigned long. The caller's
  // size is written only on success, and a failure makes the manager register no sound.
  bool Decode(const unsigned char* data, unsigned long size, WAVEFORMATEX** format, unsigned char** pcm,
              unsigned long* pcmSize) override {
    ++calls;
    DWORD got = 0;
    if (FenDecodeOggFromMemToMem(data, static_cast<DWORD>(size), format, pcm, &got, FENOGG_NO_HALVING, 0) !=
        FENOGG_OK)
      return false;
    *pcmSize = got;
    return true;
  }
  // Counts every attempt, failed ones too, so a test can show that items of other types were not
  // offered to it.
  int calls = 0;
};

// The names of the items reported while a folder loads. It is a global because the progress
// function is a plain function that receives nothing but the engine.
std::vector<std::string> g_progress;
void RecordProgress(CVex* vex) { g_progress.push_back(vex->GetLoadProgressItem()->GetName()); }

// Holds the engine, the manager and the device, together with the archives that the sounds come
// from. A test calls Begin first and then fills the manager through Add or Open.
class SoundTest : public VexTest {
 protected:
  void SetUp() override {
    VexTest::SetUp();
    // The factory has to be in place before Begin, because the engine makes its sound device when
    // it starts.
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new PulledSoundDevice(); });
    g_now = 1000;
    CVexObj::s_timeCur = 5000;
    g_progress.clear();
  }
  void TearDown() override {
    VexTest::TearDown();
    // The sound switch and the master volume are static and outlive the engine, so a test that
    // changes them would otherwise carry over into the next one.
    CSound::s_bSoundOn = 1;
    CSound::s_nMasterVolume = 100;
  }

  // Starts the engine and fetches its manager and device. The cast relies on the factory set in
  // SetUp. Success is judged by the manager alone, so that the test without a sound device can use
  // this too.
  bool Begin(DWORD flags = VEXF_WINDOWED, int width = kWidth, int height = kHeight) {
    if (!Start(flags, width, height)) return false;
    sounds = vex.GetSoundMgr();
    device = static_cast<PulledSoundDevice*>(vex.GetDirectSoundMgrStreamRez());
    return sounds != nullptr;
  }

  // Packs the tree into `image` and opens the archive from those bytes. An empty path answers the
  // root folder. There is one `rez` and one `image`, so a test opens a single tree this way.
  CRezDir* Open(const CRezPackDir& root, const char* path) {
    std::string error;
    EXPECT_TRUE(RezPack_Build(root, "", image, error)) << error;
    EXPECT_TRUE(rez.OpenFromMemory(image.data(), image.size()));
    return *path ? rez.GetDirFromPath(path) : rez.GetRootDir();
  }

  // A sound of `frames` samples at one level, registered under the name.
  CSound* Add(const char* name, size_t frames = 400, int16_t level = 12000) {
    // Static, so item names keep differing from one call to the next, whatever name the sound is
    // registered under.
    static int serial = 0;
    const std::string itemName = "S" + std::to_string(++serial);
    // Each sound gets an archive of its own, kept until the fixture goes. Holding it by pointer
    // keeps its address fixed while the list grows.
    items.push_back(std::make_unique<CRezMgr>());
    std::string error;
    // When `images` grows, the inner vectors are moved and their bytes stay where they are, so
    // pointers given to earlier archives remain valid.
    images.emplace_back();
    EXPECT_TRUE(RezPack_Build(Dir("", {Item(itemName, "WAV", Wav(frames, level))}), "", images.back(), error));
    EXPECT_TRUE(items.back()->OpenFromMemory(images.back().data(), images.back().size()));
    return sounds->AddSound(name, items.back()->GetRootDir()->GetRez(itemName.c_str(), CRezMgr::StrToType("WAV")));
  }

  // Pulls ten stereo frames and answers left and right of the sixth, at positions 10 and 11. Each
  // call moves the playing sounds on by those ten frames.
  std::pair<int16_t, int16_t> Heard() {
    int16_t out[20];
    device->mixer.Pull(out, 10);
    return {out[10], out[11]};
  }

  // Counts the buffers the device holds, which shows whether a removed or failed sound left one
  // behind.
  size_t DeviceBuffers() {
    size_t n = 0;
    for (CDirectSoundBuffer* b = device->GetBufList().GetFirst(); b; b = b->Next()) ++n;
    return n;
  }
  // The instances of a sound in list order; the tests take the last one as the latest play.
  static std::vector<CDirectSoundBufferInst*> Instances(CSound* sound) {
    std::vector<CDirectSoundBufferInst*> all;
    for (CInstBufItem* i = sound->GetBuffer()->GetInstList().GetFirst(); i; i = i->Next()) all.push_back(i->m_pInst);
    return all;
  }
  // Counts the instances that are playing now, which is more than one when plays of the same sound
  // overlap.
  static int Playing(CSound* sound) {
    int n = 0;
    for (CDirectSoundBufferInst* i : Instances(sound)) n += i->IsPlaying() ? 1 : 0;
    return n;
  }
  // A set, so tests can compare names without relying on the order in which the manager keeps
  // them.
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (CSound* s = sounds->GetFirstSound(); s; s = sounds->GetNextSound(s))
      names.insert(static_cast<const char*>(sounds->GetSoundName(s)));
    return names;
  }

  CSoundMgr* sounds = nullptr;
  PulledSoundDevice* device = nullptr;
  CRezMgr rez;
  std::vector<BYTE> image;
  std::vector<std::unique_ptr<CRezMgr>> items;
  std::vector<std::vector<BYTE>> images;
};

// An archive with the GAME folder's sounds as the game ships them, and things that are not sounds.
CRezPackDir GameArchive() {
  // README has a type that is not a sound, and BROKEN is a WAV with no format or samples; neither
  // may be registered. MUSIC depends on a decoder being there.
  CRezPackDir sounds = Dir("SOUNDS",
                           {Item("TICK", "WAV", Wav(100)), Item("MUSIC", "OGG", OggSound(2000)),
                            Item("README", "TXT", "not a sound"), Item("BROKEN", "WAV", "RIFF....WAVE")},
                           {Dir("BAR", {Item("TRAININGWORKERS", "WAV", Wav(120))}),
                            Dir("A", {}, {Dir("SHORT", {Item("SOUND", "WAV", Wav(140))})})});
  return Dir("", {}, {Dir("GAME", {}, {sounds})});
}

TEST_F(SoundTest, FolderLoadsUnderComposedNames) {
  // A null or empty prefix gives names without a leading separator. The row with the decoder must
  // come last, because the decoder stays registered once it has been added.
  const struct {
    const char* prefix;
    bool decoder;
    std::set<std::string> names;
  } cases[] = {
      {"GAME", false, {"GAME_TICK", "GAME_BAR_TRAININGWORKERS", "GAME_A_SHORT_SOUND"}},
      {"", false, {"TICK", "BAR_TRAININGWORKERS", "A_SHORT_SOUND"}},
      {nullptr, false, {"TICK", "BAR_TRAININGWORKERS", "A_SHORT_SOUND"}},
      {"GAME", true, {"GAME_TICK", "GAME_BAR_TRAININGWORKERS", "GAME_A_SHORT_SOUND", "GAME_MUSIC"}},
  };
  ASSERT_TRUE(Begin());
  vex.SetLoadProgressFunc(&RecordProgress);
  CRezDir* dir = Open(GameArchive(), "GAME/SOUNDS");
  ASSERT_NE(dir, nullptr);
  OggDecoder ogg;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix ? c.prefix : "(null)");
    if (c.decoder && !sounds->GetSoundFormat(0)) {
      ASSERT_TRUE(sounds->AddSoundFormat(&ogg));
    }
    // Without this the next load would find its names taken and add nothing.
    sounds->RemoveAllSounds();
    g_progress.clear();

    EXPECT_EQ(sounds->AddSounds(dir, c.prefix, "_"), static_cast<int>(c.names.size()));
    EXPECT_EQ(Names(), c.names);
    // Progress is reported once for each sound added, and not for items that were passed over.
    EXPECT_EQ(g_progress.size(), c.names.size());
    // Names are looked up with their case.
    EXPECT_EQ(sounds->ExistSound("game_tick"), 0);
    if (c.decoder) {
      // One call for the whole folder: only MUSIC went to the decoder, not the text item or the
      // broken WAV.
      EXPECT_EQ(ogg.calls, 1);
      WAVEFORMATEX format{};
      ASSERT_TRUE(sounds->GetSound("GAME_MUSIC")->GetBuffer()->GetFormat(&format, 18, nullptr));
      EXPECT_EQ(format.nSamplesPerSec, 11025u);
    }
  }
}

TEST_F(SoundTest, FolderLoadKeepsTheFirstOfTwoEqualNames) {
  ASSERT_TRUE(Begin());
  // With "-" between the parts, the sub-folder's BAR-X and the folder's own item BAR-X meet.
  CRezDir* dir = Open(Dir("", {Item("BAR-X", "WAV", Wav(100))}, {Dir("BAR", {Item("X", "WAV", Wav(200))})}), "");
  ASSERT_NE(dir, nullptr);
  // The folder's own item gives P + "-" + BAR-X, and the sub-folder's gives P + "-" + BAR + "-" +
  // X, which is the same name. The sub-folder is loaded first, so its sound stays.
  EXPECT_EQ(sounds->AddSounds(dir, "P", "-"), 1);
  ASSERT_NE(sounds->GetSound("P-BAR-X"), nullptr);
  EXPECT_EQ(sounds->GetSound("P-BAR-X")->GetBufferSize(), 400u);  // the sub-folder's 200 samples
  EXPECT_EQ(sounds->GetNumSounds(), 1);
  // A second load of the same folder adds nothing.
  EXPECT_EQ(sounds->AddSounds(dir, "P", "-"), 0);
}

TEST_F(SoundTest, NamesLongerThan255CharactersAreLeftOut) {
  ASSERT_TRUE(Begin());
  Open(Dir("", {Item("TICK", "WAV", Wav(10))}, {Dir("SUB", {Item("TOCK", "WAV", Wav(10))})}), "");
  // The limit is on the whole name. 250 + 5 = 255 fits but 250 + 9 does not, so one is added; 251
  // + 5 = 256 is already too long; 246 + 9 = 255 lets both in; at 247 only the shorter name fits.
  const struct {
    size_t prefix;
    int added;
  } cases[] = {{250, 1}, {251, 0}, {246, 2}, {247, 1}};  // "_TICK" is 5 characters, "_SUB_TOCK" 9
  for (const auto& c : cases) {
    const std::string prefix(c.prefix, 'P');
    sounds->RemoveAllSounds();
    EXPECT_EQ(sounds->AddSounds(rez.GetRootDir(), prefix.c_str(), "_"), c.added) << c.prefix;
    for (CSound* s = sounds->GetFirstSound(); s; s = sounds->GetNextSound(s))
      EXPECT_LE(sounds->GetSoundName(s).GetLength(), 255);
  }
}

TEST_F(SoundTest, DecodersChooseByTypeAndFailuresRegisterNothing) {
  ASSERT_TRUE(Begin());
  Open(Dir("", {Item("MUSIC", "OGG", OggSound(3000)), Item("DAMAGED", "OGG", "OggS and then nothing useful"),
                Item("LOOP", "WAV", Wav(300)), Item("BADWAV", "WAV", "RIFF")}),
       "");
  CRezItm* music = rez.GetRootDir()->GetRez("MUSIC", CRezMgr::StrToType("OGG"));
  CRezItm* damaged = rez.GetRootDir()->GetRez("DAMAGED", CRezMgr::StrToType("OGG"));
  CRezItm* loop = rez.GetRootDir()->GetRez("LOOP", CRezMgr::StrToType("WAV"));
  CRezItm* badWav = rez.GetRootDir()->GetRez("BADWAV", CRezMgr::StrToType("WAV"));
  ASSERT_TRUE(music && damaged && loop && badWav);

  // Without a decoder for the type nothing is made.
  EXPECT_EQ(sounds->AddSoundTryDecoders("GAME_MUSIC", music), nullptr);
  // MUSIC and DAMAGED lack a decoder and BADWAV has no valid header. None of them stops the rest
  // of the folder from loading.
  EXPECT_EQ(sounds->AddSounds(rez.GetRootDir(), "GAME", "_"), 1);  // LOOP only
  EXPECT_EQ(sounds->GetNumSounds(), 1);

  OggDecoder ogg;
  ASSERT_TRUE(sounds->AddSoundFormat(&ogg));
  CSound* sound = sounds->AddSoundTryDecoders("GAME_MUSIC", music);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sounds->GetSound("GAME_MUSIC"), sound);
  // 3000 mono samples of 2 bytes.
  EXPECT_EQ(sound->GetBufferSize(), 3000u * 2);
  EXPECT_EQ(sounds->AddSoundTryDecoders("GAME_BAD", damaged), nullptr);
  EXPECT_EQ(sounds->AddSoundTryDecoders("GAME_BADWAV", badWav), nullptr);
  // A WAV item needs no decoder of its own kind, so this entry point serves both types.
  EXPECT_NE(sounds->AddSoundTryDecoders("GAME_WAV", loop), nullptr);
  EXPECT_EQ(sounds->AddSoundTryDecoders("GAME_NONE", nullptr), nullptr);
  EXPECT_EQ(Names(), (std::set<std::string>{"GAME_LOOP", "GAME_MUSIC", "GAME_WAV"}));
  // One buffer for each registered sound; the attempts that failed left none on the device.
  EXPECT_EQ(DeviceBuffers(), 3u);
}

// Decoders fill the slots in the order they are added, so the tenth is found at index 9, and the
// eleventh is refused.
TEST_F(SoundTest, DecoderTableHoldsTen) {
  ASSERT_TRUE(Begin());
  OggDecoder decoders[11];
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(sounds->AddSoundFormat(&decoders[i])) << i;
  EXPECT_FALSE(sounds->AddSoundFormat(&decoders[10]));
  EXPECT_EQ(sounds->GetSoundFormat(9), &decoders[9]);
}

TEST_F(SoundTest, ReplayLimitRefusesPlaysWithinTheInterval) {
  ASSERT_TRUE(Begin());
  CSound* limited = Add("GAME_HOUSE_COLLECTRENT1");
  CSound* free = Add("GAME_TICK");
  ASSERT_TRUE(limited && free);
  // In milliseconds of the engine's frame time, measured from the last play that was let through.
  limited->SetNoReplayTime(100);
  // This device has no frequency control, so a play with arguments is heard but reported
  // as failed: what reached the device shows in the instances that play.
  limited->Play();
  EXPECT_FALSE(limited->Play());  // same engine frame
  EXPECT_EQ(Playing(limited), 1);
  // 5099 - 5000 = 99 is still inside the interval; one more millisecond makes it 100, and the play
  // goes through.
  CVexObj::s_timeCur += 99;
  EXPECT_FALSE(limited->Play());
  EXPECT_EQ(limited->GetLastStartTime(), 5000u);  // refused plays do not move it
  EXPECT_EQ(Playing(limited), 1);
  CVexObj::s_timeCur += 1;
  sounds->PlaySound("GAME_HOUSE_COLLECTRENT1");
  EXPECT_EQ(Playing(limited), 2);
  EXPECT_EQ(limited->GetLastStartTime(), 5100u);

  // No interval: every play reaches the device, even twice in one frame.
  free->Play();
  free->Play();
  EXPECT_EQ(Playing(free), 2);

  // A sound never played before is not held back by the clock being near zero.
  CSound* fresh = Add("GAME_FRESH");
  fresh->SetNoReplayTime(300);
  // The clock is now below the interval of 300. If a sound without a start time counted as started
  // at 0, its first play would be refused; only the second one may be.
  CVexObj::s_timeCur = 20;
  fresh->Play();
  fresh->Play();
  EXPECT_EQ(Playing(fresh), 1);

  // Wrong case, an unknown name and null are each answered with a plain failure.
  EXPECT_FALSE(sounds->PlaySound("game_tick"));
  EXPECT_FALSE(sounds->PlaySound("GAME_NOT_THERE"));
  EXPECT_FALSE(sounds->PlaySound(nullptr));
}

TEST_F(SoundTest, PanAndMasterVolumeAreHeard) {
  ASSERT_TRUE(Begin());
  CSound* sound = Add("GAME_TICK", 400, 12000);
  ASSERT_NE(sound, nullptr);
  const struct {
    int pan;
    int16_t left, right;
  } pans[] = {{-100, 12000, 0}, {100, 0, 12000}, {0, 12000, 12000}};
  for (const auto& c : pans) {
    sound->Play(100, c.pan, 0, 0);
    EXPECT_EQ(Heard(), std::make_pair(c.left, c.right)) << c.pan;
    // Stopped before the next play; otherwise the mixer would add both together and the next pan
    // would be misread.
    sound->Stop();
  }

  // The master volume is the volume of a play without one; an explicit volume stands.
  sounds->SetMasterVolume(0);
  sounds->PlaySound("GAME_TICK");
  EXPECT_EQ(Heard(), std::make_pair(int16_t(0), int16_t(0)));
  sound->Stop();
  sounds->PlaySound("GAME_TICK", 100, 0, 0, 0);
  EXPECT_EQ(Heard(), std::make_pair(int16_t(12000), int16_t(12000)));
  sound->Stop();
  sounds->SetMasterVolume(50);
  sound->Play();
  // Compared in decibels, the unit the instance keeps, rather than in samples.
  EXPECT_EQ(Instances(sound).back()->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDB(50));
  EXPECT_EQ(sounds->GetMasterVolume(), 50);
}

TEST_F(SoundTest, DirectionalPlayPansByDistanceFromTheCentre) {
  ASSERT_TRUE(Begin(VEXF_WINDOWED, 1024, 64));
  CSound* sound = Add("GAME_TICK");
  // The device keeps pans in its own steps: the expected ones are set on another buffer.
  CDirectSoundBuffer* reference = Add("GAME_REFERENCE")->GetBuffer();
  ASSERT_NE(sound, nullptr);
  // The arguments are x, centre, far range and pan range, where 0 asks for the default; the
  // default pan range is a third of the page width, 1024 / 3 = 341. In the last row the distance
  // of 150 stops at 100, and 100 × 100 / 200 = 50.
  const struct {
    int x, far, panRange, pan;
  } cases[] = {
      {800, 0, 0, 87},       // 300 × 100 / 341
      {900, 0, 0, 100},      // clamped to the pan range
      {200, 0, 0, -87},
      {-9000, 0, 0, -100},   // beyond the far range as well
      {500, 0, 0, 0},
      {650, 100, 200, 50},   // far range smaller: the distance stops at it
  };
  for (const auto& c : cases) {
    sound->PlayDirectional(c.x, 500, c.far, c.panRange);
    ASSERT_EQ(Playing(sound), 1) << c.x;
    CDirectSoundBufferInst* played = Instances(sound).back();
    // Setting the expected pan on the reference puts it through the same rounding, so the two
    // values can be compared exactly.
    reference->SetPan(c.pan);
    EXPECT_EQ(played->GetPanDB(), reference->GetPanDB()) << c.x;
    EXPECT_EQ(played->GetVolumeDB(), 0) << c.x;
    sound->Stop();
  }
  // The master volume, scaled in single precision: 53 plays at 52.
  sounds->SetMasterVolume(53);
  sounds->PlayDirectionalSound("GAME_TICK", 800, 500, 0, 0);
  EXPECT_EQ(Instances(sound).back()->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDB(52));

  // Without a world there is no centre to take.
  sound->Stop();
  EXPECT_FALSE(sound->PlayDirectional(800, 0, 0, 0));
  EXPECT_FALSE(sounds->PlayDirectionalSound("GAME_TICK", 800, 0, 0));
  EXPECT_EQ(Playing(sound), 0);
}

TEST_F(SoundTest, DirectionalPlayOnAPageTooNarrowToPanPlaysNothing) {
  // The pan is a division by the range, so a range of 0 has to be refused before that. The
  // explicit range of 4 further down makes the same call play.
  ASSERT_TRUE(Begin(VEXF_WINDOWED, 2, 8));  // a default pan range of 2 / 3 = 0
  CSound* sound = Add("GAME_TICK");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->PlayDirectional(10, 5, 0, 0));
  EXPECT_EQ(Playing(sound), 0);
  sound->PlayDirectional(10, 5, 0, 4);
  EXPECT_EQ(Playing(sound), 1);
}

TEST_F(SoundTest, TypeGroupsStopAndSetVolumeOfTheirSounds) {
  ASSERT_TRUE(Begin());
  CSound* music = Add("GAME_MUSIC", 4000);
  CSound* effect = Add("GAME_TICK", 4000);
  ASSERT_TRUE(music && effect);
  music->SetTypeFlags(kMusic);
  EXPECT_TRUE(sounds->SetTypeFlags("GAME_TICK", 0));
  EXPECT_FALSE(sounds->SetTypeFlags("GAME_NONE", 1));
  sounds->PlaySound("GAME_MUSIC", 100, 0, 0, 1);
  effect->Play(100, 0, 0, 0);
  effect->Play(100, 0, 0, 0);
  ASSERT_EQ(Playing(music), 1);
  ASSERT_EQ(Playing(effect), 2);

  // Type 0 has no bit that a sound could match, so it is refused. For the same reason GAME_TICK,
  // whose flags are 0, belongs to no group and is stopped below as not being music.
  EXPECT_FALSE(sounds->SetVolumeForType(0, 40));
  EXPECT_TRUE(sounds->SetVolumeForType(kMusic, 40));
  for (CDirectSoundBufferInst* i : Instances(music)) EXPECT_EQ(i->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDB(40));
  for (CDirectSoundBufferInst* i : Instances(effect)) EXPECT_EQ(i->GetVolumeDB(), 0);

  EXPECT_TRUE(sounds->StopSoundsExceptType(kMusic));
  EXPECT_EQ(Playing(effect), 0);
  EXPECT_EQ(Playing(music), 1);
  EXPECT_TRUE(sounds->StopSoundsForType(kMusic));
  EXPECT_EQ(Playing(music), 0);

  sounds->RemoveAllSounds();
  // With no sounds left there is nothing to stop, and the call says so.
  EXPECT_FALSE(sounds->StopSoundsExceptType(kMusic));
}

TEST_F(SoundTest, FadesFollowTheDeviceClock) {
  ASSERT_TRUE(Begin());
  CSound* sound = Add("GAME_MUSIC", 4000);
  ASSERT_NE(sound, nullptr);
  const struct {
    BOOL stop;
    bool playingAtEnd;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    sound->PlayBuf(100, 0, 0, 1);
    ASSERT_TRUE(sound->IsBufPlaying());
    // Fades from 100 to 20 in 1000 ms. After 500 ms half of the 80 steps are done, which gives 60.
    // The last argument decides whether the sound stops when the fade ends.
    ASSERT_TRUE(sound->FadeBufVolume(20, 1000, c.stop));
    // Moves the device clock only. The volume follows at the next UpdateEffects, not by itself.
    g_now += 500;
    EXPECT_TRUE(sounds->UpdateEffects());
    EXPECT_EQ(sound->GetBuffer()->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDB(60));
    g_now += 500;
    sounds->UpdateEffects();
    EXPECT_EQ(sound->GetBuffer()->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDB(20));
    EXPECT_EQ(sound->IsBufPlaying() != 0, c.playingAtEnd);
    sound->StopBuf();
    EXPECT_FALSE(sound->IsBufPlaying());
    // The fade has finished, so the second round starts with no effect left over from the first.
    EXPECT_FALSE(sounds->UpdateEffects());  // nothing left to run
  }
  EXPECT_TRUE(sound->SetBufVolume(70));
  EXPECT_EQ(sound->GetBuffer()->GetVolumeDB(), CDirectSoundMgr::VolumePercentToDB(70));
}

TEST_F(SoundTest, SoundSwitchedOffLoadsButPlaysNothing) {
  ASSERT_TRUE(Begin());
  CSound* sound = Add("GAME_TICK", 4000);
  ASSERT_NE(sound, nullptr);
  // Started before sound is switched off, to show that switching off neither stops a running sound
  // nor blocks stopping it.
  sound->PlayBuf(100, 0, 0, 1);
  ASSERT_EQ(Playing(sound), 1);
  sounds->SetSoundOff();
  EXPECT_FALSE(sounds->IsSoundOn());
  EXPECT_NE(Add("GAME_TOCK"), nullptr);
  EXPECT_FALSE(sound->Play());
  EXPECT_FALSE(sounds->PlaySound("GAME_TOCK"));
  EXPECT_FALSE(sound->PlayDirectional(10, 5, 100, 100));
  EXPECT_FALSE(sound->FadeBufVolume(0, 100, 1));
  EXPECT_EQ(Playing(sound), 1);  // only the play from before
  EXPECT_TRUE(sound->Stop());  // stops still act
  EXPECT_EQ(Playing(sound), 0);
  EXPECT_FALSE(sound->PlayBuf(100, 0, 0, 0));
  EXPECT_EQ(Playing(sound), 0);
}

TEST_F(SoundTest, DisplacedSoundsAreFreed) {
  ASSERT_TRUE(Begin());
  CSound* first = Add("GAME_TICK", 100);
  ASSERT_NE(first, nullptr);
  // Plays in a loop, so the sound is certainly still playing when the second add displaces it.
  first->Play(100, 0, 0, 1);
  ASSERT_EQ(Playing(first), 1);
  CSound* second = Add("GAME_TICK", 200);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(sounds->GetSound("GAME_TICK"), second);
  EXPECT_EQ(sounds->GetNumSounds(), 1);
  EXPECT_EQ(DeviceBuffers(), 1u);  // the first sound's buffer went with it

  // Registering a sound again under its own name keeps it.
  sounds->AddSound(second, "GAME_TICK");
  // 200 samples of 2 bytes, so this is still the second sound. The manager must not free the sound
  // it is about to keep.
  EXPECT_EQ(sounds->GetSound("GAME_TICK")->GetBufferSize(), 400u);
  // A sound held under two names lives until the last of them goes.
  sounds->AddSound(second, "GAME_ALIAS");
  // Only the name goes here. The buffer stays because GAME_ALIAS still holds the sound, which the
  // play below confirms.
  EXPECT_TRUE(sounds->RemoveSound("GAME_TICK"));
  EXPECT_EQ(DeviceBuffers(), 1u);
  sounds->GetSound("GAME_ALIAS")->Play();
  EXPECT_EQ(Playing(second), 1);
  Add("GAME_OTHER");
  sounds->RemoveAllSounds();
  // Covers GAME_ALIAS and GAME_OTHER, so no buffer is left on the device.
  EXPECT_EQ(DeviceBuffers(), 0u);
}

TEST_F(SoundTest, RemovalByNamePrefixAndSound) {
  ASSERT_TRUE(Begin());
  for (const char* name : {"TITLE_A", "TITLE_B_C", "TITLE", "TITLEX_D", "GAME_TICK"}) ASSERT_NE(Add(name, 50), nullptr);
  EXPECT_TRUE(sounds->ExistPrefix("TITLEX"));
  // Each sound is 50 samples of 2 bytes, 100 in all. Two names begin with TITLE_, which gives 200;
  // null stands for every sound, five of them here.
  EXPECT_EQ(sounds->GetSoundMemory("TITLE_"), 200u);
  EXPECT_EQ(sounds->GetSoundMemory(nullptr), 500u);

  // The separator is part of the match, so TITLE and TITLEX_D stay.
  EXPECT_EQ(sounds->RemoveSounds("TITLE", "_"), 2);
  EXPECT_EQ(Names(), (std::set<std::string>{"TITLE", "TITLEX_D", "GAME_TICK"}));
  EXPECT_EQ(DeviceBuffers(), 3u);
  EXPECT_FALSE(sounds->ExistPrefix("TITLE_"));

  EXPECT_FALSE(sounds->RemoveSound("TITLE_A"));
  sounds->RemoveSound(sounds->GetSound("TITLEX_D"));
  // The cast picks the overload that takes a sound rather than a name. A null sound is ignored.
  sounds->RemoveSound(static_cast<CSound*>(nullptr));
  EXPECT_EQ(Names(), (std::set<std::string>{"TITLE", "GAME_TICK"}));
  EXPECT_EQ(DeviceBuffers(), 2u);

  CSound* last = nullptr;
  for (CSound* s = sounds->GetFirstSound(); s; s = sounds->GetNextSound(s)) last = s;
  EXPECT_EQ(sounds->GetNextSound(last), nullptr);
  EXPECT_TRUE(sounds->GetSoundName(nullptr).IsEmpty());
}

TEST_F(SoundTest, PrimaryFormatComesFromTheFirstSound) {
  // The device has a primary buffer only at the higher cooperative level.
  ASSERT_TRUE(Begin(VEXF_WINDOWED | VEXF_SOUNDCOOPLEVEL2));
  // The format is copied from a sound, so the call fails while the manager has none.
  EXPECT_FALSE(sounds->SetPrimaryBufferFormat(1, 0));  // no sound yet
  ASSERT_NE(Add("GAME_TICK"), nullptr);
  EXPECT_TRUE(sounds->SetPrimaryBufferFormat(1, 0));
  EXPECT_TRUE(sounds->SetPrimaryBufferFormat(0, 1));
  EXPECT_FALSE(sounds->SetPrimaryBufferFormat(nullptr, 1, 0));
  EXPECT_TRUE(sounds->SetPrimaryBufferVolume(40));
  // Ends the engine so that it can start again with the default flags, where the same call fails
  // even with a sound loaded.
  vex.Term();

  ASSERT_TRUE(Begin());
  ASSERT_NE(Add("GAME_TICK"), nullptr);
  EXPECT_FALSE(sounds->SetPrimaryBufferFormat(1, 0));
}

TEST_F(SoundTest, WithoutADeviceNothingLoadsOrPlays) {
  ASSERT_TRUE(Begin(VEXF_WINDOWED | VEXF_NOSOUND));
  // The manager counts as valid without a device, so callers tell the two states apart by
  // HasNoDevice.
  EXPECT_TRUE(sounds->IsValid());
  EXPECT_TRUE(sounds->HasNoDevice());
  CRezDir* dir = Open(GameArchive(), "GAME/SOUNDS");
  ASSERT_NE(dir, nullptr);
  CRezItm* tick = dir->GetRez("TICK", CRezMgr::StrToType("WAV"));
  // The item itself is found, so the failures below come from the device and not from the archive.
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(sounds->AddSounds(dir, "GAME", "_"), 0);
  EXPECT_EQ(sounds->AddSound(tick), nullptr);
  EXPECT_EQ(sounds->AddSoundTryDecoders("GAME_TICK", tick), nullptr);
  EXPECT_EQ(sounds->GetNumSounds(), 0);
  EXPECT_FALSE(sounds->PlaySound("GAME_TICK"));
  EXPECT_FALSE(sounds->StopAll());
  EXPECT_FALSE(sounds->UpdateEffects());
  EXPECT_FALSE(sounds->SetVolumeForType(kMusic, 10));
}

}  // namespace
