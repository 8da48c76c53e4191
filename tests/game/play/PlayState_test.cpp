// The play screen's sub-state machine on the fake clock: a level played through posted commands to
// a pass and one whose deadline runs out, the level-complete rules and the talk delays.
#include "game/play/PlayState.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "RezPackTree.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayStandIns.h"
#include "game/town/MapStandIns.h"
#include "game/town/TownScenario.h"

namespace {

std::deque<std::pair<DWORD, LONG>> g_posted;

class PlayStateTest : public TownScenario {
 protected:
  void SetUp() override {
    TownScenario::SetUp();
    g_posted.clear();
    g_PlayStandIn.Reset();
    g_bPowerMeterMoving = g_bPowerUsedMeterMoving = false;
    CPlayState::s_pfnPostCommand = [](DWORD id, LONG value) { g_posted.emplace_back(id, value); };
    // Level 5 of track 2: a 20 s deadline, one money goal the start money does not meet.
    CRezPackDir root;
    RezTest_Add(root, "MAPS/PLOTS/PLOTS01.FIF", kRowPlots);
    for (const char* layout : {"MAPS/TRACKS/TRACK2/LAYOUTS/LAYOUT05.FIF", "MAPS/TRACKS/TRACK2/LAYOUTS/LAYOUT06.FIF"})
      RezTest_Add(root, layout, "[Plot 1]\nModel=1\nOwner=1\n");
    for (const char* level : {"MAPS/TRACKS/TRACK2/LEVELS/LEVEL05.FIF", "MAPS/TRACKS/TRACK2/LEVELS/LEVEL06.FIF"})
      RezTest_Add(root, level,
                "[Goals]\nLevelTimeSecs=20\nLevelExpertTimeSecs=10\nMapID=1\nPlayerStartMoney=1000\n"
                "PowerStart=90000\nSellFirstTimeSecs=9999\nDamageFirstTimeSecs=9999\nDamageGameIntervalSecs=9999\n"
                "DamageHouseIntervalSecs=9999\nGoal1_Type=1\nGoal1_Data1=5000\n");
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", archive, error));
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(archive.data(), archive.size()));
    g_nTrack = 2;
    g_nLevel = 5;
    g_LevelMgr.Init(5, 0, 2);
    ASSERT_TRUE(g_MapMgr.Init(1, 5));
    g_Player.Init();
    g_Player.AddMoney(1000000, false);
    // The power as a level start computes it, so the meters have nothing to move to.
    g_nPowerUsed = g_MapMgr.CalculateNeighborhoodPowerUsed();
    g_nPowerGenerated = g_MapMgr.CalculateNeighborhoodPowerGenerated();
    g_dwGameTime = 0;
    g_dwLevelTimer = 20000;
    g_bLevelDone = false;
    g_nScore = 0;
  }
  void TearDown() override {
    CPlayState::s_pfnPostCommand = nullptr;
    g_GoalMgr.Term();
    g_PlayStandIn.Reset();
    g_bPowerMeterMoving = false;
    TownScenario::TearDown();
  }

  // One 100 ms frame of the game manager: the clock, the play screen's update, then the posted
  // commands delivered in order; every sub-state change is logged with its game time.
  void Tick(DWORD dt = 100) {
    g_dwDeltaTime = dt;
    g_dwGameTime += dt;
    play.OnUpdate();
    Deliver();
  }
  void Deliver() {
    while (!g_posted.empty()) {
      const auto [id, value] = g_posted.front();
      g_posted.pop_front();
      play.OnCommand(id, value);
      Note();
    }
    Note();
  }
  void Note() {
    if (log.empty() || log.back().second != play.GetSubState()) log.emplace_back(g_dwGameTime, play.GetSubState());
  }
  void RunUntil(int subState, DWORD limitMs) {
    for (DWORD t = 0; t < limitMs && play.GetSubState() != subState; t += 100) Tick();
  }
  std::vector<int> States() const {
    std::vector<int> s;
    for (const auto& e : log) s.push_back(e.second);
    return s;
  }
  DWORD EnteredAt(int subState) const {
    for (const auto& e : log)
      if (e.second == subState) return e.first;
    return DWORD(-1);
  }

  // One money goal that the town's money meets, or one it cannot.
  static void Goals(bool met) {
    g_GoalMgr.Init();
    g_GoalMgr.AddGoalFromRawData(1, met ? 1 : 99999999, 0, 0, 0);
    g_GoalMgr.Update();
  }

  CPlayState play;
  std::vector<std::pair<DWORD, int>> log;
};

}  // namespace

TEST_F(PlayStateTest, ALevelPlayedToAPass) {
  ASSERT_TRUE(play.SetSubState(1));  // level start ends in the intro
  Note();
  EXPECT_EQ(play.GetSubState(), 9);
  EXPECT_EQ(g_PlayStandIn.lastSign, 1);
  EXPECT_EQ(g_dwLevelTimer, 20000u);
  Tick();
  play.OnCommand(43034, 10);  // the intro board's button
  Note();
  RunUntil(2, 2000);
  ASSERT_EQ(play.GetSubState(), 2);
  EXPECT_EQ(EnteredAt(2) - EnteredAt(10), 500u);

  RunUntil(-1, 2000);  // two seconds of play, goals not met
  EXPECT_EQ(play.GetSubState(), 2);
  EXPECT_EQ(g_dwLevelTimer, 18000u);
  EXPECT_FALSE(g_GoalMgr.AreAllGoalsMet());  // the level's own goal: 5000 against 1000
  g_Player.AddMoney(4000, false);
  const DWORD met = g_dwGameTime;
  RunUntil(7, 10000);
  ASSERT_EQ(play.GetSubState(), 7);
  EXPECT_TRUE(g_bLevelDone);
  EXPECT_EQ(EnteredAt(5) - met, 200u);        // met on the next frame's goal update, then 100 ms
  // No jobs: the pause lasts 3100 ms in all; earnings (6) with no award ready goes straight on.
  EXPECT_EQ(EnteredAt(7) - EnteredAt(5), 3100u);
  EXPECT_EQ(g_PlayStandIn.lastSign, 3);
  EXPECT_EQ(g_dwLevelTime, 2100u);  // the level clock stopped when the level was done

  play.OnCommand(43142, 0);  // the pass board's "next level"
  Note();
  Tick();
  EXPECT_EQ(g_nLevel, 6);
    // 11 ends in 2, 6 in 7 and 1 in 9 within their entry actions.
  EXPECT_EQ(States(), (std::vector<int>{9, 10, 2, 5, 7, 12, 9}));
  EXPECT_FALSE(g_bLevelDone);
}

TEST_F(PlayStateTest, TheDeadlineFailsTheLevelOnceNobodyTalks) {
  ASSERT_TRUE(play.SetSubState(1));
  play.OnCommand(43034, 10);
  Note();
  RunUntil(2, 2000);
  ASSERT_EQ(play.GetSubState(), 2);
  const DWORD start = g_dwGameTime;
  g_PlayStandIn.personTalking = true;
  RunUntil(8, 21000);
  EXPECT_EQ(play.GetSubState(), 2);  // the timer ran out while the advisor talks
  EXPECT_EQ(g_dwLevelTimer, 0u);
  EXPECT_GT(g_PlayStandIn.talkClicks, 0);
  EXPECT_FALSE(g_bLevelDone);
  g_PlayStandIn.personTalking = false;
  Tick();
  EXPECT_EQ(play.GetSubState(), 8);
  EXPECT_TRUE(g_bLevelDone);
  EXPECT_EQ(g_PlayStandIn.lastSign, 2);
  EXPECT_EQ(EnteredAt(8) - start, 21100u);
  play.OnCommand(43034, 1);  // retry
  Note();
  EXPECT_EQ(play.GetSubState(), 9);
  EXPECT_EQ(g_dwLevelTimer, 20000u);
}

TEST_F(PlayStateTest, EndlessAndTutorialDeadlines) {
  struct Case {
    const char* what;
    int mode;
    bool tutorialActive;
    DWORD timerAfter;
  } const cases[] = {{"endless counts but never fails", 1, false, 0}, {"active tutorial holds it", 0, true, 20000}};
  for (const Case& c : cases) {
    g_nPlayMode = c.mode;
    g_TipMgr.m_bTutorialActive = c.tutorialActive;
    play.SetSubState(2);
    g_dwLevelTimer = 20000;
    for (int i = 0; i < 250; ++i) Tick();
    EXPECT_EQ(play.GetSubState(), 2) << c.what;
    EXPECT_EQ(g_dwLevelTimer, c.timerAfter) << c.what;
  }
  g_nPlayMode = 0;
  g_TipMgr.m_bTutorialActive = false;
}

// Goals met is not enough: each of these holds the level back until it clears.
TEST_F(PlayStateTest, LevelCompleteWaitsForEveryCondition) {
  struct Case {
    const char* what;
    std::function<void(bool)> hold;
  } const cases[] = {
      {"a power meter still moving", [](bool on) { g_bPowerUsedMeterMoving = on; }},
      {"a damaged player house", [this](bool on) { Plot(0)->SetStateSpecial(on ? kPlotDamaged : 0); }},
      {"goals not met", [](bool on) { Goals(!on); }},
  };
  for (const Case& c : cases) {
    play.SetSubState(2);
    g_bLevelDone = false;
    Goals(true);
    for (int i = 0; i < 30; ++i) {
      c.hold(true);  // held through every frame: the map's own update may clear it
      Tick();
    }
    EXPECT_FALSE(play.ExistSubStateDelay()) << c.what;
    EXPECT_FALSE(g_bLevelDone) << c.what;
    c.hold(false);
    Tick();
    EXPECT_TRUE(play.ExistSubStateDelay()) << c.what;
    EXPECT_TRUE(g_bLevelDone) << c.what;
    play.m_nSubStateDelay = 0;
  }
}

TEST_F(PlayStateTest, TalkDelaysTheGoalsMetPause) {
  struct Case {
    const char* what;
    bool person, worker;
    DWORD stopIn;  // from now; 0: already past
    DWORD delay;
  } const cases[] = {
      {"nobody talks", false, false, 0, 100},       {"only the worker", false, true, 0, 500},
      {"advisor, stop time past", true, false, 0, 2500}, {"advisor stops in 1 s", true, false, 1000, 1500},
      {"advisor stops in 9 s", true, false, 9000, 5000}, {"advisor stops at once", true, false, 1, 501},
  };
  for (const Case& c : cases) {
    Wait(2000);  // the no-blackout time passes 1500 ms
    play.SetSubState(2);
    play.m_nSubStateDelay = 0;
    g_bLevelDone = false;
    Goals(true);
    g_PlayStandIn.personTalking = c.person;
    g_PlayStandIn.workerTalking = c.worker;
    g_dwDeltaTime = 100;
    g_dwGameTime += 100;
    g_PlayStandIn.personStopTime = c.stopIn ? g_dwGameTime + c.stopIn : 0;
    play.OnUpdate();
    g_posted.clear();
    EXPECT_EQ(play.m_nSubStateDelay, 5) << c.what;
    EXPECT_EQ(play.m_dwSubStateDelayTime - g_dwGameTime, c.delay) << c.what;
  }
}

TEST_F(PlayStateTest, CommandTable) {
  struct Case {
    const char* what;
    DWORD id;
    LONG value;
    bool taken;
    int subState;  // after, from sub-state 2 with no delay pending
    bool delay;    // a sub-state delay pending after
  } const cases[] = {
      {"42021 sets the sub-state", 42021, 8, true, 8, false},
      {"43034 sets the sub-state", 43034, 7, true, 7, false},
      {"43035 is no sub-state", 43035, 0, true, 0, false},
      {"43067 delays", 43067, 5, true, 2, true},
      {"45249 goes to the transition", 45249, 0, true, 12, false},
      {"40010 adds points", 40010, 250, true, 2, false},
      {"40020 taken", 40020, 0, true, 2, false},
      {"42131 taken", 42131, 0, true, 2, false},
      {"an id of the game manager's", 40005, 0, false, 2, false},
  };
  for (const Case& c : cases) {
    play.SetSubState(2);
    play.m_nSubStateDelay = 0;
    g_nScore = 0;
    EXPECT_EQ(play.OnCommand(c.id, c.value), c.taken) << c.what;
    EXPECT_EQ(play.GetSubState(), c.subState) << c.what;
    EXPECT_EQ(play.ExistSubStateDelay(), c.delay) << c.what;
  }
  EXPECT_EQ(g_nScore, 0);
  play.OnCommand(40010, 250);
  EXPECT_EQ(g_nScore, 250);
  // A pending delay is not replaced by 43067.
  play.SetSubState(2);
  play.SetSubStateDelay(6, 100);
  play.OnCommand(43067, 5);
  EXPECT_EQ(play.m_nSubStateDelay, 6);
  const bool powerups = g_bMorePowerups;
  play.OnCommand(42192, 0);
  EXPECT_NE(g_bMorePowerups, powerups);
  play.OnCommand(42192, 0);
}
