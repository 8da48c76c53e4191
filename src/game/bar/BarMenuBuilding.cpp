// The building menu: demolition and the lightning speed-ups as buttons, the bank's income meter
// shown on the default plate only, the plates of each hover, and purchases that pay before they
// give anything.
#include "game/bar/BarMenuBuilding.h"

#include <cstdio>

#include "game/bar/Bar.h"
#include "game/bar/BarMenuPurchase.h"
#include "game/bar/BarReach.h"
#include "game/sound/Sounds.h"
#include "game/town/House.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// Turns the selected building's model and state into a row of buttons, a plate and, for two
// models, a live meter. AddGuiButtons decides what is offered, the hovered button picks the plate
// text in RenderPlate, and a click reaches OnCommand, which tests the same conditions again before
// anything is paid or started. The meter is a pair of sprites found by fixed ids rather than kept
// pointers, so the free functions can add, show or remove it without a menu object. Being separate
// from the plate, it has to be hidden explicitly whenever a hover plate takes its place.
constexpr int kDemolish = 3361, kWorkerLightning = 3365, kTechLightning = 3366;
constexpr DWORD kDrawHidden = 1;

// Null when there is no engine or dynamic manager. The cast relies on the id having been given to
// a sprite, as BarMenu_AddIncomeMeter does for both meter ids.
CSprite* FindSprite(DWORD id) {
  CVex* vex = Bar_Engine();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  return dynamics ? static_cast<CSprite*>(dynamics->GetDynamicFromID(id)) : nullptr;
}

// Used both to place the button and to accept its click, so the two cannot disagree on the rule.
// Once the house reports the speed-up, it is no longer offered or charged for.
bool OffersWorkerLightning(const CHouse& h) {
  return h.GetModel() == 8 && !h.IsWorkerLightning() && g_LevelMgr.IsFastWorkersAvailable();
}
bool OffersTechLightning(const CHouse& h) {
  return h.GetModel() == 45 && !h.IsTechLightning() && g_LevelMgr.IsFastTechsAvailable();
}

// Models 7 to 18 share one static buffer, so the result must be used before the next call; model 8
// gives FIS_BUILDING_8. Null means no description is drawn, as for model 45.
const char* DescriptionKey(int model) {
  static char key[32];
  switch (model) {
    case 19: return "FIS_BUILDING_RECYLING";
    case 20: return "FIS_BUILDING_GARDEN";
    case 21: return "FIS_BUILDING_REFINERY";
    case 22: return "FIS_BUILDING_BUSINESS";
    default:
      if (model < 7 || model > 18) return nullptr;
      std::snprintf(key, sizeof key, "FIS_BUILDING_%i", model);
      return key;
  }
}

}  // namespace

bool BarMenu_AddIncomeMeter(CMapPlot* plot, bool hidden) {
  CVex* vex = Bar_Engine();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  if (!plot || !dynamics) return false;
  BarMenu_RemoveIncomeMeter();
  // With the centre at 512, 708 the background lands at 246, 742 and the fill one pixel further
  // left, at 245, 742.
  CSprite* back = dynamics->AddSprite(kBarIncomeMeterBackSpriteId, CBarMenuBase::GetCenterX() - 266,
                                      CBarMenuBase::GetCenterY() + 34, 99, "DoNothing", 0);
  if (!back) return false;
  back->SetImage("GAME_BAR_METERS_MONEY", 2);
  CSprite* fill = dynamics->AddSprite(kBarIncomeMeterSpriteId, CBarMenuBase::GetCenterX() - 267,
                                      CBarMenuBase::GetCenterY() + 34, 100, "BarMenuBankJobMeterLogic", 0);
  // A fill without logic could not follow the plot's job, so it is removed and the call fails.
  if (!fill || !fill->GetLogic()) {
    if (fill) fill->Remove();
    return false;
  }
  fill->SetImage("GAME_BAR_METERS_MONEY", 1);
  // The plot must be set before the logic runs below. It is held as a bare pointer, so the sprite
  // must not outlive the plot.
  fill->GetLogic()->m_pData1 = plot;
  // One run at once, so the fill is right on the first frame.
  fill->UpdateLogic();
  if (hidden) BarMenu_ShowIncomeMeter(false);
  return true;
}

// Without a fill sprite nothing changes, not even the background. The logic gets the hidden state
// in m_nParam2 (0 shown, 1 hidden) besides the draw flags, so both have to be kept in step.
void BarMenu_ShowIncomeMeter(bool shown) {
  CSprite* fill = FindSprite(kBarIncomeMeterSpriteId);
  if (!fill) return;
  fill->UpdateLogic();
  if (CLogic* logic = fill->GetLogic()) logic->m_nParam2 = shown ? 0 : 1;
  for (CSprite* s : {fill, FindSprite(kBarIncomeMeterBackSpriteId)}) {
    if (!s) continue;
    if (shown)
      s->ClearDrawFlag(kDrawHidden);
    else
      s->SetDrawFlag(kDrawHidden);
  }
}

void BarMenu_RemoveIncomeMeter() {
  BarMenu_RemoveSprites(kBarIncomeMeterSpriteId);
  BarMenu_RemoveSprites(kBarIncomeMeterBackSpriteId);
}

bool CBarMenuBuilding::HasBankMeter() const {
  CHouse* house = GetSelectedHouse();
  return house && (house->GetModel() == 7 || house->GetModel() == 18);
}

bool CBarMenuBuilding::AddGuiButtons() {
  RemoveGuiButtons();
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house || !GetGuiMgr()) return false;
  const bool worker = OffersWorkerLightning(*house), tech = OffersTechLightning(*house);
  // With no speed-up, demolition stands at 625. With the worker one, x starts at 585, moves to 665
  // and then 705 for demolition; with the tech one it ends at 715. Both never appear together,
  // since they need different models.
  int x = 625 - 40 * (int(worker) + int(tech));
  const bool poor = g_Player.GetMoney() < kBarLightningPrice;
  if (worker) {
    AddGuiButton(kWorkerLightning, x, 704, "GAME_BAR_BUTTONS_LIGHTNING", poor, false, 0);
    x += 80;
  }
  if (tech) {
    AddGuiButton(kTechLightning, x, 704, "GAME_BAR_BUTTONS_LIGHTNINGTECH", poor, false, 0);
    x += 90;
  }
  if (worker || tech) x += 40;
  AddGuiButton(kDemolish, x, 704, "GAME_BAR_BUTTONS_DEMOLISH", !plot->CanStartDemolishJob(), false, 0);
  return true;
}

void CBarMenuBuilding::RemoveGuiButtons() {
  for (int id : {kDemolish, kWorkerLightning, kTechLightning}) RemoveGuiButton(id);
}

bool CBarMenuBuilding::AddSprites() {
  CMapPlot* plot = GetSelectedPlot();
  if (!plot || !GetSelectedHouse()) return false;
  if (!HasBankMeter()) return true;
  // Only demolition is tested because the models with a meter, 7 and 18, are never offered a
  // speed-up.
  return BarMenu_AddIncomeMeter(plot, GetMouseID() == kDemolish);
}

void CBarMenuBuilding::RemoveSprites() { BarMenu_RemoveIncomeMeter(); }

bool CBarMenuBuilding::OnCommand(int id) {
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  switch (id) {
    case kDemolish:
      // Tested before the running interest job is ended: a refusal keeps the bank earning.
      if (!plot->CanStartDemolishJob()) return true;
      // The running job has to end before demolition starts. The menu is chosen last, and none of
      // this object's members are used after that.
      plot->TermJob();
      plot->StartDemolishJob();
      g_MapMgr.SetBarMenuForPlot(plot, true);
      return true;
    case kWorkerLightning:
    case kTechLightning: {
      const bool worker = id == kWorkerLightning;
      // The speed-up is given only once it is paid for: a short purse gets nothing.
      if (!(worker ? OffersWorkerLightning(*house) : OffersTechLightning(*house))) return true;
      if (!g_Player.SubMoney(kBarLightningPrice)) return true;
      if (worker)
        house->SetWorkerLightning();
      else
        house->SetTechLightning();
      HouseSounds_Lightning();
      g_MapMgr.SetBarMenuForPlot(plot, true);
      g_Bar.OnDataChange();
      return true;
    }
    default: return false;
  }
}

bool CBarMenuBuilding::OnDisabledButtonClick(int id) {
  if (g_LevelMgr.IsTutorialLevel() && g_TipMgr.IsTutorialActive()) return true;
  if (!GetSelectedPlot() || !GetSelectedHouse()) return false;
  // Only demolition gets a spoken refusal; for a speed-up the hover plate already shows the price
  // as unmet.
  if (id == kDemolish) g_Worker.StartTalking("Worker_CantDemolishBuilding", 0, false);
  return true;
}

bool CBarMenuBuilding::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  CMapPlot* plot = GetSelectedPlot();
  CHouse* house = GetSelectedHouse();
  if (!plot || !house) return false;
  const int id = GetMouseID();
  const bool isDefault = id != kDemolish && id != kWorkerLightning && id != kTechLightning;
  if (HasBankMeter()) BarMenu_ShowIncomeMeter(isDefault);
  DrawNameHeader();
  DrawModelPicture(house->GetModel(), house->GetOwner(), true);
  const char* key = nullptr;
  if (isDefault) {
    DrawLineItemFif_Money(1, "FIS_BUILDING_20", house->GetValue(0));
    if (const char* desc = DescriptionKey(house->GetModel())) {
      char text[405] = {};
      Format(text, sizeof text, desc, "");
      DrawLineItem_Pagragraph(HasBankMeter() ? 2 : 3, text, 0);
    }
    key = "FIS_BUILDING_1";
  } else if (id == kDemolish) {
    DrawLineItemFif_Money(1, "FIS_BUILDING_21", house->GetValue(0));
    if (house->GetOwner() == 1) {
      int workers = 0, seconds = 0;
      plot->GetDemolishJobResources(&workers, &seconds);
      // Having exactly the needed number is enough: 3 available for 3 needed picks FIS_BUILDING_3.
      const bool enough = g_Player.GetNumAvailableWorkers() >= workers;
      DrawLineItem_Workers(2, workers, enough);
      key = enough ? "FIS_BUILDING_3" : "FIS_BUILDING_2";
    } else {
      key = "FIS_BUILDING_4";
    }
  } else {
    DrawLineItemFif_Money(1, "FIS_BUILDING_21", house->GetValue(0));
    // The exact opposite of the test that disables the button, so a purse of exactly 75000 gives
    // an enabled button and the matching text.
    const bool enough = g_Player.GetMoney() >= kBarLightningPrice;
    DrawLineItem_Cost(2, kBarLightningPrice, enough);
    if (id == kWorkerLightning)
      key = enough ? "FIS_BUILDING_26" : "FIS_BUILDING_25";
    else
      key = enough ? "FIS_BUILDING_31" : "FIS_BUILDING_30";
  }
  DrawButtonKey(key);
  return true;
}
