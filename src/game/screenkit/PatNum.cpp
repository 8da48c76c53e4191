// The painted number: its text and layout shared with the sprite displays, the older fixed cells,
// the splash over its glyphs and its record.
#include "game/screenkit/PatNum.h"

#include <cstdio>
#include <cstring>

#include "base/fen/FenBlock.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

constexpr DWORD kSplashId = 2401;
// Save and Load share this length for the image set's name, so that both agree on the record's
// layout.
constexpr size_t kNameField = 128;

CImageMgr* Images() {
  CVex* vex = Utils_Engine();
  return vex ? vex->GetImageMgr() : nullptr;
}

}  // namespace

void CPatNum::Clear() {
  m_dwFlags = kHidden;
  m_nNumber = 0;
  m_pImageSet = nullptr;
  m_nDigitWidth = m_nDrawX = m_nDrawY = m_nWidth = m_nSpacing = 0;
  m_nEraseX = m_nEraseY = 0;
  m_pEraseImage = nullptr;
  m_nCommaFrame = kSpriteNumCommaFrame;
  m_nSuffixFrame = kSpriteNumSuffixFrame;
  m_nPrefixFrame = kSpriteNumPrefixFrame;
}

// The number starts as kUnset so that the first SetNumber with any other value draws. Frame 0
// gives the cell width of the old layout, so a set without it fails, though the position and flags
// are already stored by then.
bool CPatNum::Init(const char* imageSetName, int x, int y, int width, DWORD flags) {
  Term();
  m_nNumber = kUnset;
  m_nDrawX = x;
  m_nDrawY = y;
  m_nWidth = width;
  m_dwFlags = flags;
  if (!SetImageSet(imageSetName)) return false;
  const CImage* zero = m_pImageSet->GetImage(0);
  if (!zero) return false;
  m_nDigitWidth = zero->GetWidth();
  return true;
}

bool CPatNum::SetImageSet(const char* name) {
  CImageMgr* images = Images();
  return SetImageSet(images && name ? images->GetImageSet(name) : nullptr);
}

bool CPatNum::SetImageSet(CImageSet* set) {
  m_pImageSet = set;
  return set != nullptr;
}

// A failed lookup also drops the previous erase image, but leaves the old position.
bool CPatNum::SetEraseInfo(int x, int y, const char* imageSetName, int frame) {
  CImageMgr* images = Images();
  m_pEraseImage = images && imageSetName ? images->GetImage(imageSetName, frame) : nullptr;
  if (!m_pEraseImage) return false;
  m_nEraseX = x;
  m_nEraseY = y;
  return true;
}

SNumberGlyphs CPatNum::Glyphs() const {
  return SNumberGlyphs{m_pImageSet, m_nSpacing, m_nCommaFrame, m_nSuffixFrame, m_nPrefixFrame, ','};
}

void CPatNum::MakeText(char* out, size_t room) const {
  NumberGlyphs_Text(out, room, m_nNumber, m_dwFlags, m_nWidth);
  NumberGlyphs_AddSymbols(out, room, m_dwFlags);
}

// Frame -1, which SNumberGlyphs gives for a character without a glyph, is dropped here, as is a
// frame the set lacks.
void CPatNum::Stamp(int x, int y, int frame) const {
  CVex* vex = Utils_Engine();
  if (vex && vex->GetFixedMgr() && m_pImageSet && frame >= 0 && m_pImageSet->GetImage(frame))
    vex->GetFixedMgr()->AddTile(x, y, m_pImageSet, frame, 0);
}

void CPatNum::StampErase() const {
  CVex* vex = Utils_Engine();
  if (m_pEraseImage && vex && vex->GetFixedMgr()) vex->GetFixedMgr()->AddTile(m_nEraseX, m_nEraseY, m_pEraseImage, 0);
}

// An unchanged number is not painted again unless forced. The value is stored before Draw, so
// after a failed Draw the same value needs force to be tried again.
bool CPatNum::SetNumber(int n, bool force) {
  if (n == m_nNumber && !force) return true;
  m_nNumber = n;
  return Draw();
}

// A hidden number paints nothing, not even the erase image, and still returns true. Otherwise the
// erase image is stamped before the new glyphs.
bool CPatNum::Draw() {
  if (m_dwFlags & kOldLayout) return OldDraw();
  if (!m_pImageSet) return false;
  if (m_dwFlags & kHidden) return true;
  StampErase();
  char text[64];
  MakeText(text, sizeof text);
  Glyphs().Layout(text, m_nDrawX, m_dwFlags, ShowZeros(), [&](int, int x, int frame, bool shown) {
    if (shown) Stamp(x, m_nDrawY, frame);
    return true;
  });
  return true;
}

// Splits a field of m_nWidth cells into blanks and digits: 42 in a width of 5 gives 3 blanks and 2
// digits, while 123456 gives 5 blanks and no digits. Blanks go before right-aligned digits and
// after left-aligned ones.
bool CPatNum::OldDraw() {
  if (!m_pImageSet) return false;
  if (m_dwFlags & kHidden) return true;
  char text[32];
  std::snprintf(text, sizeof text, "%i", m_nNumber);
  const int length = int(std::strlen(text));
  const int blanks = length < m_nWidth ? m_nWidth - length : 0;
  // A text longer than the field paints only blank cells.
  const int digits = length > m_nWidth ? 0 : m_nWidth - blanks;
  const int allBlanks = length > m_nWidth ? m_nWidth : blanks;
  StampErase();
  // The erase image has already covered the old number, so blank cells are left out then; the
  // zeros of a zero fill are still painted.
  const bool paintBlanks = !(m_dwFlags & kNeverErase) && !m_pEraseImage;
  const int step = m_nDigitWidth + m_nSpacing;
  int x = m_nDrawX;
  auto blankCells = [&](int count, int frame, int advance) {
    // x advances past unpainted cells too, which keeps right-aligned digits in place either way.
    for (int i = 0; i < count; ++i, x += advance)
      if (paintBlanks || frame != kBlankFrame) Stamp(x, m_nDrawY, frame);
  };
  if (m_dwFlags & kRight) {
    blankCells(allBlanks, (m_dwFlags & kZeroFill) ? 0 : kBlankFrame, step);
  } else if (m_dwFlags & kCentred) {
    // Centred digits shift with their count, so the whole field is blanked first and not just the
    // unused cells.
    if (paintBlanks && allBlanks) {
      x = m_nDrawX - m_nWidth * m_nDigitWidth / 2;
      blankCells(m_nWidth, kBlankFrame, m_nDigitWidth);
    }
    x = m_nDrawX - step * digits / 2;
  }
  for (int i = 0; i < digits; ++i) {
    const int frame = text[i] - '0';
    const CImage* image = frame >= 0 && frame <= 9 ? m_pImageSet->GetImage(frame) : nullptr;
    if (!image) continue;
    Stamp(x, m_nDrawY, frame);
    x += image->GetWidth() + m_nSpacing;
  }
  if (!(m_dwFlags & (kRight | kCentred))) blankCells(allBlanks, kBlankFrame, step);
  return true;
}

// Without an erase image only the old layout paints anything here, one blank frame for each cell
// of the field.
bool CPatNum::Erase() {
  if (m_dwFlags & kNeverErase) return true;
  if (m_pEraseImage) {
    StampErase();
  } else if (m_dwFlags & kOldLayout) {
    for (int i = 0; i < m_nWidth; ++i) Stamp(m_nDrawX + i * m_nDigitWidth, m_nDrawY, kBlankFrame);
  }
  return true;
}

bool CPatNum::AddDigitSplash(const char* name, int z) {
  if (!name) return false;
  if (m_dwFlags & kHidden) return true;
  CVex* vex = Utils_RunningEngine();
  if (!vex || !vex->GetDynamicMgr()) return true;
  char text[64];
  MakeText(text, sizeof text);
  // Takes the same text and layout path as the newer branch of Draw, so a splash lands on each
  // glyph shown there; hidden leading zeros and characters without a frame get none.
  Glyphs().Layout(text, m_nDrawX, m_dwFlags, ShowZeros(), [&](int, int x, int frame, bool shown) {
    if (!shown || frame < 0 || !m_pImageSet || !m_pImageSet->GetImage(frame)) return true;
    if (CSprite* splash = vex->GetDynamicMgr()->AddSprite(kSplashId, x, m_nDrawY, z, "AniAlphaForwardLogic", 0)) {
      splash->SetImage("GAME_SPLASH");
      splash->SetAni("GAME_FORWARD50", 0);
      Utils_UpdateSpriteLogicFunction(splash);
    }
    return true;
  });
  return true;
}

// The order must match Load. The image set goes in by name, to be looked up again on loading; of
// the erase data only the position is recorded.
BYTE* CPatNum::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Dword(m_dwFlags);
  w.Int(m_nNumber);
  w.Int(m_nDigitWidth);
  w.Int(m_nDrawX);
  w.Int(m_nDrawY);
  w.Int(m_nWidth);
  w.Int(m_nSpacing);
  w.Int(m_nEraseX);
  w.Int(m_nEraseY);
  w.Int(m_nCommaFrame);
  w.Int(m_nSuffixFrame);
  w.Int(m_nPrefixFrame);
  w.Text(m_pImageSet ? m_pImageSet->GetName() : "", kNameField);
  return w.Pos();
}

const BYTE* CPatNum::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  DWORD flags = 0;
  int v[11] = {};
  char name[kNameField];
  r.Dword(flags);
  for (int& x : v) r.Int(x);
  r.Text(name, sizeof name);
  // Everything is read into locals first, so a failed read returns null and leaves the object as
  // it was.
  if (!r.Ok()) return nullptr;
  m_dwFlags = flags;
  m_nNumber = v[0];
  m_nDigitWidth = v[1];
  m_nDrawX = v[2];
  m_nDrawY = v[3];
  m_nWidth = v[4];
  m_nSpacing = v[5];
  m_nEraseX = v[6];
  m_nEraseY = v[7];
  m_nCommaFrame = v[8];
  m_nSuffixFrame = v[9];
  m_nPrefixFrame = v[10];
  CVex* vex = Utils_Engine();
  // With no stored name or no valid engine the set is null, and Draw returns false until
  // SetImageSet supplies one.
  m_pImageSet = name[0] && vex && vex->IsValid() && vex->GetImageMgr() ? vex->GetImageMgr()->GetImageSet(name) : nullptr;
  return r.Pos();
}
