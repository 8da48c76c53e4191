// Run-length images: the validating reader, the 16-bit conversion, the encoder, the file
// writer, the expander and the blitter with its table effects.
#include "vex/RleSprite.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/platform/AtomicFile.h"
#include "base/platform/InputFile.h"
#include "devices/display/DirectSurf.h"

// Keeps an image as a stream of row codes and draws it into locked surfaces. A code below 0x80
// counts the stored pixels that follow it, a code from 0x80 up counts transparent pixels to skip,
// and a row ends when its counts reach the width. Load and Create fill m_data. Blt settles the
// effect through ResolveType, then hands clipped runs to the copy or effect helpers, which depend
// on the state Blt has just set. The static tables are shared by all sprites as plain pointers, so
// they must outlive their use.
CColorLookup* CRLESprite::s_pCompositeLookup = nullptr;
CColorLookup* CRLESprite::s_pDestLookup = nullptr;
CColorLookup* CRLESprite::s_pSourceLookup = nullptr;
CColorLookup* CRLESprite::s_pTransporterLookup = nullptr;
CColorLookup* CRLESprite::s_p16BitLightFXLookup = nullptr;
CColorLookup* CRLESprite::s_pDownSampleLookup = nullptr;
CColorLookup* CRLESprite::s_p8to16BitPromotionLookup = nullptr;

namespace {

// Built from single bytes, so neither the alignment of p nor the host's byte order matters.
inline DWORD ReadLE32(const BYTE* p) {
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
inline void WriteLE32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
}
// 16-bit pixels are also read bytewise: in converted run data they follow one-byte codes and can
// start at odd addresses.
inline WORD ReadLE16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
inline void WriteLE16(BYTE* p, WORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}

// Bytes each type's table must hold: 256 x 256 bytes, 512 bytes, 16 x 4096 or 256 16-bit entries.
size_t TableBytesFor(int type) {
  switch (type) {
    case 2:
    case 3:
    case 4: return 256 * 256;
    case 6: return 512;
    case 7: return 16 * 4096 * 2;
    case 10:
    case 11: return 256 * 2;
    // Zero means the type reads no lookup table, so ResolveType skips its size check.
    default: return 0;
  }
}
// One 16-bit entry for each possible 16-bit destination pixel, 131072 bytes in all.
constexpr size_t kDownSampleBytes = 65536 * 2;

}  // namespace

// ---- reading ----

int64_t CRLESprite::WalkRows(const BYTE* data, size_t size, int width, int height, int bpp) {
  // Rows have no length field or end mark, so the start of a row is found only by walking the ones
  // before it. With width 5, the codes 82 03 and three pixel bytes make one row and the result is
  // 5. Bytes after the last row are not an error.
  size_t pos = 0;
  for (int row = 0; row < height; ++row) {
    int x = 0;
    while (x < width) {
      if (pos >= size) return -1;
      const BYTE code = data[pos++];
      const int n = code >= 0x80 ? code - 0x80 : code;
      if (n > width - x) return -1;  // no run crosses a row end
      if (code < 0x80) {
        const size_t bytes = size_t(n) * size_t(bpp);
        // Comparing with what is left, not with pos + bytes, cannot wrap, because pos never
        // exceeds size here.
        if (bytes > size - pos) return -1;
        pos += bytes;
      }
      // A zero count adds nothing to x, but its code byte was consumed, so the loop still ends at
      // the latest when the data does.
      x += n;
    }
  }
  return int64_t(pos);
}

// Codes count pixels, not bytes, so they are copied unchanged and only the stored pixels grow. The
// first pass finds the exact output size, the second writes it: 82 03 plus three indices is 5
// bytes and becomes 1 + 1 + 6 = 8.
void CRLESprite::Convert8To16(std::vector<BYTE>& data, const PALETTEENTRY* palette) const {
  WORD colour[256];
  for (int i = 0; i < 256; ++i) colour[i] = CDirectSurf::RgbToWord(palette[i].peRed, palette[i].peGreen, palette[i].peBlue);
  // The rows were validated, so both passes stay inside the data.
  size_t outSize = 0;
  size_t pos = 0;
  for (int row = 0; row < m_nHeight; ++row) {
    for (int x = 0; x < m_nWidth;) {
      const BYTE code = data[pos++];
      if (code >= 0x80) {
        x += code - 0x80;
        outSize += 1;
      } else {
        x += code;
        pos += code;
        outSize += 1 + 2 * size_t(code);
      }
    }
  }
  std::vector<BYTE> out(outSize);
  BYTE* w = out.data();
  pos = 0;
  for (int row = 0; row < m_nHeight; ++row) {
    for (int x = 0; x < m_nWidth;) {
      const BYTE code = data[pos++];
      *w++ = code;
      if (code >= 0x80) {
        x += code - 0x80;
        continue;
      }
      for (int i = 0; i < code; ++i, w += 2) WriteLE16(w, colour[data[pos++]]);
      x += code;
    }
  }
  data.swap(out);
}

BOOL CRLESprite::Load(const unsigned char* data, int size, unsigned char depth) {
  if (!data || size < kHeaderSize) return 0;
  const DWORD flags = ReadLE32(data + 4);
  // Either flag keeps one-byte indices on a 16-bit display. Blit types 7, 10 and 11 need this, as
  // they look colours up from the index while drawing.
  const bool keepIndices = (flags & (RLEF_KEEPINDICES_BLIT2 | RLEF_KEEPINDICES)) != 0;
  BYTE srcBpp = 1, dstBpp = 1;
  if (keepIndices) {
    dstBpp = depth == 16 ? 2 : 1;
  } else if (depth == 16) {
    srcBpp = dstBpp = 2;
  }
  // Offset 24 is the low byte of the header's key index field; -1 stands for no key.
  const int key = (flags & RLEF_KEYINDEX) ? data[24] : -1;
  if (depth != 8 && depth != 16) return 0;
  // The palette, when flagged, is the last 768 bytes of the data, so the runs are whatever lies
  // between it and the header.
  int64_t runSize = int64_t(size) - kHeaderSize;
  if (flags & RLEF_PALETTE) runSize -= kPaletteSize;
  if (runSize < 0) return 0;
  const int32_t width = int32_t(ReadLE32(data + 8));
  const int32_t height = int32_t(ReadLE32(data + 12));
  if (width < 1 || height < 1) return 0;
  // The pixel size is 1 whatever the depth, because the data stores palette indices; widening
  // comes later. Decode, Convert8To16 and Blt rely on this check having passed.
  if (WalkRows(data + kHeaderSize, size_t(runSize), width, height, 1) < 0) return 0;

  std::unique_ptr<PALETTEENTRY[]> palette;
  if ((flags & RLEF_PALETTE) && depth == 16) {
    palette.reset(new PALETTEENTRY[256]);
    const BYTE* rgb = data + kHeaderSize + runSize;
    for (int i = 0; i < 256; ++i) palette[i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
  }
  std::vector<BYTE> runs(data + kHeaderSize, data + kHeaderSize + runSize);
  // Data without its own palette falls back on the one the sprite already holds.
  const PALETTEENTRY* conversion = palette ? palette.get() : m_pPalette.get();
  // Without a palette the pixels cannot become display colours: they stay indices and draw
  // as a plain copy.
  if (srcBpp == 2 && !conversion) srcBpp = 1;

  // Members change only from here on, after the last refusal.
  m_nWidth = width;
  m_nHeight = height;
  m_nKeyIndex = key;
  m_nSrcBpp = srcBpp;
  m_nDstBpp = dstBpp;
  // The move changes the owner but not the array, so conversion stays valid until the reset below,
  // which must follow Convert8To16.
  if (palette) m_pPalette = std::move(palette);
  m_data.swap(runs);
  if (m_nSrcBpp == 2) {
    Convert8To16(m_data, conversion);
    m_pPalette.reset();
  }
  return 1;
}

BOOL CRLESprite::Load(const CString& path, unsigned char depth) {
  std::string bytes;
  // The size limit keeps the cast of the byte count to int in range.
  if (!InputFile_ReadAll(static_cast<const char*>(path), INT32_MAX, &bytes)) return 0;
  return Load(reinterpret_cast<const BYTE*>(bytes.data()), int(bytes.size()), depth);
}

// ---- writing ----

BOOL CRLESprite::Save(const CString& path, const ImageDataHdr_struc& header) {
  // After conversion to 16 bits the indices are gone, and the file format stores indices only.
  if (m_nSrcBpp != 1) return 0;
  std::vector<BYTE> out;
  out.reserve(kHeaderSize + m_data.size() + kPaletteSize);
  for (DWORD v : {header.dwReserved, header.dwFlags, header.dwWidth, header.dwHeight, DWORD(header.nAdjX),
                  DWORD(header.nAdjY), header.dwKeyIndex, header.dwReserved2})
    WriteLE32(out, v);
  out.insert(out.end(), m_data.begin(), m_data.end());
  const bool wantPalette = (header.dwFlags & RLEF_PALETTE) != 0;
  if (wantPalette && m_pPalette) {
    for (int i = 0; i < 256; ++i) {
      out.push_back(m_pPalette[i].peRed);
      out.push_back(m_pPalette[i].peGreen);
      out.push_back(m_pPalette[i].peBlue);
    }
  }
  if (!AtomicFile_Write(static_cast<const char*>(path), out.data(), out.size())) return 0;
  return wantPalette && !m_pPalette ? 0 : 1;
}

BOOL CRLESprite::Save(const CString& path, int adjX, int adjY) {
  if (m_nSrcBpp != 1) return 0;
  ImageDataHdr_struc header;
  // The key index field is 0 both for key 0 and for no key; RLEF_KEYINDEX tells the two apart on
  // reading.
  header.dwFlags = RLEF_ENCODER | (m_pPalette ? RLEF_PALETTE : 0) | (m_nKeyIndex != -1 ? RLEF_KEYINDEX : 0);
  header.dwWidth = DWORD(m_nWidth);
  header.dwHeight = DWORD(m_nHeight);
  header.nAdjX = adjX;
  header.nAdjY = adjY;
  header.dwKeyIndex = m_nKeyIndex != -1 ? DWORD(m_nKeyIndex) : 0;
  return Save(path, header);
}

BOOL CRLESprite::Decode(unsigned char* out) {
  if (m_nSrcBpp != 1 || !out) return 0;
  // out must hold width x height bytes, and its rows are packed without padding.
  const BYTE fill = m_nKeyIndex >= 0 ? BYTE(m_nKeyIndex) : 0;
  const BYTE* p = m_data.data();
  const BYTE* end = p + m_data.size();
  for (int row = 0; row < m_nHeight; ++row) {
    BYTE* dst = out + size_t(row) * size_t(m_nWidth);
    for (int x = 0; x < m_nWidth;) {
      if (p >= end) return 1;
      const BYTE code = *p++;
      const int n = std::min(code >= 0x80 ? code - 0x80 : int(code), m_nWidth - x);
      if (code >= 0x80) {
        std::memset(dst + x, fill, size_t(n));
      } else {
        if (end - p < n) return 1;
        std::memcpy(dst + x, p, size_t(n));
        p += code;
      }
      x += n;
    }
  }
  return 1;
}

BOOL CRLESprite::Create(const unsigned char* pixels, int width, int height, int pitch, int key,
                        const PALETTEENTRY* palette) {
  if (!pixels || width < 1 || height < 1) return 0;
  if (pitch == -1) pitch = width;
  if (pitch < width) return 0;
  std::vector<BYTE> out;
  for (int row = 0; row < height; ++row) {
    const BYTE* line = pixels + size_t(row) * size_t(pitch);
    for (int x = 0; x < width;) {
      // The comparison is made as int, so a key of -1 matches no pixel and the whole image is
      // stored as opaque runs.
      const bool transparent = line[x] == key;
      // Runs stop at a change of transparency, at the row end or at 126 pixels, which keeps an
      // opaque count below 0x80 and a transparent code within a byte. A transparent stretch of 300
      // becomes 126 + 126 + 48, written FE FE B0.
      int n = 1;
      while (x + n < width && n < kMaxRun && (line[x + n] == key) == transparent) ++n;
      if (transparent) {
        out.push_back(BYTE(0x80 + n));
      } else {
        out.push_back(BYTE(n));
        out.insert(out.end(), line + x, line + x + n);
      }
      x += n;
    }
  }
  m_data.swap(out);
  m_nWidth = width;
  m_nHeight = height;
  m_nKeyIndex = key;
  // The new runs hold one byte per pixel, whatever an earlier load held.
  m_nSrcBpp = 1;
  // Without a palette argument an earlier palette stays in place.
  if (palette) {
    m_pPalette.reset(new PALETTEENTRY[256]);
    std::copy(palette, palette + 256, m_pPalette.get());
  }
  return 1;
}

BOOL CRLESprite::Create(CDirectSurf* surface, int key, const PALETTEENTRY* palette) {
  // Only a surface of one byte per pixel holds palette indices to encode.
  if (!surface || surface->GetMemPixelWidth() != 1) return 0;
  const BYTE* bytes = surface->LockBytes(nullptr);
  if (!bytes) return 0;
  const BOOL result = Create(bytes, surface->GetWidth(), surface->GetHeight(), surface->GetPitch(), key, palette);
  // Create has copied what it needs by now, so the lock is released whether it succeeded or not.
  surface->Unlock();
  return result;
}

// ---- effect settings ----

void CRLESprite::SetBlitType(unsigned long type, CColorLookup* table) {
  m_dwBlitType = type;
  // A table given here wins. Otherwise the shared pointer is copied now, so a later
  // SetStaticLookup reaches this sprite only through another SetBlitType call. Types without a
  // shared table leave m_pLookup alone.
  if (table) {
    m_pLookup = table;
    return;
  }
  switch (type) {
    case 2: m_pLookup = s_pCompositeLookup; break;
    case 3: m_pLookup = s_pDestLookup; break;
    case 4: m_pLookup = s_pSourceLookup; break;
    case 6: m_pLookup = s_pTransporterLookup; break;
    case 7: m_pLookup = s_p16BitLightFXLookup; break;
    case 10:
    case 11: m_pLookup = s_p8to16BitPromotionLookup; break;
    default: break;
  }
}

void CRLESprite::SetStaticLookup(CColorLookup* table, unsigned long type) {
  switch (type) {
    case 2: s_pCompositeLookup = table; break;
    case 3: s_pDestLookup = table; break;
    case 4: s_pSourceLookup = table; break;
    case 6: s_pTransporterLookup = table; break;
    case 7: s_p16BitLightFXLookup = table; break;
    // SetBlitType never hands this one out: type 7 reads it directly while drawing, as a second
    // table beside m_pLookup.
    case 9: s_pDownSampleLookup = table; break;
    case 10:
    case 11: s_p8to16BitPromotionLookup = table; break;
    default: break;
  }
}

// ---- drawing ----

int CRLESprite::ResolveType(int dstBpp) const {
  int type = int(m_dwBlitType);
  // These types draw nothing, and Blt reports success for them.
  if (m_dwBlitType == 0 || m_dwBlitType == 9 || m_dwBlitType > 11) return 0;
  if (const size_t need = TableBytesFor(type)) {
    // This size check is what lets the per-pixel code index the tables without testing bounds.
    const bool tableOk = m_pLookup && m_pLookup->GetData() && m_pLookup->GetSize() >= need;
    const bool downOk = type != 7 || (s_pDownSampleLookup && s_pDownSampleLookup->GetData() &&
                                      s_pDownSampleLookup->GetSize() >= kDownSampleBytes);
    // The fallback still passes through the switch below, so a 16-bit image on an 8-bit surface is
    // refused even as a copy.
    if (!tableOk || !downOk) type = 1;
  }
  switch (type) {
    case 1: return m_nSrcBpp == dstBpp || (m_nSrcBpp == 1 && dstBpp == 2) ? 1 : -1;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return m_nSrcBpp == 1 && dstBpp == 1 ? type : -1;
    case 7:
    case 10:
    case 11: return m_nSrcBpp == 1 && dstBpp == 2 ? type : -1;
    case 8: return m_nSrcBpp == 2 && dstBpp == 2 ? type : -1;
    default: return -1;
  }
}

BYTE CRLESprite::ApplyPixel8(BYTE d, BYTE s) const {
  // t may be null for types 5 and 1, which do not read it; for the others ResolveType has checked
  // it.
  const BYTE* t = m_pLookup ? m_pLookup->GetData() : nullptr;
  const int v = std::clamp(m_nSFXValue, 0, 255);
  switch (m_nActiveType) {
    // The destination picks the row and the image pixel the column: d = 2, s = 5 reads entry 2 *
    // 256 + 5 = 517.
    case 2: return t[d * 256 + s];
    case 3: return t[d * 256 + v];
    case 4: return t[s * 256 + v];
    case 5: return BYTE(m_nSFXValue);
    // The second 256 bytes turn a colour into a position and the first 256 turn a position back
    // into a colour, so the mix happens between positions. From 10 to 60 with value 128 gives 10 +
    // 50 * 128 / 255 = 35. The 64-bit product and the clamp cover effect values outside 0 to 255.
    case 6: {
      const int a = t[256 + d], b = t[256 + s];
      return t[std::clamp<int64_t>(a + int64_t(b - a) * m_nSFXValue / 255, 0, 255)];
    }
    default: return s;
  }
}

WORD CRLESprite::ApplyPixel16(WORD d, DWORD s) const {
  const BYTE* t = m_pLookup ? m_pLookup->GetData() : nullptr;
  // Each channel is reduced to 5 bits, which drops the lowest green bit in the 565 layout, then
  // indexes a 32 x 32 table with the destination as row. The entries are combined with OR, so each
  // must already sit in its own bit field.
  auto alpha = [this](WORD dst, WORD src) -> WORD {
    const int redShift = m_b555 ? 10 : 11, greenShift = m_b555 ? 5 : 6;
    const int dr = (dst >> redShift) & 31, dg = (dst >> greenShift) & 31, db = dst & 31;
    const int sr = (src >> redShift) & 31, sg = (src >> greenShift) & 31, sb = src & 31;
    return WORD(m_pAlphaRed[dr * 32 + sr] | m_pAlphaGreen[dg * 32 + sg] | m_pAlphaBlue[db * 32 + sb]);
  };
  switch (m_nActiveType) {
    case 7: {
      const BYTE* down = s_pDownSampleLookup->GetData();
      // The high four bits of the index choose one of 16 blocks of 4096 entries; the destination,
      // reduced to 12 bits, chooses the entry inside it. Index 0x35 starts at 3 * 4096 = 12288.
      // The mask keeps the entry inside the table whatever the down-sample table holds.
      const size_t entry = size_t(s & 0xFF) / 16 * 4096 + (ReadLE16(down + size_t(d) * 2) & 0xFFF);
      return ReadLE16(t + entry * 2);
    }
    case 8: return alpha(d, WORD(s));
    case 10: return ReadLE16(t + size_t(s & 0xFF) * 2);
    case 11: return alpha(d, ReadLE16(t + size_t(s & 0xFF) * 2));
    default: return WORD(s);
  }
}

void CRLESprite::ApplyOne(BYTE* d, const BYTE* s) {
  if (m_nDstBpp == 1) {
    *d = ApplyPixel8(*d, *s);
    return;
  }
  // A one-byte source is passed on as a bare index; only the effect decides whether it becomes a
  // colour.
  const DWORD src = m_nSrcBpp == 2 ? ReadLE16(s) : *s;
  WriteLE16(d, ApplyPixel16(ReadLE16(d), src));
}

void CRLESprite::NormalMemcpy(unsigned char* dst, const unsigned char* src, int bytes) {
  if (bytes > 0) std::memmove(dst, src, size_t(bytes));
}

void CRLESprite::ReverseMemcpy(unsigned char* dst, const unsigned char* src, int bytes) {
  // dst is the last (rightmost) destination pixel.
  const int bpp = m_nSrcBpp;
  // Whole pixels are moved, so two-byte pixels keep their byte order while their sequence turns
  // round: A B C with dst at column 9 land at 9, 8 and 7.
  for (int i = 0; i < bytes / bpp; ++i) std::memcpy(dst - i * bpp, src + i * bpp, size_t(bpp));
}

void CRLESprite::ApplySFX(unsigned char* dst, const unsigned char* src, int count) {
  for (int i = 0; i < count; ++i) ApplyOne(dst + i * m_nDstBpp, src + i * m_nSrcBpp);
}

void CRLESprite::ReverseApplySFX(unsigned char* dst, const unsigned char* src, int count) {
  for (int i = 0; i < count; ++i) ApplyOne(dst - i * m_nDstBpp, src + i * m_nSrcBpp);
}

void CRLESprite::ApplySFXLowQuality(unsigned char* dst, const unsigned char* src, int count, int pitch) {
  ApplySFX(dst, src, count);
  // The finished pixels are copied, so the second row repeats the first and its own old contents
  // play no part. The caller must make sure that row exists.
  std::memcpy(dst + pitch, dst, size_t(count) * m_nDstBpp);
}

void CRLESprite::ReverseApplySFXLowQuality(unsigned char* dst, const unsigned char* src, int count, int pitch) {
  ReverseApplySFX(dst, src, count);
  const size_t bytes = size_t(count) * m_nDstBpp;
  // dst is the rightmost pixel, while memcpy needs the leftmost one.
  BYTE* first = dst - (count - 1) * m_nDstBpp;
  std::memcpy(first + pitch, first, bytes);
}

// Copies count pixels; step -1 writes leftwards from dst. A one-byte image on a two-byte
// surface writes each index as the pixel value.
void CRLESprite::CopyPixels(BYTE* dst, const BYTE* src, int count, int step) {
  if (m_nSrcBpp == m_nDstBpp) {
    if (step > 0)
      NormalMemcpy(dst, src, count * m_nSrcBpp);
    else
      ReverseMemcpy(dst, src, count * m_nSrcBpp);
    return;
  }
  for (int i = 0; i < count; ++i) WriteLE16(dst + step * i * 2, src[i]);
}

BOOL CRLESprite::Blt(RECT* dst, CDirectSurf* surface, RECT* src, int mirror, int flip) {
  if (!dst || !surface || !src || m_data.empty()) return 0;
  if (src->left < 0 || src->top < 0 || src->right >= m_nWidth || src->bottom >= m_nHeight || src->left > src->right ||
      src->top > src->bottom)
    return 0;
  const int dstBpp = int(surface->GetMemPixelWidth());
  if (dstBpp != 1 && dstBpp != 2) return 0;
  const int w = src->right - src->left + 1;
  const int h = src->bottom - src->top + 1;
  // The blitter writes straight into memory: a destination that leaves the surface is refused.
  if (dst->left < 0 || dst->top < 0 || int64_t(dst->left) + w > surface->GetWidth() ||
      int64_t(dst->top) + h > surface->GetHeight())
    return 0;
  // The pixel helpers take their destination step from this member, so it must be set before any
  // of them runs.
  m_nDstBpp = BYTE(dstBpp);
  if (dstBpp == 2) {
    m_b555 = CDirectSurf::s_dwRedRightShift == 3 && CDirectSurf::s_dwGreenRightShift == 3 &&
             CDirectSurf::s_dwBlueRightShift == 3 && CDirectSurf::s_dwRedLeftShift == 10 &&
             CDirectSurf::s_dwGreenLeftShift == 5;
  }
  const int type = ResolveType(dstBpp);
  if (type < 0) return 0;
  if (type == 0) return 1;
  if (type == 8 || type == 11) {
    // Value 128 gives level 16, and level 32 takes a value of at least 256. The row pointers are
    // fetched anew for each blit.
    const int level = std::clamp(m_nSFXValue >> 3, 0, 32);
    m_pAlphaRed = CDirectSurf::s_wAlphaRedLookup[level];
    m_pAlphaGreen = CDirectSurf::s_wAlphaGreenLookup[level];
    m_pAlphaBlue = CDirectSurf::s_wAlphaBlueLookup[level];
  }
  m_nActiveType = type;
  // From here to Unlock there must be no early return, or the surface would stay locked.
  BYTE* base = surface->LockBytes(nullptr);
  if (!base) return 0;
  const int pitch = surface->GetPitch();
  const bool lowQuality = m_bLowQuality && (type == 2 || type == 3 || type == 7 || type == 8);
  const int sb = m_nSrcBpp;
  const BYTE* p = m_data.data();
  const BYTE* end = p + m_data.size();
  // Rows above the source rectangle are still decoded, undrawn, because only walking them finds
  // where the first wanted row starts.
  for (int row = 0; row <= src->bottom && p < end; ++row) {
    // Flipped, source rows 0 to 3 with a destination top of 10 go to 13, 12, 11 and 10.
    const int y = flip ? dst->top + (src->bottom - row) : dst->top + (row - src->top);
    bool draw = row >= src->top;
    // Low quality draws the odd rows and doubles each into the row below, when there is one.
    const bool doubled = lowQuality && draw && (y & 1) && y + 1 < surface->GetHeight();
    if (lowQuality && draw && !(y & 1)) draw = false;
    BYTE* line = base + ptrdiff_t(y) * pitch;
    for (int x = 0; x < m_nWidth && p < end;) {
      const BYTE code = *p++;
      if (code >= 0x80) {
        x += code - 0x80;
        continue;
      }
      const int n = code;
      if (end - p < ptrdiff_t(n) * sb) {
        // Ending p here stops both loops, so a run that is cut short still reaches Unlock.
        p = end;
        break;
      }
      if (draw && n > 0) {
        // Columns count in drawing order: k = x unmirrored, width - 1 - x mirrored.
        const int k0 = mirror ? m_nWidth - x - n : x;
        const int a = std::max(k0, int(src->left));
        const int b = std::min(k0 + n - 1, int(src->right));
        if (a <= b) {
          const int count = b - a + 1;
          if (!mirror) {
            BYTE* d = line + ptrdiff_t(dst->left + a - src->left) * dstBpp;
            const BYTE* s = p + ptrdiff_t(a - x) * sb;
            if (type == 1) {
              CopyPixels(d, s, count, 1);
            } else if (doubled) {
              ApplySFXLowQuality(d, s, count, pitch);
            } else {
              ApplySFX(d, s, count);
            }
          } else {
            // Mirrored runs are written from their right end, so d starts at column b. The image
            // pixel that lands there is width - 1 - b, and taking off x gives its place in the
            // run: width 10, x = 2, b = 6 gives 1, the second pixel.
            BYTE* d = line + ptrdiff_t(dst->left + b - src->left) * dstBpp;
            const BYTE* s = p + ptrdiff_t(m_nWidth - 1 - b - x) * sb;
            if (type == 1) {
              CopyPixels(d, s, count, -1);
            } else if (doubled) {
              ReverseApplySFXLowQuality(d, s, count, pitch);
            } else {
              ReverseApplySFX(d, s, count);
            }
          }
        }
      }
      // Both advance even when nothing was drawn, to stay in step with the codes.
      p += ptrdiff_t(n) * sb;
      x += n;
    }
  }
  surface->Unlock();
  return 1;
}

BOOL CRLESprite::BltFast(CDirectSurf* surface, int x, int y, int mirror, int flip) {
  // Right and bottom are inclusive, hence the - 1. The whole image is asked for without clipping,
  // so Blt refuses it when any part would leave the surface.
  RECT dst = {x, y, x + m_nWidth - 1, y + m_nHeight - 1};
  RECT src = {0, 0, m_nWidth - 1, m_nHeight - 1};
  return Blt(&dst, surface, &src, mirror, flip);
}
