// The frame table of an image set.
#include "vex/ImageSet.h"

#include "base/fen/FenStrnCopy.h"
#include "vex/Image.h"

CImageSet::~CImageSet() { CImageSet::Term(); }

BOOL CImageSet::Init(const char* name) {
  fen_strncpy(m_szName, name ? name : "", sizeof(m_szName));
  m_bDelayLoad = FALSE;
  return CVexObj::Init();
}

void CImageSet::Term() {
  for (CImage* image : m_frames) delete image;
  m_frames.clear();
  m_nFirst = kEmptyFirst;
  m_nLast = 0;
  CVexObj::Term();
}

CImage* CImageSet::GetImage(int n) const {
  if (n < m_nFirst || n > m_nLast || n < 0 || n >= int(m_frames.size())) return nullptr;
  return m_frames[size_t(n)];
}

int CImageSet::GetNumValidImages() const {
  int count = 0;
  for (CImage* image : m_frames) count += image != nullptr;
  return count;
}

int CImageSet::AddImage(CImage* image, int n) {
  if (n < 0) return m_nLast;
  if (size_t(n) >= m_frames.size()) m_frames.resize(size_t(n) + 1, nullptr);
  m_frames[size_t(n)] = image;
  if (n < m_nFirst) m_nFirst = n;
  if (n > m_nLast) m_nLast = n;
  return m_nLast;
}

CImage* CImageSet::AddImage(int width, int height, int n, int key) {
  if (n < 0 || GetImage(n)) return nullptr;
  CImage* image = new CImage(m_pVex, DWORD(n), 0);
  if (!image->Init(width, height, key, 0)) {
    delete image;
    return nullptr;
  }
  AddImage(image, n);
  return image;
}

int CImageSet::RemoveImage(int n) {
  if (n == -1 || !GetImage(n)) return 0;
  delete m_frames[size_t(n)];
  m_frames[size_t(n)] = nullptr;
  if (n == m_nFirst && n == m_nLast) {
    m_nFirst = kEmptyFirst;
    m_nLast = 0;
  } else {
    if (n == m_nFirst) m_nFirst = n + 1;
    if (n == m_nLast && m_nLast > 1) m_nLast = n - 1;
  }
  return 1;
}
