// The engine's palette manager: the palettes of 8-bit displays and the active one. This
// holds the manager's life and the active palette; palettes themselves come later.
#pragma once

#include "vex/VexObj.h"

class CPal;

class CPalMgr : public CVexObj {
 public:
  CPalMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CPalMgr() override { CPalMgr::Term(); }
  using CVexObj::Init;
  int GetType() override { return VEXTYPE_PALMGR; }
  void Term() override { m_pActive = nullptr; }
  CPal* GetActivePalette() const { return m_pActive; }

 protected:
  CPal* m_pActive = nullptr;
};
