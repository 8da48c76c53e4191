// CSpriteDigitDisplay: a row of engine sprites, one per digit, that shows a number with
// leading zeros, each digit a frame (0-9) of one image set.
#pragma once

#include "base/platform/WinTypes.h"

class CVex;
class CSprite;

class CSpriteDigitDisplay {
 public:
  CSpriteDigitDisplay() = default;
  ~CSpriteDigitDisplay() { Term(); }
  CSpriteDigitDisplay(const CSpriteDigitDisplay&) = delete;
  CSpriteDigitDisplay& operator=(const CSpriteDigitDisplay&) = delete;

  // Builds n digit sprites (behaviour "DoNothing", which the engine's owner registers) at
  // depth z, centred on (x, y), spaced by the width of the set's first frame, and shows
  // value. False, with nothing left in the engine, for a null engine or name, n < 1, or
  // when a sprite or its image cannot be had.
  bool Init(CVex* vex, const char* imageSetName, int n, int value, int x, int y, int z);
  // Shows the value; only its lowest n digits appear. Values are not negative.
  void SetVal(int value);
  void SetPos(int x, int y);
  // The sprites move to the new spacing at the next SetPos that moves the row.
  void SetDigitSpacing(int spacing);
  void Term();

  bool IsInitialized() const { return m_bInit; }
  int GetVal() const { return m_nVal; }
  int GetNumDigits() const { return m_nDigits; }
  int GetDigitSpacing() const { return m_nSpacing; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  DWORD GetDigitBrand(int i) const { return m_bInit && i >= 0 && i < m_nDigits ? m_pBrands[i] : 0; }
  // The digit's sprite while the engine still holds it, else null (most significant first).
  CSprite* GetDigit(int i) const;

 private:
  void Place();
  void RemoveSprites();

  bool m_bInit = false;
  CSprite** m_pSprites = nullptr;
  DWORD* m_pBrands = nullptr;
  CVex* m_pVex = nullptr;
  int m_nDigits = 0;
  int m_nSpacing = 0;
  int m_nX = 0, m_nY = 0;
  int m_nVal = 0;
  int m_nOffset = 0;
};
