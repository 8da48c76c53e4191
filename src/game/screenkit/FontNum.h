// CFontNum: a number drawn as text in a font into a rectangle of the engine's pages, repainted only
// when it changes, over an optional erase image; with its 16-byte record.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/screenkit/FenFontInfo.h"

class CImage;

class CFontNum {
 public:
  static constexpr int kRecordSize = 16;
  static constexpr DWORD kNeverErase = 1, kHidden = 4, kCommas = 32, kSuffix = 64, kPrefix = 128;
  static constexpr int kUnset = 898989;

  CFontNum() { Clear(); }

  void Clear();
  void Term() { Clear(); }
  bool Init(const FenFontInfo_struct& font, const RECT& rect, DWORD flags);
  // The erase image is that frame of that set; false (and none) when either is missing.
  bool SetEraseInfo(int x, int y, const char* imageSetName, int frame);
  bool SetNumber(int n, bool force);
  int GetNumber() const { return m_nNumber; }
  bool IsFlagSet(DWORD flags) const { return (m_dwFlags & flags) != 0; }
  bool ExistEraseInfo() const { return m_pEraseImage != nullptr; }

  bool Draw();
  bool Erase();

  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

 private:
  DWORD m_dwFlags;
  int m_nNumber;
  FenFontInfo_struct m_Font;
  RECT m_rc;
  int m_nEraseX, m_nEraseY;
  CImage* m_pEraseImage;
  char m_szSuffix[8];
  char m_szPrefix[8];
};
