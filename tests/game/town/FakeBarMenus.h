// Test helpers for the town's calls into the bottom bar: records every menu the town has the bar
// build (immediate changes; deferred ones wait as the bar's pending type), reads and clears the
// bar's data-change flag, and starts a headless engine the bar can put its sprites on.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/bar/Bar.h"
#include "game/bar/BarLogics.h"
#include "game/bar/BarMenuBase.h"
#include "game/town/MapStandIns.h"
#include "vex/DynamicMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

struct FakeBarMenus {
  // (menu, deferred) in call order; only immediate changes reach the factory.
  static std::vector<std::pair<int, bool>>& Calls() {
    static std::vector<std::pair<int, bool>> calls;
    return calls;
  }
  static CBarMenuBase* Record(int type) {
    Calls().emplace_back(type, false);
    const SBarMenuType* row = BarMenu_FindType(type);
    return row ? new CBarMenuStandIn(row->tab, row->rezDir) : nullptr;
  }
  static void Install() {
    g_Bar.Term();
    Calls().clear();
    CBarMenuMgr::SetFactory(Record);
  }
  static void Uninstall() {
    g_Bar.Term();
    CBarMenuMgr::SetFactory(nullptr);
  }
  static int Last() { return Calls().empty() ? 0 : Calls().back().first; }
  // Whether a data change was reported since the last call; clears it.
  static bool TakeDataChange() {
    const bool changed = g_Bar.GetMenuMgr().IsDataChanged();
    g_Bar.GetMenuMgr().Update();
    return changed;
  }
};

// A behaviour that only keeps its sprite, standing in for the splash's fade.
inline int FakeSplashLogic(CDynamic*) { return 1; }

// A headless engine (memory display, no sound) that the bar's sprites go on while it lives.
class BarEngineScope {
 public:
  BarEngineScope() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    m_bOk = vex.Init(reinterpret_cast<HWND>(&window), 160, 120, 32, VEXF_WINDOWED);
    if (m_bOk) {
      BarLogics_Register(vex.GetLogicMgr());
      vex.GetLogicMgr()->AddLogic(FakeSplashLogic, "AniAlphaForwardCustomLogic", 0);
    }
    g_pTownEngine = &vex;
  }
  ~BarEngineScope() {
    g_Bar.Term();
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
  }
  bool Ok() const { return m_bOk; }
  int Count(DWORD id) { return vex.GetDynamicMgr()->GetNumIDs(id); }

  CVex vex;

 private:
  bool m_bOk = false;
};
