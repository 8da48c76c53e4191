// CBarMenuPaint: the colour chooser of a selected house (type 20): six colour buttons that start
// the paint job and Back to the house menu, with the painted rent and value and the job's needs.
#pragma once

#include "game/bar/BarMenuPlotBase.h"

class CBarMenuPaint : public CBarMenuPlotBase {
 public:
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_PAINT"; }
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
  bool RenderPlate_PaintColor(int colour);
};
