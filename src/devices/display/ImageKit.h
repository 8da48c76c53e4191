// The imaging kit: a small decoded-image class that PNG, JPEG, JPEG 2000 and Targa data is read into
// before it becomes a surface, in the bottom-up padded layout the surface readers copy from.
#pragma once

#include "base/platform/WinTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// An allocator whose vectors grow without clearing what they add: for pixel buffers that a
// decoder writes in full straight afterwards.
template <class T>
struct CxUnclearedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = CxUnclearedAllocator<U>;
  };
  CxUnclearedAllocator() = default;
  template <class U>
  CxUnclearedAllocator(const CxUnclearedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// One colour as the pixel accessors hand it over: blue, green, red and a spare byte.
struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
typedef tagRGBQUAD RGBQUAD;

// How resampling and rotation compute a pixel from the source (the method numbers are fixed).
enum class CxInterp : int {
  Nearest = 1, Bilinear, BSpline, Bicubic, Bicubic2, Lanczos, Box, Hermite,
  Hamming, Sinc, Blackman, Bessel, Gaussian, Quadratic, Mitchell, CatmullRom
};
// What a sample from outside the picture reads (the numbers are fixed): the given colour (opaque),
// the background (the given colour too, as the kit keeps none), the given colour fully transparent,
// wrapped around, the nearest edge pixel, or the picture mirrored at its edge.
enum class CxOverflow : int { Color = 1, Background, Transparent, Wrap, Repeat, Mirror };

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
  // Unless `blank`, the pixels are left as the memory held them (the row padding is still cleared):
  // for a decoder about to write every pixel.
  bool Create(DWORD width, DWORD height, DWORD bpp, bool blank = true);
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
  // Gives the image an alpha plane, every pixel opaque (unless not `blank`: then as the memory held
  // it, for a decoder about to write every value); false for an invalid image.
  bool AlphaCreate(bool blank = true);
  // The alpha plane's rows, bottom row first, one byte a pixel and no padding; null without one.
  BYTE* AlphaBits() { return m_alpha.empty() ? nullptr : m_alpha.data(); }
  void AlphaDelete() { m_alpha.clear(); }
  // Alpha at (x, y), y = 0 the bottom row; 0 when out of range or without an alpha plane.
  BYTE AlphaGet(DWORD x, DWORD y) const;
  void AlphaSet(DWORD x, DWORD y, BYTE value);

  // True when a width and height are within the limits above.
  static bool SizeAllowed(DWORD width, DWORD height);

  // Pixel access and whole-image transforms (ImageKitOps.cpp). Coordinates as everywhere in the kit:
  // y = 0 is the bottom row. Transforms move the alpha plane with the colours and answer false, with
  // the image unchanged, when they cannot be done.
  bool IsInside(long x, long y) const;
  // Black (spare byte 0) outside the image; an 8-bit image answers its palette entry.
  RGBQUAD GetPixelColor(long x, long y) const;
  // Nothing outside the image; an 8-bit image takes the nearest palette entry.
  void SetPixelColor(long x, long y, RGBQUAD color);
  bool Flip();        // upside down
  bool Mirror();      // left to right
  bool RotateLeft();  // a quarter turn anticlockwise; width and height change places
  bool RotateRight(); // a quarter turn clockwise
  bool Rotate180();
  // Scales to width x height (8-bit images become 24-bit). Shrinking averages the covered area
  // unless noAveraging; false for a size below 1 or beyond the limits.
  bool Resample2(long width, long height, CxInterp interp, CxOverflow overflow, bool noAveraging);
  // Turns the picture clockwise by angle degrees about its centre. keepSize keeps width and height
  // (corners are cut off), otherwise the image grows to hold the turned picture; pixels that come
  // from outside read the overflow method (Transparent gives the image an alpha plane); exact
  // quarter turns take the lossless path when rightAngleShortcut allows it. fill may be null (black).
  bool Rotate2(float angle, CxInterp interp, CxOverflow overflow, const RGBQUAD* fill,
               bool rightAngleShortcut, bool keepSize);
  // Brightness -255..255 added to every channel, then contrast -100..100 in percent about the middle.
  bool Light(long brightness, long contrast = 0);
  // Gamma 0.1..5: channel = 255 * (channel / 255) ^ (1 / gamma); above 1 lightens.
  bool Gamma(float gamma);

 private:
  DWORD m_width = 0;
  DWORD m_height = 0;
  DWORD m_bpp = 0;
  DWORD m_pitch = 0;
  std::vector<BYTE, CxUnclearedAllocator<BYTE>> m_bits;
  std::vector<CxImagePalEntry> m_palette;
  std::vector<BYTE, CxUnclearedAllocator<BYTE>> m_alpha;
};

// The format decoders behind CxImage::Decode, one file each. Each fills an image made with Create
// (and its alpha plane) and answers false for anything it cannot read safely.
bool ImageKit_DecodePng(CxImage& image, const BYTE* data, size_t length);
bool ImageKit_DecodeJpeg(CxImage& image, const BYTE* data, size_t length);
bool ImageKit_DecodeJp2(CxImage& image, const BYTE* data, size_t length);
bool ImageKit_DecodeTga(CxImage& image, const BYTE* data, size_t length);

// Where ImageKit_DecodePngRgba puts a picture, asked once its header is read: given its width and
// height and whether its own alpha goes into the pixels, the first byte of its top row and (in
// pitch) the bytes from one row to the next, at least four a pixel; null to stop there.
using CxRgbaTarget = std::function<BYTE*(DWORD width, DWORD height, bool alpha, size_t& pitch)>;

// PNG data decoded straight into the pixels a 32-bit surface holds: red, green, blue and alpha
// bytes, top row first. The alpha is the picture's own where it has one and alphaIntoPixels is
// set; otherwise 0 for pixels of the key colour (key as red << 24 | green << 16 | blue << 8, 0
// for none) and 255 for the rest. The same pixels the kit picture of ImageKit_DecodePng gives
// after its conversion to 32 bits. False for anything the kit would not read; the target may then
// hold part of the picture. Touches nothing shared, so several run at once on worker threads.
bool ImageKit_DecodePngRgba(const BYTE* data, size_t length, DWORD key, bool alphaIntoPixels,
                            const CxRgbaTarget& target);

// Colour JPEG data decoded straight into the pixels a 32-bit surface holds, as
// ImageKit_DecodePngRgba does for PNG (the target is asked with alpha false): red, green, blue and
// 255, or 0 for pixels of the key colour; the same pixels the kit's 24-bit picture gives after its
// conversion to 32 bits. Grey pictures are left to the kit (NotColour, the target not asked);
// Failed for anything the kit would not read, the target then perhaps holding part of the picture.
enum class CxJpegRgba { Decoded, Failed, NotColour };
CxJpegRgba ImageKit_DecodeJpegRgba(const BYTE* data, size_t length, DWORD key, const CxRgbaTarget& target);

// The same decode in two steps, which may run on two threads one after the other: Begin reads the
// header (the data must stay until Finish), after which the size and whether the picture's own
// alpha goes into the pixels are known; Finish reads the rows into `base`, `pitch` bytes from
// one row to the next. Either answers false for anything the kit would not read; the reader is
// then spent, as it is after Finish.
class CxPngRgbaReader {
 public:
  CxPngRgbaReader();
  ~CxPngRgbaReader();
  CxPngRgbaReader(CxPngRgbaReader&&) noexcept;
  CxPngRgbaReader& operator=(CxPngRgbaReader&&) noexcept;

  bool Begin(const BYTE* data, size_t length, DWORD key, bool alphaIntoPixels);
  DWORD Width() const;
  DWORD Height() const;
  bool Alpha() const;
  bool Finish(BYTE* base, size_t pitch);

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};
