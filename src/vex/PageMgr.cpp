// Page creation order with its init codes, the presents, the copies between the screen and
// the pages, and the screen-mode switch.
#include "vex/PageMgr.h"

#include "vex/DynamicMgr.h"
#include "vex/Vex.h"
#include "vex/VexDevices.h"

void CPageMgr::Term() {
  delete m_pViewPage;
  delete m_pWorkPage;
  delete m_pBackPage;
  m_pViewPage = nullptr;
  m_pWorkPage = m_pBackPage = nullptr;
}

BOOL CPageMgr::Init(int width, int height, int depth, DWORD engineFlags) {
  m_pViewPage = new CViewPage(m_pVex, 0, 0);
  m_pWorkPage = new CVirtPage(m_pVex, 1, 0);
  m_pBackPage = new CVirtPage(m_pVex, 2, 0);
  if (!m_pViewPage->Init(width, height, depth)) {
    m_pVex->SetInitError(2001);
    return 0;
  }
  if (m_pVex->IsWindowed()) depth = m_pViewPage->GetDepth();
  if (!m_pWorkPage->Init(width, height, depth, 0)) {
    m_pVex->SetInitError(2002);
    return 0;
  }
  if (!(engineFlags & VEXF_NOBACKPAGE) && !m_pBackPage->Init(width, height, depth, 0)) {
    m_pVex->SetInitError(2003);
    return 0;
  }
  return 1;
}

HRESULT CPageMgr::FullSwap() {
  if (!m_pViewPage || !m_pWorkPage) return DDERR_GENERIC;
  m_pViewPage->Update();
  return m_pWorkPage->Copy(m_pBackPage);
}

HRESULT CPageMgr::DisplayPage(int which) {
  if (!m_pViewPage) return DDERR_GENERIC;
  return m_pViewPage->Display(which == 1 ? m_pWorkPage : m_pBackPage);
}

HRESULT CPageMgr::DisplayClearPage(DWORD colour) {
  if (!m_pViewPage || !m_pWorkPage) return DDERR_GENERIC;
  m_pWorkPage->Fill(colour);
  return m_pViewPage->Update();
}

HRESULT CPageMgr::DisplayClearPages(DWORD colour) {
  DisplayClearPage(colour);
  HRESULT hr = DisplayClearPage(colour);
  if (m_pVex && m_pVex->IsFlagSet(VEXF_TWOBACKBUFFERS)) hr = DisplayClearPage(colour);
  return hr;
}

BOOL CPageMgr::CopyViewPage(CVirtPage* page) {
  if (!m_pViewPage || !m_pViewPage->GetSurface() || !page || !page->GetSurface()) return 0;
  CDirectSurf* primary = m_pViewPage->GetSurface();
  HRESULT hr;
  if (m_pVex && m_pVex->IsFullScreen()) {
    hr = page->GetSurface()->Blt(primary);
  } else {
    RECT whole = {0, 0, primary->GetWidth(), primary->GetHeight()};
    hr = page->GetSurface()->Blt(nullptr, primary, &whole, DDBLT_WAIT, nullptr);
  }
  return hr == 0;
}

BOOL CPageMgr::CopyViewPageToWorkPage() {
  BOOL result = CopyViewPage(m_pWorkPage);
  if (result && m_pVex && m_pVex->IsFlagSet(VEXF_TWOBACKBUFFERS)) {
    m_pViewPage->Update();
    result = CopyViewPage(m_pWorkPage);
  }
  return result;
}

BOOL CPageMgr::CopyViewPageToBackPage() { return ExistBackPage() ? CopyViewPage(m_pBackPage) : 0; }

BOOL CPageMgr::AddBackPage(BOOL copy, DWORD pageFlags) {
  if (!m_pBackPage || !m_pWorkPage || ExistBackPage()) return 0;
  if (!m_pBackPage->Init(m_pWorkPage->GetWidth(), m_pWorkPage->GetHeight(), m_pWorkPage->GetDepth(), pageFlags))
    return 0;
  if (copy) m_pBackPage->Copy(m_pWorkPage);
  return 1;
}

BOOL CPageMgr::AddPage(const char* path, int which) {
  CVirtPage* page = which == 2 ? m_pBackPage : m_pWorkPage;
  return page ? page->Load(path) : 0;
}

BOOL CPageMgr::AddPage(CRezItm* item, int which) {
  CVirtPage* page = which == 2 ? m_pBackPage : m_pWorkPage;
  return page ? page->Load(item) : 0;
}

HRESULT CPageMgr::DirtySwap() {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  if (objects) objects->Swap(m_pViewPage, m_pWorkPage, m_pBackPage);
  return 0;
}

HRESULT CPageMgr::FlirtySwap() {
  if (!m_pViewPage) return DDERR_GENERIC;
  const HRESULT hr = m_pViewPage->Update();
  if (m_pVex) m_pVex->EraseObjects();
  return hr;
}

BOOL CPageMgr::CopyWorkPageToBackPage() {
  if (!m_pWorkPage || !ExistBackPage()) return 0;
  m_pBackPage->Copy(m_pWorkPage);
  return 1;
}

BOOL CPageMgr::CopyBackPageToWorkPage() {
  if (!m_pWorkPage || !ExistBackPage()) return 0;
  m_pWorkPage->Copy(m_pBackPage);
  return 1;
}

BOOL CPageMgr::Restore() {
  if (m_pViewPage && !m_pViewPage->Restore()) return 0;
  if (m_pWorkPage && !m_pWorkPage->Restore()) return 0;
  if (m_pBackPage && !m_pBackPage->Restore()) return 0;
  return 1;
}

BOOL CPageMgr::SetWindowed() {
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  if (!m_pViewPage || !dd) return 0;
  const int width = m_pViewPage->GetWidth();
  const int height = m_pViewPage->GetHeight();
  const int depth = m_pViewPage->GetDepth();
  // Only the page surfaces and the screen go: ending the whole display manager would free
  // every frame's surface under the image sets that point at them. The frames' pixels live in
  // memory, so they draw on in the new mode; their textures are remade when next used.
  CDirectSurf* primary = m_pViewPage->GetSurface();
  Term();
  dd->RemoveSurface(primary);
  dd->RestoreDisplayMode();
  return Init(width, height, depth, 0);
}

BOOL CPageMgr::SetResolution(int width, int height, int depth) {
  if (!m_pViewPage || !m_pWorkPage) return 0;
  if (m_pViewPage->GetWidth() == width && m_pViewPage->GetHeight() == height && m_pViewPage->GetDepth() == depth)
    return 1;
  if (!m_pViewPage->SetResolution(width, height, depth)) return 0;
  if (!m_pWorkPage->SetResolution(width, height, depth)) return 0;
  if (ExistBackPage() && !m_pBackPage->SetResolution(width, height, depth)) return 0;
  return 1;
}
