// The paint menu: a button per colour (the house's own colour disabled) and Back; plates with the
// painted rent and value, the job's needs and the colour's name lowered without touching any
// multibyte character.
#include "game/bar/BarMenuPaint.h"

#include <cstdio>

#include "game/bar/Bar.h"
#include "game/bar/BarReach.h"
#include "game/goals/GoalBase.h"
#include "game/town/House.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"

namespace {

constexpr int kFirstColour = 3411, kLastColour = 3416, kBack = 3354;
const char* const kColourSets[] = {"GAME_BAR_BUTTONS_COLORRED",  "GAME_BAR_BUTTONS_COLORORANGE",
                                   "GAME_BAR_BUTTONS_COLORGREEN", "GAME_BAR_BUTTONS_COLORBLUE",
                                   "GAME_BAR_BUTTONS_COLORPURPLE", "GAME_BAR_BUTTONS_COLORPINK"};

}  // namespace

bool CBarMenuPaint::AddGuiButtons() {
  RemoveGuiButtons();
  CHouse* house = GetSelectedHouse();
  if (!GetSelectedPlot() || !house || !GetGuiMgr()) return false;
  for (int colour = 1; colour <= 6; ++colour)
    AddGuiButton(kFirstColour + colour - 1, 415 + 84 * (colour - 1), 704, kColourSets[colour - 1],
                 house->GetPaintColor() == colour, false, 5);
  AddGuiButton(kBack, 919, 704, "GAME_BAR_BUTTONS_BACK", false, false, 5);
  return true;
}

void CBarMenuPaint::RemoveGuiButtons() {
  for (int id = kFirstColour; id <= kLastColour; ++id) RemoveGuiButton(id);
  RemoveGuiButton(kBack);
}

bool CBarMenuPaint::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  if (id == kBack) {
    g_Bar.SetMenu(13, true);
    return true;
  }
  if (id < kFirstColour || id > kLastColour) return false;
  // The house's own colour is refused as its disabled button was; the job tests the rest.
  const int colour = id - kFirstColour + 1;
  if (house->GetPaintColor() != colour) plot->StartPaintJob(colour);
  g_MapMgr.SetBarMenuForPlot(plot, true);
  return true;
}

bool CBarMenuPaint::OnDisabledButtonClick(int /*id*/) {
  if (g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive()) return true;
  if (!GetSelectedPlot() || !GetSelectedHouse()) return false;
  g_Worker.StartTalking("Worker_AlreadyPaintedThatColor", 0, false);
  return true;
}

bool CBarMenuPaint::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  CHouse* house = GetSelectedHouse();
  if (!GetSelectedPlot() || !house) return false;
  DrawNameHeader();
  DrawModelPicture(house->GetModel(), house->GetOwner(), true);
  // A first coat adds 5 to the appeal; a new colour adds nothing.
  const int extra = house->IsPainted() ? 0 : 5;
  DrawLineItemFif_Money(1, "FIS_GENERAL_PAINTED_INCOME", house->GetRent(extra));
  DrawLineItemFif_Money(2, "FIS_GENERAL_PAINTED_VALUE", house->GetValue(extra));
  const int id = GetMouseID();
  if (id >= kFirstColour && id <= kLastColour) return RenderPlate_PaintColor(id - kFirstColour + 1);
  DrawButtonKey(id == kBack ? "FIS_CONSTRUCT_HOUSE_9" : "FIS_PAINT_8");
  return true;
}

bool CBarMenuPaint::RenderPlate_PaintColor(int colour) {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  int workers = 0, materials = 0, seconds = 0;
  plot->GetPaintJobResources(&workers, &materials, &seconds);
  if (house->GetOwner() == 1) {
    DrawLineItem_Workers(3, workers, g_Player.GetNumAvailableWorkers() >= workers);
    DrawLineItem_Materials(4, materials, g_Player.GetMaterials() >= materials);
  }
  // The colour's name goes in lowered, ASCII letters only, so other languages' letters stay whole.
  char word[32] = {};
  std::snprintf(word, sizeof word, "%s", CHouse::GetPaintColorNameForText(colour));
  CutToCharacter(word);
  GoalLabel_LowerAscii(word);
  char text[256] = {};
  Format(text, sizeof text, house->GetPaintColor() == colour ? "FIS_PAINT_6" : "FIS_PAINT_7", "%s", word);
  DrawButtonText(text);
  return true;
}
