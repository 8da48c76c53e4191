// CBarMenuConstructHouse (type 10): the six house models to build on the selected lot, locked by
// the level's schedule, each explained on the plate; and CBarMenuConstructHouseMore (type 11),
// the reduced variant with the two largest models and fixed English texts.
#pragma once

#include "game/bar/BarMenuBase.h"

class CBarMenuConstructHouse : public CBarMenuBase {
 public:
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_CONSTRUCTHOUSE"; }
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

  // 98 the more header, 99 the back header, 0 the default header, else the model's.
  bool DrawModelHeader(int model);
  bool DrawModelPicture(int model);
  bool RenderPlate_Ex(int model);
  bool RenderPlate_Default();
  bool RenderPlate_Back();
  bool RenderPlate_More();

 private:
  // The plates about the lot itself: a header, the lot's picture and value, and a button text.
  bool RenderPlate_Lot(int header, const char* valueKey, const char* buttonKey, const char* buttonDef);
};

class CBarMenuConstructHouseMore : public CBarMenuConstructHouse {
 public:
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_CONSTRUCTHOUSEMORE"; }
  bool OnCommand(int id) override;
  bool OnDisabledButtonClick(int /*id*/) override { return false; }

 protected:
  bool AddGuiButtons() override;
  bool RenderPlate() override;

 private:
  bool DrawMoreHeader(int model);
  bool DrawMoreFooter(int model);
  bool RenderMore_Default();
  bool RenderMore_Back();
  bool RenderMore_Model(int model);
};

// What stands between a model and its construction on the selected lot.
struct SConstructNeeds {
  int workers = 0;
  int materials = 0;
  int seconds = 0;
  bool canStart = false;
  bool workersShort = false;
  bool materialsShort = false;
  bool blueprintMissing = false;
};
// False when the lot's model has no construction job.
bool BarMenu_GetConstructNeeds(int model, SConstructNeeds& needs);
