// The shop, park, power and service menus: the family's common layout, plates and demolition, and
// each member's own jobs; every command tests again what its button stood for before it acts.
#include "game/bar/BarMenuStructures.h"

#include <cstdio>
#include <iterator>

#include "base/fen/FenInfoLoad.h"
#include "game/bar/BarMenuBuilding.h"
#include "game/bar/BarReach.h"
#include "game/town/House.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"

namespace {

// Gives the menus of finished structures one shared course and leaves their jobs to overrides. A
// family row holds the demolition id, text keys and layout values; the base class places the
// buttons, routes commands by id and picks the plate for the hovered control, calling the derived
// class wherever a job is concerned. The plot's state decides which job is offered, and it is read
// again when the command arrives. After a job or demolition has started, the map chooses the menu
// that fits the plot's new state.
const SStructureFamily kShop = {"GAME_BAR_MENUS_SHOP", 3801, 0, true, "FIS_SHOP_20", "FIS_SHOP_21", "FIS_SHOP_1",
                                "FIS_SHOP_2", "FIS_SHOP_3", 2, 56, "Worker_CantDemolishShop"};
const SStructureFamily kPark = {"GAME_BAR_MENUS_PARK", 3701, 0, false, "FIS_PARK_20", "FIS_PARK_21", "FIS_PARK_1",
                                "FIS_PARK_2", "FIS_PARK_3", 3, 0, "Worker_CantDemolishPark"};
const SStructureFamily kPower = {"GAME_BAR_MENUS_POWER", 4401, 5, false, "FIS_POWER_20", "FIS_POWER_20",
                                 "FIS_POWER_1", "FIS_POWER_2", "FIS_POWER_3", 2, 56, "Worker_CantDemolishPower"};
const SStructureFamily kService = {"GAME_BAR_MENUS_SERVICE", 4001, 0, true, "FIS_SERVICE_20", "FIS_SERVICE_21",
                                   "FIS_SERVICE_1", "FIS_SERVICE_2", "FIS_SERVICE_3", 2, 56,
                                   "Worker_CantDemolishService"};

// These must differ from the demolition ids in the rows above, because commands and hover plates
// tell the actions apart by id alone.
constexpr int kShopAssign = 3802, kShopFancy = 3803, kParkClean = 3702, kPowerRepair = 4402, kPowerAssign = 4403;

struct SDesc {
  int model;
  const char* key;
};

const char* FindDesc(const SDesc* rows, size_t n, int model) {
  for (size_t i = 0; i < n; ++i)
    if (rows[i].model == model) return rows[i].key;
  // Null means that the model has no description; DrawDefaultLines then leaves the paragraph out.
  return nullptr;
}

// Having exactly what is needed is enough: 3 workers for a job of 3 pass.
bool Enough(int have, int need) { return have >= need; }

}  // namespace

// ---- the family ----

const char* CBarMenuStructure::NeedKey(bool aShort, bool bShort, const char* both, const char* a, const char* b,
                                       const char* enough) {
  // The double shortage has to be tested first, or it would be reported as a shortage of the first
  // resource alone.
  if (aShort && bShort) return both;
  if (aShort) return a;
  if (bShort) return b;
  return enough;
}

bool CBarMenuStructure::AddGuiButtons() {
  RemoveGuiButtons();
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house || !GetGuiMgr()) return false;
  // Whether a job button will stand there is settled first, since the starting position depends on
  // it. AddJobButtons then moves x past its button, and the demolition button follows after the
  // family's gap. HasJobButton and AddJobButtons must therefore agree on the states they accept.
  const bool job = HasJobButton(*plot, *house);
  int x = JobStartX(job);
  if (job) {
    AddJobButtons(*plot, *house, x);
    x += DemolishGap();
  }
  AddGuiButton(m_Family.demolishId, x, 704, "GAME_BAR_BUTTONS_DEMOLISH", !plot->CanStartDemolishJob(), false,
               m_Family.widen);
  return true;
}

void CBarMenuStructure::RemoveGuiButtons() {
  // The derived class removes its job buttons without regard to the present state, as they may
  // have been made under another one.
  RemoveJobButtons();
  RemoveGuiButton(m_Family.demolishId);
}

bool CBarMenuStructure::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  bool done = false;
  if (id == m_Family.demolishId) {
    // Tested before a running income job is ended: a refusal keeps the structure earning.
    if (plot->CanStartDemolishJob()) {
      // A running job is ended just before the demolition starts, and only in families that ask
      // for it.
      if (m_Family.endJobFirst) plot->TermJob();
      done = plot->StartDemolishJob();
    }
  } else if (IsJobId(id)) {
    // The derived class tests state and resources itself, so nothing is checked here beyond the
    // id.
    done = StartJob(*plot, id);
  } else {
    return false;
  }
  // Success alone changes the menu. A refused job or demolition still returns true, because the id
  // belonged to this menu; false is kept for foreign ids and a missing selection.
  if (done) g_MapMgr.SetBarMenuForPlot(plot, true);
  return true;
}

bool CBarMenuStructure::OnDisabledButtonClick(int id) {
  // A click during the scripted tutorial counts as handled but stays silent, so the worker does
  // not talk over it.
  if (g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive()) return true;
  CHouse* house = GetSelectedHouse();
  if (!GetSelectedPlot() || !house) return false;
  // JobTopic may return null for an id it does not know, and then nothing is said.
  const char* topic = id == m_Family.demolishId ? m_Family.demolishTopic : JobTopic(*house, id);
  if (topic) g_Worker.StartTalking(topic, 0, false);
  return true;
}

void CBarMenuStructure::DrawDefaultPicture(CHouse& house) {
  // Frame 5 shows the fancy version; otherwise the owner's number is the frame.
  DrawModelPicture(house.GetModel(), house.IsFancy() ? 5 : house.GetOwner(), true);
}

void CBarMenuStructure::DrawValue(const char* key, CHouse& house) { DrawLineItemFif_Money(1, key, house.GetValue(0)); }

void CBarMenuStructure::DrawDefaultLines(CMapPlot& /*plot*/, CHouse& house) {
  const char* key = DescriptionKey(house.GetModel());
  if (!key) return;
  // The buffer limits a description to 404 bytes and the closing zero.
  char text[405] = {};
  Format(text, sizeof text, key, "");
  DrawLineItem_Pagragraph(m_Family.descRow, text, m_Family.descExtraWidth);
}

bool CBarMenuStructure::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  const int id = GetMouseID();
  DrawNameHeader();
  // Job plates draw their own picture, since a repair shows the breakdown instead of the building;
  // the other two branches draw the default picture here. The id is read once, so the whole plate
  // belongs to the same hovered control.
  if (IsJobId(id)) {
    RenderJobPlate(*plot, *house, id);
  } else if (id == m_Family.demolishId) {
    DrawDefaultPicture(*house);
    RenderDemolishPlate(*plot, *house);
  } else {
    DrawDefaultPicture(*house);
    DrawValue(m_Family.valueKey, *house);
    DrawDefaultLines(*plot, *house);
    DrawButtonKey(m_Family.defaultKey);
  }
  return true;
}

void CBarMenuStructure::RenderDemolishPlate(CMapPlot& plot, CHouse& house) {
  DrawValue(m_Family.demolishValueKey, house);
  int workers = 0, seconds = 0;
  plot.GetDemolishJobResources(&workers, &seconds);
  const bool enough = Enough(g_Player.GetNumAvailableWorkers(), workers);
  // The workers row appears for owner 1 alone, but the button text below follows the worker count
  // for any owner.
  if (house.GetOwner() == 1) DrawLineItem_Workers(2, workers, enough);
  DrawButtonKey(enough ? m_Family.demolishKey : m_Family.demolishShortKey);
}

// ---- shop ----

CBarMenuShop::CBarMenuShop() : CBarMenuStructure(kShop) {}

// State 13 offers the assignment, fancy or not; state 0 offers the fancy job until the shop is
// fancy. AddJobButtons repeats these conditions, and a change to one must be made in both.
bool CBarMenuShop::HasJobButton(CMapPlot& plot, CHouse& house) const {
  return plot.GetState() == 13 || (plot.GetState() == 0 && !house.IsFancy());
}

void CBarMenuShop::AddJobButtons(CMapPlot& plot, CHouse& house, int& x) {
  if (plot.GetState() == 13) {
    AddGuiButton(kShopAssign, x, 704, "GAME_BAR_BUTTONS_ASSIGN", !plot.CanStartAssignShopJob(), false, 0);
    // The fancy button takes a step of 89 instead of 84, so the demolition button lands 5 further
    // right after it.
    x += 84;
  } else if (plot.GetState() == 0 && !house.IsFancy()) {
    AddGuiButton(kShopFancy, x, 704, "GAME_BAR_BUTTONS_FANCY", !plot.CanStartFancyJob(), false, 0);
    x += 89;
  }
}

void CBarMenuShop::RemoveJobButtons() {
  RemoveGuiButton(kShopAssign);
  RemoveGuiButton(kShopFancy);
}

// An id other than the assignment is taken as the fancy job, which relies on OnCommand having let
// job ids through alone. State comes first in both chains, so a stale button starts nothing once
// the plot has moved on.
bool CBarMenuShop::StartJob(CMapPlot& plot, int id) {
  if (id == kShopAssign) return plot.GetState() == 13 && plot.CanStartAssignShopJob() && plot.StartAssignShopJob();
  return plot.GetState() == 0 && plot.CanStartFancyJob() && plot.StartFancyJob();
}

const char* CBarMenuShop::JobTopic(CHouse& /*house*/, int id) {
  return id == kShopAssign ? "Worker_CantAssignWorkerToShop" : id == kShopFancy ? "Worker_CantFancifyShop" : nullptr;
}

bool CBarMenuShop::AddSprites() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  // Houses of another type have no income meter here; that is a complete menu and not a failure,
  // hence true.
  if (house->GetType() != 3) return true;
  return BarMenu_AddIncomeMeter(plot, GetMouseID() == m_Family.demolishId);
}

void CBarMenuShop::RemoveSprites() { BarMenu_RemoveIncomeMeter(); }

bool CBarMenuShop::RenderPlate() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (plot && house && house->GetType() == 3) {
    const int id = GetMouseID();
    const bool isDefault = id != m_Family.demolishId && !IsJobId(id);
    // The income meter belongs to the unhovered plate: it is hidden while a job or demolition
    // button is hovered, in state 13 and during a blackout. This is set before the base draws and
    // does not affect the base's result.
    BarMenu_ShowIncomeMeter(isDefault && plot->GetState() != 13 && !g_MapMgr.IsBlackout());
  }
  return CBarMenuStructure::RenderPlate();
}

void CBarMenuShop::DrawDefaultLines(CMapPlot& plot, CHouse& house) {
  // In state 13 the model's description gives way to one fixed text, placed with its own row and
  // width instead of the family's values.
  if (plot.GetState() != 13) {
    CBarMenuStructure::DrawDefaultLines(plot, house);
    return;
  }
  char text[251] = {};
  NoteKey("FIS_SHOP_23");
  FenInfoLoadString("FIS_SHOP_23", text, sizeof text, "");
  CutToCharacter(text);
  DrawLineItem_Pagragraph(3, text, 56);
}

void CBarMenuShop::RenderJobPlate(CMapPlot& plot, CHouse& house, int id) {
  DrawDefaultPicture(house);
  DrawValue("FIS_SHOP_21", house);
  // An assignment needs workers alone, so its plate ends here; the fancy job below also weighs
  // materials and the business center.
  if (id == kShopAssign) {
    int workers = 0, seconds = 0;
    plot.GetAssignShopJobResources(&workers, &seconds);
    const bool enough = Enough(g_Player.GetNumAvailableWorkers(), workers);
    DrawLineItem_Workers(2, workers, enough);
    DrawButtonKey(enough ? "FIS_SHOP_5" : "FIS_SHOP_6");
    return;
  }
  int workers = 0, materials = 0, seconds = 0;
  bool business = false;
  plot.GetFancyJobResources(&workers, &materials, &seconds, &business);
  const bool workersShort = !Enough(g_Player.GetNumAvailableWorkers(), workers);
  const bool materialsShort = !Enough(g_Player.GetMaterials(), materials);
  DrawLineItem_Workers(2, workers, !workersShort);
  DrawLineItem_Materials(3, materials, !materialsShort);
  DrawLineItem_BusinessCenter(4, 0, business);
  // A missing business center comes before any shortage, because more workers or materials would
  // not open the job. With the center there, enough workers and too few materials lead to
  // FIS_SHOP_27, and enough of both to FIS_SHOP_28.
  DrawButtonKey(!business ? "FIS_SHOP_24"
                    : NeedKey(workersShort, materialsShort, "FIS_SHOP_25", "FIS_SHOP_26", "FIS_SHOP_27", "FIS_SHOP_28"));
}

const char* CBarMenuShop::DescriptionKey(int model) const {
  static const SDesc kRows[] = {{16, "FIS_SHOP_DESC_CINEMA"},
                                {46, "FIS_SHOP_DESC_BAKERY"},
                                {47, "FIS_SHOP_DESC_BOUTIQUE"},
                                {48, "FIS_SHOP_DESC_GROCERY"}};
  return FindDesc(kRows, std::size(kRows), model);
}

// ---- park ----

CBarMenuPark::CBarMenuPark() : CBarMenuStructure(kPark) {}

void CBarMenuPark::RemoveSprites() { BarMenu_RemoveIncomeMeter(); }

// State 14 is the one state with a job, so AddJobButtons can add the cleaning button without
// asking again.
bool CBarMenuPark::HasJobButton(CMapPlot& plot, CHouse& /*house*/) const { return plot.GetState() == 14; }

void CBarMenuPark::AddJobButtons(CMapPlot& plot, CHouse& /*house*/, int& x) {
  AddGuiButton(kParkClean, x, 704, "GAME_BAR_BUTTONS_CLEAN", !plot.CanStartCleanJob(), false, 0);
  x += 84;
}

void CBarMenuPark::RemoveJobButtons() { RemoveGuiButton(kParkClean); }

// The id is not needed, as cleaning is the one job this class starts; the state is still tested
// for a button that has gone stale.
bool CBarMenuPark::StartJob(CMapPlot& plot, int /*id*/) {
  return plot.GetState() == 14 && plot.CanStartCleanJob() && plot.StartCleanJob();
}

const char* CBarMenuPark::JobTopic(CHouse& /*house*/, int id) {
  return id == kParkClean ? "Worker_CantCleanPark" : nullptr;
}

void CBarMenuPark::RenderJobPlate(CMapPlot& plot, CHouse& house, int /*id*/) {
  DrawDefaultPicture(house);
  DrawValue("FIS_PARK_21", house);
  int workers = 0, seconds = 0;
  plot.GetCleanJobResources(&workers, &seconds);
  // The same comparison sets the workers row and chooses the text, so the two cannot disagree.
  const bool enough = Enough(g_Player.GetNumAvailableWorkers(), workers);
  DrawLineItem_Workers(2, workers, enough);
  DrawButtonKey(enough ? "FIS_PARK_5" : "FIS_PARK_6");
}

const char* CBarMenuPark::DescriptionKey(int model) const {
  static const SDesc kRows[] = {
      {23, "FIS_PARK_DESC_KID"},          {24, "FIS_PARK_DESC_PICNIC"},   {25, "FIS_PARK_DESC_ZEN"},
      {26, "FIS_PARK_DESC_FORMAL"},       {33, "FIS_PARK_DESC_HISTORICSQUARE"}, {34, "FIS_PARK_DESC_HEDGEMAZE"},
      {35, "FIS_PARK_DESC_CLOCKTOWER"},   {36, "FIS_PARK_DESC_SCULPTUREGARDEN"}};
  return FindDesc(kRows, std::size(kRows), model);
}

// ---- power ----

CBarMenuPower::CBarMenuPower() : CBarMenuStructure(kPower) {}

// A repair in state 27 is offered on any level, but the assignment in state 0 needs a level that
// makes it available.
bool CBarMenuPower::HasJobButton(CMapPlot& plot, CHouse& /*house*/) const {
  return plot.GetState() == 27 || (plot.GetState() == 0 && g_LevelMgr.IsAssignTechsAvailable());
}

void CBarMenuPower::AddJobButtons(CMapPlot& plot, CHouse& /*house*/, int& x) {
  if (plot.GetState() == 27) {
    AddGuiButton(kPowerRepair, x, 704, "GAME_BAR_BUTTONS_REPAIRPOWER", !plot.CanStartFixJob(), false, 5);
    x += 84;
  } else {
    // The else branch counts on HasJobButton having passed: if the state is not 27, it is 0 with
    // assignments available.
    AddGuiButton(kPowerAssign, x, 704, "GAME_BAR_BUTTONS_ASSIGNPOWER", !plot.CanStartAssignPowerJob(), false, 5);
    x += 94;
  }
}

void CBarMenuPower::RemoveJobButtons() {
  RemoveGuiButton(kPowerRepair);
  RemoveGuiButton(kPowerAssign);
}

bool CBarMenuPower::StartJob(CMapPlot& plot, int id) {
  if (id == kPowerRepair) return plot.GetState() == 27 && plot.CanStartFixJob() && plot.StartFixJob();
  // The level is asked again along with the state, so the command follows the same conditions that
  // put the button there.
  return plot.GetState() == 0 && g_LevelMgr.IsAssignTechsAvailable() && plot.CanStartAssignPowerJob() &&
         plot.StartAssignPowerJob();
}

const char* CBarMenuPower::JobTopic(CHouse& house, int id) {
  if (id == kPowerRepair) return "Worker_CantRepairPower";
  if (id != kPowerAssign) return nullptr;
  // Models above 38, here 39 and 40, take the topics ending in 2, while 37 and 38 take the plain
  // ones. Technicians already assigned are reported first, since the shortage topic would then be
  // misleading.
  const bool two = house.GetModel() > 38;
  if (house.HasTechs()) return two ? "Worker_AlreadyAssignedPower2" : "Worker_AlreadyAssignedPower";
  return two ? "Worker_CantAssignPower2" : "Worker_CantAssignPower";
}

void CBarMenuPower::RenderJobPlate(CMapPlot& plot, CHouse& house, int id) {
  if (id == kPowerRepair) {
    // The breakdown frames follow the model numbers: model 37 shows frame 1 and model 40 frame 4.
    DrawPicture("GAME_BAR_MENUS_PICTURES_BREAKDOWNS", house.GetModel() - 36);
    DrawValue("FIS_POWER_20", house);
    int techs = 0, materials = 0, seconds = 0;
    plot.GetFixJobResources(&techs, &materials, &seconds);
    const bool techsShort = !Enough(g_Player.GetNumAvailableTechs(), techs);
    const bool materialsShort = !Enough(g_Player.GetMaterials(), materials);
    DrawLineItem_Techs(2, techs, !techsShort);
    DrawLineItem_Materials(3, materials, !materialsShort);
    DrawButtonKey(NeedKey(techsShort, materialsShort, "FIS_POWER_26", "FIS_POWER_27", "FIS_POWER_28", "FIS_POWER_29"));
    return;
  }
  DrawDefaultPicture(house);
  DrawValue("FIS_GENERAL_POWER_VALUE", house);
  int techs = 0, seconds = 0;
  bool techCenter = false;
  plot.GetAssignPowerJobResources(&techs, &seconds, &techCenter);
  const bool techsShort = !Enough(g_Player.GetNumAvailableTechs(), techs);
  // Once technicians are assigned there is nothing left to pay or fulfil, so both requirement rows
  // are left out.
  if (!house.HasTechs()) {
    DrawLineItem_Techs(2, techs, !techsShort);
    DrawLineItem_TechCenter(3, 0, techCenter);
  }
  // The first reason that applies wins: already assigned, then no tech center, then too few
  // technicians, and last the text for a job that can start. A plant lacking both the center and
  // technicians therefore names the center.
  const char* key = house.HasTechs() ? "FIS_POWER_7" : !techCenter ? "FIS_POWER_8" : techsShort ? "FIS_POWER_6"
                                                                                             : "FIS_POWER_5";
  // A job for two technicians uses the same key with a B added, so FIS_POWER_5 becomes
  // FIS_POWER_5B. Each of the four keys above needs such a partner among the texts.
  char twoKey[24] = {};
  std::snprintf(twoKey, sizeof twoKey, "%sB", key);
  DrawButtonKey(techs == 2 ? twoKey : key);
}

const char* CBarMenuPower::DescriptionKey(int model) const {
  static const SDesc kRows[] = {{37, "FIS_POWER_DESC_WIND"},
                                {38, "FIS_POWER_DESC_SOLAR"},
                                {39, "FIS_POWER_DESC_HYDRO"},
                                {40, "FIS_POWER_DESC_NUCLEAR"}};
  return FindDesc(kRows, std::size(kRows), model);
}

// ---- service ----

CBarMenuService::CBarMenuService() : CBarMenuStructure(kService) {}

// Model 32, for example, gives FIS_SERVICE_DESC_HOSPITAL. A model outside the rows gives null, and
// the default plate then keeps its value line and button text without a paragraph.
const char* CBarMenuService::DescriptionKey(int model) const {
  static const SDesc kRows[] = {{10, "FIS_SERVICE_DESC_POSTOFFICE"},
                                {12, "FIS_SERVICE_DESC_FIRESTATION"},
                                {31, "FIS_SERVICE_DESC_POLICESTATION"},
                                {32, "FIS_SERVICE_DESC_HOSPITAL"}};
  return FindDesc(kRows, std::size(kRows), model);
}
