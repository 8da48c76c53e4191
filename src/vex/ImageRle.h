// Where frames meet run-length images: the run-length image class when it is built, else a
// stand-in that loads nothing, so that frames compile and simply refuse run-length data.
#pragma once

#if __has_include("vex/RleSprite.h")
#include "vex/RleSprite.h"
#else
#include "base/platform/WinTypes.h"

class CDirectSurf;
class CColorLookup;

// Only the calls frames make; Load always fails, so no frame ever holds one of these.
class CRLESprite {
 public:
  int Load(unsigned char*, int, unsigned char) { return 0; }
  int Blt(RECT*, CDirectSurf*, RECT*, int, int) { return 0; }
  void SetBlitType(unsigned long type, CColorLookup* table) {
    m_dwBlitType = type;
    if (table) m_pTable = table;
  }
  void SetColorLookup(CColorLookup* table) { m_pTable = table; }
  void SetSFXValue(int value) { m_nSfx = value; }
  unsigned long GetBlitType() const { return m_dwBlitType; }
  int GetSFXValue() const { return m_nSfx; }
  CColorLookup* GetColorLookup() const { return m_pTable; }
  int GetWidth() const { return 0; }
  int GetHeight() const { return 0; }
  int GetMemSize() const { return 0; }

 private:
  unsigned long m_dwBlitType = 1;
  int m_nSfx = 128;
  CColorLookup* m_pTable = nullptr;
};
#endif
