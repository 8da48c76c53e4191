// The goals' per-frame cost and their label cost, each beside its yardstick in the same run: a
// frame's goal updates (two Update calls on five goals of a full 24-plot town) as a share of the
// bare present floor, and building the five labels through the checked formatter against snprintf
// of the same finished texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "PresentFloor.h"
#include "SideBySide.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/town/HouseData.h"
#include "game/town/MapMgr.h"
#include "vex/Vex.h"

// The game library links against the program's engine object; nothing here starts it.
CVex g_Vex;

namespace {

// The English goal texts the five goals use.
constexpr const char* kLanguage =
    "[string]\nID=FIS_GOAL_MONEY_1\nval=Have %s in the bank\n"
    "[string]\nID=FIS_GOAL_COUNT_2\nval=Own %i houses\n"
    "[string]\nID=FIS_GOAL_CONSTRUCT_2\nval=Complete %i constructions\n"
    "[string]\nID=FIS_GOAL_RENT_1\nval=Collect %s in rent at once\n"
    "[string]\nID=FIS_GOAL_HOUSEAPPEAL_1_PLURAL\nval=Have %i %s with appeal %i\norder=COUNT_NAME_APPEAL\n"
    "[string]\nID=FIS_GOAL_BASE_1\nval=(%i to go)\n";

// A town of 24 plots, most built on, and the five goals of a heavy career level.
void SetUpTown() {
  static bool done = false;
  if (done) return;
  done = true;
  g_FenInfo.LoadFromBuf(kLanguage, int32_t(std::char_traits<char>::length(kLanguage)));
  std::string text = "[Plots]\nNumPlots=24\n";
  for (int i = 0; i < 24; ++i)
    text += "[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(40 + 200 * (i % 6)) +
            "\nyMap=" + std::to_string(100 + 200 * (i / 6)) + "\n";
  CFenInfo plots;
  plots.LoadFromBuf(text.data(), int32_t(text.size()));
  g_MapMgr.InitPlotsFromInfo(plots);
  for (int i = 0; i < 20; ++i) g_MapMgr.InitPlotHouse(i, 1 + i % 6, i % 2, false, false);
  g_nPlayMode = 0;
  g_nPlaySubState = 2;
  g_GoalMgr.Init();
  g_GoalMgr.AddGoalFromRawData(1, 300000, 0, 0, 0);
  g_GoalMgr.AddGoalFromRawData(3, 5, 0, 0, 0);
  g_GoalMgr.AddGoalFromRawData(8, 2, 0, 0, 0);
  g_GoalMgr.AddGoalFromRawData(9, 30000, 0, 0, 0);
  g_GoalMgr.AddGoalFromRawData(26, 2, 1, 10, 0);
}

void BM_BarePresentFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_BarePresentFloor)->UseRealTime();

void BM_GoalFrame(benchmark::State& state) {
  SetUpTown();
  for (auto _ : state) {
    g_GoalMgr.Update();
    g_GoalMgr.Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GoalFrame)->UseRealTime();

// The five labels through the goals (the checked formatter) beside snprintf making the same texts.
void BM_LabelsCheckedOverSnprintf(benchmark::State& state) {
  SetUpTown();
  char money[32], rent[32];
  Utils_FormatMoneyString(money, sizeof money, 300000);
  Utils_FormatMoneyString(rent, sizeof rent, 30000);
  const char* name = HD_GetPluralNameForModel(1);
  char label[kGoalLabelSize];
  const auto checked = [&] {
    for (CGoalBase* goal = g_GoalMgr.GetFirstGoal(); goal; goal = g_GoalMgr.GetNextGoal()) {
      goal->FormatLabelString(label);
      benchmark::DoNotOptimize(label);
    }
  };
  const auto plain = [&] {
    std::snprintf(label, sizeof label, "Have %s in the bank", money);
    benchmark::DoNotOptimize(label);
    std::snprintf(label, sizeof label, "Own %i houses", 5);
    benchmark::DoNotOptimize(label);
    std::snprintf(label, sizeof label, "Complete %i constructions", 2);
    benchmark::DoNotOptimize(label);
    std::snprintf(label, sizeof label, "Collect %s in rent at once", rent);
    benchmark::DoNotOptimize(label);
    std::snprintf(label, sizeof label, "Have %i %s with appeal %i", 2, name, 10);
    benchmark::DoNotOptimize(label);
  };
  // RunInTurn reports its second side's time over its first's.
  sidebyside::RunInTurn(state, "checked_over_snprintf", plain, checked);
}
BENCHMARK(BM_LabelsCheckedOverSnprintf);

// Keeps the real time per iteration of each benchmark, to set them beside each other at the end.
class CKeepTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0) m_Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    benchmark::ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> m_Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CKeepTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto floor = reporter.m_Times.find("BM_BarePresentFloor/real_time");
  const auto goals = reporter.m_Times.find("BM_GoalFrame/real_time");
  if (floor != reporter.m_Times.end() && goals != reporter.m_Times.end() && floor->second > 0)
    std::printf("goal updates per frame as a share of the present floor: %.4f (at most 0.05)\n",
                goals->second / floor->second);
  std::printf("labels: checked formatter over snprintf is the checked_over_snprintf counter (at most 3)\n");
  benchmark::Shutdown();
  return 0;
}
