// Sound stream tests: WAV items of an in-memory archive streamed through a small circular
// buffer and pulled through the mixer, checked sample by sample across refills, loops,
// stops, restarts and damaged items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "devices/sound/WaveBuild_support.h"

namespace {

constexpr uint32_t kRate = 8000;  // the mixer's rate too: one sample is one output frame
DWORD g_now = 0;
DWORD TestClock() { return g_now; }

// Distinct, non-silent samples, so a repeated or skipped stretch shows.
std::vector<int16_t> Ramp(size_t n) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(static_cast<int>((i * 7919) % 30000) + 1000);
  return s;
}

std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

class SoundStreamTest : public ::testing::Test {
 protected:
  SoundStreamTest() : mixer(kRate, 8) {
    g_now = 1000;
    EXPECT_TRUE(mgr.Init(nullptr, 2, 0, &mixer));
    mgr.SetTimeSource(&TestClock);
  }

  // Packs the items ("NAME" -> WAV bytes, type WAV) into an archive and opens it.
  void OpenArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& items) {
    CRezPackDir root;
    for (const auto& [name, bytes] : items) {
      CRezPackItem item;
      item.name = name;
      item.dwType = CRezMgr::StrToType("WAV");
      item.data = Str(bytes);
      root.items.push_back(item);
    }
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", image, error)) << error;
    ASSERT_TRUE(rez.OpenFromMemory(image.data(), image.size()));
  }
  CRezItm* Item(const std::string& name) { return rez.GetRezFromDosPath((name + ".wav").c_str()); }

  CRezItm* Mono16(const std::vector<int16_t>& samples, const std::string& name = "MUSIC") {
    OpenArchive({{name, WavePcm(1, kRate, 16, WaveSamples16(samples))}});
    return Item(name);
  }

  // Pulls `frames` output frames in steps, the clock moving past the refill interval and
  // the streams updated after each step; returns the left side.
  std::vector<int16_t> Run(size_t frames, size_t step = 500) {
    std::vector<int16_t> left;
    std::vector<int16_t> out(step * 2);
    while (left.size() < frames) {
      mixer.Pull(out.data(), step);
      for (size_t i = 0; i < step; ++i) left.push_back(out[2 * i]);
      g_now += 101;
      mgr.UpdateStreams(g_now);
    }
    left.resize(frames);
    return left;
  }

  // A stream of 4096 bytes refilled 1024 bytes at a time at least.
  CDirectSoundBufferStreamRez* Stream(CRezItm* item, BOOL restartWhenDone = 0, BOOL destroyWhenDone = 0) {
    return mgr.CreateStreamingBufferFromRez(item, 4096, 1024, DSB_ENGINE_FLAGS, restartWhenDone, destroyWhenDone);
  }

  size_t StreamCount() {
    size_t n = 0;
    for (auto* b = mgr.GetStreamList().GetFirst(); b; b = b->Next()) ++n;
    return n;
  }

  CSoundMixer mixer;
  CDirectSoundMgrStreamRez mgr;
  std::vector<BYTE> image;
  CRezMgr rez;
};

TEST_F(SoundStreamTest, PlaysTheWholeItemInOrderAcrossRefillsThenEnds) {
  const struct {
    size_t length;
    DWORD bufferSize;
    DWORD threshold;
  } cases[] = {
      {10000, 4096, 1024},
      {10000, 3000, 1024},
      {10000, 4097, 1024},  // not whole frames: taken down to them
      {400, 4096, 256},     // ends in the first update after it started
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    SCOPED_TRACE(c.bufferSize);
    const DWORD bufferSize = c.bufferSize;
    const std::vector<int16_t> samples = Ramp(c.length);
    rez.Close();
    CRezItm* item = Mono16(samples);
    ASSERT_NE(item, nullptr);
    CDirectSoundBufferStreamRez* b =
        mgr.CreatePlayDeleteStreamingBufferFromRez(item, bufferSize, c.threshold, DSB_ENGINE_FLAGS);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetStream().GetBufferSize(), bufferSize & ~1u);
    EXPECT_EQ(b->GetDuration(), c.length * 1000 / kRate);

    const std::vector<int16_t> left = Run(c.length + 3000);
    EXPECT_EQ(std::vector<int16_t>(left.begin(), left.begin() + c.length), samples);
    for (size_t i = c.length; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
    // Ended, and destroyed as asked: its channel is free again.
    EXPECT_EQ(StreamCount(), 0u);
    EXPECT_EQ(mixer.ChannelsInUse(), 0u);
  }
}

TEST_F(SoundStreamTest, PadsWithTheSilenceOfItsSampleSize) {
  const struct {
    WORD bits;
    BYTE silence;
  } cases[] = {{8, 128}, {16, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    rez.Close();
    OpenArchive({{"SHORT", WavePcm(1, kRate, c.bits, std::vector<uint8_t>(1000, 77))}});
    CDirectSoundBufferStreamRez* b = Stream(Item("SHORT"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetStream().GetSilenceByte(), c.silence);
    EXPECT_EQ(b->GetStream().GetSilenceWritten(), 3096u);
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD s1 = 0, s2 = 0;
    ASSERT_TRUE(b->Lock(0, 4096, &p1, &s1, &p2, &s2, 0));
    ASSERT_EQ(s1, 4096u);
    const BYTE* bytes = static_cast<const BYTE*>(p1);
    EXPECT_EQ(bytes[999], 77);
    for (DWORD i = 1000; i < 4096; ++i) ASSERT_EQ(bytes[i], c.silence) << i;
    b->Unlock(p1, s1, p2, s2);
    mgr.DestroyBuffer(b);
  }
}

TEST_F(SoundStreamTest, LoopingRepeatsTheWholeDataInOrder) {
  // Longer than the buffer, and shorter than one part of a refill.
  for (size_t length : {3000u, 300u}) {
    SCOPED_TRACE(length);
    rez.Close();
    const std::vector<int16_t> samples = Ramp(length);
    CDirectSoundBufferStreamRez* b = Stream(Mono16(samples));
    ASSERT_NE(b, nullptr);
    // Looping asked for only at the play, after the first fill found the end of the data.
    b->Play(100, 0, 0, 1);
    const std::vector<int16_t> left = Run(10000);
    for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], samples[i % length]) << i;
    EXPECT_TRUE(b->GetStream().IsPlaying());
    mgr.DestroyBuffer(b);
  }
}

TEST_F(SoundStreamTest, UpdatesRefillAtMostOncePerIntervalAndOnlyWhatWasPlayed) {
  const std::vector<int16_t> samples = Ramp(10000);
  CDirectSoundBufferStreamRez* b = Stream(Mono16(samples));
  ASSERT_NE(b, nullptr);
  CDirectSoundMgrStreamForRez& s = b->GetStream();
  const DWORD start = s.GetDataStart();
  EXPECT_EQ(s.GetReadPos(), start + 4096);
  ASSERT_TRUE(b->Play());
  // Started but nothing played yet: the full buffer is not taken for an empty one.
  g_now += 500;
  EXPECT_TRUE(s.Update(g_now));
  EXPECT_EQ(s.GetReadPos(), start + 4096);

  std::vector<int16_t> out(2 * 600);
  mixer.Pull(out.data(), 600);
  g_now += 101;
  EXPECT_TRUE(s.Update(g_now));
  EXPECT_EQ(s.GetWritePos(), 1200u);
  EXPECT_EQ(s.GetReadPos(), start + 4096 + 1200);
  mixer.Pull(out.data(), 600);
  g_now += 50;  // within the interval: no refill
  EXPECT_TRUE(s.Update(g_now));
  EXPECT_EQ(s.GetWritePos(), 1200u);
  g_now += 51;
  EXPECT_TRUE(s.Update(g_now));
  EXPECT_EQ(s.GetWritePos(), 2400u);
  // Less than the threshold played: left for later.
  mixer.Pull(out.data(), 100);
  g_now += 101;
  EXPECT_TRUE(s.Update(g_now));
  EXPECT_EQ(s.GetWritePos(), 2400u);
  mgr.DestroyBuffer(b);
}

TEST_F(SoundStreamTest, StopSilencesAndRestartWhenDoneRewindsForTheNextPlay) {
  const std::vector<int16_t> samples = Ramp(5000);
  CDirectSoundBufferStreamRez* b = Stream(Mono16(samples), 1, 0);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->Play());
  std::vector<int16_t> left = Run(1000);
  EXPECT_EQ(left, std::vector<int16_t>(samples.begin(), samples.begin() + 1000));
  mgr.StopAll();
  EXPECT_FALSE(b->GetStream().IsPlaying());
  left = Run(1000);
  EXPECT_EQ(left, std::vector<int16_t>(1000, 0));
  // Stopped by the game, not ended: still there, rewound (restart when done), not playing.
  ASSERT_EQ(StreamCount(), 1u);
  EXPECT_EQ(b->GetStream().GetReadPos(), b->GetStream().GetDataStart() + 4096);

  // Played to its end, it is rewound and the next play starts from the beginning.
  ASSERT_TRUE(b->Play());
  left = Run(7000);
  EXPECT_EQ(std::vector<int16_t>(left.begin(), left.begin() + 5000), samples);
  EXPECT_FALSE(b->GetStream().IsPlaying());
  ASSERT_TRUE(b->Play());
  left = Run(5000);
  EXPECT_EQ(left, samples);
  mgr.DestroyBuffer(b);
}

TEST_F(SoundStreamTest, AFadeThatStopsTheBufferStopsTheStream) {
  const std::vector<int16_t> samples = Ramp(20000);
  CRezItm* item = Mono16(samples);
  for (BOOL destroyWhenDone : {1, 0}) {
    SCOPED_TRACE(destroyWhenDone);
    CDirectSoundBufferStreamRez* b = Stream(item, 0, destroyWhenDone);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Play());
    Run(1000);
    ASSERT_TRUE(b->SlidePan(0, 100, 100000, 0));
    ASSERT_TRUE(b->FadeVolume(0, 100, 1));
    g_now += 200;
    mgr.UpdateEffects(g_now);
    if (destroyWhenDone) {
      // Ended from outside, so destroyed when done, its running slide gone with it.
      Run(500);
      EXPECT_EQ(StreamCount(), 0u);
      EXPECT_EQ(mgr.GetEffectList().GetFirst(), nullptr);
      EXPECT_EQ(mixer.ChannelsInUse(), 0u);
    } else {
      // Kept: nothing more is read while it is silent, and it plays again when asked.
      const DWORD readPos = b->GetStream().GetReadPos();
      EXPECT_EQ(Run(3000), std::vector<int16_t>(3000, 0));
      EXPECT_EQ(b->GetStream().GetReadPos(), readPos);
      ASSERT_TRUE(b->Play());
      EXPECT_TRUE(b->GetStream().IsPlaying());
      mgr.DestroyBuffer(b);
      EXPECT_EQ(mgr.GetEffectList().GetFirst(), nullptr);
    }
  }
}

TEST_F(SoundStreamTest, ANewItemPlaysFromItsStartWhenItsLayoutMatches) {
  const std::vector<int16_t> first = Ramp(6000);
  std::vector<int16_t> second = Ramp(7000);
  for (int16_t& v : second) v = static_cast<int16_t>(-v);
  OpenArchive({{"ONE", WavePcm(1, kRate, 16, WaveSamples16(first))},
               {"TWO", WavePcm(1, kRate, 16, WaveSamples16(second))},
               {"EIGHT", WavePcm(1, kRate, 8, std::vector<uint8_t>(500, 1))},
               {"FAST", WavePcm(1, 2 * kRate, 16, WaveSamples16(second))}});
  CDirectSoundBufferStreamRez* b = Stream(Item("ONE"));
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->SetNewRezItm(nullptr));
  EXPECT_FALSE(b->SetNewRezItm(Item("EIGHT")));
  EXPECT_FALSE(b->SetNewRezItm(Item("FAST")));
  ASSERT_TRUE(b->SetNewRezItm(Item("TWO")));
  EXPECT_EQ(b->GetDuration(), 875u);
  ASSERT_TRUE(b->Play());
  EXPECT_EQ(Run(7000), second);
  mgr.DestroyBuffer(b);
}

TEST_F(SoundStreamTest, ReadsTheLayoutPastOtherChunks) {
  const std::vector<uint8_t> data = WaveSamples16(Ramp(50));
  OpenArchive({{"TAGGED", WaveBuild({{"LIST", std::vector<uint8_t>(9, 'x')},
                                     {"fmt ", WaveFmtBody(1, 2, kRate, 16, true)},
                                     {"junk", {1, 2, 3}},
                                     {"data", data}})}});
  WAVEFORMATEX f{};
  DWORD start = 0;
  DWORD size = 0;
  ASSERT_TRUE(CDirectSoundMgrStreamRez::GetWaveInformationFromRez(Item("TAGGED"), &f, &start, &size));
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.nSamplesPerSec, kRate);
  // 12 + LIST (8 + 9 + pad) + fmt (8 + 18) + junk (8 + 3 + pad) + the data header.
  EXPECT_EQ(start, 12u + 18 + 26 + 12 + 8);
  EXPECT_EQ(size, 100u);
}

TEST_F(SoundStreamTest, DamagedOrShortItemsAreRefused) {
  const std::vector<uint8_t> fmt = WaveFmtBody(1, 1, kRate, 16);
  const std::vector<uint8_t> data = WaveSamples16(Ramp(100));
  std::vector<uint8_t> notRiff = WavePcm(1, kRate, 16, data);
  notRiff[0] = 'X';
  std::vector<uint8_t> notWave = WavePcm(1, kRate, 16, data);
  notWave[8] = 'X';
  std::vector<uint8_t> cut = WavePcm(1, kRate, 16, data);
  cut.resize(cut.size() - 10);
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"TINY", {'R', 'I', 'F', 'F'}},
      {"NOTRIFF", notRiff},
      {"NOTWAVE", notWave},
      {"NODATA", WaveBuild({{"fmt ", fmt}})},
      {"NOFMT", WaveBuild({{"data", data}})},
      {"SHORTFMT", WaveBuild({{"fmt ", std::vector<uint8_t>(fmt.begin(), fmt.begin() + 14)}, {"data", data}})},
      {"CUT", cut},
      {"LONGDATA", WaveBuild({{"fmt ", fmt}, {"data", data, 0x7FFFFFF0}})},
      {"RIFFENDS", WaveBuild({{"fmt ", fmt}, {"data", data}}, 4 + 24)},
      {"ADPCM", WaveBuild({{"fmt ", WaveFmtBody(2, 1, kRate, 4)}, {"data", data}})},
      {"BITS24", WaveBuild({{"fmt ", WaveFmtBody(1, 1, kRate, 24)}, {"data", data}})},
      {"NOCHAN", WaveBuild({{"fmt ", WaveFmtBody(1, 0, kRate, 16)}, {"data", data}})},
      {"EMPTY", WaveBuild({{"fmt ", fmt}, {"data", {}}})},
      {"HALFFRAME", WaveBuild({{"fmt ", fmt}, {"data", {7}}})},
  };
  OpenArchive(cases);
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    CRezItm* item = Item(name);
    ASSERT_NE(item, nullptr);
    WAVEFORMATEX f{};
    DWORD start = 0;
    DWORD size = 0;
    EXPECT_FALSE(CDirectSoundMgrStreamRez::GetWaveInformationFromRez(item, &f, &start, &size));
    EXPECT_EQ(Stream(item), nullptr);
    EXPECT_EQ(mgr.CreatePlayDeleteStreamingBufferFromRez(item, 4096, 1024, DSB_ENGINE_FLAGS), nullptr);
  }
  EXPECT_EQ(Stream(nullptr), nullptr);
  // A buffer too small for one frame.
  rez.Close();
  OpenArchive({{"STEREO", WavePcm(2, kRate, 16, data)}});
  EXPECT_EQ(mgr.CreateStreamingBufferFromRez(Item("STEREO"), 3, 0, DSB_ENGINE_FLAGS, 0, 0), nullptr);
  EXPECT_EQ(StreamCount(), 0u);
  EXPECT_EQ(mixer.ChannelsInUse(), 0u);
}

// A stream over generated data, for the generic stream's own buffer handling.
class CountingStream : public CDirectSoundMgrStream {
 public:
  int Start() override { return startResult; }
  int ReadData(void* part1, DWORD size1, DWORD* got1, void* part2, DWORD size2, DWORD* got2) override {
    *got1 = Fill(part1, size1);
    *got2 = Fill(part2, size2);
    return 1;
  }
  int startResult = 1;

 private:
  DWORD Fill(void* part, DWORD size) {
    for (DWORD i = 0; i < size; ++i) static_cast<BYTE*>(part)[i] = static_cast<BYTE>(next++);
    return size;
  }
  DWORD next = 0;
};

TEST_F(SoundStreamTest, AStreamDestroysOnlyABufferItMadeItself) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = kRate;
  f.wBitsPerSample = 8;
  f.nBlockAlign = 1;
  f.nAvgBytesPerSec = kRate;
  {
    CountingStream own;
    ASSERT_TRUE(own.Init(&mgr, &f, 1000, 100, nullptr, CDirectSoundMgrStream::kNow));
    EXPECT_EQ(mgr.GetBufList().GetFirst(), own.GetBuffer());
    own.Term(1);
    EXPECT_EQ(mgr.GetBufList().GetFirst(), nullptr);
  }
  // Set up over a given buffer and failing: the buffer stays the caller's.
  CDirectSoundBuffer* given = mgr.CreateBuffer(&f, 1000, DSB_ENGINE_FLAGS);
  ASSERT_NE(given, nullptr);
  {
    CountingStream failing;
    failing.startResult = 0;
    EXPECT_FALSE(failing.Init(&mgr, &f, 1000, 100, given, CDirectSoundMgrStream::kNow));
    EXPECT_FALSE(failing.IsInitialized());
    CountingStream tooBig;
    EXPECT_FALSE(tooBig.Init(&mgr, &f, 2000, 100, given, CDirectSoundMgrStream::kNow));
  }
  EXPECT_EQ(mgr.GetBufList().GetFirst(), given);
  EXPECT_TRUE(given->Play());
}

TEST_F(SoundStreamTest, TermOfTheManagerDestroysItsStreams) {
  const std::vector<int16_t> samples = Ramp(9000);
  CDirectSoundMgrStreamRez* m = new CDirectSoundMgrStreamRez;
  ASSERT_TRUE(m->Init(nullptr, 2, 0, &mixer));
  CRezItm* item = Mono16(samples);
  ASSERT_NE(m->CreateStreamingBufferFromRez(item, 4096, 1024, DSB_ENGINE_FLAGS, 0, 0), nullptr);
  CDirectSoundBufferStreamRez* b = m->CreatePlayDeleteStreamingBufferFromRez(item, 4096, 1024, DSB_ENGINE_FLAGS);
  ASSERT_NE(b, nullptr);
  b->FadeVolume(10, 1000, 0);
  EXPECT_EQ(mixer.ChannelsInUse(), 2u);
  delete m;
  EXPECT_EQ(mixer.ChannelsInUse(), 0u);
}

}  // namespace
