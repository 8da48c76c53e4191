// The purchase menus of the workers, materials and technicians tabs, one family driven by a table:
// the order's meter sprite, the plate with the count coming, the loop sound from entering to
// leaving, and the one request for the resource menu once the order has ended.
#include "game/bar/BarMenuPurchase.h"

#include <cstdio>

#include "base/fen/Utils.h"
#include "game/bar/Bar.h"
#include "game/bar/BarSounds.h"
#include "game/town/Player.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Follows a running resource order from the bar: a family row supplies the keys, the sounds and
// the functions that ask the player for the order and its state, so the class itself holds no copy
// of them. Entering starts the loop sound, the sprite and the plate read the order directly, and
// Update watches for its end and asks for the resource menu. Leaving then stops the sound with a
// fade that depends on how the order stands.
const SBarPurchaseFamily kBarWorkersHire = {
    2, "GAME_BAR_MENUS_WORKERSHIRE", "FIS_GENERAL_WORKERS", "GAME_BAR_MENUS_WORKERS", "WORKERS",
    kBarWorkersMeterSpriteId, [] { return g_Player.GetWorkersResGet(); },
    [] { return g_Player.IsGettingWorkers(); }, "FIS_WORKERS_HIRE_1", "FIS_WORKERS_HIRE_2", 2, true,
    BarSounds_StartTrainWorkersLoop, BarSounds_StopTrainWorkersLoop,
};

const SBarPurchaseFamily kBarMaterialsDeliver = {
    3, "GAME_BAR_MENUS_MATERIALSDELIVER", "FIS_GENERAL_MATERIALS", "GAME_BAR_MENUS_MATERIALS", "MATERIALS",
    kBarMaterialsMeterSpriteId, [] { return g_Player.GetMaterialsResGet(); },
    [] { return g_Player.IsGettingMaterials(); }, nullptr, "FIS_MATERIALS_DELIVER_1", 3, false,
    BarSounds_StartDeliverMaterialsLoop, BarSounds_StopDeliverMaterialsLoop,
};

const SBarPurchaseFamily kBarTechsHire = {
    4, "GAME_BAR_MENUS_TECHSHIRE", "FIS_GENERAL_TECHS", "GAME_BAR_MENUS_TECHS", "TECHS",
    kBarTechsMeterSpriteId, [] { return g_Player.GetTechsResGet(); },
    [] { return g_Player.IsGettingTechs(); }, "FIS_TECHS_HIRE_1", "FIS_TECHS_HIRE_2", 33, true,
    BarSounds_StartTrainTechsLoop, BarSounds_StopTrainTechsLoop,
};

bool BarMenu_AddOrderMeter(DWORD id, int x, int y, const char* set, CPlrResGet* order) {
  CVex* vex = Bar_Engine();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  if (!dynamics) return false;
  CSprite* sprite = dynamics->AddSprite(id, x, y, 100, "BarMenuResGetMeterLogic", 0);
  if (!sprite) return false;
  CLogic* logic = sprite->GetLogic();
  if (!logic) {
    // A sprite without its behaviour could not follow the order, so it is taken out again before
    // failure is reported.
    sprite->Remove();
    return false;
  }
  sprite->SetImage(set, 1);
  // The meter reads its order through the behaviour's pointer slot.
  logic->m_pData1 = order;
  return true;
}

void BarMenu_RemoveSprites(DWORD id) {
  CVex* vex = Bar_Engine();
  CDynamicMgr* dynamics = vex ? vex->GetDynamicMgr() : nullptr;
  if (!dynamics) return;
  // The walk goes on after a match, so duplicates of the id go too; finding none is no error.
  for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
    if (d->GetID() == id) d->Remove();
}

bool CBarMenuPurchase::AddSprites() {
  char set[64] = {};
  // The same meterKind names the sprite's set here and the plate's meter in RenderPlate: WORKERS
  // gives GAME_BAR_METERS_WORKERS.
  std::snprintf(set, sizeof set, "GAME_BAR_METERS_%s", m_Family.meterKind);
  return BarMenu_AddOrderMeter(m_Family.meterId, GetCenterX() + 123, GetCenterY() + 7, set, m_Family.order());
}

void CBarMenuPurchase::RemoveSprites() { BarMenu_RemoveSprites(m_Family.meterId); }

bool CBarMenuPurchase::RenderPlate() {
  CBarMenuBase::RenderPlate();
  DrawHeaderTextFif(m_Family.headerKey);
  DrawProgressMeterEx(m_Family.meterKind);
  DrawMeterText();
  DrawPicture(m_Family.pictureSet, 1);
  return true;
}

// The count is read from the order at each draw. With a oneKey, a count of 1 takes that text
// without a number and 5 goes into countKey as a plain integer; without one, even 1 goes through
// the grouped form. The order is used untested, so the family's function must return one.
bool CBarMenuPurchase::DrawMeterText() {
  const int count = m_Family.order()->GetData();
  char text[128] = {};
  if (!m_Family.oneKey) {
    char grouped[32] = {};
    Utils_FormatNumberStringWithCommas(grouped, sizeof grouped, count, nullptr);
    Format(text, sizeof text, m_Family.countKey, "%s", grouped);
  } else if (count == 1) {
    Format(text, sizeof text, m_Family.oneKey, "");
  } else {
    Format(text, sizeof text, m_Family.countKey, "%i", count);
  }
  return CBarMenuBase::DrawMeterText(text);
}

void CBarMenuPurchase::Update() {
  if (m_Family.baseUpdate) CBarMenuBase::Update();
  // The bar posts one change per request however often this asks.
  if (!m_Family.running()) g_Bar.SetMenu(m_Family.resourceMenu, true);
}

void CBarMenuPurchase::OnEnter() { m_Family.startLoop(); }

// The order is asked once more on the way out: if it still runs, the player has merely left the
// menu and the loop gets the slow fade time; if it has ended, the quick one.
void CBarMenuPurchase::OnExit() {
  m_Family.stopLoop(m_Family.running() ? kBarLoopFadeOutSlowMs : kBarLoopFadeOutQuickMs);
}
