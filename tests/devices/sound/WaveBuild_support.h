// Builds RIFF WAVE images in memory for the sound loading tests: any chunks, in any order,
// with sizes that may lie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WaveChunk {
  std::string id;              // four characters
  std::vector<uint8_t> body;
  int64_t claimedSize = -1;    // the size written in the header; -1 = the body's
};

// A "fmt " body: 16 bytes, or 18 with the extra-size field.
std::vector<uint8_t> WaveFmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                 bool withExtraSize = false);
// Little-endian 16-bit samples as bytes.
std::vector<uint8_t> WaveSamples16(const std::vector<int16_t>& samples);
// "RIFF" size "WAVE" then the chunks, each padded to an even length; riffSize -1 = the true one.
std::vector<uint8_t> WaveBuild(const std::vector<WaveChunk>& chunks, int64_t riffSize = -1);
// A plain PCM file: "fmt " then "data".
std::vector<uint8_t> WavePcm(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data);
