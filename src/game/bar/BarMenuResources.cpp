// The package menus of the workers, materials and technicians tabs: buttons by the family's table,
// the plate for no hover and for each hovered package, the order a click places (tested again
// when the command arrives) and the talk of a disabled click.
#include "game/bar/BarMenuResources.h"

#include <cstdio>
#include <cstring>

#include "base/fen/Utils.h"
#include "game/bar/Bar.h"
#include "game/bar/BarReach.h"
#include "game/sound/SoundsEngine.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"

// Sells packages of a resource through one class that reads ids, positions, text keys and player
// functions from a family row. A package's place in the row is the index shared by its button, its
// cost, its purchase test and its order. Hovering redraws the plate for that index, and a click
// tests the package again, starts the order and moves the bar to the purchase menu. IsBuyable
// decides for buttons, texts and commands alike, so a new restriction belongs there.
const SBarPackageFamily kBarWorkersPackages = {
    3,
    {3004, 3005, 3006},
    {515, 625, 735},
    "GAME_BAR_RES_BUTTONS_WORKERS_WORK%i",
    {kModelWorkshop, 0},
    "GAME_BAR_MENUS_WORKERS",
    2,
    "FIS_GENERAL_WORKERS",
    "FIS_WORKERS_1",
    "FIS_WORKERS_2",
    "FIS_WORKERS_3",
    "FIS_WORKERS_4",
    "FIS_WORKERS_5",
    "FIS_WORKERS_6",
    "FIS_WORKERS_7",
    "FIS_WORKERS_8",
    false,
    6,
    "Worker_CantBuyWorkers",
    nullptr,
    [](int i) { return g_Player.CanGetWorkers(i); },
    [](int i) { return g_Player.StartGetWorkers(i); },
    [](int i, int* p, int* a, int* s) { return g_Player.GetCostForWorkers(i, p, a, s); },
};

const SBarPackageFamily kBarMaterialsPackages = {
    6,
    {3008, 3009, 3010, 3011, 3012, 3013},
    {419, 503, 587, 671, 755, 839},
    "GAME_BAR_RES_BUTTONS_MATERIALS_MAT%i",
    {kModelSawmill, kModelRecycling},
    "GAME_BAR_MENUS_MATERIALS",
    3,
    "FIS_GENERAL_MATERIALS",
    "FIS_MATERIALS_1",
    "FIS_MATERIALS_2",
    "FIS_MATERIALS_3",
    "FIS_MATERIALS_4",
    nullptr,
    "FIS_MATERIALS_5",
    nullptr,
    "FIS_MATERIALS_6",
    true,
    7,
    "Worker_CantBuyMaterials",
    "Worker_CantBuyMaterialsOnTutorial",
    [](int i) { return g_Player.CanGetMaterials(i); },
    [](int i) { return g_Player.StartGetMaterials(i); },
    [](int i, int* p, int* a, int* s) { return g_Player.GetCostForMaterials(i, p, a, s); },
};

const SBarPackageFamily kBarTechsPackages = {
    3,
    {4301, 4302, 4303},
    {515, 625, 735},
    "GAME_BAR_RES_BUTTONS_TECHS_TECH%i",
    {kModelTechCenter, 0},
    "GAME_BAR_MENUS_TECHS",
    4,
    "FIS_GENERAL_TECHS",
    "FIS_TECHS_1",
    "FIS_TECHS_2",
    "FIS_TECHS_3",
    "FIS_TECHS_4",
    "FIS_TECHS_5",
    "FIS_TECHS_6",
    "FIS_TECHS_7",
    "FIS_TECHS_8",
    false,
    34,
    "Worker_CantBuyTechs",
    nullptr,
    [](int i) { return g_Player.CanGetTechs(i); },
    [](int i) { return g_Player.StartGetTechs(i); },
    [](int i, int* p, int* a, int* s) { return g_Player.GetCostForTechs(i, p, a, s); },
};

void BarMenu_SayDisabledTopic(const char* topic) {
  // Silence here covers the bad-click sound as well, since the return comes before both.
  if (g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive()) return;
  if (!g_Worker.StartTalking(topic, 0, false)) Sounds_EnginePlay("GAME_BADBARBUTTONCLICK");
}

bool CBarMenuPackages::HasDiscount() const {
  // A 0 fills the unused place in the pair and is skipped before the map is asked; owning one of
  // the listed models is enough.
  for (int model : m_Family.discountModels)
    if (model != 0 && g_MapMgr.IsHouseModelOwnedByPlayerEx(model)) return true;
  return false;
}

int CBarMenuPackages::PackageOf(int id) const {
  for (int i = 0; i < m_Family.numPackages; ++i)
    if (m_Family.ids[i] == id) return i;
  // Callers rely on -1: the plate falls back to its default, and a command is left unhandled.
  return -1;
}

// The index is checked first because canGet gets it as it is. In a family with a tutorialTopic, a
// tutorial level leaves index 0 open and locks index 1 and up, whatever the player's money.
bool CBarMenuPackages::IsBuyable(int index) const {
  if (index < 0 || index >= m_Family.numPackages) return false;
  if (m_Family.tutorialTopic && index >= 1 && g_LevelMgr.IsTutorialLevel()) return false;
  return m_Family.canGet(index);
}

bool CBarMenuPackages::AddGuiButtons() {
  // Old buttons go first, so building the menu again does not leave two buttons with one id.
  RemoveGuiButtons();
  if (!GetGuiMgr()) return false;
  const bool discount = HasDiscount();
  for (int i = 0; i < m_Family.numPackages; ++i) {
    // With null for the three results, the cost call serves purely as a test that the package
    // exists; a refusal ends the build with false.
    if (!m_Family.cost(i, nullptr, nullptr, nullptr)) return false;
    char name[96] = {};
    // Package index 0 of the workers gives GAME_BAR_RES_BUTTONS_WORKERS_WORK1, and with a discount
    // building GAME_BAR_RES_BUTTONS_WORKERS_WORK1_DISCOUNT.
    std::snprintf(name, sizeof name, m_Family.buttonFormat, i + 1);
    if (discount) std::snprintf(name + std::strlen(name), sizeof name - std::strlen(name), "_DISCOUNT");
    // A button whose picture is missing is left out; the menu stands without it.
    AddGuiButton(m_Family.ids[i], m_Family.xs[i], GetCenterY() - 4, name, !IsBuyable(i), false, 0);
  }
  return true;
}

void CBarMenuPackages::RemoveGuiButtons() {
  for (int i = 0; i < m_Family.numPackages; ++i) RemoveGuiButton(m_Family.ids[i]);
}

bool CBarMenuPackages::RenderPlate() {
  CBarMenuBase::RenderPlate();
  // The hovered control's id picks the plate; an id outside the family means that no package is
  // hovered.
  const int index = PackageOf(GetMouseID());
  return index >= 0 ? RenderPlate_Ex(index) : RenderPlate_Default();
}

void CBarMenuPackages::DrawHeaderAndPicture() {
  DrawHeaderTextFif(m_Family.headerKey);
  DrawPicture(GetRezDir(), 1);
}

bool CBarMenuPackages::RenderPlate_Default() {
  DrawHeaderAndPicture();
  // The body and its addition share one 126-character text.
  char body[127] = {};
  Format(body, sizeof body, m_Family.bodyKey, "");
  if (HasDiscount()) {
    char addition[127] = {};
    Format(addition, sizeof addition, m_Family.bodyDiscountKey, "");
    // Whatever passes the room is cut, then a split character is dropped.
    size_t n = std::strlen(body);
    // The test n + 1 < 127 keeps one byte for the closing zero. A body of 120 bytes takes the
    // blank and then 5 bytes of the addition, ending at 126.
    for (const char* p = " "; *p && n + 1 < sizeof body; ++p) body[n++] = *p;
    for (const char* p = addition; *p && n + 1 < sizeof body; ++p) body[n++] = *p;
    body[n] = '\0';
    CutToCharacter(body);
  }
  DrawBodyText(body);
  char button[128] = {};
  // The first package speaks for the whole menu here: if it cannot be bought, the text for that
  // case is shown even when nothing is hovered.
  Format(button, sizeof button, IsBuyable(0) ? m_Family.firstBuyableKey : m_Family.firstNotBuyableKey, "");
  DrawButtonText(button);
  return true;
}

bool CBarMenuPackages::RenderPlate_Ex(int index) {
  DrawHeaderAndPicture();
  int price = 0, amount = 0, seconds = 0;
  if (!m_Family.cost(index, &price, &amount, &seconds)) return false;
  // This flag compares money alone, while the button text below follows IsBuyable. The two can
  // differ: a package locked by the tutorial may be affordable and still get the text for one that
  // cannot be bought.
  DrawLineItem_Cost(1, price, g_Player.GetMoney() >= price);
  const bool buyable = IsBuyable(index);
  const char* oneKey = buyable ? m_Family.buyOneKey : m_Family.notOneKey;
  const char* key = buyable ? m_Family.buyKey : m_Family.notKey;
  char text[128] = {};
  // Grouping is tested before the count of 1, so a grouped family does not reach its one-keys, and
  // its null entries there are harmless. In the others, an amount of 1 takes the one-key when
  // there is one, and 4 goes into the plain key as an integer.
  if (m_Family.grouped) {
    char count[32] = {};
    Utils_FormatNumberStringWithCommas(count, sizeof count, amount, nullptr);
    Format(text, sizeof text, key, "%s", count);
  } else if (amount == 1 && oneKey) {
    Format(text, sizeof text, oneKey, "");
  } else {
    Format(text, sizeof text, key, "%i", amount);
  }
  DrawButtonText(text);
  return true;
}

bool CBarMenuPackages::OnCommand(int id) {
  const int index = PackageOf(id);
  if (index < 0) return false;
  // The button may be stale: an order may have started, or the money gone, since it was built.
  if (!IsBuyable(index)) return true;
  // The menu changes after a successful start and not before, because the purchase menu leaves
  // again as soon as it finds no running order. A failed start keeps this menu, yet the command
  // still counts as handled.
  if (m_Family.start(index)) g_Bar.SetMenu(m_Family.purchaseMenu, true);
  return true;
}

bool CBarMenuPackages::OnButtonHoverChange(int /*id*/) {
  Draw();
  return true;
}

bool CBarMenuPackages::OnDisabledButtonClick(int id) {
  const int index = PackageOf(id);
  // The lock is worked out again rather than taken from IsBuyable, which does not tell why it
  // refused. An id outside the family gives -1 and so the ordinary topic.
  const bool tutorialLocked = m_Family.tutorialTopic && index >= 1 && g_LevelMgr.IsTutorialLevel();
  BarMenu_SayDisabledTopic(tutorialLocked ? m_Family.tutorialTopic : m_Family.topic);
  return true;
}
