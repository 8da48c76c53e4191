// Encoders for every image format the display readers take, so tools and tests can make images in memory:
// BMP, PCX, PID and Targa by our own code, PNG, JPEG and JPEG 2000 through their libraries.
#pragma once

#include "base/platform/WinTypes.h"

#include <array>
#include <vector>

// A true-colour picture: top-down rows of red, green, blue and alpha bytes, width * 4 bytes each.
struct ImageRgba {
  DWORD width = 0;
  DWORD height = 0;
  std::vector<BYTE> pixels;

  ImageRgba() = default;
  ImageRgba(DWORD w, DWORD h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  BYTE* At(DWORD x, DWORD y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const BYTE* At(DWORD x, DWORD y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// An indexed picture: top-down rows of palette indices, 256 colours of red, green, blue, and for PNG an
// optional alpha byte per palette entry (entries past its end are opaque).
struct ImageIndexed {
  DWORD width = 0;
  DWORD height = 0;
  std::vector<BYTE> indices;
  std::array<BYTE, 768> palette{};
  std::vector<BYTE> alpha;

  ImageIndexed() = default;
  ImageIndexed(DWORD w, DWORD h) : width(w), height(h), indices(static_cast<size_t>(w) * h, 0) {}
  BYTE& At(DWORD x, DWORD y) { return indices[static_cast<size_t>(y) * width + x]; }
  BYTE At(DWORD x, DWORD y) const { return indices[static_cast<size_t>(y) * width + x]; }
};

// BMP with 4-byte row padding; bottom-up unless topDown (stored as a negative height).
std::vector<BYTE> ImageWrite_Bmp8(const ImageIndexed& image, bool topDown);
std::vector<BYTE> ImageWrite_Bmp24(const ImageRgba& image, bool topDown);

// PCX, version 5, run-length coded; every line holds the width made even, the extra byte repeating the
// row's last pixel. runsCrossLines lets a run go on into the next line (and, for 24 bits, the next
// plane line); zeroRun puts a run of count 0 at the start of the coded data.
struct PcxOptions {
  bool runsCrossLines = false;
  bool zeroRun = false;
};
std::vector<BYTE> ImageWrite_Pcx8(const ImageIndexed& image, PcxOptions options);
std::vector<BYTE> ImageWrite_Pcx24(const ImageRgba& image, PcxOptions options);

// The display library's own indexed format: a 32-byte header (flags, width, height, adjust x and y,
// transparent index), run-length coded rows, and the 768-byte palette when flags has 0x80.
// The width must be a multiple of 4 for readers to take it; the writer does not enforce it.
std::vector<BYTE> ImageWrite_Pid(const ImageIndexed& image, DWORD flags);

// The run-length code that PCX and PID share, of one line or of a whole stream of lines.
void ImageWrite_RunLength(const BYTE* values, size_t count, std::vector<BYTE>& out);

// Targa, type 2 (or 10 with rle), 24 or 32 bits per pixel; bottom-up unless topDown.
std::vector<BYTE> ImageWrite_Tga(const ImageRgba& image, DWORD bits, bool topDown, bool rle);

// PNG at zlib level 9 without time or text chunks. Grey takes each pixel's red byte; the 16-bit kinds
// store each byte v as v * 257.
enum class PngKind { Grey, Rgb, Rgba, Rgb16, Rgba16 };
bool ImageWrite_Png(const ImageRgba& image, PngKind kind, bool interlaced, std::vector<BYTE>& out);
bool ImageWrite_PngIndexed(const ImageIndexed& image, bool interlaced, std::vector<BYTE>& out);

// Baseline JPEG without metadata beyond the JFIF header; grey takes each pixel's red byte.
bool ImageWrite_Jpeg(const ImageRgba& image, bool grey, int quality, std::vector<BYTE>& out);

// Lossless JP2 with fixed encoder parameters: 1 component (grey, the red byte), 3 (RGB) or 4 (RGBA,
// the fourth marked as alpha).
bool ImageWrite_Jp2(const ImageRgba& image, int components, std::vector<BYTE>& out);
