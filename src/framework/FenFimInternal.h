// Pieces shared by the image-script files only: nested runs, the load buffer and picture-coordinate
// pixel access (y counted from the top, where the kit counts from the bottom).
#pragma once

#include <string>

#include "framework/FenFim.h"

// The scripts being run, innermost first, by normalised archive name: a script that is already on
// the chain cannot be loaded again.
struct FimRunChain {
  std::string name;
  const FimRunChain* parent = nullptr;
};

int FimRunScript(CFenRez* rez, const char* data, long length, CxImage& image, unsigned long imageType,
                 unsigned long bitsPerPixel, CFenText* text, CFimDependancyInformation* dependencies, int depth,
                 const FimRunChain* chain);

// The shared buffer for small items of top-level scripts.
constexpr long kFimImageLoadBufSize = 65536;
extern unsigned char s_ImageLoadBuf[kFimImageLoadBufSize];

inline int FimWidth(const CxImage& image) { return static_cast<int>(image.GetWidth()); }
inline int FimHeight(const CxImage& image) { return static_cast<int>(image.GetHeight()); }
inline long FimKitRow(const CxImage& image, long y) { return static_cast<long>(image.GetHeight()) - 1 - y; }

inline RGBQUAD FimGet(const CxImage& image, long x, long y) { return image.GetPixelColor(x, FimKitRow(image, y)); }
inline void FimSet(CxImage& image, long x, long y, RGBQUAD c) { image.SetPixelColor(x, FimKitRow(image, y), c); }
inline BYTE FimGetAlpha(const CxImage& image, long x, long y) {
  if (!image.IsInside(x, FimKitRow(image, y))) return 0;
  return image.AlphaGet(static_cast<DWORD>(x), static_cast<DWORD>(FimKitRow(image, y)));
}
inline void FimSetAlpha(CxImage& image, long x, long y, BYTE a) {
  if (!image.IsInside(x, FimKitRow(image, y))) return;
  image.AlphaSet(static_cast<DWORD>(x), static_cast<DWORD>(FimKitRow(image, y)), a);
}
inline bool FimUsableMask(const CxImage& image) { return image.AlphaIsValid() && g_bUsePNGAlphaMasksInFims; }
inline RGBQUAD FimRgb(int r, int g, int b) {
  return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
}
