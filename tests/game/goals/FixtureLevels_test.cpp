// The tests' own level set read the way a level starts: each fixture level through the level loader
// from an archive, its goals built slot by slot and its triggers read as the play screen does.
// Between them the fixture levels use every goal type that builds, every refused goal and every
// trigger form, and the level settings the other tests take from them; the career levels a
// player sees are left to be designed for players.
#include "GoalFixture.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "FixtureLevels.h"
#include "RezPackTree.h"

namespace {

// What one fixture level turned into.
struct SFixtureLevel {
  int level = 0;
  std::vector<int> named;    // the goal types its slots name, in slot order (0 for an empty slot)
  std::vector<int> built;    // the types that built, in the order they were added
  std::vector<int> refused;  // the named types other than 0 that added no goal
  bool gap = false;          // an empty slot (type 0) before a goal that builds
  std::vector<int> triggerSlots;  // the trigger slots the file fills, from 1
  struct Goal {
    int classType;
    bool hidden;
    int triggerType;  // the trigger's class type, 0 without one
    DWORD reveal;
  };
  std::vector<Goal> goals;
};

class FixtureLevelTest : public GoalTest {
 protected:
  void SetUp() override {
    GoalTest::SetUp();
    std::string error;
    ASSERT_TRUE(RezPack_Build(FixtureLevels_Tree(), "", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
  }
  void TearDown() override {
    g_RezMgr.Close();
    GoalTest::TearDown();
  }
  // The level started as the play screen starts it: the loader, each goal slot, then the triggers.
  static SFixtureLevel Start(int level) {
    SFixtureLevel out;
    out.level = level;
    g_nTrack = 2;
    g_nLevel = level;
    g_nPlayMode = 0;
    g_GoalMgr.Term();
    g_LevelMgr.Init(level, 0, 2);
    for (int g = 0; g < kLevelNumGoals; ++g) {
      int type = 0, d[4] = {};
      g_LevelMgr.GetPlayerGoalInfo(g, &type, &d[0], &d[1], &d[2], &d[3]);
      out.named.push_back(type);
      const int before = g_GoalMgr.GetNumGoals();
      g_GoalMgr.AddGoalFromRawData(type, d[0], d[1], d[2], d[3]);
      if (g_GoalMgr.GetNumGoals() > before) {
        out.built.push_back(type);
        out.gap = out.gap || std::find(out.named.begin(), out.named.end(), 0) != out.named.end();
      } else if (type != 0) {
        out.refused.push_back(type);
      }
    }
    g_GoalMgr.ReadHiddenGoals();
    for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i) {
      const CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(i);
      out.goals.push_back({goal->GetType(), goal->IsHidden(), goal->GetTriggerType(), goal->GetRevealTimer()});
    }
    CFenInfo info;
    const std::string text = FixtureLevels_Text("MAPS/TRACKS/TRACK2/LEVELS/LEVEL" + std::string(level < 10 ? "0" : "") +
                                                std::to_string(level) + ".FIF");
    if (info.LoadFromBuf(text.data(), int32_t(text.size())))
      for (int t = 1; t <= kLevelNumGoals; ++t)
        if (info.GetValInt("Triggers", nullptr, nullptr, ("TriggerGoal" + std::to_string(t) + "_Type").c_str(), 0) > 0)
          out.triggerSlots.push_back(t);
    return out;
  }
  static std::vector<SFixtureLevel> StartAll() {
    std::vector<SFixtureLevel> all;
    for (int level : FixtureLevels_Numbers(2)) all.push_back(Start(level));
    return all;
  }
  std::vector<BYTE> m_Archive;
};

}  // namespace

TEST_F(FixtureLevelTest, TheFixtureLevelsBuildEveryGoalTypeAndRefuseTheOnesTheGameHasNot) {
  const std::vector<SFixtureLevel> all = StartAll();
  ASSERT_GE(all.size(), 10u);
  std::set<int> built, refused;
  bool gap = false;
  for (const SFixtureLevel& l : all) {
    SCOPED_TRACE(l.level);
    EXPECT_FALSE(l.built.empty()) << "every fixture level has a goal that builds";
    built.insert(l.built.begin(), l.built.end());
    refused.insert(l.refused.begin(), l.refused.end());
    gap = gap || l.gap;
  }
  EXPECT_TRUE(gap) << "an empty slot before a goal, which moves up";
  std::set<int> buildable;
  for (int t = 1; t <= 34; ++t)
    if (t != 5) buildable.insert(t);
  for (int t = 101; t <= 104; ++t) buildable.insert(t);
  for (int t : {201, 202, 203, 205, 207, 209}) buildable.insert(t);
  for (int t = 301; t <= 306; ++t) buildable.insert(t);
  for (int t : buildable) EXPECT_TRUE(built.count(t)) << "goal type " << t << " is built by no fixture level";
  // Unknown types and paint goals without a colour add nothing.
  for (int t : {5, 35, 204, 206, 208}) EXPECT_TRUE(refused.count(t)) << "goal type " << t << " is refused by none";
  for (int t : refused) EXPECT_FALSE(buildable.count(t)) << "goal type " << t << " was refused";
}

TEST_F(FixtureLevelTest, TheFixtureLevelsHoldEveryTriggerForm) {
  bool timed = false, atOnce = false, order26 = false, refusedTrigger = false, noGoal = false, shifted = false;
  for (const SFixtureLevel& l : StartAll()) {
    for (int slot : l.triggerSlots) {
      if (slot > int(l.goals.size())) {
        noGoal = true;  // dropped: its place holds no goal
        continue;
      }
      const SFixtureLevel::Goal& g = l.goals[size_t(slot - 1)];
      if (g.triggerType == 0) {
        EXPECT_FALSE(g.hidden) << "level " << l.level << ": a refused trigger leaves its goal in view";
        refusedTrigger = true;
        continue;
      }
      EXPECT_TRUE(g.hidden) << "level " << l.level << ": a goal with a trigger starts hidden";
      timed = timed || g.reveal > 0;
      atOnce = atOnce || g.reveal == 0;
      order26 = order26 || g.triggerType == 26;
      shifted = shifted || !l.refused.empty();
    }
  }
  EXPECT_TRUE(timed) << "a trigger with a reveal timer";
  EXPECT_TRUE(atOnce) << "a trigger revealed as soon as it is met";
  EXPECT_TRUE(order26) << "a trigger of type 26, whose words come in the trigger's order";
  EXPECT_TRUE(refusedTrigger) << "a refused trigger";
  EXPECT_TRUE(noGoal) << "a trigger whose place holds no goal";
  EXPECT_TRUE(shifted) << "triggers after refused goals, which belong to the goal in their place";
}

// What the level fixtures stand in for, level by level: the settings other tests rely on.
TEST_F(FixtureLevelTest, TheFixtureLevelsCarryTheSettingsTheTestsPlay) {
  std::map<std::string, std::vector<int>> levels;
  for (int level : FixtureLevels_Numbers(2)) {
    Start(level);
    if (g_LevelMgr.IsMapRain()) levels["rain"].push_back(level);
    if (std::string(g_LevelMgr.GetMapTheme()) == "Snow") levels["snow"].push_back(level);
    if (g_LevelMgr.GetPowerStart() < 1000) levels["short of power"].push_back(level);
    if (g_LevelMgr.GetSellFirstTimeMillis() == 40000u) levels["own event timings"].push_back(level);
    EXPECT_GT(g_LevelMgr.GetLevelTimer(), 0u) << level;
    EXPECT_GT(g_LevelMgr.GetPlayerStartMoney(), 0) << level;
    EXPECT_GE(g_LevelMgr.GetMapID(), 1) << level;
    EXPECT_LE(g_LevelMgr.GetMapID(), 6) << level;
  }
  EXPECT_EQ(levels["rain"], std::vector<int>{6}) << "the map view's picture is of the rain level on map 06";
  EXPECT_FALSE(levels["snow"].empty());
  EXPECT_FALSE(levels["short of power"].empty());
  EXPECT_FALSE(levels["own event timings"].empty());
  // The other levels take the computed defaults: the third level's first sale comes at 45 s.
  Start(3);
  EXPECT_EQ(g_LevelMgr.GetSellFirstTimeMillis(), 45000u);
  // The walks' first level: a money goal and a count of houses, with no power to spare.
  const SFixtureLevel first = Start(1);
  EXPECT_EQ(first.built, (std::vector<int>{1, 3}));
  EXPECT_EQ(g_LevelMgr.GetMapID(), 1);
  // Refused goals are left out and the rest move up: the one goal that builds comes first, and a
  // trigger belongs to the goal in its place once they are.
  EXPECT_EQ(Start(10).built, (std::vector<int>{209}));
  const SFixtureLevel triggers = Start(11);
  ASSERT_EQ(triggers.goals.size(), 3u);
  EXPECT_EQ(triggers.goals[1].triggerType, 26);
  EXPECT_EQ(triggers.goals[1].reveal, 5u);
  EXPECT_EQ(triggers.goals[2].triggerType, 12);
  EXPECT_FALSE(triggers.goals[0].hidden);
}
