// CBarMenuOffer (type 18): a buyer's offer for one of the player's listed properties, accepted or
// refused; and CBarMenuBuyHouse (type 17): a bid for a house raised or lowered in steps on a number
// display.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/bar/BarMenuPlotBase.h"

class CSprite;
class CSpriteNum;

inline constexpr DWORD kBarOfferNumberSpriteId = 40007;

class CBarMenuOffer : public CBarMenuPlotBase {
 public:
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_OFFER"; }
  int GetTabType() const override { return 5; }
  bool OnCommand(int id) override;
  bool OnButtonHoverChange(int /*id*/) override {
    Draw();
    return true;
  }

 protected:
  bool AddGuiButtons() override;
  void RemoveGuiButtons() override;
  bool RenderPlate() override;
};

class CBarMenuBuyHouse : public CBarMenuBase {
 public:
  CBarMenuBuyHouse() { m_pOfferNum = nullptr; }
  bool Init(int type) override;
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_BUYHOUSE"; }
  int GetTabType() const override { return 5; }
  bool OnCommand(int id) override;
  // The amount shown, 0 without a display.
  int GetOfferAmount() const;
  int GetOfferStep() const { return m_nOfferStep; }

 protected:
  bool AddGuiButtons() override;
  void RemoveGuiButtons() override;
  bool RenderPlate() override;

 private:
  CSpriteNum* m_pOfferNum;  // the engine owns the display
  int m_nOfferStep = 1000;
};
