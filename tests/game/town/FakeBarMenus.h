// A fake for the bottom bar's menu switch: records every menu the town asks the bar to open.
#pragma once

#include <utility>
#include <vector>

#include "game/town/TownStandIns.h"

struct FakeBarMenus {
  // (menu, deferred) in call order.
  static std::vector<std::pair<int, bool>>& Calls() {
    static std::vector<std::pair<int, bool>> calls;
    return calls;
  }
  static void Install() {
    Calls().clear();
    g_Bar.m_pfnMenuRecorder = [](int menu, bool deferred) { Calls().emplace_back(menu, deferred); };
  }
  static int Last() { return Calls().empty() ? 0 : Calls().back().first; }
};
