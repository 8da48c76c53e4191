// The three pages of a primary engine (screen, work and back) and the per-frame present.
#pragma once

#include "vex/Page.h"

class CPageMgr : public CVexObj {
 public:
  CPageMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CPageMgr() override { CPageMgr::Term(); }

  BOOL IsValid() override { return m_pViewPage && m_pWorkPage && m_pBackPage; }
  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_PAGEMGR; }
  // Makes and starts the pages (and so the display); records 2001-2003 on failure.
  virtual BOOL Init(int width, int height, int depth, DWORD engineFlags);

  CViewPage* GetViewPage() const { return m_pViewPage; }
  CVirtPage* GetWorkPage() const { return m_pWorkPage; }
  CVirtPage* GetBackPage() const { return m_pBackPage; }
  // Presents the work page, then copies the back page over it.
  HRESULT FullSwap();
  HRESULT DisplayPage(int which);
  HRESULT DisplayClearPage(DWORD colour);
  // Clears every buffer of the flip chain: two presents, three with two back buffers.
  HRESULT DisplayClearPages(DWORD colour);
  // Copies the screen into a page; 1 when the copy was done.
  BOOL CopyViewPage(CVirtPage* page);
  BOOL CopyViewPageToWorkPage();
  BOOL CopyViewPageToBackPage();
  BOOL CopyWorkPageToBackPage();
  BOOL CopyBackPageToWorkPage();
  // Makes the back page at the work page's size when it has no surface; copy: from the work page.
  BOOL AddBackPage(BOOL copy, DWORD pageFlags);
  BOOL ExistBackPage() const { return m_pBackPage && m_pBackPage->IsValid(); }
  void RemoveBackPage() {
    if (m_pBackPage) m_pBackPage->Term();
  }
  // Loads a picture into the back page (which 2) or the work page (any other value).
  BOOL AddPage(const char* path, int which);
  BOOL AddPage(CRezItm* item, int which);
  BOOL Restore();
  HRESULT DirtySwap();
  HRESULT FlirtySwap();
  // Rebuilds the screen and every page at the view page's size for the mode that the
  // engine's windowed flag now asks for. Every other surface of the display manager (the
  // frames of the image sets) lives on through the switch.
  BOOL SetWindowed();
  BOOL SetFullScreen() { return SetWindowed(); }
  BOOL SetResolution(int width, int height, int depth);

 protected:
  CViewPage* m_pViewPage = nullptr;
  CVirtPage* m_pWorkPage = nullptr;
  CVirtPage* m_pBackPage = nullptr;
};
