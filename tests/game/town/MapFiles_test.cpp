// Reading plots and layout files and planning the starting buildings: bounds, skips and the order.
#include "game/town/MapFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/FenRand.h"

namespace {

void Parse(CFenInfo& info, const std::string& text) {
  ASSERT_TRUE(info.LoadFromBuf(text.data(), static_cast<int32_t>(text.size())));
}

std::string PlotSection(int i, int x, int y, const std::string& extra = "") {
  return "[Plot " + std::to_string(i) + "]\nxMap=" + std::to_string(x) + "\nyMap=" + std::to_string(y) + "\n" + extra;
}

}  // namespace

TEST(MapFilesPlots, CountIsCappedAndSectionsWithoutPositionAreSkipped) {
  std::string text = "[Plots]\nNumPlots=30\n";
  for (int i = 1; i <= 30; ++i) text += PlotSection(i, 10 * i, i == 2 ? 0 : 5);
  CFenInfo info;
  Parse(info, text);
  SMapPlotsFile plots;
  MapFiles_ReadPlots(info, plots);
  // 24 sections read, the second one has no position: 23 plots, and the third moves down to index 1.
  EXPECT_EQ(plots.numPlots, 23);
  EXPECT_EQ(plots.plots[0].x, 10);
  EXPECT_EQ(plots.plots[1].x, 30);
  EXPECT_EQ(plots.plots[22].x, 240);
}

TEST(MapFilesPlots, PathPoints) {
  std::string full;
  for (int j = 1; j <= 33; ++j) full += "xPath" + std::to_string(j) + "=" + std::to_string(j) + "\nyPath" + std::to_string(j) + "=7\n";
  CFenInfo info;
  Parse(info, "[Plots]\nNumPlots=6\n" + PlotSection(1, 100, 200, full) + PlotSection(2, 50, 60) +
                  PlotSection(3, 70, 80, "xPath1=5\nyPath1=0\nxPath2=6\nyPath2=9\nxPath3=7\nyPath3=2147483647\n") +
                  "[Plot 4]\nxMap=0\nyMap=5\n" + PlotSection(5, 10, 2147483647) + PlotSection(6, 10001, 5));
  SMapPlotsFile plots;
  MapFiles_ReadPlots(info, plots);
  ASSERT_EQ(plots.numPlots, 3);
  // 32 pairs keep all 32 (the 33rd is never read) and lose the closing point.
  EXPECT_EQ(plots.plots[0].numPath, 32);
  EXPECT_EQ(plots.plots[0].path[31].x, 32);
  // No pairs: the closing point (x, y + 40) alone.
  EXPECT_EQ(plots.plots[1].numPath, 1);
  EXPECT_EQ(plots.plots[1].path[0].x, 50);
  EXPECT_EQ(plots.plots[1].path[0].y, 100);
  // A pair with a 0, or far off the map, is skipped; so are plots far off the map (4 and 5).
  ASSERT_EQ(plots.plots[2].numPath, 2);
  EXPECT_EQ(plots.plots[2].path[0].x, 6);
  EXPECT_EQ(plots.plots[2].path[1].y, 120);
}

TEST(MapFilesPlots, Sprites) {
  CFenInfo info;
  Parse(info,
        "[Sprites]\nNumSprites=40\n[Sprite 1]\nx=5\ny=6\nz=7\nImage=GAME_MAPSPRITES_FOUNTAIN\nAni=GAME_CYCLE200\n"
        "[Sprite 2]\ny=9\nImage=B\n[Sprite 3]\nx=1\nImage=\n[Sprite 4]\nx=2\ny=3\nImage=" +
            std::string(200, 'Q') + "\n");
  SMapPlotsFile plots;
  MapFiles_ReadPlots(info, plots);
  ASSERT_EQ(plots.numSprites, 3);
  EXPECT_STREQ(plots.sprites[0].ani, "GAME_CYCLE200");
  EXPECT_EQ(plots.sprites[0].z, 7);
  // No "x": counted, placed nowhere; default animation.
  EXPECT_EQ(plots.sprites[1].x, -999);
  EXPECT_STREQ(plots.sprites[1].ani, "game_cycle100");
  // An empty image is skipped; a long one is cut to its field.
  EXPECT_EQ(std::string(plots.sprites[2].image).size(), size_t(kMapSpriteNameSize - 1));
}

TEST(MapFilesLayout, SectionsAndCounts) {
  CFenInfo info;
  Parse(info,
        "[Plot 1]\nModel=49\n[Plot 2]\nModel=-5\n[Plot 3]\nModel=0\nOwner=1\n[Plot 5]\nModel=33\nRundown=1\nPrime=1\n"
        "[Player Plots]\nHouseModel1=2\nRundownModel4=1\n[Game Plots]\nHouseModel2=-3\nRundownModel48=5\n");
  SMapLayoutFile layout;
  MapFiles_ReadLayout(info, layout);
  EXPECT_EQ(layout.sections[0].model, -1);
  EXPECT_EQ(layout.sections[1].model, -1);
  EXPECT_EQ(layout.sections[2].model, 0);
  EXPECT_EQ(layout.sections[2].owner, 1);
  EXPECT_TRUE(layout.sections[4].rundown);
  EXPECT_TRUE(layout.sections[4].prime);
  EXPECT_EQ(layout.counts[kLayoutPlayer][1], 2);
  EXPECT_EQ(layout.counts[kLayoutPlayerRundown][4], 1);
  EXPECT_EQ(layout.counts[kLayoutGame][2], 0);
  EXPECT_EQ(layout.counts[kLayoutGameRundown][48], 5);
}

namespace {

struct Plan {
  std::vector<SMapPlacement> placements;
  int sequence[kMapMaxPlots];
  int primes[kMapMaxPlots] = {};
};

Plan RunPlan(const SMapLayoutFile& layout, int numPlots, std::vector<int> primes = {}) {
  Plan plan;
  for (size_t i = 0; i < primes.size(); ++i) plan.primes[i] = primes[i];
  MapFiles_PlanLayout(
      layout, numPlots, plan.primes,
      [&](const SMapPlacement& p) {
        plan.placements.push_back(p);
        return p.owner == 0 || p.owner == 1;
      },
      plan.sequence);
  return plan;
}

int SequenceLength(const Plan& plan) { return int(std::count_if(plan.sequence, plan.sequence + kMapMaxPlots, [](int v) { return v >= 0; })); }

}  // namespace

TEST(MapFilesPlan, CountsFillTheRandomOrderPassByPass) {
  SMapLayoutFile layout;
  layout.counts[kLayoutPlayer][1] = 1;
  layout.counts[kLayoutGame][2] = 1;
  Fen_Randomize(7);
  const Plan plan = RunPlan(layout, 2);
  ASSERT_EQ(plan.placements.size(), 2u);
  // The first plot of the random order gets the player's model 1, the second the game's model 2.
  EXPECT_EQ(plan.placements[0].index, plan.sequence[0]);
  EXPECT_EQ(plan.placements[0].model, 1);
  EXPECT_EQ(plan.placements[0].owner, 1);
  EXPECT_EQ(plan.placements[1].index, plan.sequence[1]);
  EXPECT_EQ(plan.placements[1].model, 2);
  EXPECT_EQ(plan.placements[1].owner, 0);
  EXPECT_EQ(SequenceLength(plan), 2);
}

TEST(MapFilesPlan, SequenceListsFreeThenPrimeThenSectionPlots) {
  SMapLayoutFile layout;
  layout.sections[4].model = 0;  // "Model" 0 on the fifth plot: an empty lot, kept away from the counts
  layout.sections[9].model = 3;  // beyond the plot count: places nothing, not listed
  layout.counts[kLayoutGame][1] = 40;  // more than the free plots
  const Plan plan = RunPlan(layout, 8, {0, 99, 0, 33, 0, 0, 0, 0});
  // 8 plots: 2 prime, 1 by section, 5 free.
  std::vector<int> seq(plan.sequence, plan.sequence + SequenceLength(plan));
  ASSERT_EQ(seq.size(), 8u);
  std::set<int> freePart(seq.begin(), seq.begin() + 5);
  EXPECT_EQ(freePart, (std::set<int>{0, 2, 5, 6, 7}));
  EXPECT_EQ(seq[5], 1);
  EXPECT_EQ(seq[6], 3);
  EXPECT_EQ(seq[7], 4);
  // The prime lots: 99 is an empty lot, 33 places model 33, both the game's.
  auto at = [&](int index) {
    for (const SMapPlacement& p : plan.placements)
      if (p.index == index) return p;
    return SMapPlacement{};
  };
  EXPECT_EQ(at(1).model, 0);
  EXPECT_TRUE(at(1).prime);
  EXPECT_EQ(at(3).model, 33);
  EXPECT_EQ(at(3).owner, 0);
  EXPECT_EQ(at(4).model, 0);
  // The counts took exactly the five free plots.
  EXPECT_EQ(plan.placements.size(), 3u + 5u);
}

TEST(MapFilesPlan, SectionPrimeSetsThePrimeValueAndTheSequenceNeverPasses24) {
  SMapLayoutFile layout;
  for (int i = 0; i < kMapMaxPlots; ++i) {
    layout.sections[i].model = i % 2;
    layout.sections[i].prime = true;
  }
  std::vector<int> primes(kMapMaxPlots, 0);
  primes[0] = 99;
  const Plan plan = RunPlan(layout, kMapMaxPlots, primes);
  EXPECT_EQ(plan.primes[0], 99);
  EXPECT_EQ(plan.primes[1], 1);
  EXPECT_EQ(SequenceLength(plan), kMapMaxPlots);
  for (int v : plan.sequence) EXPECT_TRUE(v >= 0 && v < kMapMaxPlots);
}

TEST(MapFilesPlan, NoPlots) {
  SMapLayoutFile layout;
  layout.counts[kLayoutPlayer][1] = 3;
  const Plan plan = RunPlan(layout, 0);
  EXPECT_TRUE(plan.placements.empty());
  EXPECT_EQ(SequenceLength(plan), 0);
}
