// The registry of image sets by name, shared by a primary engine and its secondaries, with
// the engine-wide colour key and blit-effects record. This holds the registry and blank-frame
// additions; loading sets from archive folders comes with the loaders.
#pragma once

#include "base/platform/MFCMaps.h"
#include "devices/display/DDrawTypes.h"
#include "vex/VexObj.h"

class CImage;
class CImageSet;
class CRezDir;

class CImageMgr : public CVexObj {
 public:
  CImageMgr(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CImageMgr() override;

  BOOL Init() override;
  void Term() override;
  int GetType() override { return VEXTYPE_IMAGEMGR; }

  CImageSet* GetImageSet(const char* name) const;
  BOOL ExistImageSet(const char* name) const { return GetImageSet(name) != nullptr; }
  CImage* GetImage(const char* name, int n) const;
  int GetNumImageSets() const { return m_mapSets.GetCount(); }
  // Gets or makes the named set, then adds a blank frame at n; the frame or null.
  virtual CImage* AddImage(int width, int height, const char* setName, int n, int key);
  void Remove(CImageSet* set);
  void RemoveImageSet(const char* name);
  void RemoveImageSets();
  // A screen's sets by folder tree: each folder holding items becomes a set named prefix +
  // separator + its path below `dir` (dir's own items: the set named prefix), one blank frame
  // per item until the loaders decode them. Returns the number of sets added.
  int AddImageSets(CRezDir* dir, const char* prefix, const char* separator);
  // Destroys every set whose name begins with prefix + separator; returns how many.
  int RemoveImageSets(const char* prefix, const char* separator);
  // After a lost display or a mode change: the number of the tree's sets with frames, or -1.
  int RestoreImageSets(CRezDir* dir, const char* prefix, const char* separator);
  int ReCreateImageSets(CRezDir* dir, const char* prefix, const char* separator);

  static DWORD GetSourceColorKey() { return s_dwSrcColorKey; }
  static void SetSourceColorKey(DWORD key) { s_dwSrcColorKey = key; }

  static DWORD s_dwSrcColorKey;
  static BOOL s_bSysMemWanted;
  static DDBLTFX s_ddBltFx;

 protected:
  CImageSet* GetOrMakeSet(const char* name);

  CMapStringToOb m_mapSets{10};
};
