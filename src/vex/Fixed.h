// Stamps: pictures and single pixels painted into the work and back pages on one or two
// frames and then dropped.
#pragma once

#include "vex/Visual.h"

// Defines stamps: visuals that carry a count of the draws they still want. Init sets that count to
// two, and whoever draws a stamp calls DecDrawCount afterwards and drops it once the count falls
// below one. Tiles paint an image they only point to; pixels paint a single byte value.
class CVirtPage;
class CImage;
class CImageSet;

class CFixed : public CVisual {
 public:
  CFixed(CVex* vex, DWORD id, DWORD flags) : CVisual(vex, id, flags) {}
  using CVisual::Init;
  BOOL Init(int x, int y) override {
    // Every Init starts the countdown over, so a stamp initialised again gets two more draws.
    m_nDrawCount = 2;
    return CVisual::Init(x, y);
  }
  virtual void Draw(CVirtPage* work, CVirtPage* back) = 0;
  int GetDrawCount() const { return m_nDrawCount; }
  CFixed* DecDrawCount() {
    --m_nDrawCount;
    return this;
  }

 protected:
  int m_nDrawCount = 0;
};

class CTile : public CFixed {
 public:
  CTile(CVex* vex, DWORD id, DWORD flags) : CFixed(vex, id, flags) {}
  ~CTile() override { CTile::Term(); }
  BOOL IsValid() override { return m_pImage != nullptr; }
  void Term() override {
    // The image is let go, not deleted: the tile did not make it.
    m_pImage = nullptr;
    CFixed::Term();
  }
  int GetType() override { return VEXTYPE_TILE; }
  using CFixed::Init;
  void Draw(CVirtPage* work, CVirtPage* back) override;
  virtual BOOL Init(int x, int y, const char* setName, DWORD n);
  virtual BOOL Init(int x, int y, CImageSet* set, DWORD n);
  virtual BOOL Init(int x, int y, CImage* image);
  BOOL SetImage(const char* setName, DWORD n);
  BOOL SetImage(CImageSet* set, DWORD n);
  CImage* GetImage() const { return m_pImage; }

 protected:
  CImage* m_pImage = nullptr;
};

class CPixel : public CFixed {
 public:
  CPixel(CVex* vex, DWORD id, DWORD flags) : CFixed(vex, id, flags) {}
  ~CPixel() override { CPixel::Term(); }
  void Term() override {
    m_byValue = 0;
    CFixed::Term();
  }
  int GetType() override { return VEXTYPE_PIXEL; }
  using CFixed::Init;
  void Draw(CVirtPage* work, CVirtPage* back) override;
  virtual BOOL Init(int x, int y, BYTE value) {
    m_byValue = value;
    // This reaches the two-argument Init, which sets the draw count; without it the pixel would be
    // dropped after one draw.
    return Init(x, y);
  }
  BYTE GetValue() const { return m_byValue; }

 protected:
  BYTE m_byValue = 0;
};
