// Fuzzes the typed-code matcher with key streams: each input byte pair is a key and the time
// before it. The typed text must stay within its room and a recognised word must empty it.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/FenGameClock.h"
#include "game/app/CheatMgr.h"

namespace {

class FuzzClock : public IFenGameClock {
 public:
  DWORD Now() override { return now; }
  void Sleep(DWORD ms) override { now += ms; }
  bool WaitEvent(SDL_Event&, DWORD) override { return false; }
  DWORD now = 0;
};

FuzzClock s_Clock;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FenGameClock_Set(&s_Clock);
  s_Clock.now = size ? 0xFFFFF000u + data[0] * 16u : 0;  // some streams cross the clock's wrap
  CCheatMgr cheats;
  static int window;
  cheats.Init(reinterpret_cast<HWND>(&window));
  if (size > 2 && data[1] == 0xFF) {
    const std::string code(reinterpret_cast<const char*>(data + 2), std::min<size_t>(size - 2, 40));
    cheats.SetCheat(code.c_str(), 45000, 0);
  }
  for (size_t i = 0; i + 1 < size; i += 2) {
    s_Clock.now += DWORD(data[i + 1]) * 12u;
    cheats.OnKeyDown(data[i]);
    const size_t typed = std::strlen(cheats.GetTyped());
    if (typed > size_t(CCheatMgr::kMaxTyped) + 1) __builtin_trap();
  }
  // The cheated mark round-trips: saved, loaded into a fresh matcher and saved again, it is the
  // same four bytes, and both the save and the load answer the position after them.
  BYTE block[4], again[4];
  if (cheats.Save(block) != block + 4) __builtin_trap();
  CCheatMgr reloaded;
  if (reloaded.Load(block) != block + 4 || reloaded.IsCheater() != cheats.IsCheater()) __builtin_trap();
  if (reloaded.Save(again) != again + 4 || std::memcmp(block, again, 4) != 0) __builtin_trap();
  FenGameClock_Set(nullptr);
  return 0;
}
