// Tile and pixel stamps and the list that paints and drops them.
#include "vex/Fixed.h"

#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Page.h"
#include "vex/Vex.h"

static CImage* LookUpFrame(CVex* vex, const char* setName, DWORD n) {
  CImageMgr* images = vex ? vex->GetImageMgr() : nullptr;
  return images ? images->GetImage(setName, int(n)) : nullptr;
}

BOOL CTile::Init(int x, int y, const char* setName, DWORD n) {
  CImage* frame = LookUpFrame(m_pVex, setName, n);
  if (!frame) return 0;
  m_pImage = frame;
  CFixed::Init(x, y);
  return 1;
}

BOOL CTile::Init(int x, int y, CImageSet* set, DWORD n) {
  CImage* frame = set ? set->GetImage(int(n)) : nullptr;
  if (!frame) return 0;
  m_pImage = frame;
  CFixed::Init(x, y);
  return 1;
}

BOOL CTile::Init(int x, int y, CImage* image) {
  if (!image) return 0;
  m_pImage = image;
  CFixed::Init(x, y);
  return 1;
}

BOOL CTile::SetImage(const char* setName, DWORD n) {
  m_pImage = LookUpFrame(m_pVex, setName, n);
  return m_pImage != nullptr;
}

BOOL CTile::SetImage(CImageSet* set, DWORD n) {
  if (!set) return 0;
  m_pImage = set->GetImage(int(n));
  return m_pImage != nullptr;
}

void CTile::Draw(CVirtPage* work, CVirtPage* back) {
  if (!m_pImage) return;
  m_pImage->Draw(this, work);
  if (back && back->CanDrawFixedObjects()) m_pImage->Draw(this, back);
}

void CPixel::Draw(CVirtPage* work, CVirtPage* back) {
  if (back) back->SetPixel(m_nX, m_nY, m_byValue);
  if (work) work->SetPixel(m_nX, m_nY, m_byValue);
}

CPixel* CFixedMgr::AddPixel(int x, int y, BYTE value) {
  CPixel* pixel = new CPixel(m_pVex, 0, 0);
  if (!pixel->Init(x, y, value)) {
    delete pixel;
    return nullptr;
  }
  m_list.AddTail(pixel);
  return pixel;
}

CTile* CFixedMgr::Place(CTile* tile, BOOL ok, DWORD flags) {
  if (!ok) {
    delete tile;
    return nullptr;
  }
  if (flags & ADDTILE_FRONT)
    m_list.AddHead(tile);
  else
    m_list.AddTail(tile);
  return tile;
}

CTile* CFixedMgr::AddTile(int x, int y, const char* setName, int n, DWORD flags) {
  CTile* tile = new CTile(m_pVex, 0, 0);
  return Place(tile, n >= 0 && tile->Init(x, y, setName, DWORD(n)), flags);
}

CTile* CFixedMgr::AddTile(int x, int y, CImageSet* set, int n, DWORD flags) {
  CTile* tile = new CTile(m_pVex, 0, 0);
  return Place(tile, n >= 0 && tile->Init(x, y, set, DWORD(n)), flags);
}

CTile* CFixedMgr::AddTile(int x, int y, CImage* image, DWORD flags) {
  CTile* tile = new CTile(m_pVex, 0, 0);
  return Place(tile, tile->Init(x, y, image), flags);
}

void CFixedMgr::Draw(CVirtPage* work, CVirtPage* back) {
  const bool backTakesStamps = back && back->CanDrawFixedObjects();
  POSITION pos = m_list.GetHeadPosition();
  while (pos) {
    const POSITION at = pos;
    CFixed* stamp = static_cast<CFixed*>(m_list.GetNext(pos));
    stamp->Draw(work, back);
    stamp->DecDrawCount();
    if (!backTakesStamps || stamp->GetDrawCount() < 1) {
      m_list.RemoveAt(at);
      delete stamp;
    }
  }
}

void CFixedMgr::RemoveAll() {
  POSITION pos = m_list.GetHeadPosition();
  while (pos) delete static_cast<CFixed*>(m_list.GetNext(pos));
  m_list.RemoveAll();
}
