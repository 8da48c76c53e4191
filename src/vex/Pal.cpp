// Engine palettes over the display device's palettes.
#include "vex/Pal.h"

#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectPal.h"
#include "devices/display/DirectSurf.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

namespace {

// Wraps one device palette per engine palette: each Init form gets a palette from the display
// device and passes it through Take, which stores it and applies the identity request. An object
// holds one palette at a time, so a further Init returns 0 until Term has run. Select hands the
// palette to the view page's surface, and Term gives it back to the device.
CDirectDrawMgr* DeviceOf(CVex* vex) { return vex ? vex->GetDirectDrawMgr() : nullptr; }

}  // namespace

BOOL CPal::Take(CDirectPal* palette, DWORD flags) {
  if (!palette) return 0;
  m_pPalette = palette;
  if (flags & 1) {
    SetFlag(PALF_IDENTITY);
    m_pPalette->ForceIdentity();
  }
  return 1;
}

BOOL CPal::Init(const char* path, DWORD flags) {
  CDirectDrawMgr* device = DeviceOf(m_pVex);
  if (!device || !path || m_pPalette) return 0;
  CDirectPal* palette = new CDirectPal;
  // Nothing else holds the new palette yet, so a failed Init must delete it here; only a working
  // one reaches the device's list.
  if (!palette->Init(device->GetDirectDraw(), path, kCaps)) {
    delete palette;
    return 0;
  }
  device->AddPalette(palette);
  return Take(palette, flags);
}

BOOL CPal::Init(const BYTE* rgb, DWORD flags) {
  CDirectDrawMgr* device = DeviceOf(m_pVex);
  if (!device || !rgb || m_pPalette) return 0;
  return Take(device->AddPalette(rgb, kCaps), flags);
}

BOOL CPal::Init(const PALETTEENTRY* entries, DWORD flags) {
  CDirectDrawMgr* device = DeviceOf(m_pVex);
  if (!device || !entries || m_pPalette) return 0;
  return Take(device->AddPalette(entries, kCaps), flags);
}

BOOL CPal::InitPcx(const BYTE* data, DWORD size, DWORD flags) {
  CDirectDrawMgr* device = DeviceOf(m_pVex);
  if (!device || !data || m_pPalette) return 0;
  return Take(device->AddPaletteFromPcx(data, size, kCaps), flags);
}

BOOL CPal::Select() {
  CPageMgr* pages = m_pVex ? m_pVex->GetPageMgr() : nullptr;
  CViewPage* view = pages ? pages->GetViewPage() : nullptr;
  // No view page or another depth counts as success, so callers need no depth test of their own.
  if (!view || view->GetDepth() != 8) return 1;
  if (!m_pPalette || !view->GetSurface()) return 0;
  return view->GetSurface()->SetPalette(m_pPalette, 0);
}

void CPal::Term() {
  if (m_pPalette) {
    CDirectDrawMgr* device = DeviceOf(m_pVex);
    if (device) {
      // The device lists the palette, so it does the removal; the direct delete serves when no
      // device is left.
      device->RemovePalette(m_pPalette);
    } else {
      delete m_pPalette;
    }
    m_pPalette = nullptr;
  }
  CVexObj::Term();
}
