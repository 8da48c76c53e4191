// CPatNum: a number painted with the glyphs of an image set as stamps into the background layer,
// laid out like the sprite number displays, repainted only when it changes, over an optional erase
// image; with the older fixed-cell layout and its 176-byte record.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/screenkit/NumberGlyphs.h"

class CImage;
class CImageSet;

class CPatNum {
 public:
  static constexpr int kRecordSize = 176;
  static constexpr DWORD kNeverErase = 1, kRight = 2, kHidden = 4, kCentred = 8, kZeroFill = 16, kCommas = 32,
                         kSuffix = 64, kPrefix = 128, kOldLayout = 4096;
  static constexpr int kUnset = 898989;
  static constexpr int kBlankFrame = 10;

  CPatNum() { Clear(); }

  void Clear();
  void Term() { Clear(); }
  // False when the set or its frame 0 is missing.
  bool Init(const char* imageSetName, int x, int y, int width, DWORD flags);
  bool SetEraseInfo(int x, int y, const char* imageSetName, int frame);
  bool SetImageSet(const char* name);
  bool SetImageSet(CImageSet* set);
  CImageSet* GetImageSet() const { return m_pImageSet; }
  int GetDrawX() const { return m_nDrawX; }
  int GetDrawY() const { return m_nDrawY; }
  void SetSpacing(int spacing) { m_nSpacing = spacing; }
  bool IsFlagSet(DWORD flags) const { return (m_dwFlags & flags) != 0; }
  bool ExistEraseInfo() const { return m_pEraseImage != nullptr; }
  int GetNumber() const { return m_nNumber; }

  bool SetNumber(int n, bool force);
  bool Draw();
  bool OldDraw();
  bool Erase();
  // A fading splash sprite (id 2401, depth z) over every glyph Draw paints; false for a null name.
  bool AddDigitSplash(const char* name, int z);
  int CalcImageWidthForString(const char* text) const { return Glyphs().StringWidth(text); }
  int CalcImageWidthForChar(char c) const { return Glyphs().CharWidth(c); }

  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  SNumberGlyphs Glyphs() const;
  // The text Draw lays out, and whether its leading zeros show.
  void MakeText(char* out, size_t room) const;
  bool ShowZeros() const { return (m_dwFlags & kZeroFill) || m_nNumber == 0; }
  void Stamp(int x, int y, int frame) const;
  void StampErase() const;

  DWORD m_dwFlags;
  int m_nNumber;
  CImageSet* m_pImageSet;
  int m_nDigitWidth;
  int m_nDrawX, m_nDrawY;
  int m_nWidth;
  int m_nSpacing;
  int m_nEraseX, m_nEraseY;
  CImage* m_pEraseImage;
  int m_nCommaFrame, m_nSuffixFrame, m_nPrefixFrame;
};
