// The first play of a music track decoded in its frame (archive read, whole Ogg decode, buffer and
// registration) as a ratio to decoding the same bytes with the Ogg decoder alone, timed in turn in the same run; and
// the sample bytes held while two tracks cross-fade. Reads the sample archive the content build
// writes beside the benchmark (data/ARDENVALE4.rez).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/rez/RezMgr.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/FenOggVorbis.h"
#include "devices/sound/SoundMixer.h"
#include "game/sound/Sounds.h"
#include "game/sound/MusicLoader.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

CVex g_Vex;

namespace {

// Mixes into memory: the benchmark measures loading, not an audio output.
class MemorySoundDevice : public CDirectSoundMgrStreamRez {
 public:
  MemorySoundDevice() : m_Mixer(22050, 64) {}
  ~MemorySoundDevice() override { CDirectSoundMgr::Term(); }
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    return CDirectSoundMgr::Init(window, level, flags, &m_Mixer);
  }

 private:
  CSoundMixer m_Mixer;
};

// The game's kind of Ogg decoder: whole sounds through the device layer's decoding, rate unchanged.
class OggDecoder : public CSoundDecoderBase {
 public:
  OggDecoder() {
    m_dwType = CRezMgr::StrToType("OGG");
    std::snprintf(m_szExtension, sizeof m_szExtension, ".OGG");
  }
  bool Decode(const unsigned char* data, unsigned long size, WAVEFORMATEX** format, unsigned char** pcm,
              unsigned long* pcmSize) override {
    DWORD got = 0;
    if (FenDecodeOggFromMemToMem(data, DWORD(size), format, pcm, &got, FENOGG_NO_HALVING, 0) != FENOGG_OK)
      return false;
    *pcmSize = got;
    return true;
  }
};

bool Start(std::string& error) {
  static bool started = false;
  if (started) return true;
  const std::filesystem::path archive =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data" / "ARDENVALE4.rez";
  if (!g_RezMgr.Open(archive.c_str(), true, false)) {
    error = "no sample archive at " + archive.string() + " (build the content target)";
    return false;
  }
  DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new MemorySoundDevice(); });
  static int window;
  if (!g_Vex.Init(reinterpret_cast<HWND>(&window), 64, 48, 32, VEXF_WINDOWED)) {
    error = "the engine did not start";
    return false;
  }
  static OggDecoder decoder;
  g_Vex.GetSoundMgr()->AddSoundFormat(&decoder);
  g_MusicLoader.Init();
  started = true;
  return true;
}

// Drops the track again so the next play is a first play.
void Unload() {
  Sounds_StopMusicTrack(0);
  g_MusicLoader.Update();
}

void BM_MusicFirstPlayOverDecode(benchmark::State& state) {
  std::string error;
  if (!Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int track = 2;
  const std::string name = Sounds_GetMusicTrackName(track);
  CRezItm* item = g_RezMgr.GetRezFromPath(name.c_str(), CRezMgr::StrToType("OGG"));
  const BYTE* bytes = item ? item->Load() : nullptr;
  if (!bytes) {
    state.SkipWithError("the sample archive holds no Ogg track 2");
    return;
  }
  const std::vector<BYTE> ogg(bytes, bytes + item->GetSize());
  item->UnLoad();

  using Clock = std::chrono::steady_clock;
  Clock::duration play{}, decode{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    CSound* sound = Sounds_MusicTrack(track, 0);
    const auto t1 = Clock::now();
    WAVEFORMATEX* format = nullptr;
    BYTE* pcm = nullptr;
    DWORD size = 0;
    const int result =
        FenDecodeOggFromMemToMem(ogg.data(), DWORD(ogg.size()), &format, &pcm, &size, FENOGG_NO_HALVING, 0);
    benchmark::DoNotOptimize(pcm);
    const auto t2 = Clock::now();
    if (!sound || result != FENOGG_OK) {
      state.SkipWithError("the track did not load or decode");
      break;
    }
    delete format;
    delete[] pcm;
    play += t1 - t0;
    decode += t2 - t1;
    Unload();
  }
  state.counters["first_play_ms"] = 1e3 * std::chrono::duration<double>(play).count() / double(state.iterations());
  state.counters["decode_ms"] = 1e3 * std::chrono::duration<double>(decode).count() / double(state.iterations());
  state.counters["first_play_over_decode"] = double(play.count()) / double(std::max<Clock::rep>(decode.count(), 1));
}
BENCHMARK(BM_MusicFirstPlayOverDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The sound work of a frame in which the music changes (the new track's first play, the loader's
// look for silent tracks, the fades' step) beside the same work in a frame where the track plays
// on: what a music change adds to its frame. With the track decoded in the background, also the
// frame that registers it once decoded (landing_frame_ms, the longest frame until it plays) and how
// long after the change it is heard (start_ms), with the game's 25 ms frames.
void MusicChangeFrames(benchmark::State& state, bool background) {
  std::string error;
  if (!Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  g_MusicLoader.SetBackgroundDecoding(background);
  using Clock = std::chrono::steady_clock;
  auto frame = [](int track) {
    const auto t0 = Clock::now();
    if (track) Sounds_MusicTrack(track, 500);
    g_MusicLoader.Update();
    g_Vex.GetSoundMgr()->UpdateEffects();
    return Clock::now() - t0;
  };
  Clock::duration change{}, plain{}, landing{}, start{};
  int track = 5;
  for (auto _ : state) {
    track = track == 5 ? 6 : 5;
    const auto asked = Clock::now();
    change += frame(track);
    Clock::duration longest{};
    while (Sounds_IsMusicTrackPending()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      longest = std::max(longest, frame(0));
    }
    start += Clock::now() - asked;
    landing += longest;
    plain += frame(0);
    // The old track is cut, so it is decoded afresh next time.
    for (const char* old : {"MUSIC_PLAY5", "MUSIC_PLAY6"})
      if (CSound* sound = g_Vex.GetSoundMgr()->GetSound(old); sound && old != Sounds_GetMusicTrackName(track))
        sound->StopBuf();
    g_MusicLoader.Update();
  }
  const double n = double(state.iterations());
  state.counters["change_frame_ms"] = 1e3 * std::chrono::duration<double>(change).count() / n;
  state.counters["plain_frame_ms"] = 1e3 * std::chrono::duration<double>(plain).count() / n;
  if (background) {
    state.counters["landing_frame_ms"] = 1e3 * std::chrono::duration<double>(landing).count() / n;
    state.counters["start_ms"] = 1e3 * std::chrono::duration<double>(start).count() / n;
  }
  g_MusicLoader.SetBackgroundDecoding(false);
}
void BM_MusicChangeFrameOverPlainFrame(benchmark::State& state) { MusicChangeFrames(state, true); }
void BM_MusicChangeFrameDecodingInFrame(benchmark::State& state) { MusicChangeFrames(state, false); }
BENCHMARK(BM_MusicChangeFrameOverPlainFrame)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_MusicChangeFrameDecodingInFrame)->Unit(benchmark::kMillisecond)->Iterations(12);

// Two tracks cross-fading: both are decoded whole and held until the old one is silent.
void BM_MusicCrossFadeBytes(benchmark::State& state) {
  std::string error;
  if (!Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Decoded in the background, as the game does.
  g_MusicLoader.SetBackgroundDecoding(true);
  DWORD held = 0, one = 0;
  for (auto _ : state) {
    Sounds_MusicTrack(3, 0);
    g_MusicLoader.FinishDecoding();
    one = g_Vex.GetSoundMgr()->GetSoundMemory("MUSIC_");
    Sounds_MusicTrack(4, 3000);
    g_MusicLoader.FinishDecoding();
    held = g_Vex.GetSoundMgr()->GetSoundMemory("MUSIC_");
    // Cut both: the new one through the music calls, the fading one at once.
    Sounds_StopMusicTrack(0);
    if (CSound* fading = g_Vex.GetSoundMgr()->GetSound("MUSIC_PLAY3")) fading->StopBuf();
    g_MusicLoader.Update();
  }
  g_MusicLoader.SetBackgroundDecoding(false);
  state.counters["bytes_one_track"] = double(one);
  state.counters["bytes_during_crossfade"] = double(held);
}
BENCHMARK(BM_MusicCrossFadeBytes)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
