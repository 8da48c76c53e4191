// The sound fixture of the game tests: engine, mixer-backed device on the fake clock, Ogg decoder,
// archive and recorder.
#include "game/sound/SoundsFixture.h"

#include <cstdio>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/FenOggVorbis.h"
#include "devices/sound/OggEncode_support.h"
#include "devices/sound/SoundMixer.h"
#include "game/sound/Sounds.h"
#include "game/sound/AmbientMgr.h"
#include "game/sound/MusicLoader.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"

// The Ogg encoder of the device tests, built into this binary too.
#include "devices/sound/OggEncode_support.cpp"

namespace {

// A plain function, as SetTimeSource is given its address; it asks the game clock on each call, so
// fades move only when a test moves the time.
DWORD FrameClock() { return FenGameClock().Now(); }

// Mixes into its own mixer, never the audio output, with fades on the frame clock.
class FakeClockSoundDevice : public CDirectSoundMgrStreamRez {
 public:
  FakeClockSoundDevice() : m_Mixer(11025, 256) {}
  // Term has to run here: m_Mixer is destroyed before the base destructor starts, and the base was
  // given its address in Init.
  ~FakeClockSoundDevice() override { CDirectSoundMgr::Term(); }
  // The caller's mixer is ignored in favour of the private one. The time source is set only once
  // the base has started.
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    if (!CDirectSoundMgr::Init(window, level, flags, &m_Mixer)) return 0;
    SetTimeSource(&FrameClock);
    return 1;
  }

 private:
  CSoundMixer m_Mixer;
};

// The game's kind of decoder: Ogg items through the device layer's decoder.
class TestOggDecoder : public CSoundDecoderBase {
 public:
  TestOggDecoder() {
    m_dwType = CRezMgr::StrToType("OGG");
    std::snprintf(m_szExtension, sizeof m_szExtension, ".OGG");
  }
  bool Decode(const unsigned char* data, unsigned long size, WAVEFORMATEX** format, unsigned char** pcm,
              unsigned long* pcmSize) override {
    // The decoder writes a DWORD, which need not be as wide as the caller's unsigned long, hence
    // the local. On failure *pcmSize is left untouched.
    DWORD got = 0;
    if (FenDecodeOggFromMemToMem(data, static_cast<DWORD>(size), format, pcm, &got, FENOGG_NO_HALVING, 0) !=
        FENOGG_OK)
      return false;
    *pcmSize = got;
    return true;
  }
};

HWND Window() {
  // The address of a static is a non-null handle that stays the same for the whole run, so no real
  // window is needed.
  static int window;
  return reinterpret_cast<HWND>(&window);
}

}  // namespace

std::string SoundsTest_Wav(size_t frames) {
  std::string s = "RIFF";
  auto put32 = [&s](uint32_t v) {
    // Low byte first, as RIFF wants: 11025 is 0x2B11 and becomes 11 2B 00 00.
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  auto put16 = [&s](uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes + frames - 8. The default 2205
  // frames give 2241.
  put32(static_cast<uint32_t>(36 + frames));
  s += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(11025);
  // Bytes per second equal the sample rate because one mono 8-bit frame is one byte.
  put32(11025);
  put16(1);
  put16(8);
  s += "data";
  put32(static_cast<uint32_t>(frames));
  // A square wave around the 8-bit midpoint 0x80, ten samples high and ten low, so the sound is
  // never plain silence.
  for (size_t i = 0; i < frames; ++i) s += static_cast<char>(i % 20 < 10 ? 0xA0 : 0x60);
  return s;
}

std::string SoundsTest_Ogg(long frames) {
  OggTestSound sound;
  sound.rate = 11025;
  sound.frames = frames;
  // Computed from the sound itself, so rate and frames must be set before this.
  sound.origSize = std::to_string(OggTestPcmBytes(sound));
  const std::vector<uint8_t> bytes = OggTestEncode(sound);
  return std::string(bytes.begin(), bytes.end());
}

// The display kind and the device factory come before g_Vex.Init, which builds the engine from
// them; the decoder, the loader and the ambient manager follow once that engine exists. The
// globals are reset because they outlive a single test.
void SoundsTest::SetUp() {
  DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  DDrawMemory_Display() = DDrawMemoryDisplay{};
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new FakeClockSoundDevice(); });
  ASSERT_TRUE(g_Vex.Init(Window(), 64, 48, 32, VEXF_WINDOWED));
  // Static because the engine is handed its address; it outlives each test's engine and is
  // registered anew with the next.
  static TestOggDecoder decoder;
  ASSERT_TRUE(g_Vex.GetSoundMgr()->AddSoundFormat(&decoder));
  CVexObj::s_timeCur = 5000;
  g_nMusicVolume = 100;
  g_nLastMusicTrack = kMusicTrackTitle;
  g_nMusicTrack = 1;
  g_MusicLoader.Init();
  g_AmbientMgr.Init(100);
  Sounds_SetRecorder([this](const SSoundsEvent& e) { events.push_back(e); });
}

// The recorder goes first, since its lambda holds this fixture. The ambient manager and the loader
// end while the engine that owns their sounds still exists, and the archive closes before the
// fixture's byte vector is destroyed.
void SoundsTest::TearDown() {
  Sounds_SetRecorder(nullptr);
  g_AmbientMgr.Term();
  g_MusicLoader.Term();
  g_Vex.Term();
  g_RezMgr.Close();
  CVex::SetSoundDeviceFactory(nullptr);
  DDraw_PurgeReleased();
  // Process-wide settings that a test may have changed; left alone, they would carry over into the
  // next one.
  CSound::s_bSoundOn = 1;
  CSound::s_nMasterVolume = 100;
}

void SoundsTest::OpenArchive(const CRezPackDir& root) {
  std::string error;
  // Closed before the build refills the vector, whose storage an earlier open was given.
  g_RezMgr.Close();
  ASSERT_TRUE(RezPack_Build(root, "", archive, error)) << error;
  ASSERT_TRUE(g_RezMgr.OpenFromMemory(archive.data(), archive.size()));
}

void SoundsTest::OpenMusicArchive() {
  CRezPackDir root;
  const std::string wav = SoundsTest_Wav(), ogg = SoundsTest_Ogg();
  for (const char* name : {"BIRDSINPARK.OGG", "BURBBIRDS.OGG", "COUNTRYBIRDS.WAV", "NIGHT.OGG", "SNOW.OGG", "RAIN.WAV"}) {
    const std::string n = name;
    // The extension picks the bytes, so each item's content agrees with its type.
    RezTest_Add(root, "AMBIENTS/" + n, n.ends_with(".OGG") ? ogg : wav);
  }
  RezTest_Add(root, "MUSIC/TITLE.OGG", ogg);
  RezTest_Add(root, "MUSIC/GLOBE.OGG", ogg);
  RezTest_Add(root, "MUSIC/PLAY1.WAV", wav);
  for (int n = 2; n <= 8; ++n) RezTest_Add(root, "MUSIC/PLAY" + std::to_string(n) + ".OGG", ogg);
  OpenArchive(root);
}

CSound* SoundsTest::Register(const char* name, size_t frames) {
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
  // The frame count serves as the byte size because a frame is one byte here; 1100 frames last
  // about 100 ms.
  return g_Vex.GetSoundMgr()->AddSound(name, &format, static_cast<DWORD>(frames), SOUND_BUFFER_CAPS);
}

void SoundsTest::Advance(DWORD ms) {
  // Time moves before the update, which would otherwise compute the fades for the old moment. The
  // whole step is one jump, with no updates in between.
  clock.now += ms;
  g_Vex.GetSoundMgr()->UpdateEffects();
}

std::vector<SSoundsEvent> SoundsTest::Events(SSoundsEvent::EKind kind, const char* name) const {
  std::vector<SSoundsEvent> out;
  for (const SSoundsEvent& e : events)
    if (e.kind == kind && (!name || e.name == name)) out.push_back(e);
  // Copies, so a result stays valid after a test clears the recording.
  return out;
}

bool SoundsTest::IsRegistered(const char* name) const { return g_Vex.GetSoundMgr()->GetSound(name) != nullptr; }

// An unregistered name gives false too, so use IsRegistered to tell a stopped sound from an
// unloaded one.
bool SoundsTest::IsPlaying(const char* name) const {
  CSound* sound = g_Vex.GetSoundMgr()->GetSound(name);
  return sound && sound->IsBufPlaying();
}

int SoundsTest::VolumeOf(const char* name) const {
  CSound* sound = g_Vex.GetSoundMgr()->GetSound(name);
  // -1 marks a missing sound or buffer, apart from a silent 0.
  return sound && sound->GetBuffer() ? sound->GetBuffer()->GetVolume() : -1;
}
