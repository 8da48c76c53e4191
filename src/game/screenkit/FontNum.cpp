// The font number: its text, its drawing onto the pages and its record.
#include "game/screenkit/FontNum.h"

#include <cstdio>

#include "base/fen/FenBlock.h"
#include "base/fen/Utils.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/app/GameText.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// Keeps a number painted on the engine's pages and redraws it when the value changes. Init clears
// everything, so SetEraseInfo has to follow it; SetNumber then stores the value and Draw covers
// the old digits with the erase image before painting the new text. Save and Load carry the flags,
// the number and the erase position, so the font, rectangle and erase image must be set up
// separately.
void CFontNum::Clear() {
  m_dwFlags = kHidden;
  m_nNumber = 0;
  m_Font = FenFontInfo_struct{};
  m_rc = RECT{0, 0, 0, 0};
  m_nEraseX = m_nEraseY = 0;
  m_pEraseImage = nullptr;
  m_szSuffix[0] = m_szPrefix[0] = 0;
}

bool CFontNum::Init(const FenFontInfo_struct& font, const RECT& rect, DWORD flags) {
  Term();
  // The marker value makes the first SetNumber draw, even for 0.
  m_nNumber = kUnset;
  m_dwFlags = flags;
  m_rc = rect;
  m_Font = font;
  return true;
}

bool CFontNum::SetEraseInfo(int x, int y, const char* imageSetName, int frame) {
  CVex* vex = Utils_Engine();
  m_pEraseImage = vex && vex->GetImageMgr() && imageSetName ? vex->GetImageMgr()->GetImage(imageSetName, frame) : nullptr;
  // A failed lookup has already dropped any earlier erase image, but keeps the old position.
  if (!m_pEraseImage) return false;
  m_nEraseX = x;
  m_nEraseY = y;
  return true;
}

bool CFontNum::SetNumber(int n, bool force) {
  if (n == m_nNumber && !force) return true;
  m_nNumber = n;
  return Draw();
}

bool CFontNum::Draw() {
  if (m_dwFlags & kHidden) return true;
  CVex* vex = Utils_Engine();
  if (m_pEraseImage && vex && vex->GetFixedMgr()) {
    // The erase tile is drawn out before the text is painted, so it covers the old digits and not
    // the new ones.
    vex->GetFixedMgr()->AddTile(m_nEraseX, m_nEraseY, m_pEraseImage, 0);
    vex->DrawFixedObjects();
  }
  char number[64], text[96];
  if (m_dwFlags & kCommas)
    Utils_FormatNumberStringWithCommas(number, sizeof number, m_nNumber, nullptr);
  else
    std::snprintf(number, sizeof number, "%i", m_nNumber);
  // The parts fit: at most 7 + 63 + 7 = 77 characters in 96.
  std::snprintf(text, sizeof text, "%s%s%s", (m_dwFlags & kPrefix) ? m_szPrefix : "", number,
                (m_dwFlags & kSuffix) ? m_szSuffix : "");
  return Utils_DrawFenTextToPages(text, m_rc, m_Font.szFontName, m_Font.nSize1, m_Font.nSize2, m_Font.dwColor,
                                  BYTE(m_Font.nOpacity), m_Font.nShadowDx, m_Font.nShadowDy, m_Font.dwShadowColor,
                                  BYTE(m_Font.nShadowOpacity), 0, m_Font.dwFormat, 0);
}

bool CFontNum::Erase() {
  CVex* vex = Utils_Engine();
  if (!(m_dwFlags & kNeverErase) && m_pEraseImage && vex && vex->GetFixedMgr())
    vex->GetFixedMgr()->AddTile(m_nEraseX, m_nEraseY, m_pEraseImage, 0);
  return true;
}

BYTE* CFontNum::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Dword(m_dwFlags);
  w.Int(m_nNumber);
  w.Int(m_nEraseX);
  w.Int(m_nEraseY);
  return w.Pos();
}

const BYTE* CFontNum::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  DWORD flags = 0;
  int number = 0, x = 0, y = 0;
  // Reading into locals first leaves the object unchanged when the record is too short.
  if (!r.Dword(flags) || !r.Int(number) || !r.Int(x) || !r.Int(y)) return nullptr;
  m_dwFlags = flags;
  m_nNumber = number;
  m_nEraseX = x;
  m_nEraseY = y;
  return r.Pos();
}
