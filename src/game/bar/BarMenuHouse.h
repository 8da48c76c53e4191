// CBarMenuHouse: the menu of a selected house (type 13): buying it three ways when it is the
// town's; selling, unlisting, upgrading, painting, inspecting, landscaping, the permit, energy
// savers, repair, restoring and demolishing when it is the player's; a plate for each hover.
#pragma once

#include "game/bar/BarMenuPlotBase.h"

class CBarMenuHouse : public CBarMenuPlotBase {
 public:
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_HOUSE"; }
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
  bool DrawHouseHeader();
  bool DrawDefaultPicture();
  // The house header, the default picture and the rent and value lines; false without a house.
  bool DrawStandard();
  // A slot's header ("FIS_HOUSE_14", "FIS_HOUSE_SAVER" or "FIS_HOUSE_24") with the name upper-cased
  // for English.
  void DrawNamedHeader(const char* key, const char* name);
  bool RenderPlate_Default();
  bool RenderPlate_Buy(int id);
  bool RenderPlate_Sell();
  bool RenderPlate_Unlist();
  bool RenderPlate_Upgrade();
  bool RenderPlate_Paint();
  bool RenderPlate_Inspect();
  bool RenderPlate_Landscape();
  bool RenderPlate_Permit();
  bool RenderPlate_Saver();
  bool RenderPlate_Repair();
  bool RenderPlate_Restore();
  bool RenderPlate_Demolish();
};
