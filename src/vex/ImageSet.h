// The numbered frames of one image set. This holds the frame table, its bounds and the
// blank-frame additions; loading a set's frames from an archive folder comes with the loaders.
#pragma once

#include <vector>

#include "vex/VexObj.h"

class CImage;

class CImageSet : public CVexObj {
 public:
  static constexpr int kEmptyFirst = 99999;

  CImageSet(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CImageSet() override;

  using CVexObj::Init;
  void Term() override;
  int GetType() override { return VEXTYPE_IMAGESET; }
  virtual BOOL Init(const char* name);
  // A blank frame at n; null when n is taken or the frame cannot be made.
  virtual CImage* AddImage(int width, int height, int n, int key);

  CImage* GetImage(int n) const;
  CImage* GetFirstImage() const { return GetImage(m_nFirst); }
  CImage* GetLastImage() const { return GetImage(m_nLast); }
  int GetFirstImageIndex() const { return m_nFirst; }
  int GetLastImageIndex() const { return m_nLast; }
  int GetNumImages() const { return int(m_frames.size()); }
  int GetNumValidImages() const;
  BOOL HasDelayLoadImages() const { return m_bDelayLoad; }
  const char* GetName() const { return m_szName; }
  // Stores a made frame at n (owned from then on); returns the last frame number.
  int AddImage(CImage* image, int n);
  int RemoveImage(int n);

 protected:
  std::vector<CImage*> m_frames;
  char m_szName[64] = {};
  int m_nFirst = kEmptyFirst;
  int m_nLast = 0;
  BOOL m_bDelayLoad = FALSE;
};
