// The structure construction menus: model buttons laid out by the family's table, the plates of
// each model with its needs (and the prime lot for the hydro turbine), the appeal preview on hover,
// and commands that test the lock and the job again before anything is built.
#include "game/bar/BarMenuConstructStructure.h"

#include <cstdio>
#include <iterator>

#include "game/bar/Bar.h"
#include "game/bar/BarMenuConstructHouse.h"
#include "game/bar/BarReach.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/town/RadiusMgr.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"

namespace {

// The back button's id is in none of the entry tables, so ModelOf gives 0 for it, and OnCommand
// and RenderPlate have to test for it by id.
constexpr int kBack = 3354;

// Table order is the order from left to right on the bar. The name completes the picture set:
// WORKSHOP gives GAME_BAR_BUTTONS_WORKSHOP, or GAME_BAR_BUTTONS_WORKSHOP_LOCKED while the schedule
// locks it. A model of 0 must not be entered, because ModelOf returns 0 for an unknown id.
const SConstructEntry kBuildingEntries[] = {
    {3202, 8, "WORKSHOP"}, {3214, 20, "GARDEN"}, {3213, 19, "RECYCLING"}, {3217, 45, "TECHCENTER"}, {3216, 22, "BUSINESS"}};
const SConstructEntry kShopEntries[] = {
    {3606, 46, "BAKERY"}, {3607, 47, "BOUTIQUE"}, {3608, 48, "GROCERY"}, {3605, 16, "MOVIETHEATER"}};
const SConstructEntry kParkEntries[] = {
    {3515, 41, "TENNIS"}, {3516, 42, "POOL"}, {3517, 43, "MINIGOLF"}, {3518, 44, "AMPHITHEATER"}};
const SConstructEntry kPowerEntries[] = {{4201, 37, "WIND"}, {4202, 38, "SOLAR"}, {4203, 39, "HYDRO"}, {4204, 40, "NUCLEAR"}};
const SConstructEntry kServiceEntries[] = {
    {4101, 12, "FIRESTATION"}, {4102, 31, "POLICESTATION"}, {4103, 10, "POSTOFFICE"}, {4104, 32, "HOSPITAL"}};

// The initialisers are positional, so a new field in SConstructFamily shifts every table here.
// With all five buttons present the row starts at 637 - 5 * 94 / 2 = 402 and the back button
// stands at 402 + 470 - 6 = 866.
const SConstructFamily kBuilding = {
    "GAME_BAR_MENUS_CONSTRUCTBUILDING", kBuildingEntries, int(std::size(kBuildingEntries)), 94, -6,
    "FIS_CONSTRUCT_BUILDING_10", "FIS_CONSTRUCT_BUILDING_11", "FIS_CONSTRUCT_BUILDING_16", "FIS_CONSTRUCT_BUILDING_1",
    "FIS_CONSTRUCT_BUILDING_14", "FIS_CONSTRUCT_BUILDING_18", "Worker_CantConstructBuildingLocked",
    "Worker_CantConstructBuilding", true};
const SConstructFamily kShop = {
    "GAME_BAR_MENUS_CONSTRUCTSHOP", kShopEntries, int(std::size(kShopEntries)), 84, 0, "FIS_CONSTRUCT_SHOP_10",
    "FIS_CONSTRUCT_SHOP_11", "FIS_CONSTRUCT_SHOP_16", "FIS_CONSTRUCT_SHOP_1", "FIS_CONSTRUCT_SHOP_14",
    "FIS_CONSTRUCT_SHOP_17", "Worker_CantConstructShopLocked", "Worker_CantConstructShop", true};
const SConstructFamily kPark = {
    "GAME_BAR_MENUS_CONSTRUCTPARK", kParkEntries, int(std::size(kParkEntries)), 89, 0, "FIS_CONSTRUCT_PARK_10",
    "FIS_CONSTRUCT_PARK_11", "FIS_CONSTRUCT_PARK_16", "FIS_CONSTRUCT_PARK_1", "FIS_CONSTRUCT_PARK_14",
    "FIS_CONSTRUCT_PARK_18", "Worker_CantConstructParkLocked", "Worker_CantConstructPark", true};
const SConstructFamily kPower = {
    "GAME_BAR_MENUS_CONSTRUCTPOWER", kPowerEntries, int(std::size(kPowerEntries)), 95, -4, "FIS_CONSTRUCT_SHOP_10",
    "FIS_CONSTRUCT_SHOP_11", "FIS_CONSTRUCT_SHOP_16", "FIS_CONSTRUCT_POWER_2", "FIS_CONSTRUCT_SHOP_14",
    "FIS_CONSTRUCT_POWER_1", "Worker_CantConstructPowerLocked", "Worker_CantConstructPower", true};
// The null lockedKey makes IsLocked false for each service button, so the null lockedTopic is not
// reached. With preview false, a hover only redraws the plate.
const SConstructFamily kService = {
    "GAME_BAR_MENUS_CONSTRUCTSERVICE", kServiceEntries, int(std::size(kServiceEntries)), 95, -4,
    "FIS_CONSTRUCT_SHOP_10", "FIS_CONSTRUCT_SHOP_11", "FIS_CONSTRUCT_SHOP_16", "FIS_CONSTRUCT_SHOP_1",
    "FIS_CONSTRUCT_SHOP_14", nullptr, nullptr, "Worker_CantConstructService", false};

bool IsTutorialRunning() { return g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive(); }

// Models that need no prime lot give false whatever the lot is, so callers can ask for any model.
bool PrimeMissing(const CMapPlot& plot, int model) {
  return CBarMenuBase::IsPrimeLotRequiredForModel(model) && !plot.IsPrime();
}

}  // namespace

// The base keeps a reference to the family, not a copy, so the family must outlive the menu; the
// constants above do, having static storage.
CBarMenuConstructBuilding::CBarMenuConstructBuilding() : CBarMenuConstructStructure(kBuilding) {}
CBarMenuConstructPark::CBarMenuConstructPark() : CBarMenuConstructStructure(kPark) {}
CBarMenuConstructShop::CBarMenuConstructShop() : CBarMenuConstructStructure(kShop) {}
CBarMenuConstructService::CBarMenuConstructService() : CBarMenuConstructStructure(kService) {}
CBarMenuConstructPower::CBarMenuConstructPower() : CBarMenuConstructStructure(kPower) {}

int CBarMenuConstructStructure::ModelOf(int id) const {
  for (int i = 0; i < m_Family.numEntries; ++i)
    if (m_Family.entries[i].id == id) return m_Family.entries[i].model;
  return 0;
}

// Lays out the row again from the current lot and level: models without a blueprint on this level
// are left out, while locked or impossible ones stay as disabled buttons that can still explain
// themselves when clicked.
bool CBarMenuConstructStructure::AddGuiButtons() {
  RemoveGuiButtons();
  CMapPlot* plot = GetSelectedPlot();
  if (!plot || !GetSelectedHouse() || !GetGuiMgr()) return false;
  // Centres the row on 637 by the full table size, counting models that are skipped below. Four
  // shops at step 84 start at 637 - 168 = 469; with one left out the row still starts there and is
  // shorter on the right.
  int x = 637 - (m_Family.numEntries * m_Family.step) / 2;
  // Keeps a wide row from starting left of 400. The present tables stay clear of it, but a sixth
  // button at step 94 would give 355 and be moved to 400.
  if (x < 400) x = 400;
  for (int i = 0; i < m_Family.numEntries; ++i) {
    const SConstructEntry& e = m_Family.entries[i];
    // Skipping before x advances closes the gap the missing button would leave.
    if (!IsBlueprintAvailableOnLevel(e.model)) continue;
    // The lock is worked out once because it decides both the picture and the disabled state; a
    // locked button stays disabled even when the job itself could start.
    const bool locked = IsLocked(e.id);
    char set[64] = {};
    std::snprintf(set, sizeof set, "GAME_BAR_BUTTONS_%s%s", e.name, locked ? "_LOCKED" : "");
    AddGuiButton(e.id, x, 704, set, locked || !plot->CanStartConstructJob(e.model), false, 5);
    x += m_Family.step;
  }
  // By now x is one step past the last button placed, and the family's offset, zero or slightly
  // negative, adjusts the gap.
  AddGuiButton(kBack, x + m_Family.backOffset, 704, "GAME_BAR_BUTTONS_BACK", false, false, 5);
  return true;
}

// Goes through the whole table, including buttons that were left out for want of a blueprint,
// since the level's answer may differ from the one at layout time.
void CBarMenuConstructStructure::RemoveGuiButtons() {
  for (int i = 0; i < m_Family.numEntries; ++i) RemoveGuiButton(m_Family.entries[i].id);
  RemoveGuiButton(kBack);
}

bool CBarMenuConstructStructure::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  if (!plot) return false;
  // Clears the appeal preview left by hovering before the menu can change, and does so for back,
  // refused and unknown commands too.
  g_RadiusMgr.Deactivate();
  if (id == kBack) {
    g_Bar.SetMenu(9, true);
    return true;
  }
  const int model = ModelOf(id);
  // False is kept for ids that are not in this menu; a build that is refused below returns true.
  if (model == 0) return false;
  // A command may come from the tutorial or a tip rather than an enabled button: the lock and the
  // job's conditions (the hydro turbine's prime lot among them) are tested again here.
  if (IsLocked(id) || !plot->CanStartConstructJob(model) || PrimeMissing(*plot, model)) return true;
  // This menu is deleted once the handler has returned; nothing of it is touched after the change.
  if (plot->StartConstructJob(model)) g_Bar.SetMenu(16, false);
  return true;
}

// Redraws first, because the plate's content follows the hovered button, and then brings the map
// preview in line with it.
bool CBarMenuConstructStructure::OnButtonHoverChange(int id) {
  Draw();
  if (!m_Family.preview) return true;
  CMapPlot* plot = GetSelectedPlot();
  const int model = ModelOf(id);
  // A model without appeal, or an id without a model such as back, falls to the other branch, so
  // the previous button's preview does not linger.
  if (plot && model != 0 && CMapMgr::GetAppealForModel(model) != 0) {
    g_RadiusMgr.ActivateCenterPlot(plot, 2);
    g_RadiusMgr.SetHoverModel(model);
  } else {
    g_RadiusMgr.Deactivate();
  }
  return true;
}

bool CBarMenuConstructStructure::OnDisabledButtonClick(int id) {
  if (IsTutorialRunning()) return true;
  CMapPlot* plot = GetSelectedPlot();
  // The lock outranks other reasons: a locked button talks about the schedule even if the lot
  // would not do either.
  const char* topic = IsLocked(id) ? m_Family.lockedTopic : m_Family.topic;
  // Comparing the table's address identifies the power family, and 4203 is its hydro entry. Only
  // an unlocked hydro button on a lot that is not prime gets its own topic.
  if (m_Family.entries == kPowerEntries && id == 4203 && !IsLocked(id) && plot && !plot->IsPrime())
    topic = "Worker_CantConstructHydro";
  if (topic) g_Worker.StartTalking(topic, 0, false);
  return true;
}

bool CBarMenuConstructStructure::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  const int id = GetMouseID();
  // Both the id and the model are passed on, since the lock is looked up by button id and the data
  // by model.
  if (const int model = ModelOf(id)) return RenderPlate_Model(id, model);
  // With no model hovered, the back plate and the default plate share one layout: the lot's
  // picture for model 0 and its present value, with different texts.
  const bool back = id == kBack;
  DrawModelHeader(back ? 99 : 0);
  DrawLotPicture(0);
  DrawLineItemFif_Money(1, back ? "FIS_CONSTRUCT_BUILDING_15" : "FIS_CONSTRUCT_BUILDING_13", house->GetValue(0));
  DrawButtonKey(back ? "FIS_CONSTRUCT_BUILDING_9" : m_Family.defaultTextKey);
  return true;
}

void CBarMenuConstructStructure::DrawModelHeader(int model) {
  if (model == 99) {
    DrawHeaderTextFif(m_Family.backHeaderKey);
    return;
  }
  // Model 0 goes through this lookup too, so the default header is drawn only if row 0 exists,
  // although its text takes no name.
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  if (!row) return;
  char name[64] = {};
  std::snprintf(name, sizeof name, "%s", row->szName);
  // The copy can end in the middle of a multi-byte character, so it is trimmed before the change
  // to upper case works on it.
  CutToCharacter(name);
  UpperForLanguage(name);
  char text[128] = {};
  if (model == 0)
    Format(text, sizeof text, m_Family.defaultHeaderKey, "");
  else
    Format(text, sizeof text, m_Family.modelHeaderKey, "%s", name);
  DrawHeaderText(text);
}

void CBarMenuConstructStructure::DrawLotPicture(int model) {
  if (CHouse* house = GetSelectedHouse()) DrawModelPicture(model, house->GetOwner(), false);
}

// Expects RenderPlate to have found the plot and the house already. The header and picture are
// drawn before the needs are known, so a model without a construction job still gets those two and
// then returns false.
bool CBarMenuConstructStructure::RenderPlate_Model(int id, int model) {
  CMapPlot* plot = GetSelectedPlot();
  const HouseData_struct* row = HD_GetDataStructFromModel(model);
  if (!row) return false;
  // The name in the button text is cut to 59 bytes, on a character boundary.
  char name[60] = {};
  if (std::snprintf(name, sizeof name, "%s", row->szName) < 0) name[0] = '\0';
  CutToCharacter(name);
  DrawModelHeader(model);
  DrawLotPicture(model);
  SConstructNeeds needs;
  if (!BarMenu_GetConstructNeeds(model, needs)) return false;
  const bool primeMissing = PrimeMissing(*plot, model);
  DrawLineItemFif_Money(1, m_Family.valueKey, HD_GetValueForModel(plot, model));
  // The last argument of these lines means that there is enough, hence the negated shortage flags.
  DrawLineItem_Workers(2, needs.workers, !needs.workersShort);
  DrawLineItem_Materials(3, needs.materials, !needs.materialsShort);
  if (IsPrimeLotRequiredForModel(model)) DrawLineItem_Prime(4, 1, !primeMissing);
  // The first match wins, so the order ranks the reasons: lock, ready to start, prime lot,
  // blueprint, then shortages. A missing blueprint with too few workers shows text 4, not 6. Text
  // 8 remains when the job cannot start for a reason not listed.
  const char* key = "FIS_CONSTRUCT_BUILDING_8";
  if (IsLocked(id)) key = m_Family.lockedKey;
  else if (needs.canStart) key = "FIS_CONSTRUCT_BUILDING_2";
  else if (primeMissing) key = "FIS_CONSTRUCT_BUILDING_3";
  else if (needs.blueprintMissing) key = "FIS_CONSTRUCT_BUILDING_4";
  else if (needs.workersShort && needs.materialsShort) key = "FIS_CONSTRUCT_BUILDING_5";
  else if (needs.workersShort) key = "FIS_CONSTRUCT_BUILDING_6";
  else if (needs.materialsShort) key = "FIS_CONSTRUCT_BUILDING_7";
  char text[256] = {};
  Format(text, sizeof text, key, "%s", name);
  DrawButtonText(text);
  return true;
}
