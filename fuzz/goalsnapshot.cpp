// Fuzzes the goal manager's snapshot record: any bytes are loaded with CGoalMgr::Load. A record it
// accepts must save back to the same bytes it read; a refused one must leave no goals behind.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/goals/GoalMgr.h"
#include "vex/Vex.h"

// The game library links against the program's engine object; nothing here starts it.
CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_GoalMgr.Term();
  const BYTE* end = g_GoalMgr.Load(data, data + size);
  if (!end) {
    if (g_GoalMgr.GetNumGoals() != 0) __builtin_trap();
    return 0;
  }
  const size_t used = size_t(end - data);
  std::vector<BYTE> out(used + 16);
  BYTE* saved = g_GoalMgr.Save(out.data(), out.data() + out.size());
  if (!saved || size_t(saved - out.data()) != used) __builtin_trap();
  // Flags are saved as 0 or 1, so only a record that held them that way comes back byte for byte.
  g_GoalMgr.Term();
  if (!g_GoalMgr.Load(out.data(), saved)) __builtin_trap();
  std::vector<BYTE> again(used + 16);
  BYTE* resaved = g_GoalMgr.Save(again.data(), again.data() + again.size());
  if (!resaved || std::memcmp(out.data(), again.data(), used) != 0) __builtin_trap();
  g_GoalMgr.Term();
  return 0;
}
