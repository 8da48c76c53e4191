// The pages a frame is composed on: the screen page and the offscreen work and back pages
// over display surfaces, with their creation and init codes, pixels, copies, picture loading,
// debug drawing and the presents.
#pragma once

#include "vex/VexObj.h"

class CDirectSurf;
class CRezItm;

class CPage : public CVexObj {
 public:
  CPage(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CPage() override { CPage::Term(); }

  BOOL IsValid() override { return m_nWidth > 0 && CVexObj::IsValid(); }
  using CVexObj::Init;
  void Term() override { m_nWidth = 0; }
  int GetType() override { return VEXTYPE_PAGE; }
  virtual BOOL Init(int width, int height, int depth);
  virtual BOOL SetResolution(int width, int height, int depth);

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetDepth() const { return m_nDepth; }
  const RECT& GetPageRect() const { return m_rcPage; }

 protected:
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nDepth = 0;
  RECT m_rcPage = {};
};

class CVirtPage : public CPage {
 public:
  static constexpr DWORD PAGEF_SYSMEM = 0x10000;
  static constexpr DWORD PAGEF_NOSTAMPS = 0x20000;

  CVirtPage(CVex* vex, DWORD id, DWORD flags) : CPage(vex, id, flags) {}
  ~CVirtPage() override { CVirtPage::Term(); }

  BOOL IsValid() override { return m_pSurface != nullptr && CPage::IsValid(); }
  using CPage::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_VIRTPAGE; }
  // Makes the page's surface; records 4001-4004 on failure.
  virtual BOOL Init(int width, int height, int depth, DWORD pageFlags);
  // Wraps a surface someone else made.
  virtual BOOL Init(CDirectSurf* surface);
  BOOL SetResolution(int width, int height, int depth) override;

  CDirectSurf* GetSurface() const { return m_pSurface; }
  HRESULT Copy(CVirtPage* other);
  HRESULT CopyRect(CVirtPage* other, RECT* rect);
  BOOL Fill(DWORD colour);
  // The low 8 bits of a pixel; 0 outside the page.
  BYTE GetPixel(int x, int y);
  // Writes the low 8 bits of a pixel; a point outside the page writes nothing.
  void SetPixel(int x, int y, BYTE value);
  BOOL CanDrawFixedObjects() const { return m_pSurface != nullptr && !(m_dwObjFlags & PAGEF_NOSTAMPS); }
  BOOL Restore();
  // Loads a picture into the existing surface, with the alpha-mask switches off meanwhile.
  virtual BOOL Load(const char* path);
  virtual BOOL Load(CRezItm* item);
  // An inclusive rectangle cut down to the page; false when nothing of it is left.
  BOOL ClipToPage(RECT& rect) const;

  // Debug drawing for the object manager's overlays.
  void DrawRect(const RECT& rect, BYTE colour);
  void DrawCrossHair(int x, int y);
  BOOL DrawString(const RECT& rect, const char* text);
  BOOL DrawValue(const RECT& rect, int value);

 protected:
  CDirectSurf* m_pSurface = nullptr;
  BOOL m_bOwnSurface = TRUE;
};

class CViewPage : public CPage {
 public:
  CViewPage(CVex* vex, DWORD id, DWORD flags) : CPage(vex, id, flags) {}
  ~CViewPage() override { CViewPage::Term(); }

  BOOL IsValid() override { return m_pSurface != nullptr && CPage::IsValid(); }
  int GetType() override { return VEXTYPE_VIEWPAGE; }
  void Term() override { CPage::Term(); }
  // Starts the display; records 3001, 3002 or 33001-33005 on failure.
  BOOL Init(int width, int height, int depth) override;
  BOOL SetResolution(int width, int height, int depth) override;

  CDirectSurf* GetSurface() const { return m_pSurface; }
  HRESULT Update();
  HRESULT Display() { return Update(); }
  HRESULT Display(CVirtPage* page);
  HRESULT DisplayWindowed(CVirtPage* page);
  // A rectangle of the page to the same place (or to a rectangle of its own) on the screen.
  HRESULT Display(CVirtPage* page, RECT* rect);
  HRESULT Display(CVirtPage* page, RECT* dst, RECT* src);
  HRESULT DisplayWindowed(CVirtPage* page, RECT* rect);
  HRESULT DisplayWindowed(CVirtPage* page, RECT* dst, RECT* src);
  // Shows the area at the point with that size from the page at the same place.
  HRESULT Display(CVirtPage* page, const POINT& point, const SIZE& size);
  HRESULT DisplaySafe(CVirtPage*, const POINT&, const SIZE&) { return 0; }
  // Restores a lost screen surface, trying twice.
  BOOL Restore();

 protected:
  CDirectSurf* m_pSurface = nullptr;
};
