// Each engine's list of pending stamps, drawn after the object update and before the sprites.
#pragma once

#include "base/platform/MFCLists.h"
#include "vex/Fixed.h"

class CFixedMgr : public CVexObj {
 public:
  // Flag of the AddTile forms: the tile goes to the front of the list (drawn first).
  static constexpr DWORD ADDTILE_FRONT = 0x1;

  CFixedMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CFixedMgr() override { CFixedMgr::Term(); }

  using CVexObj::Init;
  void Term() override {
    RemoveAll();
    CVexObj::Term();
  }
  int GetType() override { return VEXTYPE_FIXEDMGR; }
  virtual CPixel* AddPixel(int x, int y, BYTE value);
  virtual CTile* AddTile(int x, int y, const char* setName, int n, DWORD flags);
  virtual CTile* AddTile(int x, int y, CImageSet* set, int n, DWORD flags);
  virtual CTile* AddTile(int x, int y, CImage* image, DWORD flags);
  virtual void Draw(CVirtPage* work, CVirtPage* back);
  void RemoveAll();
  void DumpAllToTrace() {}
  int GetCount() const { return m_list.GetCount(); }

 private:
  CTile* Place(CTile* tile, BOOL ok, DWORD flags);

  CObList m_list{10};
};
