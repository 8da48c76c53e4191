// Image sets: the frame table, frames from archive folders, files, data and blank surfaces,
// loading on demand and bringing frames back after the display lost or rebuilt its surfaces.
#include "vex/ImageSet.h"

#include <algorithm>
#include <cstring>

#include "base/fen/FenStrnCopy.h"
#include "base/platform/Clock.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurfLoad.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

namespace {

// Keeps the frames of a set in a table indexed by frame number, with null slots for absent numbers
// and a first and last bound that lookups and loops rely on. Folder items, files, raw data and
// blank sizes all become frames through MakeFrame, which stores a frame only once it has been
// built. Item names carry the frame number and the markers that put off loading or drop the key.
// Restoring and re-creating walk a folder again and match its items to the present frames by
// number, so the folder must still number them as it did at load.
bool HasMarker(const char* name, const char* const (&markers)[4]) {
  if (!name) return false;
  for (const char* m : markers)
    if (std::strstr(name, m)) return true;
  return false;
}

constexpr const char* kLoadLaterMarkers[4] = {"-il", "-IL", "_il", "_IL"};
constexpr const char* kNoKeyMarkers[4] = {"-nt", "-NT", "_nt", "_NT"};

}  // namespace

CImageSet::~CImageSet() { CImageSet::Term(); }

// A null name becomes the empty string. Frames already held are not touched; only Term empties the
// table.
BOOL CImageSet::Init(const char* name) {
  m_sName = name ? name : "";
  m_bDelayLoad = FALSE;
  return CVexObj::Init();
}

// The set owns its frames, so they are deleted here. With the bounds back at the empty pair,
// lookups answer null and loops from first to last run zero times; a second call finds nothing to
// delete.
void CImageSet::Term() {
  for (CImage* image : m_frames) delete image;
  m_frames.clear();
  m_nFirst = kEmptyFirst;
  m_nLast = 0;
  CVexObj::Term();
}

int CImageSet::atoi(const char* name) {
  if (!name) return 0;
  while (*name && (*name < '0' || *name > '9')) ++name;
  int n = 0;
  // Capping after each digit keeps the sum from overflowing however long the run is: "12345"
  // reaches 1234, then 12345 is cut to 9999. In "WALK012B3" the run ends at the B and gives 12.
  for (; *name >= '0' && *name <= '9'; ++name) n = std::min(n * 10 + (*name - '0'), kMaxFrameNumber);
  return n;
}

BOOL CImageSet::IsValidImageRezType(DWORD type) {
  // A custom type of 0 never matches here, so a zero type still has to pass the code test below.
  if (g_nCustomImageType != 0 && type == g_nCustomImageType) return TRUE;
  const int code = CImage::TypeCodeOfRezType(type);
  return code >= 1 && code <= 8;
}

// A number inside the bounds can still have an empty slot, so loops from first to last must test
// each answer for null.
CImage* CImageSet::GetImage(int n) const {
  if (n < m_nFirst || n > m_nLast || n < 0 || n >= int(m_frames.size())) return nullptr;
  return m_frames[size_t(n)];
}

int CImageSet::GetNumValidImages() const {
  int count = 0;
  for (CImage* image : m_frames) count += image != nullptr;
  return count;
}

// Overwrites the slot without looking at what it held, which is why MakeFrame checks for a free
// number first. The table grows to n + 1 slots with nulls in the gap: frame 5 put into an empty
// set gives six slots and sets both bounds to 5. A negative n stores nothing, so the image then
// stays with the caller.
int CImageSet::AddImage(CImage* image, int n) {
  if (n < 0) return m_nLast;
  if (size_t(n) >= m_frames.size()) m_frames.resize(size_t(n) + 1, nullptr);
  m_frames[size_t(n)] = image;
  if (n < m_nFirst) m_nFirst = n;
  if (n > m_nLast) m_nLast = n;
  return m_nLast;
}

template <class MakeFn>
CImage* CImageSet::MakeFrame(int n, MakeFn make) {
  if (n < 0 || GetImage(n)) return nullptr;
  CImage* image = new CImage(m_pVex, DWORD(n), 0);
  // The frame joins the table only after this succeeds; on failure the table and its bounds are as
  // they were.
  if (!make(*image)) {
    delete image;
    return nullptr;
  }
  AddImage(image, n);
  return image;
}

CImage* CImageSet::AddImage(CRezItm* item, int n, int key) {
  const bool defer = m_pVex && m_pVex->GetImageMgr() && m_pVex->GetImageMgr()->DefersDecoding();
  // When deferring is refused for this item, the frame is initialised at once instead, so deferral
  // alone never loses a frame.
  return MakeFrame(n, [&](CImage& f) { return (defer && f.InitDeferred(item, key)) || f.Init(item, key); });
}

CImage* CImageSet::AddImage(const char* path, int n, int key) {
  return MakeFrame(n, [&](CImage& f) { return f.Init(path, key); });
}

CImage* CImageSet::AddImage(const unsigned char* data, int type, int n, int size) {
  return MakeFrame(n, [&](CImage& f) { return f.Init(data, type, size, 1, 0); });
}

CImage* CImageSet::AddImageWithDataSize(const unsigned char* data, int type, int size, int n, int key, int sysMem) {
  return MakeFrame(n, [&](CImage& f) { return f.Init(data, type, size, key, sysMem); });
}

CImage* CImageSet::AddImage(int width, int height, int n, int key) {
  return MakeFrame(n, [&](CImage& f) { return f.Init(width, height, key, 0); });
}

// Deletes the frame, so pointers to it handed out earlier become invalid. The table does not
// shrink, and the other frames keep their numbers.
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

// The marker test has to stay the same as in AddImages, or pictures would be listed that the load
// then passes over.
void CImageSet::ListPngsToLoad(CVex* vex, CRezDir* dir, std::vector<CRezItm*>& items) {
  if (!dir || !vex) return;
  const bool loadAll = vex->IsFlagSet(VEXF_LOADALLIMAGES) != 0;
  for (CRezTyp* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    if (CImage::TypeCodeOfRezType(type->GetType()) != IMAGETYPE_PNG) continue;
    for (CRezItm* item = dir->GetFirstItem(type); item; item = dir->GetNextItem(item))
      if (loadAll || !HasMarker(item->GetName(), kLoadLaterMarkers)) items.push_back(item);
  }
}

int CImageSet::AddImages(CRezDir* dir) {
  if (!dir || !m_pVex) return 0;
  const bool loadAll = m_pVex->IsFlagSet(VEXF_LOADALLIMAGES) != 0;
  const bool firstOnly = m_pVex->IsFlagSet(VEXF_FIRSTIMAGEONLY) != 0;
  const bool progress = m_pVex->IsFlagSet(VEXF_IMAGEPROGRESS) != 0;
  int added = 0;
  for (CRezTyp* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    for (CRezItm* item = dir->GetFirstItem(type); item; item = dir->GetNextItem(item)) {
      const int n = atoi(item->GetName());
      if (!loadAll && HasMarker(item->GetName(), kLoadLaterMarkers)) {
        // Tells callers, through HasDelayLoadImages, that the folder holds frames still to be
        // fetched with LoadImage.
        m_bDelayLoad = TRUE;
        continue;
      }
      // A number already taken also answers null here, so of two items with the same number the
      // first that loads wins and the other is not counted.
      if (!AddImage(item, n, 1)) continue;
      ++added;
      if (progress) m_pVex->UpdateLoadProgressFunc(item);
      // Only a frame really made ends the walk; items that failed before it do not.
      if (firstOnly) return added;
    }
  }
  return added;
}

CImage* CImageSet::LoadImage(int n, CRezMgr* rez, const char* path) {
  if (!rez || !path) return nullptr;
  if (CImage* present = GetImage(n)) return present;
  CRezDir* dir = rez->GetDirFromPath(path);
  if (!dir) return nullptr;
  for (CRezTyp* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    if (!IsValidImageRezType(type->GetType())) continue;
    for (CRezItm* item = dir->GetFirstItem(type); item; item = dir->GetNextItem(item)) {
      if (atoi(item->GetName()) != n) continue;
      // The first item with this number decides: if its frame cannot be made the answer is null,
      // and no later item is tried. A no-key marker in its name turns the key off, which a folder
      // load does not look for.
      return AddImage(item, n, HasMarker(item->GetName(), kNoKeyMarkers) ? 0 : 1);
    }
  }
  return nullptr;
}

// Calls each(item, n) for the first frame-type item of every present frame number, in folder
// order (the item a folder load took); stops at a negative answer. The count, or -1.
template <class EachFn>
int CImageSet::ForEachFrameItem(CRezDir* dir, EachFn each) {
  std::vector<bool> done(m_frames.size(), false);
  int count = 0;
  for (CRezTyp* type = dir->GetFirstType(); type; type = dir->GetNextType(type)) {
    if (!IsValidImageRezType(type->GetType())) continue;
    for (CRezItm* item = dir->GetFirstItem(type); item; item = dir->GetNextItem(item)) {
      const int n = atoi(item->GetName());
      // A frame found by GetImage proves that n lies inside the table, so `done`, sized to the
      // table at the start, can be indexed by it. For that reason `each` must not add frames.
      if (!GetImage(n) || done[size_t(n)]) continue;
      done[size_t(n)] = true;
      if (!each(item, n)) return -1;
      ++count;
      if (m_pVex && m_pVex->IsFlagSet(VEXF_RESTOREPUMP)) PumpPeekMessage();
    }
  }
  return count;
}

int CImageSet::RestoreImages(CRezDir* dir) {
  if (!dir) return -1;
  const int expected = GetNumValidImages();
  const int count = ForEachFrameItem(dir, [&](CRezItm* item, int n) { return RestoreImage(item, n, 1); });
  // A walk stopped at -1 is below `expected` as well, so one test covers both failures. Five
  // frames with only four matched give -1; an empty set gives 0.
  return count < expected ? -1 : count;
}

int CImageSet::ReCreateImages(CRezDir* dir) {
  if (!dir) return -1;
  const int expected = GetNumValidImages();
  const int count = ForEachFrameItem(dir, [&](CRezItm* item, int n) { return ReCreateImage(item, n, 1); });
  return count < expected ? -1 : count;
}

BOOL CImageSet::RestoreImage(CRezItm* item, int n, int key) {
  CImage* image = GetImage(n);
  return image && image->Restore(item, key);
}

BOOL CImageSet::RestoreImage(const char* path, int n, int key) {
  CImage* image = GetImage(n);
  return image && image->Restore(path, key);
}

BOOL CImageSet::ReCreateImage(CRezItm* item, int n, int key) {
  CImage* image = GetImage(n);
  if (!image) return 0;
  // The surface is cleared before the rebuild, a step RestoreImage does not take. If the rebuild
  // then fails, the frame still stays in the table.
  image->SpecialClearSurface();
  return image->ReCreate(item, key);
}

BOOL CImageSet::ReCreateImage(const char* path, int n, int key) {
  CImage* image = GetImage(n);
  if (!image) return 0;
  image->SpecialClearSurface();
  return image->ReCreate(path, key);
}

int CImageSet::GetImageInfo(CImage* image, char* name, int* n, size_t nameSize) const {
  // Empty slots hold null, so without this test a null image would match the first gap.
  if (!image) return 0;
  for (size_t i = 0; i < m_frames.size(); ++i) {
    if (m_frames[i] != image) continue;
    if (name && nameSize) fen_strncpy(name, m_sName.c_str(), nameSize);
    if (n) *n = int(i);
    return 1;
  }
  return 0;
}

size_t CImageSet::GetImageMemory(int noObjects) const {
  size_t bytes = 0;
  // In an empty set this runs from 99999 to 0, so not at all, and the sum is 0.
  for (int n = m_nFirst; n <= m_nLast; ++n)
    if (CImage* image = GetImage(n)) bytes += image->GetImageMemory(noObjects);
  return bytes;
}

// Adds up what the run-length frames answer; other frames are passed over.
int CImageSet::SetRleBlitType(DWORD type) {
  int count = 0;
  for (int n = m_nFirst; n <= m_nLast; ++n)
    if (CImage* image = GetImage(n); image && image->IsRle()) count += image->SetRleBlitType(type);
  return count;
}

int CImageSet::SetRleSfxValue(int value) {
  int count = 0;
  for (int n = m_nFirst; n <= m_nLast; ++n)
    if (CImage* image = GetImage(n); image && image->IsRle()) count += image->SetRleSfxValue(value);
  return count;
}

int CImageSet::SetRleClut(CColorLookup* table) {
  if (!table) return 0;
  int count = 0;
  for (int n = m_nFirst; n <= m_nLast; ++n)
    if (CImage* image = GetImage(n); image && image->IsRle()) count += image->SetRleClut(table);
  return count;
}

// The frame at the first bound speaks for the whole set; without one the answer is 1.
DWORD CImageSet::GetRleBlitType() const {
  CImage* first = GetFirstImage();
  return first ? first->GetRleBlitType() : 1;
}

int CImageSet::GetRleSfxValue() const {
  CImage* first = GetFirstImage();
  return first ? first->GetRleSfxValue() : 1;
}

void CImageSet::PumpPeekMessage() {
  // Nothing waits for window messages on this platform; only the time of the last pump is noted.
  static DWORD s_last = 0;
  const DWORD now = timeGetTime();
  // Unsigned subtraction keeps the gap right when the millisecond clock wraps round to 0.
  const DWORD gap = std::min<DWORD>(now - s_last, 1000);
  if (gap >= 500) s_last = now;
}
