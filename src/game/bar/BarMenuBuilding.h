// CBarMenuBuilding: the menu of a selected special building (type 15): its description, the bank's
// income meter, the lightning speed-ups of the workshop and the tech center, and demolition.
#pragma once

#include "base/platform/WinTypes.h"
#include "game/bar/BarMenuPlotBase.h"

class CMapPlot;

inline constexpr DWORD kBarIncomeMeterSpriteId = 40005;
inline constexpr DWORD kBarIncomeMeterBackSpriteId = 40006;
inline constexpr int kBarLightningPrice = 75000;

// The income meter of a continuous job (a bank's interest, a shop's profit): its background and
// its fill following the plot's job, shown or hidden at once. False when a sprite cannot be made.
bool BarMenu_AddIncomeMeter(CMapPlot* plot, bool hidden);
void BarMenu_ShowIncomeMeter(bool shown);
void BarMenu_RemoveIncomeMeter();

class CBarMenuBuilding : public CBarMenuPlotBase {
 public:
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_BUILDING"; }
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
  bool AddSprites() override;
  void RemoveSprites() override;
  bool RenderPlate() override;

 private:
  bool HasBankMeter() const;
};
