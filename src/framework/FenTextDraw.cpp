// CFenDrawTextFenFontDirSurf: turns the device-context-like settings into one layout call of
// the text registry.
#include "framework/FenTextDraw.h"

#include <algorithm>

#include "base/fen/FenStrnCopy.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenText.h"

// Holds the text settings for one surface and turns them into a single CFenText::Draw call. Init
// must come first, as it resets every setting and records the surface's size; setters then change
// what is needed, and Draw packs the colour, while DoDrawText clamps the rectangle and adds the
// bits from LayoutFlags. The surface and the text registry are borrowed, so ending the object just
// clears its ready mark.
CFenDrawTextFenFontDirSurf::~CFenDrawTextFenFontDirSurf() {
  if (m_bInitialized) Term();
}

bool CFenDrawTextFenFontDirSurf::Init(CDirectSurf* surf, CFenText* text) {
  if (!surf || !text) return false;
  m_pSurf = surf;
  m_pText = text;
  m_nWidth = surf->GetWidth();
  m_nHeight = surf->GetHeight();
  SetFont("Arial");
  m_nFontSize = 10;
  m_nBkMode = 1;
  // Right and bottom are the last pixels inside: a 640 by 480 surface gives (0, 0, 639, 479).
  SetRect(0, 0, m_nWidth - 1, m_nHeight - 1);
  SetTextColor(255, 255, 255);
  SetTextBkColor(0, 0, 0);
  SetShadowOffset(0, 0);
  m_bWrapOnChars = false;
  m_nTextOpacity = 255;
  m_nShadowOpacity = 63;
  SetShadowColor(0, 0, 0);
  m_nFormat = FENDT_CENTER | FENDT_WORDBREAK;
  m_bCenterVertically = true;
  m_bTruePositioning = true;
  m_bClipToRect = false;
  m_bInitialized = true;
  return true;
}

void CFenDrawTextFenFontDirSurf::SetFont(const char* name) {
  if (!name) name = "";
  fen_strncpy(m_szFont, name, kFontNameSize);
}

void CFenDrawTextFenFontDirSurf::SetRect(int left, int top, int right, int bottom) {
  m_nLeft = left;
  m_nTop = top;
  m_nRight = right;
  m_nBottom = bottom;
}

void CFenDrawTextFenFontDirSurf::SetTextColor(int r, int g, int b) {
  m_nTextR = r;
  m_nTextG = g;
  m_nTextB = b;
}

void CFenDrawTextFenFontDirSurf::SetTextBkColor(int r, int g, int b) {
  m_nBkR = r;
  m_nBkG = g;
  m_nBkB = b;
}

void CFenDrawTextFenFontDirSurf::SetShadowOffset(int dx, int dy) {
  m_nShadowDx = dx;
  m_nShadowDy = dy;
}

void CFenDrawTextFenFontDirSurf::SetShadowColor(int r, int g, int b) {
  m_nShadowR = r;
  m_nShadowG = g;
  m_nShadowB = b;
}

bool CFenDrawTextFenFontDirSurf::Draw(const char* utf8) {
  if (!m_bInitialized) return false;
  DoDrawText(utf8, 0, 0, PackColor(m_nTextR, m_nTextG, m_nTextB));
  return true;
}

// Centring has no flag of its own, so the defaults yield 0. Format 0x0A gives right and bottom;
// FENDT_LEFT alone adds FENTEXT_TOP only after SetCenterVertically(false).
unsigned CFenDrawTextFenFontDirSurf::LayoutFlags() const {
  unsigned flags = 0;
  switch (m_nFormat & 0x3) {
    case 0: flags |= FENTEXT_LEFT; break;
    case 2: flags |= FENTEXT_RIGHT; break;
    default: break;  // 1 and 3 centre
  }
  const unsigned vertical = m_nFormat & 0xC;
  if (!m_bCenterVertically && vertical == 0)
    flags |= FENTEXT_TOP;
  else if (vertical == FENDT_BOTTOM)
    flags |= FENTEXT_BOTTOM;
  if (m_nFormat & FENDT_SINGLELINE) flags |= FENTEXT_NO_WRAP;
  if (m_bWrapOnChars) flags |= FENTEXT_WRAP_ON_CHARS;
  if (!m_bTruePositioning) flags |= FENTEXT_LINE_BOXES;
  if (m_bClipToRect) flags |= FENTEXT_CLIP;
  return flags;
}

bool CFenDrawTextFenFontDirSurf::DoDrawText(const char* utf8, int dx, int dy, DWORD colour) {
  if (!m_pText || !m_pSurf) return false;
  // Shifts first, then clamps to the size recorded by Init: on a 640 wide surface, right 630 with
  // dx 20 becomes 639.
  int left = std::max(m_nLeft + dx, 0), top = std::max(m_nTop + dy, 0);
  int right = std::min(m_nRight + dx, m_nWidth - 1), bottom = std::min(m_nBottom + dy, m_nHeight - 1);
  // The size is passed in 64ths of a pixel, so 10 becomes 640.
  return m_pText->Draw(m_pSurf, utf8, left, top, right, bottom, m_szFont, 0, m_nFontSize * 64, colour,
                       m_nTextOpacity, m_nShadowDx, m_nShadowDy, PackColor(m_nShadowR, m_nShadowG, m_nShadowB),
                       m_nShadowOpacity, 0, LayoutFlags(), 0);
}
