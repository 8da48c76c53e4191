// Creation and lifetime of CDirectSurf: building the description, making the device
// surface, the optional system-memory copy, and releasing everything again.
#include "devices/display/DirectSurf.h"

#include <cstring>

#include "devices/display/DirectDrawMgr.h"

namespace {
// Passed to ReportError with a number from 1 to 5 that differs for each call below, so a reported
// failure points to one device call.
const char kSourceFile[] = "vex32/libs/DDrawMgr/Dirsurf";
}

CDirectDrawMgr* CDirectSurf::s_pDDrawMgr = nullptr;
// The shifts are shared by every surface and start at zero. The blend tables have them baked in,
// so changing a shift calls for another CalculateAlphaLookups.
DWORD CDirectSurf::s_dwRedRightShift = 0;
DWORD CDirectSurf::s_dwGreenRightShift = 0;
DWORD CDirectSurf::s_dwBlueRightShift = 0;
DWORD CDirectSurf::s_dwRedLeftShift = 0;
DWORD CDirectSurf::s_dwGreenLeftShift = 0;
DWORD CDirectSurf::s_dwBlueLeftShift = 0;
// First index: a blend weight from 0 to 32. Second index: two 5-bit channel values packed as d *
// 32 + s, hence 1024 entries.
WORD CDirectSurf::s_wAlphaRedLookup[33][1024];
WORD CDirectSurf::s_wAlphaGreenLookup[33][1024];
WORD CDirectSurf::s_wAlphaBlueLookup[33][1024];

CDirectSurf::CDirectSurf() { SetLowFuncs(-2); }

// The qualified call makes plain that only this class's Term runs here; a derived part is already
// gone by now.
CDirectSurf::~CDirectSurf() { CDirectSurf::Term(); }

BOOL CDirectSurf::Init(CDirectDrawMgr* mgr, int width, int height, int depth, unsigned long caps) {
  std::memset(&m_ddsd, 0, sizeof(m_ddsd));
  m_ddsd.dwSize = DDSD_SIZE;
  m_ddsd.ddsCaps.dwCaps = DWORD(caps);
  m_ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  m_ddsd.dwWidth = DWORD(width);
  m_ddsd.dwHeight = DWORD(height);
  // A pixel format is requested only when the depth differs from the display's. Depth 0, or a null
  // manager, leaves it out of the description.
  if (depth != 0 && mgr && depth != mgr->GetDepth()) {
    m_ddsd.dwFlags |= DDSD_PIXELFORMAT;
    m_ddsd.ddpfPixelFormat.dwSize = DDPF_SIZE;
    m_ddsd.ddpfPixelFormat.dwRGBBitCount = DWORD(depth);
  }
  return Create(mgr);
}

// A null description reuses the one already held, which after an earlier Create is what the device
// reported, not what was first asked for.
BOOL CDirectSurf::Init(CDirectDrawMgr* mgr, _DDSURFACEDESC* desc) {
  if (desc) m_ddsd = *desc;
  return Create(mgr);
}

// The surface must not be null, as it is used at once. The shared manager is left as it was, and
// CreateSysMemCopy consults that one. A failed description is only reported and the answer is
// still TRUE, so IsValid is the check for a usable size.
BOOL CDirectSurf::Init(DIRECTDRAWSURFACE3* surface) {
  m_pSurface = surface;
  std::memset(&m_ddsd, 0, sizeof(m_ddsd));
  m_ddsd.dwSize = DDSD_SIZE;
  if (HRESULT hr = m_pSurface->GetSurfaceDesc(&m_ddsd)) CDirectDrawMgr::ReportError(kSourceFile, 1, hr);
  AfterCreate();
  SetFlag(1);  // borrowed: never released by this object
  CreateSysMemCopy();
  return TRUE;
}

BOOL CDirectSurf::Create(CDirectDrawMgr* mgr) {
  // The shared manager is replaced even when creation then fails, because AfterCreate and
  // CreateSysMemCopy read it from there.
  s_pDDrawMgr = mgr;
  DIRECTDRAW2* dd = mgr ? mgr->GetDirectDraw() : nullptr;
  if (!dd) return FALSE;
  if (HRESULT hr = dd->CreateSurface(&m_ddsd, &m_pOwnSurface, nullptr)) {
    m_pOwnSurface = nullptr;
    CDirectDrawMgr::ReportError(kSourceFile, 2, hr);
    return FALSE;
  }
  m_pSurface = m_pOwnSurface;
  // The request is wiped and read back because pitch and actual format come from the device;
  // AfterCreate relies on them.
  std::memset(&m_ddsd, 0, sizeof(m_ddsd));
  m_ddsd.dwSize = DDSD_SIZE;
  if (HRESULT hr = m_pSurface->GetSurfaceDesc(&m_ddsd)) CDirectDrawMgr::ReportError(kSourceFile, 3, hr);
  AfterCreate();
  CreateSysMemCopy();
  return TRUE;
}

// Needs m_ddsd already filled from the device, since depth, pixel size and rectangle all derive
// from it. Any earlier colour key is forgotten.
void CDirectSurf::AfterCreate() {
  m_bTransparent = FALSE;
  m_dwSrcColorKey = 0;
  m_nDepth = int(m_ddsd.ddpfPixelFormat.dwRGBBitCount);
  // The main display's row length: its width in 32-bit pixels.
  DDSURFACEDESC mode{};
  if (s_pDDrawMgr && s_pDDrawMgr->GetDirectDraw() && s_pDDrawMgr->GetDirectDraw()->GetDisplayMode(&mode) == DD_OK)
    m_nMemWidth = int(mode.lPitch);
  switch (m_nDepth) {
    case 16: m_nMemPixelWidth = 2; break;
    case 24: m_nMemPixelWidth = 3; break;
    case 32: m_nMemPixelWidth = 4; break;
    // 8-bit surfaces land here, as does any depth not listed.
    default: m_nMemPixelWidth = 1; break;
  }
  m_rcSurface = RECT{0, 0, LONG(m_ddsd.dwWidth), LONG(m_ddsd.dwHeight)};
}

BOOL CDirectSurf::IsVideoMemory() {
  DDSCAPS caps{};
  return m_pSurface && m_pSurface->GetCaps(&caps) == DD_OK && (caps.dwCaps & DDSCAPS_VIDEOMEMORY);
}

BOOL CDirectSurf::IsSystemMemory() {
  DDSCAPS caps{};
  return m_pSurface && m_pSurface->GetCaps(&caps) == DD_OK && (caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
}

// Failure leaves the object without a copy but otherwise usable, so callers get no result;
// Mirroring then stays false and writes go to the device surface.
void CDirectSurf::CreateSysMemCopy() {
  m_pSysMemSurface = nullptr;
  if (!s_pDDrawMgr || !s_pDDrawMgr->GetKeepVidMemCopyInSysMem() || !IsVideoMemory()) return;
  DDSCAPS caps{};
  if (m_pSurface->GetCaps(&caps) != DD_OK || (caps.dwCaps & DDSCAPS_PRIMARYSURFACE)) return;  // not the screen
  DIRECTDRAW2* dd = s_pDDrawMgr->GetDirectDraw();
  if (!dd) return;
  std::memset(&m_ddsdSysMem, 0, sizeof(m_ddsdSysMem));
  m_ddsdSysMem.dwSize = DDSD_SIZE;
  m_ddsdSysMem.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  m_ddsdSysMem.dwHeight = m_ddsd.dwHeight;
  m_ddsdSysMem.dwWidth = m_ddsd.dwWidth;
  m_ddsdSysMem.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  if (HRESULT hr = dd->CreateSurface(&m_ddsdSysMem, &m_pOwnSysMemSurface, nullptr)) {
    CDirectDrawMgr::ReportError(kSourceFile, 4, hr);
    m_pOwnSysMemSurface = m_pSysMemSurface = nullptr;
    return;
  }
  m_pSysMemSurface = m_pOwnSysMemSurface;
  std::memset(&m_ddsdSysMem, 0, sizeof(m_ddsdSysMem));
  m_ddsdSysMem.dwSize = DDSD_SIZE;
  if (HRESULT hr = m_pSysMemSurface->GetSurfaceDesc(&m_ddsdSysMem)) CDirectDrawMgr::ReportError(kSourceFile, 5, hr);
}

void CDirectSurf::Term() {
  // Attached surfaces are owned here, and deleting each one runs its own Term.
  for (CDirectSurf* s : m_collAttachs) delete s;
  m_collAttachs.clear();
  const bool borrowed = m_dwFlags & 1;
  for (DIRECTDRAWSURFACE3** p : {&m_pSurface, &m_pOwnSurface, &m_pOwnSysMemSurface, &m_pSysMemSurface}) {
    if (*p && !borrowed) (*p)->Release();
    *p = nullptr;
  }
  delete[] m_pAlphaMask;
  m_pAlphaMask = nullptr;
  if (m_pAlternateSurf) {
    m_pAlternateSurf->Term();
    delete m_pAlternateSurf;
    m_pAlternateSurf = nullptr;
  }
  // Pointers are nulled throughout, so a second Term, such as the destructor's, finds nothing left
  // to free.
  m_pfnRestore = nullptr;
}

BOOL CDirectSurf::IsValid() {
  // The pointer test matters after Term, which leaves the old rectangle in place.
  return m_pSurface && m_rcSurface.right > m_rcSurface.left && m_rcSurface.bottom > m_rcSurface.top;
}

// A handler that answers TRUE settles the matter for this surface; otherwise the manager's general
// restore runs and the answer is FALSE.
BOOL CDirectSurf::OnRestore() {
  if (m_pfnRestore && m_pfnRestore(this)) return TRUE;
  CDirectDrawMgr::OnRestoreSurfaces();
  return FALSE;
}

void CDirectSurf::CalculateAlphaLookups() {
  const bool fiveFiveFive = s_dwRedRightShift == 3 && s_dwGreenRightShift == 3 && s_dwBlueRightShift == 3 &&
                            s_dwRedLeftShift == 10 && s_dwGreenLeftShift == 5;
  for (int level = 0; level <= 32; ++level) {
    for (int d = 0; d < 32; ++d) {
      for (int s = 0; s < 32; ++s) {
        // Weight 32 gives d alone and 0 gives s alone; division rounds down. With level 8, d 31
        // and s 0, 248 / 32 is 7, stored at [8][992]; a red shift of 10 makes it 7168.
        const unsigned v = unsigned(level * d + (32 - level) * s) / 32;
        s_wAlphaRedLookup[level][d * 32 + s] = WORD(v << s_dwRedLeftShift);
        s_wAlphaBlueLookup[level][d * 32 + s] = WORD(v << s_dwBlueLeftShift);
        // Outside the 5-5-5 layout green is doubled, placing the 5-bit value one bit higher with
        // the bit below clear: 31 with shift 5 becomes 1984 instead of 992.
        s_wAlphaGreenLookup[level][d * 32 + s] =
            WORD(fiveFiveFive ? v << s_dwGreenLeftShift : (v << s_dwGreenLeftShift) * 2);
      }
    }
  }
}
