// Blank frames and their drawing onto pages.
#include "vex/Image.h"

#include <algorithm>

#include "vex/VexDevices.h"
#include "vex/ImageMgr.h"
#include "vex/Page.h"
#include "vex/Vex.h"
#include "vex/Visual.h"
#include "vex/WorldMgr.h"

CImage::CImage(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) { Clear(); }

CImage::~CImage() { CImage::Term(); }

void CImage::Clear() {
  m_nWidth = m_nHeight = m_nHalfWidth = m_nHalfHeight = 0;
  m_pSurface = nullptr;
}

void CImage::Term() {
  m_nWidth = m_nHeight = 0;
  if (m_pSurface) {
    CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
    if (dd)
      dd->RemoveSurface(m_pSurface);
    else
      delete m_pSurface;
    m_pSurface = nullptr;
  }
  CVexObj::Term();
}

BOOL CImage::Init(int width, int height, int key, int sysMem) {
  CDirectDrawMgr* dd = m_pVex ? m_pVex->GetDirectDrawMgr() : nullptr;
  if (!dd || width < 1 || height < 1) return 0;
  DWORD caps = 0;
  if (sysMem || CImageMgr::s_bSysMemWanted) caps |= 0x800;
  m_pSurface = dd->AddOffscreenSurface(width, height, 0, caps, key ? CImageMgr::s_dwSrcColorKey : 0xFFFFFFFF);
  if (!m_pSurface) return 0;
  m_nWidth = m_pSurface->GetWidth();
  m_nHeight = m_pSurface->GetHeight();
  m_nHalfWidth = m_nWidth >> 1;
  m_nHalfHeight = m_nHeight >> 1;
  m_nAdjX = m_nAdjY = 0;
  m_dwBltFastFlags = m_pSurface->IsTransparent() ? 17 : 16;
  return 1;
}

void CImage::GetRect(RECT* rect) const {
  if (rect) *rect = {0, 0, m_nWidth - 1, m_nHeight - 1};
}

void CImage::Draw(CVisual* visual, CVirtPage* page) {
  if (!visual) return;
  CLocation& loc = visual->GetLocation();
  CDirectSurf* dst = page ? page->GetSurface() : nullptr;
  if (visual->IsDrawFlagSet(DRAWF_HIDDEN) || !m_pSurface || !dst) {
    loc.m_nState = -1;
    return;
  }
  if (visual->IsDrawFlagSet(DRAWF_BLINK) && !visual->StepBlink(CVex::GetDeltaTime())) {
    loc.m_nState = -1;
    return;
  }
  const bool mirror = visual->IsDrawFlagSet(DRAWF_MIRROR) != 0;
  const bool flip = visual->IsDrawFlagSet(DRAWF_FLIP) != 0;
  // Mirroring also mirrors the hot spot.
  const int adjX = visual->GetAdjX() + m_nAdjX;
  const int adjY = visual->GetAdjY() + m_nAdjY;
  int x0 = visual->GetX() + (mirror ? -adjX : adjX) - m_nHalfWidth;
  int y0 = visual->GetY() + (flip ? -adjY : adjY) - m_nHalfHeight;
  RECT bounds;
  if (visual->IsFlagSet(OBJF_WORLDCOORDS)) {
    visual->WorldToLocal(&x0, &y0);
    CWorldMgr* world = visual->GetWorldMgr();
    bounds = world ? RECT(world->GetViewRect()) : RECT{0, 0, page->GetWidth() - 1, page->GetHeight() - 1};
  } else if (visual->HasClipRect()) {
    bounds = visual->GetClipRect();
  } else {
    bounds = {0, 0, page->GetWidth() - 1, page->GetHeight() - 1};
  }
  const RECT full = {x0, y0, x0 + m_nWidth - 1, y0 + m_nHeight - 1};
  // The page always bounds the drawing, whatever clip rectangle the caller gave.
  const RECT clip = {std::max({full.left, bounds.left, LONG(0)}), std::max({full.top, bounds.top, LONG(0)}),
                     std::min({full.right, bounds.right, LONG(page->GetWidth() - 1)}),
                     std::min({full.bottom, bounds.bottom, LONG(page->GetHeight() - 1)})};
  const int w = clip.right - clip.left + 1;
  const int h = clip.bottom - clip.top + 1;
  if (w < 1 || h < 1) {
    loc.m_nState = -1;
    return;
  }
  RECT src;
  src.left = mirror ? full.right - clip.right : clip.left - full.left;
  src.top = flip ? full.bottom - clip.bottom : clip.top - full.top;
  src.right = src.left + w;
  src.bottom = src.top + h;
  const bool noSysMem = visual->IsFlagSet(OBJF_NOSYSMEMBLIT) != 0;
  if (noSysMem) dst->SetAndSaveForceSysMemCopyOff(TRUE);
  if (mirror || flip) {
    DDBLTFX& fx = CImageMgr::s_ddBltFx;
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwDDFX = (mirror ? 2u : 0u) | (flip ? 4u : 0u);
    RECT dstRect = {clip.left, clip.top, clip.right + 1, clip.bottom + 1};
    dst->Blt(&dstRect, m_pSurface, &src, DDBLT_KEYSRC | DDBLT_DDFX, &fx);
  } else {
    dst->BltFast(clip.left, clip.top, m_pSurface, &src, m_dwBltFastFlags);
  }
  if (noSysMem) dst->RestoreForceSysMemCopyOff();
  loc.m_point = CPoint(clip.left, clip.top);
  loc.m_rect = CRect(clip);
  loc.m_size = CSize(w, h);
  loc.m_nState = 0;
}
