// The house menu: four button layouts (purchase, repair, run-down, owner) with their enabled
// states, one plate per hovered button with the job's needs, commands that test again what their
// button stood for before they act, and the worker's word on a disabled button.
#include "game/bar/BarMenuHouse.h"

#include <cstdio>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/bar/Bar.h"
#include "game/bar/BarReach.h"
#include "game/town/House.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"

namespace {

// A new id has to be added to RemoveGuiButtons as well as to the layout, command and plate code,
// because removal works from its own list.
constexpr int kBuy = 3024, kSell = 3025, kUnlist = 3026, kUpgrade = 3027, kRepair = 3028, kDemolish = 3029,
              kInspect = 3030, kPermit = 3031, kOfferLess = 3032, kLowBall = 3033, kPaint = 3034,
              kLandscape = 3035, kRestore = 3036, kSaver = 3037;
constexpr int kButtonY = 704;
// The purchase row's fixed positions 549, 633 and 717 keep this same spacing, so a change here has
// to be matched there.
constexpr int kStep = 84;
// This is a state of the plot and is tested apart from the house's own IsRundown flag;
// DrawHouseHeader uses both.
constexpr int kRundownState = 18;

bool IsPlayers(const CHouse& house) { return house.GetOwner() == 1; }

// Both conditions count: on a tutorial level whose tips are no longer active, the worker speaks
// again about disabled buttons.
bool IsTutorialRunning() { return g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive(); }

// The enabled tests of the owner buttons, shared by the layout and by the commands that arrive.
bool UpgradeOk(CMapPlot& p, const CHouse& h) {
  // State 0 is what the layout calls normal; in other states the upgrade is refused whatever the
  // job's own test says.
  return h.CanUpgradeAgain() && p.GetState() == 0 && p.CanStartUpgradeJob();
}
bool SaverOk(CMapPlot& p, const CHouse& h) { return h.CanSaverAgain() && p.GetState() == 0 && p.CanStartSaverJob(); }
// Ownership is tested here, so callers need not repeat it. The layouts treat a listing in opposite
// ways: a run-down house must not be for sale, while otherwise being for sale is enough in any
// state, as are states 0 and 1.
bool DemolishOk(CMapPlot& p, const CHouse& h, bool rundownLayout) {
  if (!IsPlayers(h) || !p.CanStartDemolishJob()) return false;
  if (rundownLayout) return !p.IsForSale();
  return p.GetState() == 0 || p.GetState() == 1 || p.IsForSale();
}
// Must follow the branch order of AddGuiButtons: state 1 gets the repair row before the run-down
// flag is looked at, so a run-down house in state 1 is judged by the ordinary demolish rule.
bool RundownLayout(const CMapPlot& p, const CHouse& h) { return IsPlayers(h) && p.GetState() != 1 && h.IsRundown(); }

// The key of a job's needs: both short, workers (or technicians) short, materials short, enough.
const char* NeedKey(bool workersShort, bool materialsShort, const char* both, const char* workers,
                    const char* materials, const char* enough) {
  // The double shortage has to be tested first, or the workers' text would hide that materials are
  // short too.
  if (workersShort && materialsShort) return both;
  if (workersShort) return workers;
  if (materialsShort) return materials;
  return enough;
}

}  // namespace

// Picks the layout by the first condition that holds: not the player's house, then plot state 1,
// then a run-down house, and last the full owner row. OnCommand repeats these conditions, so a
// change to an enabled state here needs the same change there.
bool CBarMenuHouse::AddGuiButtons() {
  RemoveGuiButtons();
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house || !GetGuiMgr()) return false;
  const bool tutorial = g_LevelMgr.IsTutorialLevel();
  if (!IsPlayers(*house)) {
    // The tutorial offers only the full price, placed where the middle button of the usual three
    // would be.
    if (tutorial) {
      AddGuiButton(kBuy, 633, kButtonY, "GAME_BAR_BUTTONS_BUY", !plot->CanPlayerBuyPlot(), false, 5);
      return true;
    }
    AddGuiButton(kBuy, 549, kButtonY, "GAME_BAR_BUTTONS_BUY", !plot->CanPlayerBuyPlot(), false, 5);
    AddGuiButton(kOfferLess, 633, kButtonY, "GAME_BAR_BUTTONS_BUYOFFERLESS", !plot->CanPlayerBuyPlot_OfferLess(),
                 false, 5);
    AddGuiButton(kLowBall, 717, kButtonY, "GAME_BAR_BUTTONS_BUYLOWBALL", !plot->CanPlayerBuyPlot_LowBall(), false, 5);
    return true;
  }
  // Tested before the run-down flag, so a house in this state gets only repair and demolish, even
  // if it is run-down as well.
  if (plot->GetState() == 1) {
    AddGuiButton(kRepair, 573, kButtonY, "GAME_BAR_BUTTONS_REPAIR", !plot->CanStartRepairJob(), false, 5);
    AddGuiButton(kDemolish, 697, kButtonY, "GAME_BAR_BUTTONS_DEMOLISH", !DemolishOk(*plot, *house, false), false, 5);
    return true;
  }
  // Features the level does not offer are left out of the row altogether; those it offers but that
  // cannot be used now are shown disabled.
  const bool paint = g_LevelMgr.IsPaintAvailable(), inspect = g_LevelMgr.IsInspectionAvailable(),
             landscape = g_LevelMgr.IsLandscapeAvailable(), permit = g_LevelMgr.IsPermitAvailable();
  // The three fixed places are sell or unlist, upgrade and demolish. With all four features and
  // the saver the count is 8.
  int n = 3 + int(paint) + int(inspect) + int(landscape) + int(permit);
  if (house->IsRundown()) n = 3;
  // The saver counts after the run-down reset, so a run-down row outside tutorials is centred as four.
  if (!tutorial) ++n;
  // Places the first button so that the row is centred. A count of 4 gives 625 - 126 - 10 = 489
  // and a count of 6 gives 405.
  int x = 625 - ((n - 1) * kStep) / 2 - 10;
  // From seven buttons on the formula falls below 400 (363 for seven), so the row starts at 400
  // and grows to the right.
  if (x <= 399) x = 400;
  const bool forSale = plot->IsForSale();
  // Selling needs the normal state only when the house is not run-down; a run-down house can be
  // listed in other states too, and OnCommand keeps the same rule.
  const bool normal = plot->GetState() == 0;
  // A button whose picture is missing is left out; the menu stands without it.
  if (forSale)
    AddGuiButton(kUnlist, x, kButtonY, "GAME_BAR_BUTTONS_UNLIST", false, false, 5);
  else
    AddGuiButton(kSell, x, kButtonY, "GAME_BAR_BUTTONS_SELL", !house->IsRundown() && !normal, false, 5);
  // The run-down row ends here with restore and demolish. Outside tutorials x is 489, which puts
  // them at 573 and 697, the same places as repair and demolish in the repair row.
  if (house->IsRundown()) {
    AddGuiButton(kRestore, x + kStep, kButtonY, "GAME_BAR_BUTTONS_RESTORE", !plot->CanStartRestoreJob(), false, 5);
    AddGuiButton(kDemolish, x + 2 * kStep + 40, kButtonY, "GAME_BAR_BUTTONS_DEMOLISH",
                 !DemolishOk(*plot, *house, true), false, 5);
    return true;
  }
  // Moves x before placing the button, so x stays at the last button placed and a feature left out
  // leaves no gap.
  auto next = [&](int id, const char* set, bool disabled) {
    x += kStep;
    AddGuiButton(id, x, kButtonY, set, disabled, false, 5);
  };
  next(kUpgrade, "GAME_BAR_BUTTONS_UPGRADE", !UpgradeOk(*plot, *house));
  // Being painted changes only the picture here; the button stays in the row so that the house can
  // be painted again.
  if (paint)
    next(kPaint, house->IsPainted() ? "GAME_BAR_BUTTONS_REPAINT" : "GAME_BAR_BUTTONS_PAINT",
         !normal || !plot->CanStartPaintJob());
  if (inspect) next(kInspect, "GAME_BAR_BUTTONS_INSPECT", !normal || !plot->CanStartInspectionJob());
  if (landscape) next(kLandscape, "GAME_BAR_BUTTONS_LANDSCAPE", !normal || !plot->CanStartLandscapeJob());
  if (permit) next(kPermit, "GAME_BAR_BUTTONS_PERMIT", !normal || !plot->CanBuyPermit());
  // Left out in tutorials, in step with the count above; the two conditions must change together.
  if (!tutorial) next(kSaver, "GAME_BAR_BUTTONS_SAVER", !SaverOk(*plot, *house));
  // Together with the step this sets demolish 124 from its neighbour instead of 84, apart from the
  // other commands.
  x += 40;
  next(kDemolish, "GAME_BAR_BUTTONS_DEMOLISH", !DemolishOk(*plot, *house, false));
  return true;
}

// Names the buttons of all layouts rather than of the current one, since owner or state may have
// changed after the row was built and would then point to the wrong set.
void CBarMenuHouse::RemoveGuiButtons() {
  for (int id : {kBuy, kOfferLess, kLowBall, kSell, kUnlist, kUpgrade, kRepair, kDemolish, kInspect, kPermit, kPaint,
                 kLandscape, kRestore, kSaver})
    RemoveGuiButton(id);
}

bool CBarMenuHouse::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  const bool owner = IsPlayers(*house), normal = plot->GetState() == 0;
  // The buttons were enabled at the last rebuild; money, owner, state and stock may have changed
  // since, so each command tests again what its button stood for, and a refusal changes nothing.
  bool done = false;
  // In each chain the tests come before the call that acts, so a failed test stops it, and done
  // becomes true only when the action itself reports success.
  switch (id) {
    case kBuy: done = !owner && plot->CanPlayerBuyPlot() && plot->DoPlayerBuy(); break;
    case kOfferLess: done = !owner && plot->CanPlayerBuyPlot_OfferLess() && plot->DoPlayerBuy_OfferLess(); break;
    case kLowBall: done = !owner && plot->CanPlayerBuyPlot_LowBall() && plot->DoPlayerBuy_LowBall(); break;
    // Selling and unlisting exclude each other through IsForSale, just as the layout shows only
    // one of the two buttons.
    case kSell: done = owner && !plot->IsForSale() && (normal || house->IsRundown()) && plot->DoSell(); break;
    case kUnlist: done = owner && plot->IsForSale() && plot->DoUnlist(); break;
    case kUpgrade: done = owner && UpgradeOk(*plot, *house) && plot->StartUpgradeJob(); break;
    case kRepair: done = owner && plot->GetState() == 1 && plot->CanStartRepairJob() && plot->StartRepairJob(); break;
    case kDemolish:
      // The layout is worked out again from the present state, so demolition is judged by the rule
      // of the row that would be built now. DemolishOk includes the owner test that the other
      // cases spell out.
      done = DemolishOk(*plot, *house, RundownLayout(*plot, *house)) && plot->StartDemolishJob();
      break;
    case kInspect: done = owner && normal && plot->CanStartInspectionJob() && plot->StartInspectionJob(); break;
    case kPermit: done = owner && normal && plot->CanBuyPermit() && plot->DoBuyPermit(); break;
    case kLandscape: done = owner && normal && plot->CanStartLandscapeJob() && plot->StartLandscapeJob(); break;
    case kRestore: done = owner && house->IsRundown() && plot->CanStartRestoreJob() && plot->StartRestoreJob(); break;
    case kSaver: done = owner && SaverOk(*plot, *house) && plot->StartSaverJob(); break;
    // Painting starts no job here: it opens menu 20 and returns, so the plot's own menu is not
    // chosen in its place.
    case kPaint:
      if (owner && normal && plot->CanStartPaintJob()) g_Bar.SetMenu(20, true);
      return true;
    default: return false;
  }
  // The plot's new situation may call for another menu (a started job: the job menu).
  if (done) g_MapMgr.SetBarMenuForPlot(plot, true);
  // A known command that was refused also returns true; false is for an unknown id or a missing
  // selection.
  return true;
}

// Finds the worker's topic from the most general cause to the most particular: owner, listing,
// damage, then the button itself. The first that applies is the only one spoken.
bool CBarMenuHouse::OnDisabledButtonClick(int id) {
  if (IsTutorialRunning()) return true;
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  const char* topic = nullptr;
  if (!IsPlayers(*house)) {
    // On a house for sale, a disabled purchase button is put down to money, for the two lower
    // offers as well.
    if (id == kBuy || id == kOfferLess || id == kLowBall)
      topic = plot->IsForSale() ? "Worker_CantAffordHouse" : "Worker_HouseNotForSale";
    else
      topic = "Worker_NotTheOwnerOfHouse";
  } else if (plot->IsForSale()) {
    // The listing comes before damage, so a house that is both for sale and damaged gets this
    // topic, on the repair button too.
    topic = "Worker_CantPerformActionBecauseHouseIsForSale";
  } else if (house->IsDamaged() && id != kRepair && id != kDemolish) {
    // Repair and demolish are exempt because they are the two actions the repair row offers; they
    // get their own topics below.
    topic = "Worker_CantPerformActionBecauseHouseIsDamaged";
  } else {
    switch (id) {
      // The player's own layouts hold no purchase button, so this answers a click that arrives
      // after the owner has changed or from elsewhere.
      case kBuy: case kOfferLess: case kLowBall: topic = "Worker_CantBuyHouseBecauseYouOwnIt"; break;
      case kUpgrade:
        // A house at its maximum gets a different topic from one that is only hindered for now;
        // inspection, landscaping and savers draw the same distinction.
        topic = house->AreUpgradesAtMax() ? "Worker_HouseAlreadyAtMaxUpgrade" : "Worker_CantUpgradeHouse";
        break;
      case kRepair: topic = house->IsDamaged() ? "Worker_CantRepairHouse" : "Worker_HouseNotDamaged"; break;
      case kDemolish: topic = "Worker_CantDemolishHouse"; break;
      case kInspect: topic = house->IsInspected() ? "Worker_HouseAlreadyInspected" : "Worker_CantInspectHouse"; break;
      case kPermit: topic = "Worker_CantBuyPermit"; break;
      case kPaint: topic = "Worker_CantPaintHouse"; break;
      case kLandscape:
        topic = house->IsLandscaped() ? "Worker_HouseAlreadyLandscaped" : "Worker_CantLandscapeHouse";
        break;
      case kRestore: topic = "Worker_CantRestoreHouse"; break;
      case kSaver: topic = house->AreSaversAtMax() ? "Worker_HouseAlreadyAtMaxSavers" : "Worker_CantSaverHouse"; break;
      // Sell, unlist and unknown ids have no topic here, so the click is taken without a word.
      default: break;
    }
  }
  if (topic) g_Worker.StartTalking(topic, 0, false);
  return true;
}

// ---- plates ----

bool CBarMenuHouse::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  // The bar's upgrade hover takes precedence over the button under the mouse, so the upgrade plate
  // can be drawn when no upgrade button is shown.
  if (g_Bar.IsUpgradeHover()) return RenderPlate_Upgrade();
  switch (GetMouseID()) {
    case kBuy: case kOfferLess: case kLowBall: return RenderPlate_Buy(GetMouseID());
    case kSell: return RenderPlate_Sell();
    case kUnlist: return RenderPlate_Unlist();
    case kUpgrade: return RenderPlate_Upgrade();
    case kRepair: return RenderPlate_Repair();
    case kDemolish: return RenderPlate_Demolish();
    case kInspect: return RenderPlate_Inspect();
    case kPermit: return RenderPlate_Permit();
    case kPaint: return RenderPlate_Paint();
    case kLandscape: return RenderPlate_Landscape();
    case kRestore: return RenderPlate_Restore();
    case kSaver: return RenderPlate_Saver();
    default: return RenderPlate_Default();
  }
}

// Builds the header from the house's name and, where it applies, the run-down word and the plot's
// state. Each piece is copied into its own buffer and trimmed to whole characters before they are
// joined.
bool CBarMenuHouse::DrawHouseHeader() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  char name[64] = {}, state[64] = {}, rundown[64] = {};
  std::snprintf(name, sizeof name, "%s", house->GetName());
  std::snprintf(state, sizeof state, "%s", plot->GetStateName());
  NoteKey("FIS_HOUSE_RUNDOWN");
  FenInfoLoadString("FIS_HOUSE_RUNDOWN", rundown, sizeof rundown, "");
  CutToCharacter(name);
  CutToCharacter(state);
  CutToCharacter(rundown);
  // Longer headers are cut at 127 bytes, then back to a whole character.
  char text[128] = {};
  // The plot's state is tested before the run-down flag: in state 0 the name stands alone even for
  // a run-down house. In other states the state's name follows in brackets, so Elm in a state
  // named Busy becomes ELM (BUSY).
  int n = 0;
  if (plot->GetState() == kRundownState)
    n = std::snprintf(text, sizeof text, "%s %s", rundown, name);
  else if (plot->GetState() == 0)
    n = std::snprintf(text, sizeof text, "%s", name);
  else if (house->IsRundown())
    n = std::snprintf(text, sizeof text, "%s %s (%s)", rundown, name, state);
  else
    n = std::snprintf(text, sizeof text, "%s (%s)", name, state);
  if (n < 0) text[0] = '\0';
  CutToCharacter(text);
  // Done last and on the joined text, so one call covers the name, the run-down word and the state
  // alike.
  UpperForLanguage(text);
  return DrawHeaderText(text);
}

bool CBarMenuHouse::DrawDefaultPicture() {
  CHouse* house = GetSelectedHouse();
  if (!house) return false;
  DrawModelPicture(house->GetModel(), house->GetOwner(), true);
  return true;
}

// Also serves as the guard for many plates: when it returns true, both plot and house exist, and
// callers use them without testing again. It fills rows 1 and 2, so their own rows start at 3.
bool CBarMenuHouse::DrawStandard() {
  CHouse* house = GetSelectedHouse();
  if (!GetSelectedPlot() || !house) return false;
  DrawHouseHeader();
  DrawDefaultPicture();
  DrawLineItemFif_Money(1, "FIS_GENERAL_RENTAL_INCOME", house->GetRent(0));
  DrawLineItemFif_Money(2, "FIS_GENERAL_HOUSE_VALUE", house->GetValue(0));
  return true;
}

// Puts only the name into upper case, before it goes into the key's text, and takes a null name as
// an empty one.
void CBarMenuHouse::DrawNamedHeader(const char* key, const char* name) {
  char upper[64] = {};
  std::snprintf(upper, sizeof upper, "%s", name ? name : "");
  CutToCharacter(upper);
  UpperForLanguage(upper);
  char text[128] = {};
  Format(text, sizeof text, key, "%s", upper);
  DrawHeaderText(text);
}

bool CBarMenuHouse::RenderPlate_Default() {
  if (!DrawStandard()) return false;
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  // For the player's house, damage is mentioned before the listing, so a damaged house that is for
  // sale shows text 1.
  if (IsPlayers(*house)) {
    if (house->IsDamaged()) DrawButtonKey("FIS_HOUSE_1");
    else if (plot->IsForSale()) DrawButtonKey("FIS_HOUSE_2");
    else DrawButtonKey("FIS_HOUSE_3");
  } else if (plot->IsForSale()) {
    DrawButtonKeyMoney("FIS_HOUSE_4", plot->GetValue());
  } else {
    DrawButtonKey("FIS_HOUSE_5");
  }
  return true;
}

bool CBarMenuHouse::RenderPlate_Buy(int id) {
  if (!DrawStandard()) return false;
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  const bool full = id == kBuy;
  const int price = full ? house->GetValue(0) : id == kOfferLess ? plot->GetOfferLessPrice() : plot->GetLowBallPrice();
  // Uses the same tests that enable the three buttons, so the plate's text agrees with the
  // button's state.
  const bool can = full ? plot->CanPlayerBuyPlot()
                        : id == kOfferLess ? plot->CanPlayerBuyPlot_OfferLess() : plot->CanPlayerBuyPlot_LowBall();
  if (IsPlayers(*house)) {
    DrawButtonKey("FIS_HOUSE_6");
  } else if (plot->IsForSale()) {
    // The offer row compares money with the price alone, while the text follows the full test.
    // With 500 in hand and a price of 400, the row shows the offer as affordable even if the offer
    // is refused and text 53 appears.
    if (full)
      DrawLineItem_Cost(3, price, can);
    else
      DrawLineItem_Offer(3, price, g_Player.GetMoney() >= price);
    if (full)
      DrawButtonKeyMoney(can ? "FIS_HOUSE_7" : "FIS_HOUSE_8", plot->GetValue());
    else
      DrawButtonKeyMoney(can ? "FIS_HOUSE_52" : "FIS_HOUSE_53", price);
  } else {
    DrawButtonKey("FIS_HOUSE_9");
  }
  return true;
}

bool CBarMenuHouse::RenderPlate_Sell() {
  if (!DrawStandard()) return false;
  CHouse* house = GetSelectedHouse();
  DrawButtonKey(!IsPlayers(*house) ? "FIS_HOUSE_12" : house->IsDamaged() ? "FIS_HOUSE_10" : "FIS_HOUSE_11");
  return true;
}

bool CBarMenuHouse::RenderPlate_Unlist() {
  if (!DrawStandard()) return false;
  DrawButtonKey("FIS_HOUSE_13");
  return true;
}

bool CBarMenuHouse::RenderPlate_Upgrade() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  const bool owner = IsPlayers(*house);
  // The current level serves as the index of the next upgrade: at level 2 the entry with index 2
  // is shown. The result may be null, so each use below tests it.
  CHouseUpgrade* next = house->GetUpgrade(house->GetUpgradeLevel());
  if (house->CanUpgradeAgain() && owner && next)
    DrawNamedHeader("FIS_HOUSE_14", next->GetName());
  else
    DrawHouseHeader();
  const bool atMax = house->AreUpgradesAtMax();
  if (!atMax && owner && next)
    DrawPicture("GAME_BAR_MENUS_PICTURES_UPGRADES", next->GetUpgradeID());
  else
    DrawDefaultPicture();
  int workers = 0, materials = 0, seconds = 0;
  // Asked for before owner and maximum are considered, so the amounts start at 0, and they are
  // shown only to an owner who can still upgrade. The seconds are not drawn.
  plot->GetUpgradeJobResources(house->GetUpgradeLevel(), &workers, &materials, &seconds);
  // The comparison is strict: needing 3 workers with exactly 3 available is not a shortage.
  const bool workersShort = g_Player.GetNumAvailableWorkers() < workers;
  const bool materialsShort = g_Player.GetMaterials() < materials;
  if (owner && !atMax) {
    DrawLineItemFif_Money(1, "FIS_GENERAL_UPGRADED_INCOME", house->GetNextUpgradeRent(0));
    DrawLineItemFif_Money(2, "FIS_GENERAL_UPGRADED_VALUE", house->GetNextUpgradeValue());
    DrawLineItem_Workers(3, workers, !workersShort);
    DrawLineItem_Materials(4, materials, !materialsShort);
    // The permit row belongs to the step from upgrade level 3, and only once the game's level has
    // reached the permit level.
    if (g_nLevel >= CHouse::GetPermitLevel() && house->GetUpgradeLevel() == 3)
      DrawLineItem_Permit(5, materials, house->HasPermit());
  } else {
    DrawLineItemFif_Money(1, "FIS_GENERAL_RENTAL_INCOME", house->GetRent(0));
    DrawLineItemFif_Money(2, "FIS_GENERAL_HOUSE_VALUE", house->GetValue(0));
  }
  // Ranks the reasons, with lasting ones before shortages: not the owner, damaged, at maximum, for
  // sale. The null test must come before the last text; by then the rows are already drawn, and
  // the plate returns false.
  if (!owner) DrawButtonKey("FIS_HOUSE_23");
  else if (house->IsDamaged()) DrawButtonKey("FIS_HOUSE_16");
  else if (atMax) DrawButtonKey("FIS_HOUSE_17");
  else if (plot->IsForSale()) DrawButtonKey("FIS_HOUSE_18");
  else if (!next) return false;
  else DrawButtonKey(NeedKey(workersShort, materialsShort, "FIS_HOUSE_19", "FIS_HOUSE_20", "FIS_HOUSE_21", "FIS_HOUSE_22"));
  return true;
}

bool CBarMenuHouse::RenderPlate_Paint() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  DrawHouseHeader();
  DrawDefaultPicture();
  // Only an unpainted house is asked about with the extra 5; a painted one uses 0, as on the
  // standard plate, so the gain is not added a second time.
  const int extra = house->IsPainted() ? 0 : 5;
  DrawLineItemFif_Money(1, "FIS_GENERAL_PAINTED_INCOME", house->GetRent(extra));
  DrawLineItemFif_Money(2, "FIS_GENERAL_PAINTED_VALUE", house->GetValue(extra));
  int workers = 0, materials = 0, seconds = 0;
  plot->GetPaintJobResources(&workers, &materials, &seconds);
  const bool workersShort = g_Player.GetNumAvailableWorkers() < workers;
  const bool materialsShort = g_Player.GetMaterials() < materials;
  if (IsPlayers(*house)) {
    DrawLineItem_Workers(3, workers, !workersShort);
    DrawLineItem_Materials(4, materials, !materialsShort);
  }
  // Being painted already is no reason for refusal here, unlike the finished state on the
  // landscape and inspection plates, because repainting is offered.
  if (!IsPlayers(*house)) DrawButtonKey("FIS_HOUSE_63");
  else if (house->IsDamaged()) DrawButtonKey("FIS_HOUSE_54");
  else if (plot->IsForSale()) DrawButtonKey("FIS_HOUSE_55");
  else DrawButtonKey(NeedKey(workersShort, materialsShort, "FIS_PAINT_1", "FIS_PAINT_2", "FIS_PAINT_3", "FIS_PAINT_4"));
  return true;
}

bool CBarMenuHouse::RenderPlate_Inspect() {
  if (!DrawStandard()) return false;
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  int workers = 0, seconds = 0;
  bool workshop = false;
  plot->GetInspectionJobResources(&workers, &workshop, &seconds);
  const bool workersShort = g_Player.GetNumAvailableWorkers() < workers;
  // The needs are listed only while an inspection is still to be done; an inspected house shows
  // just the standard rows.
  if (IsPlayers(*house) && !house->IsInspected()) {
    DrawLineItem_Workers(3, workers, !workersShort);
    DrawLineItem_WorkShop(4, 0, workshop);
  }
  // Once owner, damage, listing and earlier inspection are ruled out, four texts cover the pairs
  // of workers and workshop. Both missing must be tested first, or text 38 would hide the shortage
  // of workers.
  if (!IsPlayers(*house)) DrawButtonKey("FIS_HOUSE_41");
  else if (house->IsDamaged()) DrawButtonKey("FIS_HOUSE_34");
  else if (plot->IsForSale()) DrawButtonKey("FIS_HOUSE_35");
  else if (house->IsInspected()) DrawButtonKey("FIS_HOUSE_36");
  else if (workersShort && !workshop) DrawButtonKey("FIS_HOUSE_37");
  else if (!workshop) DrawButtonKey("FIS_HOUSE_38");
  else if (workersShort) DrawButtonKey("FIS_HOUSE_39");
  else DrawButtonKey("FIS_HOUSE_40");
  return true;
}

bool CBarMenuHouse::RenderPlate_Landscape() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  DrawHouseHeader();
  DrawDefaultPicture();
  // Follows the paint plate: the extra 5 is asked for only while the house is not yet landscaped.
  const int extra = house->IsLandscaped() ? 0 : 5;
  DrawLineItemFif_Money(1, "FIS_GENERAL_LANDSCAPED_INCOME", house->GetRent(extra));
  DrawLineItemFif_Money(2, "FIS_GENERAL_LANDSCAPED_VALUE", house->GetValue(extra));
  int workers = 0, materials = 0, seconds = 0;
  bool garden = false;
  plot->GetLandscapeJobResources(&workers, &materials, &garden, &seconds);
  const bool workersShort = g_Player.GetNumAvailableWorkers() < workers;
  const bool materialsShort = g_Player.GetMaterials() < materials;
  if (IsPlayers(*house)) {
    DrawLineItem_Workers(3, workers, !workersShort);
    DrawLineItem_Materials(4, materials, !materialsShort);
    DrawLineItem_GardenCenter(5, 0, garden);
  }
  // Unlike the paint plate, a finished house is named first, even before damage. A missing garden
  // center comes before the shortages, so a house lacking it and workers shows text 64 and not 59.
  if (!IsPlayers(*house)) DrawButtonKey("FIS_HOUSE_62");
  else if (house->IsLandscaped()) DrawButtonKey("FIS_HOUSE_65");
  else if (house->IsDamaged()) DrawButtonKey("FIS_HOUSE_56");
  else if (plot->IsForSale()) DrawButtonKey("FIS_HOUSE_57");
  else if (!garden) DrawButtonKey("FIS_HOUSE_64");
  else DrawButtonKey(NeedKey(workersShort, materialsShort, "FIS_HOUSE_58", "FIS_HOUSE_59", "FIS_HOUSE_60", "FIS_HOUSE_61"));
  return true;
}

bool CBarMenuHouse::RenderPlate_Permit() {
  if (!DrawStandard()) return false;
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  int cost = 0;
  bool sawmill = false;
  plot->GetBuyPermitResources(&cost, &sawmill);
  // A permit is bought and not built, so the plate compares money with the cost and looks at no
  // workers or materials; exactly the cost is enough.
  const bool moneyShort = g_Player.GetMoney() < cost;
  if (IsPlayers(*house) && !house->HasPermit()) {
    DrawLineItem_Cost(3, cost, !moneyShort);
    DrawLineItem_SawMill(4, 0, sawmill);
  }
  // The same ranking as for inspection, with money and the sawmill as the pair: both missing gives
  // text 45, no sawmill 46, too little money 47, and 48 when neither is wanting.
  if (!IsPlayers(*house)) DrawButtonKey("FIS_HOUSE_49");
  else if (house->IsDamaged()) DrawButtonKey("FIS_HOUSE_42");
  else if (plot->IsForSale()) DrawButtonKey("FIS_HOUSE_43");
  else if (house->HasPermit()) DrawButtonKey("FIS_HOUSE_44");
  else if (moneyShort && !sawmill) DrawButtonKey("FIS_HOUSE_45");
  else if (!sawmill) DrawButtonKey("FIS_HOUSE_46");
  else if (moneyShort) DrawButtonKey("FIS_HOUSE_47");
  else DrawButtonKey("FIS_HOUSE_48");
  return true;
}

bool CBarMenuHouse::RenderPlate_Saver() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  const bool owner = IsPlayers(*house);
  // Works like the upgrade plate, with the saver level as the index of the next saver and a null
  // result possible.
  CHouseUpgrade* next = house->GetSaver(house->GetSaverLevel());
  if (house->CanSaverAgain() && owner && next)
    DrawNamedHeader("FIS_HOUSE_SAVER", next->GetName());
  else
    DrawHouseHeader();
  const bool atMax = house->AreSaversAtMax();
  if (!atMax && owner && next)
    DrawPicture("GAME_BAR_MENUS_PICTURES_SAVERS", next->GetUpgradeID());
  else
    DrawDefaultPicture();
  // These are the present income and value for every case; the plate does not forecast a gain as
  // the upgrade plate does.
  DrawLineItemFif_Money(1, "FIS_GENERAL_RENTAL_INCOME", house->GetRent(0));
  DrawLineItemFif_Money(2, "FIS_GENERAL_HOUSE_VALUE", house->GetValue(0));
  int techs = 0, materials = 0, seconds = 0;
  plot->GetSaverJobResources(house->GetSaverLevel(), &techs, &materials, &seconds);
  // Savers draw on technicians instead of workers, and this flag takes the workers' place in the
  // NeedKey call below.
  const bool techsShort = g_Player.GetNumAvailableTechs() < techs;
  const bool materialsShort = g_Player.GetMaterials() < materials;
  if (owner && !atMax) {
    DrawLineItem_Techs(3, techs, !techsShort);
    DrawLineItem_Materials(4, materials, !materialsShort);
  }
  if (!owner) DrawButtonKey("FIS_HOUSE_83");
  else if (house->IsDamaged()) DrawButtonKey("FIS_HOUSE_76");
  else if (atMax) DrawButtonKey("FIS_HOUSE_77");
  else if (plot->IsForSale()) DrawButtonKey("FIS_HOUSE_78");
  else if (!next) return false;
  else DrawButtonKey(NeedKey(techsShort, materialsShort, "FIS_HOUSE_79", "FIS_HOUSE_80", "FIS_HOUSE_81", "FIS_HOUSE_82"));
  return true;
}

bool CBarMenuHouse::RenderPlate_Repair() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  const bool owner = IsPlayers(*house);
  // The damage's name and picture replace the house's own only for the player's damaged house;
  // somebody else's damaged house looks as it does on the standard plate.
  if (owner && house->IsDamaged()) {
    DrawNamedHeader("FIS_HOUSE_24", house->GetDamageName());
    DrawPicture("GAME_BAR_MENUS_PICTURES_DAMAGES", house->GetDamageCategory());
  } else {
    DrawHouseHeader();
    DrawDefaultPicture();
  }
  DrawLineItemFif_Money(1, "FIS_GENERAL_RENTAL_INCOME", house->GetRent(0));
  DrawLineItemFif_Money(2, "FIS_GENERAL_HOUSE_VALUE", house->GetValue(0));
  int workers = 0, materials = 0, seconds = 0;
  // Asked for even when the house is undamaged or not the player's; the amounts are then left
  // undrawn and do not affect the text.
  plot->GetRepairJobResources(house->GetDamageType(), &workers, &materials, &seconds);
  const bool workersShort = g_Player.GetNumAvailableWorkers() < workers;
  const bool materialsShort = g_Player.GetMaterials() < materials;
  if (owner && house->IsDamaged()) {
    DrawLineItem_Workers(3, workers, !workersShort);
    DrawLineItem_Materials(4, materials, !materialsShort);
  }
  // A listing is not mentioned here, though OnDisabledButtonClick gives it as the reason for a
  // click on the same button.
  if (!owner) DrawButtonKey("FIS_HOUSE_30");
  else if (!house->IsDamaged()) DrawButtonKey("FIS_HOUSE_25");
  else DrawButtonKey(NeedKey(workersShort, materialsShort, "FIS_HOUSE_26", "FIS_HOUSE_27", "FIS_HOUSE_28", "FIS_HOUSE_29"));
  return true;
}

bool CBarMenuHouse::RenderPlate_Restore() {
  if (!DrawStandard()) return false;
  CMapPlot* plot = GetSelectedPlot();
  int workers = 0, materials = 0, seconds = 0;
  plot->GetRestoreJobResources(&workers, &materials, &seconds);
  const bool workersShort = g_Player.GetNumAvailableWorkers() < workers;
  const bool materialsShort = g_Player.GetMaterials() < materials;
  // The needs are drawn whoever owns the house; only the button text below is kept for the player.
  DrawLineItem_Workers(3, workers, !workersShort);
  DrawLineItem_Materials(4, materials, !materialsShort);
  if (IsPlayers(*GetSelectedHouse()))
    DrawButtonKey(NeedKey(workersShort, materialsShort, "FIS_HOUSE_66", "FIS_HOUSE_67", "FIS_HOUSE_68", "FIS_HOUSE_69"));
  return true;
}

bool CBarMenuHouse::RenderPlate_Demolish() {
  if (!DrawStandard()) return false;
  CMapPlot* plot = GetSelectedPlot();
  int workers = 0, seconds = 0;
  plot->GetDemolishJobResources(&workers, &seconds);
  const bool workersShort = g_Player.GetNumAvailableWorkers() < workers;
  // Leaves before the workers' row, so somebody else's house shows the standard rows and the
  // refusal only.
  if (!IsPlayers(*GetSelectedHouse())) {
    DrawButtonKey("FIS_HOUSE_33");
    return true;
  }
  // Demolition takes workers but no materials, so two texts are enough and NeedKey is not used.
  DrawLineItem_Workers(3, workers, !workersShort);
  DrawButtonKey(workersShort ? "FIS_HOUSE_31" : "FIS_HOUSE_32");
  return true;
}
