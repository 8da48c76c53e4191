// An invisible object that only runs its behaviour in the object list's Z order.
#pragma once

#include "vex/Dynamic.h"

class CProg : public CDynamic {
 public:
  CProg(CVex* vex, DWORD id, DWORD flags) : CDynamic(vex, id, flags) {}
  int GetType() override { return VEXTYPE_PROG; }
  using CDynamic::Init;
  virtual BOOL Init(int z, CLogic* logic) { return CDynamic::Init(0, 0, z, logic); }
  void Draw(CVirtPage*) override {}
  void Erase(CVirtPage*, CVirtPage*) override {}
  void Swap(CViewPage*, CVirtPage*, CVirtPage*) override {}
  void SwapSafe(CViewPage*, CVirtPage*, CVirtPage*) override {}
};
