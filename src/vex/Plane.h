// A world plane. This holds only what the world manager calls on its main plane; the game
// never loads a world, so no plane is ever made here.
#pragma once

#include "vex/VexObj.h"

class CArchiver;

class CPlane : public CVexObj {
 public:
  CPlane(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  int GetType() override { return VEXTYPE_PLANE; }
  virtual void SetViewRect(const RECT*) {}
  virtual void WorldToLocal(int*, int*) {}
  virtual int DeactivateObjects() { return 0; }
  virtual void RemoveObjects() {}
  virtual int Archive(CArchiver*, int, DWORD, intptr_t) { return 0; }
  // The plane's horizontal position in the world (where directional sounds are heard from).
  int GetPositionX() const { return m_nPositionX; }

 protected:
  int m_nPositionX = 0;
};
