// The image-set registry.
#include "vex/ImageMgr.h"

#include <cstring>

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
