// Shared harness of the image fuzz targets: the two displays the surface readers are driven at, and the
// consistency checks every decoded imaging-kit image must pass.
#pragma once

#include "devices/display/DDraw.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/ImageKit.h"
#include "devices/display/SurfKinds.h"

#include <cstdint>
#include <cstdlib>

namespace fuzzimage {

// A 32-bit display (rows converted) and an 8-bit one with a grey palette (rows copied as they are).
struct Displays {
  CDirectDrawMgr full;
  CDirectDrawMgr indexed;
  Displays() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    if (!full.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL) || !indexed.Init(nullptr, nullptr, 64, 48, 8, DDSCL_NORMAL))
      abort();
    PALETTEENTRY grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
    indexed.SetConversionColors(grey, 0);
  }
};

// Feeds the input after its first byte to `readBoth(surface, mgr, bytes, length)` on the display the first byte
// picks; the reader must refuse it or size a surface and then refill it again (a false return aborts).
template <class ReadBoth>
int FuzzSurfaceReader(const uint8_t* data, size_t size, ReadBoth readBoth) {
  static Displays* displays = new Displays;
  if (size < 1 || size > 0xFFFFFFFFu) return 0;
  CDirectDrawMgr* mgr = (data[0] & 1) ? &displays->indexed : &displays->full;
  {
    COffscreenSurf surface;
    if (!readBoth(surface, mgr, static_cast<const BYTE*>(data + 1), DWORD(size - 1))) abort();
  }
  DDraw_PurgeReleased();
  return 0;
}

// Aborts unless a decoded image is consistent: an allowed size, 8 bits with a palette or 24 without, every row
// and alpha value readable (touched so the sanitizers see any short buffer), and a working widening to 24 bits.
inline int CheckDecodedImage(CxImage& image) {
  if (!image.IsValid()) return 0;
  const DWORD w = image.GetWidth(), h = image.GetHeight(), bpp = image.GetBpp();
  if (!CxImage::SizeAllowed(w, h) || (bpp != 8 && bpp != 24)) abort();
  if ((bpp == 8) != (image.GetPalette() != nullptr)) abort();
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

// Decodes the whole input as one imaging-kit format and checks what it accepts.
inline int FuzzImageKit(const uint8_t* data, size_t size, DWORD format) {
  if (size > 0xFFFFFFFFu) return 0;
  CxImage image(data, static_cast<DWORD>(size), format);
  return CheckDecodedImage(image);
}

}  // namespace fuzzimage
