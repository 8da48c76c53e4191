// The numbered frames of one image set: the frame table with its bounds, frames added from
// archive folders (now or on demand), files, data or blank, and their restoring after the
// display lost or rebuilt its surfaces.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vex/VexObj.h"

class CImage;
class CRezDir;
class CRezItm;
class CRezMgr;
class CColorLookup;

class CImageSet : public CVexObj {
 public:
  static constexpr int kEmptyFirst = 99999;
  // Highest frame number an item name can give; more digits count as this.
  static constexpr int kMaxFrameNumber = 9999;

  CImageSet(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CImageSet() override;

  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_IMAGESET; }
  // Keeps the whole name: the registry and removal by set rely on it.
  virtual BOOL Init(const char* name);
  // The frames of one archive folder; the number added.
  virtual int AddImages(CRezDir* dir);
  // The PNG items AddImages(dir) would load, in its order, added to `items`.
  static void ListPngsToLoad(CVex* vex, CRezDir* dir, std::vector<CRezItm*>& items);
  // Each AddImage makes frame n (id n); null when n is taken or the frame cannot be made.
  virtual CImage* AddImage(CRezItm* item, int n, int key);
  virtual CImage* AddImage(const char* path, int n, int key);
  // Always keyed, never in system memory.
  virtual CImage* AddImage(const unsigned char* data, int type, int n, int size);
  virtual CImage* AddImageWithDataSize(const unsigned char* data, int type, int size, int n, int key, int sysMem);
  // A blank frame, not in system memory.
  virtual CImage* AddImage(int width, int height, int n, int key);
  // Frame n on demand from the folder at path ("_" between folders); the frame or null.
  virtual CImage* LoadImage(int n, CRezMgr* rez, const char* path);
  // Every present frame from its item of the folder: the count, or -1 on a failure or when
  // fewer frames came back than the set holds.
  virtual int RestoreImages(CRezDir* dir);
  virtual BOOL RestoreImage(CRezItm* item, int n, int key);
  virtual BOOL RestoreImage(const char* path, int n, int key);
  virtual int ReCreateImages(CRezDir* dir);
  virtual BOOL ReCreateImage(CRezItm* item, int n, int key);
  virtual BOOL ReCreateImage(const char* path, int n, int key);

  CImage* GetImage(int n) const;
  CImage* GetFirstImage() const { return GetImage(m_nFirst); }
  CImage* GetLastImage() const { return GetImage(m_nLast); }
  int GetFirstImageIndex() const { return m_nFirst; }
  int GetLastImageIndex() const { return m_nLast; }
  int GetNumImages() const { return int(m_frames.size()); }
  int GetNumValidImages() const;
  BOOL HasDelayLoadImages() const { return m_bDelayLoad; }
  const char* GetName() const { return m_sName.c_str(); }
  // Stores a made frame at n (owned from then on); returns the last frame number.
  int AddImage(CImage* image, int n);
  int RemoveImage(int n);
  // 1 with the set's name (at most nameSize - 1 characters) and the frame's number when the
  // frame is this set's; either output may be null.
  int GetImageInfo(CImage* image, char* name, int* n, size_t nameSize = 64) const;
  size_t GetImageMemory(int noObjects) const;

  // Run-length settings for every run-length frame; how many took it.
  int SetRleBlitType(DWORD type);
  int SetRleSfxValue(int value);
  int SetRleClut(CColorLookup* table);
  DWORD GetRleBlitType() const;
  int GetRleSfxValue() const;

  static void PumpPeekMessage();
  // The frame number of an item name: the first run of digits, 0 without one, capped.
  static int atoi(const char* name);
  static BOOL IsValidImageRezType(DWORD type);

 protected:
  template <class MakeFn>
  CImage* MakeFrame(int n, MakeFn make);
  template <class EachFn>
  int ForEachFrameItem(CRezDir* dir, EachFn each);

  std::vector<CImage*> m_frames;
  std::string m_sName;
  int m_nFirst = kEmptyFirst;
  int m_nLast = 0;
  BOOL m_bDelayLoad = FALSE;
};
