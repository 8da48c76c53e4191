// One engine palette: a 256-entry device palette that an 8-bit view page can take. On a 16- or
// 32-bit display the device makes no palettes, so adding one fails and selecting one does nothing.
#pragma once

#include "devices/display/DDrawTypes.h"
#include "vex/VexObj.h"

class CDirectPal;

class CPal : public CVexObj {
 public:
  // Object flag of a palette made with the identity request.
  static constexpr DWORD PALF_IDENTITY = 0x1;
  // The capability flags every engine palette asks the device for: 8-bit entries, all 256 usable.
  static constexpr DWORD kCaps = 0x44;

  CPal(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CPal() override { CPal::Term(); }

  BOOL IsValid() override { return m_pPalette != nullptr; }
  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_PAL; }
  // Each asks the display device for a palette from its source; 0 when the device makes none.
  // Bit 1 of flags asks for an identity palette.
  virtual BOOL Init(const char* path, DWORD flags);
  virtual BOOL Init(const BYTE* rgb, DWORD flags);
  virtual BOOL Init(const PALETTEENTRY* entries, DWORD flags);
  virtual BOOL InitPcx(const BYTE* data, DWORD size, DWORD flags);
  // Gives the palette to the view page when it is 8 bits deep; 1 and nothing done otherwise.
  virtual BOOL Select();

  CDirectPal* GetPalette() const { return m_pPalette; }

 private:
  BOOL Take(CDirectPal* palette, DWORD flags);

  CDirectPal* m_pPalette = nullptr;
};
