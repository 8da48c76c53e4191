// WAV loading: the RIFF reader over images made in the test (variants it must read and damage
// it must refuse without reading past the data), 16-to-8-bit conversion, files and split data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devices/sound/DirectSoundMgr.h"
#include "devices/sound/SoundMixer.h"
#include "devices/sound/WaveBuild_support.h"

namespace {

class WaveLoadTest : public ::testing::Test {
 protected:
  WaveLoadTest() : mixer(8000, 16) { EXPECT_TRUE(mgr.Init(nullptr, 2, 0, &mixer)); }

  // The bytes the buffer holds.
  static std::vector<uint8_t> Contents(CDirectSoundBuffer* b) {
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD s1 = 0, s2 = 0;
    // The lock covers the whole buffer from 0, so all the bytes come back in the first part and
    // the second needs no copying.
    EXPECT_TRUE(b->Lock(0, b->GetBufferSize(), &p1, &s1, &p2, &s2, 0));
    std::vector<uint8_t> v(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + s1);
    b->Unlock(p1, s1, p2, s2);
    return v;
  }

  static WAVEFORMATEX FormatOf(CDirectSoundBuffer* b) {
    WAVEFORMATEX f{};
    EXPECT_TRUE(b->GetFormat(&f, sizeof f, nullptr));
    return f;
  }

  CSoundMixer mixer;
  CDirectSoundMgr mgr;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> out;
  for (int x : v) out.push_back(static_cast<uint8_t>(x));
  return out;
}

TEST_F(WaveLoadTest, ReadsTheVariantsItMeets) {
  const std::vector<uint8_t> mono8 = Bytes({0x80, 0xFF, 0x00, 0x40, 0xC0});  // odd size: a pad byte follows
  const std::vector<uint8_t> stereo16 = WaveSamples16({100, -100, 32767, -32768});
  // Chunks are found by identifier, and unknown ones are stepped over by their size rounded up to
  // even: the 3-byte junk chunk takes up 4 bytes, and without the rounding the reader would look
  // for the data chunk one byte early.
  const struct {
    const char* name;
    std::vector<uint8_t> wav;
    WORD channels, bits;
    DWORD rate;
    std::vector<uint8_t> samples;
  } cases[] = {
      {"8-bit mono", WavePcm(1, 11025, 8, mono8), 1, 8, 11025, mono8},
      {"16-bit stereo", WavePcm(2, 22050, 16, stereo16), 2, 16, 22050, stereo16},
      {"LIST between fmt and data",
       WaveBuild({{"fmt ", WaveFmtBody(1, 2, 22050, 16)}, {"LIST", Bytes({'I', 'N', 'F', 'O', 1, 2, 3, 4})},
                  {"data", stereo16}}),
       2, 16, 22050, stereo16},
      {"odd chunk with pad byte before data",
       WaveBuild({{"fmt ", WaveFmtBody(1, 1, 11025, 8)}, {"junk", Bytes({1, 2, 3})}, {"data", mono8}}), 1, 8,
       11025, mono8},
      {"fmt with extra size", WaveBuild({{"fmt ", WaveFmtBody(1, 1, 11025, 8, true)}, {"data", mono8}}), 1, 8,
       11025, mono8},
      {"chunk after data", WaveBuild({{"fmt ", WaveFmtBody(1, 1, 11025, 8)}, {"data", mono8}, {"cue ", Bytes({0, 0})}}),
       1, 8, 11025, mono8},
      // RIFF size larger than the image: the walk stops at the data's end.
      {"RIFF size too large", WaveBuild({{"fmt ", WaveFmtBody(1, 1, 11025, 8)}, {"data", mono8}}, 100000), 1, 8,
       11025, mono8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy to compare with afterwards, since loading must leave the caller's image as it was.
    const std::vector<uint8_t> before = c.wav;
    CDirectSoundBuffer* b = mgr.CreateBufferFromWaveData(c.wav.data(), static_cast<DWORD>(c.wav.size()),
                                                         DSB_ENGINE_FLAGS, 0);
    ASSERT_NE(b, nullptr);
    const WAVEFORMATEX f = FormatOf(b);
    EXPECT_EQ(f.nChannels, c.channels);
    EXPECT_EQ(f.wBitsPerSample, c.bits);
    EXPECT_EQ(f.nSamplesPerSec, c.rate);
    // The size is the data chunk's own count without the pad byte: 5 for the odd mono samples.
    EXPECT_EQ(b->GetBufferSize(), c.samples.size());
    EXPECT_EQ(Contents(b), c.samples);
    EXPECT_EQ(c.wav, before);
    // Gives the buffer's mixer channel back, so the cases do not add up against the mixer's 16.
    mgr.DestroyBuffer(b);
  }
}

TEST_F(WaveLoadTest, RefusesDamageAndFormatsItCannotPlay) {
  const std::vector<uint8_t> data = WaveSamples16({1, 2, 3, 4});
  std::vector<uint8_t> notRiff = WavePcm(1, 8000, 16, data);
  // Byte 0 begins the RIFF identifier and byte 8 the WAVE form type, with the RIFF size between
  // them; each copy spoils one of the two.
  notRiff[0] = 'X';
  std::vector<uint8_t> notWave = WavePcm(1, 8000, 16, data);
  notWave[8] = 'X';
  // A third value in a chunk is the size its header claims in place of the real one. Sizes near 4
  // GiB matter because position + size would wrap round in 32 bits and seem to fit. A RIFF size of
  // 28 covers WAVE (4) and the fmt chunk (8 + 16), so the data chunk lies outside it.
  const struct {
    const char* name;
    std::vector<uint8_t> wav;
  } cases[] = {
      {"data before fmt", WaveBuild({{"data", data}, {"fmt ", WaveFmtBody(1, 1, 8000, 16)}})},
      {"no data chunk", WaveBuild({{"fmt ", WaveFmtBody(1, 1, 8000, 16)}})},
      {"no fmt chunk", WaveBuild({{"data", data}})},
      {"data claims more than there is",
       WaveBuild({{"fmt ", WaveFmtBody(1, 1, 8000, 16)}, {"data", data, 1000}})},
      {"data size near 4 GiB", WaveBuild({{"fmt ", WaveFmtBody(1, 1, 8000, 16)}, {"data", data, 0xFFFFFFFF}})},
      {"fmt claims more than there is", WaveBuild({{"fmt ", WaveFmtBody(1, 1, 8000, 16), 5000}})},
      {"fmt too short", WaveBuild({{"fmt ", Bytes({1, 0, 1, 0, 0x40, 0x1F, 0, 0})}, {"data", data}})},
      {"skipped chunk runs past the end",
       WaveBuild({{"fmt ", WaveFmtBody(1, 1, 8000, 16)}, {"LIST", Bytes({1, 2}), 0xFFFFFFF0}, {"data", data}})},
      {"RIFF ends before data", WaveBuild({{"fmt ", WaveFmtBody(1, 1, 8000, 16)}, {"data", data}}, 28)},
      {"not RIFF", notRiff},
      {"not WAVE", notWave},
      {"format tag 2", WaveBuild({{"fmt ", WaveFmtBody(2, 1, 8000, 16)}, {"data", data}})},
      {"24-bit samples", WaveBuild({{"fmt ", WaveFmtBody(1, 1, 8000, 24)}, {"data", Bytes({1, 2, 3, 4, 5, 6})}})},
      {"no channels", WaveBuild({{"fmt ", WaveFmtBody(1, 0, 8000, 16)}, {"data", data}})},
      {"empty data", WaveBuild({{"fmt ", WaveFmtBody(1, 1, 8000, 16)}, {"data", {}}})},
      {"header only", Bytes({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'})},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly the image's bytes on the heap, so a read past them is caught.
    std::unique_ptr<BYTE[]> exact(new BYTE[c.wav.size() + 1]);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!c.wav.empty()) std::memcpy(exact.get(), c.wav.data(), c.wav.size());
    EXPECT_EQ(mgr.CreateBufferFromWaveData(exact.get(), static_cast<DWORD>(c.wav.size()), DSB_ENGINE_FLAGS, 0),
              nullptr);
  }
  EXPECT_EQ(mgr.CreateBufferFromWaveData(nullptr, 100, DSB_ENGINE_FLAGS, 0), nullptr);
  // A refused load must leave nothing behind: no buffer in the manager's list and no mixer channel
  // held.
  EXPECT_EQ(mgr.GetBufList().GetFirst(), nullptr);
  EXPECT_EQ(mixer.ChannelsInUse(), 0u);
}

TEST_F(WaveLoadTest, EveryCutOffPrefixIsRefusedWithoutReadingPastIt) {
  // The data chunk comes last and has an even size, 12 bytes, so no pad byte follows it and even
  // the longest prefix lacks a real sample byte. The odd LIST chunk puts a pad byte in the middle
  // instead.
  const std::vector<uint8_t> wav =
      WaveBuild({{"fmt ", WaveFmtBody(1, 2, 22050, 16, true)}, {"LIST", Bytes({1, 2, 3})},
                 {"data", WaveSamples16({1, 2, 3, 4, 5, 6})}});
  for (size_t n = 0; n < wav.size(); ++n) {
    std::vector<BYTE> prefix(wav.begin(), wav.begin() + static_cast<ptrdiff_t>(n));
    // Asks for capacity to match the length, so that a read past the prefix falls outside the
    // allocation, where a memory checker can report it.
    prefix.shrink_to_fit();
    EXPECT_EQ(mgr.CreateBufferFromWaveData(prefix.data(), static_cast<DWORD>(n), DSB_ENGINE_FLAGS, 0), nullptr)
        << n;
  }
  // The full image loads, so the refusals above come from the cut and not from the layout.
  CDirectSoundBuffer* whole =
      mgr.CreateBufferFromWaveData(wav.data(), static_cast<DWORD>(wav.size()), DSB_ENGINE_FLAGS, 0);
  EXPECT_NE(whole, nullptr);
}

TEST(WaveReader, IdentifiersInEitherByteOrderAndTheFormatField) {
  std::vector<uint8_t> wav = WaveBuild({{" tmf", WaveFmtBody(1, 2, 44100, 16, true)}, {"atad", Bytes({1, 2, 3, 4})}});
  // The chunk identifiers were passed in reversed, but WaveBuild writes the header's two itself,
  // so those are overwritten here.
  std::memcpy(wav.data(), "FFIR", 4);
  std::memcpy(wav.data() + 8, "EVAW", 4);
  // Left unset, so each field checked below has to be written by the reader, cbSize included.
  WAVEFORMATEX f;
  const BYTE* samples = nullptr;
  DWORD size = 0;
  ASSERT_TRUE(CDirectSoundMgr::GetWaveData(wav.data(), static_cast<DWORD>(wav.size()), &f, &samples, &size));
  EXPECT_EQ(f.wFormatTag, 1);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);
  EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
  EXPECT_EQ(f.nBlockAlign, 4);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.cbSize, 0);
  EXPECT_EQ(size, 4u);
  // The samples are not copied: the pointer leads into the image, to its last four bytes, so the
  // image has to outlive its use.
  EXPECT_EQ(samples, wav.data() + wav.size() - 4);
}

TEST_F(WaveLoadTest, SixteenBitsConvertToEightOnACopy) {
  // Each sample keeps its high byte, moved to the unsigned 8-bit scale: (s >> 8) + 128 takes 0 to
  // 128, -32768 to 0, 32767 to 255 and 256 to 129.
  const std::vector<uint8_t> wav = WavePcm(2, 22050, 16, WaveSamples16({0, -32768, 32767, 256}));
  const std::vector<uint8_t> before = wav;
  CDirectSoundBuffer* b =
      mgr.CreateBufferFromWaveData(wav.data(), static_cast<DWORD>(wav.size()), DSB_ENGINE_FLAGS, DSB_CONVERT_TO_8BIT);
  ASSERT_NE(b, nullptr);
  const WAVEFORMATEX f = FormatOf(b);
  EXPECT_EQ(f.wBitsPerSample, 8);
  // The byte fields have to follow the new width: two channels of one byte align to 2, and 22050 *
  // 2 = 44100.
  EXPECT_EQ(f.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(f.nBlockAlign, 2);
  EXPECT_EQ(b->GetBufferSize(), 4u);
  EXPECT_EQ(Contents(b), Bytes({128, 0, 255, 129}));
  // The image (an archive item's cached bytes) still describes 16-bit sound.
  EXPECT_EQ(wav, before);
  // A second load from the same image converts again from the same 16-bit data.
  CDirectSoundBuffer* again =
      mgr.CreateBufferFromWaveData(wav.data(), static_cast<DWORD>(wav.size()), DSB_ENGINE_FLAGS, DSB_CONVERT_TO_8BIT);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Contents(again), Bytes({128, 0, 255, 129}));

  // 8-bit data is loaded unchanged; the force switch converts like the flag.
  const std::vector<uint8_t> eight = WavePcm(1, 8000, 8, Bytes({1, 2, 3}));
  CDirectSoundBuffer* e =
      mgr.CreateBufferFromWaveData(eight.data(), static_cast<DWORD>(eight.size()), DSB_ENGINE_FLAGS, DSB_CONVERT_TO_8BIT);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Contents(e), Bytes({1, 2, 3}));
  // Switched on last because it acts on the whole manager; the load below passes no conversion
  // flag, so the switch alone makes it 8-bit.
  mgr.SetForce8Bit(1);
  CDirectSoundBuffer* forced = mgr.CreateBufferFromWaveData(wav.data(), static_cast<DWORD>(wav.size()), DSB_ENGINE_FLAGS, 0);
  ASSERT_NE(forced, nullptr);
  EXPECT_EQ(FormatOf(forced).wBitsPerSample, 8);
}

TEST_F(WaveLoadTest, SplitDataLeavesTheCallersFormatAlone) {
  // In order: tag, channels, rate, bytes a second, block align, bits, extra size.
  WAVEFORMATEX f{1, 1, 8000, 16000, 2, 16, 0};
  const std::vector<uint8_t> samples = WaveSamples16({-32768, 32767});
  // The 4 counts bytes of the 16-bit input, two samples, which become two bytes in the buffer.
  CDirectSoundBuffer* b = mgr.CreateBufferFromSplitWaveData(&f, samples.data(), 4, DSB_ENGINE_FLAGS, DSB_CONVERT_TO_8BIT);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(Contents(b), Bytes({0, 255}));
  // No bytes, no format and no samples are each refused with the other arguments valid.
  EXPECT_EQ(mgr.CreateBufferFromSplitWaveData(&f, samples.data(), 0, DSB_ENGINE_FLAGS, 0), nullptr);
  EXPECT_EQ(mgr.CreateBufferFromSplitWaveData(nullptr, samples.data(), 4, DSB_ENGINE_FLAGS, 0), nullptr);
  EXPECT_EQ(mgr.CreateBufferFromSplitWaveData(&f, nullptr, 4, DSB_ENGINE_FLAGS, 0), nullptr);
}

TEST_F(WaveLoadTest, FilesAndTheRestoreFamily) {
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "ardv_wave_good.wav";
  const std::string empty = dir + "ardv_wave_empty.wav";
  const std::vector<uint8_t> wav = WavePcm(1, 8000, 8, Bytes({10, 20, 30}));
  // The temporary stream closes at the end of the statement, so the whole file is written out
  // before it is loaded.
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  std::ofstream(empty, std::ios::binary).flush();

  CDirectSoundBuffer* b = mgr.CreateBufferFromWaveFile(good.c_str(), DSB_ENGINE_FLAGS, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Contents(b), Bytes({10, 20, 30}));
  EXPECT_EQ(mgr.CreateBufferFromWaveFile(empty.c_str(), DSB_ENGINE_FLAGS, 0), nullptr);
  EXPECT_EQ(mgr.CreateBufferFromWaveFile((dir + "ardv_wave_missing.wav").c_str(), DSB_ENGINE_FLAGS, 0), nullptr);
  EXPECT_EQ(mgr.CreateBufferFromWinRes("SOUND", DSB_ENGINE_FLAGS, 0), nullptr);

  // This device never loses a buffer, so restoring has nothing to do.
  EXPECT_TRUE(mgr.RestoreBufferFromWaveData(b, wav.data(), static_cast<DWORD>(wav.size()), 0));
  EXPECT_TRUE(mgr.RestoreBufferFromWaveFile(b, good.c_str(), 0));
  // Restoring still checks its input: missing data gives false, and a resource is refused here
  // just as it is for creation.
  EXPECT_FALSE(mgr.RestoreBufferFromWaveData(b, nullptr, 0, 0));
  EXPECT_FALSE(mgr.RestoreBufferFromWinRes(b, "SOUND", 0));

  // ReadData fills from an open file at an offset.
  std::FILE* file = std::fopen(good.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Three samples and the pad byte make up the last four bytes, so this offset lands on the first
  // sample.
  EXPECT_TRUE(b->ReadData(file, 3, static_cast<LONG>(wav.size() - 4)));  // a pad byte ends the file
  // ReadData leaves the file open; closing it stays with the caller.
  std::fclose(file);
  EXPECT_EQ(Contents(b), Bytes({10, 20, 30}));
  std::remove(good.c_str());
  std::remove(empty.c_str());
}

}  // namespace
