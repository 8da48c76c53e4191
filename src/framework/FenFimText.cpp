// Image-script text commands, the font fitting they share and the archive image that a text may be
// replaced by. Drawing text needs the text registry's layout, which is not part of this library yet:
// until it is, the four text commands read nothing and fail, as they do for a run without a text
// registry.
#include <algorithm>

#include "framework/FenFim.h"
#include "framework/FenFimInternal.h"

void FimFitFontToRect(const FimFitToRect& fit, int xmin, int ymin, int xmax, int ymax, int& sizeX, int& sizeY,
                      const FimMeasureText& measure) {
  const int increment = fit.increment < 1 ? 64 : fit.increment;
  for (;;) {
    int mxmin = xmin, mymin = ymin, mxmax = xmax, mymax = ymax;
    if (!measure(sizeX, sizeY, mxmin, mymin, mxmax, mymax)) return;
    if (mxmin >= xmin + fit.leftBorder / 64 && mymin >= ymin + fit.topBorder / 64 &&
        mxmax <= xmax - fit.rightBorder / 64 && mymax <= ymax - fit.bottomBorder / 64)
      return;
    const int oldX = sizeX, oldY = sizeY;
    if (sizeX > 0) sizeX = std::max(sizeX - increment, fit.minFontSize);
    if (sizeY > 0) sizeY = std::max(sizeY - increment, fit.minFontSize);
    if (fit.minFontSize >= sizeX && fit.minFontSize >= sizeY) return;
    // A minimum below 0 lets a size stop at 0 or below; a step that changes nothing would go on forever.
    if (sizeX == oldX && sizeY == oldY) return;
  }
}

bool CFimProcessor::CmdText(const char*, int, CxImage&, CFenText*, CFenRez*, int*, int*, int*, int*) {
  return false;
}

bool CFimProcessor::CmdTextRaw(const char*, int, CxImage&, CFenText*, CFenRez*, int*, int*, int*, int*) {
  return false;
}

bool CFimProcessor::CmdTextAllImg(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez) {
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  return CmdText(line, pos, image, text, rez, &xmin, &ymin, &xmax, &ymax);
}

bool CFimProcessor::CmdTextAllImgRaw(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez) {
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  return CmdTextRaw(line, pos, image, text, rez, &xmin, &ymin, &xmax, &ymax);
}

bool CFimProcessor::DrawImageInsteadOfText(CxImage& image, const char* name, int xmin, int ymin, int xmax, int ymax,
                                           unsigned int flags, CFenRez* rez, int adjustX, int adjustY) {
  CxImage sub;
  bool decoded = false;
  if (!LoadSubImage(rez, name, false, false, sub, decoded)) return false;
  const long w = FimWidth(sub), h = FimHeight(sub);
  long x, y;
  if (flags & 0x0004) x = xmin;
  else if (flags & 0x0008) x = xmax - w;
  else x = xmin + (static_cast<long>(xmax) - xmin) / 2 - w / 2;
  if (flags & 0x0001) y = ymin;
  else if (flags & 0x0002) y = ymax - h;
  else y = ymin + (static_cast<long>(ymax) - ymin) / 2 - h / 2;
  x += adjustX;
  y += adjustY;
  // Anchored at its bottom row, like the drawing commands: a block cut by the canvas's bottom edge
  // shows the image's lowest rows.
  const long W = FimWidth(image), H = FimHeight(image);
  const long n = std::min(w, W - x), m = std::min(h, H - y);
  for (long k = 0; k < m; ++k) {
    const long cy = y + m - 1 - k;
    if (cy < 0) continue;
    for (long i = 0; i < n; ++i)
      if (x + i >= 0) FimSet(image, x + i, cy, sub.GetPixelColor(i, k));
  }
  AddImageDependancy(name);
  return true;
}
