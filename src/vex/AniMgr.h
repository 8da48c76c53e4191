// The registry of frame-animation programs by name. This holds the registry's life and
// lookup; loading programs from the archive belongs with the programs themselves.
#pragma once

#include <cstring>
#include <vector>

#include "base/platform/MFCMaps.h"
#include "base/platform/MFCString.h"
#include "vex/VexObj.h"

class CAni;
class CRezDir;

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
  // The ANI items of a folder tree, named prefix + separator + sub-folder names + separator
  // + item name; the number registered. Reading the programs comes with the interpreter, so
  // this registers none yet.
  int AddAnis(CRezDir* /*dir*/, const char* /*prefix*/, const char* /*separator*/) { return 0; }
  // Unregisters every program whose name begins with prefix + separator; how many.
  int RemoveAnis(const char* prefix, const char* separator) {
    const CString start = CString(prefix ? prefix : "") + (separator ? separator : "");
    std::vector<CString> doomed;
    for (POSITION pos = m_mapAnis.GetStartPosition(); pos;) {
      CString key;
      void* value = nullptr;
      m_mapAnis.GetNextAssoc(pos, key, value);
      if (std::strncmp(key, start, size_t(start.GetLength())) == 0) doomed.push_back(key);
    }
    for (const CString& key : doomed) m_mapAnis.RemoveKey(key);
    return int(doomed.size());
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
