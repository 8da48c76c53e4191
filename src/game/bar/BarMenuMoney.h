// CBarMenuMoney: the money tab's menu, with the rent lines and the rent meter, the campaign line
// and the level's visible goals with their check marks.
#pragma once

#include "game/bar/BarMenuBase.h"

class CBarMenuMoney : public CBarMenuBase {
 public:
  int GetTabType() const override { return 1; }
  const char* GetRezDir() const override { return "GAME_BAR_MENUS_MONEY"; }

 protected:
  bool AddSprites() override;
  void RemoveSprites() override;
  bool RenderPlate() override;

 private:
  void DrawCampaignLine();
  void DrawGoalList();
};
