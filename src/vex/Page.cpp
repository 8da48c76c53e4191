// Page creation with its init codes, pixel access, whole-page copies and the present.
#include "vex/Page.h"

#include "vex/VexDevices.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

BOOL CPage::Init(int width, int height, int depth) {
  if (width < 1 || height < 1) return 0;
  m_nWidth = width;
  m_nHeight = height;
  m_nDepth = depth;
  m_rcPage = {0, 0, width, height};
  return 1;
}

BOOL CPage::SetResolution(int width, int height, int depth) {
  if (width <= 0 || height <= 0) return 0;
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return 0;
  return CPage::Init(width, height, depth);
}

void CVirtPage::Term() {
  if (m_pSurface && m_bOwnSurface) {
    CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
    if (dd) dd->RemoveSurface(m_pSurface);
    m_pSurface = nullptr;
  }
  CPage::Term();
}

BOOL CVirtPage::Init(int width, int height, int depth, DWORD pageFlags) {
  m_dwObjFlags = pageFlags;
  const bool work = m_dwID == 1;
  if (!CPage::Init(width, height, depth)) {
    if (m_pVex) m_pVex->SetInitError(work ? 4001 : 4002);
    return 0;
  }
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  CDirectSurf* surface = nullptr;
  if (dd) {
    if (work && m_pVex->IsFullScreen()) {
      CPageMgr* pages = m_pVex->GetPageMgr();
      CViewPage* view = pages ? pages->GetViewPage() : nullptr;
      surface = view ? dd->GetAttachedSurface(view->GetSurface(), 4) : nullptr;
    } else if (pageFlags & PAGEF_SYSMEM) {
      surface = dd->AddSystemMemorySurface(width, height, 0, 0, 0xFFFFFFFF);
    } else if (work) {
      surface = dd->AddOffscreenSurface(width, height, 32, 0x5, 0xFFFFFFFF);
    } else if (m_dwID == 2) {
      surface = dd->AddOffscreenSurface(width, height, 32, 0x8001, 0xFFFFFFFF);
    } else {
      surface = dd->AddOffscreenSurface(width, height, 0, 0, 0xFFFFFFFF);
    }
  }
  if (!surface) {
    if (m_pVex) m_pVex->SetInitError(work ? 4003 : 4004);
    return 0;
  }
  m_pSurface = surface;
  m_bOwnSurface = TRUE;
  return 1;
}

BOOL CVirtPage::Init(CDirectSurf* surface) {
  if (!surface) return 0;
  if (!CPage::Init(surface->GetWidth(), surface->GetHeight(), surface->GetDepth())) return 0;
  m_dwID = 99;
  m_pSurface = surface;
  m_bOwnSurface = FALSE;
  return 1;
}

HRESULT CVirtPage::Copy(CVirtPage* other) {
  if (!other || !m_pSurface || !other->m_pSurface) return DDERR_GENERIC;
  RECT rect = other->GetPageRect();
  return m_pSurface->BltFast(0, 0, other->m_pSurface, &rect, DDBLTFAST_WAIT);
}

HRESULT CVirtPage::CopyRect(CVirtPage* other, RECT* rect) {
  if (!other || !rect || !m_pSurface || !other->m_pSurface) return DDERR_GENERIC;
  return m_pSurface->BltFast(rect->left, rect->top, other->m_pSurface, rect, DDBLTFAST_WAIT);
}

BOOL CVirtPage::Fill(DWORD colour) { return m_pSurface ? m_pSurface->Fill(colour) : 0; }

BYTE CVirtPage::GetPixel(int x, int y) {
  if (!m_pSurface || x < 0 || y < 0 || x >= m_pSurface->GetWidth() || y >= m_pSurface->GetHeight()) return 0;
  return m_pSurface->GetPixel(x, y);
}

void CVirtPage::SetPixel(int x, int y, BYTE value) {
  // The surface writes wherever it is told; the page keeps every write inside itself.
  if (!m_pSurface || x < 0 || y < 0 || x >= m_pSurface->GetWidth() || y >= m_pSurface->GetHeight()) return;
  m_pSurface->SetPixel(x, y, value);
}

BOOL CVirtPage::Restore() {
  if (m_pSurface && m_pSurface->IsLost()) {
    const HRESULT hr = m_pSurface->Restore();
    if (hr != 0 && hr != -588) return 0;
  }
  return 1;
}

BOOL CViewPage::Init(int width, int height, int depth) {
  m_nWidth = width;
  m_nHeight = height;
  m_nDepth = depth;
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  if (!dd) {
    if (m_pVex) m_pVex->SetInitError(3001);
    return 0;
  }
  const bool windowed = m_pVex->IsWindowed();
  const BOOL started = windowed ? dd->Init(m_pVex->GetWindow(), nullptr, 0, 0, 0, 8)
                                : dd->Init(m_pVex->GetWindow(), nullptr, width, height, depth, 17);
  if (!started) {
    const DWORD err = dd->GetInitError();
    m_pVex->SetInitError(err >= 1001 && err <= 1005 ? 32000 + err : 3001);
    return 0;
  }
  if (windowed)
    m_pSurface = dd->AddPrimarySurface(0, 0, 0);
  else
    m_pSurface = dd->AddPrimaryFlippingSurface(m_pVex->IsFlagSet(VEXF_TWOBACKBUFFERS) ? 2 : 1);
  if (!m_pSurface || !m_pSurface->IsValid()) {
    m_pVex->SetInitError(3002);
    return 0;
  }
  m_nDepth = m_pSurface->GetDepth();
  return 1;
}

HRESULT CViewPage::Update() {
  if (!m_pSurface || !m_pVex) return DDERR_GENERIC;
  if (m_pVex->IsFullScreen()) return m_pSurface->Flip(nullptr);
  CPageMgr* pages = m_pVex->GetPageMgr();
  return DisplayWindowed(pages ? pages->GetWorkPage() : nullptr);
}

HRESULT CViewPage::Display(CVirtPage* page) {
  if (!m_pSurface || !m_pVex || !page || !page->GetSurface()) return DDERR_GENERIC;
  if (m_pVex->IsWindowed()) return DisplayWindowed(page);
  m_pSurface->WaitForFlip();
  return m_pSurface->Blt(page->GetSurface());
}

HRESULT CViewPage::DisplayWindowed(CVirtPage* page) {
  if (!m_pSurface || !m_pVex || !m_pVex->IsWindowed() || !page || !page->GetSurface()) return 0;
  RECT content = m_pVex->GetFullDraw().GetContentRect();
  return m_pSurface->Blt(&content, page->GetSurface(), nullptr, DDBLT_WAIT, nullptr);
}

HRESULT CViewPage::Display(CVirtPage* page, const POINT& point, const SIZE& size) {
  if (!m_pSurface || !page || !page->GetSurface()) return DDERR_GENERIC;
  RECT rect = {point.x, point.y, point.x + size.cx, point.y + size.cy};
  return m_pSurface->Blt(&rect, page->GetSurface(), &rect, DDBLT_WAIT, nullptr);
}

BOOL CVirtPage::SetResolution(int width, int height, int depth) {
  if (width == m_nWidth && height == m_nHeight && depth == m_nDepth) return 1;
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  if (!dd) return 0;
  const bool sysMem = m_pSurface && m_pSurface->IsSystemMemory();
  if (m_pSurface && m_bOwnSurface) dd->RemoveSurface(m_pSurface);
  m_pSurface = nullptr;
  if (m_dwID == 1) {
    CPageMgr* pages = m_pVex->GetPageMgr();
    CViewPage* view = pages ? pages->GetViewPage() : nullptr;
    m_pSurface = view ? dd->GetAttachedSurface(view->GetSurface(), 4) : nullptr;
  } else if (sysMem) {
    m_pSurface = dd->AddSystemMemorySurface(width, height, depth, 0, 0xFFFFFFFF);
  } else {
    m_pSurface = dd->AddOffscreenSurface(width, height, depth, 0, 0xFFFFFFFF);
  }
  m_bOwnSurface = TRUE;
  if (!m_pSurface) return 0;
  return CPage::SetResolution(width, height, depth);
}

BOOL CViewPage::SetResolution(int width, int height, int depth) {
  if (width == m_nWidth && height == m_nHeight && depth == m_nDepth) return 1;
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  if (!dd) return 0;
  if (m_pSurface) dd->RemoveSurface(m_pSurface);
  m_pSurface = nullptr;
  if (dd->SetDisplayMode(DWORD(width), DWORD(height), DWORD(depth), 0, 0) != 0) return 0;
  m_pSurface = dd->AddPrimaryFlippingSurface(m_pVex->IsFlagSet(VEXF_TWOBACKBUFFERS) ? 2 : 1);
  if (!m_pSurface || !m_pSurface->IsValid()) return 0;
  return CPage::SetResolution(width, height, depth);
}
