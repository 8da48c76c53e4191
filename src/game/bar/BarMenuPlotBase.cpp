// The plot menus' shared drawing: name header, model picture and one-key button texts.
#include "game/bar/BarMenuPlotBase.h"

#include <cstdio>

#include "base/fen/Utils.h"
#include "game/town/House.h"

// Copies what is to be shown into local buffers and passes them to the base menu's drawing calls,
// keeping nothing between calls. The house name is copied because cutting and raising the letters
// change the text in place; without a selected house nothing is drawn and the answer is false.
bool CBarMenuPlotBase::DrawNameHeader() {
  CHouse* house = GetSelectedHouse();
  if (!house) return false;
  char name[64] = {};
  std::snprintf(name, sizeof name, "%s", house->GetName());
  CutToCharacter(name);
  UpperForLanguage(name);
  return DrawHeaderText(name);
}

void CBarMenuPlotBase::DrawModelPicture(int model, int frame, bool icons) {
  // Model 16, for example, gives the set GAME_BAR_HOUSES_MODELS_HOUSE16.
  char set[64] = {};
  std::snprintf(set, sizeof set, "GAME_BAR_HOUSES_MODELS_HOUSE%i", model);
  DrawPicture(set, frame);
  if (icons) DrawHouseIcons();
}

void CBarMenuPlotBase::DrawButtonKey(const char* key) {
  char text[256] = {};
  Format(text, sizeof text, key, "");
  DrawButtonText(text);
}

void CBarMenuPlotBase::DrawButtonKeyMoney(const char* key, int amount) {
  char money[64] = {};
  Utils_FormatMoneyString(money, sizeof money, amount);
  char text[256] = {};
  Format(text, sizeof text, key, "%s", money);
  DrawButtonText(text);
}
