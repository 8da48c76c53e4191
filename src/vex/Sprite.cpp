// Sprites: frame selection in their image set, drawing, and the dirty-rectangle erase and show.
#include "vex/Sprite.h"

#include "base/fen/FenRecycler.h"
#include "vex/AniMgr.h"
#include "vex/Archiver.h"
#include "vex/BlockIO.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexSoundMgr.h"
#include "vex/WorldMgr.h"

namespace {
// Holds the frame a sprite shows, as an image set, an index and the image found under it, and
// keeps the screen in step with it. The frame-picking methods end in Show, which sets index and
// image together. For the screen, Erase saves m_location to m_eraseLocation and marks the first as
// empty; Swap and SwapSafe later compare the two, so Erase has to run before the location is
// filled in again and Swap after it. Save and Load store the set and the sound by name, since
// pointers mean nothing in a later run.
constinit CFenRecycler s_spriteBlocks{sizeof(CSprite), 512};
}  // namespace

void* CSprite::operator new(std::size_t size) { return s_spriteBlocks.Take(size); }
void CSprite::operator delete(void* block, std::size_t size) noexcept { s_spriteBlocks.Give(block, size); }
void CSprite::ReserveBlocks(std::size_t count) { s_spriteBlocks.Reserve(count); }

CSprite::CSprite(CVex* vex, DWORD id, DWORD flags) : CDynamic(vex, id, flags), m_AniProg(vex, id, flags) {}

// The qualified call runs this class's Term without virtual dispatch, since any derived part is
// already gone here.
CSprite::~CSprite() { CSprite::Term(); }

BOOL CSprite::Init(int x, int y, int z, CLogic* logic) {
  m_pSound = nullptr;
  m_AniProg.Init(this);
  return CDynamic::Init(x, y, z, logic);
}

void CSprite::Term() {
  m_nReserved = -1;
  m_nImage = -1;
  m_pImage = nullptr;
  m_pImageSet = nullptr;
  CDynamic::Term();
}

// Without an image the location is not touched here, so after Erase it can stay empty, and Swap
// then shows just the old place.
void CSprite::Draw(CVirtPage* work) {
  if (m_pImage) m_pImage->Draw(this, work);
}

// Meant to be called twice: first to fetch the cache line holding m_pImage, later with follow set,
// when reading that pointer is cheap, to fetch what drawing needs.
void CSprite::PrefetchPicture(bool follow) const {
  if (!follow)
    __builtin_prefetch(&m_pImage);
  else if (m_pImage)
    m_pImage->PrefetchDrawn();
}

// The index is kept even when the set has no such frame, so IncImage and the others go on counting
// from it while nothing is drawn.
void CSprite::Show(int n) {
  m_nImage = n;
  m_pImage = m_pImageSet ? m_pImageSet->GetImage(n) : nullptr;
}

void CSprite::SetImage(DWORD n) {
  if (m_pImageSet) Show(int(n));
}

void CSprite::SetImage(CImageSet* set, DWORD n) {
  if (!set) return;
  m_pImageSet = set;
  Show(int(n));
}

void CSprite::SetImage(CImageSet* set) {
  if (set) SetImage(set, DWORD(set->GetFirstImageIndex()));
}

// Unlike the overloads taking a set, which ignore null, an unknown name drops the current set. The
// old picture stays, but stepping does nothing until a set is given again.
void CSprite::SetImage(const char* setName, DWORD n) {
  CImageMgr* images = m_pVex ? m_pVex->GetImageMgr() : nullptr;
  m_pImageSet = images ? images->GetImageSet(setName) : nullptr;
  // An unknown name keeps the frame shown so far.
  if (m_pImageSet) Show(int(n));
}

void CSprite::SetImage(const char* setName) {
  CImageMgr* images = m_pVex ? m_pVex->GetImageMgr() : nullptr;
  m_pImageSet = images ? images->GetImageSet(setName) : nullptr;
  if (m_pImageSet) Show(m_pImageSet->GetFirstImageIndex());
}

void CSprite::SetFirstImage() {
  if (m_pImageSet) Show(m_pImageSet->GetFirstImageIndex());
}

void CSprite::SetLastImage() {
  if (m_pImageSet) Show(m_pImageSet->GetLastImageIndex());
}

// The end is found by probing for the next frame, so a gap wraps as well: with frames 1, 2 and 4,
// stepping from 2 finds no 3 and returns to 1.
void CSprite::IncImage() {
  if (!m_pImageSet) return;
  if (m_pImageSet->GetImage(m_nImage + 1))
    Show(m_nImage + 1);
  else
    SetFirstImage();
}

void CSprite::DecImage() {
  if (!m_pImageSet) return;
  Show(m_nImage == m_pImageSet->GetFirstImageIndex() ? m_pImageSet->GetLastImageIndex() : m_nImage - 1);
}

// Stops at the end instead of wrapping: with frames 1 to 5, adding 3 at frame 4 probes 7, finds
// nothing and shows 5.
void CSprite::AddImage(int n) {
  if (!m_pImageSet) return;
  if (m_pImageSet->GetImage(m_nImage + n))
    Show(m_nImage + n);
  else
    SetLastImage();
}

void CSprite::SubImage(int n) {
  if (!m_pImageSet) return;
  if (m_pImageSet->GetImage(m_nImage - n))
    Show(m_nImage - n);
  else
    SetFirstImage();
}

void CSprite::ClearImage() {
  m_nReserved = -1;
  m_nImage = -1;
  m_pImage = nullptr;
  m_pImageSet = nullptr;
}

// The index survives the removal, so a later Show of the same number asks the set for the frame
// again.
int CSprite::UnloadCurrentImage() {
  if (!m_pImageSet || m_nImage == -1) return 0;
  const int result = m_pImageSet->RemoveImage(m_nImage);
  if (result) m_pImage = nullptr;
  return result;
}

// With run set the animation advances once within this call instead of waiting for the next
// update.
void CSprite::SetAni(CAni* ani, int run) {
  m_AniProg.SetAni(ani);
  if (run) UpdateAni();
}

int CSprite::SetAni(const char* name, int run) {
  CAniMgr* anis = m_pVex ? m_pVex->GetAniMgr() : nullptr;
  CAni* ani = anis ? anis->GetAni(name) : nullptr;
  if (!ani) return 0;
  SetAni(ani, run);
  return 1;
}

int CSprite::UpdateAni() { return m_AniProg.Update(CVexObj::s_timeDelta); }

int CSprite::SetSound(const char* name) {
  CSoundMgr* sounds = m_pVex ? m_pVex->GetSoundMgr() : nullptr;
  CSound* sound = sounds ? sounds->GetSound(name) : nullptr;
  if (!sound) return 0;
  m_pSound = sound;
  return 1;
}

BOOL CSprite::IsImageRectVisible() {
  if (!m_pImage || !m_pVex) return 0;
  const int hw = m_pImage->GetHalfWidth();
  const int hh = m_pImage->GetHalfHeight();
  if (IsFlagSet(OBJF_WORLDCOORDS)) {
    // The map rectangle of the main plane; without a world nothing is in it.
    return 0;
  }
  CPageMgr* pages = m_pVex->GetPageMgr();
  CViewPage* view = pages ? pages->GetViewPage() : nullptr;
  if (!view) return 0;
  const int width = view->GetWidth();
  const int height = view->GetHeight();
  // The position is the centre of the picture. In a view 640 wide, a half width of 16 makes x from
  // -16 to 655 count as visible.
  return m_nX + hw >= 0 && m_nX - hw < width && m_nY + hh >= 0 && m_nY - hh < height;
}

void CSprite::Erase(CVirtPage* work, CVirtPage* back) {
  // Saved before the state test, so that a sprite which was not drawn is also recorded as having
  // no old place.
  m_eraseLocation = m_location;
  if (m_location.m_nState == -1) return;
  if (work) {
    // The stored rectangle includes its right and bottom pixels, hence the added one: columns 10
    // to 19 become 10 to 20.
    RECT rect = {m_location.m_rect.left, m_location.m_rect.top, m_location.m_rect.right + 1,
                 m_location.m_rect.bottom + 1};
    work->CopyRect(back, &rect);
  }
  m_location.m_nState = -1;
}

// Overlapping places are shown as one joint rectangle, so shared pixels go out once: old columns 0
// to 9 and new columns 5 to 14 give left 0 and width 15. Separate places are shown one by one, and
// nothing is shown when both are empty.
template <class Show>
static void ShowChanged(const CLocation& now, const CLocation& before, Show show) {
  const bool a = now.m_nState != -1;
  const bool b = before.m_nState != -1;
  if (a && b) {
    CRect joint;
    if (joint.IntersectRect(&now.m_rect, &before.m_rect)) {
      CRect all;
      all.UnionRect(&now.m_rect, &before.m_rect);
      show(CPoint(all.left, all.top), CSize(all.right - all.left + 1, all.bottom - all.top + 1));
    } else {
      show(now.m_point, now.m_size);
      show(before.m_point, before.m_size);
    }
  } else if (a) {
    show(now.m_point, now.m_size);
  } else if (b) {
    show(before.m_point, before.m_size);
  }
}

void CSprite::Swap(CViewPage* view, CVirtPage* work, CVirtPage*) {
  if (!view) return;
  ShowChanged(m_location, m_eraseLocation,
              [&](const POINT& p, const SIZE& s) { view->Display(work, p, s); });
}

void CSprite::SwapSafe(CViewPage* view, CVirtPage* work, CVirtPage*) {
  if (!view) return;
  ShowChanged(m_location, m_eraseLocation,
              [&](const POINT& p, const SIZE& s) { view->DisplaySafe(work, p, s); });
}

// The animation comes first, then the sprite's block, then the base class. Saving and loading must
// keep this same order, or each would read another's bytes; the first failure ends the chain with
// 0.
int CSprite::Archive(CArchiver* archiver, int phase, DWORD value, intptr_t context) {
  if (!archiver || !m_AniProg.Archive(archiver, phase)) return 0;
  if (phase == ARCHIVE_SAVE && !Save(archiver)) return 0;
  if (phase == ARCHIVE_LOAD && !Load(archiver)) return 0;
  return CDynamic::Archive(archiver, phase, value, context);
}

int CSprite::Save(CArchiver* archiver) {
  if (!archiver) return 0;
  // The block is three ints, then two names of 128 bytes: 12 + 128 = 140 and 140 + 128 = 268, the
  // block size.
  BlockIO b(kSpriteBlockSize);
  b.PutInt(0, m_nReserved);
  b.PutInt(4, m_nImage);
  b.PutInt(8, m_pImage ? 1 : 0);
  if (m_pImageSet) b.PutText(12, 128, m_pImageSet->GetName());
  CSoundMgr* sounds = m_pVex ? m_pVex->GetSoundMgr() : nullptr;
  if (m_pSound && sounds) b.PutText(140, 128, sounds->GetSoundName(m_pSound));
  return archiver->Write(b.Data(), b.Size()) == b.Size() ? 1 : 0;
}

int CSprite::Load(CArchiver* archiver) {
  if (!archiver) return 0;
  BlockIO b(kSpriteBlockSize);
  if (archiver->Read(b.Data(), b.Size()) != b.Size()) return 0;
  m_nReserved = b.GetInt(0);
  m_nImage = b.GetInt(4);
  char name[128];
  b.GetText(12, 128, name);
  // The set and the sound must already be known to their managers. A name that is not found leaves
  // a null pointer, and the load still succeeds.
  CImageMgr* images = m_pVex ? m_pVex->GetImageMgr() : nullptr;
  m_pImageSet = images && name[0] ? images->GetImageSet(name) : nullptr;
  if (m_pImageSet && b.GetInt(8) == 1) m_pImage = m_pImageSet->GetImage(m_nImage);
  b.GetText(140, 128, name);
  CSoundMgr* sounds = m_pVex ? m_pVex->GetSoundMgr() : nullptr;
  m_pSound = sounds && name[0] ? sounds->GetSound(name) : nullptr;
  return 1;
}
