// The purchase menus tabs 2-4 show while the player's order of that resource runs: a meter sprite
// following the order, the count coming, and the resource's loop sound; when the order has ended
// they ask for the resource menu again.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/bar/BarMenuBase.h"

class CPlrResGet;

inline constexpr DWORD kBarMoneyMeterSpriteId = 40001;
inline constexpr DWORD kBarWorkersMeterSpriteId = 40002;
inline constexpr DWORD kBarMaterialsMeterSpriteId = 40003;
inline constexpr DWORD kBarTechsMeterSpriteId = 40005;

// Adds a meter sprite at the screen point whose behaviour follows the order; false when the sprite
// or its behaviour cannot be made (nothing is left behind).
bool BarMenu_AddOrderMeter(DWORD id, int x, int y, const char* set, CPlrResGet* order);
// Removes every sprite of the id.
void BarMenu_RemoveSprites(DWORD id);

// What one resource's purchase menu is made of.
struct SBarPurchaseFamily {
  int tab;
  const char* rezDir;
  const char* headerKey;
  const char* pictureSet;
  const char* meterKind;
  DWORD meterId;
  CPlrResGet* (*order)();
  bool (*running)();
  const char* oneKey;  // null: the count always goes in, grouped by thousands, through countKey
  const char* countKey;
  int resourceMenu;
  bool baseUpdate;
  int (*startLoop)();
  int (*stopLoop)(DWORD ms);
};

extern const SBarPurchaseFamily kBarWorkersHire;
extern const SBarPurchaseFamily kBarMaterialsDeliver;
extern const SBarPurchaseFamily kBarTechsHire;

class CBarMenuPurchase : public CBarMenuBase {
 public:
  explicit CBarMenuPurchase(const SBarPurchaseFamily& family) : m_Family(family) {}
  int GetTabType() const override { return m_Family.tab; }
  const char* GetRezDir() const override { return m_Family.rezDir; }
  void Update() override;
  void OnEnter() override;
  void OnExit() override;
  // Draws the count coming as the meter's text.
  virtual bool DrawMeterText();

 protected:
  bool AddSprites() override;
  void RemoveSprites() override;
  bool RenderPlate() override;

 private:
  const SBarPurchaseFamily& m_Family;
};

class CBarMenuWorkersHire : public CBarMenuPurchase {
 public:
  CBarMenuWorkersHire() : CBarMenuPurchase(kBarWorkersHire) {}
};

class CBarMenuMaterialsDeliver : public CBarMenuPurchase {
 public:
  CBarMenuMaterialsDeliver() : CBarMenuPurchase(kBarMaterialsDeliver) {}
};

class CBarMenuTechsHire : public CBarMenuPurchase {
 public:
  CBarMenuTechsHire() : CBarMenuPurchase(kBarTechsHire) {}
};
