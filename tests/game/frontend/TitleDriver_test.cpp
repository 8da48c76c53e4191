// The title town's driver over five game minutes of a seeded town: the same seed replays the same
// town step for step, another seed gives another; it waits for the lit logo, leaves the town's
// own plots alone and goes through the construct models without repeating one too early.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "TitleTownFixture.h"

namespace {

constexpr int kConstructModels[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 20, 22, 37, 38, 40, 41, 42, 43, 44, 45, 46, 47, 48};

class TitleDriverTest : public TitleTownTest {
 protected:
  // The sample layout's mix on 24 plots: six houses of the player side, fourteen of the town's.
  void Build(uint32_t seed) {
    g_TitleMapMgr.Term();
    Fen_Randomize(seed);
    AddGrid(24);
    STitleLayoutFile layout;
    layout.playerCounts[1] = 2;
    for (int model : {2, 3, 4, 6}) layout.playerCounts[model] = 1;
    for (int model : {1, 2, 3, 5, 16, 46, 47, 41, 42, 43, 8, 37}) layout.gameCounts[model] += 1;
    layout.gameCounts[1] += 1;
    layout.gameCounts[2] += 1;
    ASSERT_TRUE(g_TitleMapMgr.InitLayoutFromFile(layout));
    CTitleState::ResetPlotDriver();
  }
  // What the trace follows of a plot: state, model, job, paint, landscaping, job started.
  using Key = std::array<int, 6>;
  static Key KeyOf(int i) {
    CTitleMapPlot* p = g_TitleMapMgr.GetPlotAtIndex(i);
    return {p->GetState(), p->GetHouseModel(), p->GetJobType(), p->GetHouse()->GetPaintColor(),
            p->GetHouse()->IsLandscaped(), p->IsJobStarted()};
  }
  static std::string Signature(int i) {
    const Key k = KeyOf(i);
    return std::to_string(i) + ":" + std::to_string(k[0]) + "/" + std::to_string(k[1]) + "/" + std::to_string(k[2]) +
           "/" + std::to_string(k[3]) + (k[4] ? "L" : "") + (k[5] ? "S" : "");
  }
  // Every change of a plot, stamped with the game time, over `ms` of 40 ms frames. The plots are
  // compared by their keys; the text is made only for a change.
  std::string Run(DWORD ms) {
    std::vector<Key> last;
    for (int i = 0; i < 24; ++i) last.push_back(KeyOf(i));
    std::string trace;
    for (DWORD t = 0; t < ms; t += 40) {
      Frame(40);
      for (int i = 0; i < 24; ++i) {
        const Key now = KeyOf(i);
        if (now == last[i]) continue;
        if (now[2] == kTitleJobConstruct && last[i][2] != kTitleJobConstruct)
          constructs.push_back(g_TitleMapMgr.GetPlotAtIndex(i)->GetJobData());
        trace += std::to_string(t) + " " + Signature(i) + "\n";
        last[i] = now;
      }
    }
    return trace;
  }
  std::vector<int> constructs;
};

TEST_F(TitleDriverTest, OneSeedReplaysTheTownAndAnotherDiffers) {
  GameEngineScope engine;
  ASSERT_NO_FATAL_FAILURE(Build(5));
  CTitleState::s_bLogoIsOn = true;
  const std::string first = Run(5 * 60 * 1000);
  const std::vector<int> firstConstructs = constructs;
  g_Vex.GetDynamicMgr()->RemoveAll();

  constructs.clear();
  ASSERT_NO_FATAL_FAILURE(Build(5));
  EXPECT_EQ(first, Run(5 * 60 * 1000));
  g_Vex.GetDynamicMgr()->RemoveAll();

  ASSERT_NO_FATAL_FAILURE(Build(6));
  EXPECT_NE(first, Run(5 * 60 * 1000));

  // The town came alive: buildings went up, and the first 22 used each model of the table once.
  ASSERT_GE(firstConstructs.size(), 10u);
  const size_t n = std::min<size_t>(firstConstructs.size(), 22);
  const std::set<int> distinct(firstConstructs.begin(), firstConstructs.begin() + long(n));
  EXPECT_EQ(distinct.size(), n);
  for (int model : distinct)
    EXPECT_NE(std::find(std::begin(kConstructModels), std::end(kConstructModels), model), std::end(kConstructModels))
        << model;
}

TEST_F(TitleDriverTest, NothingMovesBeforeTheLogoIsLitAndTheTownsPlotsNeverDo) {
  GameEngineScope engine;
  ASSERT_NO_FATAL_FAILURE(Build(9));
  std::vector<std::string> before;
  for (int i = 0; i < 24; ++i) before.push_back(Signature(i));
  CTitleState::s_bLogoIsOn = false;
  EXPECT_EQ(Run(60 * 1000), "") << "no step runs while the logo is dark";

  CTitleState::s_bLogoIsOn = true;
  const std::string trace = Run(2 * 60 * 1000);
  EXPECT_NE(trace, "");
  for (int i = 0; i < 24; ++i) {
    CTitleMapPlot* plot = g_TitleMapMgr.GetPlotAtIndex(i);
    if (plot->GetOwner() == 0) {
      EXPECT_EQ(Signature(i), before[i]) << "the town's own plot " << i;
    }
  }
}

TEST_F(TitleDriverTest, ATownWithoutPlotsKeepsDrawingWithoutEffect) {
  CTitleState::s_bLogoIsOn = true;
  for (int i = 0; i < 500; ++i) Frame(40);
  EXPECT_EQ(g_TitleMapMgr.GetNumPlots(), 0);
}

}  // namespace
