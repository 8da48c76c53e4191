// Fuzz target: the imaging kit's JPEG 2000 reader refuses or decodes any input without reading outside it, and
// what it accepts is a consistent image.
#include "devices/display/ImageKit.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  CxImage image(data, static_cast<DWORD>(size), CxImage::kFormatJp2);
  if (!image.IsValid()) return 0;
  const DWORD w = image.GetWidth(), h = image.GetHeight(), bpp = image.GetBpp();
  if (!CxImage::SizeAllowed(w, h) || (bpp != 8 && bpp != 24)) abort();
  if ((bpp == 8) != (image.GetPalette() != nullptr)) abort();
  // Touch every byte of every row and every alpha value so the sanitizers see any short buffer.
  unsigned sum = 0;
  for (DWORD y = 0; y < h; ++y) {
    const BYTE* row = image.GetBits(y);
    if (row == nullptr) abort();
    for (DWORD i = 0; i < image.GetEffWidth(); ++i) sum += row[i];
    if (image.AlphaIsValid()) {
      for (DWORD x = 0; x < w; ++x) sum += image.AlphaGet(x, y);
    }
  }
  if (!image.IncreaseBpp(24) || image.GetBpp() != 24 || image.GetEffWidth() != ((3 * w + 3) & ~3u)) abort();
  return static_cast<int>(sum & 0);
}
