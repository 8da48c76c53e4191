// The money and goals menu: the rent meter sprite on the player's rent cycle, the rent lines, the
// campaign line and the goal list, every text formatted with names and labels as arguments.
#include "game/bar/BarMenuMoney.h"

#include <cstdio>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/Utils.h"
#include "framework/FenText.h"
#include "game/bar/BarMenuPurchase.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/app/GameText.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"

namespace {

RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

}  // namespace

bool CBarMenuMoney::AddSprites() {
  return BarMenu_AddOrderMeter(kBarMoneyMeterSpriteId, GetCenterX() - 182, GetCenterY() - 9, "GAME_BAR_METERS_MONEY",
                               g_Player.GetMoneyResGet());
}

void CBarMenuMoney::RemoveSprites() { BarMenu_RemoveSprites(kBarMoneyMeterSpriteId); }

bool CBarMenuMoney::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawHeaderTextFif("FIS_GENERAL_MONEY_AND_GOALS");
  DrawPicture(GetRezDir(), 1);
  DrawImage("GAME_BAR_METERS_MONEY", 2, 320, 51);
  DrawMeterTextExFif("FIS_MONEY_3", 320, 20);

  char money[64] = {};
  char text[128] = {};
  Utils_FormatMoneyString(money, sizeof money, g_MapMgr.GetCollectableRentForPlayer(&g_Player));
  Format(text, sizeof text, "FIS_MONEY_1", "%s", money);
  if (!DrawPlateText(text, Rect(120, 77, 520, 93), 850, 0x801)) return false;
  Utils_FormatMoneyString(money, sizeof money, g_MapMgr.GetPotentialRentForPlayer(&g_Player));
  Format(text, sizeof text, "FIS_MONEY_2", "%s", money);
  if (!DrawPlateText(text, Rect(120, 97, 520, 113), 850, 0x801)) return false;

  DrawCampaignLine();
  DrawGoalList();
  return true;
}

void CBarMenuMoney::DrawCampaignLine() {
  char key[48] = {};
  std::snprintf(key, sizeof key, "FIS_MONEY_CAMPAIGN_NAME_%i", g_LevelMgr.GetTrack());
  // The name is a finished text that goes in as an argument, never a format; a missing one is
  // the empty text.
  char name[61] = {};
  NoteKey(key);
  FenInfoLoadString(key, name, sizeof name, "");
  CutToCharacter(name);
  char text[128] = {};
  Format(text, sizeof text, "FIS_MONEY_4", "%s %i", name, g_LevelMgr.GetLevel());
  DrawPlateText(text, Rect(502, -2, 982, 14), 850, 0x804);
}

void CBarMenuMoney::DrawGoalList() {
  RECT rc = Rect(526, 16, 982, 80);
  // Labels are copied out at once: no goal is kept past this composition.
  for (CGoalBase* goal = g_GoalMgr.GetFirstGoal(); goal; goal = g_GoalMgr.GetNextGoal()) {
    if (goal->IsHidden()) continue;
    char label[kGoalLabelSize] = {};
    bool twoLines = false;
    if (goal->FormatLabelString(label)) {
      label[kGoalLabelSize - 1] = '\0';
      CutToCharacter(label);
      DrawImage("GAME_BAR_ICONS_GOALS", goal->IsMet() ? 2 : 1, rc.left - 15, rc.top + 7);
      twoLines = DrawPlateText(label, rc, 850, 0xC05) && g_FenText.GetLastNumLinesDrawn() > 1;
    }
    const int step = twoLines ? 33 : 21;
    rc.top += step;
    rc.bottom += step;
  }
}
