// Image-script commands that load archive items: loading a sub-image (decoded or run as a nested
// script), "startimage", and the three drawing commands.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/fen/FenRez.h"
#include "framework/FenFim.h"
#include "framework/FenFimInternal.h"

// Loads archive items for image scripts and puts their pixels on the canvas. LoadSubImage looks an
// item up twice, for its size and then for its bytes, and either runs it as a nested script or
// decodes it by the format its name gives. CmdStartImage makes the canvas from the result, and the
// three drawing commands share DrawCommon, which parses the operands, loads, clips and blends. The
// shared buffer serves depth 0 alone: a nested script's text may still lie in it while that script
// runs, so deeper loads take heap memory.
unsigned char s_ImageLoadBuf[kFimImageLoadBufSize];

namespace {

// One spelling per archive item, so that a script cannot reach itself under another one.
std::string NormaliseName(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) {
    char c = *p;
    if (c == '\\' || c == ':') c = '/';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Dropping leading separators makes \Art\logo.fim and art:logo.fim the same key, ART/LOGO.FIM.
  const size_t first = out.find_first_not_of('/');
  return first == std::string::npos ? std::string() : out.substr(first);
}

// The kind decides which operands DrawCommon reads; of the three, only kDraw may run a script as
// its sub-image and takes the raise-only and blend switches.
enum DrawKind { kDraw, kDrawTrans, kDrawAltMask };

// Each product is cut to a whole number by itself, so 200 over 100 at alpha 128 gives 100 + 49 =
// 149. The sum cannot pass 255, and alpha 0 or 255 returns d or s exactly.
BYTE Blend(BYTE s, BYTE d, BYTE a) { return static_cast<BYTE>(s * a / 255 + d * (255 - a) / 255); }

RGBQUAD Blend(RGBQUAD s, RGBQUAD d, BYTE a) {
  return RGBQUAD{Blend(s.rgbBlue, d.rgbBlue, a), Blend(s.rgbGreen, d.rgbGreen, a), Blend(s.rgbRed, d.rgbRed, a), 0};
}

}  // namespace

// False means that no item could be used; true with decoded still false means that the item has a
// known image format but did not decode. Callers that need pixels must test both. On entry sub is
// emptied, so nothing of an earlier image is left in it.
bool CFimProcessor::LoadSubImage(CFenRez* rez, const char* name, bool allowScripts, bool alwaysHeap, CxImage& sub,
                                 bool& decoded) {
  decoded = false;
  sub.Destroy();
  if (!rez || !name) return false;
  LONG size = -1;
  if (!RezGetAlsoCheckWild(rez, name, nullptr, &size, nullptr, nullptr) || size <= 0) return false;

  std::unique_ptr<unsigned char[]> heap;
  unsigned char* buffer = s_ImageLoadBuf;
  if (m_nDepth > 0 || alwaysHeap || size > kFimImageLoadBufSize) {
    heap.reset(new (std::nothrow) unsigned char[static_cast<size_t>(size)]);
    if (!heap) return false;
    buffer = heap.get();
  }
  char found[1024] = {};
  char* foundPtr = found;
  int foundSize = sizeof found;
  void* dataPtr = buffer;
  LONG got = size;
  if (!RezGetAlsoCheckWild(rez, name, &dataPtr, &got, &foundPtr, &foundSize)) return false;
  found[sizeof found - 1] = '\0';
  if (dataPtr != buffer || got < 0 || got > size) return false;  // an archive that broke its word

  // The name the archive reports decides, not the one asked for, since a wildcard lookup can
  // answer with another item.
  if (allowScripts && IsFIMExtension(found)) {
    if (m_nDepth + 1 > kFimMaxNestingDepth) return false;
    const std::string key = NormaliseName(found);
    for (const FimRunChain* c = m_pChain; c; c = c->parent)
      if (c->name == key) return false;
    // The link lives on this stack frame and points at the outer ones, which is enough because
    // FimRunScript returns before it goes.
    const FimRunChain link{key, m_pChain};
    const int result = FimRunScript(rez, reinterpret_cast<const char*>(buffer), got, sub, m_dwImageType,
                                    m_dwBitsPerPixel, m_pText, m_pDependancies, m_nDepth + 1, &link);
    if (result < 0) {
      sub.Destroy();
      return false;
    }
    decoded = true;
    return true;
  }
  const int format = GetCXImageFormatFromName(found);
  if (format == 0) return false;
  decoded = got > 0 && sub.Decode(buffer, static_cast<DWORD>(got), static_cast<DWORD>(format));
  return true;
}

bool CFimProcessor::CmdStartImage(const char* line, int pos, CxImage& image, CFenRez* rez) {
  char name[kWordSize];
  if (!GetWord(line, pos, name, sizeof name)) return false;
  CxImage sub;
  bool decoded = false;
  if (!LoadSubImage(rez, name, true, false, sub, decoded) || !decoded) return false;
  const int w = FimWidth(sub), h = FimHeight(sub);
  if (w > g_nFimMaxCanvasSide || h > g_nFimMaxCanvasSide) return false;
  if (!image.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), static_cast<DWORD>(m_dwBitsPerPixel))) return false;
  // Both sides count rows from the bottom here, so no flip is needed.
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) image.SetPixelColor(x, y, sub.GetPixelColor(x, y));
  if (FimUsableMask(sub) && image.AlphaCreate()) {
    for (DWORD y = 0; y < static_cast<DWORD>(h); ++y)
      for (DWORD x = 0; x < static_cast<DWORD>(w); ++x) image.AlphaSet(x, y, sub.AlphaGet(x, y));
  }
  AddImageDependancy(name);
  return true;
}

bool CFimProcessor::DrawCommon(const char* line, int pos, CxImage& image, CFenRez* rez, int kind) {
  char name[kWordSize];
  char maskName[kWordSize];
  int x = 0, y = 0;
  unsigned char kr = 0, kg = 0, kb = 0;
  if (!GetWord(line, pos, name, sizeof name)) return false;
  if (kind == kDrawAltMask && !GetWord(line, pos, maskName, sizeof maskName)) return false;
  if (!GetInt(line, pos, x) || !GetInt(line, pos, y)) return false;
  if (kind == kDrawTrans && !GetRGB(line, pos, kr, kg, kb)) return false;
  const int W = FimWidth(image), H = FimHeight(image);
  if (x >= W || y >= H) return false;
  bool copyMask = false, raiseOnly = false, blend = false;
  GetBool(line, pos, copyMask);
  if (kind == kDraw) {
    GetBool(line, pos, raiseOnly);
    GetBool(line, pos, blend);
  }

  CxImage sub;
  CxImage mask;
  bool decoded = false;
  if (!LoadSubImage(rez, name, kind == kDraw, false, sub, decoded)) return false;
  if (kind == kDraw && !decoded) return false;
  if (kind == kDrawAltMask) {
    bool maskDecoded = false;
    if (!LoadSubImage(rez, maskName, false, true, mask, maskDecoded)) return false;
    // One pair of coordinates indexes both images in the loop, so their sizes must agree.
    if (mask.GetWidth() != sub.GetWidth() || mask.GetHeight() != sub.GetHeight()) return false;
  }
  const int w = FimWidth(sub), h = FimHeight(sub);
  int sxmin = 0, symin = 0, sxmax = w - 1, symax = h - 1;
  GetXYMinMax(line, pos, sxmin, symin, sxmax, symax, w - 1, h - 1);

  const long n = std::min<long>({w, static_cast<long>(W) - x, static_cast<long>(sxmax) - sxmin + 1});
  const long m = std::min<long>({h, static_cast<long>(H) - y, static_cast<long>(symax) - symin + 1});
  const CxImage& alphaSource = kind == kDrawAltMask ? mask : sub;
  const bool maskUsable = FimUsableMask(alphaSource);
  // Alpha is carried over only when it was asked for and both sides have a usable mask; the colour
  // then replaces the canvas pixel unless kDraw also asked for blending.
  const bool copyMode = copyMask && FimUsableMask(image) && maskUsable;
  const RGBQUAD key = FimRgb(kr, kg, kb);
  for (long k = 0; k < m; ++k) {
    // Rows fill from the bottom up: with y 10, a canvas 12 high and a whole sub-image 5 high, m is
    // 2, and kit rows 0 and 1 land on canvas rows 11 and 10.
    const long cy = y + m - 1 - k;
    const long sr = symin + k;  // the kit row of the sub-image: the region counts up from its bottom
    if (cy < 0) continue;
    for (long i = 0; i < n; ++i) {
      const long cx = x + i;
      if (cx < 0) continue;
      const long sc = sxmin + i;
      const RGBQUAD s = sub.GetPixelColor(sc, sr);
      const BYTE a = alphaSource.AlphaGet(static_cast<DWORD>(sc), static_cast<DWORD>(sr));
      const RGBQUAD d = FimGet(image, cx, cy);
      if (kind == kDrawTrans && copyMode) {
        if (!RGBQUADEqual(s, key)) FimSet(image, cx, cy, s);
        // A key-coloured pixel keeps the canvas colour but still hands over its alpha.
        FimSetAlpha(image, cx, cy, a);
        continue;
      }
      if (kind == kDrawTrans && RGBQUADEqual(s, key)) continue;
      if (copyMode) {
        if (kind == kDraw && raiseOnly) {
          if (a > FimGetAlpha(image, cx, cy)) FimSetAlpha(image, cx, cy, a);
        } else {
          FimSetAlpha(image, cx, cy, a);
        }
        FimSet(image, cx, cy, (kind == kDraw && blend) ? Blend(s, d, a) : s);
      } else {
        FimSet(image, cx, cy, maskUsable ? Blend(s, d, a) : s);
      }
    }
  }
  AddImageDependancy(name);
  if (kind == kDrawAltMask) AddImageDependancy(maskName);
  return true;
}

bool CFimProcessor::CmdDraw(const char* line, int pos, CxImage& image, CFenRez* rez) {
  return DrawCommon(line, pos, image, rez, kDraw);
}

bool CFimProcessor::CmdDrawTrans(const char* line, int pos, CxImage& image, CFenRez* rez) {
  return DrawCommon(line, pos, image, rez, kDrawTrans);
}

bool CFimProcessor::CmdDrawAltMask(const char* line, int pos, CxImage& image, CFenRez* rez) {
  return DrawCommon(line, pos, image, rez, kDrawAltMask);
}
