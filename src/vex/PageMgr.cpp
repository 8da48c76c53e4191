// Page creation order with its init codes, and the present of one frame.
#include "vex/PageMgr.h"
#include "vex/VexDevices.h"

#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurf.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// Creates the view, work and back pages, owns them, and moves whole frames between them. A frame
// is composed on the work page, shown through the view page, and then refreshed from the back
// page. The view page leads in Init and SetResolution because a full-screen work page takes its
// surface from it. The back page may exist without a surface, so methods that need it ask
// ExistBackPage first.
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
    // The view page has already reported its own, more exact code by now; this one names the page
    // that failed.
    m_pVex->SetInitError(2001);
    return 0;
  }
  // In a window the depth is the one the screen surface has, not the one asked for, so the other
  // pages are sized with that.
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
  // Presenting comes first; copying the back page earlier would wipe out the composed frame before
  // it is shown. Only the copy's result is returned.
  m_pViewPage->Update();
  return m_pWorkPage->Copy(m_pBackPage);
}

HRESULT CPageMgr::DisplayPage(int which) {
  if (!m_pViewPage) return DDERR_GENERIC;
  return m_pViewPage->Display(which == 1 ? m_pWorkPage : m_pBackPage);
}

HRESULT CPageMgr::DisplayClearPage(DWORD colour) {
  if (!m_pViewPage || !m_pWorkPage) return DDERR_GENERIC;
  // The work page itself is overwritten, so whatever was composed on it is lost.
  m_pWorkPage->Fill(colour);
  return m_pViewPage->Update();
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
  // The second attempt runs only when the first one fails, and only two failures in a row give 0.
  if (m_pViewPage && m_pViewPage->GetSurface() && m_pViewPage->GetSurface()->IsLost() &&
      m_pViewPage->GetSurface()->Restore() != 0 && m_pViewPage->GetSurface()->Restore() != 0)
    return 0;
  if (m_pWorkPage && !m_pWorkPage->Restore()) return 0;
  if (m_pBackPage && !m_pBackPage->Restore()) return 0;
  return 1;
}

BOOL CPageMgr::SetWindowed() {
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  if (!m_pViewPage || !dd) return 0;
  // The sizes are read out now because Term deletes the page that holds them.
  const int width = m_pViewPage->GetWidth();
  const int height = m_pViewPage->GetHeight();
  const int depth = m_pViewPage->GetDepth();
  // The pages go before the display is shut down, since the virtual pages hand their surfaces back
  // through the display manager.
  Term();
  dd->Term(TRUE);
  return Init(width, height, depth, 0);
}

BOOL CPageMgr::SetResolution(int width, int height, int depth) {
  if (!m_pViewPage || !m_pWorkPage) return 0;
  if (m_pViewPage->GetWidth() == width && m_pViewPage->GetHeight() == height && m_pViewPage->GetDepth() == depth)
    return 1;
  // A failure part way returns at once, and the pages already changed keep the new resolution.
  if (!m_pViewPage->SetResolution(width, height, depth)) return 0;
  if (!m_pWorkPage->SetResolution(width, height, depth)) return 0;
  if (ExistBackPage() && !m_pBackPage->SetResolution(width, height, depth)) return 0;
  return 1;
}

BOOL CPageMgr::AddPage(CRezItm* item, int which) {
  CVirtPage* page = which == 2 ? m_pBackPage : m_pWorkPage;
  if (!item || !page || !page->GetSurface()) return 0;
  // The surface readers' type codes for the archive's picture types.
  static const struct {
    const char* ext;
    int type;
  } kTypes[] = {{"BMP", 1}, {"PCX", 2}, {"PID", 4}, {"JPG", 5}, {"PNG", 6}, {"JP2", 7}, {"TGA", 8}, {"FIM", 9}};
  int type = 0;
  for (const auto& t : kTypes)
    if (item->GetType() == CRezMgr::StrToType(t.ext)) type = t.type;
  if (!type) return 0;
  // An item that was already in memory stays loaded afterwards, so its other users keep their
  // data; only a load made here is undone.
  const bool wasLoaded = item->IsLoaded();
  BYTE* data = item->Load();
  if (!data) return 0;
  // Goes straight to the surface, so unlike CVirtPage::Load it leaves the alpha-mask switches
  // alone and passes the image manager's source colour key.
  const BOOL ok = page->GetSurface()->Load(m_pVex->GetDirectDrawMgr(), data, type, item->GetSize(),
                                           CImageMgr::GetSourceColorKey());
  if (!wasLoaded) item->UnLoad();
  return ok ? 1 : 0;
}
