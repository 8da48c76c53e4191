// Fuzzes the top bar's saved block: random bytes into CTopBar::Load over a headless engine that
// carries the bar's behaviours. A refused block must leave the bar and its sprites as they were;
// an accepted one names mode 0 or 1, re-creates that mode's sprites and saves back to its bytes.
#include <cstdint>
#include <cstring>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/bar/TopBar.h"
#include "game/screenkit/Logics.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/Vex.h"

// The game's primary engine, which the program defines; it stays stopped here.
CVex g_Vex;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

CVex& Engine() {
  // Never destroyed: the bar, a global, still refers to it while the program's globals go.
  static CVex& vex = *new CVex;
  static bool started = false;
  if (!started) {
    started = true;
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    Check(vex.Init(reinterpret_cast<HWND>(&window), 64, 48, 32, VEXF_WINDOWED) != 0);
    AddLogics(&vex);
    g_pTownEngine = &vex;
  }
  return vex;
}

int CountBarSprites(CVex& vex) {
  int n = 0;
  for (DWORD id = kTopBarIdFirst; id <= kTopBarIdLast; ++id) n += vex.GetDynamicMgr()->GetNumIDs(id);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CVex& vex = Engine();
  static bool initialised = false;
  if (!initialised) {
    initialised = true;
    Check(g_TopBar.Init(0));
    vex.UpdateObjects(0);
  }
  const int mode = g_TopBar.GetMode();
  const int sprites = CountBarSprites(vex);
  const BYTE* next = g_TopBar.Load(data, data + size);
  vex.UpdateObjects(0);  // the meters build their parts; removed sprites go
  if (!next) {
    Check(g_TopBar.GetMode() == mode);
    Check(CountBarSprites(vex) == sprites);
    return 0;
  }
  Check(next == data + 4);
  Check(g_TopBar.GetMode() == 0 || g_TopBar.GetMode() == 1);
  Check(CountBarSprites(vex) > 0);
  BYTE saved[4];
  Check(g_TopBar.Save(saved, saved + sizeof saved) == saved + sizeof saved);
  Check(std::memcmp(saved, data, sizeof saved) == 0);
  return 0;
}
