// The lot menu: its buttons by owner and sale state, one plate per hovered button, the purchase,
// sale and listing commands checked again when they arrive, and the worker's word on disabled
// buttons.
#include "game/bar/BarMenuPlot.h"

#include <cstdio>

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

// One id serves as button, command and hovered id, so OnCommand, OnDisabledButtonClick and
// RenderPlate all compare against these same values.
constexpr int kBuy = 3041, kSell = 3042, kUnlist = 3043, kConstructHouse = 3045, kConstructBuilding = 3046,
              kOfferLess = 3047, kLowBall = 3048, kConstructShop = 3049, kConstructPark = 3050,
              kConstructPower = 3052;
constexpr int kButtonY = 704;

// The construction buttons, left to right, with the menu each opens and its three button texts:
// the lot is the player's and for sale, the player's, not the player's.
struct SConstruct {
  int id;
  const char* set;
  int menu;
  const char* keys[3];
  // Runs parallel to keys: RenderPlate_Construct uses one index for both, so the two must keep the
  // same order.
  const char* defs[3];
};
// Row order is screen order. A new row also needs its id in the list in RemoveGuiButtons, which
// does not read this table, or its button would outlive a rebuild.
const SConstruct kConstructs[] = {
    {kConstructHouse, "GAME_BAR_BUTTONS_CONSTRUCTHOUSE", 10, {"FIS_PLOT_12", "FIS_PLOT_13", "FIS_PLOT_14"},
     {"Take the lot off the market before building a house on it.", "Build a house on this lot.",
      "Buy the lot before building a house on it."}},
    {kConstructPower, "GAME_BAR_BUTTONS_CONSTRUCTPOWER", 32, {"FIS_PLOT_27", "FIS_PLOT_28", "FIS_PLOT_29"},
     {"Take the lot off the market before building a power plant on it.", "Build a power plant on this lot.",
      "Buy the lot before building a power plant on it."}},
    {kConstructBuilding, "GAME_BAR_BUTTONS_CONSTRUCTBUILDING", 12, {"FIS_PLOT_15", "FIS_PLOT_16", "FIS_PLOT_17"},
     {"Take the lot off the market before building on it.", "Build a building on this lot.",
      "Buy the lot before building on it."}},
    {kConstructPark, "GAME_BAR_BUTTONS_CONSTRUCTLANDMARK", 21, {"FIS_PLOT_21", "FIS_PLOT_22", "FIS_PLOT_23"},
     {"Take the lot off the market before building a landmark on it.", "Build a landmark on this lot.",
      "Buy the lot before building a landmark on it."}},
    {kConstructShop, "GAME_BAR_BUTTONS_CONSTRUCTSHOP", 22, {"FIS_PLOT_24", "FIS_PLOT_25", "FIS_PLOT_26"},
     {"Take the lot off the market before building a shop on it.", "Build a shop on this lot.",
      "Buy the lot before building a shop on it."}},
};

// Also serves as the test for a construction id: null means the id is none of these buttons. The
// result points into the constant table and stays valid.
const SConstruct* FindConstruct(int id) {
  for (const SConstruct& c : kConstructs)
    if (c.id == id) return &c;
  return nullptr;
}

// Owner 1 is the player; any other value, whoever it stands for, gets the buying side of the menu.
bool IsPlayers(const CMapPlot& plot) { return plot.GetOwner() == 1; }

// A lot already listed fails here, so a late second Sell command does nothing.
bool CanSell(const CMapPlot& plot) { return IsPlayers(plot) && !plot.IsForSale() && plot.GetState() == 0; }

bool CanBuild(const CMapPlot& plot) { return IsPlayers(plot) && plot.GetState() == 0; }

bool IsTutorialRunning() { return g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive(); }

}  // namespace

bool CBarMenuPlot::AddGuiButtons() {
  // The set of buttons depends on the owner and sale state, so the old set must go first; after a
  // purchase, Buy and the bids give way to Sell and the construction row.
  RemoveGuiButtons();
  CMapPlot* plot = GetSelectedPlot();
  if (!plot || !GetSelectedHouse() || !GetGuiMgr()) return false;
  if (IsPlayers(*plot)) {
    // A state other than 0 disables Sell and the construction buttons, but Unlist stays enabled.
    const bool normal = plot->GetState() == 0;
    // Unlist and Sell share one slot, so just one of them is present at a time.
    if (plot->IsForSale())
      AddGuiButton(kUnlist, 380, kButtonY, "GAME_BAR_BUTTONS_UNLIST", false, false, 5);
    else
      AddGuiButton(kSell, 380, kButtonY, "GAME_BAR_BUTTONS_SELL", !normal, false, 5);
    // Five buttons, 118 apart, land at 483, 601, 719, 837 and 955.
    int x = 483;
    for (const SConstruct& c : kConstructs) {
      AddGuiButton(c.id, x, kButtonY, c.set, !normal, false, 5);
      x += 118;
    }
  } else if (g_LevelMgr.IsTutorialLevel()) {
    // A tutorial level offers the plain purchase alone, in the middle slot that the first bid
    // takes elsewhere.
    AddGuiButton(kBuy, 633, kButtonY, "GAME_BAR_BUTTONS_BUY", !plot->CanPlayerBuyPlot(), false, 5);
  } else {
    // Each of the three has its own test, so one can be disabled while another stays enabled.
    AddGuiButton(kBuy, 549, kButtonY, "GAME_BAR_BUTTONS_BUY", !plot->CanPlayerBuyPlot(), false, 5);
    AddGuiButton(kOfferLess, 633, kButtonY, "GAME_BAR_BUTTONS_BUYOFFERLESS", !plot->CanPlayerBuyPlot_OfferLess(),
                 false, 5);
    AddGuiButton(kLowBall, 717, kButtonY, "GAME_BAR_BUTTONS_BUYLOWBALL", !plot->CanPlayerBuyPlot_LowBall(), false,
                 5);
  }
  return true;
}

void CBarMenuPlot::RemoveGuiButtons() {
  // Lists the ids of both sets, because the owner may have changed since the build and the current
  // one no longer tells which set is up. Ids without a button are therefore passed in regularly.
  for (int id : {kBuy, kOfferLess, kLowBall, kSell, kUnlist, kConstructHouse, kConstructBuilding, kConstructPark,
                 kConstructShop, kConstructPower})
    RemoveGuiButton(id);
}

bool CBarMenuPlot::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  if (!plot) return false;
  // Buttons were enabled at the last rebuild; money, owner and state may have changed since, so
  // each action is checked again and a refusal does nothing.
  bool done = false;
  // In each case the check comes before the action, and done is true only if both succeed. A
  // refused action still returns true, as the id was this menu's own.
  switch (id) {
    case kBuy: done = plot->CanPlayerBuyPlot() && plot->DoPlayerBuy(); break;
    case kOfferLess: done = plot->CanPlayerBuyPlot_OfferLess() && plot->DoPlayerBuy_OfferLess(); break;
    case kLowBall: done = plot->CanPlayerBuyPlot_LowBall() && plot->DoPlayerBuy_LowBall(); break;
    case kSell: done = CanSell(*plot) && plot->DoSell(); break;
    case kUnlist: done = IsPlayers(*plot) && plot->IsForSale() && plot->DoUnlist(); break;
    default: {
      const SConstruct* c = FindConstruct(id);
      if (!c) return false;
      // Returns without reaching SetBarMenuForPlot below, which would put the plot's menu over the
      // construction menu just opened.
      if (CanBuild(*plot)) g_Bar.SetMenu(c->menu, true);
      return true;
    }
  }
  // A completed deal changes the owner or the sale state, on which the buttons depend, so the menu
  // is chosen afresh for the plot.
  if (done) g_MapMgr.SetBarMenuForPlot(plot, true);
  return true;
}

bool CBarMenuPlot::OnDisabledButtonClick(int id) {
  // While the tutorial runs, the click is swallowed in silence, so the worker does not talk over
  // it.
  if (IsTutorialRunning()) return true;
  CMapPlot* plot = GetSelectedPlot();
  if (!plot || !GetSelectedHouse()) return false;
  const char* topic = nullptr;
  if (!IsPlayers(*plot)) {
    // A purchase button on a listed lot is put down to money; on an unlisted one the sale state is
    // the reason. Any other button fails because the lot is not the player's.
    if (id == kBuy || id == kOfferLess || id == kLowBall)
      topic = plot->IsForSale() ? "Worker_CantAffordLot" : "Worker_LotNotForSale";
    else
      topic = "Worker_NotTheOwnerOfLot";
  } else if (plot->IsForSale()) {
    // Tested before the id, so whichever disabled button was clicked on the player's listed lot,
    // the answer is the same.
    topic = "Worker_CantPerformActionBecauseLotIsForSale";
  } else if (id == kBuy) {
    topic = "Worker_CantBuyLotBecauseYouOwnIt";
  }
  // No topic is left for the player's unlisted lot except on Buy: a Sell button disabled by the
  // plot's state is handled without a word.
  if (topic) g_Worker.StartTalking(topic, 0, false);
  return true;
}

// ---- plates ----

bool CBarMenuPlot::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  // The plate follows the button under the mouse at the time of drawing; an id from neither the
  // cases nor the construction table gets the default plate.
  switch (GetMouseID()) {
    case kBuy: return RenderPlate_Buy();
    case kOfferLess: return RenderPlate_Bid(true);
    case kLowBall: return RenderPlate_Bid(false);
    case kSell: return RenderPlate_Sell();
    case kUnlist: return RenderPlate_Unlist();
    default: return FindConstruct(GetMouseID()) ? RenderPlate_Construct(GetMouseID()) : RenderPlate_Default();
  }
}

bool CBarMenuPlot::DrawPlotHeader() {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  char name[64] = {};
  std::snprintf(name, sizeof name, "%s", house->GetName());
  CutToCharacter(name);
  char text[128] = {};
  // Only a state other than 0 is shown, in brackets after the name. The joined text is cut to
  // whole characters again and raised last, so the state's name changes case too.
  if (plot->GetState() != 0)
    std::snprintf(text, sizeof text, "%s (%s)", name, plot->GetStateName());
  else
    std::snprintf(text, sizeof text, "%s", name);
  CutToCharacter(text);
  UpperForLanguage(text);
  return DrawHeaderText(text);
}

bool CBarMenuPlot::DrawDefaultPicture() {
  CHouse* house = GetSelectedHouse();
  if (!house) return false;
  char set[64] = {};
  // Model 4, for example, reads the set GAME_BAR_HOUSES_MODELS_HOUSE4, and the owner picks the
  // picture in it.
  std::snprintf(set, sizeof set, "GAME_BAR_HOUSES_MODELS_HOUSE%i", house->GetModel());
  DrawPicture(set, house->GetOwner());
  return DrawHouseIcons();
}

bool CBarMenuPlot::RenderCommon() {
  CHouse* house = GetSelectedHouse();
  if (!GetSelectedPlot() || !house) return false;
  DrawPlotHeader();
  DrawDefaultPicture();
  DrawLineItemFif_Money(1, "FIS_GENERAL_LOT_VALUE", house->GetValue(0));
  return true;
}

void CBarMenuPlot::DrawButtonKey(const char* key, const char* def) {
  char text[256] = {};
  Format(text, sizeof text, key, def);
  DrawButtonText(text);
}

// The amount is turned into text first, so def, and the text behind key, must take it as a single
// %s and not as a number.
void CBarMenuPlot::DrawButtonKeyMoney(const char* key, const char* def, int amount) {
  char money[64] = {};
  Utils_FormatMoneyString(money, sizeof money, amount);
  char text[256] = {};
  Format(text, sizeof text, key, def, money);
  DrawButtonText(text);
}

bool CBarMenuPlot::RenderPlate_Default() {
  if (!RenderCommon()) return false;
  CMapPlot* plot = GetSelectedPlot();
  if (IsPlayers(*plot)) {
    if (plot->IsForSale())
      DrawButtonKey("FIS_PLOT_1", "Your lot is for sale.");
    else
      DrawButtonKey("FIS_PLOT_2", "Your lot: build on it or put it up for sale.");
  } else if (plot->IsForSale()) {
    DrawButtonKeyMoney("FIS_PLOT_3", "This lot is for sale for %s.", GetSelectedHouse()->GetValue(0));
  } else {
    DrawButtonKey("FIS_PLOT_4", "This lot is not for sale.");
  }
  return true;
}

bool CBarMenuPlot::RenderPlate_Buy() {
  if (!RenderCommon()) return false;
  CMapPlot* plot = GetSelectedPlot();
  const int value = GetSelectedHouse()->GetValue(0);
  // Owner and sale state are ruled out before CanPlayerBuyPlot is asked, so the money refusal
  // appears only for a listed lot of someone else.
  if (IsPlayers(*plot)) {
    DrawButtonKey("FIS_PLOT_5", "You already own this lot.");
  } else if (!plot->IsForSale()) {
    DrawButtonKey("FIS_PLOT_8", "This lot is not for sale.");
  } else if (plot->CanPlayerBuyPlot()) {
    DrawLineItem_Cost(2, value, true);
    DrawButtonKeyMoney("FIS_PLOT_6", "Buy this lot for %s.", value);
  } else {
    DrawLineItem_Cost(2, value, false);
    DrawButtonKey("FIS_PLOT_7", "You don't have enough money to buy this lot.");
  }
  return true;
}

bool CBarMenuPlot::RenderPlate_Bid(bool offerLess) {
  if (!RenderCommon()) return false;
  CMapPlot* plot = GetSelectedPlot();
  if (IsPlayers(*plot)) {
    DrawButtonKey("FIS_PLOT_5", "You already own this lot.");
    return true;
  }
  if (!plot->IsForSale()) {
    DrawButtonKey("FIS_PLOT_8", "This lot is not for sale.");
    return true;
  }
  // Both bids share this plate; the flag picks the price and the matching test together, so the
  // sentence and the amount belong to the same bid.
  const int price = offerLess ? plot->GetOfferLessPrice() : plot->GetLowBallPrice();
  const bool can = offerLess ? plot->CanPlayerBuyPlot_OfferLess() : plot->CanPlayerBuyPlot_LowBall();
  // The cost line is marked by money alone, while the sentence below follows the plot's own test.
  DrawLineItem_Offer(2, price, g_Player.GetMoney() >= price);
  // The refusal names the bid's own price for both bids.
  if (can)
    DrawButtonKeyMoney("FIS_PLOT_19", "Offer %s for this lot.", price);
  else
    DrawButtonKeyMoney("FIS_PLOT_20", "You don't have enough money to offer %s.", price);
  return true;
}

bool CBarMenuPlot::RenderPlate_Sell() {
  if (!RenderCommon()) return false;
  if (IsPlayers(*GetSelectedPlot()))
    DrawButtonKey("FIS_PLOT_9", "Put this lot up for sale.");
  else
    DrawButtonKey("FIS_PLOT_10", "Only the owner can sell this lot.");
  return true;
}

bool CBarMenuPlot::RenderPlate_Unlist() {
  if (!RenderCommon()) return false;
  DrawButtonKey("FIS_PLOT_11", "Take this lot off the market.");
  return true;
}

bool CBarMenuPlot::RenderPlate_Construct(int id) {
  if (!RenderCommon()) return false;
  // Never null here, because RenderPlate calls this only for an id that FindConstruct has found.
  const SConstruct* c = FindConstruct(id);
  CMapPlot* plot = GetSelectedPlot();
  // Ownership is tested first: someone else's lot gives 2 even when it is listed, the player's
  // listed lot gives 0 and the player's unlisted lot gives 1.
  const int which = !IsPlayers(*plot) ? 2 : plot->IsForSale() ? 0 : 1;
  DrawButtonKey(c->keys[which], c->defs[which]);
  return true;
}
