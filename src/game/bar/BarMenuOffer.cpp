// The offer menu (accept or refuse a buyer's price, with the buyer and price named as arguments)
// and the house-purchase menu (a bid stepped up and down within the player's money, on one number
// display that a rebuild replaces by its sprite id).
#include "game/bar/BarMenuOffer.h"

#include <cstdio>

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/bar/Bar.h"
#include "game/bar/BarMenuPurchase.h"
#include "game/screenkit/SpriteNum.h"
#include "game/town/EventMgr.h"
#include "game/town/House.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "vex/DynamicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

constexpr int kAccept = 3351, kReject = 3352;
constexpr int kIncrease = 3370, kDecrease = 3371, kConfirm = 3372;
// Tested only when the bid is raised; the starting bid takes its limits from the house's value and
// the player's money.
constexpr int kMaxBid = 9000000;
// The bid is centred with thousands separators and the currency symbol on the language's side.
constexpr DWORD kOfferFlagsCurrencyAfter = kSpriteNumCentred | kSpriteNumCommas | kSpriteNumSuffix;
constexpr DWORD kOfferFlagsCurrencyBefore = kSpriteNumCentred | kSpriteNumCommas | kSpriteNumPrefix;

}  // namespace

// ---- offer ----

bool CBarMenuOffer::AddGuiButtons() {
  // Runs before the checks, so a rebuild never stacks a second pair of buttons and a failed build
  // leaves neither behind.
  RemoveGuiButtons();
  if (!GetSelectedPlot() || !GetSelectedHouse() || !GetGuiMgr()) return false;
  AddGuiButton(kAccept, 592, 704, "GAME_BAR_BUTTONS_ACCEPT", false, false, 5);
  AddGuiButton(kReject, 672, 704, "GAME_BAR_BUTTONS_REJECT", false, false, 5);
  return true;
}

void CBarMenuOffer::RemoveGuiButtons() {
  RemoveGuiButton(kAccept);
  RemoveGuiButton(kReject);
}

bool CBarMenuOffer::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  // False means no selection or an id that belongs to another menu. An accept or reject that the
  // plot refuses still counts as handled and leaves this menu open.
  if (!plot || !house) return false;
  bool done = false;
  if (id == kAccept)
    done = plot->DoAcceptOffer(house->GetOfferPrice(), house->GetOfferOwner());
  else if (id == kReject)
    done = plot->DoRejectOffer();
  else
    return false;
  // This call may replace the menu that is running it, so nothing of the menu is touched
  // afterwards.
  if (done) g_MapMgr.SetBarMenuForPlot(plot, true);
  return true;
}

bool CBarMenuOffer::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  // The backdrop is already drawn here, so losing the selection costs only the texts and pictures
  // that need the house.
  if (!plot || !house) return false;
  char price[64] = {};
  Utils_FormatMoneyString(price, sizeof price, house->GetOfferPrice());
  char name[64] = {};
  // The copy is cut at 63 bytes, which can fall inside a multibyte character, so CutToCharacter
  // follows before the name goes into the header.
  std::snprintf(name, sizeof name, "%s", house->GetName());
  CutToCharacter(name);
  char header[128] = {};
  Format(header, sizeof header, "FIS_OFFER_10", "%s: %s", name, price);
  // Raised only after formatting, so the words of the translated format change case together with
  // the name.
  UpperForLanguage(header);
  DrawHeaderText(header);
  DrawModelPicture(house->GetModel(), house->GetOwner(), false);
  DrawLineItemFif_Money(1, "FIS_GENERAL_RENTAL_INCOME", house->GetRent(0));
  DrawLineItemFif_Money(2, "FIS_GENERAL_HOUSE_VALUE", house->GetValue(0));
  char buyer[64] = {};
  CEventOffer::FormatOfferOwnerString(buyer, house->GetOfferOwner());
  // Type 1 takes the house wording and every other type the second text of each pair. With Reject
  // hovered on another type, the paragraph is FIS_OFFER_8 and the button text FIS_OFFER_9.
  const bool isHouse = house->GetType() == 1;
  const int id = GetMouseID();
  const char* paragraph = id == kAccept ? (isHouse ? "FIS_OFFER_4" : "FIS_OFFER_5")
                          : id == kReject ? (isHouse ? "FIS_OFFER_7" : "FIS_OFFER_8")
                                          : (isHouse ? "FIS_OFFER_1" : "FIS_OFFER_2");
  const char* button = id == kAccept ? "FIS_OFFER_6" : id == kReject ? "FIS_OFFER_9" : "FIS_OFFER_3";
  char text[405] = {};
  Format(text, sizeof text, paragraph, "%s: %s", buyer, price);
  DrawLineItem_Pagragraph(4, text, 0);
  DrawButtonKeyMoney(button, house->GetOfferPrice());
  return true;
}

// ---- house purchase ----

bool CBarMenuBuyHouse::Init(int type) {
  // RemoveGuiButtons and GetOfferAmount take a non-null pointer for a live display, so it is
  // cleared before the base class can reach either of them.
  m_pOfferNum = nullptr;
  return CBarMenuBase::Init(type);
}

bool CBarMenuBuyHouse::AddGuiButtons() {
  RemoveGuiButtons();
  CHouse* house = GetSelectedHouse();
  CVex* vex = Bar_Engine();
  if (!house || !GetGuiMgr() || !vex || !vex->GetDynamicMgr()) return false;
  const int value = house->GetValue(0);
  // The step follows the house's value, not the current bid, and stays fixed until the next build:
  // 99999 gives 1000, 120000 gives 2500, 250000 gives 5000 and 500000 gives 10000.
  m_nOfferStep = value > 499999 ? 10000 : value > 249999 ? 5000 : value > 99999 ? 2500 : 1000;
  AddGuiButton(kIncrease, 498, 687, "GAME_BAR_BUTTONS_INCREASE", false, false, 0);
  AddGuiButton(kDecrease, 577, 687, "GAME_BAR_BUTTONS_DECREASE", false, false, 0);
  // The display of an earlier build is removed by its id, never left on screen beside the new one.
  BarMenu_RemoveSprites(kBarOfferNumberSpriteId);
  // The bid opens at the lower of value and money. With 80000 in hand and a value of 120000 it
  // starts at 80000, and the first raise to 82500 is refused.
  const int start = g_Player.GetMoney() < value ? g_Player.GetMoney() : value;
  m_pOfferNum = CSpriteNum::CreateNew(kBarOfferNumberSpriteId, start, "GAME_BAR_NUMBERS_OFFER", 656, 687, 10, 7, 0,
                                      g_bCurrencySymbolAtEnd ? kOfferFlagsCurrencyAfter : kOfferFlagsCurrencyBefore);
  if (!m_pOfferNum) return false;
  AddGuiButton(kConfirm, 498, 739, "GAME_BAR_BUTTONS_BUY", false, false, 0);
  return true;
}

void CBarMenuBuyHouse::RemoveGuiButtons() {
  for (int id : {kIncrease, kDecrease, kConfirm}) RemoveGuiButton(id);
  // The engine owns the sprite, so it is removed by id and the pointer is dropped at once; a kept
  // pointer would make GetOfferAmount read a display that is gone.
  if (m_pOfferNum) {
    BarMenu_RemoveSprites(kBarOfferNumberSpriteId);
    m_pOfferNum = nullptr;
  }
}

// The display is the only store of the bid: the commands read the number from it and write it
// back.
int CBarMenuBuyHouse::GetOfferAmount() const { return m_pOfferNum ? m_pOfferNum->GetNumber() : 0; }

bool CBarMenuBuyHouse::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  if (!plot || !m_pOfferNum) return false;
  const int n = m_pOfferNum->GetNumber();
  switch (id) {
    case kIncrease:
      // A step that would pass either limit is dropped, not shortened: at 8995000 with a step of
      // 10000 the bid stays put however much money there is. The command still counts as handled.
      if (n + m_nOfferStep <= kMaxBid && n + m_nOfferStep <= g_Player.GetMoney())
        m_pOfferNum->SetNumber(n + m_nOfferStep);
      return true;
    case kDecrease:
      // The bid never steps below 1000. With a step of 2500, 3500 goes down to 1000, while 3400
      // stays because 900 would be too low.
      if (n - m_nOfferStep > 999 && n > 1000) m_pOfferNum->SetNumber(n - m_nOfferStep);
      return true;
    case kConfirm:
      // A bid changes no owner and takes no money: the plot's own menu takes over.
      g_MapMgr.SetBarMenuForPlot(plot, true);
      return true;
    default: return false;
  }
}

bool CBarMenuBuyHouse::RenderPlate() {
  CBarMenuBase::RenderPlate();
  CHouse* house = GetSelectedHouse();
  if (!house) return false;
  char set[64] = {};
  // The model number picks the image set and the owner picks the image within it; the bid itself
  // is not drawn here, since its sprite shows it.
  std::snprintf(set, sizeof set, "GAME_BAR_HOUSES_MODELS_HOUSE%i", house->GetModel());
  return DrawImage(set, house->GetOwner(), 83, 67, true);
}
