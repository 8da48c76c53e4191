// The bar's meter and tab-flash behaviours.
#include "game/bar/BarLogics.h"

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/bar/Bar.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "vex/Image.h"
#include "vex/Logic.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"

namespace {

// Animates the bar's progress meters and tab flash through callbacks that keep their state in the
// sprite's CLogic. A first call finds state 0, sets the sprite up and moves it to state 15, in
// which later calls do the running work. The meters take their order or plot from m_pData1 and
// clip the sprite to its progress; the flash looks up its tab by m_nParam1 and removes its sprite
// when the time is up. BarLogics_Register ties the callbacks to the names used when sprites are
// added.
constexpr DWORD kDrawHidden = 1;
constexpr DWORD kDrawAlpha = 16;
constexpr const char* kDefaultMeter = "GAME_BAR_METERS";

CSprite* SpriteOf(CDynamic* dynamic) { return static_cast<CSprite*>(dynamic); }

// The first call: running from now on, with the default meter when the creator gave none.
// False for a call in a state the meters do not run in.
bool StartMeter(CSprite* sprite, CLogic* logic) {
  if (logic->GetState() == 0) {
    logic->SetState(15);
    if (!sprite->GetImageSet()) sprite->SetImage(kDefaultMeter, 1);
    return true;
  }
  return logic->GetState() == 15;
}

void Show(CSprite* sprite, bool shown) {
  if (shown)
    sprite->ClearDrawFlag(kDrawHidden);
  else
    sprite->SetDrawFlag(kDrawHidden);
}

}  // namespace

void BarMeter_ApplyFill(CSprite* sprite, float percent) {
  CImage* frame = sprite ? sprite->GetImage() : nullptr;
  if (!frame) return;
  const int width = frame->GetWidth();
  // The sprite's x is its centre, so the left edge is half a width back, and 0.5 rounds to the
  // nearest column. A frame 200 wide at x 625 and 50 percent gives 625 - 100 + 100 = 625.
  const int right = sprite->GetX() - width / 2 + int(0.5f + percent * float(width) / 100.0f);
  sprite->SetClipRect(0, 0, right, 768);
}

int BarMenuResGetMeterLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  auto* order = logic ? static_cast<CPlrResGet*>(logic->m_pData1) : nullptr;
  if (!order) return 0;
  CSprite* sprite = SpriteOf(dynamic);
  if (!StartMeter(sprite, logic)) return 1;
  // A finished order's meter keeps its last look until its menu removes it.
  if (!order->IsValid() || !sprite->GetImage()) return 1;
  bool shown = true;
  // Only the money order's meter can be hidden here; meters of other orders stay shown.
  if (order == g_Player.GetMoneyResGet())
    shown = g_MapMgr.GetNumHouseTypeOwnedByPlayer(1) > 0 && !g_MapMgr.IsBlackout();
  Show(sprite, shown);
  BarMeter_ApplyFill(sprite, order->GetPercentCompleteFloat());
  return 1;
}

int BarMenuJobMeterLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  auto* plot = logic ? static_cast<CMapPlot*>(logic->m_pData1) : nullptr;
  if (!plot) return 0;
  CSprite* sprite = SpriteOf(dynamic);
  // The hide flag is cleared on the first call, so a value set before that call is lost.
  if (logic->GetState() == 0) logic->m_nParam2 = 0;
  if (!StartMeter(sprite, logic)) return 1;
  // Without a job the sprite keeps its last fill and visibility, whereas the bank meter hides
  // itself.
  if (!plot->IsJobInProgress()) return 1;
  Show(sprite, true);
  if (!sprite->GetImage()) return 1;
  if (logic->m_nParam2) Show(sprite, false);
  BarMeter_ApplyFill(sprite, plot->GetJobCompletionPercentFloat());
  return 1;
}

int BarMenuBankJobMeterLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  auto* plot = logic ? static_cast<CMapPlot*>(logic->m_pData1) : nullptr;
  if (!plot) return 0;
  CSprite* sprite = SpriteOf(dynamic);
  if (!StartMeter(sprite, logic)) return 1;
  if (!plot->IsJobInProgress()) {
    Show(sprite, false);
    return 1;
  }
  Show(sprite, true);
  if (sprite->GetImage()) {
    // Unlike BarMenuJobMeterLogic, this one does not clear the flag on its first call, so a value
    // set at creation holds.
    if (logic->m_nParam2) Show(sprite, false);
    BarMeter_ApplyFill(sprite, plot->GetJobCompletionPercentFloat());
  }
  return 1;
}

int BarMenuTabFlashLogic(CDynamic* dynamic) {
  CLogic* logic = dynamic ? dynamic->GetLogic() : nullptr;
  if (!logic) return 0;
  CBarTab* tab = g_Bar.GetTab(logic->m_nParam1);
  // Opening the flashed tab ends the flash at once.
  if (!tab || tab->GetType() == g_Bar.GetCurrentTabType()) {
    dynamic->Remove();
    return 0;
  }
  CSprite* sprite = SpriteOf(dynamic);
  if (logic->GetState() == 0) {
    sprite->SetImage("GAME_BAR_TABS_FLASH", 1);
    sprite->SetDrawFlag(kDrawAlpha);
    sprite->SetAlphaValue(128);
    sprite->SetX(tab->GetHeaderX());
    sprite->SetY(tab->GetHeaderY());
    // Holds the time left, not an end time as in the splash; the countdown in state 15 works on
    // this field.
    logic->m_dwTime1 = kBarTabFlashMs;
    logic->SetState(15);
  } else if (logic->GetState() == 15) {
    if (Utils_UpdateCountdownTimer(logic->m_dwTime1, 0)) dynamic->Remove();
  }
  return 1;
}

bool BarLogics_Register(CLogicMgr* logics) {
  if (!logics) return false;
  bool ok = true;
  // Using &= on a plain bool runs every registration even after one has failed. The strings must
  // match those given to AddSprite, as in CBar::DoTabFlash.
  ok &= logics->AddLogic(BarTabHeaderLogic, "BarTabHeaderLogic", 0) != nullptr;
  ok &= logics->AddLogic(BarMenuResGetMeterLogic, "BarMenuResGetMeterLogic", 0) != nullptr;
  ok &= logics->AddLogic(BarMenuJobMeterLogic, "BarMenuJobMeterLogic", 0) != nullptr;
  ok &= logics->AddLogic(BarMenuBankJobMeterLogic, "BarMenuBankJobMeterLogic", 0) != nullptr;
  ok &= logics->AddLogic(BarMenuTabFlashLogic, "BarMenuTabFlashLogic", 0) != nullptr;
  return ok;
}
