// The blending blits of CDirectSurf: constant transparency, additive light, darkening,
// recolouring through the alternate surface, and the copies of alpha values. A destination
// with a drawing target blends on the device; every other one blends in locked memory.
#include <algorithm>
#include <cstring>

#include "devices/display/BlendRows.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/DirectSurfBlendUtil.h"
#include "devices/display/DirectSurfLowFuncs.h"
#include "devices/display/DirectSurfReColor.h"
#include "devices/display/PixelBytes.h"

using namespace blend_util;

namespace {

using pixel_bytes::Load16;
using pixel_bytes::Load32;
using pixel_bytes::Store16;
using pixel_bytes::Store32;

// One 16-bit pixel from the blend tables: level 0 is the source, 32 the destination. The
// channels are masked to 5 bits so that a stray top bit of a 5-5-5 pixel stays in the table.
inline WORD TableBlend16(bool fiveSixFive, int level, WORD d, WORD s) {
  const int redShift = fiveSixFive ? 11 : 10, greenShift = fiveSixFive ? 6 : 5;
  return WORD(CDirectSurf::s_wAlphaRedLookup[level][((d >> redShift) & 31) * 32 + ((s >> redShift) & 31)] |
              CDirectSurf::s_wAlphaGreenLookup[level][((d >> greenShift) & 31) * 32 + ((s >> greenShift) & 31)] |
              CDirectSurf::s_wAlphaBlueLookup[level][(d & 31) * 32 + (s & 31)]);
}

// Walks the rows of a blend in pieces of at most one row buffer. The destination is read
// where it is (each pixel reads only its own place before writing it); the source goes
// through the buffer when it shares memory with the destination, and the pieces of a row
// then run away from the source (right to left when it lies left of the destination), so
// that every pixel is read as it was before the row was written.
template <class RowFn>
void ForEachPiece(BYTE* dstBits, int dstPitch, const RECT& d, const BYTE* srcBits, int srcPitch, const RECT& s,
                  int pixelBytes, BYTE* sourceLine, RowFn blendRow) {
  const int width = d.right - d.left, height = d.bottom - d.top;
  const int chunk = kBlendRowBufferBytes / pixelBytes;
  const bool shared = dstBits == srcBits;
  for (int y = 0; y < height; ++y) {
    BYTE* dRow = dstBits + ptrdiff_t(d.top + y) * dstPitch + ptrdiff_t(d.left) * pixelBytes;
    const BYTE* sRow = srcBits + ptrdiff_t(s.top + y) * srcPitch + ptrdiff_t(s.left) * pixelBytes;
    const int pieces = width > 0 ? (width + chunk - 1) / chunk : 0;
    const bool backwards = shared && sRow < dRow;
    for (int i = 0; i < pieces; ++i) {
      const int first = (backwards ? pieces - 1 - i : i) * chunk;
      const int count = std::min(chunk, width - first);
      const BYTE* sp = sRow + ptrdiff_t(first) * pixelBytes;
      if (shared) {
        std::memcpy(sourceLine, sp, size_t(count) * pixelBytes);
        sp = sourceLine;
      }
      blendRow(dRow + ptrdiff_t(first) * pixelBytes, sp, count);
    }
  }
}

}  // namespace

// ---- the recolour chain ----

CDirectSurf* CDirectSurf::ReColorChain(CDirectSurf* src, CDirectSurfReColor* chain) {
  CDirectSurf* current = src;
  for (CDirectSurfReColor* d = chain; d; d = d->m_pNext) {
    if (!current->m_pAlternateSurf) current->CreateAlternateSurface();
    CDirectSurf* alternate = current->m_pAlternateSurf;
    if (!alternate) continue;
    // An exact copy, alpha included: a blended copy would mix in what the alternate held
    // before (or, the first time, whatever its new memory held).
    alternate->Blt(nullptr, current, nullptr, DDBLT_WAIT | DDBLT_ALPHASRC, nullptr);
    if (current->m_pAlphaMask) alternate->BltCopyAlphaMask(nullptr, current, nullptr);
    current = alternate;
    current->ReColor(d);
  }
  return current;
}

BOOL CDirectSurf::CreateAlternateSurface() {
  if (m_pAlternateSurf) return TRUE;
  m_pAlternateSurf = new CDirectSurf;
  if (!m_pAlternateSurf->Init(s_pDDrawMgr, GetWidth(), GetHeight(), m_nDepth,
                              DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)) {
    delete m_pAlternateSurf;
    m_pAlternateSurf = nullptr;
    return TRUE;
  }
  if (m_bTransparent) m_pAlternateSurf->SetSrcColorKey(m_dwSrcColorKey);
  if (m_pAlphaMask) m_pAlternateSurf->CreateAlphaMask(255);
  return TRUE;
}

BOOL CDirectSurf::ReColor(CDirectSurfReColor* recolor) {
  if (!recolor || m_nDepth != 32) return TRUE;
  BYTE* bits = LockBytes(nullptr);
  if (!bits) return TRUE;
  const int width = GetWidth(), height = GetHeight(), pitch = GetPitch();
  if (recolor->m_nType == DSRC_TYPE_RANGEMAP) {
    const CDirectSurfReColorComplexRangeMapColor& c = static_cast<CDirectSurfReColorRangeMap*>(recolor)->m_Color;
    for (int y = 0; y < height; ++y) {
      BYTE* p = bits + ptrdiff_t(y) * pitch;
      for (int x = 0; x < width; ++x, p += 4) {
        if (p[0] < c.m_byRedLow || p[0] > c.m_byRedHigh || p[1] < c.m_byGreenLow || p[1] > c.m_byGreenHigh ||
            p[2] < c.m_byBlueLow || p[2] > c.m_byBlueHigh)
          continue;
        p[0] = c.m_byRedMap[p[0]];
        p[1] = c.m_byGreenMap[p[1]];
        p[2] = c.m_byBlueMap[p[2]];
      }
    }
  } else if (recolor->m_nType == DSRC_TYPE_RGBSELECT) {
    const CDirectSurfReColorRGBSelect& c = *static_cast<CDirectSurfReColorRGBSelect*>(recolor);
    // With every weight 0 the manager's default divisor is 0 too; g is then 0.
    const int divisor = c.m_wDivisor ? c.m_wDivisor : 1;
    for (int y = 0; y < height; ++y) {
      BYTE* p = bits + ptrdiff_t(y) * pitch;
      for (int x = 0; x < width; ++x, p += 4) {
        const bool black = (p[0] | p[1] | p[2]) == 0;
        if (!black && ((p[0] && !c.m_bySelectRed) || (p[1] && !c.m_bySelectGreen) || (p[2] && !c.m_bySelectBlue)))
          continue;
        const int g = (c.m_bySelectRed * p[0] + c.m_bySelectGreen * p[1] + c.m_bySelectBlue * p[2]) / divisor;
        const int vr = std::clamp(c.m_nAddRed + g, 0, 255);
        const int vg = std::clamp(c.m_nAddGreen + g, 0, 255);
        const int vb = std::clamp(c.m_nAddBlue + g, 0, 255);
        p[0] = BYTE(c.m_byRed * vr / 255);
        p[1] = BYTE(c.m_byGreen * vg / 255);
        p[2] = BYTE(c.m_byBlue * vb / 255);
      }
    }
  }
  Unlock();
  return TRUE;
}

// ---- constant transparency ----

BOOL CDirectSurf::BltAlpha(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, BYTE t, CDirectSurfReColor* chain) {
  if (!src || !dstRect || !srcRect) return FALSE;
  src = ReColorChain(src, chain);
  const int depth = m_nDepth;
  if (t == 255 || (depth == 16 && t > 247)) return TRUE;
  if (t == 0 || (depth == 16 && t <= 7)) {
    const DWORD flags = src->m_bTransparent ? (DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY) : DDBLTFAST_WAIT;
    return BltFast(dstRect->left, dstRect->top, src, srcRect, flags) == DD_OK;
  }
  if (HasDrawingTarget(m_pSurface)) {
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwAlphaSrcConst = DWORD(256 - t);
    return Internal_Blt(dstRect, src, srcRect, DDBLT_ALPHACONST, &fx) == DD_OK;
  }
  const uint32_t a = uint32_t(t) + 1, b = 255u - t;
  const RECT d = *dstRect, s = *srcRect;
  if (!RectsFit(d, GetWidth(), GetHeight(), s, src->GetWidth(), src->GetHeight())) return FALSE;
  const Format16 format = CurrentFormat16();
  if (depth != 16 && depth != 24 && depth != 32) return FALSE;
  if (depth == 16 && format == Format16::None) return FALSE;

  // The destination is read in place (see ForEachPiece): only the source needs a buffer.
  static BYTE bySourceLine[kBlendRowBufferBytes];
  DIRECTDRAWSURFACE3* writeSurface = WriteSurface();
  BYTE* dstBits = Internal_LockBytes(writeSurface, nullptr);
  if (!dstBits) return FALSE;
  DIRECTDRAWSURFACE3* readSurface = src->ReadSurface();
  BYTE* srcBits = src->Internal_LockBytes(readSurface, nullptr);
  if (!srcBits) {
    Internal_Unlock(writeSurface);
    return FALSE;
  }
  const int dstPitch = GetPitch(), srcPitch = src->GetPitch();
  const bool keyed = src->m_bTransparent;
  const DWORD key = src->m_dwSrcColorKey;

  if (depth == 32) {
    // The source key names bytes 0, 1, 2 in its bits 31-24, 23-16, 15-8.
    const uint32_t keyColour = ((key >> 24) & 0xFF) | ((key >> 16) & 0xFF) << 8 | ((key >> 8) & 0xFF) << 16;
    ForEachPiece(dstBits, dstPitch, d, srcBits, srcPitch, s, 4, bySourceLine,
                 [&](BYTE* dp, const BYTE* sp, int count) {
                   blend_rows::ConstantAlpha32(dp, sp, count, t, keyed, keyColour);
                 });
  } else if (depth == 24) {
    const BYTE k0 = BYTE(key), k1 = BYTE(key >> 8), k2 = BYTE(key >> 16);
    ForEachPiece(dstBits, dstPitch, d, srcBits, srcPitch, s, 3, bySourceLine,
                 [&](BYTE* dp, const BYTE* sp, int count) {
                   for (int x = 0; x < count; ++x, dp += 3, sp += 3) {
                     if (keyed && sp[0] == k0 && sp[1] == k1 && sp[2] == k2) continue;
                     for (int c = 0; c < 3; ++c) dp[c] = BYTE((dp[c] * a + sp[c] * b) >> 8);
                   }
                 });
  } else {
    const bool fiveSixFive = format == Format16::FiveSixFive;
    const int level = int(a >> 3);
    const WORD key16 = WORD(key);
    ForEachPiece(dstBits, dstPitch, d, srcBits, srcPitch, s, 2, bySourceLine,
                 [&](BYTE* dp, const BYTE* sp, int count) {
                   for (int x = 0; x < count; ++x) {
                     const WORD sv = Load16(sp + x * 2);
                     if (keyed && sv == key16) continue;
                     Store16(dp + x * 2, TableBlend16(fiveSixFive, level, Load16(dp + x * 2), sv));
                   }
                 });
  }
  src->Internal_Unlock(readSurface);
  Internal_Unlock(writeSurface);
  if (Mirroring()) BltSysMemCopyToVid(dstRect);
  return TRUE;
}

// ---- additive light ----

BOOL CDirectSurf::BltAdd(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect, CDirectSurfReColor* chain) {
  if (!src || !dstRect || !srcRect) return FALSE;
  src = ReColorChain(src, chain);
  if (HasDrawingTarget(m_pSurface))
    return Internal_Blt(dstRect, src, srcRect, DDBLT_ALPHACONST | DDBLT_ALPHASRC, nullptr) == DD_OK;
  const RECT d = *dstRect, s = *srcRect;
  if (!RectsFit(d, GetWidth(), GetHeight(), s, src->GetWidth(), src->GetHeight())) return FALSE;
  const int depth = m_nDepth;
  const Format16 format = CurrentFormat16();
  if (depth != 16 && depth != 24 && depth != 32) return FALSE;
  if (depth == 16 && format == Format16::None) return FALSE;

  static BYTE bySourceLine[kBlendRowBufferBytes];
  DIRECTDRAWSURFACE3* writeSurface = WriteSurface();
  BYTE* dstBits = Internal_LockBytes(writeSurface, nullptr);
  if (!dstBits) return FALSE;
  DIRECTDRAWSURFACE3* readSurface = src->ReadSurface();
  BYTE* srcBits = src->Internal_LockBytes(readSurface, nullptr);
  if (!srcBits) {
    Internal_Unlock(writeSurface);
    return FALSE;
  }
  const int dstPitch = GetPitch(), srcPitch = src->GetPitch();
  if (depth == 32) {
    ForEachPiece(dstBits, dstPitch, d, srcBits, srcPitch, s, 4, bySourceLine,
                 [](BYTE* dp, const BYTE* sp, int count) {
                   for (int x = 0; x < count; ++x) {
                     const uint32_t dv = Load32(dp + x * 4), sv = Load32(sp + x * 4);
                     // Bytes 0-2 added with saturation, four lanes in one word: the low seven
                     // bits add without carrying out, the top bits are put back by xor, and a
                     // lane whose sum passed 255 is filled with ones.
                     const uint32_t low = (dv & 0x7F7F7F7Fu) + (sv & 0x7F7F7F7Fu);
                     const uint32_t sum = low ^ ((dv ^ sv) & 0x80808080u);
                     const uint32_t carry = ((dv & sv) | ((dv | sv) & ~sum)) & 0x80808080u;
                     const uint32_t saturated = sum | ((carry >> 7) * 0xFFu);
                     Store32(dp + x * 4, (saturated & 0x00FFFFFFu) | (dv & 0xFF000000u));
                   }
                 });
  } else if (depth == 24) {
    ForEachPiece(dstBits, dstPitch, d, srcBits, srcPitch, s, 3, bySourceLine,
                 [](BYTE* dp, const BYTE* sp, int count) {
                   for (int i = 0; i < count * 3; ++i) dp[i] = BYTE(std::min(dp[i] + sp[i], 255));
                 });
  } else {
    const bool fiveSixFive = format == Format16::FiveSixFive;
    ForEachPiece(dstBits, dstPitch, d, srcBits, srcPitch, s, 2, bySourceLine,
                 [&](BYTE* dp, const BYTE* sp, int count) {
                   for (int x = 0; x < count; ++x) {
                     const unsigned dv = Load16(dp + x * 2), sv = Load16(sp + x * 2);
                     WORD out;
                     if (fiveSixFive) {
                       const unsigned r = std::min((dv >> 11) + (sv >> 11), 31u);
                       const unsigned g = std::min(((dv >> 5) & 63) + ((sv >> 5) & 63), 63u);
                       const unsigned bl = std::min((dv & 31) + (sv & 31), 31u);
                       out = WORD(r << 11 | g << 5 | bl);
                     } else {
                       const unsigned r = std::min((dv >> 10) + (sv >> 10), 31u);
                       const unsigned g = std::min(((dv >> 5) & 31) + ((sv >> 5) & 31), 31u);
                       const unsigned bl = std::min((dv & 31) + (sv & 31), 31u);
                       out = WORD(r << 10 | g << 5 | bl);
                     }
                     Store16(dp + x * 2, out);
                   }
                 });
  }
  src->Internal_Unlock(readSurface);
  Internal_Unlock(writeSurface);
  if (Mirroring()) BltSysMemCopyToVid(dstRect);
  return TRUE;
}

// ---- darkening ----

BOOL CDirectSurf::SetBrightness(int level, LPRECT rect) {
  if (level > 100) return FALSE;
  const RECT r = rect ? *rect : m_rcSurface;
  if (!Inside(r, GetWidth(), GetHeight())) return FALSE;
  if (m_nDepth == 8) return FALSE;
  // The tables hold levels 0 to 32: 100 (which would be 33) is full brightness like 97 to
  // 99, and a level below 0 is black.
  const int L = std::min(std::max(level, 0) * 33 / 100, 32);
  // At full brightness there is nothing to darken (on 24 and 32 bits the fill's alpha would
  // wrap to 0, which the device draws as opaque black; on 5-6-5 the tables would drop the
  // green channel's lowest bit).
  if (L == 32) return TRUE;
  if (m_nDepth == 24 || m_nDepth == 32) {
    if (!m_pSurface) return FALSE;
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = DWORD((256 - 8 * L) & 0xFF) << 24;
    RECT fill = r;
    m_pSurface->Blt(&fill, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    return TRUE;
  }
  if (m_nDepth != 16) return TRUE;
  const Format16 format = CurrentFormat16();
  if (format == Format16::None) return FALSE;
  DIRECTDRAWSURFACE3* writeSurface = WriteSurface();
  BYTE* bits = Internal_LockBytes(writeSurface, nullptr);
  if (!bits) return FALSE;
  const bool fiveSixFive = format == Format16::FiveSixFive;
  const int pitch = GetPitch();
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* p = bits + ptrdiff_t(y) * pitch + ptrdiff_t(r.left) * 2;
    for (LONG x = r.left; x < r.right; ++x, p += 2) Store16(p, TableBlend16(fiveSixFive, L, Load16(p), 0));
  }
  Internal_Unlock(writeSurface);
  if (Mirroring()) {
    RECT pushed = r;
    BltSysMemCopyToVid(&pushed);
  }
  return TRUE;
}

// ---- alpha values ----

BOOL CDirectSurf::BltCopyAlphaMask(LPRECT dstRect, CDirectSurf* src, LPRECT srcRect) {
  if (!src || !m_pSurface) return FALSE;
  const RECT d = dstRect ? *dstRect : m_rcSurface;
  const RECT s = srcRect ? *srcRect : src->m_rcSurface;
  if (!RectsFit(d, GetWidth(), GetHeight(), s, src->GetWidth(), src->GetHeight())) return FALSE;
  // Flag 0x20 alone replaces the destination by the source: the device draws it with the
  // blend function (source alpha, zero) and restores its usual one afterwards.
  m_pSurface->Blt(dstRect, src->m_pSurface, srcRect, DDBLT_ALPHASRC, nullptr);
  return TRUE;
}

void CDirectSurf::CreateAlphaMask(BYTE value) {
  if (m_pAlphaMask || GetWidth() <= 0 || GetHeight() <= 0 || !m_pSurface) return;
  if (HasDrawingTarget(m_pSurface)) {
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = DWORD(value) << 24;
    Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    return;
  }
  BYTE* bits = LockBytes(nullptr);
  if (!bits) return;
  const size_t count = size_t(GetWidth()) * size_t(GetHeight());
  for (size_t i = 0; i < count; ++i) bits[i * 4 + 3] = value;
  Unlock();
}

void CDirectSurf::FillAlphaMask(BYTE value) {
  if (!m_pAlphaMask || GetWidth() < 1 || GetHeight() < 1) return;
  BYTE* bits = LockBytes(nullptr);
  if (!bits) return;
  const size_t count = size_t(GetWidth()) * size_t(GetHeight());
  for (size_t i = 0; i < count; ++i) bits[i * 4 + 3] = value;
  Unlock();
}
