// Tile and pixel stamps and the list that paints and drops them.
#include "vex/Fixed.h"

#include <new>
#include <typeinfo>

#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Page.h"
#include "vex/Vex.h"

// Gives tiles their frames, paints stamps and runs the list that owns them. Each AddTile form
// takes a tile from NewTile, tries its Init, and lets Place list it or drop it. Draw paints each
// stamp, counts it down, and either keeps it or hands it to Drop, which stores a plain tile's
// memory for the next NewTile.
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

// A null set leaves the old picture in place; a set without that frame clears it, and Draw then
// skips the tile.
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
  m_stamps.push_back(pixel);
  return pixel;
}

// A fresh tile, made in the memory of a dropped one when there is one.
CTile* CFixedMgr::NewTile() {
  if (m_spareTiles.empty()) return new CTile(m_pVex, 0, 0);
  void* room = m_spareTiles.back();
  m_spareTiles.pop_back();
  // The room once held a CTile, so its size and alignment fit another.
  return new (room) CTile(m_pVex, 0, 0);
}

// A stamp that is done: a tile is ended and its memory kept for the next; anything else is freed.
void CFixedMgr::Drop(CFixed* stamp) {
  // The exact type matters, because NewTile reuses the room for a CTile and nothing else. The
  // capacity test keeps push_back from ever allocating here.
  if (typeid(*stamp) == typeid(CTile) && m_spareTiles.size() < m_spareTiles.capacity()) {
    stamp->~CFixed();
    m_spareTiles.push_back(stamp);
  } else {
    delete stamp;
  }
}

void CFixedMgr::FreeSpareTiles() {
  // Drop has already run the destructors, so only raw memory is given back.
  for (void* room : m_spareTiles) ::operator delete(room);
  m_spareTiles.clear();
}

CTile* CFixedMgr::Place(CTile* tile, BOOL ok, DWORD flags) {
  if (!ok) {
    Drop(tile);
    return nullptr;
  }
  if (flags & ADDTILE_FRONT)
    m_stamps.insert(m_stamps.begin(), tile);
  else
    m_stamps.push_back(tile);
  return tile;
}

CTile* CFixedMgr::AddTile(int x, int y, const char* setName, int n, DWORD flags) {
  CTile* tile = NewTile();
  // The sign is tested first, so a negative number never turns into a huge DWORD.
  return Place(tile, n >= 0 && tile->Init(x, y, setName, DWORD(n)), flags);
}

CTile* CFixedMgr::AddTile(int x, int y, CImageSet* set, int n, DWORD flags) {
  CTile* tile = NewTile();
  return Place(tile, n >= 0 && tile->Init(x, y, set, DWORD(n)), flags);
}

CTile* CFixedMgr::AddTile(int x, int y, CImage* image, DWORD flags) {
  CTile* tile = NewTile();
  return Place(tile, tile->Init(x, y, image), flags);
}

void CFixedMgr::Draw(CVirtPage* work, CVirtPage* back) {
  const bool backTakesStamps = back && back->CanDrawFixedObjects();
  // Each stamp is drawn once in order; those still wanted close up at the front.
  size_t kept = 0;
  for (size_t i = 0; i < m_stamps.size(); ++i) {
    CFixed* stamp = m_stamps[i];
    stamp->Draw(work, back);
    stamp->DecDrawCount();
    // Init sets the count to 2: the first draw leaves 1 and keeps the stamp, the second leaves 0
    // and drops it. Without a back page that takes stamps, one draw is enough.
    if (!backTakesStamps || stamp->GetDrawCount() < 1)
      Drop(stamp);
    else
      m_stamps[kept++] = stamp;
  }
  m_stamps.resize(kept);
}

void CFixedMgr::RemoveAll() {
  for (CFixed* stamp : m_stamps) delete stamp;
  m_stamps.clear();
  FreeSpareTiles();
}
