// Sounds played through real SDL2 audio devices: the "disk" driver, whose output file is
// read back and checked for length and level, and the "dummy" driver, whose own thread
// mixes while the game thread changes the channels.
#include <SDL.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devices/sound/DSound.h"
#include "devices/sound/DirectSoundMgr.h"
#include "devices/sound/FenOggVorbis.h"
#include "devices/sound/OggEncode_support.h"
#include "devices/sound/SoundMixer.h"
#include "devices/sound/WaveBuild_support.h"

namespace {

// Plays sounds through the mixer into an open SDL audio device and checks what comes out. The disk
// tests choose driver and output file through the environment before the mixer opens its output,
// wait in real time for the sound to stop, close the output, and then parse the raw file into a
// DiskRun. Length runs from the first to the last non-zero left sample, so silence around the
// sound does not count. The last test makes random channel changes under the dummy driver and
// checks that no channel stays in use.
struct DiskRun {
  size_t firstSound = 0;  // first output frame with a non-zero left sample
  size_t soundFrames = 0; // frames from the first to the last non-zero one
  std::vector<int16_t> left, right;
};

class DiskOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads the driver variable when its audio subsystem starts, so setting it afterwards
    // would have no effect. Skipping here leaves m_Path empty, which TearDown relies on.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio already started with another driver";
    // The process id keeps runs from other checkouts on this machine off the same file.
    m_Path = ::testing::TempDir() + "ardv_disk_audio_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
    std::remove(m_Path.c_str());
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    if (driver) m_OldDriver = driver;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_Path.c_str(), 1);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp. An empty path means the environment was not
    // touched, so there is nothing to restore.
    if (m_Path.empty()) return;
    std::remove(m_Path.c_str());
    if (m_OldDriver)
      setenv("SDL_AUDIODRIVER", m_OldDriver->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

  // Plays the buffer to its end on the disk device and reads back what it wrote.
  DiskRun PlayThroughDisk(const WAVEFORMATEX& format, const std::vector<uint8_t>& samples, LONG volume) {
    CSoundMixer mixer(44100, 4);
    EXPECT_TRUE(mixer.OpenOutput());
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    {
      // The inner scope destroys the device, which was given a pointer to the mixer, before the
      // output is closed.
      MACDIRECTSOUND device(&mixer);
      WAVEFORMATEX f = format;
      DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0xC8, static_cast<DWORD>(samples.size()), 0, &f};
      macDirectSoundBuffer* b = nullptr;
      EXPECT_EQ(device.CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
      void* p1;
      void* p2;
      DWORD s1, s2;
      // A lock of the full length from offset 0 does not wrap, so the first region takes all the
      // samples and the second is ignored.
      b->Lock(0, desc.dwBufferBytes, &p1, &s1, &p2, &s2, 0);
      std::memcpy(p1, samples.data(), s1);
      b->SetVolume(volume);
      EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
      DWORD status = DSBSTATUS_PLAYING;
      // Playback advances on the device's own thread, so the test polls. The deadline turns a
      // stuck device into a failed check instead of a hang.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while ((status & DSBSTATUS_PLAYING) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b->GetStatus(&status);
      }
      EXPECT_EQ(status, 0u) << "the sound never ended on the device";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // some silence after it
      b->Release();
    }
    // The output must be closed before reading back, so that everything the device wrote has
    // reached the file.
    mixer.CloseOutput();
    return ReadBack();
  }

  // What the disk device wrote: interleaved stereo 16-bit frames.
  DiskRun ReadBack() {
    DiskRun run;
    std::ifstream in(m_Path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each frame is four bytes, left then right. The bound drops an incomplete frame at the end of
    // the file.
    for (size_t i = 0; i + 3 < raw.size(); i += 4) {
      auto at = [&](size_t k) {
        // Low byte first. The casts to uint8_t stop sign extension from spoiling the high byte:
        // 0x90, 0xE8 gives 0xE890, which is -6000.
        return static_cast<int16_t>(static_cast<uint8_t>(raw[k]) | (static_cast<uint8_t>(raw[k + 1]) << 8));
      };
      run.left.push_back(at(i));
      run.right.push_back(at(i + 2));
    }
    // Starting first at the frame count marks "nothing found": a silent or missing file leaves
    // firstSound and soundFrames at 0.
    size_t first = run.left.size(), last = 0;
    for (size_t i = 0; i < run.left.size(); ++i) {
      if (run.left[i] == 0) continue;
      first = std::min(first, i);
      last = i;
    }
    if (first < run.left.size()) {
      run.firstSound = first;
      // Both ends are included, hence the 1. Zero samples inside the sound still count towards its
      // length.
      run.soundFrames = last - first + 1;
    }
    return run;
  }

  std::string m_Path;
  std::optional<std::string> m_OldDriver;
};

WAVEFORMATEX Pcm16Format(WORD channels, DWORD rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  // Two bytes per sample in each channel: mono at 22050 Hz gives 2 bytes a frame and 44100 bytes a
  // second.
  f.nBlockAlign = static_cast<WORD>(2 * channels);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

TEST_F(DiskOutputTest, ConstantSoundKeepsItsLengthAndLevel) {
  // A quarter second at 22050 Hz becomes a quarter second at the device's 44100 Hz.
  std::vector<uint8_t> samples;
  for (int i = 0; i < 5512; ++i) {
    // Low byte first: 10000 is 0x2710, stored as 0x10, 0x27.
    samples.push_back(10000 & 0xFF);
    samples.push_back(10000 >> 8);
  }
  const DiskRun run = PlayThroughDisk(Pcm16Format(1, 22050), samples, -1000);
  // Doubling the rate turns 5512 frames into 11024; the tolerance allows for the edges of the
  // resampled sound.
  EXPECT_NEAR(static_cast<double>(run.soundFrames), 11024.0, 2.0);
  const size_t middle = run.firstSound + run.soundFrames / 2;
  ASSERT_LT(middle, run.left.size());
  // Volume is in hundredths of a decibel, so -1000 is -10 dB, a factor of about 0.316, or 81 parts
  // in 256. That makes 810000 / 256 = 3164. The middle frame is used to stay clear of the edges.
  EXPECT_EQ(run.left[middle], 10000 * 81 / 256);
  EXPECT_EQ(run.right[middle], 10000 * 81 / 256);
}

TEST_F(DiskOutputTest, WaveLoadedByTheManagerPlaysItsLengthAtItsLevel) {
  // A fifth of a second of 16-bit stereo at 11025 Hz, left and right at different levels,
  // loaded from a WAV image and played at 50 percent (-10 dB: channel level 81).
  std::vector<int16_t> frames;
  for (int i = 0; i < 2205; ++i) {
    frames.push_back(12000);
    frames.push_back(-6000);
  }
  const std::vector<uint8_t> wav = WavePcm(2, 11025, 16, WaveSamples16(frames));
  CSoundMixer mixer(44100, 4);
  ASSERT_TRUE(mixer.OpenOutput());
  ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
  {
    CDirectSoundMgr mgr;
    ASSERT_TRUE(mgr.Init(nullptr, 2, 0, &mixer));
    CDirectSoundBuffer* b =
        mgr.CreateBufferFromWaveData(wav.data(), static_cast<DWORD>(wav.size()), DSB_ENGINE_FLAGS, 0);
    ASSERT_NE(b, nullptr);
    // In milliseconds: 2205 frames / 11025 Hz = 0.2 s.
    EXPECT_EQ(b->GetDuration(), 200u);
    b->PlayInst(50, 0, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (b->IsPlaying() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(b->IsPlaying()) << "the sound never ended on the device";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  mixer.CloseOutput();
  const DiskRun run = ReadBack();
  // 2205 frames at 11025 Hz are 8820 at the device's 44100 Hz.
  EXPECT_NEAR(static_cast<double>(run.soundFrames), 8820.0, 4.0);
  const size_t middle = run.firstSound + run.soundFrames / 2;
  ASSERT_LT(middle, run.left.size());
  EXPECT_EQ(run.left[middle], 12000 * 81 / 256);
  // Shifting rounds a negative value down, where division rounds towards zero: -486000 >> 8 is
  // -1899, but -486000 / 256 would be -1898.
  EXPECT_EQ(run.right[middle], (-6000 * 81) >> 8);  // the mixer scales by shifting
}

TEST_F(DiskOutputTest, DecodedOggPlaysItsLengthAtItsLevel) {
  OggTestSound sound;  // half a second of a 440 Hz sine at a quarter of full scale
  sound.rate = 22050;
  sound.frames = 11025;
  sound.origSize = std::to_string(OggTestPcmBytes(sound));
  const std::vector<uint8_t> ogg = OggTestEncode(sound);
  WAVEFORMATEX* format = nullptr;
  BYTE* pcm = nullptr;
  DWORD size = 0;
  ASSERT_EQ(FenDecodeOggFromMemToMem(ogg.data(), static_cast<DWORD>(ogg.size()), &format, &pcm, &size,
                                     FENOGG_NO_HALVING, 0),
            FENOGG_OK);
  // The decoder hands both allocations to the caller, so samples and format are copied before
  // being freed, the format with delete and the samples with delete[].
  const std::vector<uint8_t> samples(pcm, pcm + size);
  const WAVEFORMATEX f = *format;
  delete format;
  delete[] pcm;

  const DiskRun run = PlayThroughDisk(f, samples, 0);
  EXPECT_NEAR(static_cast<double>(run.soundFrames), 22050.0, 8.0);
  double sum = 0;
  for (size_t i = run.firstSound; i < run.firstSound + run.soundFrames; ++i) sum += double(run.left[i]) * run.left[i];
  const double rms = std::sqrt(sum / static_cast<double>(run.soundFrames));
  // Ogg is lossy and a sine has no constant level, so the whole sound's RMS is compared. A sine's
  // RMS is its peak over the square root of 2: 8191.75 / 1.414 is about 5792, with 5 percent
  // allowed. An empty recording gives NaN, which fails the check.
  EXPECT_NEAR(rms, 0.25 * 32767 / std::sqrt(2.0), 0.05 * 5792);
}

TEST(AudioOutput, ChannelsChangeSafelyWhileTheDeviceMixes) {
  if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio already started with another driver";
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::optional<std::string> oldDriver = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The limits below allow 8 masters and 32 duplicates, plus one last sound: at most 41 buffers at
  // once, under the 64 given here.
  CSoundMixer mixer(44100, 64);
  ASSERT_TRUE(mixer.OpenOutput());
  {
    MACDIRECTSOUND device(&mixer);
    WAVEFORMATEX f = Pcm16Format(1, 8000);
    // Forty 16-bit samples at 8000 Hz. So short a sound can end by itself between the loop's
    // steps, which mixes natural endings with the explicit stops and releases.
    std::vector<uint8_t> tick(2 * 40, 0x40);  // five milliseconds
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0xC8, static_cast<DWORD>(tick.size()), 0, &f};
    // The fixed seed repeats the same sequence of choices, though how many steps fit in the time
    // and how they interleave with the device's thread still vary.
    std::mt19937 rng(3);
    std::vector<macDirectSoundBuffer*> masters, duplicates;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < until) {
      switch (rng() % 6) {
        case 0:
          if (masters.size() < 8) {
            macDirectSoundBuffer* b = nullptr;
            ASSERT_EQ(device.CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
            masters.push_back(b);
          }
          break;
        case 1:
          if (!masters.empty() && duplicates.size() < 32) {
            macDirectSoundBuffer* d = nullptr;
            ASSERT_EQ(device.DuplicateSoundBuffer(masters[rng() % masters.size()], &d), DS_OK);
            duplicates.push_back(d);
          }
          break;
        case 2:
        // Two of the six cases lead here, so playing is the most frequent choice. The buffer may
        // already be playing, so pan and volume can change in mid-sound.
        case 3: {
          auto& list = rng() % 2 ? masters : duplicates;
          if (list.empty()) break;
          macDirectSoundBuffer* b = list[rng() % list.size()];
          // Pan spans -10000 to 10000 and volume -10000 to 0, both ends included.
          b->SetPan(static_cast<LONG>(rng() % 20001) - 10000);
          b->SetVolume(-static_cast<LONG>(rng() % 10001));
          b->Play(0, 0, rng() % 2 ? DSBPLAY_LOOPING : 0);
          break;
        }
        case 4: {
          auto& list = rng() % 2 ? masters : duplicates;
          if (!list.empty()) list[rng() % list.size()]->Stop();
          break;
        }
        case 5: {
          // Either kind may go first: a duplicate keeps the shared samples alive.
          auto& list = rng() % 2 ? masters : duplicates;
          if (list.empty()) break;
          const size_t i = rng() % list.size();
          // The pointer leaves its list as soon as it is released, so no later step or the final
          // cleanup can use it again.
          list[i]->Release();
          list.erase(list.begin() + static_cast<ptrdiff_t>(i));
          break;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // A sound that is not looped ends by itself on the device's thread.
    macDirectSoundBuffer* last = nullptr;
    ASSERT_EQ(device.CreateSoundBuffer(&desc, &last, nullptr), DS_OK);
    last->Play(0, 0, 0);
    DWORD status = DSBSTATUS_PLAYING;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((status & DSBSTATUS_PLAYING) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      last->GetStatus(&status);
    }
    EXPECT_EQ(status, 0u);
    last->Release();
    // Some of these may still be looping, so release has to end their playback as well.
    for (auto* b : duplicates) b->Release();
    for (auto* b : masters) b->Release();
  }
  // Checked after the device is gone but with the output still open: every channel must have been
  // given back.
  EXPECT_EQ(mixer.ChannelsInUse(), 0u);
  mixer.CloseOutput();
  if (oldDriver)
    setenv("SDL_AUDIODRIVER", oldDriver->c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
