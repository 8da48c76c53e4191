// RIFF WAVE images made in memory for the sound loading tests.
#include "devices/sound/WaveBuild_support.h"

namespace {
// Low byte first; bits above 16 are dropped, so 0x12345 appends 45 23.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
// Low half first, so 0x11223344 comes out as 44 33 22 11.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
}  // namespace

std::vector<uint8_t> WaveFmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool withExtraSize) {
  std::vector<uint8_t> v;
  // Bytes per frame: 2 channels of 16 bits give 4. The division truncates, so 1 channel of 4 bits
  // gives 0, and the byte rate below is then 0 too.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  Put16(v, tag);
  Put16(v, channels);
  Put32(v, rate);
  Put32(v, rate * align);
  Put16(v, align);
  Put16(v, bits);
  if (withExtraSize) Put16(v, 0);
  return v;
}

std::vector<uint8_t> WaveSamples16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> v;
  // The cast keeps the two's complement bits: -2 is written as FE FF.
  for (int16_t s : samples) Put16(v, static_cast<uint16_t>(s));
  return v;
}

std::vector<uint8_t> WaveBuild(const std::vector<WaveChunk>& chunks, int64_t riffSize) {
  std::vector<uint8_t> body;
  for (const WaveChunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    // A claimed size changes only this number; the whole real body still follows it.
    Put32(body, static_cast<uint32_t>(c.claimedSize >= 0 ? c.claimedSize : static_cast<int64_t>(c.body.size())));
    body.insert(body.end(), c.body.begin(), c.body.end());
    // The pad byte is not counted in the size: a 9-byte body says 9 and takes 10.
    if (c.body.size() & 1) body.push_back(0);
  }
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
  // The 4 counts the "WAVE" tag, which is not part of body.
  Put32(v, static_cast<uint32_t>(riffSize >= 0 ? riffSize : static_cast<int64_t>(body.size() + 4)));
  v.insert(v.end(), {'W', 'A', 'V', 'E'});
  v.insert(v.end(), body.begin(), body.end());
  return v;
}

std::vector<uint8_t> WavePcm(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data) {
  return WaveBuild({{"fmt ", WaveFmtBody(1, channels, rate, bits)}, {"data", data}});
}
