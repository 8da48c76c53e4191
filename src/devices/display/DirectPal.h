// A 256-entry palette for 8-bit displays. The game's 32-bit device cannot make device
// palettes, so here only the part the display manager registers and releases exists:
// initialisation copies the colours and then fails at the device, as the game expects.
#pragma once

#include <memory>

#include "devices/display/DDraw.h"

class CDirectDrawMgr;
typedef void* POSITION;

class CDirectPal {
 public:
  CDirectPal() = default;
  ~CDirectPal() { Term(); }
  CDirectPal(const CDirectPal&) = delete;
  CDirectPal& operator=(const CDirectPal&) = delete;

  BOOL Init(DIRECTDRAW2* dd, const PALETTEENTRY* entries, DWORD flags);
  BOOL Init(DIRECTDRAW2* dd, const BYTE* rgb, DWORD flags);
  // The last 768 bytes of PCX data as the colour table; false for 767 bytes or fewer.
  BOOL InitPcx(DIRECTDRAW2* dd, const BYTE* data, DWORD length, DWORD flags);
  void Term();

  PALETTEENTRY* GetColors() const { return m_colors.get(); }
  DIRECTDRAWPALETTE* GetPalette() const { return m_pPalette; }
  POSITION GetID() const { return m_posID; }
  POSITION SetID(POSITION pos) { return m_posID = pos; }
  static void SetDirectDrawMgr(CDirectDrawMgr* mgr) { s_pDirectDrawMgr = mgr; }
  static CDirectDrawMgr* GetDirectDrawMgr() { return s_pDirectDrawMgr; }

 private:
  static CDirectDrawMgr* s_pDirectDrawMgr;
  POSITION m_posID = nullptr;
  DIRECTDRAWPALETTE* m_pPalette = nullptr;
  std::unique_ptr<PALETTEENTRY[]> m_colors;
  std::unique_ptr<PALETTEENTRY[]> m_savedColors;
};
