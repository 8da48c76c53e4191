// Frames: making them from files, archive items, data and blank surfaces, bringing them back
// after a display loss, and drawing them for visuals with every effect the engine knows.
#include "vex/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "base/fen/FenLog.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurfLoad.h"
#include "devices/display/ImageKit.h"
#include "vex/ImageMgr.h"
#include "vex/RleSprite.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexDevices.h"
#include "vex/Visual.h"
#include "vex/WorldMgr.h"

namespace {

// Builds frames and paints them for visuals. A frame holds a device surface or a run-length
// sprite, or, for a deferred PNG, just its size and archive item until its pixels are needed. The
// Init forms turn archive items, raw data, paths and blank sizes into one of these; Term gives it
// back, and Restore and ReCreate fall back on the same loaders. Draw turns a visual's position,
// flags and clip into a rectangle on the page, picks one blitter, and records in the visual's
// location what was covered.
constexpr DWORD RezType(char a, char b, char c) { return DWORD(BYTE(a)) << 16 | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)); }

bool HasMarker(const char* name, const char* const (&markers)[4]) {
  if (!name) return false;
  for (const char* m : markers)
    if (std::strstr(name, m)) return true;
  return false;
}

// Matched anywhere in the item's name and with exact case: hero_sm, hero_SM and hero_small all ask
// for system memory, hero_Sm does not.
constexpr const char* kSysMemMarkers[4] = {"-sm", "-SM", "_sm", "_SM"};

DWORD ReadU32(const unsigned char* p) { return DirectSurfLoad_U32(p); }

CDirectDrawMgr* DrawMgrOf(CVex* vex) { return vex ? vex->GetDirectDrawMgr() : nullptr; }

// Gives 0 when the engine, its page manager or the view page is absent, so callers need no checks
// of their own.
int ViewDepthOf(CVex* vex) {
  CPageMgr* pages = vex ? vex->GetPageMgr() : nullptr;
  CViewPage* view = pages ? pages->GetViewPage() : nullptr;
  return view ? view->GetDepth() : 0;
}

}  // namespace

CImage::CImage(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) { Clear(); }

CImage::~CImage() { CImage::Term(); }

void CImage::Clear() {
  m_nWidth = m_nHeight = m_nHalfWidth = m_nHalfHeight = 0;
  m_pSurface = nullptr;
  m_pRle = nullptr;
  m_pPendingItem = nullptr;
}

void CImage::Term() {
  m_nWidth = m_nHeight = 0;
  // Forgetting the item cancels a decode that has not happened yet; the item itself is not the
  // frame's to free.
  m_pPendingItem = nullptr;
  if (m_pSurface) {
    // A surface goes back through the draw manager that holds it; it is deleted directly only when
    // there is no manager to ask.
    CDirectDrawMgr* dd = DrawMgrOf(m_pVex);
    if (dd)
      dd->RemoveSurface(m_pSurface);
    else
      delete m_pSurface;
    m_pSurface = nullptr;
  }
  delete m_pRle;
  m_pRle = nullptr;
  CVexObj::Term();
}

int CImage::TypeCodeOfRezType(DWORD rezType) {
  // RezType packs the letters with the first one highest, so B, M, P gives 0x424D50.
  switch (rezType) {
    case RezType('B', 'M', 'P'): return IMAGETYPE_BMP;
    case RezType('P', 'C', 'X'): return IMAGETYPE_PCX;
    case RezType('R', 'I', 'D'): return IMAGETYPE_RID;
    case RezType('P', 'I', 'D'): return IMAGETYPE_PID;
    case RezType('J', 'P', 'G'): return IMAGETYPE_JPG;
    case RezType('P', 'N', 'G'): return IMAGETYPE_PNG;
    case RezType('J', 'P', '2'): return IMAGETYPE_JP2;
    case RezType('T', 'G', 'A'): return IMAGETYPE_TGA;
    default: break;
  }
  // A custom type counts only while a decoder is installed, and it cannot replace a built-in one,
  // since the switch has answered those already.
  if (g_pCustomImageDecoder && g_nCustomImageType != 0 && rezType == g_nCustomImageType) return IMAGETYPE_CUSTOM;
  return 0;
}

void CImage::TakeSurfaceSize() {
  m_nWidth = m_pSurface->GetWidth();
  m_nHeight = m_pSurface->GetHeight();
  m_nHalfWidth = m_nWidth >> 1;
  m_nHalfHeight = m_nHeight >> 1;
  // In DirectDraw's terms 17 is wait plus source colour key and 16 is wait alone, so only
  // transparent surfaces pay for keying.
  m_dwBltFastFlags = m_pSurface->IsTransparent() ? 17 : 16;
}

BOOL CImage::Init(const char* path, int key) {
  CDirectDrawMgr* dd = DrawMgrOf(m_pVex);
  if (!dd || !path) return 0;
  const DWORD caps = CImageMgr::s_bSysMemWanted ? DDSCAPS_SYSTEMMEMORY : 0;
  // 0xFFFFFFFF stands for no colour key, both here and wherever the global key is tested.
  m_pSurface = dd->AddOffscreenSurface(path, caps, key ? CImageMgr::s_dwSrcColorKey : 0xFFFFFFFF);
  if (!m_pSurface) return 0;
  m_nAdjX = m_nAdjY = 0;
  TakeSurfaceSize();
  return 1;
}

BOOL CImage::Init(CRezItm* item, int key) {
  if (!item) return 0;
  const int type = TypeCodeOfRezType(item->GetType());
  if (!type) return 0;
  // A PNG that the image manager decoded ahead is taken over as it is, which spares loading the
  // item a second time.
  if (type == IMAGETYPE_PNG && m_pVex && m_pVex->GetImageMgr() && DrawMgrOf(m_pVex))
    if (std::unique_ptr<COffscreenSurf> decoded = m_pVex->GetImageMgr()->TakeDecodedAhead(item)) {
      if (key && CImageMgr::s_dwSrcColorKey != 0xFFFFFFFF) decoded->SetSrcColorKey(CImageMgr::s_dwSrcColorKey);
      // Ownership leaves the unique_ptr here and the surface is registered with the draw manager,
      // so Term can later hand it back through RemoveSurface like any other.
      m_pSurface = decoded.release();
      DrawMgrOf(m_pVex)->AddSurface(m_pSurface);
      m_nAdjX = m_nAdjY = 0;
      TakeSurfaceSize();
      return 1;
    }
  const unsigned char* data = item->Load();
  if (!data) return 0;
  // The size is held to the largest int; a larger one would turn negative in the cast and be
  // refused as empty.
  const BOOL result = Init(data, type, int(std::min<DWORD>(item->GetSize(), 0x7FFFFFFF)), key,
                           HasMarker(item->GetName(), kSysMemMarkers) ? 1 : 0);
  item->UnLoad();
  return result;
}

BOOL CImage::InitDeferred(CRezItm* item, int key) {
  if (!item || TypeCodeOfRezType(item->GetType()) != IMAGETYPE_PNG || !DrawMgrOf(m_pVex)) return 0;
  // The signature and the header chunk, which PNG puts first: the size is all a frame needs
  // before it is drawn.
  unsigned char head[24];
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 24 bytes are 8 of signature, 4 of chunk length, the name IHDR at 12, the width at 16 and
  // the height at 20.
  if (!item->Get(head, 0, sizeof head) || std::memcmp(head, kSignature, 8) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0)
    return 0;
  // PNG stores numbers with the high byte first: 00 00 01 40 reads as 320.
  const auto bigEndian = [](const unsigned char* p) {
    return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | DWORD(p[3]);
  };
  const DWORD width = bigEndian(head + 16), height = bigEndian(head + 20);
  // A size the readers refuse is left to the load at once, which fails as it always did.
  if (width == 0 || height == 0 || width > CxImage::kMaxSide || height > CxImage::kMaxSide ||
      uint64_t(width) * height > CxImage::kMaxPixels)
    return 0;
  m_nWidth = int(width);
  m_nHeight = int(height);
  m_nHalfWidth = m_nWidth >> 1;
  m_nHalfHeight = m_nHeight >> 1;
  m_nAdjX = m_nAdjY = 0;
  // Only the pointer is kept, so the item must stay alive until DecodePending or Term lets go of
  // it.
  m_pPendingItem = item;
  m_nPendingKey = key;
  return 1;
}

void CImage::DecodePending() {
  CRezItm* item = m_pPendingItem;
  // Cleared before the decode, so that a picture that fails is tried and logged once, not at each
  // draw.
  m_pPendingItem = nullptr;
  // Callers may already have used the size taken from the header, so it is saved and put back if
  // the decode fails.
  const int width = m_nWidth, height = m_nHeight;
  if (Init(item, m_nPendingKey)) return;
  char name[256] = "";
  item->GetPath(name, sizeof name);
  g_Log.printf("ERROR - the picture %s cannot be decoded; it is shown empty\n", name);
  // The substitute is a blank surface of the promised size, filled with the colour key so that
  // keyed drawing shows nothing. If even that cannot be made, Draw finds no surface and paints
  // nothing.
  if (Init(width, height, m_nPendingKey, 0) && m_nPendingKey && CImageMgr::s_dwSrcColorKey != 0xFFFFFFFF)
    m_pSurface->Fill(CImageMgr::s_dwSrcColorKey);
  m_nWidth = width;
  m_nHeight = height;
  m_nHalfWidth = m_nWidth >> 1;
  m_nHalfHeight = m_nHeight >> 1;
}

BOOL CImage::Init(const unsigned char* data, int type, int size, int key, int sysMem) {
  if (!data || size <= 0 || type < IMAGETYPE_BMP || type > IMAGETYPE_CUSTOM) return 0;
  // PID and RID data are read from their header here, so anything shorter is no image.
  if ((type == IMAGETYPE_PID || type == IMAGETYPE_RID) && size < IMAGE_PID_HEADER_SIZE) return 0;
  // Only PID data can be run-length coded, and the flag word at offset 4 tells. The blit type is
  // set after InitRle because it needs the sprite that InitRle makes.
  if (type == IMAGETYPE_PID && (ReadU32(data + 4) & PIDF_RLE)) {
    if (!InitRle(data, size)) return 0;
    if (ReadU32(data + 4) & PIDF_RLEBLIT2) SetRleBlitType(2);
    return 1;
  }
  return InitSurface(data, type, size, key, sysMem);
}

BOOL CImage::InitSurface(const unsigned char* data, int type, int size, int key, int sysMem) {
  CDirectDrawMgr* dd = DrawMgrOf(m_pVex);
  if (!dd) return 0;
  DWORD caps = 0;
  // JPG and JP2 pictures go to system memory whatever the caller asked for.
  if (sysMem || CImageMgr::s_bSysMemWanted || type == IMAGETYPE_JPG || type == IMAGETYPE_JP2)
    caps |= DDSCAPS_SYSTEMMEMORY;
  SetAdjustments(data, type, size);
  m_pSurface = dd->AddOffscreenSurface(data, type, DWORD(size), caps, key ? CImageMgr::s_dwSrcColorKey : 0xFFFFFFFF);
  if (!m_pSurface) {
    // The hot spot was read before the surface was made, so a failure has to take it back.
    m_nAdjX = m_nAdjY = 0;
    return 0;
  }
  TakeSurfaceSize();
  return 1;
}

DWORD CImage::SurfaceCapsOf(CRezItm* item) {
  return (item && HasMarker(item->GetName(), kSysMemMarkers)) || CImageMgr::s_bSysMemWanted ? DDSCAPS_SYSTEMMEMORY : 0;
}

BOOL CImage::Init(int width, int height, int key, int sysMem) {
  CDirectDrawMgr* dd = DrawMgrOf(m_pVex);
  if (!dd || width < 1 || height < 1) return 0;
  DWORD caps = 0;
  if (sysMem || CImageMgr::s_bSysMemWanted) caps |= DDSCAPS_SYSTEMMEMORY;
  m_pSurface = dd->AddOffscreenSurface(width, height, 0, caps, key ? CImageMgr::s_dwSrcColorKey : 0xFFFFFFFF);
  if (!m_pSurface) return 0;
  m_nAdjX = m_nAdjY = 0;
  TakeSurfaceSize();
  return 1;
}

BOOL CImage::InitRle(const unsigned char* data, int size) {
  if (!data || size < IMAGE_PID_HEADER_SIZE) return 0;
  // Run-length images are read and drawn by their own class (ImageRle.h); a frame only holds one.
  CRLESprite* rle = new CRLESprite();
  if (!rle->Load(const_cast<unsigned char*>(data), size, BYTE(ViewDepthOf(m_pVex)))) {
    delete rle;
    return 0;
  }
  // From here the frame owns the sprite, and Term deletes it.
  m_pRle = rle;
  m_nWidth = rle->GetWidth();
  m_nHeight = rle->GetHeight();
  m_nHalfWidth = m_nWidth >> 1;
  m_nHalfHeight = m_nHeight >> 1;
  m_dwBltFastFlags = 17;
  // The stored words are signed offsets: 0xFFFFFFF6 becomes -10 and moves the picture left.
  m_nAdjX = int(ReadU32(data + 16));
  m_nAdjY = int(ReadU32(data + 20));
  return 1;
}

BOOL CImage::SetAdjustments(const unsigned char* data, int type, int size) {
  if ((type == IMAGETYPE_PID || type == IMAGETYPE_RID) && data && size >= IMAGE_PID_HEADER_SIZE) {
    m_nAdjX = int(ReadU32(data + 16));
    m_nAdjY = int(ReadU32(data + 20));
  } else {
    // The other formats get no hot spot, and values left from an earlier picture must not carry
    // over.
    m_nAdjX = m_nAdjY = 0;
  }
  return 1;
}

// ---- restoring and re-creating ----

BOOL CImage::Restore(CRezItm* item, int key) {
  // Having nothing to restore counts as success: a run-length frame, a deferred one and a surface
  // that is not lost all return 1.
  if (!m_pSurface || !m_pSurface->IsLost()) return 1;
  if (!item) return 0;
  const int type = TypeCodeOfRezType(item->GetType());
  if (!type || item->GetSize() == 0) return 0;
  const unsigned char* data = item->Load();
  if (!data) return 0;
  const BOOL result = Restore(data, type, int(std::min<DWORD>(item->GetSize(), 0x7FFFFFFF)), key);
  item->UnLoad();
  return result;
}

BOOL CImage::Restore(const unsigned char* data, int type, int size, int key) {
  if (!m_pSurface || !m_pSurface->IsLost()) return 1;
  // Nonzero means the surface cannot be brought back. The frame is then torn down and built anew,
  // so pointers to the old surface are no longer valid afterwards.
  if (m_pSurface->Restore() != 0) {
    Term();
    return Init(data, type, size, key, 0);
  }
  // A DirectDraw restore returns the memory but not the pixels, so the picture has to be loaded
  // again, and without data that fails.
  if (!data || size <= 0) return 0;
  return m_pSurface->Load(DrawMgrOf(m_pVex), data, type, DWORD(size), CImageMgr::s_dwSrcColorKey);
}

BOOL CImage::Restore(const char* path, int key) {
  if (!m_pSurface || !m_pSurface->IsLost()) return 1;
  if (m_pSurface->Restore() != 0) {
    Term();
    return Init(path, key);
  }
  if (!path) return 0;
  return m_pSurface->Load(DrawMgrOf(m_pVex), path, CImageMgr::s_dwSrcColorKey);
}

BOOL CImage::ReCreate(CRezItm* item, int key) {
  if (!item) return 0;
  // The null test comes before Term, so a missing item leaves the old frame whole. Past this point
  // the old picture is gone even if the new one fails to load.
  Term();
  return Init(item, key);
}

BOOL CImage::ReCreate(const char* path, int key) {
  if (!path) return 0;
  Term();
  return Init(path, key);
}

BOOL CImage::ReCreate(const unsigned char* data, int type, int size, int key) {
  if (!data) return 0;
  Term();
  return Init(data, type, size, key, 0);
}

// ---- other operations ----

BOOL CImage::Copy(CImage* other) {
  // Both frames are decoded first, because a deferred one has no surface yet and would fail the
  // tests below.
  DecodeIfPending();
  if (other) other->DecodeIfPending();
  if (!other || other->IsRle() || !m_pSurface || IsRle() || !other->m_pSurface) return 0;
  if (other->m_nWidth != m_nWidth || other->m_nHeight != m_nHeight) return 0;
  // Cleared first, so that anything the blit leaves untouched reads 0 instead of showing the old
  // picture.
  m_pSurface->Fill(0);
  return m_pSurface->Blt(other->m_pSurface) == 0 ? 1 : 0;
}

void CImage::Invert(int) {
  DecodeIfPending();
  if (m_pSurface) m_pSurface->Invert();
}

void CImage::Mirror(int) {}

void CImage::Mirvert(int value) {
  Invert(value);
  Mirror(value);
}

void CImage::GetRect(RECT* rect) const {
  // The edges are inclusive: a 64 by 32 frame gives 0, 0, 63, 31.
  if (rect) *rect = {0, 0, m_nWidth - 1, m_nHeight - 1};
}

BOOL CImage::SetRleBlitType(DWORD type) {
  if (!m_pRle) return 0;
  m_pRle->SetBlitType(type, nullptr);
  return 1;
}

DWORD CImage::GetRleBlitType() const { return m_pRle ? DWORD(m_pRle->GetBlitType()) : 1; }

BOOL CImage::SetRleSfxValue(int value) {
  if (!m_pRle) return 0;
  m_pRle->SetSFXValue(value);
  return 1;
}

int CImage::GetRleSfxValue() const { return m_pRle ? m_pRle->GetSFXValue() : 0; }

BOOL CImage::SetRleClut(CColorLookup* table) {
  if (!table || !m_pRle) return 0;
  m_pRle->SetColorLookup(table);
  return 1;
}

size_t CImage::GetImageMemory(int noObject) const {
  size_t bytes = 0;
  if (m_pRle) {
    bytes = size_t(std::max(0, int(m_pRle->GetMemSize())));
  } else if (m_pSurface) {
    // Every depth counts its own bytes per pixel (32-bit surfaces are what this device makes).
    const int depth = m_pSurface->GetDepth();
    // At 32 bits a 100 by 50 surface counts 20000 bytes, at 8 bits 5000. Depths below 16 count one
    // byte per pixel.
    const size_t perPixel = depth >= 16 ? size_t(depth / 8) : 1;
    bytes = size_t(m_nWidth) * size_t(m_nHeight) * perPixel;
  }
  if (!noObject) bytes += sizeof(CImage);
  return bytes;
}

// ---- drawing ----

void CImage::Draw(CVisual* visual, CVirtPage* page) {
  if (!visual) return;
  DecodeIfPending();
  CLocation& loc = visual->GetLocation();
  // Each way out below that paints nothing sets the state to -1; state 0 at the end tells that the
  // point, rectangle and size hold what was covered.
  if (visual->IsDrawFlagSet(DRAWF_HIDDEN)) {
    loc.m_nState = -1;
    return;
  }
  // The blink advances here, once per draw, so a hidden visual, which has already left, does not
  // step it.
  if (visual->IsDrawFlagSet(DRAWF_BLINK) && !visual->StepBlink(CVex::GetDeltaTime())) {
    loc.m_nState = -1;
    return;
  }
  CDirectSurf* dst = page ? page->GetSurface() : nullptr;
  if (!dst || m_nWidth < 1 || m_nHeight < 1 || (!m_pSurface && !m_pRle)) {
    loc.m_nState = -1;
    return;
  }
  const bool mirror = visual->IsDrawFlagSet(DRAWF_MIRROR) != 0;
  const bool flip = visual->IsDrawFlagSet(DRAWF_FLIP) != 0;
  const bool rle = m_pRle != nullptr;
  // Custom effects apply only to upright surface frames; run-length, mirrored and flipped drawing
  // ignore the flag.
  const bool custom = !rle && !mirror && !flip && visual->IsDrawFlagSet(DRAWF_CUSTOMBLIT);

  // Mirroring also mirrors the hot spot. Positions and hot spots arrive from save files as any
  // 32-bit value, so the corner is worked out in 64 bits and held to a range far past every
  // page: a corner out there stays off the page, and every sum below fits an int.
  auto corner = [](int pos, int64_t adj, bool reverse, int half) {
    const int64_t far = int64_t(1) << 28;
    return int(std::clamp(int64_t(pos) + (reverse ? -adj : adj) - half, -far, far));
  };
  // With position 100, hot spots adding up to 10 and half width 32, the corner is 100 + 10 - 32 =
  // 78; mirrored it is 100 - 10 - 32 = 58.
  int x0 = corner(visual->GetX(), int64_t(visual->GetAdjX()) + m_nAdjX, mirror, m_nHalfWidth);
  int y0 = corner(visual->GetY(), int64_t(visual->GetAdjY()) + m_nAdjY, flip, m_nHalfHeight);
  const RECT pageRect = {0, 0, page->GetWidth() - 1, page->GetHeight() - 1};
  RECT bounds = pageRect;
  // A visual in world coordinates is bounded by the world's view, and its own clip rectangle is
  // not looked at. The corner must be made local first, since the page clip below works in page
  // coordinates.
  if (visual->IsFlagSet(OBJF_WORLDCOORDS)) {
    visual->WorldToLocal(&x0, &y0);
    if (CWorldMgr* world = visual->GetWorldMgr()) bounds = RECT(world->GetViewRect());
  } else if (visual->HasClipRect()) {
    bounds = visual->GetClipRect();
  }
  const RECT full = {x0, y0, x0 + m_nWidth - 1, y0 + m_nHeight - 1};
  // Whatever bounds the caller gave, drawing never leaves the page.
  const RECT clip = {std::max({full.left, bounds.left, pageRect.left}), std::max({full.top, bounds.top, pageRect.top}),
                     std::min({full.right, bounds.right, pageRect.right}),
                     std::min({full.bottom, bounds.bottom, pageRect.bottom})};
  // Both edges of a clip that is not empty lie on the page, so its size cannot wrap.
  if (clip.right < clip.left || clip.bottom < clip.top) {
    loc.m_nState = -1;
    return;
  }
  const int w = clip.right - clip.left + 1;
  const int h = clip.bottom - clip.top + 1;

  const bool noSysMem = visual->IsFlagSet(OBJF_NOSYSMEMBLIT) != 0;
  // The old setting is saved here and put back after the blit, so no return may be added between
  // the two.
  if (noSysMem) dst->SetAndSaveForceSysMemCopyOff(TRUE);
  if (rle) {
    // Columns count as drawn (the run-length blitter mirrors); rows count from the image's top.
    RECT dstRect = clip;
    RECT src;
    src.left = clip.left - full.left;
    // This path uses inclusive right and bottom edges, while the surface path below uses exclusive
    // ones.
    src.right = src.left + w - 1;
    src.top = flip ? full.bottom - clip.bottom : clip.top - full.top;
    src.bottom = src.top + h - 1;
    // The blit settings live in the sprite, which belongs to the frame, so a visual with its own
    // puts them in just before its blit.
    if (visual->ExistRleInfo()) {
      m_pRle->SetBlitType(DWORD(visual->GetRleBlitType()), visual->GetRleClut());
      if (!mirror && !flip) m_pRle->SetSFXValue(visual->GetRleSfxValue());
    }
    m_pRle->Blt(&dstRect, dst, &src, mirror ? 1 : 0, flip ? 1 : 0);
  } else {
    RECT src;
    // A 64-wide picture at x -16 to 47, clipped to 0 to 47, starts at source column 16 when
    // upright. Mirrored, the hidden part is the picture's right end, so it starts at 47 - 47 = 0.
    // Rows follow the same rule for a flip.
    src.left = mirror ? full.right - clip.right : clip.left - full.left;
    src.top = flip ? full.bottom - clip.bottom : clip.top - full.top;
    src.right = src.left + w;
    src.bottom = src.top + h;
    // The clip's inclusive edges become exclusive here: 0 to 47 turns into 0 to 48.
    RECT dstRect = {clip.left, clip.top, clip.right + 1, clip.bottom + 1};
    if (mirror || flip) {
      DDBLTFX& fx = CImageMgr::s_ddBltFx;
      fx.dwSize = DDBLTFX_SIZE;
      // These are DirectDraw's left-right and up-down mirror bits; a picture turned both ways gets
      // 6.
      fx.dwDDFX = (mirror ? 2u : 0u) | (flip ? 4u : 0u);
      DrawMirroredSurface(dst, dstRect, src, mirror, flip, fx);
    } else if (custom) {
      DDBLTFX fx;
      static_assert(sizeof(fx) == DDBLTFX_SIZE, "the visual keeps a whole effects record");
      // The blit works on a local copy, so nothing it writes can reach the visual's record.
      std::memcpy(&fx, visual->GetCustomBlitFx(), sizeof(fx));
      dst->Blt(&dstRect, m_pSurface, &src, visual->GetCustomBlitFlags() | DDBLT_WAIT, &fx);
    } else if (visual->IsDrawFlagSet(DRAWF_ADDITIVE)) {
      dst->BltAdd(&dstRect, m_pSurface, &src, visual->IsDrawFlagSet(DRAWF_RECOLOR) ? visual->GetReColor() : nullptr);
    } else if (visual->IsDrawFlagSet(DRAWF_RECOLOR)) {
      const BYTE t = visual->IsDrawFlagSet(DRAWF_ALPHA) ? visual->GetAlphaValue() : 0;
      dst->BltAlpha(&dstRect, m_pSurface, &src, t, visual->GetReColor());
    } else if (visual->IsDrawFlagSet(DRAWF_ALPHA)) {
      dst->BltAlpha(&dstRect, m_pSurface, &src, visual->GetAlphaValue(), nullptr);
    } else if (m_pSurface->GetAlphaMask()) {
      dst->BltAlphaMask(&dstRect, m_pSurface, &src, 0, nullptr);
    } else {
      // Source and target are the same size, so a plain copy needs only the corner.
      dst->BltFast(clip.left, clip.top, m_pSurface, &src, m_dwBltFastFlags);
    }
  }
  if (noSysMem) dst->RestoreForceSysMemCopyOff();
  loc.m_point = CPoint(clip.left, clip.top);
  loc.m_rect = CRect(clip);
  loc.m_size = CSize(w, h);
  loc.m_nState = 0;
}

void CImage::DrawMirroredSurface(CDirectSurf* dst, RECT dstRect, const RECT& src, bool mirror, bool flip,
                                 DDBLTFX& fx) {
  // The display device does not read the effect word. A drawn page (and the screen's back
  // buffer) draws a source rectangle handed over with reversed edges as its mirror image, so
  // that is how the mirror is asked for, with the effect flag off so no device mirrors twice.
  // A page in plain memory, or one that keeps a system-memory copy, copies reversed rectangles
  // not at all: there the picture goes over in strips one column or row wide.
  DIRECTDRAWSURFACE3* device = dst->GetSurface();
  // Without a device surface this is false and the strips below do the work.
  const bool drawn = device && (device->Target() || (device->Caps() & DDSCAPS_BACKBUFFER));
  if (drawn && !dst->SysMemCopy_GetSurface()) {
    RECT reversed = src;
    if (mirror) std::swap(reversed.left, reversed.right);
    if (flip) std::swap(reversed.top, reversed.bottom);
    dst->Blt(&dstRect, m_pSurface, &reversed, DDBLT_KEYSRC, &fx);
    return;
  }
  // The source edges are exclusive here, so the differences are the full width and height.
  const int w = src.right - src.left, h = src.bottom - src.top;
  const DWORD keyed = DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY;
  // A 20 by 10 picture takes 20 copies mirrored, 10 flipped, and 200 single pixels when both.
  const int columns = mirror ? w : 1, rows = flip ? h : 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      RECT piece;
      // The source is read from its far edge while the target fills from its near one: with
      // columns 0 to 48, strip 0 takes column 47 to the target's left edge.
      piece.left = mirror ? src.right - 1 - c : src.left;
      piece.right = mirror ? piece.left + 1 : src.right;
      piece.top = flip ? src.bottom - 1 - r : src.top;
      piece.bottom = flip ? piece.top + 1 : src.bottom;
      dst->BltFast(dstRect.left + (mirror ? c : 0), dstRect.top + (flip ? r : 0), m_pSurface, &piece, keyed);
    }
  }
}

// Wraps a bare position in a visual so that the main Draw does all the work. The static visual is
// set up again on each call, so two calls must not overlap on different threads.
void CImage::Draw(CVirtPage* page, int x, int y, DWORD drawFlags) {
  static CVisual s_visual;
  if (!s_visual.Init(m_pVex, 0, x, y, drawFlags, 0)) return;
  Draw(&s_visual, page);
}

void CImage::Draw(CVirtPage* page, int x, int y, RECT* clip, DWORD drawFlags) {
  // This visual is separate from the one in the form without a clip, so a clip rectangle set here
  // cannot reach that form.
  static CVisual s_visual;
  if (clip) s_visual.SetClipRect(*clip);
  if (!s_visual.Init(m_pVex, 0, x, y, drawFlags, 0)) return;
  Draw(&s_visual, page);
}
