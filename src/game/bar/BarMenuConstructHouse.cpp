// The house construction menus: model buttons disabled by the lot's readiness and locked by the
// level's schedule, the plate of each model (rent, value, workers, materials and why it can or
// cannot be built), and the start of the job, checked again when the click arrives.
#include "game/bar/BarMenuConstructHouse.h"

#include <cstdio>

#include "base/fen/FenStrnCopy.h"
#include "base/fen/Utils.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/bar/Bar.h"
#include "game/bar/BarReach.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"

namespace {

// Offers houses for the selected lot, explains on hover whether each can be built, and starts the
// job on a click. A button id carries its model number, so ModelOf links the buttons, the hover
// plates and the commands. BarMenu_GetConstructNeeds gathers the costs and shortages that the
// model plates of both menus turn into text. The reduced menu has its own buttons and plates but
// passes its clicks to the full menu's OnCommand, where the lot is asked again before a job
// starts.
constexpr int kFirstModelId = 3060;
constexpr int kBack = 3354;
constexpr int kMore = 3356;
constexpr int kButtonY = 704;

// Id 3063 gives model 3. Ids outside 3061 to 3066 give 0, which callers read as "not a model
// button", so model 0 can never be chosen through an id.
int ModelOf(int id) { return id > kFirstModelId && id <= kFirstModelId + 6 ? id - kFirstModelId : 0; }

// The model's name from the building table, cut on a character boundary to `room` - 1 bytes.
bool ModelName(int model, char* out, size_t room) {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  if (!row) return false;
  fen_strncpy(out, row->szName, room);
  return true;
}

}  // namespace

// The shortage flags only explain a refusal; canStart is the plot's own answer and can be false
// with no flag set, so callers need a general text as well. A need equal to the stock is not
// short: 4 workers needed with 4 available passes. On false the numbers must not be used.
bool BarMenu_GetConstructNeeds(int model, SConstructNeeds& needs) {
  needs = SConstructNeeds{};
  CMapPlot* plot = g_MapMgr.GetSelectedPlot();
  if (!plot) return false;
  needs.canStart = plot->CanStartConstructJob(model);
  if (!plot->GetConstructJobResources(model, &needs.workers, &needs.materials, &needs.seconds)) return false;
  needs.materialsShort = g_Player.GetMaterials() < needs.materials;
  needs.workersShort = g_Player.GetNumAvailableWorkers() < needs.workers;
  needs.blueprintMissing = !g_Player.IsBlueprintOwned(model);
  return true;
}

// ---- the six models ----

bool CBarMenuConstructHouse::AddGuiButtons() {
  RemoveGuiButtons();
  CMapPlot* plot = GetSelectedPlot();
  if (!plot || !GetSelectedHouse() || !GetGuiMgr()) return false;
  const bool tutorial = g_LevelMgr.IsTutorialLevel();
  // Seven buttons would start at 625 - 294 = 331 and the tutorial's six at 625 - 252 = 373, so the
  // lower limit of 400 decides both. The models then stand at 400 to 820 in steps of 84, and the
  // back button at 904.
  int x = 625 - (tutorial ? 6 : 7) * 84 / 2;
  if (x < 400) x = 400;
  for (int model = 1; model <= 6; ++model) {
    const int id = kFirstModelId + model;
    char set[48] = {};
    std::snprintf(set, sizeof set, "GAME_BAR_BUTTONS_HOUSE%02i", model);
    bool disabled = !plot->CanStartConstructJob(model);
    // The level's lock overrides the lot's answer: a model that could be built here still gets the
    // locked picture and a disabled button.
    if (IsBarMenuButtonLocked(id)) {
      std::snprintf(set, sizeof set, "GAME_BAR_BUTTONS_HOUSE%02i_LOCKED", model);
      disabled = true;
    }
    AddGuiButton(id, x, kButtonY, set, disabled, false, 5);
    x += 84;
  }
  if (!tutorial) AddGuiButton(kBack, x, kButtonY, "GAME_BAR_BUTTONS_BACK", false, false, 5);
  return true;
}

// Goes by id, and the range 3061 to 3066 also covers the two model buttons of the reduced menu.
void CBarMenuConstructHouse::RemoveGuiButtons() {
  for (int id = kFirstModelId + 1; id <= kFirstModelId + 6; ++id) RemoveGuiButton(id);
  RemoveGuiButton(kMore);
  RemoveGuiButton(kBack);
}

bool CBarMenuConstructHouse::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  if (!plot) return false;
  if (const int model = ModelOf(id)) {
    // Resources, lot and level may have changed since the buttons were built.
    if (IsBarMenuButtonLocked(id) || !plot->CanStartConstructJob(model)) return true;
    // The bar changes menu only when the job really started; otherwise this menu stays. A refused
    // click still returns true, since the id belongs to this menu.
    if (plot->StartConstructJob(model)) {
      // This menu is retired by the change; nothing of it is touched afterwards.
      g_Bar.SetMenu(16, false);
    }
    return true;
  }
  if (id == kBack) {
    g_Bar.SetMenu(9, true);
    return true;
  }
  if (id == kMore) {
    g_Bar.SetMenu(11, true);
    return true;
  }
  return false;
}

bool CBarMenuConstructHouse::OnDisabledButtonClick(int id) {
  if (g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive()) return true;
  // The lock is looked at first, so a locked model gets the locked speech even when the lot is not
  // ready either.
  g_Worker.StartTalking(IsBarMenuButtonLocked(id) ? "Worker_CantConstructHouseLocked" : "Worker_CantConstructHouse",
                        0, false);
  return true;
}

bool CBarMenuConstructHouse::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  if (const int model = ModelOf(GetMouseID())) return RenderPlate_Ex(model);
  if (GetMouseID() == kBack) return RenderPlate_Back();
  if (GetMouseID() == kMore) return RenderPlate_More();
  // Reached when the pointer is over none of this menu's buttons, including a mouse id of 0.
  return RenderPlate_Default();
}

// 98 and 99 are not models but stand for the headings of the more and back plates, so they must be
// caught before the table lookup. Model 0 is the plain heading; its name is looked up but not
// shown.
bool CBarMenuConstructHouse::DrawModelHeader(int model) {
  if (model == 98) return DrawHeaderTextFif("FIS_CONSTRUCT_HOUSE_18");
  if (model == 99) return DrawHeaderTextFif("FIS_CONSTRUCT_HOUSE_19");
  char name[64] = {};
  if (!ModelName(model, name, sizeof name)) return false;
  // A split character at the end is dropped before the name is changed to upper case or placed
  // into a longer text.
  CutToCharacter(name);
  UpperForLanguage(name);
  char text[128] = {};
  if (model == 0)
    Format(text, sizeof text, "FIS_CONSTRUCT_HOUSE_11", "CONSTRUCT HOUSE");
  else
    Format(text, sizeof text, "FIS_CONSTRUCT_HOUSE_10", "CONSTRUCT HOUSE: %s", name);
  return DrawHeaderText(text);
}

bool CBarMenuConstructHouse::DrawModelPicture(int model) {
  CHouse* house = GetSelectedHouse();
  if (!house) return false;
  char set[64] = {};
  std::snprintf(set, sizeof set, "GAME_BAR_HOUSES_MODELS_HOUSE%i", model);
  // The owner number selects the picture's frame. Model 0 gives the set ending in HOUSE0, which
  // the plates without a chosen model use.
  return DrawPicture(set, house->GetOwner());
}

// Common body of the default and back plates, which differ only in heading, value line and button
// text. The value comes from the house on the lot, not from the building table.
bool CBarMenuConstructHouse::RenderPlate_Lot(int header, const char* valueKey, const char* buttonKey,
                                             const char* buttonDef) {
  CHouse* house = GetSelectedHouse();
  if (!house) return false;
  DrawModelHeader(header);
  DrawModelPicture(0);
  DrawLineItemFif_Money(1, valueKey, house->GetValue(0));
  char text[256] = {};
  Format(text, sizeof text, buttonKey, buttonDef);
  return DrawButtonText(text);
}

bool CBarMenuConstructHouse::RenderPlate_Default() {
  return RenderPlate_Lot(0, "FIS_CONSTRUCT_HOUSE_14", "FIS_CONSTRUCT_HOUSE_1", "Choose a house to build on this lot.");
}

bool CBarMenuConstructHouse::RenderPlate_Back() {
  return RenderPlate_Lot(99, "FIS_CONSTRUCT_HOUSE_17", "FIS_CONSTRUCT_HOUSE_9", "Go back to the lot menu.");
}

bool CBarMenuConstructHouse::RenderPlate_More() {
  const HouseData_struct* lot = HD_GetDataStructFromModel(0);
  DrawModelHeader(98);
  char money[64] = {};
  // The value is taken from the table row of model 0; a missing row is shown as zero instead of
  // failing the plate.
  Utils_FormatMoneyString(money, sizeof money, lot ? lot->i[kHDValue] : 0);
  char footer[128] = {};
  Format(footer, sizeof footer, "FIS_CONSTRUCT_HOUSE_12", "Lot value: %s", money);
  DrawFooterText(footer, false);
  DrawModelPicture(0);
  char body[256] = {};
  Format(body, sizeof body, "FIS_CONSTRUCT_HOUSE_8", "Choose one of the larger houses to build on this lot.");
  return DrawBodyText(body);
}

bool CBarMenuConstructHouse::RenderPlate_Ex(int model) {
  CMapPlot* plot = GetSelectedPlot();
  char name[60] = {};
  if (!plot || !GetSelectedHouse() || !ModelName(model, name, sizeof name)) return false;
  CutToCharacter(name);
  DrawModelHeader(model);
  DrawModelPicture(model);
  SConstructNeeds needs;
  // A failure here leaves the heading and picture already drawn, without cost lines or a button
  // text.
  if (!BarMenu_GetConstructNeeds(model, needs)) return false;
  DrawLineItemFif_Money(1, "FIS_CONSTRUCT_HOUSE_15", HD_GetRentForModel(plot, model, 0));
  DrawLineItemFif_Money(2, "FIS_CONSTRUCT_HOUSE_16", HD_GetValueForModel(plot, model));
  DrawLineItem_Workers(3, needs.workers, !needs.workersShort);
  DrawLineItem_Materials(4, needs.materials, !needs.materialsShort);
  // The general text stays when the lot refuses but neither lock, blueprint, workers nor materials
  // explains it.
  const char* key = "FIS_CONSTRUCT_HOUSE_7";
  const char* def = "You can't build the %s here right now.";
  // The lock is tested before canStart, matching AddGuiButtons and OnCommand; otherwise a locked
  // model on a ready lot would invite a click that is refused. The hovered id belongs to the model
  // passed in, as RenderPlate derived one from the other.
  if (IsBarMenuButtonLocked(GetMouseID())) {
    key = "FIS_CONSTRUCT_HOUSE_21";
    def = "The %s is not available yet.";
  } else if (needs.canStart) {
    key = "FIS_CONSTRUCT_HOUSE_2";
    def = "Click to build the %s.";
  } else if (needs.blueprintMissing) {
    key = "FIS_CONSTRUCT_HOUSE_3";
    def = "You need the blueprint to build the %s.";
  } else if (needs.workersShort && needs.materialsShort) {
    key = "FIS_CONSTRUCT_HOUSE_4";
    def = "You need more workers and materials to build the %s.";
  } else if (needs.workersShort) {
    key = "FIS_CONSTRUCT_HOUSE_5";
    def = "You need more available workers to build the %s.";
  } else if (needs.materialsShort) {
    key = "FIS_CONSTRUCT_HOUSE_6";
    def = "You need more materials to build the %s.";
  }
  char text[256] = {};
  Format(text, sizeof text, key, def, name);
  return DrawButtonText(text);
}

// ---- the reduced variant ----

bool CBarMenuConstructHouseMore::AddGuiButtons() {
  RemoveGuiButtons();
  CMapPlot* plot = GetSelectedPlot();
  CFenGuiMgr* gui = GetGuiMgr();
  if (!plot || !GetSelectedHouse() || !gui) return false;
  // The ids are 3060 plus the model, 5 and 6, so the inherited command handling recognises these
  // buttons without code of its own.
  AddGuiButton(3065, 428, kButtonY, "GAME_BAR_BUTTONS_VICTORIAN", !plot->CanStartConstructJob(5), false, 0);
  AddGuiButton(3066, 498, kButtonY, "GAME_BAR_BUTTONS_PALACE", !plot->CanStartConstructJob(6), false, 0);
  // The back button lights on hover but does not stay lit after a click.
  auto* back = new CFenGuiVex32SpriteButtonCtrl;
  // The manager takes the control over only when AddControl succeeds; if Init or AddControl fails,
  // it still belongs to this method and is deleted here.
  if (!back->Init(kBack, 568, kButtonY, 10, kBack, Bar_Engine(), "GAME_BAR_BUTTONS_BACK", 128) ||
      !gui->AddControl(back, true))
    delete back;
  return true;
}

bool CBarMenuConstructHouseMore::OnCommand(int id) {
  // Stopped here because the base would answer this id by switching to menu 11. Model and back
  // clicks go on to the base with its checks.
  if (id == kMore) return false;
  return CBarMenuConstructHouse::OnCommand(id);
}

bool CBarMenuConstructHouseMore::RenderPlate() {
  CBarMenuBase::RenderPlate();
  switch (GetMouseID()) {
    case 3065: return RenderMore_Model(5);
    case 3066: return RenderMore_Model(6);
    case kBack: return RenderMore_Back();
    default: return RenderMore_Default();
  }
}

// 99 is the back heading and 0 the plain one; both are answered before the table is read, so only
// real models need a row.
bool CBarMenuConstructHouseMore::DrawMoreHeader(int model) {
  if (model == 99) return DrawHeaderTextFif("FIS_CONSTRUCT_HOUSE_20");
  if (model == 0) return DrawHeaderText("CONSTRUCT HOUSE");
  char name[64] = {};
  if (!ModelName(model, name, sizeof name)) return false;
  CutToCharacter(name);
  UpperForLanguage(name);
  char text[128] = {};
  std::snprintf(text, sizeof text, "CONSTRUCT HOUSE: %s", name);
  // snprintf cuts by bytes and may stop inside a multibyte character, so the remainder of such a
  // character is dropped before drawing.
  CutToCharacter(text);
  return DrawHeaderText(text);
}

bool CBarMenuConstructHouseMore::DrawMoreFooter(int model) {
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  if (!row) return false;
  char value[64] = {}, rent[64] = {};
  Utils_FormatMoneyString(value, sizeof value, row->i[kHDValue]);
  Utils_FormatMoneyString(rent, sizeof rent, row->i[kHDRent]);
  char text[128] = {};
  // Model 0 gets its value alone, other models a second line with the rent. Both are the plain
  // table figures, not the ones worked out for the plot as in RenderPlate_Ex.
  const int written = model == 0 ? std::snprintf(text, sizeof text, "Value: %s", value)
                                 : std::snprintf(text, sizeof text, "Value: %s\nRent: %s", value, rent);
  // Only a formatting error is negative. A text that is too long returns a larger count, passes
  // this test and is drawn cut.
  if (written < 0) return false;
  CutToCharacter(text);
  return DrawFooterText(text, false);
}

bool CBarMenuConstructHouseMore::RenderMore_Default() {
  DrawMoreHeader(0);
  DrawMoreFooter(0);
  DrawModelPicture(0);
  return DrawBodyText("Choose a house for this lot with the buttons on the right.");
}

bool CBarMenuConstructHouseMore::RenderMore_Back() {
  DrawMoreHeader(99);
  DrawMoreFooter(0);
  DrawModelPicture(0);
  return DrawBodyText("Click to go back to the previous menu.");
}

bool CBarMenuConstructHouseMore::RenderMore_Model(int model) {
  char name[60] = {};
  if (!GetSelectedPlot() || !GetSelectedHouse() || !ModelName(model, name, sizeof name)) return false;
  CutToCharacter(name);
  DrawMoreHeader(model);
  DrawModelPicture(model);
  SConstructNeeds needs;
  if (!BarMenu_GetConstructNeeds(model, needs)) return false;
  DrawMoreFooter(model);
  char materials[48] = {};
  Utils_FormatNumberStringWithCommas(materials, sizeof materials, needs.materials, nullptr);
  // The mark follows the number it concerns: needing 3 workers with 2 available gives "Workers: 3
  // (!)".
  const char* workersMark = needs.workersShort ? " (!)" : "";
  const char* materialsMark = needs.materialsShort ? " (!)" : "";
  char text[256] = {};
  // A null reason selects the blueprint text, which names the blueprint as the only requirement
  // and leaves out workers and materials.
  const char* reason = "You can't construct the %s at this time.";
  if (needs.canStart)
    reason = "Click to start construction of the %s.";
  else if (needs.blueprintMissing)
    reason = nullptr;
  else if (needs.workersShort && needs.materialsShort)
    reason = "You can't construct the %s because you don't have enough resources.";
  else if (needs.workersShort)
    reason = "You can't construct the %s because you don't have enough available workers.";
  else if (needs.materialsShort)
    reason = "You can't construct the %s because you don't have enough materials.";
  if (!reason) {
    std::snprintf(text, sizeof text,
                  "You can't construct the %s because you don't have the blueprint for it.\n\nREQUIREMENTS\n"
                  "Blueprint (!)",
                  name);
  } else {
    char first[160] = {};
    // The reason holds a %s of its own, so the name is filled in first and the finished sentence
    // then goes into the full text as an argument.
    std::snprintf(first, sizeof first, reason, name);
    std::snprintf(text, sizeof text, "%s\n\nREQUIREMENTS\nWorkers: %i%s\nMaterials: %s%s", first, needs.workers,
                  workersMark, materials, materialsMark);
  }
  CutToCharacter(text);
  return DrawBodyText(text);
}
