// A decorative map sprite: its record and the engine sprite it places on the play screen.
#include "game/mapview/MapSprite.h"

#include <cctype>

#include "base/fen/FenBlock.h"
#include "base/fen/FenStrnCopy.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/DynamicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// Holds the position, image set and animation of a decorative sprite and places it on the running
// engine. Init copies the names, puts them in upper case and calls Add; Load reads the fields in
// the order Save writes them and calls Add only when asked. The m_bAdded flag bars a second
// placement, and stays false after a failed Add so that a later call can try again.
void Upper(char* s) {
  for (; *s; ++s) *s = char(std::toupper(static_cast<unsigned char>(*s)));
}

}  // namespace

void CMapSprite::Clear() {
  m_nX = m_nY = kNotPlaced;
  m_nZ = 0;
  m_szImageSet[0] = m_szAni[0] = 0;
  m_bAdded = false;
}

bool CMapSprite::Init(int x, int y, int z, const char* imageSet, const char* ani) {
  if (!imageSet || !ani || !*imageSet) return false;
  Clear();
  m_nX = x;
  m_nY = y;
  m_nZ = z;
  fen_strncpy(m_szImageSet, imageSet, sizeof m_szImageSet);
  fen_strncpy(m_szAni, ani, sizeof m_szAni);
  Upper(m_szImageSet);
  Upper(m_szAni);
  // The result is not checked: Init returns true even when no engine is running, and IsAdded tells
  // whether the sprite is up.
  Add();
  return true;
}

CSprite* CMapSprite::Add() {
  // Clear sets x to -999, so a record that was never filled in places nothing.
  if (m_nX <= kNotPlaced || m_bAdded) return nullptr;
  CDynamicMgr* dynamics = Utils_RunningEngine() ? Utils_RunningEngine()->GetDynamicMgr() : nullptr;
  CSprite* sprite = dynamics ? dynamics->AddSprite(kSpriteId, m_nX, m_nY, m_nZ, "AniCycle", 0) : nullptr;
  if (!sprite) return nullptr;
  sprite->SetImage(m_szImageSet);
  sprite->SetAni(m_szAni, 0);
  m_bAdded = true;
  return sprite;
}

BYTE* CMapSprite::Save(BYTE* out, const BYTE* end) const {
  if (!out) return nullptr;
  CFenBlockWriter w(out, end);
  w.Int(m_nX);
  w.Int(m_nY);
  w.Int(m_nZ);
  w.Text(m_szImageSet, sizeof m_szImageSet);
  w.Text(m_szAni, sizeof m_szAni);
  return w.Pos();
}

const BYTE* CMapSprite::Load(const BYTE* in, const BYTE* end, bool place) {
  if (!in) return nullptr;
  CFenBlockReader r(in, end);
  r.Int(m_nX);
  r.Int(m_nY);
  r.Int(m_nZ);
  r.Text(m_szImageSet, sizeof m_szImageSet);
  r.Text(m_szAni, sizeof m_szAni);
  if (!r.Ok()) return nullptr;
  if (place) Add();
  return r.Pos();
}
