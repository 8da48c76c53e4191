// Fuzzes the hint manager's snapshot block: any bytes are loaded with CTipMgr::Load. A block it
// accepts saves back to the bytes it read (the tutorial flag as 0 or 1); a refused one leaves the
// manager as it was.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/talk/TipMgr.h"
#include "vex/Vex.h"

// The game library links against the program's engine object; nothing here starts it.
CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_TipMgr.Clear();
  g_TipMgr.SetLevelTip(7, 5);
  const BYTE* end = g_TipMgr.Load(data, data + size);
  if (!end) {
    if (g_TipMgr.GetLevelTip(7) != 5 || g_TipMgr.GetLevel() != 0) __builtin_trap();
    return 0;
  }
  const size_t used = size_t(end - data);
  if (used != CTipMgr::kBlockSize) __builtin_trap();
  std::vector<BYTE> out(used + 16);
  BYTE* saved = g_TipMgr.Save(out.data(), out.data() + out.size());
  if (!saved || size_t(saved - out.data()) != used) __builtin_trap();
  // Only the flag word may differ: any non-zero value is saved back as 1.
  if (std::memcmp(out.data(), data, 4) != 0 || std::memcmp(out.data() + 8, data + 8, used - 8) != 0)
    __builtin_trap();
  g_TipMgr.Clear();
  return 0;
}
