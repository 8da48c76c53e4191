// Fuzzes the bottom bar's saved block: random bytes into CBar::Load (its parts, tabs and menu
// manager with it). A refused block must leave the bar as it was; an accepted one must save, load
// and save again to the same bytes, and its menu must be one the factory builds.
#include <cstdint>
#include <vector>

#include "game/bar/Bar.h"
#include "game/bar/BarMenuBase.h"
#include "vex/Vex.h"

// The game's primary engine, which the program defines; it stays stopped here.
CVex g_Vex;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<BYTE> SaveBar() {
  static std::vector<BYTE> out(1024);
  BYTE* end = g_Bar.Save(out.data(), out.data() + out.size());
  Check(end != nullptr);
  return std::vector<BYTE>(out.data(), end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    started = true;
    Check(g_Bar.Init(1, 1));
    // Without a play screen no menu can build its buttons: the bar starts with none, and loaded
    // records naming a menu are refused or come back without it.
    g_Bar.SetMenu(13, false);
  }
  const std::vector<BYTE> before = SaveBar();
  const BYTE* next = g_Bar.Load(data, data + size);
  if (!next) {
    Check(SaveBar() == before);
    return 0;
  }
  Check(next > data && next <= data + size);
  Check(g_Bar.GetCurMenuType() == 0 || BarMenu_FindType(g_Bar.GetCurMenuType()) != nullptr);
  Check(g_Bar.GetTheme() == 1 || g_Bar.GetTheme() == 2);
  const std::vector<BYTE> saved = SaveBar();
  Check(saved.size() == kBarBlockSize || saved.size() == kBarBlockSizeWithMenu);
  Check(g_Bar.Load(saved.data(), saved.data() + saved.size()) == saved.data() + saved.size());
  Check(SaveBar() == saved);
  return 0;
}
