// Palette images kept as run-length rows, so that transparent areas cost nothing to draw:
// read from PID data, encoded from 8-bit pixels, saved, expanded, and drawn straight into a
// locked surface with clipping to a source rectangle, mirroring, flipping and table effects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/platform/MFCString.h"
#include "base/platform/WinTypes.h"
#include "devices/display/DDrawTypes.h"

class CDirectSurf;

// A table the effect blits read; its size lets a blit tell a table too small for its type.
class CColorLookup {
 public:
  CColorLookup() = default;
  CColorLookup(const BYTE* data, size_t size) { SetData(data, size); }
  void SetData(const BYTE* data, size_t size) { m_data.assign(data, data + size); }
  BYTE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
  size_t GetSize() const { return m_data.size(); }

 private:
  std::vector<BYTE> m_data;
};

// The 32-byte header of run-length PID data, one field per little-endian word.
struct ImageDataHdr_struc {
  DWORD dwReserved = 0;
  DWORD dwFlags = 0;
  DWORD dwWidth = 0;
  DWORD dwHeight = 0;
  int32_t nAdjX = 0;
  int32_t nAdjY = 0;
  DWORD dwKeyIndex = 0;
  DWORD dwReserved2 = 0;
};

class CRLESprite {
 public:
  // Header flags.
  static constexpr DWORD RLEF_KEYED = 0x01;
  static constexpr DWORD RLEF_SYSMEM = 0x04;
  static constexpr DWORD RLEF_RLE = 0x20;
  static constexpr DWORD RLEF_KEEPINDICES_BLIT2 = 0x40;
  static constexpr DWORD RLEF_PALETTE = 0x80;
  static constexpr DWORD RLEF_KEYINDEX = 0x100;
  static constexpr DWORD RLEF_KEEPINDICES = 0x200;
  static constexpr DWORD RLEF_ENCODER = 0x3D;
  static constexpr int kHeaderSize = 32;
  static constexpr int kPaletteSize = 768;
  static constexpr int kMaxRun = 126;

  CRLESprite() = default;
  ~CRLESprite() = default;
  CRLESprite(const CRLESprite&) = delete;
  CRLESprite& operator=(const CRLESprite&) = delete;

  // Reads run-length PID data for a display of 8 or 16 bits. Damaged data (short header,
  // sizes below 1, runs crossing a row end or passing the data's end, a palette flag without
  // the palette) answers 0 and leaves the image as it was.
  BOOL Load(const unsigned char* data, int size, unsigned char depth);
  BOOL Load(const CString& path, unsigned char depth);
  // Writes the header, the run data and (flag 0x80) the palette; palette-index images only.
  BOOL Save(const CString& path, const ImageDataHdr_struc& header);
  BOOL Save(const CString& path, int adjX, int adjY);
  // Expands to width x height bytes; transparent pixels get the key index (0 without one).
  BOOL Decode(unsigned char* out);
  // Encodes 8-bit pixels; pixels equal to key become transparent runs. pitch -1: the width.
  BOOL Create(const unsigned char* pixels, int width, int height, int pitch, int key, const PALETTEENTRY* palette);
  BOOL Create(CDirectSurf* surface, int key, const PALETTEENTRY* palette);

  // Draws the source rectangle (inclusive, image coordinates) to a destination rectangle of
  // the same size (its left and top count) on the surface. 0 when the source leaves the
  // image, the destination leaves the surface, or the blit type cannot serve the image and
  // surface; a type whose table is missing or too small draws a plain copy.
  BOOL Blt(RECT* dst, CDirectSurf* surface, RECT* src, int mirror, int flip);
  BOOL BltFast(CDirectSurf* surface, int x, int y, int mirror, int flip);

  void SetBlitType(unsigned long type, CColorLookup* table);
  static void SetStaticLookup(CColorLookup* table, unsigned long type);
  void SetColorLookup(CColorLookup* table) { m_pLookup = table; }
  void SetSFXValue(int value) { m_nSFXValue = value; }
  void SetLowQuality(int on) { m_bLowQuality = on; }

  unsigned long GetBlitType() const { return m_dwBlitType; }
  int GetSFXValue() const { return m_nSFXValue; }
  int GetKeyIndex() const { return m_nKeyIndex; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetMemSize() const { return int(m_data.size()); }
  const BYTE* GetData() const { return m_data.data(); }
  int GetSrcBytesPerPixel() const { return m_nSrcBpp; }
  int GetDstBytesPerPixel() const { return m_nDstBpp; }
  CColorLookup* GetColorLookup() const { return m_pLookup; }
  const PALETTEENTRY* GetPalette() const { return m_pPalette.get(); }

  void NormalMemcpy(unsigned char* dst, const unsigned char* src, int bytes);
  void ReverseMemcpy(unsigned char* dst, const unsigned char* src, int bytes);
  // Combine count image pixels with the destination by the blit type, rightwards or leftwards.
  void ApplySFX(unsigned char* dst, const unsigned char* src, int count);
  void ReverseApplySFX(unsigned char* dst, const unsigned char* src, int count);
  // As ApplySFX for types 2, 3, 7 and 8, each result also written one row (pitch bytes) further.
  void ApplySFXLowQuality(unsigned char* dst, const unsigned char* src, int count, int pitch);
  void ReverseApplySFXLowQuality(unsigned char* dst, const unsigned char* src, int count, int pitch);

  static CColorLookup* s_pCompositeLookup;
  static CColorLookup* s_pDestLookup;
  static CColorLookup* s_pSourceLookup;
  static CColorLookup* s_pTransporterLookup;
  static CColorLookup* s_p16BitLightFXLookup;
  static CColorLookup* s_pDownSampleLookup;
  static CColorLookup* s_p8to16BitPromotionLookup;

 private:
  // Bytes of run data that width x height pixels of bpp-byte pixels take, walking every row;
  // -1 when a run crosses a row end or the data ends first.
  static int64_t WalkRows(const BYTE* data, size_t size, int width, int height, int bpp);
  void Convert8To16(std::vector<BYTE>& data, const PALETTEENTRY* palette) const;
  // The type the blit really runs: 1 for a copy, 0 for nothing, -1 when it cannot serve.
  int ResolveType(int dstBpp) const;
  BYTE ApplyPixel8(BYTE d, BYTE s) const;
  WORD ApplyPixel16(WORD d, DWORD s) const;
  void ApplyOne(BYTE* d, const BYTE* s);
  void CopyPixels(BYTE* dst, const BYTE* src, int count, int step);

  int m_bLowQuality = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<BYTE> m_data;
  unsigned long m_dwBlitType = 1;
  int m_nSFXValue = 128;
  CColorLookup* m_pLookup = nullptr;
  std::unique_ptr<PALETTEENTRY[]> m_pPalette;
  int m_nKeyIndex = -1;
  BYTE m_nSrcBpp = 1;
  BYTE m_nDstBpp = 1;
  int m_b555 = 0;
  const WORD* m_pAlphaRed = nullptr;
  const WORD* m_pAlphaGreen = nullptr;
  const WORD* m_pAlphaBlue = nullptr;
  // Set while one blit runs: the type it runs as.
  int m_nActiveType = 1;
};
