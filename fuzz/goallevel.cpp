// Fuzzes the goal readers with damaged level files: the text is parsed as a level's info file, its
// [Goals] become level goals and its [Triggers] hidden goals, and every goal's labels and the
// summary are built. Labels must stay within their buffers whatever the words hold.
#include <cstdint>
#include <cstring>

#include "base/fen/FenInfo.h"
#include "base/fen/GameGlobals.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "vex/Vex.h"
#include "game/town/LevelMgr.h"

// The game library links against the program's engine object; nothing here starts it.
CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFenInfo info;
  if (!info.LoadFromBuf(reinterpret_cast<const char*>(data), int32_t(size))) return 0;
  g_nPlayMode = 0;
  g_LevelMgr.SetLevel(3, 0, 2);
  g_LevelMgr.LoadExternalLevelData_FromFenInfo(info);
  g_GoalMgr.Term();
  for (int g = 0; g < kLevelNumGoals; ++g) {
    int type = 0, d[4] = {};
    g_LevelMgr.GetPlayerGoalInfo(g, &type, &d[0], &d[1], &d[2], &d[3]);
    g_GoalMgr.AddGoalFromRawData(type, d[0], d[1], d[2], d[3]);
  }
  g_GoalMgr.ReadHiddenGoals_FromFenInfo(info);
  for (CGoalBase* goal = g_GoalMgr.GetFirstGoal(); goal; goal = g_GoalMgr.GetNextGoal()) {
    for (CGoalBase* g = goal; g; g = g->GetTriggerGoal()) {
      char label[kGoalLabelSize];
      if (g->FormatLabelString(label) && std::strlen(label) >= size_t(kGoalLabelSize)) __builtin_trap();
      if (g->FormatMiniLabelString(label) && std::strlen(label) >= size_t(kGoalLabelSize)) __builtin_trap();
    }
  }
  char one[kGoalSummarySize], two[kGoalSummarySize];
  if (!g_GoalMgr.FillBarGoalText_TwoLines(one, two)) __builtin_trap();
  g_GoalMgr.Term();
  return 0;
}
