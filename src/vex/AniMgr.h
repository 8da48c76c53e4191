// The registry of frame-animation programs by name. This holds the registry's life and
// lookup; loading programs from the archive belongs with the programs themselves.
#pragma once

#include "base/platform/MFCMaps.h"
#include "base/platform/MFCString.h"
#include "vex/VexObj.h"

class CAni;

class CAniMgr : public CVexObj {
 public:
  CAniMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CAniMgr() override { CAniMgr::Term(); }
  using CVexObj::Init;
  void Term() override { m_mapAnis.RemoveAll(); }
  // The program registered under the name, or null.
  CAni* GetAni(const char* name) const {
    void* found = nullptr;
    return name && m_mapAnis.Lookup(name, found) ? static_cast<CAni*>(found) : nullptr;
  }
  // The name the program is registered under; empty when none.
  CString GetAniName(const CAni* ani) const {
    for (POSITION pos = m_mapAnis.GetStartPosition(); pos;) {
      CString key;
      void* value = nullptr;
      m_mapAnis.GetNextAssoc(pos, key, value);
      if (value == ani) return key;
    }
    return CString();
  }

 protected:
  CMapStringToPtr m_mapAnis{10};
};
