// The 24 award conditions on small town and statistics fixtures, the sticky met flag, the
// no-blackouts streak, and the manager's scheduling of ceremonies over frame times.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AwardFixture.h"
#include "game/awards/AwardFamilies.h"

namespace {

// Builds the models in this level (counted constructions) and gives them to the player, one per
// plot from plot 0 on.
void BuildAndOwn(std::initializer_list<int> models, bool fancy = false) {
  int plot = 0;
  for (int model : models) {
    // The count goes to the statistics and the house to the map. Some awards need both, as the
    // rows with cleared statistics or a sold house show.
    GameStats_CountConstruct(model);
    // A failed ASSERT leaves this helper but not the test that called it. The house must exist
    // before the next line uses it.
    ASSERT_TRUE(g_MapMgr.InitPlotHouse(plot, model, 1, false, false));
    g_MapMgr.GetPlotAtIndex(plot)->GetHouse()->SetFancy(fancy);
    ++plot;
  }
}

// 24 different models that stand on a plot.
constexpr int kDistinctModels[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 19, 20, 22, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44};

bool Met(int id) {
  // An id without an award reads as not met, so a mistyped id in a row that expects false would go
  // unnoticed.
  CAwardBase* award = g_AwardMgr.GetAwardFromID(id);
  return award && award->CheckIfMet();
}

// One row of the table: setup changes a freshly reset town, then the award with this id is asked
// once whether its condition holds.
struct ConditionCase {
  const char* name;
  int id;
  std::function<void()> setup;
  bool met;
};

TEST_F(AwardTest, ConditionsOfTheAwards) {
  const ConditionCase cases[] = {
      {"houses built and owned", 1, [] { BuildAndOwn({1, 2, 3, 4, 5, 6}); }, true},
      {"one house model missing", 1, [] { BuildAndOwn({1, 2, 3, 4, 5}); }, false},
      {"houses owned but built in earlier levels", 1,
       [] {
         BuildAndOwn({1, 2, 3, 4, 5, 6});
         // Clearing the level's statistics leaves the houses on their plots, which makes them look
         // like houses from an earlier level.
         g_LevelStats.Clear();
       },
       false},
      {"built but one sold", 1,
       [] {
         BuildAndOwn({1, 2, 3, 4, 5, 6});
         // The reverse case: the construction stays counted, but the plot no longer holds the
         // house.
         g_MapMgr.GetPlotAtIndex(5)->GetHouse()->Clear();
       },
       false},
      {"buildings", 2, [] { BuildAndOwn({8, 20, 19, 45, 22}); }, true},
      {"power plants", 3, [] { BuildAndOwn({37, 38, 39, 40}); }, true},
      {"shops", 4, [] { BuildAndOwn({46, 47, 48, 16}); }, true},
      {"shops without fancy ones do not make fancy master", 6, [] { BuildAndOwn({46, 47, 48, 16}); }, false},
      {"fancy shops", 6, [] { BuildAndOwn({46, 47, 48, 16}, true); }, true},
      {"parks", 5, [] { BuildAndOwn({41, 42, 43, 44}); }, true},
      {"49 paints", 8, [] { GameStats_Add(kStatPaints, 49); }, false},
      {"50 paints", 8, [] { GameStats_Add(kStatPaints, 50); }, true},
      {"75 landscapes", 9, [] { GameStats_Add(kStatLandscapes, 75); }, true},
      {"99 demolitions", 10, [] { GameStats_Add(kStatDemolishes, 99); }, false},
      {"100 demolitions", 10, [] { GameStats_Add(kStatDemolishes, 100); }, true},
      {"13 bakeries across levels", 11,
       [] {
         for (int i = 0; i < 13; ++i) GameStats_CountConstruct(46);
         // The award is still met after the level's statistics are cleared, so its count must be
         // kept across levels. The cinema award below loses its count the same way and is not met.
         g_LevelStats.Clear();
       },
       true},
      {"12 bakeries", 11, [] { for (int i = 0; i < 12; ++i) GameStats_CountConstruct(46); }, false},
      {"6 cinemas in this level", 12, [] { for (int i = 0; i < 6; ++i) GameStats_CountConstruct(16); }, true},
      {"6 cinemas over two levels", 12,
       [] {
         for (int i = 0; i < 6; ++i) GameStats_CountConstruct(16);
         g_LevelStats.Clear();
         GameStats_CountConstruct(16);
       },
       false},
      {"main track perfect, at earnings", 13,
       [] {
         g_User.ForceAllLevelsPerfect(2);
         // Sub-state 6 is the earnings screen. The loop starts each row in sub-state 2, playing,
         // so rows that need earnings set this themselves.
         g_nPlaySubState = 6;
       },
       true},
      {"main track perfect, while playing", 13, [] { g_User.ForceAllLevelsPerfect(2); }, false},
      {"challenge track, main perfect", 14,
       [] {
         g_User.ForceAllLevelsPerfect(2);
         g_nPlaySubState = 6;
       },
       false},
      {"no damage on a level with damage events", 7,
       [] {
         // Replaces level 3, which the loop chose, with one that has damage events.
         UseLevel(10);
         g_nPlaySubState = 6;
       },
       true},
      {"a house damaged", 7,
       [] {
         UseLevel(10);
         g_nPlaySubState = 6;
         GameStats_Add(kStatDamages);
       },
       false},
      {"no damage events on the level", 7,
       [] {
         // Without damage events a clean level proves nothing, so the award is withheld.
         UseLevel(2);
         g_nPlaySubState = 6;
       },
       false},
      {"appeal 499", 17, [] { g_nAppeal = 499; }, false},
      {"appeal 500", 17, [] { g_nAppeal = 500; }, true},
      {"appeal 401 with three reactors", 18,
       [] {
         // With three reactors the appeal has to be above 400: 401 is enough, 400 in the next row
         // is not.
         g_nAppeal = 401;
         BuildAndOwn({40, 40, 40});
       },
       true},
      {"appeal 400 with three reactors", 18,
       [] {
         g_nAppeal = 400;
         BuildAndOwn({40, 40, 40});
       },
       false},
      {"appeal 500 with two reactors", 18,
       [] {
         g_nAppeal = 500;
         BuildAndOwn({40, 40});
       },
       false},
      {"every plot a different model", 19,
       [] {
         // Houses are placed without counting a construction, as this award goes by what stands on
         // the plots.
         for (int i = 0; i < 24; ++i) ASSERT_TRUE(g_MapMgr.InitPlotHouse(i, kDistinctModels[i], 0, false, false));
       },
       true},
      {"one plot empty", 19,
       [] {
         for (int i = 0; i < 23; ++i) g_MapMgr.InitPlotHouse(i, kDistinctModels[i], 0, false, false);
       },
       false},
      {"a model twice", 19,
       [] {
         // The last plot repeats model 1, so all 24 plots are filled but with only 23 different
         // models.
         for (int i = 0; i < 24; ++i) g_MapMgr.InitPlotHouse(i, kDistinctModels[i == 23 ? 0 : i], 0, false, false);
       },
       false},
      {"49,999,999 in money", 21, [] { g_Player.AddMoney(49999999, false); }, false},
      {"50,000,000 in money", 21, [] { g_Player.AddMoney(50000000, false); }, true},
      {"a house at saver level 3", 22,
       [] {
         BuildAndOwn({1});
         for (int i = 0; i < 3; ++i) g_MapMgr.GetPlotAtIndex(0)->GetHouse()->IncSaverLevel();
       },
       true},
      {"a house at saver level 2", 22,
       [] {
         BuildAndOwn({1});
         for (int i = 0; i < 2; ++i) g_MapMgr.GetPlotAtIndex(0)->GetHouse()->IncSaverLevel();
       },
       false},
      {"seven wind farms at earnings", 23,
       [] {
         BuildAndOwn({37, 37, 37, 37, 37, 37, 37});
         g_nPlaySubState = 6;
       },
       true},
      {"seven wind farms while playing", 23, [] { BuildAndOwn({37, 37, 37, 37, 37, 37, 37}); }, false},
      {"six wind farms at earnings", 23,
       [] {
         BuildAndOwn({37, 37, 37, 37, 37, 37});
         g_nPlaySubState = 6;
       },
       false},
      {"49 techs", 24, [] { g_Player.AddTechs(49); }, false},
      {"50 techs", 24, [] { g_Player.AddTechs(50); }, true},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything a row may have changed is set back before its setup runs, and setup has to come
    // last, since these lines would overwrite its values.
    TownTest::Reset();
    g_nPlaySubState = 2;
    g_nAppeal = 0;
    // Some rows force levels perfect in g_User; copying the stored profile over it keeps that from
    // reaching the rows after them.
    g_User.Copy(*g_UserMgr.GetUserAt(0));
    UseLevel(3);
    c.setup();
    EXPECT_EQ(c.met, Met(c.id));
  }
}

TEST_F(AwardTest, EverythingNeedsTheOtherTwentyThreeGiven) {
  // Award 16 is the one under test and 3 is held back, so 22 are given and one is missing until
  // SetAwarded(3).
  for (int id = 1; id <= 24; ++id)
    if (id != 16 && id != 3) g_AwardMgr.SetAwarded(id);
  EXPECT_FALSE(Met(16));
  g_AwardMgr.SetAwarded(3);
  EXPECT_TRUE(Met(16));
  g_nPlaySubState = 3;
  // Update returns how many awards became met in this call, here just 16, because the others had
  // already been given.
  EXPECT_EQ(1, g_AwardMgr.Update());
  EXPECT_EQ(1, g_AwardMgr.GetNumAwardsReadyToAward());
}

TEST_F(AwardTest, MetStaysMetAndIsNotTestedAgain) {
  g_nPlaySubState = 3;
  g_nAppeal = 500;
  EXPECT_EQ(1, g_AwardMgr.Update());
  // The condition no longer holds, but the flag stays set, and the award is not counted as newly
  // met a second time.
  g_nAppeal = 0;
  EXPECT_EQ(0, g_AwardMgr.Update());
  EXPECT_TRUE(g_AwardMgr.GetAwardFromID(17)->IsMet());
  // SetAwarded returns false for an unknown id and for an award already given.
  EXPECT_FALSE(g_AwardMgr.SetAwarded(99));
  EXPECT_TRUE(g_AwardMgr.SetAwarded(17));
  EXPECT_FALSE(g_AwardMgr.SetAwarded(17));
}

TEST_F(AwardTest, NoBlackoutsCountsCleanFinishedLevelsInARow) {
  auto* award = g_AwardMgr.GetAwardFromID(20);
  // Plays a level: the playing sub-state, optionally a blackout, then its earnings. True when
  // the award became met at the earnings.
  auto play = [&](int level, bool blackout) {
    // The counters are cleared for each level, so a blackout in an earlier one does not spoil this
    // one.
    g_LevelStats.Clear();
    g_nLevel = level;
    g_nPlaySubState = 2;
    award->Update();
    if (blackout) GameStats_Add(kStatBlackouts);
    award->Update();
    g_nPlaySubState = 6;
    const bool became = award->Update();
    award->Update();  // the second earnings update of the frame changes nothing
    return became;
  };
  for (int level = 1; level <= 6; ++level) EXPECT_FALSE(play(level, false));
  EXPECT_FALSE(play(7, true));  // a blackout breaks the streak
  for (int level = 8; level <= 13; ++level) EXPECT_FALSE(play(level, false));
  EXPECT_FALSE(play(13, false));  // replaying the level just finished starts again
  // The replay does not extend the streak of six but begins a new one at 1. Levels 14 to 18 bring
  // it to 6, and level 19 makes the seventh. The cast is unchecked and relies on id 20 being this
  // class.
  EXPECT_EQ(1, static_cast<CAwardNoBlackouts*>(award)->GetStreak());
  for (int level = 14; level <= 18; ++level) EXPECT_FALSE(play(level, false));
  EXPECT_TRUE(play(19, false));  // the seventh clean level in a row
  EXPECT_TRUE(award->IsMet());
}

// ---- scheduling ----

struct Frame {
  // Frame time in milliseconds, which each update in the frame counts in full: 14 calls of 100
  // make 1,400.
  DWORD dt;
  int subState;
  bool talking;
  int calls;  // updates in the frame
};

TEST_F(AwardTest, SchedulingWaitsThePendingDelayThenCoolsDown) {
  struct Case {
    const char* name;
    std::vector<Frame> frames;
    std::vector<std::string> posted;  // after the frames
    DWORD cooldown;
  };
  g_nAppeal = 500;  // award 17 met
  // The delay of 1,500 ms runs from the call that chooses the award, and that call's own frame
  // time counts. A first frame of 0 ms therefore chooses without using any of it. While the
  // advisor talks nothing is chosen, so those 20 calls do not shorten the wait.
  const Case cases[] = {
      {"1,400 ms is not enough", {{0, 2, false, 1}, {100, 2, false, 14}}, {}, 0},
      {"1,500 ms posts, then a 2,000 ms cooldown", {{0, 2, false, 1}, {100, 2, false, 15}}, {"45264:17"}, 2000},
      {"earnings cool down 250 ms", {{100, 6, false, 15}}, {"45264:17"}, 250},
      {"a frame long enough posts in the choosing call", {{1500, 2, false, 1}}, {"45264:17"}, 2000},
      {"the advisor talking holds the choice back", {{100, 2, true, 20}, {100, 2, false, 14}}, {}, 0},
      {"... and then it is chosen", {{100, 2, true, 20}, {100, 2, false, 15}}, {"45264:17"}, 2000},
      {"once chosen, talk does not stop it", {{0, 2, false, 1}, {100, 2, true, 15}}, {"45264:17"}, 2000},
      {"no scheduling in other sub-states", {{100, 5, false, 30}}, {}, 0},
      {"frame time 0 never runs the delay out", {{0, 2, false, 50}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the manager afresh, so no pending choice or cooldown is carried over from the case
    // before.
    ASSERT_TRUE(g_AwardMgr.Init());
    // Reading the posted messages also removes them; this call throws away leftovers.
    Posted();
    for (const Frame& f : c.frames) {
      g_dwDeltaTime = f.dt;
      g_nPlaySubState = f.subState;
      g_Person.m_bTalking = f.talking;
      for (int i = 0; i < f.calls; ++i) g_AwardMgr.Update();
    }
    EXPECT_EQ(c.posted, Posted());
    // The cases end on the call that posts, so the cooldown still has its full starting value.
    EXPECT_EQ(c.cooldown, g_AwardMgr.GetCooldown());
  }
}

TEST_F(AwardTest, TwoAwardsAreCelebratedOneAfterTheOther) {
  g_nAppeal = 500;
  g_Player.AddTechs(50);  // awards 17 and 24
  g_nPlaySubState = 6;
  g_dwDeltaTime = 50;
  int calls = 0;
  std::vector<std::string> all;
  // The limit on calls ends the loop if a ceremony is not posted.
  while (all.size() < 2 && calls < 200) {
    g_AwardMgr.Update();
    ++calls;
    for (const std::string& p : Posted()) {
      all.push_back(p);
      // The id follows the six characters "45264:". Marking the award as given lets the manager
      // move on to the other one.
      g_AwardMgr.SetAwarded(std::stoi(p.substr(6)));  // the ceremony gives it
    }
  }
  EXPECT_EQ((std::vector<std::string>{"45264:17", "45264:24"}), all);
  // 30 calls of 50 ms to the first; the cooldown runs out in the 5th call after it, which also
  // chooses the second and counts its delay down, so 30 calls in all for that one.
  EXPECT_EQ(30 + 4 + 30, calls);
  g_AwardMgr.Update();
  EXPECT_TRUE(Posted().empty());
}

TEST_F(AwardTest, NothingProgressesInEndlessModeOrTheTutorial) {
  g_nAppeal = 500;
  g_dwDeltaTime = 100;
  g_nPlayMode = 1;
  // Thirty calls of 100 ms are 3,000 ms, twice the delay, so a ceremony would have been posted if
  // the award had been chosen.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(0, g_AwardMgr.Update());
  // The normal mode is restored first, so that in the second half the tutorial track alone holds
  // the awards back.
  g_nPlayMode = 0;
  g_nTrack = 1;
  UseLevel(3);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(0, g_AwardMgr.Update());
  // Appeal 500 would satisfy award 17, yet its flag is unset: here the condition is not recorded
  // at all, rather than just its ceremony being put off.
  EXPECT_FALSE(g_AwardMgr.GetAwardFromID(17)->IsMet());
  EXPECT_TRUE(Posted().empty());
}

}  // namespace
