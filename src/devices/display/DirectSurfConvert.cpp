// Pixel-format conversion: the rows image readers decode (8-bit indices, 16-bit words,
// 24-bit triplets) written into a surface of its own depth; on the way to 32 bits the
// engine's colour key becomes alpha 0.
#include <cstdint>
#include <cstdio>

#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"

DWORD (*CDirectSurf::s_pfnGetSourceColorKey)() = nullptr;

namespace {
WORD g_promote[256];
}

template <class PixelFn>
BOOL CDirectSurf::ConvertRows(const BYTE* rows, size_t sourcePixelBytes, size_t sourceRowBytes, int order,
                              PixelFn convert) {
  if (!rows) return FALSE;
  const bool mirror = Mirroring();
  BYTE* base = mirror ? SysMemCopy_LockBytes(nullptr) : LockBytes(nullptr);
  if (!base) return FALSE;
  const int width = GetWidth(), height = GetHeight();
  const BYTE* src = rows;
  for (int i = 0; i < height; ++i) {
    const int row = order == 2 ? height - 1 - i : i;
    BYTE* dst = base + GetLineIndex(row);
    const BYTE* s = src;
    for (int x = 0; x < width; ++x, s += sourcePixelBytes) dst = convert(dst, s);
    src += sourceRowBytes;
  }
  if (mirror) {
    SysMemCopy_Unlock();
    BltSysMemCopyToVid(nullptr);
  } else {
    Unlock();
  }
  return TRUE;
}

BOOL CDirectSurf::ConvertCopyPixels(const BYTE* rows, int sourceDepth, const PALETTEENTRY* palette, int order) {
  const int depth = GetDepth();
  if (sourceDepth == depth && (depth == 8 || depth == 16 || depth == 24)) return CopyPixels(rows, order);
  switch (depth) {
    case 8:
      if (sourceDepth == 16) return ConvertCopyPixels16To8(rows, palette, order);
      if (sourceDepth == 24) return ConvertCopyPixels24To8(rows, palette, order);
      break;
    case 16:
      if (sourceDepth == 8) return ConvertCopyPixels8To16(rows, palette, order);
      if (sourceDepth == 24) return ConvertCopyPixels24To16(rows, order);
      break;
    case 24:
      if (sourceDepth == 8) return ConvertCopyPixels8To24(rows, palette, order);
      if (sourceDepth == 16) return ConvertCopyPixels16To24(rows, order);
      break;
    case 32:
      if (sourceDepth == 8) return ConvertCopyPixels8To32(rows, palette, order);
      if (sourceDepth == 24) return ConvertCopyPixels24To32(rows, order);
      break;
  }
  return FALSE;
}

namespace {
inline WORD LoadWord(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
inline void StoreWord(BYTE* p, WORD w) {
  p[0] = BYTE(w);
  p[1] = BYTE(w >> 8);
}
}  // namespace

BOOL CDirectSurf::ConvertCopyPixels16To8(const BYTE* rows, const PALETTEENTRY* palette, int order) {
  if (!palette) return FALSE;
  return ConvertRows(rows, 2, size_t(GetWidth()) * 2, order, [&](BYTE* d, const BYTE* s) {
    BYTE r, g, b;
    WordToRgb(LoadWord(s), r, g, b);
    *d = GetNearestColor(palette, r, g, b);
    return d + 1;
  });
}

BOOL CDirectSurf::ConvertCopyPixels24To8(const BYTE* rows, const PALETTEENTRY* palette, int order) {
  if (!palette) return FALSE;
  const size_t stride = m_nSrcPitch ? size_t(m_nSrcPitch) : size_t(m_nMemWidth);
  return ConvertRows(rows, 3, stride, order, [&](BYTE* d, const BYTE* s) {
    *d = GetNearestColor(palette, s[2], s[1], s[0]);
    return d + 1;
  });
}

BOOL CDirectSurf::ConvertCopyPixels8To16(const BYTE* rows, const PALETTEENTRY* palette, int order) {
  if (!palette) return FALSE;
  for (int i = 0; i < 256; ++i) g_promote[i] = RgbToWord(palette[i].peRed, palette[i].peGreen, palette[i].peBlue);
  return ConvertRows(rows, 1, size_t(GetWidth()), order, [&](BYTE* d, const BYTE* s) {
    StoreWord(d, g_promote[*s]);
    return d + 2;
  });
}

BOOL CDirectSurf::ConvertCopyPixels24To16(const BYTE* rows, int order) {
  const size_t stride = m_nSrcPitch ? size_t(m_nSrcPitch) : size_t(GetWidth()) * 3;
  return ConvertRows(rows, 3, stride, order, [&](BYTE* d, const BYTE* s) {
    StoreWord(d, order == 2 ? RgbToWord(s[2], s[1], s[0]) : RgbToWord(s[0], s[1], s[2]));
    return d + 2;
  });
}

BOOL CDirectSurf::ConvertCopyPixels8To24(const BYTE* rows, const PALETTEENTRY* palette, int order) {
  if (!palette) return FALSE;
  return ConvertRows(rows, 1, size_t(GetWidth()), order, [&](BYTE* d, const BYTE* s) {
    const PALETTEENTRY& e = palette[*s];
    d[0] = e.peBlue;
    d[1] = e.peGreen;
    d[2] = e.peRed;
    return d + 3;
  });
}

BOOL CDirectSurf::ConvertCopyPixels16To24(const BYTE* rows, int order) {
  return ConvertRows(rows, 2, size_t(GetWidth()) * 2, order, [&](BYTE* d, const BYTE* s) {
    WordToRgb(LoadWord(s), d[0], d[1], d[2]);
    return d + 3;
  });
}

BOOL CDirectSurf::ConvertCopyPixels8To32(const BYTE* rows, const PALETTEENTRY* palette, int order) {
  if (!palette) return FALSE;
  return ConvertRows(rows, 1, size_t(GetWidth()), order, [&](BYTE* d, const BYTE* s) {
    const PALETTEENTRY& e = palette[*s];
    d[0] = e.peRed;
    d[1] = e.peGreen;
    d[2] = e.peBlue;
    d[3] = 255;
    return d + 4;
  });
}

BOOL CDirectSurf::ConvertCopyPixels24To32(const BYTE* rows, int order) {
  if (!rows) return FALSE;
  const DWORD key = s_pfnGetSourceColorKey ? s_pfnGetSourceColorKey() : 0;
  const size_t stride = m_nSrcPitch ? size_t(m_nSrcPitch) : size_t(GetWidth()) * 3;
  // Each pixel as one little-endian word (first byte lowest), its colour compared with the key's
  // in one step: this runs over every pixel of every picture loaded at start-up.
  const uint32_t keyColour = uint32_t(key >> 24) | uint32_t((key >> 16) & 0xFF) << 8 | uint32_t((key >> 8) & 0xFF) << 16;
  const bool keyed = key != 0;
  const bool swap = order == 2;
  const bool mirror = Mirroring();
  BYTE* base = mirror ? SysMemCopy_LockBytes(nullptr) : LockBytes(nullptr);
  if (!base) return FALSE;
  const int width = GetWidth(), height = GetHeight();
  const BYTE* src = rows;
  for (int i = 0; i < height; ++i, src += stride) {
    BYTE* d = base + GetLineIndex(swap ? height - 1 - i : i);
    const BYTE* s = src;
    for (int x = 0; x < width; ++x, s += 3, d += 4) {
      const uint32_t colour = swap ? uint32_t(s[2]) | uint32_t(s[1]) << 8 | uint32_t(s[0]) << 16
                                   : uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16;
      const uint32_t pixel = colour | (keyed && colour == keyColour ? 0u : 0xFF000000u);
      d[0] = BYTE(pixel);
      d[1] = BYTE(pixel >> 8);
      d[2] = BYTE(pixel >> 16);
      d[3] = BYTE(pixel >> 24);
    }
  }
  if (mirror) {
    SysMemCopy_Unlock();
    BltSysMemCopyToVid(nullptr);
  } else {
    Unlock();
  }
  return TRUE;
}

void CDirectSurf::WordToRgb(WORD word, BYTE& red, BYTE& green, BYTE& blue) {
  red = BYTE((word >> s_dwRedLeftShift) << s_dwRedRightShift);
  green = BYTE((word >> s_dwGreenLeftShift) << s_dwGreenRightShift);
  blue = BYTE(word << s_dwBlueRightShift);
}

BYTE CDirectSurf::GetNearestColor(const PALETTEENTRY* palette, int red, int green, int blue) {
  auto distance = [&](const PALETTEENTRY& e) {
    const int dr = red - e.peRed, dg = green - e.peGreen, db = blue - e.peBlue;
    return dr * dr + dg * dg + db * db;
  };
  int best = 0, bestDistance = distance(palette[0]);
  for (int i = 1; i < 256 && bestDistance != 0; ++i) {
    const int d = distance(palette[i]);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return BYTE(best);
}

void CDirectSurf::NormalMemcpy(void* dst, const void* src, int count) {
  BYTE* d = static_cast<BYTE*>(dst);
  const BYTE* s = static_cast<const BYTE*>(src);
  for (int i = 0; i < count; ++i) d[i] = s[i];
}

void CDirectSurf::OutputDebugInfo(BOOL detailed) {
  if (UpdateDescription() != DD_OK) return;
  auto trace = [](const char* text) {
    if (CDirectDrawMgr::s_pfnTrace) CDirectDrawMgr::s_pfnTrace(text);
  };
  auto depthFlag = [](DWORD v) {
    switch (v) {
      case 0x4000: return 1;
      case 0x2000: return 2;
      case 0x1000: return 4;
      case 0x800: return 8;
      case 0x400: return 16;
      case 0x100: return 32;
      default: return 0;
    }
  };
  const int depth = depthFlag(m_ddsd.ddpfPixelFormat.dwRGBBitCount);
  char line[256];
  if (!detailed) {
    std::snprintf(line, sizeof(line), "Surface: width = %i, height = %i, depth = %i, pitch = %i\n", GetWidth(),
                  GetHeight(), depth, GetPitch());
    trace(line);
    return;
  }
  std::snprintf(line, sizeof(line), "Surface Information for surface pointer %p:\n", static_cast<void*>(this));
  trace(line);
  std::snprintf(line, sizeof(line), "width = %i, height = %i, depth = %i, pitch = %i\n", GetWidth(), GetHeight(),
                depth, GetPitch());
  trace(line);
  if (depth == 16) {
    std::snprintf(line, sizeof(line), "16-bit color bitmasks are: R = %04X, G = %04X, B = %04X\n",
                  unsigned(m_ddsd.ddpfPixelFormat.dwRBitMask), unsigned(m_ddsd.ddpfPixelFormat.dwGBitMask),
                  unsigned(m_ddsd.ddpfPixelFormat.dwBBitMask));
    trace(line);
  }
  if (m_bTransparent) {
    std::snprintf(line, sizeof(line), "Source color key = %lu", static_cast<unsigned long>(m_dwSrcColorKey));
    trace(line);
  }
  const DWORD caps = m_ddsd.ddsCaps.dwCaps;
  if (caps & DDSCAPS_ZBUFFER) {
    const char* name = "unknown";
    switch (m_ddsd.dwZBufferBitDepth) {
      case 0x4000: name = "DDBD_1"; break;
      case 0x2000: name = "DDBD_2"; break;
      case 0x1000: name = "DDBD_4"; break;
      case 0x800: name = "DDBD_8"; break;
      case 0x400: name = "DDBD_16"; break;
      case 0x100: name = "DDBD_32"; break;
    }
    std::snprintf(line, sizeof(line), "Z Buffer bit depth = %s\n", name);
    trace(line);
  }
  static const struct {
    DWORD bit;
    const char* name;
  } kCaps[] = {{0x2, "DDSCAPS_ALPHA"},          {0x4, "DDSCAPS_BACKBUFFER"},     {0x8, "DDSCAPS_COMPLEX"},
               {0x10, "DDSCAPS_FLIP"},          {0x20, "DDSCAPS_FRONTBUFFER"},   {0x40, "DDSCAPS_OFFSCREENPLAIN"},
               {0x80, "DDSCAPS_OVERLAY"},       {0x100, "DDSCAPS_PALETTE"},      {0x200, "DDSCAPS_PRIMARYSURFACE"},
               {0x800, "DDSCAPS_SYSTEMMEMORY"}, {0x4000, "DDSCAPS_VIDEOMEMORY"}, {0x20000, "DDSCAPS_ZBUFFER"}};
  for (const auto& c : kCaps) {
    if (caps & c.bit) {
      std::snprintf(line, sizeof(line), "%s is set\n", c.name);
      trace(line);
    }
  }
}
