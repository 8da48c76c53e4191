// The imaging kit: a small decoded-image class that PNG, JPEG, JPEG 2000 and Targa data is read into
// before it becomes a surface, in the bottom-up padded layout the surface readers copy from.
#pragma once

#include "base/platform/WinTypes.h"

#include <cstddef>
#include <vector>

// One entry of an 8-bit image's palette, in the byte order the surface readers expect.
struct CxImagePalEntry {
  BYTE blue;
  BYTE green;
  BYTE red;
  BYTE reserved;
};

// A decoded picture: 8 bits per pixel (indices into a 256-entry palette) or 24 (blue, green, red),
// rows bottom-up, each padded to a multiple of 4 bytes, with an optional alpha plane of one byte
// per pixel. Anything that fails leaves the image invalid; nothing is thrown for bad data.
class CxImage {
 public:
  // Format codes of the decoding constructor.
  static constexpr DWORD kFormatNone = 0;
  static constexpr DWORD kFormatJpeg = 3;
  static constexpr DWORD kFormatPng = 4;
  static constexpr DWORD kFormatTga = 6;
  static constexpr DWORD kFormatJp2 = 10;

  // Largest image any decoder accepts; a header asking for more is refused before anything is
  // allocated for it, which also keeps width * height * 4 far inside 32 bits.
  static constexpr DWORD kMaxSide = 16384;
  static constexpr DWORD kMaxPixels = 4096u * 4096u;

  explicit CxImage(DWORD format = kFormatNone);
  // Decodes length bytes of data in the given format; check IsValid afterwards.
  CxImage(const BYTE* data, DWORD length, DWORD format);

  // Replaces the content with the decoded data; false (and an invalid image) on any failure.
  bool Decode(const BYTE* data, DWORD length, DWORD format);
  // Makes a blank image (black, palette of greys for 8 bits, no alpha); false for a bad size or depth.
  bool Create(DWORD width, DWORD height, DWORD bpp);
  void Destroy();

  bool IsValid() const { return m_width != 0; }
  DWORD GetWidth() const { return m_width; }
  DWORD GetHeight() const { return m_height; }
  DWORD GetBpp() const { return m_bpp; }
  // Bytes per row, padding included.
  DWORD GetEffWidth() const { return m_pitch; }
  // The row y counted from the bottom (0 is the bottom row; the pixel buffer starts there); null when
  // out of range or invalid.
  BYTE* GetBits(DWORD row = 0);
  const BYTE* GetBits(DWORD row = 0) const;
  // The 256 palette entries of an 8-bit image; null for other depths.
  CxImagePalEntry* GetPalette();
  const CxImagePalEntry* GetPalette() const;
  // Raises an 8-bit image to 24 bits through its palette (alpha kept); a 24-bit image is left as it is.
  // False for any other target depth and for an invalid image.
  bool IncreaseBpp(DWORD bpp);

  bool AlphaIsValid() const { return !m_alpha.empty(); }
  // Gives the image an alpha plane, every pixel opaque; false for an invalid image.
  bool AlphaCreate();
  void AlphaDelete() { m_alpha.clear(); }
  // Alpha at (x, y), y = 0 the bottom row; 0 when out of range or without an alpha plane.
  BYTE AlphaGet(DWORD x, DWORD y) const;
  void AlphaSet(DWORD x, DWORD y, BYTE value);

  // True when a width and height are within the limits above.
  static bool SizeAllowed(DWORD width, DWORD height);

 private:
  DWORD m_width = 0;
  DWORD m_height = 0;
  DWORD m_bpp = 0;
  DWORD m_pitch = 0;
  std::vector<BYTE> m_bits;
  std::vector<CxImagePalEntry> m_palette;
  std::vector<BYTE> m_alpha;
};

// The format decoders behind CxImage::Decode, one file each. Each fills an image made with Create
// (and its alpha plane) and answers false for anything it cannot read safely.
bool ImageKit_DecodePng(CxImage& image, const BYTE* data, size_t length);
bool ImageKit_DecodeJpeg(CxImage& image, const BYTE* data, size_t length);
bool ImageKit_DecodeJp2(CxImage& image, const BYTE* data, size_t length);
bool ImageKit_DecodeTga(CxImage& image, const BYTE* data, size_t length);
