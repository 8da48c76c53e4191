// CMessageBoxDrawFenFontVex32: blits, box texts, darkening, display updates and the class-wide
// scratch surfaces of message boxes; and its view of a running engine.
#include "framework/FenTextBox.h"

#include <algorithm>

#include "base/platform/Clock.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"
#include "framework/FenTextDraw.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

// ---- the engine's pages, display manager and image sets ----

namespace {

// Puts message boxes on screen: blits surfaces and image frames, lays text over them, darkens
// areas and presents the result. Drawing goes through the CFenTextBoxEngine given to Init;
// CFenTextBoxVexEngine answers it from a CVex and gives null or does nothing while a manager or
// page is absent. Draw targets the back page unless another surface was set, and marks the display
// as needing an update; UpdateDisplay then brings the back page to the view and clears the mark.
// The scratch surfaces are static, so they outlive each drawer and are released by TermStatics,
// not by a destructor.
CPageMgr* Pages(CVex* vex) { return vex ? vex->GetPageMgr() : nullptr; }

}  // namespace

// The page manager is part of the test because the page getters go through it; a ready engine can
// still have a null page, so callers check the surface as well.
bool CFenTextBoxVexEngine::IsReady() { return m_pVex && m_pVex->IsValid() && m_pVex->GetPageMgr(); }

CDirectSurf* CFenTextBoxVexEngine::GetBackPageSurf() {
  CPageMgr* pages = Pages(m_pVex);
  return pages && pages->GetBackPage() ? pages->GetBackPage()->GetSurface() : nullptr;
}

CDirectSurf* CFenTextBoxVexEngine::GetWorkPageSurf() {
  CPageMgr* pages = Pages(m_pVex);
  return pages && pages->GetWorkPage() ? pages->GetWorkPage()->GetSurface() : nullptr;
}

CDirectSurf* CFenTextBoxVexEngine::GetViewPageSurf() {
  CPageMgr* pages = Pages(m_pVex);
  return pages && pages->GetViewPage() ? pages->GetViewPage()->GetSurface() : nullptr;
}

CDirectDrawMgr* CFenTextBoxVexEngine::GetDisplayMgr() { return m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr; }

bool CFenTextBoxVexEngine::IsFullScreen() { return m_pVex && m_pVex->IsFullScreen(); }

void CFenTextBoxVexEngine::CopyBackPageToWorkPage() {
  if (CPageMgr* pages = Pages(m_pVex)) pages->CopyBackPageToWorkPage();
}

void CFenTextBoxVexEngine::UpdateViewPage() {
  CPageMgr* pages = Pages(m_pVex);
  if (pages && pages->GetViewPage()) pages->GetViewPage()->Update();
}

// Taken as the engine's frames take it; the engine's 0 (no key) becomes the surfaces' none.
DWORD CFenTextBoxVexEngine::GetSourceColorKey() {
  const DWORD key = CImageMgr::GetSourceColorKey();
  return key ? key : 0xFFFFFFFF;
}

CImageSet* CFenTextBoxVexEngine::FindImageSet(const char* name) {
  CImageMgr* images = m_pVex ? m_pVex->GetImageMgr() : nullptr;
  return images && name ? images->GetImageSet(name) : nullptr;
}

// A null set is accepted, so the result of FindImageSet can be handed on without a test in
// between.
CDirectSurf* CFenTextBoxVexEngine::GetFrameSurf(CImageSet* set, int frame) {
  CImage* image = set ? set->GetImage(frame) : nullptr;
  return image ? image->GetSurface() : nullptr;
}

void CFenTextBoxVexEngine::BltAlpha(CDirectSurf* dst, RECT* dstRect, CDirectSurf* src, RECT* srcRect,
                                    BYTE transparency) {
  if (dst && src) dst->BltAlpha(dstRect, src, srcRect, transparency, nullptr);
}

bool CFenTextBoxVexEngine::BltCopyAlphaMask(CDirectSurf* dst, RECT* dstRect, CDirectSurf* src, RECT* srcRect) {
  return dst && src && dst->BltCopyAlphaMask(dstRect, src, srcRect);
}

// ---- the drawer ----

CDirectSurf* CMessageBoxDrawFenFontVex32::m_pScratchSurf = nullptr;
// Built and dropped together with m_pScratchSurf, whose being non-null is the sign that the whole
// group exists.
CDirectSurf* CMessageBoxDrawFenFontVex32::m_pScratchSurfOld = nullptr;
// Filled by Init from the work page when both fades and copyBackPage are asked for.
CDirectSurf* CMessageBoxDrawFenFontVex32::m_pBackPageCopy = nullptr;

// Wraps the engine in the member m_VexEngine rather than in a local view, because m_pEngine keeps
// pointing at it for as long as the drawer is used. The cast selects the other overload.
bool CMessageBoxDrawFenFontVex32::Init(CVex* engine, bool blitWithTransparency, bool fades, bool copyBackPage) {
  if (!engine) {
    m_bInitialized = false;
    return false;
  }
  m_VexEngine.SetVex(engine);
  return Init(static_cast<CFenTextBoxEngine*>(&m_VexEngine), blitWithTransparency, fades, copyBackPage);
}

// Stores the provider without taking ownership, so it must outlive the drawer's use. Alpha, the
// target surface and both rectangles go back to their defaults, so callers set them after this
// call. m_bInitialized turns true only at the end: after any early return the drawing methods
// refuse to work.
bool CMessageBoxDrawFenFontVex32::Init(CFenTextBoxEngine* engine, bool blitWithTransparency, bool fades,
                                       bool copyBackPage) {
  m_bInitialized = false;
  if (!engine) return false;
  m_pEngine = engine;
  m_bBlitWithTransparency = blitWithTransparency;
  m_bFades = fades;
  m_bCopyBackPage = copyBackPage;
  m_bUseAlpha = false;
  m_nAlpha = 0;
  m_pDestSurf = nullptr;
  m_pSrcRect = m_pDestRect = nullptr;
  m_bFlipping = true;
  m_bDirtyRectSet = false;
  if (!engine->IsReady()) return false;
  if (fades) {
    if (!m_pScratchSurf) InitStatics(engine);
    if (!m_pScratchSurf) return false;
    CDirectSurf* back = engine->GetBackPageSurf();
    // The shared surfaces may stem from an earlier box under another display depth. TermStatics
    // has to run first, since InitStatics returns at once while a scratch surface exists.
    if (back && m_pScratchSurf->GetDepth() != back->GetDepth()) {
      TermStatics(engine);
      InitStatics(engine);
      if (!m_pScratchSurf) return false;
    }
    if (copyBackPage && m_pBackPageCopy) {
      if (CDirectSurf* work = engine->GetWorkPageSurf()) m_pBackPageCopy->Blt(work);
    }
  }
  // Set from the start, so the first UpdateDisplay presents even without force.
  m_bNeedsUpdate = true;
  m_bInitialized = true;
  return true;
}

// The central blit, which the other Draw and DrawByCenter overloads end in. An alpha-mask copy
// takes precedence over blending, and blending over the plain copy. True means that a blit was
// issued; the blit's own result is not passed on.
bool CMessageBoxDrawFenFontVex32::Draw(int x, int y, CDirectSurf* source, bool copyAlphaMask) {
  if (!m_bInitialized || !source || !m_pEngine->IsReady()) return false;
  CDirectSurf* dest = m_pDestSurf ? m_pDestSurf : m_pEngine->GetBackPageSurf();
  if (!dest) return false;
  // Without a destination rectangle the size comes from the source part: source {10, 20, 60, 50}
  // drawn at (100, 200) gives {100, 200, 150, 230}. With one set, x and y are ignored. Both are
  // local copies, so the blits get pointers to these and not to the stored rectangles.
  RECT src = m_pSrcRect ? *m_pSrcRect : RECT{0, 0, source->GetWidth(), source->GetHeight()};
  RECT dst = m_pDestRect ? *m_pDestRect : RECT{x, y, x + (src.right - src.left), y + (src.bottom - src.top)};
  if (copyAlphaMask)
    m_pEngine->BltCopyAlphaMask(dest, &dst, source, &src);
  else if (m_bUseAlpha)
    m_pEngine->BltAlpha(dest, &dst, source, &src, m_nAlpha);
  else
    dest->BltFast(dst.left, dst.top, source, &src,
                  m_bBlitWithTransparency ? DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY : DDBLTFAST_WAIT);
  m_bNeedsUpdate = true;
  return true;
}

bool CMessageBoxDrawFenFontVex32::Draw(int x, int y, CImageSet* set, int frame) {
  if (!m_bInitialized || !set) return false;
  CDirectSurf* surf = m_pEngine->GetFrameSurf(set, frame);
  return surf ? Draw(x, y, surf, false) : false;
}

// An unknown name needs no test here: a null set from the lookup is refused by the overload called
// next. The test of m_bInitialized must come first, as m_pEngine is null before Init.
bool CMessageBoxDrawFenFontVex32::Draw(int x, int y, const char* imageSetName, int frame) {
  if (!m_bInitialized || !imageSetName) return false;
  return Draw(x, y, m_pEngine->FindImageSet(imageSetName), frame);
}

bool CMessageBoxDrawFenFontVex32::DrawByCenter(int x, int y, CImageSet* set, int frame) {
  if (!m_bInitialized || !set) return false;
  return DrawByCenter(x, y, m_pEngine->GetFrameSurf(set, frame));
}

// Halves are rounded down: a surface 101 wide centred on x = 300 starts at 250. Initialisation is
// checked by Draw, not here.
bool CMessageBoxDrawFenFontVex32::DrawByCenter(int x, int y, CDirectSurf* source) {
  if (!source) return false;
  return Draw(x - source->GetWidth() / 2, y - source->GetHeight() / 2, source, false);
}

// Shared body of the three text methods. It draws straight onto surf, not onto the surface chosen
// with SetDestSurf, and does not mark the display for an update; a Draw or SetNeedToUpdateDisplay
// has to do that. True means that surf and text were both given, not that the text layer
// succeeded.
bool CMessageBoxDrawFenFontVex32::TextBox(CDirectSurf* surf, const char* utf8, int left, int top, int right,
                                          int bottom, int fontSize, int shadowDx, int shadowDy, const char* fontName,
                                          CFenText* text, BYTE opacity, BYTE shadowOpacity, const int* colour,
                                          const int* shadowColour) {
  if (!m_bInitialized) return false;
  // Every box text passes through this pause before it is drawn, so a screen with many texts pays
  // for it once per text.
  Sleep(10);
  CFenDrawTextFenFontDirSurf dt;
  // Init resets every setting, so the setters have to follow it. What is not set below keeps its
  // default: centred both ways, word wrapping, white text and a black shadow when the colour
  // pointers are null.
  if (!dt.Init(surf, text)) return false;
  dt.SetFont(fontName ? fontName : kDefaultFont);
  dt.SetFontSize(fontSize);
  dt.SetRect(left, top, right, bottom);
  dt.SetTextOpacity(opacity);
  dt.SetShadowOpacity(shadowOpacity);
  dt.SetShadowOffset(shadowDx, shadowDy);
  if (colour) dt.SetTextColor(colour[0], colour[1], colour[2]);
  if (shadowColour) dt.SetShadowColor(shadowColour[0], shadowColour[1], shadowColour[2]);
  dt.Draw(utf8);
  return true;
}

bool CMessageBoxDrawFenFontVex32::DrawText(CDirectSurf* surf, const char* utf8, int left, int top, int right,
                                           int bottom, int fontSize, int shadowDx, int shadowDy,
                                           const char* fontName, CFenText* text, BYTE opacity, BYTE shadowOpacity) {
  return TextBox(surf, utf8, left, top, right, bottom, fontSize, shadowDx, shadowDy, fontName, text, opacity,
                 shadowOpacity, nullptr, nullptr);
}

bool CMessageBoxDrawFenFontVex32::DrawColorText(CDirectSurf* surf, const char* utf8, int left, int top, int right,
                                                int bottom, int fontSize, int shadowDx, int shadowDy,
                                                const char* fontName, CFenText* text, BYTE opacity,
                                                BYTE shadowOpacity, int r, int g, int b) {
  const int colour[3] = {r, g, b};
  return TextBox(surf, utf8, left, top, right, bottom, fontSize, shadowDx, shadowDy, fontName, text, opacity,
                 shadowOpacity, colour, nullptr);
}

bool CMessageBoxDrawFenFontVex32::DrawColorShadowText(CDirectSurf* surf, const char* utf8, int left, int top,
                                                      int right, int bottom, int fontSize, int shadowDx,
                                                      int shadowDy, const char* fontName, CFenText* text,
                                                      BYTE opacity, BYTE shadowOpacity, int r, int g, int b,
                                                      int shadowR, int shadowG, int shadowB) {
  const int colour[3] = {r, g, b}, shadow[3] = {shadowR, shadowG, shadowB};
  return TextBox(surf, utf8, left, top, right, bottom, fontSize, shadowDx, shadowDy, fontName, text, opacity,
                 shadowOpacity, colour, shadow);
}

bool CMessageBoxDrawFenFontVex32::Darken(CDirectSurf* surf, int level) {
  if (!m_bInitialized || !surf) return false;
  return surf->SetBrightness(level, nullptr) != 0;
}

// A null rectangle is refused instead of passed on, because null is how Darken asks for the whole
// surface.
bool CMessageBoxDrawFenFontVex32::DarkenRect(CDirectSurf* surf, RECT* rect, int level) {
  if (!m_bInitialized || !surf || !rect) return false;
  return surf->SetBrightness(level, rect) != 0;
}

// Keeps a copy, so the caller's RECT may be a temporary. The setting holds for all following draws
// until null restores the full source or Init runs again.
void CMessageBoxDrawFenFontVex32::SetSrcRect(const RECT* rect) {
  if (rect) m_rcSrc = *rect;
  m_pSrcRect = rect ? &m_rcSrc : nullptr;
}

void CMessageBoxDrawFenFontVex32::SetDestRect(const RECT* rect) {
  if (rect) m_rcDest = *rect;
  m_pDestRect = rect ? &m_rcDest : nullptr;
}

// The rectangle matters only with flipping off, where it limits what UpdateDisplay copies. It
// counts when all four edges are at least 1: (50, 40, 300, 200) is kept, while (0, 0, 300, 200)
// selects the whole page.
bool CMessageBoxDrawFenFontVex32::SetFlipping(bool flip, int left, int top, int right, int bottom) {
  m_bFlipping = flip;
  if (!flip) {
    if (left < 1 || top < 1 || right < 1 || bottom < 1) {
      m_bUpdateRectSet = false;
    } else {
      m_rcUpdate = RECT{left, top, right, bottom};
      m_bUpdateRectSet = true;
    }
  }
  return true;
}

// Without a rectangle the request covers the full update area, so a dirty rectangle from an
// earlier request is dropped.
void CMessageBoxDrawFenFontVex32::SetNeedToUpdateDisplay(bool need) {
  m_bNeedsUpdate = need;
  m_bDirtyRectSet = false;
}

void CMessageBoxDrawFenFontVex32::SetNeedToUpdateDisplay(bool need, const RECT& rect) {
  if (!need) {
    m_bNeedsUpdate = false;
    m_bDirtyRectSet = false;
    return;
  }
  // A full update that is already pending must not be narrowed to this rectangle.
  if (m_bNeedsUpdate) return;
  m_bNeedsUpdate = true;
  m_rcDirty = rect;
  m_bDirtyRectSet = true;
}

// Presents the back page in one of two ways: a direct copy to the view page in full screen with
// flipping off, otherwise through the work page and the view page's own update. An engine that is
// not ready returns before the mark is cleared, so the update stays pending.
bool CMessageBoxDrawFenFontVex32::UpdateDisplay(bool force) {
  if (!m_bInitialized || (!m_bNeedsUpdate && !force)) return false;
  if (force) m_bDirtyRectSet = false;
  if (!m_pEngine->IsReady()) return false;
  if (m_pEngine->IsFullScreen() && !m_bFlipping) {
    // DirectDraw shows the surface GDI draws on after this call; it comes before the copy to the
    // view page.
    if (CDirectDrawMgr* mgr = m_pEngine->GetDisplayMgr()) mgr->FlipToGDISurface();
    CDirectSurf* back = m_pEngine->GetBackPageSurf();
    CDirectSurf* view = m_pEngine->GetViewPageSurf();
    if (back && view) {
      if (m_bUpdateRectSet) {
        RECT r = m_rcUpdate;
        if (m_bDirtyRectSet) {
          // Copies just the overlap of the allowed and the dirty area: {100, 100, 300, 200} with
          // {250, 150, 400, 260} gives {250, 150, 300, 200}. Areas that do not meet give an empty
          // or reversed rectangle, which the test below keeps from the blit.
          r.left = std::max(r.left, m_rcDirty.left);
          r.top = std::max(r.top, m_rcDirty.top);
          r.right = std::min(r.right, m_rcDirty.right);
          r.bottom = std::min(r.bottom, m_rcDirty.bottom);
        }
        if (r.left < r.right && r.top < r.bottom) view->Blt(&r, back, &r, DDBLT_WAIT, nullptr);
      } else {
        view->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT);
      }
    }
  } else {
    // The order matters: the work page has to hold the new picture before the view page is
    // updated.
    m_pEngine->CopyBackPageToWorkPage();
    m_pEngine->UpdateViewPage();
  }
  m_bNeedsUpdate = false;
  m_bDirtyRectSet = false;
  return true;
}

bool CMessageBoxDrawFenFontVex32::OnRePaint(bool flag, CVex* engine) {
  CFenTextBoxVexEngine view(engine);
  // A view around a null engine would still be a non-null pointer, so null is passed on
  // explicitly.
  return OnRePaint(flag, engine ? static_cast<CFenTextBoxEngine*>(&view) : nullptr);
}

bool CMessageBoxDrawFenFontVex32::OnRePaint(bool /*flag*/, CFenTextBoxEngine* engine) {
  if (!m_bInitialized) return false;
  if (engine && m_bCopyBackPage && m_pBackPageCopy && m_pScratchSurf) {
    if (CDirectSurf* back = engine->GetBackPageSurf()) m_pScratchSurf->Blt(back);
  }
  return true;
}

// The class-wide surfaces use the engine only during the call: a view of it made on the spot
// serves.
void CMessageBoxDrawFenFontVex32::InitStatics(CVex* engine) {
  if (!engine) return;
  CFenTextBoxVexEngine view(engine);
  InitStatics(static_cast<CFenTextBoxEngine*>(&view));
}

void CMessageBoxDrawFenFontVex32::TermStatics(CVex* engine) {
  if (!engine) return;
  CFenTextBoxVexEngine view(engine);
  TermStatics(static_cast<CFenTextBoxEngine*>(&view));
}

void CMessageBoxDrawFenFontVex32::OnScreenChangeStatics(CVex* engine) {
  CFenTextBoxVexEngine view(engine);
  OnScreenChangeStatics(engine ? static_cast<CFenTextBoxEngine*>(&view) : nullptr);
}

// Builds all three surfaces at the back page's size or leaves none behind. Existing ones are kept,
// so repeated calls are harmless; after a failure the pointers are null and a later call tries
// again.
void CMessageBoxDrawFenFontVex32::InitStatics(CFenTextBoxEngine* engine) {
  if (m_pScratchSurf || !engine || !engine->IsReady()) return;
  CDirectDrawMgr* mgr = engine->GetDisplayMgr();
  CDirectSurf* back = engine->GetBackPageSurf();
  if (!mgr || !back || back->GetWidth() <= 0 || back->GetHeight() <= 0) return;
  const int w = back->GetWidth(), h = back->GetHeight();
  const DWORD key = engine->GetSourceColorKey();
  m_pScratchSurf = mgr->AddSystemMemorySurface(w, h, 32, 1, 0xFFFFFFFF);
  if (!m_pScratchSurf) return;
  // Setting "none" as a key would key the value 0xFFFFFFFF (opaque white) instead.
  if (key != 0xFFFFFFFF) m_pScratchSurf->SetSrcColorKey(key);
  m_pScratchSurfOld = mgr->AddSystemMemorySurface(w, h, 32, 1, 0xFFFFFFFF);
  // Undoes the first surface, since a lone m_pScratchSurf would make later calls believe the group
  // is complete.
  if (!m_pScratchSurfOld) {
    mgr->RemoveSurface(m_pScratchSurf);
    m_pScratchSurf = nullptr;
    return;
  }
  if (key != 0xFFFFFFFF) m_pScratchSurfOld->SetSrcColorKey(key);
  m_pBackPageCopy = mgr->AddSystemMemorySurface(w, h, 32, 1, 0xFFFFFFFF);
  if (!m_pBackPageCopy) {
    mgr->RemoveSurface(m_pScratchSurf);
    mgr->RemoveSurface(m_pScratchSurfOld);
    m_pScratchSurf = m_pScratchSurfOld = nullptr;
  }
}

// Without a display manager the pointers are kept, so that a later call can still remove the
// surfaces. Once removed they are nulled, which lets InitStatics build anew.
void CMessageBoxDrawFenFontVex32::TermStatics(CFenTextBoxEngine* engine) {
  if (!m_pScratchSurf || !engine) return;
  CDirectDrawMgr* mgr = engine->GetDisplayMgr();
  if (!mgr) return;
  mgr->RemoveSurface(m_pScratchSurf);
  m_pScratchSurf = nullptr;
  if (m_pScratchSurfOld) mgr->RemoveSurface(m_pScratchSurfOld);
  m_pScratchSurfOld = nullptr;
  if (m_pBackPageCopy) mgr->RemoveSurface(m_pBackPageCopy);
  m_pBackPageCopy = nullptr;
}

void CMessageBoxDrawFenFontVex32::RestoreStatics() {
  if (!m_pScratchSurf) return;
  m_pScratchSurf->Restore();
  if (m_pScratchSurfOld) m_pScratchSurfOld->Restore();
  if (m_pBackPageCopy) m_pBackPageCopy->Restore();
}

// Rebuilds only what was in use: when no scratch surface existed, none is made. With a null engine
// the old pointers are still forgotten, and the next Init with fades creates new surfaces.
void CMessageBoxDrawFenFontVex32::OnScreenChangeStatics(CFenTextBoxEngine* engine) {
  if (!m_pScratchSurf) return;
  // The display manager owns the old surfaces and ends them with itself.
  m_pScratchSurf = m_pScratchSurfOld = m_pBackPageCopy = nullptr;
  InitStatics(engine);
}
