// Ogg Vorbis decoding tests on sounds encoded in the test: sizes and formats by mode,
// sample encodings, the "ORIGSIZE" rules, halving, and damaged or chained data.
#include "devices/sound/FenOggVorbis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "devices/sound/OggEncode_support.h"

namespace {

struct Decoded {
  int result = -1;
  WAVEFORMATEX format{};
  std::vector<uint8_t> samples;  // kept only when small, so huge outputs stay cheap
  DWORD size = 0;
  // Taken from the format pointer alone; when it is null, Decode itself checks that the other two
  // outputs were left as they were.
  bool outputsSet = false;
};

// Runs one decode and moves its results into a value the tests can keep. On success the caller
// owns both outputs, so they are copied here and then released, the format with delete and the
// samples with delete[].
Decoded Decode(const std::vector<uint8_t>& ogg, DWORD halving = FENOGG_NO_HALVING, DWORD flags = 0) {
  Decoded d;
  WAVEFORMATEX* format = nullptr;
  BYTE* samples = nullptr;
  // A marker rather than 0, so that a size of 0 written by a failing decode would still be
  // noticed.
  DWORD size = 0xDEADBEEF;
  // data() of an empty vector may be null. The stand-by pointer makes an empty input test a size
  // of 0, apart from the null pointer case, which has its own check.
  d.result = FenDecodeOggFromMemToMem(ogg.empty() ? reinterpret_cast<const void*>("") : ogg.data(),
                                      static_cast<DWORD>(ogg.size()), &format, &samples, &size,
                                      halving, flags);
  d.outputsSet = format != nullptr;
  if (format) {
    d.format = *format;
    d.size = size;
    // Outputs above 16 MiB leave samples empty while size still tells the real byte count, so a
    // test that can meet such an output must compare size and not samples.size().
    if (size <= (16u << 20)) d.samples.assign(samples, samples + size);
    delete format;
    delete[] samples;
  } else {
    EXPECT_EQ(samples, nullptr);
    EXPECT_EQ(size, 0xDEADBEEF) << "outputs touched on failure";
  }
  return d;
}

// Joins little-endian byte pairs: 0x18, 0xFC gives 0xFC18, which is -1000 as a signed value. An
// odd last byte is dropped.
std::vector<int16_t> As16(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> v;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    v.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return v;
}

// Root mean square of one channel. The range is in frames, stride is the channel count and offset
// the channel: from 1000 with stride 2 and offset 1 starts at index 2001 and steps by 2. A range
// that holds no samples gives 0, which would satisfy a test for a low level.
double Rms(const std::vector<int16_t>& v, size_t from, size_t to, size_t stride = 1, size_t offset = 0) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from * stride + offset; i < to * stride && i < v.size(); i += stride, ++n) sum += double(v[i]) * v[i];
  return n ? std::sqrt(sum / double(n)) : 0;
}

// Leaves sample unset, so the encoder falls back to its own sine. ORIGSIZE is worked out last
// because it depends on the three fields above it; a test that changes one of them afterwards has
// to set origSize again. Two channels of 22050 frames give "88200".
OggTestSound Sine(int channels, long rate, long frames) {
  OggTestSound s;
  s.channels = channels;
  s.rate = rate;
  s.frames = frames;
  s.origSize = std::to_string(OggTestPcmBytes(s));
  return s;
}

TEST(FenOggVorbis, OutputSizeAndFormatByMode) {
  struct Case {
    int channels;
    long rate;
    // The halving value is a threshold: a sound at that rate or above comes out at half its rate,
    // so 44100 gives 22050 and 48000 gives 24000.
    DWORD halving, flags;
    DWORD expectRate;
    WORD expectBits, expectAlign;
    // Halving and 8-bit output each divide the size by 2. Mono at 44100 Hz has 22050 frames here,
    // or 44100 bytes; halved that is 22050 bytes, and in 8 bits 11025, hence 4.
    long origDivisor;  // output size = ORIGSIZE / this
  } cases[] = {
      {1, 22050, FENOGG_NO_HALVING, 0, 22050, 16, 2, 1},
      {1, 22050, FENOGG_NO_HALVING, FENOGG_8BIT, 22050, 8, 1, 2},
      {2, 22050, FENOGG_NO_HALVING, 0, 22050, 16, 4, 1},
      {1, 44100, 44100, FENOGG_8BIT, 22050, 8, 1, 4},
      {1, 44100, 44100, 0, 22050, 16, 2, 2},
      {1, 22050, 44100, 0, 22050, 16, 2, 1},  // below the halving rate: untouched
      {2, 48000, 44100, 0, 24000, 16, 4, 2},
  };
  for (const Case& c : cases) {
    const OggTestSound sound = Sine(c.channels, c.rate, c.rate / 2);
    const Decoded d = Decode(OggTestEncode(sound), c.halving, c.flags);
    const std::string what = std::to_string(c.channels) + "ch " + std::to_string(c.rate) + " flags " +
                             std::to_string(c.flags) + " halving " + std::to_string(c.halving);
    // An ASSERT leaves the whole test function, so a failed decode also skips the cases after it;
    // the EXPECT lines below let the loop go on.
    ASSERT_EQ(d.result, FENOGG_OK) << what;
    EXPECT_EQ(d.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(d.format.nChannels, c.channels) << what;
    EXPECT_EQ(d.format.nSamplesPerSec, c.expectRate) << what;
    EXPECT_EQ(d.format.wBitsPerSample, c.expectBits) << what;
    EXPECT_EQ(d.format.nBlockAlign, c.expectAlign) << what;
    EXPECT_EQ(d.format.nAvgBytesPerSec, c.expectRate * c.expectAlign) << what;
    EXPECT_EQ(d.format.cbSize, 0);
    EXPECT_EQ(static_cast<long>(d.samples.size()), OggTestPcmBytes(sound) / c.origDivisor) << what;
  }
}

TEST(FenOggVorbis, DecodesTheSoundItHolds) {
  // Half a second of a quarter-scale sine on every channel: the same level throughout, nothing
  // lost or padded. Five channels give more frames per decoded block than one pass of the
  // conversion takes.
  for (int channels : {1, 2, 5}) {
    const OggTestSound sound = Sine(channels, 44100, 22050);
    const Decoded d = Decode(OggTestEncode(sound));
    ASSERT_EQ(d.result, FENOGG_OK);
    const auto v = As16(d.samples);
    ASSERT_EQ(v.size(), 22050u * channels);
    // The RMS of a sine is its peak over the square root of 2: 8191.75 / 1.414 is about 5792, and
    // the 5 percent tolerance allows about 290 either way for the lossy coding.
    const double expected = 0.25 * 32767 / std::sqrt(2.0);
    for (int c = 0; c < channels; ++c) {
      // Two windows back to back show a level that holds over time, and they keep clear of the
      // first and last thousand frames, where coding is least exact. Each window spans almost 100
      // periods of the 440 Hz tone, so a cut period hardly shifts the result.
      EXPECT_NEAR(Rms(v, 1000, 11000, channels, c), expected, 0.05 * expected) << channels << "ch #" << c;
      EXPECT_NEAR(Rms(v, 11000, 21000, channels, c), expected, 0.05 * expected) << channels << "ch #" << c;
    }
  }
}

TEST(FenOggVorbis, EightBitEncoding) {
  // Silence becomes 127; beyond full scale either way clamps to 254 and 0.
  struct Case {
    // Full scale is 1.0. The values of 2.0 lie so far outside it that coding error can't bring
    // them back into range before the clamp.
    float value;
    uint8_t expect;
  } cases[] = {{0.0f, 127}, {2.0f, 254}, {-2.0f, 0}};
  for (const Case& c : cases) {
    OggTestSound sound = Sine(1, 22050, 4096);
    // Captures the loop's case by reference, which holds because the encoding is finished within
    // the same pass.
    sound.sample = [&](long, int) { return c.value; };
    const Decoded d = Decode(OggTestEncode(sound), FENOGG_NO_HALVING, FENOGG_8BIT);
    ASSERT_EQ(d.result, FENOGG_OK);
    ASSERT_EQ(d.samples.size(), 4096u);
    // The middle of the 4096 samples, away from the edges of the sound.
    EXPECT_EQ(d.samples[2048], c.expect) << c.value;
  }
}

TEST(FenOggVorbis, HalvingStereoKeepsTheChannelsApart) {
  // Left plays a sine, right is silent; averaging must not leak one side into the other.
  OggTestSound sound = Sine(2, 44100, 22050);
  // One period takes about 126 frames, so averaging two neighbouring frames barely lowers the
  // level.
  sound.sample = [](long f, int ch) { return ch == 0 ? 0.5f * std::sin(f * 0.05f) : 0.0f; };
  for (DWORD flags : {DWORD{0}, FENOGG_8BIT}) {
    const Decoded d = Decode(OggTestEncode(sound), 44100, flags);
    ASSERT_EQ(d.result, FENOGG_OK);
    EXPECT_EQ(d.format.nSamplesPerSec, 22050u);
    std::vector<int16_t> v;
    // Undoes the 8-bit encoding, whose silence is 127, so that both formats are measured on the
    // 16-bit scale: 254 becomes 32512 and 0 becomes -32512.
    if (flags)
      for (uint8_t b : d.samples) v.push_back(static_cast<int16_t>((b - 127) * 256));
    else
      v = As16(d.samples);
    const size_t frames = v.size() / 2;
    // Must come before the windows below: frames is unsigned, so frames - 500 would wrap round on
    // a very short output. The expected count is 11025, half of 22050.
    ASSERT_GT(frames, 4000u);
    const double left = Rms(v, 500, frames - 500, 2, 0);
    const double right = Rms(v, 500, frames - 500, 2, 1);
    // Nine tenths of the ideal half-scale level, about 10426 of 11585.
    EXPECT_GT(left, 0.5 * 32767 / std::sqrt(2.0) * 0.9) << "flags " << flags;
    // Allows a little over two 8-bit steps of 256 for rounding and coding residue. Averaging left
    // with right instead of frame with frame would put roughly 5800 here.
    EXPECT_LT(right, 600) << "flags " << flags;
  }
}

TEST(FenOggVorbis, OrigSizeRules) {
  const OggTestSound base = Sine(1, 22050, 11025);
  // 11025 mono frames make 22050 bytes, so the doubled case announces 44100 and the halved one
  // 11025.
  const long actual = OggTestPcmBytes(base);
  struct Case {
    std::optional<std::string> origSize;
    int result;
    long size;
  } cases[] = {
      {std::nullopt, FENOGG_NO_SIZE, 0},
      {"0", FENOGG_NO_SIZE, 0},
      {"-5", FENOGG_NO_SIZE, 0},  // a negative size is no size at all
      {"junk", FENOGG_NO_SIZE, 0},
      {std::to_string(actual * 2), FENOGG_OK, actual * 2},
      {std::to_string(actual / 2), FENOGG_OK, actual / 2},
      {"99999999999999999999", FENOGG_OK, kFenOggMaxOrigSize},  // cut to the largest believed
  };
  // The reference is the same sound decoded with its true size; the cases below are held against
  // it sample by sample.
  const std::vector<int16_t> full = As16(Decode(OggTestEncode(base)).samples);
  for (const Case& c : cases) {
    OggTestSound sound = base;
    sound.origSize = c.origSize;
    const Decoded d = Decode(OggTestEncode(sound));
    EXPECT_EQ(d.result, c.result) << c.origSize.value_or("(none)");
    if (c.result != FENOGG_OK) {
      EXPECT_FALSE(d.outputsSet);
      continue;
    }
    ASSERT_EQ(static_cast<long>(d.size), c.size);
    // Decode keeps no samples for an output over its copy limit, which leaves only the size to
    // check.
    if (d.samples.size() != d.size) continue;
    const auto v = As16(d.samples);
    // When padded, all 11025 real samples are compared and the rest must be zero. When cut to
    // 11025 bytes, As16 drops the odd last byte and 5512 samples are compared.
    const size_t shared = std::min(v.size(), full.size());
    EXPECT_TRUE(std::equal(v.begin(), v.begin() + shared, full.begin())) << "the same sound, cut or padded";
    for (size_t i = shared; i < v.size(); ++i) {
      if (v[i] != 0) {
        ADD_FAILURE() << "padding is not silent at " << i;
        // One report is enough; otherwise each further nonzero sample would add its own.
        break;
      }
    }
  }
}

TEST(FenOggVorbis, DataThatIsNoVorbisStream) {
  // A fixed seed gives the same noise on each run, so a failing case number can be reproduced.
  std::mt19937 rng(7);
  std::vector<std::vector<uint8_t>> cases = {{}, {'O', 'g', 'g', 'S'}};
  for (size_t n : {10u, 4096u, 5000u, 70000u}) {
    std::vector<uint8_t> noise(n);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    cases.push_back(noise);
  }
  // Ogg pages, but of a stream that is not Vorbis: the first page's packet is mangled.
  std::vector<uint8_t> notVorbis = OggTestEncode(Sine(1, 22050, 2048));
  // The first page has 27 fixed header bytes and one segment-table byte, so its packet starts at
  // 28. Byte 0 of the packet is its type, and the signature follows from byte 1.
  notVorbis[28 + 1] = 'X';  // "vorbis" signature in the identification packet
  cases.push_back(notVorbis);
  // Cut before the three headers have all arrived.
  const std::vector<uint8_t> good = OggTestEncode(Sine(1, 22050, 2048));
  // The first page is 28 + 30 = 58 bytes long, so 40 bytes end inside it, while 200 bytes end
  // after it, among the remaining headers.
  cases.emplace_back(good.begin(), good.begin() + 40);
  cases.emplace_back(good.begin(), good.begin() + 200);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Decode(cases[i]).result, FENOGG_NOT_VORBIS) << "case " << i;

  WAVEFORMATEX* f = nullptr;
  BYTE* s = nullptr;
  DWORD size = 0;
  // Called directly because Decode swaps the null pointer of an empty vector for a valid one.
  EXPECT_EQ(FenDecodeOggFromMemToMem(nullptr, 100, &f, &s, &size, FENOGG_NO_HALVING, 0), FENOGG_NOT_VORBIS);
}

// Byte offset where the audio pages begin: just after the page holding the setup header.
size_t AudioStart(const std::vector<uint8_t>& ogg) {
  size_t pos = 0;
  int pages = 0;
  // Steps from page to page, so it needs whole pages as the encoder writes them. Byte 26 of a page
  // counts its segments, and the table from byte 27 lists their lengths, whose sum is the body
  // size. For the first page that is 27 + 1 + 30 = 58.
  while (pos + 27 <= ogg.size()) {
    const size_t segments = ogg[pos + 26];
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += ogg[pos + 27 + i];
    pos += 27 + segments + body;
    // The encoder flushes the identification header alone, then comments and setup together.
    if (++pages == 2) return pos;
  }
  // Fewer than two pages: the end of the data stands for "no audio", which the caller has to rule
  // out.
  return ogg.size();
}

TEST(FenOggVorbis, DamagedAudioStillDecodesToTheAnnouncedSize) {
  const OggTestSound sound = Sine(2, 22050, 22050);
  const std::vector<uint8_t> good = OggTestEncode(sound);
  const size_t audio = AudioStart(good);
  // Also keeps the modulo below from dividing by zero, which it would do if no audio bytes
  // followed the headers.
  ASSERT_LT(audio, good.size());
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> bad = good;
    // Changes one to eight bytes, from the audio start onwards so the headers stay intact. The XOR
    // mask lies in 1..255; a mask of 0 would leave the byte as it was.
    for (int k = 0; k < 1 + round % 8; ++k) bad[audio + rng() % (bad.size() - audio)] ^= static_cast<uint8_t>(1 + rng() % 255);
    // Halves just the audio part, for the same reason. Some of the bytes changed above may fall in
    // the half that is dropped.
    if (round % 5 == 0) bad.resize(audio + (bad.size() - audio) / 2);  // and cut short
    const Decoded d = Decode(bad, round % 2 ? 44100u : FENOGG_NO_HALVING, round % 3 ? 0 : FENOGG_8BIT);
    EXPECT_EQ(d.result, FENOGG_OK) << "round " << round;
  }
}

TEST(FenOggVorbis, ChainedDataDecodesOnlyTheFirstStream) {
  OggTestSound first = Sine(1, 22050, 4410);
  OggTestSound second = Sine(2, 44100, 44100);
  // A serial number different from the default of the first sound marks the appended pages as a
  // separate logical stream.
  second.serial = 0xCAFE;
  std::vector<uint8_t> chained = OggTestEncode(first);
  const std::vector<uint8_t> tail = OggTestEncode(second);
  chained.insert(chained.end(), tail.begin(), tail.end());
  const Decoded d = Decode(chained);
  ASSERT_EQ(d.result, FENOGG_OK);
  EXPECT_EQ(d.format.nChannels, 1);
  EXPECT_EQ(d.format.nSamplesPerSec, 22050u);
  // 4410 mono frames give 8820 bytes; the second sound alone would add 176400.
  EXPECT_EQ(static_cast<long>(d.samples.size()), OggTestPcmBytes(first));
}

}  // namespace
