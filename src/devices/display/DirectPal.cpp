// Palette initialisation: the colours are copied, then the device is asked for a palette.
#include "devices/display/DirectPal.h"

#include <algorithm>

#include "devices/display/DirectDrawMgr.h"

CDirectDrawMgr* CDirectPal::s_pDirectDrawMgr = nullptr;

BOOL CDirectPal::Init(DIRECTDRAW2* dd, const PALETTEENTRY* entries, DWORD flags) {
  if (!entries) return FALSE;
  m_colors.reset(new PALETTEENTRY[256]);
  std::copy(entries, entries + 256, m_colors.get());
  m_savedColors.reset(new PALETTEENTRY[256]());
  HRESULT hr = dd ? dd->CreatePalette(flags, m_colors.get(), &m_pPalette, nullptr) : DDERR_GENERIC;
  if (hr != DD_OK) {
    m_pPalette = nullptr;
    CDirectDrawMgr::ReportError("vex32/libs/DDrawMgr/DIRPAL", 79, hr);
    return FALSE;
  }
  return TRUE;
}

BOOL CDirectPal::Init(DIRECTDRAW2* dd, const BYTE* rgb, DWORD flags) {
  if (!rgb) return FALSE;
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = PALETTEENTRY{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
  return Init(dd, entries, flags);
}

BOOL CDirectPal::InitPcx(DIRECTDRAW2* dd, const BYTE* data, DWORD length, DWORD flags) {
  if (!data || length <= 767) return FALSE;
  return Init(dd, data + length - 768, flags);
}

void CDirectPal::Term() {
  m_posID = nullptr;
  m_pPalette = nullptr;
  m_colors.reset();
  m_savedColors.reset();
}
