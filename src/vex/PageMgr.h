// The three pages of a primary engine (screen, work and back) and the per-frame present.
#pragma once

#include "vex/Page.h"

class CRezItm;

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
  BOOL CopyWorkPageToBackPage();
  BOOL CopyBackPageToWorkPage();
  BOOL ExistBackPage() const { return m_pBackPage && m_pBackPage->IsValid(); }
  BOOL Restore();
  // Loads a whole-page picture item into the back page (which = 2) or the work page (any
  // other value); 0 when that page does not exist or the picture cannot be read into it.
  BOOL AddPage(CRezItm* item, int which);
  // Rebuilds the display and every page at the view page's size for the mode that the
  // engine's windowed flag now asks for.
  BOOL SetWindowed();
  BOOL SetFullScreen() { return SetWindowed(); }
  BOOL SetResolution(int width, int height, int depth);

 protected:
  CViewPage* m_pViewPage = nullptr;
  CVirtPage* m_pWorkPage = nullptr;
  CVirtPage* m_pBackPage = nullptr;
};
