// The respond menu: fire crew, police or medics by the plot's incident state, each tested again
// when its command arrives, with the price on the plate and the worker's word when it cannot be paid.
#include "game/bar/BarMenuRespond.h"

#include <cstdio>

#include "game/bar/BarReach.h"
#include "game/town/House.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"

namespace {

// Matches the selected plot's incident state to a row holding a button, the plot's own test, start
// and cost methods, and the texts that go with them. The buttons and the unhovered plate find
// their row by state; commands, disabled clicks and hovered plates find it by id. A started
// response has the map choose the plot's menu anew, as its state may no longer fit this one. The
// plot methods are reached through member pointers, so another response needs a row and no new
// branch.
struct SResponse {
  int id;
  int state;
  const char* set;
  bool (CMapPlot::*can)();
  bool (CMapPlot::*start)();
  bool (CMapPlot::*resources)(int*, int*);
  const char* canKey;
  const char* cantKey;
  const char* topic;
};
// The states differ from row to row, so a plot matches one row at most; ids must stay unique too,
// as ById returns the first match.
const SResponse kResponses[] = {
    {3901, 20, "GAME_BAR_BUTTONS_RESPONDFIRE", &CMapPlot::CanStartRespondFireJob, &CMapPlot::StartRespondFireJob,
     &CMapPlot::GetRespondFireJobResources, "FIS_RESPOND_FIRE_CAN", "FIS_RESPOND_FIRE_CANT", "Worker_CantRespondFire"},
    {3902, 24, "GAME_BAR_BUTTONS_RESPONDPOLICE", &CMapPlot::CanStartRespondPoliceJob,
     &CMapPlot::StartRespondPoliceJob, &CMapPlot::GetRespondPoliceJobResources, "FIS_RESPOND_POLICE_CAN",
     "FIS_RESPOND_POLICE_CANT", "Worker_CantRespondPolice"},
    {3903, 22, "GAME_BAR_BUTTONS_RESPONDMEDIC", &CMapPlot::CanStartRespondMedicJob, &CMapPlot::StartRespondMedicJob,
     &CMapPlot::GetRespondMedicJobResources, "FIS_RESPOND_MEDIC_CAN", "FIS_RESPOND_MEDIC_CANT",
     "Worker_CantRespondMedic"},
};

const SResponse* ById(int id) {
  for (const SResponse& r : kResponses)
    if (r.id == id) return &r;
  return nullptr;
}

const SResponse* ByState(int state) {
  for (const SResponse& r : kResponses)
    if (r.state == state) return &r;
  return nullptr;
}

}  // namespace

bool CBarMenuRespond::AddGuiButtons() {
  RemoveGuiButtons();
  CMapPlot* plot = GetSelectedPlot();
  if (!plot || !GetSelectedHouse() || !GetGuiMgr()) return false;
  // Position moves on for a matching row alone, so the button stands at 625 whichever response it
  // is.
  int x = 625;
  for (const SResponse& r : kResponses) {
    if (plot->GetState() != r.state) continue;
    AddGuiButton(r.id, x, 704, r.set, !(plot->*r.can)(), false, 5);
    x += 84;
  }
  return true;
}

void CBarMenuRespond::RemoveGuiButtons() {
  // Removal ignores the plot's state, which may have changed since the button was made.
  for (const SResponse& r : kResponses) RemoveGuiButton(r.id);
}

bool CBarMenuRespond::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  const SResponse* r = ById(id);
  if (!plot || !r) return false;
  // The test runs again before the start because the state or the money can have changed since the
  // button was drawn. A refusal leaves the menu as it is, but the command still counts as handled.
  if ((plot->*r->can)() && (plot->*r->start)()) g_MapMgr.SetBarMenuForPlot(plot, true);
  return true;
}

bool CBarMenuRespond::OnDisabledButtonClick(int id) {
  if (!GetSelectedPlot() || !GetSelectedHouse()) return false;
  // Unlike the other plot menus, this one speaks during the tutorial too.
  if (const SResponse* r = ById(id)) g_Worker.StartTalking(r->topic, 0, false);
  return true;
}

bool CBarMenuRespond::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  CMapPlot* plot = GetSelectedPlot();
  if (!plot || !GetSelectedHouse()) return false;
  // A hovered response button comes first; otherwise the plot's state picks the same kind of
  // plate, so price and text show without hovering. A state outside the table leaves the bare
  // plate and is no failure.
  if (ById(GetMouseID())) return RenderPlate_Response(GetMouseID());
  const SResponse* r = ByState(plot->GetState());
  return r ? RenderPlate_Response(r->id) : true;
}

// RenderPlate has already made sure of the plot, the house and an id from the table; all three are
// used here without a test.
bool CBarMenuRespond::RenderPlate_Response(int id) {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  const SResponse* r = ById(id);
  char name[64] = {}, state[64] = {};
  std::snprintf(name, sizeof name, "%s", house->GetName());
  std::snprintf(state, sizeof state, "%s", plot->GetStateName());
  // The copies are cut by bytes, which can split a character of several bytes, so the broken rest
  // is dropped before the parts are joined.
  CutToCharacter(name);
  CutToCharacter(state);
  char header[128] = {};
  // Two full parts of 63 bytes with the blank and brackets make 129, but the buffer holds 127 and
  // the zero, so the joined text may be cut again and needs its own CutToCharacter.
  if (std::snprintf(header, sizeof header, "%s (%s)", name, state) < 0) header[0] = '\0';
  CutToCharacter(header);
  UpperForLanguage(header);
  DrawHeaderText(header);
  DrawModelPicture(house->GetModel(), house->GetOwner(), true);
  DrawLineItemFif_Money(1, "FIS_GENERAL_RENTAL_INCOME", house->GetRent(0));
  DrawLineItemFif_Money(2, "FIS_GENERAL_HOUSE_VALUE", house->GetValue(0));
  int price = 0, seconds = 0;
  (plot->*r->resources)(&price, &seconds);
  // Money alone decides the row and the button text here, whereas the button itself is enabled by
  // the plot's fuller test.
  const bool can = g_Player.GetMoney() >= price;
  DrawLineItem_Cost(3, price, can);
  DrawButtonKey(can ? r->canKey : r->cantKey);
  return true;
}
