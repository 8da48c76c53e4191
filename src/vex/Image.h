// One frame of the engine: a picture on a display surface with its size, centring offset and
// hot-spot adjustment, drawn onto a page for a visual. This holds blank frames and the plain,
// mirrored and flipped draws; decoding frames from files and archive items and the blended
// draws come with the image loaders.
#pragma once

#include "vex/VexObj.h"

class CDirectSurf;
class CVisual;
class CVirtPage;

class CImage : public CVexObj {
 public:
  CImage(CVex* vex, DWORD id, DWORD flags);
  ~CImage() override;

  BOOL IsValid() override { return m_nWidth > 0; }
  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_IMAGE; }
  // A blank frame at the display depth; keyed with the image manager's colour key.
  virtual BOOL Init(int width, int height, int key, int sysMem);
  virtual void Clear();
  // Draws the frame centred on the visual's position, clipped, and records the location.
  virtual void Draw(CVisual* visual, CVirtPage* page);

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetHalfWidth() const { return m_nHalfWidth; }
  int GetHalfHeight() const { return m_nHalfHeight; }
  int GetAdjX() const { return m_nAdjX; }
  int GetAdjY() const { return m_nAdjY; }
  void SetAdjX(int x) { m_nAdjX = x; }
  void SetAdjY(int y) { m_nAdjY = y; }
  CDirectSurf* GetSurface() const { return m_pSurface; }
  DWORD GetBltFastTrans() const { return m_dwBltFastFlags; }
  BOOL IsRle() const { return FALSE; }
  void GetRect(RECT* rect) const;

 protected:
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nHalfWidth = 0;
  int m_nHalfHeight = 0;
  int m_nAdjX = 0;
  int m_nAdjY = 0;
  DWORD m_dwBltFastFlags = 16;
  CDirectSurf* m_pSurface = nullptr;
};
