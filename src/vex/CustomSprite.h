// A dynamic object of the application's own making, handed to the object manager.
#pragma once

#include "vex/Dynamic.h"

class CCustomSprite : public CDynamic {
 public:
  using CDynamic::CDynamic;
  int GetType() override { return VEXTYPE_CUSTOMSPRITE; }
  // Stored in engine save files so that the application can make the object again.
  virtual DWORD GetCustomValue() = 0;
};
