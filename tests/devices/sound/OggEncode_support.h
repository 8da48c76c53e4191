// Makes small Ogg Vorbis sounds in memory for the sound tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct OggTestSound {
  int channels = 1;
  long rate = 22050;
  long frames = 22050;
  float quality = 0.4f;
  // Sample of (frame, channel) in -1..1; a quiet sine by default.
  std::function<float(long, int)> sample;
  // Value of the "ORIGSIZE" comment; none when empty.
  std::optional<std::string> origSize;
  int serial = 0x5EED;
};

// 16-bit PCM byte count of the sound, the value the game's sounds carry as "ORIGSIZE".
long OggTestPcmBytes(const OggTestSound& sound);

std::vector<uint8_t> OggTestEncode(const OggTestSound& sound);
