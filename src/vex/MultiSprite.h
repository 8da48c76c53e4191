// A sprite that owns a list of child sprites, draws them in list order and runs their
// behaviours when its own behaviour asks.
#pragma once

#include "base/platform/MFCLists.h"
#include "vex/Sprite.h"

class CMultiSprite : public CSprite {
 public:
  CMultiSprite(CVex* vex, DWORD id, DWORD flags) : CSprite(vex, id, flags) {}
  ~CMultiSprite() override;

  BOOL IsValid() override { return m_pLogic != nullptr; }
  void Term() override;
  int GetType() override { return VEXTYPE_MULTISPRITE; }
  using CSprite::Init;
  BOOL Init(int x, int y, int z, CLogic* logic) override;
  void Draw(CVirtPage* work) override;
  void Erase(CVirtPage* work, CVirtPage* back) override;
  void Swap(CViewPage* view, CVirtPage* work, CVirtPage* back) override;
  void SwapSafe(CViewPage* view, CVirtPage* work, CVirtPage* back) override;

  CSprite* AddSprite(DWORD id, int x, int y, int z, const char* logicName, DWORD flags);
  CSprite* AddSprite(DWORD id, int x, int y, int z, CLogic* logic, DWORD flags);
  int AddSprite(CSprite* sprite);
  // Unlinks the child without destroying it; the caller then owns it.
  int RemoveSprite(CSprite* sprite);
  void RemoveAllSprites();
  int UpdateSpriteLogics();
  CSprite* GetFirstSprite();
  CSprite* GetNextSprite();
  int GetNumSprites() const { return m_children.GetCount(); }

 protected:
  CObList m_children{10};
  POSITION m_posCursor = nullptr;
};
