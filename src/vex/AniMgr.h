// The engine's registry of frame-animation programs by name: loading them from archive items,
// folders and files, lookup, and removal by prefix.
#pragma once

#include <vector>

#include "base/platform/MFCMaps.h"
#include "base/platform/MFCString.h"
#include "vex/VexObj.h"

class CAni;
class CRezItm;
class CRezDir;

class CAniMgr : public CVexObj {
 public:
  // Composed names (prefix, separator and item name) hold at most this many characters.
  static constexpr size_t kMaxName = 255;

  CAniMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CAniMgr() override { CAniMgr::Term(); }
  using CVexObj::Init;
  void Term() override { RemoveAllAnis(); }

  // Registers the program (owned from then on) under the name. A program displaced from the
  // name is kept alive until the registry empties, as sprites may still be running it.
  CAni* AddAni(CAni* ani, const char* name);
  CAni* AddAni(const char* name, CRezItm* item);
  CAni* AddAni(const char* name, const char* path);
  // Under the item's own name.
  CAni* AddAni(CRezItm* item);
  // Every ANI item of the directory and its sub-directories, named prefix, separator,
  // sub-directory names and item name; the number registered.
  int AddAnis(CRezDir* dir, const char* prefix, const char* separator);

  // The program registered under the name, or null.
  CAni* GetAni(const char* name) const;
  // The name the program is registered under; empty when none.
  CString GetAniName(const CAni* ani) const;
  BOOL ExistPrefix(const char* prefix) const;
  int GetNumAnis() const { return m_mapAnis.GetCount(); }

  // Destroys every program named prefix + separator + anything; their number.
  int RemoveAnis(const char* prefix, const char* separator);
  void RemoveAni(CAni* ani);
  void RemoveAllAnis();

 protected:
  CMapStringToPtr m_mapAnis{10};
  std::vector<CAni*> m_displaced;
};
