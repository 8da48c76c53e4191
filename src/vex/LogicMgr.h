// The registry of behaviours by name: one template per name, copied into every object
// made with that name.
#pragma once

#include "base/platform/MFCMaps.h"
#include "base/platform/MFCString.h"
#include "vex/Logic.h"

class CLogicMgr : public CVexObj {
 public:
  CLogicMgr(CVex* vex, DWORD id, DWORD flags);
  ~CLogicMgr() override;

  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_LOGICMGR; }
  // Registers a template; a repeated name replaces (and releases) the earlier one.
  virtual CLogic* AddLogic(LOGICFUNC function, const char* name, DWORD flags);

  CLogic* GetLogic(const char* name) const;
  // The name of the first template, in the map's order, that has the behaviour's function.
  CString GetLogicName(const CLogic* logic) const;
  int GetNumLogics() const { return m_nRegistered; }

 private:
  CMapStringToOb m_mapLogics{10};
  int m_nRegistered = 0;
};
