// The image-set registry: sets from archive folder trees, on-demand frames, restoring and
// re-creating after display changes, removal by name and prefix, the colour key and decoder.
#include "vex/ImageMgr.h"

#include <cstring>
#include <vector>

#include "base/rez/RezMgr.h"
#include "devices/display/DirectSurfLoad.h"
#include "devices/display/ImageKit.h"
#include "vex/Image.h"
#include "vex/ImageDecodeAhead.h"
#include "vex/ImageSet.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

// Owns the image sets through a map from name to set and hands requests for single frames to the
// set found or made under the name. A folder load turns the folder path into set names, lists the
// PNG items in load order, starts worker threads on them, then fills the sets while finished
// surfaces are handed out through TakeDecodedAhead. One decoding ahead exists at a time: the
// outermost load starts and ends it, and nested calls share it. The colour key, system-memory wish
// and blit effects are static, so they are shared between managers.
DWORD CImageMgr::s_dwSrcColorKey = 0;
// Also compared in TakeDecodedAhead: a change of this value during a load makes surfaces prepared
// before it unusable.
BOOL CImageMgr::s_bSysMemWanted = FALSE;
DDBLTFX CImageMgr::s_ddBltFx{};

namespace {

// With an empty prefix the separator is left out, so a top folder "A" gives "A", and its subfolder
// "B" with separator "_" gives "A_B".
std::string SetNameOf(const std::string& prefix, const char* separator, const char* folder) {
  if (prefix.empty()) return folder ? folder : "";
  return prefix + (separator ? separator : "") + (folder ? folder : "");
}

}  // namespace

CImageMgr::~CImageMgr() { CImageMgr::Term(); }

BOOL CImageMgr::Init() {
  std::memset(&s_ddBltFx, 0, sizeof(s_ddBltFx));
  // DirectDraw structures carry their own size, which has to be set again after the memset cleared
  // it.
  s_ddBltFx.dwSize = DDBLTFX_SIZE;
  return CVexObj::Init();
}

void CImageMgr::Term() {
  // The sets go first, while the base object is still up. A second run, as from the destructor
  // after an explicit Term, finds an empty map.
  RemoveImageSets();
  s_bSysMemWanted = FALSE;
  SetSourceColorKey(0);
  CVexObj::Term();
}

// Null for a null or unknown name. The set stays owned by the manager, so the pointer is good only
// until the set is removed.
CImageSet* CImageMgr::GetImageSet(const char* name) const {
  CObject* found = nullptr;
  if (!name || !m_mapSets.Lookup(name, found)) return nullptr;
  return static_cast<CImageSet*>(found);
}

CImage* CImageMgr::GetImage(const char* name, int n) const {
  CImageSet* set = GetImageSet(name);
  return set ? set->GetImage(n) : nullptr;
}

// An empty prefix matches the first key met, so it tells whether there is any set at all; a null
// prefix gives 0.
int CImageMgr::ExistPrefix(const char* prefix) const {
  if (!prefix) return 0;
  const size_t length = std::strlen(prefix);
  POSITION pos = m_mapSets.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapSets.GetNextAssoc(pos, key, value);
    if (std::strncmp(key, prefix, length) == 0) return 1;
  }
  return 0;
}

CImageSet* CImageMgr::GetOrMakeSet(const char* name) {
  if (!name) return nullptr;
  if (CImageSet* set = GetImageSet(name)) return set;
  // The id is the number of sets before this one is added, so the first set gets 0.
  CImageSet* set = new CImageSet(m_pVex, DWORD(GetNumImageSets()), 0);
  if (!set->Init(name)) {
    delete set;
    return nullptr;
  }
  // Registered only after Init succeeded, so a set that failed to start can never be found by
  // name.
  m_mapSets.SetAt(name, set);
  return set;
}

// ---- adding frames ----

CImage* CImageMgr::AddImage(const char* path, CImageSet* set, int n, int key) {
  return set ? set->AddImage(path, n, key) : nullptr;
}

// The set is made before the frame is tried, so a new set stays registered, empty, when the frame
// cannot be added.
CImage* CImageMgr::AddImage(const char* path, const char* setName, int n, int key) {
  return AddImage(path, GetOrMakeSet(setName), n, key);
}

CImage* CImageMgr::AddImage(CRezItm* item, CImageSet* set, int n, int key) {
  return set ? set->AddImage(item, n, key) : nullptr;
}

CImage* CImageMgr::AddImage(CRezItm* item, const char* setName, int n, int key) {
  return AddImage(item, GetOrMakeSet(setName), n, key);
}

CImage* CImageMgr::AddImage(const unsigned char* data, int type, CImageSet* set, int n, int size) {
  return set ? set->AddImage(data, type, n, size) : nullptr;
}

CImage* CImageMgr::AddImage(const unsigned char* data, int type, const char* setName, int n, int size) {
  return AddImage(data, type, GetOrMakeSet(setName), n, size);
}

CImage* CImageMgr::AddImageWithDataSize(const unsigned char* data, int type, int size, const char* setName, int n,
                                        int key) {
  CImageSet* set = GetOrMakeSet(setName);
  return set ? set->AddImageWithDataSize(data, type, size, n, key, 0) : nullptr;
}

CImage* CImageMgr::AddImage(int width, int height, CImageSet* set, int n, int key) {
  return set ? set->AddImage(width, height, n, key) : nullptr;
}

CImage* CImageMgr::AddImage(int width, int height, const char* setName, int n, int key) {
  return AddImage(width, height, GetOrMakeSet(setName), n, key);
}

// ---- folder trees ----

int CImageMgr::AddImageSet(CRezDir* dir, const char* name) {
  if (!dir || !name) return 0;
  CImageSet* set = GetOrMakeSet(name);
  if (!set) return 0;
  const int added = set->AddImages(dir);
  // A set without frames is dropped again, unless it has images still to be loaded on demand and
  // so must stay findable.
  if (set->GetNumImages() == 0 && !set->HasDelayLoadImages()) Remove(set);
  return added;
}

// Subfolders come before the folder's own items, the order in which AddImageSets loads them. The
// order matters because taking one picture lets go of those listed before it. A folder that is not
// named gets no set, so its own items are left out.
void CImageMgr::ListPngsToLoad(CRezDir* dir, bool named, std::vector<CRezItm*>& items) const {
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) ListPngsToLoad(sub, true, items);
  if (named) CImageSet::ListPngsToLoad(m_pVex, dir, items);
}

std::unique_ptr<COffscreenSurf> CImageMgr::TakeDecodedAhead(CRezItm* item) {
  if (!m_pDecodeAhead) return nullptr;
  // Take may block until a worker has finished the picture. It runs before the check below, so the
  // decoding ahead moves past this item even when its surface is then discarded.
  std::unique_ptr<COffscreenSurf> surface = m_pDecodeAhead->Take(item);
  // The surface was made under the pixel rule and memory wish of the load's start. If either has
  // changed since, it is released here and the caller gets null, as for a picture that was not
  // decoded ahead.
  if (!(m_pDecodeAhead->Rule() == DirectSurfLoad_PngRule(m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr)) ||
      m_bDecodeAheadSysMem != s_bSysMemWanted)
    return nullptr;
  return surface;
}

// False while a decoding ahead is running, which is what keeps nested AddImageSets calls from
// starting their own. The workers write 32-bit pixels, hence the to32 condition.
bool CImageMgr::CanDecodeAhead() const {
  // Deferred pictures are decoded one by one as they are wanted, not ahead.
  return !m_pDecodeAhead && !m_bDeferDecoding && m_pVex && !m_pVex->IsFlagSet(VEXF_FIRSTIMAGEONLY) &&
         DirectSurfLoad_PngRule(m_pVex->GetDirectDrawMgr()).to32;
}

bool CImageMgr::StartDecodeAhead(std::vector<CRezItm*> items) {
  // Small loads are not worth a thread: 7 items give no worker, while 8 items on 8 cores give
  // min(4, 3, 2) = 2. A single core gives none either.
  if (!CanDecodeAhead() || CImageDecodeAhead::WorkerCount(items.size()) == 0) return false;
  // Each surface made as CImage makes it from the item, without its key, which it gets when
  // taken.
  CDirectDrawMgr* dd = m_pVex->GetDirectDrawMgr();
  // Set before the decoder is built, since its constructor already makes the first surfaces under
  // this wish.
  m_bDecodeAheadSysMem = s_bSysMemWanted;
  m_pDecodeAhead = std::make_unique<CImageDecodeAhead>(
      std::move(items), DirectSurfLoad_PngRule(dd),
      [dd](CRezItm* item, DWORD width, DWORD height, bool alpha, BYTE*& pixels, size_t& pitch) {
        // Runs on the loading thread, from the decoder's constructor or from Take, never on a
        // worker. A null result marks the picture as done without a surface.
        auto surface = std::make_unique<COffscreenSurf>();
        if (!surface->InitForDecode(dd, width, height, alpha, CImage::SurfaceCapsOf(item) | DDSCAPS_OFFSCREENPLAIN,
                                    pixels, pitch))
          surface.reset();
        return surface;
      });
  return true;
}

namespace {

// Ends the decode ahead a load started, when it started one.
struct EndDecodeAhead {
  // A reference to the manager's own pointer, so the reset clears the member that CanDecodeAhead
  // tests.
  std::unique_ptr<CImageDecodeAhead>& held;
  bool mine;
  ~EndDecodeAhead() {
    // Destroying the decoder joins its workers and releases surfaces nobody took. A nested call
    // has mine false and leaves the outer load's decoder running.
    if (mine) held.reset();
  }
};

}  // namespace

// Returns how many frames were pending, including those whose picture fails to decode. While
// m_bDeferDecoding is still set, no workers are started and the frames are decoded one after
// another here.
int CImageMgr::DecodeDeferred() {
  std::vector<CImage*> frames;
  std::vector<CRezItm*> items;
  POSITION pos = m_mapSets.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapSets.GetNextAssoc(pos, key, value);
    const auto* set = static_cast<CImageSet*>(value);
    if (!set) continue;
    // Both ends are inclusive, and numbers without a frame are skipped by the null test.
    for (int n = set->GetFirstImageIndex(); n <= set->GetLastImageIndex(); ++n)
      if (CImage* frame = set->GetImage(n); frame && frame->IsDecodePending()) {
        frames.push_back(frame);
        items.push_back(frame->GetPendingItem());
      }
  }
  // Each frame then takes its surface from the decoding ahead, in the same order.
  const bool mine = StartDecodeAhead(items);
  EndDecodeAhead end{m_pDecodeAhead, mine};
  // Called for its effect: asking for the surface decodes a pending picture.
  for (CImage* frame : frames) frame->GetSurface();
  return int(frames.size());
}

int CImageMgr::AddImageSetBatch(const std::vector<std::pair<CRezDir*, std::string>>& sets) {
  bool mine = false;
  if (CanDecodeAhead()) {
    // One list for the whole batch, in the order of the loop below, so that many small folders can
    // together reach the number of items that is worth a thread.
    std::vector<CRezItm*> items;
    for (const auto& [dir, name] : sets)
      if (dir && !name.empty()) CImageSet::ListPngsToLoad(m_pVex, dir, items);
    mine = StartDecodeAhead(std::move(items));
  }
  EndDecodeAhead end{m_pDecodeAhead, mine};
  int added = 0;
  for (const auto& [dir, name] : sets) added += AddImageSet(dir, name.c_str());
  return added;
}

// Returns the number of sets kept, not of frames. With an empty prefix and "_", a folder holding
// A, which holds B, gives "A_B" first, then "A", and the folder itself gives no set.
int CImageMgr::AddImageSets(CRezDir* dir, const char* prefix, const char* separator) {
  if (!dir) return 0;
  const std::string base = prefix ? prefix : "";
  // The outermost call decodes the tree's pictures ahead, on worker threads; the surfaces are
  // still made here, one by one, in the same order.
  bool mine = false;
  if (CanDecodeAhead()) {
    std::vector<CRezItm*> items;
    ListPngsToLoad(dir, !base.empty(), items);
    mine = StartDecodeAhead(std::move(items));
  }
  // Declared before the loading starts, so the decoder lives through the recursion and is ended on
  // each way out.
  EndDecodeAhead end{m_pDecodeAhead, mine};
  int count = 0;
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub))
    count += AddImageSets(sub, SetNameOf(base, separator, sub->GetName()).c_str(), separator);
  if (!base.empty()) {
    CImageSet* set = GetOrMakeSet(base.c_str());
    if (!set) return 0;
    set->AddImages(dir);
    if (set->GetNumImages() == 0 && !set->HasDelayLoadImages())
      Remove(set);
    else
      ++count;
    // Reported once for each named folder, also when its set turned out empty and was removed.
    if (m_pVex) m_pVex->UpdateLoadProgressFunc(nullptr);
  }
  return count;
}

int CImageMgr::AddImageSets(CRezMgr* rez, const char* name) {
  CRezDir* root = rez ? rez->GetRootDir() : nullptr;
  CRezDir* dir = root && name ? root->GetDir(name) : nullptr;
  // Starting with an empty prefix keeps the named folder out of the set names: they begin with its
  // subfolders.
  return dir ? AddImageSets(dir, "", "_") : 0;
}

CImage* CImageMgr::LoadImage(const char* setName, int n, CRezMgr* rez, const char* path) {
  if (!setName || !rez || !path) return nullptr;
  // Looks the set up without making it, so an unregistered name gives null.
  CImageSet* set = GetImageSet(setName);
  return set ? set->LoadImage(n, rez, path) : nullptr;
}

// Visits the folders in the order and under the names AddImageSets uses, calling fn for those with
// a registered set. A -1 from fn ends the whole walk and is passed up through the recursion.
// Otherwise the result counts the sets that hold frames after fn ran.
template <class Fn>
int CImageMgr::WalkRegisteredSets(CRezDir* dir, const std::string& prefix, const char* separator, Fn fn) {
  int count = 0;
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub)) {
    const int r = WalkRegisteredSets(sub, SetNameOf(prefix, separator, sub->GetName()), separator, fn);
    if (r < 0) return -1;
    count += r;
  }
  if (!prefix.empty()) {
    if (CImageSet* set = GetImageSet(prefix.c_str())) {
      if (fn(set, dir) == -1) return -1;
      if (set->GetNumImages() > 0) ++count;
    }
  }
  return count;
}

int CImageMgr::RestoreImageSets(CRezDir* dir, const char* prefix, const char* separator) {
  if (!dir) return 0;
  // Prefix and separator must be those of the load; otherwise the names built here match no set
  // and the folders are passed over.
  return WalkRegisteredSets(dir, prefix ? prefix : "", separator,
                            [](CImageSet* set, CRezDir* folder) { return set->RestoreImages(folder); });
}

int CImageMgr::ReCreateImageSets(CRezDir* dir, const char* prefix, const char* separator) {
  // Unlike RestoreImageSets, a null folder is reported as a failure, with -1 and not 0.
  if (!IsValid() || !dir) return -1;
  return WalkRegisteredSets(dir, prefix ? prefix : "", separator,
                            [](CImageSet* set, CRezDir* folder) { return set->ReCreateImages(folder); });
}

// ---- removal ----

void CImageMgr::Remove(CImageSet* set) {
  if (!set) return;
  // Only the entry that holds this very set goes; the set is destroyed either way.
  if (GetImageSet(set->GetName()) == set) m_mapSets.RemoveKey(set->GetName());
  // Last, because the name used as the key above belongs to the set.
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
  // Until this point the map still holds pointers to destroyed sets, so nothing may look up a set
  // during the loop.
  m_mapSets.RemoveAll();
}

// The separator is part of the match: "A" with "_" removes "A_B" but keeps "A" and "AB". With both
// null or empty, all sets go.
int CImageMgr::RemoveImageSets(const char* prefix, const char* separator) {
  const std::string start = std::string(prefix ? prefix : "") + (separator ? separator : "");
  // Names are copied first and removed afterwards, so the map does not change under the running
  // iteration.
  std::vector<CString> names;
  POSITION pos = m_mapSets.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapSets.GetNextAssoc(pos, key, value);
    if (std::strncmp(key, start.c_str(), start.size()) == 0) names.push_back(key);
  }
  for (const CString& name : names) RemoveImageSet(name);
  return int(names.size());
}

// ---- information ----

size_t CImageMgr::GetImageMemory(const char* prefix, int noObjects) const {
  // A null or empty prefix counts all sets.
  const size_t length = prefix ? std::strlen(prefix) : 0;
  size_t bytes = 0;
  POSITION pos = m_mapSets.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapSets.GetNextAssoc(pos, key, value);
    if (length == 0 || std::strncmp(key, prefix, length) == 0)
      bytes += static_cast<CImageSet*>(value)->GetImageMemory(noObjects);
  }
  return bytes;
}

int CImageMgr::GetImageInfo(CImage* image, char* name, int* n, size_t nameSize) const {
  if (!image) return 0;
  POSITION pos = m_mapSets.GetStartPosition();
  while (pos) {
    CString key;
    CObject* value = nullptr;
    m_mapSets.GetNextAssoc(pos, key, value);
    // The sets are asked in turn, and the first that knows the image fills in its name and number.
    if (static_cast<CImageSet*>(value)->GetImageInfo(image, name, n, nameSize)) return 1;
  }
  return 0;
}

// ---- colour key and decoder ----

void CImageMgr::SetSourceColorKey(DWORD key) {
  s_dwSrcColorKey = key;
  // The key is held both here and by the display code; the two must change together for loading
  // and drawing to agree.
  DirectSurf_SetSourceColorKey(key);
}

void CImageMgr::SetSourceColorKeyForBitDepth(BYTE red, BYTE green, BYTE blue) {
  if (!IsValid() || !m_pVex) return;
  CPageMgr* pages = m_pVex->GetPageMgr();
  CViewPage* view = pages ? pages->GetViewPage() : nullptr;
  const int depth = view ? view->GetDepth() : 0;
  // Without a view page there is no depth to convert the colour for, and the key stays as it was.
  if (depth == 0) return;
  // At 8 bits the key is an index of the active palette; palettes hand out no entries yet, and
  // with none the device stores nothing.
  const PALETTEENTRY* palette = nullptr;
  // Hands the current key over first, so that when the conversion stores nothing, reading back
  // below returns this key unchanged.
  DirectSurf_SetSourceColorKey(s_dwSrcColorKey);
  // Depths of 24 and more are treated as 32; a depth of 16 is passed on as it is.
  DirectSurf_SetSourceColorKeyForBitDepth(red, green, blue, depth >= 24 ? 32 : depth, palette);
  s_dwSrcColorKey = DirectSurf_GetSourceColorKey();
}

int CImageMgr::AddCustomImageFormat(CDirectSurfCustomImageDecoderBase* decoder) {
  return DirectSurf_AddCustomImageFormat(decoder) ? 1 : 0;
}
