// A dynamic object that draws one pixel of an 8-bit value, only inside its page.
#pragma once

#include "vex/Dynamic.h"

// Adds an 8-bit pixel value to a dynamic object and supplies its drawing steps; position, Z and
// behaviour stay with the base class.
class CDot : public CDynamic {
 public:
  CDot(CVex* vex, DWORD id, DWORD flags) : CDynamic(vex, id, flags) {}
  ~CDot() override { CDot::Term(); }
  void Term() override {
    m_byPixel = 0;
    CDynamic::Term();
  }
  int GetType() override { return VEXTYPE_DOT; }
  using CDynamic::Init;
  // The value is stored before the base setup runs, so it stays set even when that setup returns
  // 0.
  virtual BOOL Init(int x, int y, int z, CLogic* logic, BYTE pixel) {
    m_byPixel = pixel;
    return Init(x, y, z, logic);
  }
  BYTE GetPixel() const { return m_byPixel; }
  void SetPixel(BYTE pixel) { m_byPixel = pixel; }
  void Draw(CVirtPage* work) override;
  void Erase(CVirtPage* work, CVirtPage* back) override;
  void Swap(CViewPage* view, CVirtPage* work, CVirtPage* back) override;
  void SwapSafe(CViewPage*, CVirtPage*, CVirtPage*) override {}

 protected:
  BYTE m_byPixel = 0;
};
