// The play-mode object: mode number, background stamp, end-of-level and game-over signs.
#include "framework/ModeMgr.h"

#include "base/fen/FenBlock.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Keeps the current play mode, stamps its background and runs the end-of-level and game-over
// signs. Each sign is a sprite with a fixed id in the dynamic manager, and looking up that id is
// how the object knows whether the sign is up. After surfaces are restored, OnRestore repaints the
// signs' images.
CModeMgr* g_pModeMgr = nullptr;

// The range is checked before Term, so a refused mode leaves the running one untouched.
bool CModeMgr::Init(int mode) {
  if (mode < 0 || mode > 1) return false;
  Term();
  m_nMode = mode;
  Draw();
  AddButtons();
  return true;
}

void CModeMgr::Draw() {
  if (m_pVex && m_pVex->GetFixedMgr()) m_pVex->GetFixedMgr()->AddTile(512, 384, "PLAY_SCREENS", 1, 0);
}

BYTE* CModeMgr::Save(BYTE* out, const BYTE* end) {
  CFenBlockWriter w(out, end);
  w.Int(m_nMode);
  return w.Pos();
}

const BYTE* CModeMgr::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int mode = 0;
  // Only the two modes there are come back; anything else refuses the record.
  if (!r.IntIn(mode, 0, 1)) return nullptr;
  // Reached only for a valid value, so a refused record leaves the old mode in place.
  m_nMode = mode;
  return r.Pos();
}

CSprite* CModeMgr::DoEndLevel() {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  return objects ? objects->AddSprite(kEndLevelSignId, 0, 0, 3000, "LevelEndSignLogic", 0) : nullptr;
}

CSprite* CModeMgr::DoGameOver() {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  return objects ? objects->AddSprite(kGameOverSignId, 0, 0, 3000, "GameOverSignLogic", 0) : nullptr;
}

// No separate flag is kept: the answer turns false as soon as the sprite is gone.
bool CModeMgr::IsDoingEndLevel() {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  return objects && objects->GetSpriteFromID(kEndLevelSignId);
}

bool CModeMgr::IsDoingGameOver() {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  return objects && objects->GetSpriteFromID(kGameOverSignId);
}

// Image 0 of the set serves as the source and is copied over image 1. Nothing happens while the
// sign's sprite does not exist.
void CModeMgr::RedrawSign(DWORD signId, const char* setName) {
  CDynamicMgr* objects = m_pVex ? m_pVex->GetDynamicMgr() : nullptr;
  CImageMgr* images = m_pVex ? m_pVex->GetImageMgr() : nullptr;
  if (!objects || !images || !objects->GetSpriteFromID(signId)) return;
  CImage* source = images->GetImage(setName, 0);
  CImage* target = images->GetImage(setName, 1);
  if (source && target) target->Copy(source);
}

void CModeMgr::DrawEndLevel() { RedrawSign(kEndLevelSignId, "GAME_ENDLEVEL"); }
void CModeMgr::DrawGameOver() { RedrawSign(kGameOverSignId, "GAME_GAMEOVER"); }

void CModeMgr::DrawEndLevelText(CImage* image, const char* text, const RECT& rect, int size, DWORD format) {
  // Text goes through a settable function pointer; until it is set, the call draws nothing.
  if (!image || !text || !s_pfnDrawText) return;
  s_pfnDrawText(image, text, rect, "Primary", size, 0xFFFFFF, 255, 2, 2, 0, 75, format);
}

void CModeMgr::DrawGameOverText(CImage* image, const char* text, const RECT& rect, DWORD format) {
  if (!image || !text || !s_pfnDrawText) return;
  s_pfnDrawText(image, text, rect, "Primary", 1500, 0xFFFFFF, 255, 1, 1, 0, 128, format);
}

bool CModeMgr::OnRestore() {
  // Both can be called without asking which sign is up, as RedrawSign skips an absent one.
  DrawEndLevel();
  DrawGameOver();
  return true;
}
