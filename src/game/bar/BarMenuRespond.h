// CBarMenuRespond: the menu of a house struck by an incident (type 29): the one emergency
// response that matches it, for its price.
#pragma once

#include "game/bar/BarMenuPlotBase.h"

class CBarMenuRespond : public CBarMenuPlotBase {
 public:
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_RESPOND"; }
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
  bool RenderPlate_Response(int id);
};
