// Each engine's list of pending stamps, drawn after the object update and before the sprites.
#pragma once

#include <vector>

#include "vex/Fixed.h"

class CFixedMgr : public CVexObj {
 public:
  // Flag of the AddTile forms: the tile goes to the front of the list (drawn first).
  static constexpr DWORD ADDTILE_FRONT = 0x1;

  CFixedMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {
    m_stamps.reserve(kRoom);
    m_spareTiles.reserve(kRoom);
  }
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
  int GetCount() const { return int(m_stamps.size()); }

 private:
  // Stamps come and go every frame (a plate redrawn, a panel stamped): the list and the tiles
  // keep their memory, so a steady frame takes none.
  static constexpr size_t kRoom = 64;

  CTile* NewTile();
  CTile* Place(CTile* tile, BOOL ok, DWORD flags);
  void Drop(CFixed* stamp);
  void FreeSpareTiles();

  std::vector<CFixed*> m_stamps;  // in drawing order
  std::vector<void*> m_spareTiles;
};
