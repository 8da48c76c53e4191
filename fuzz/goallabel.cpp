// Fuzzes the goals' labels with hostile language files: the input is the string table (texts,
// "order" attributes, building names and colour words), and every goal type's full and short
// label is built from it. Every label must fit its buffer.
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "vex/Vex.h"
#include "game/app/GameMgr.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"

// The game library links against the program's engine object; nothing here starts it.
CVex g_Vex;

namespace {

// The language file may hold any bytes, so only the room is checked here; the cut on a character
// boundary is checked by the label tests on valid texts.
void Check(const char* label) {
  if (std::strlen(label) >= size_t(kGoalLabelSize)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  g_FenInfo.Clear();
  if (!g_FenInfo.LoadFromBuf(reinterpret_cast<const char*>(data + 1), int32_t(size - 1))) return 0;
  g_bLanguageIsEnglish = (data[0] & 1) != 0;
  g_nPlayMode = (data[0] >> 1) & 1;
  g_LevelMgr.SetLevel(1 + (data[0] >> 2) % 8, 0, 2);
  HD_Setup();
  static const int kTypes[] = {1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12,  13,  14,  15,  16,  17,  18,  19,  20,
                               21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,  33,  34,  101, 104, 201, 205, 209, 306};
  const int counts[] = {1, 2, 0};
  for (int type : kTypes)
    for (int count : counts) {
      g_GoalMgr.Term();
      if (!g_GoalMgr.AddGoalFromRawData(type, count, data[0] % 7, (data[0] >> 3) % 5, 0)) continue;
      CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(0);
      char label[kGoalLabelSize];
      if (goal->FormatLabelString(label)) Check(label);
      if (goal->FormatMiniLabelString(label)) Check(label);
    }
  char one[kGoalSummarySize], two[kGoalSummarySize];
  g_GoalMgr.FillBarGoalText_TwoLines(one, two);
  g_GoalMgr.Term();
  return 0;
}
