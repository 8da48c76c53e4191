// CBarMenuPlot: the menu of a selected empty lot (type 9): buy it at full price, with an offer or
// a low bid, sell or unlist it, and open the five construction menus on it.
#pragma once

#include "game/bar/BarMenuBase.h"

class CBarMenuPlot : public CBarMenuBase {
 public:
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_PLOT"; }
  int GetTabType() const override { return 5; }
  bool OnCommand(int id) override;
  bool OnButtonHoverChange(int /*id*/) override {
    Draw();
    return true;
  }
  bool OnDisabledButtonClick(int id) override;

 protected:
  bool AddGuiButtons() override;
  void RemoveGuiButtons() override;
  bool RenderPlate() override;

 private:
  bool DrawPlotHeader();
  bool DrawDefaultPicture();
  // Header, picture and the lot's value, then the plate's own line and the button text.
  bool RenderCommon();
  void DrawButtonKey(const char* key, const char* def);
  void DrawButtonKeyMoney(const char* key, const char* def, int amount);
  bool RenderPlate_Default();
  bool RenderPlate_Buy();
  bool RenderPlate_Bid(bool offerLess);
  bool RenderPlate_Sell();
  bool RenderPlate_Unlist();
  bool RenderPlate_Construct(int id);
};
