// Fuzz target: the imaging kit's PNG reader refuses or decodes any input without reading outside it, and
// what it accepts is a consistent image; its straight-to-32-bit reader accepts the same inputs and
// makes the same pixels.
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
  const int result = fuzzimage::CheckDecodedImage(image);

  // The straight-to-32-bit reader takes exactly what the kit takes, and makes the kit's picture
  // converted to 32 bits: red, green, blue, and the picture's alpha or the magenta key's verdict.
  const bool alphaIntoPixels = (data[0] & 2) != 0;
  const DWORD key = 0xFF00FF00;
  CxPngRgbaReader reader;
  std::vector<BYTE> pixels;
  bool read = reader.Begin(png.data(), png.size(), key, alphaIntoPixels);
  const DWORD readWidth = reader.Width(), readHeight = reader.Height();  // the reader is spent after Finish
  if (read) {
    pixels.resize(size_t(readWidth) * readHeight * 4);
    read = reader.Finish(pixels.data(), size_t(readWidth) * 4);
  }
  if (read != image.IsValid()) abort();
  if (!read) return result;
  if (!image.IncreaseBpp(24) || readWidth != image.GetWidth() || readHeight != image.GetHeight()) abort();
  const DWORD width = image.GetWidth(), height = image.GetHeight();
  for (DWORD y = 0; y < height; ++y) {
    const BYTE* kit = image.GetBits(height - 1 - y);
    for (DWORD x = 0; x < width; ++x) {
      const BYTE* p = &pixels[(size_t(y) * width + x) * 4];
      const BYTE b = kit[3 * x], g = kit[3 * x + 1], r = kit[3 * x + 2];
      const BYTE a = image.AlphaIsValid() && alphaIntoPixels ? image.AlphaGet(x, height - 1 - y)
                     : r == 255 && g == 0 && b == 255 ? 0
                                                      : 255;
      if (p[0] != r || p[1] != g || p[2] != b || p[3] != a) abort();
    }
  }
  return result;
}
