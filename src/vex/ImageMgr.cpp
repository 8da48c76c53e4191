// The image-set registry.
#include "vex/ImageMgr.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/rez/RezMgr.h"

#include "vex/Image.h"
#include "vex/ImageSet.h"

DWORD CImageMgr::s_dwSrcColorKey = 0;
BOOL CImageMgr::s_bSysMemWanted = FALSE;
DDBLTFX CImageMgr::s_ddBltFx{};

CImageMgr::~CImageMgr() { CImageMgr::Term(); }

BOOL CImageMgr::Init() {
  std::memset(&s_ddBltFx, 0, sizeof(s_ddBltFx));
  s_ddBltFx.dwSize = DDBLTFX_SIZE;
  return CVexObj::Init();
}

void CImageMgr::Term() {
  RemoveImageSets();
  s_bSysMemWanted = FALSE;
  s_dwSrcColorKey = 0;
  CVexObj::Term();
}

CImageSet* CImageMgr::GetImageSet(const char* name) const {
  CObject* found = nullptr;
  if (!name || !m_mapSets.Lookup(name, found)) return nullptr;
  return static_cast<CImageSet*>(found);
}

CImage* CImageMgr::GetImage(const char* name, int n) const {
  CImageSet* set = GetImageSet(name);
  return set ? set->GetImage(n) : nullptr;
}

CImageSet* CImageMgr::GetOrMakeSet(const char* name) {
  if (!name) return nullptr;
  if (CImageSet* set = GetImageSet(name)) return set;
  CImageSet* set = new CImageSet(m_pVex, DWORD(GetNumImageSets()), 0);
  if (!set->Init(name)) {
    delete set;
    return nullptr;
  }
  m_mapSets.SetAt(name, set);
  return set;
}

CImage* CImageMgr::AddImage(int width, int height, const char* setName, int n, int key) {
  CImageSet* set = GetOrMakeSet(setName);
  return set ? set->AddImage(width, height, n, key) : nullptr;
}

void CImageMgr::Remove(CImageSet* set) {
  if (!set) return;
  m_mapSets.RemoveKey(set->GetName());
  delete set;
}

void CImageMgr::RemoveImageSet(const char* name) {
  if (CImageSet* set = GetImageSet(name)) {
    m_mapSets.RemoveKey(name);
    delete set;
  }
}

void CImageMgr::RemoveImageSets() {
  POSITION pos = m_mapSets.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapSets.GetNextAssoc(pos, key, value);
    delete static_cast<CImageSet*>(value);
  }
  m_mapSets.RemoveAll();
}

namespace {

std::string SetName(const char* prefix, const char* separator, const std::string& path) {
  std::string name = prefix ? prefix : "";
  if (!path.empty()) name += std::string(name.empty() ? "" : (separator ? separator : "")) + path;
  return name;
}

}  // namespace

int CImageMgr::AddImageSets(CRezDir* dir, const char* prefix, const char* separator) {
  if (!dir) return 0;
  int added = 0;
  // Depth first; `path` is the folder names below the start joined by the separator.
  struct Walk {
    CImageMgr* mgr;
    const char* prefix;
    const char* separator;
    int& added;
    void Visit(CRezDir* d, const std::string& path) {
      int n = 0;
      const std::string name = SetName(prefix, separator, path);
      const bool existed = mgr->ExistImageSet(name.c_str());
      for (CRezTyp* type = d->GetFirstType(); type; type = d->GetNextType(type))
        for (CRezItm* item = d->GetFirstItem(type); item; item = d->GetNextItem(item))
          if (mgr->AddImage(1, 1, name.c_str(), n, 0)) ++n;
      if (n > 0 && !existed) ++added;
      for (CRezDir* sub = d->GetFirstSubDir(); sub; sub = d->GetNextSubDir(sub))
        Visit(sub, path.empty() ? sub->GetDirName() : path + (separator ? separator : "") + sub->GetDirName());
    }
  } walk{this, prefix, separator, added};
  walk.Visit(dir, "");
  return added;
}

int CImageMgr::RemoveImageSets(const char* prefix, const char* separator) {
  const std::string start = std::string(prefix ? prefix : "") + (separator ? separator : "");
  std::vector<std::pair<CString, CObject*>> doomed;
  POSITION pos = m_mapSets.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapSets.GetNextAssoc(pos, key, value);
    if (std::strncmp(key, start.c_str(), start.size()) == 0) doomed.emplace_back(key, value);
  }
  for (auto& [key, value] : doomed) {
    m_mapSets.RemoveKey(key);
    delete static_cast<CImageSet*>(value);
  }
  return int(doomed.size());
}

int CImageMgr::RestoreImageSets(CRezDir* dir, const char* prefix, const char* separator) {
  return ReCreateImageSets(dir, prefix, separator);
}

int CImageMgr::ReCreateImageSets(CRezDir* dir, const char* prefix, const char* separator) {
  if (!dir || !IsValid()) return -1;
  int sets = 0;
  const std::string start = std::string(prefix ? prefix : "") + (separator ? separator : "");
  POSITION pos = m_mapSets.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapSets.GetNextAssoc(pos, key, value);
    if (std::strncmp(key, start.c_str(), start.size()) == 0 && static_cast<CImageSet*>(value)->GetNumValidImages() > 0)
      ++sets;
  }
  return sets;
}
