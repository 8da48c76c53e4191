// The registry of frame-animation programs: loading by item, file and folder walk, removal.
#include "vex/AniMgr.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "base/rez/RezMgr.h"
#include "vex/AniProg.h"
#include "vex/Vex.h"

namespace {

// prefix + separator + name, or the name alone without a prefix; false when that is longer
// than a registered name may be.
bool ComposeName(const char* prefix, const char* separator, const char* name, std::string& out) {
  out.clear();
  // The separator goes in only after a non-empty prefix: "A", "_" and "B" give "A_B", while an
  // empty prefix gives plain "B".
  if (prefix && *prefix) {
    out = prefix;
    if (separator) out += separator;
  }
  out += name ? name : "";
  return out.size() <= CAniMgr::kMaxName;
}

}  // namespace

// The registry takes over the program and deletes it on removal. A program pushed out of its last
// name is kept in m_displaced until RemoveAllAnis, so pointers to it stay good until then.
CAni* CAniMgr::AddAni(CAni* ani, const char* name) {
  if (!ani || !name) return nullptr;
  void* old = nullptr;
  const bool replacing = m_mapAnis.Lookup(name, old) && old != ani;
  m_mapAnis.SetAt(name, ani);
  // This has to follow SetAt: before it, GetAniName would still find the old program under this
  // very name. The search keeps a program that was displaced, registered again and displaced once
  // more from being listed twice.
  if (replacing && GetAniName(static_cast<CAni*>(old)).GetLength() == 0 &&
      std::find(m_displaced.begin(), m_displaced.end(), old) == m_displaced.end())
    m_displaced.push_back(static_cast<CAni*>(old));
  return ani;
}

CAni* CAniMgr::AddAni(const char* name, CRezItm* item) {
  if (!name || !item) return nullptr;
  auto* ani = new CAni();
  // Without an engine there is no sound manager, and the program loads with no sounds.
  if (!ani->Init(m_pVex ? m_pVex->GetSoundMgr() : nullptr, item, 0)) {
    delete ani;
    return nullptr;
  }
  return AddAni(ani, name);
}

CAni* CAniMgr::AddAni(const char* name, const char* path) {
  if (!name || !path) return nullptr;
  auto* ani = new CAni();
  if (!ani->Init(m_pVex ? m_pVex->GetSoundMgr() : nullptr, path, 0)) {
    delete ani;
    return nullptr;
  }
  return AddAni(ani, name);
}

CAni* CAniMgr::AddAni(CRezItm* item) { return item ? AddAni(item->GetName(), item) : nullptr; }

int CAniMgr::AddAnis(CRezDir* dir, const char* prefix, const char* separator) {
  if (!dir) return 0;
  int count = 0;
  std::string name;
  // Each level of the recursion has its own name string, so the pointer passed down stays valid.
  // Prefix "A", separator "_", folder "B" and item "C" register "A_B_C".
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) {
    // A sub-directory whose prefix is already too long can name nothing.
    if (ComposeName(prefix, separator, sub->GetName(), name)) count += AddAnis(sub, name.c_str(), separator);
  }
  const DWORD aniType = CAni::GetAniType();
  for (CRezTyp* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    if (type->GetType() != aniType) continue;
    for (CRezItm* item = dir->GetFirstItem(type); item; item = dir->GetNextItem(item)) {
      // An item with too long a name or data that fails to load is left out of the count, and the
      // walk goes on.
      if (ComposeName(prefix, separator, item->GetName(), name) && AddAni(name.c_str(), item)) ++count;
    }
  }
  return count;
}

CAni* CAniMgr::GetAni(const char* name) const {
  void* found = nullptr;
  return name && m_mapAnis.Lookup(name, found) ? static_cast<CAni*>(found) : nullptr;
}

CString CAniMgr::GetAniName(const CAni* ani) const {
  if (!ani) return CString();
  for (POSITION pos = m_mapAnis.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapAnis.GetNextAssoc(pos, key, value);
    // With several names for one program, the first in the map's walking order is returned.
    if (value == ani) return key;
  }
  return CString();
}

BOOL CAniMgr::ExistPrefix(const char* prefix) const {
  if (!prefix) return FALSE;
  const size_t length = std::strlen(prefix);
  for (POSITION pos = m_mapAnis.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_mapAnis.GetNextAssoc(pos, key, value);
    // The comparison is case-sensitive, and an empty prefix matches any name.
    if (std::strncmp(key, prefix, length) == 0) return TRUE;
  }
  return FALSE;
}

int CAniMgr::RemoveAnis(const char* prefix, const char* separator) {
  std::string key = prefix ? prefix : "";
  key += separator ? separator : "";
  // Names are gathered first because removing keys during the walk would upset its position. With
  // both parts null or empty, every name matches.
  std::vector<CString> names;
  for (POSITION pos = m_mapAnis.GetStartPosition(); pos;) {
    CString name;
    void* value = nullptr;
    m_mapAnis.GetNextAssoc(pos, name, value);
    if (std::strncmp(name, key.c_str(), key.size()) == 0) names.push_back(name);
  }
  for (const CString& name : names) {
    void* value = nullptr;
    // The pointer is fetched while the key still exists, as it is needed for the delete.
    m_mapAnis.Lookup(name, value);
    m_mapAnis.RemoveKey(name);
    delete static_cast<CAni*>(value);
  }
  return int(names.size());
}

void CAniMgr::RemoveAni(CAni* ani) {
  if (!ani) return;
  for (POSITION pos = m_mapAnis.GetStartPosition(); pos;) {
    CString name;
    void* value = nullptr;
    m_mapAnis.GetNextAssoc(pos, name, value);
    if (value == ani) {
      m_mapAnis.RemoveKey(name);
      delete ani;
      // The walk ends here, so the position is not used after the removal.
      return;
    }
  }
}

void CAniMgr::RemoveAllAnis() {
  // One program may stand under several names; each is destroyed once.
  std::set<CAni*> owned(m_displaced.begin(), m_displaced.end());
  for (POSITION pos = m_mapAnis.GetStartPosition(); pos;) {
    CString name;
    void* value = nullptr;
    m_mapAnis.GetNextAssoc(pos, name, value);
    owned.insert(static_cast<CAni*>(value));
  }
  // Both containers are emptied before the deletes, so the registry never holds a pointer to a
  // destroyed program.
  m_mapAnis.RemoveAll();
  m_displaced.clear();
  for (CAni* ani : owned) delete ani;
}
