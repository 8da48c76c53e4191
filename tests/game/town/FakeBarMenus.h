// Test helpers for the town's calls into the bottom bar: records every menu the town has the bar
// build (immediate changes; deferred ones wait as the bar's pending type), reads and clears the
// bar's data-change flag.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "../bar/BarFixture.h"
#include "game/bar/Bar.h"
#include "game/bar/BarMenuBase.h"

struct FakeBarMenus {
  // (menu, deferred) in call order; only immediate changes reach the factory.
  static std::vector<std::pair<int, bool>>& Calls() {
    static std::vector<std::pair<int, bool>> calls;
    return calls;
  }
  static CBarMenuBase* Record(int type) {
    Calls().emplace_back(type, false);
    const SBarMenuType* row = BarMenu_FindType(type);
    return row ? new CSilentBarMenu(row->tab, row->rezDir) : nullptr;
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

