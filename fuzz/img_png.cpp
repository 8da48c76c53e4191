// Fuzz target: the imaging kit's PNG reader refuses or decodes any input without reading outside it, and
// what it accepts is a consistent image.
#include "FuzzImage.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// Mutations almost always break a chunk's CRC, which stops the reader at once; half the inputs get
// their CRCs made right first so the fuzzer reaches the chunk and pixel parsing behind them.
void FixChunkCrcs(std::vector<uint8_t>& png) {
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const size_t len = (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3];
    if (len > png.size() - at - 12) return;
    const uLong crc = crc32(0, png.data() + at + 4, static_cast<uInt>(len + 4));
    for (int i = 0; i < 4; ++i) png[at + 8 + len + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += len + 12;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0xFFFFFFFFu) return 0;
  std::vector<uint8_t> png(data + 1, data + size);
  if (data[0] & 1) FixChunkCrcs(png);
  CxImage image(png.data(), static_cast<DWORD>(png.size()), CxImage::kFormatPng);
  return fuzzimage::CheckDecodedImage(image);
}
