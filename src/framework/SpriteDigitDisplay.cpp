// CSpriteDigitDisplay: making, placing, updating and removing the digit sprites.
#include "framework/SpriteDigitDisplay.h"

#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Shows a number as a row of sprites, the lowest digit at the right. Init records each sprite's
// pointer and brand, then places the row and sets the value. Later work reaches the sprites
// through GetDigit, which looks up the brand and gives null for one the engine has dropped, so
// callers skip it.
CSprite* CSpriteDigitDisplay::GetDigit(int i) const {
  if (!m_pBrands || i < 0 || i >= m_nDigits || !m_pVex || !m_pVex->IsValid()) return nullptr;
  // Through the brand: the engine may have deleted the sprite since (its own Term, a
  // removal of all objects), and a kept pointer would then dangle.
  CSprite* sprite = m_pVex->GetDynamicMgr()->GetSpriteFromBrand(m_pBrands[i]);
  return sprite == m_pSprites[i] ? sprite : nullptr;
}

bool CSpriteDigitDisplay::Init(CVex* vex, const char* imageSetName, int n, int value, int x, int y, int z) {
  Term();
  if (!vex || !imageSetName || n < 1 || !vex->GetDynamicMgr()) return false;
  m_nDigits = n;
  m_nX = x;
  m_nY = y;
  m_pVex = vex;
  // Differs from value on purpose, or the SetVal call at the end would see no change and leave the
  // images unset.
  m_nVal = value - 1;
  m_pSprites = new CSprite*[size_t(n)]();
  m_pBrands = new DWORD[size_t(n)]();
  for (int i = 0; i < n; ++i) {
    CSprite* sprite = vex->GetDynamicMgr()->AddSprite(0, 0, 0, z, "DoNothing", 0);
    if (sprite) {
      m_pSprites[i] = sprite;
      m_pBrands[i] = sprite->GetBrand();
      sprite->SetImage(imageSetName);
    }
    if (!sprite || !sprite->GetImage()) {
      // Term would do nothing here, as m_bInit is still false. Slots not yet filled hold null, so
      // GetDigit skips them.
      RemoveSprites();
      return false;
    }
    if (i == 0) SetDigitSpacing(sprite->GetImage()->GetWidth());
  }
  Place();
  // Must come before SetVal, which returns at once while this is false.
  m_bInit = true;
  SetVal(value);
  return true;
}

void CSpriteDigitDisplay::Place() {
  for (int i = 0; i < m_nDigits; ++i) {
    if (CSprite* sprite = GetDigit(i)) {
      sprite->SetX(m_nX + m_nOffset + i * m_nSpacing);
      sprite->SetY(m_nY);
    }
  }
}

void CSpriteDigitDisplay::SetVal(int value) {
  if (!m_bInit || value == m_nVal) return;
  int rest = value;
  for (int i = m_nDigits - 1; i >= 0; --i) {
    // With three digits, 42 shows as 042 and 1234 as 234.
    if (CSprite* sprite = GetDigit(i)) sprite->SetImage(DWORD(rest % 10));
    rest /= 10;
  }
  m_nVal = value;
}

void CSpriteDigitDisplay::SetPos(int x, int y) {
  if (!m_bInit || (x == m_nX && y == m_nY)) return;
  m_nX = x;
  m_nY = y;
  Place();
}

void CSpriteDigitDisplay::SetDigitSpacing(int spacing) {
  m_nSpacing = spacing;
  // Three digits spaced 20 apart give -20, so they stand at x-20, x and x+20.
  m_nOffset = -(spacing * (m_nDigits - 1)) / 2;
}

void CSpriteDigitDisplay::RemoveSprites() {
  for (int i = 0; i < m_nDigits; ++i)
    if (CSprite* sprite = GetDigit(i)) sprite->Remove();
  delete[] m_pSprites;
  delete[] m_pBrands;
  m_pSprites = nullptr;
  m_pBrands = nullptr;
  m_bInit = false;
}

void CSpriteDigitDisplay::Term() {
  if (m_bInit) RemoveSprites();
}
