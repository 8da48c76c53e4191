// The play screen's sub-state machine on the fake clock: a level played through posted commands to
// a pass and one whose deadline runs out, the level-complete rules and the talk delays.
#include "game/play/PlayState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "RezPackTree.h"
#include "base/fen/Utils.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/goals/GoalMgr.h"
#include "game/play/Person.h"
#include "game/talk/TalkFixture.h"
#include "game/app/GameText.h"
#include "game/app/DevMode.h"
#include "game/play/GameplayState.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/screenkit/WeatherEffects.h"
#include "game/sound/SoundsEngine.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/app/GameMgr.h"
#include "game/town/GameStats.h"
#include "game/app/MessageBoxState.h"
#include "game/app/StateMgr.h"
#include "game/talk/SignMgr.h"
#include "game/talk/MailMgr.h"
#include "game/town/EventMgr.h"
#include "game/town/MapPlot.h"
#include "framework/FenGuiMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/TownScenario.h"
#include "game/talk/TipMgr.h"
#include "game/bar/TopBar.h"

namespace {

std::deque<std::pair<DWORD, LONG>> g_posted;

class PlayStateTest : public TownScenario {
 protected:
  void SetUp() override {
    TownScenario::SetUp();
    g_posted.clear();
    g_bPowerMeterMoving = g_bPowerUsedMeterMoving = false;
    CPlayState::s_pfnPostCommand = [](DWORD id, LONG value) { g_posted.emplace_back(id, value); };
    // Level 5 of track 2: a 20 s deadline, one money goal the start money does not meet.
    CRezPackDir root;
    RezTest_Add(root, "MAPS/PLOTS/PLOTS01.FIF", kRowPlots);
    RezTest_Add(root, "MAPS/IMAGES/BACKGROUNDS/BACKGROUND01.PNG", Background());
    for (const char* layout : {"MAPS/TRACKS/TRACK2/LAYOUTS/LAYOUT05.FIF", "MAPS/TRACKS/TRACK2/LAYOUTS/LAYOUT06.FIF"})
      RezTest_Add(root, layout, "[Plot 1]\nModel=1\nOwner=1\n");
    for (const char* level : {"MAPS/TRACKS/TRACK2/LEVELS/LEVEL05.FIF", "MAPS/TRACKS/TRACK2/LEVELS/LEVEL06.FIF"})
      RezTest_Add(root, level,
                "[Goals]\nLevelTimeSecs=20\nLevelExpertTimeSecs=10\nMapID=1\nPlayerStartMoney=1000\n"
                "PowerStart=90000\nSellFirstTimeSecs=9999\nDamageFirstTimeSecs=9999\nDamageGameIntervalSecs=9999\n"
                "DamageHouseIntervalSecs=9999\nGoal1_Type=1\nGoal1_Data1=5000\n");
    // The talk files every level start reads: one looping line the characters can say.
    RezTest_Add(root, "TALKS/GENERAL.FIF", "[Line]\ntext1=A word.\nLoop=true\n");
    RezTest_Add(root, "TALKS/WORKER.FIF", "# The worker says the general line too.\n");
    RezTest_Add(root, "TALKS/GLOBER.FIF", "# No guide on the play screen.\n");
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
    // Both characters can talk: the bubble picture, its font and one short line.
    ASSERT_NE(g_Vex.GetImageMgr()->AddImage(268, 90, "GAME_BAR_OPP_BUBBLES_SMALL", 0, 0), nullptr);
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    if (!g_FenText.GetFont("Comic")) {
      ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false,
                                   3000),
                nullptr);
    }
    ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Line", {"A word."}, "Loop=true")));
    ASSERT_TRUE(g_Person.Init(1, false));
    ASSERT_TRUE(g_Worker.Init(CPerson::kWorkerId, false));
  }
  void TearDown() override {
    CPlayState::s_pfnPostCommand = nullptr;
    g_SignMgr.Term();
    CPlayState::GetFenGui()->Term();
    if (g_pPlayState == &play) g_pPlayState = nullptr;
    g_Person.Term();
    g_Worker.Term();
    g_TalkMgr.Term();
    g_GoalMgr.Term();
    g_bPowerMeterMoving = false;
    TownScenario::TearDown();
  }

  // The level boards with their behaviours and buttons: the play screen's controls take the
  // boards' buttons, pressed by posting their commands. With sets false the board pictures and
  // buttons are missing.
  void BoardsUp(bool sets = true) {
    AddLogics(&g_Vex);
    g_pPlayState = &play;
    if (!sets) return;
    for (const char* set : {"GAME_BUTTONS_CONTINUE", "GAME_BUTTONS_CONTINUEBIG", "GAME_BUTTONS_REPLAY",
                            "GAME_BUTTONS_PASSPORT", "GAME_BUTTONS_QUIT"})
      for (int frame = 1; frame <= 4; ++frame) ASSERT_NE(g_Vex.GetImageMgr()->AddImage(108, 40, set, frame, 0), nullptr);
    for (int frame = 0; frame <= 1; ++frame)
      ASSERT_NE(g_Vex.GetImageMgr()->AddImage(560, 470, "GAME_SIGNS_MAYORMESSAGE", frame, 0), nullptr);
  }
  // Presses a board button (its command comes back through the screen) and runs until the
  // board has gone and its command moved the level on to the sub-state.
  void Press(int button, int subState) {
    play.OnCommand(DWORD(button), 0);
    Note();
    RunUntil(subState, 8000);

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
      delivered.emplace_back(id, value);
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
  std::vector<std::pair<DWORD, LONG>> delivered;
};

}  // namespace

TEST_F(PlayStateTest, ALevelPlayedToAPass) {
  BoardsUp();
  ASSERT_TRUE(play.SetSubState(1));  // level start ends in the intro
  Note();
  EXPECT_EQ(play.GetSubState(), 9);
  EXPECT_EQ(g_SignMgr.GetCurSignType(), 1);
  EXPECT_EQ(g_dwLevelTimer, 20000u);
  Tick();
  Press(kSignCmdIntroContinue, 10);  // the intro board's button: the board falls away first
  EXPECT_EQ(play.GetSubState(), 10);
  EXPECT_FALSE(g_SignMgr.IsSignActive());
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
  EXPECT_EQ(g_SignMgr.GetCurSignType(), 3);
  EXPECT_TRUE(g_SignMgr.IsDoingConfetti());
  EXPECT_EQ(g_dwLevelTime, 2100u);  // the level clock stopped when the level was done

  Press(kSignCmdPassContinue, 9);  // the pass board's "next level", then the confetti fades
  EXPECT_EQ(g_nLevel, 6);
    // 11 ends in 2, 6 in 7 and 1 in 9 within their entry actions.
  EXPECT_EQ(States(), (std::vector<int>{9, 10, 2, 5, 7, 12, 9}));
  EXPECT_FALSE(g_bLevelDone);
}

// The commands that moved the level on, in the order they came.
std::vector<std::pair<DWORD, LONG>> LevelFlow(const std::vector<std::pair<DWORD, LONG>>& delivered) {
  std::vector<std::pair<DWORD, LONG>> flow;
  for (const auto& c : delivered)
    if (c.first == 43034 || c.first == 43142 || c.first == 45249 || c.first == 45261) flow.push_back(c);
  return flow;
}

TEST_F(PlayStateTest, BoardsDriveTheLevelIntroFailReplayPass) {
  BoardsUp();
  ASSERT_TRUE(play.SetSubState(1));
  Note();
  Tick();
  EXPECT_EQ(play.GetSubState(), 9) << "the intro board waits for its button";
  Press(kSignCmdIntroContinue, 2);
  RunUntil(8, 25000);  // the deadline passes with the goal unmet
  ASSERT_EQ(play.GetSubState(), 8);
  EXPECT_FALSE(play.UpdateSaveGameData(true)) << "no snapshot while a board is up";
  Press(kSignCmdReplay, 9);
  Press(kSignCmdIntroContinue, 2);
  g_Player.AddMoney(4000, false);
  RunUntil(7, 10000);
  ASSERT_EQ(play.GetSubState(), 7);
  Press(kSignCmdPassContinue, 9);
  EXPECT_EQ(g_nLevel, 6);
  EXPECT_EQ(LevelFlow(delivered), (std::vector<std::pair<DWORD, LONG>>{{43034, 10}, {43034, 1}, {43034, 10}, {43142, 0}}));
}

TEST_F(PlayStateTest, WithoutTheBoardPicturesTheLevelStillRunsToItsEnd) {
  BoardsUp(false);
  ASSERT_TRUE(play.SetSubState(1));
  Note();
  RunUntil(2, 8000);  // the intro board cannot show its button and moves on by itself
  ASSERT_EQ(play.GetSubState(), 2);
  g_Player.AddMoney(4000, false);
  RunUntil(7, 10000);
  ASSERT_EQ(play.GetSubState(), 7);
  RunUntil(9, 15000);
  EXPECT_EQ(g_nLevel, 6);
  EXPECT_EQ(LevelFlow(delivered), (std::vector<std::pair<DWORD, LONG>>{{43034, 10}, {43142, 0}}));
}

TEST_F(PlayStateTest, TheDeadlineFailsTheLevelOnceNobodyTalks) {
  BoardsUp();
  ASSERT_TRUE(play.SetSubState(1));
  Press(kSignCmdIntroContinue, 2);
  ASSERT_EQ(play.GetSubState(), 2);
  const DWORD start = g_dwGameTime;
  while (g_dwLevelTimer > 1000) Tick();
  // The advisor starts a five-second line just before the deadline.
  ASSERT_TRUE(g_Person.StartTalking("Line", 0, false));
  while (g_dwLevelTimer > 0) Tick();
  EXPECT_EQ(play.GetSubState(), 2);  // the timer ran out while the advisor talks
  EXPECT_TRUE(g_Person.IsTalking());
  EXPECT_LE(g_Person.GetTalkStopTime(), g_dwGameTime + 250);  // its line was clicked away
  EXPECT_FALSE(g_bLevelDone);
  RunUntil(8, 1000);
  EXPECT_EQ(play.GetSubState(), 8);
  EXPECT_FALSE(g_Person.IsTalking());
  EXPECT_TRUE(g_bLevelDone);
  EXPECT_EQ(g_SignMgr.GetCurSignType(), 2);
  EXPECT_EQ(EnteredAt(8) - start, 20300u);
  Press(kSignCmdReplay, 9);  // retry, once the fail board has gone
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
    g_TipMgr.SetTutorialActive(c.tutorialActive);
    play.SetSubState(2);
    g_dwLevelTimer = 20000;
    for (int i = 0; i < 250; ++i) Tick();
    EXPECT_EQ(play.GetSubState(), 2) << c.what;
    EXPECT_EQ(g_dwLevelTimer, c.timerAfter) << c.what;
  }
  g_nPlayMode = 0;
  g_TipMgr.SetTutorialActive(false);
}

// Goals met is not enough: each of these holds the level back until it clears.
TEST_F(PlayStateTest, LevelCompleteWaitsForEveryCondition) {
  struct Case {
    const char* what;
    std::function<void(bool)> hold;
  } const cases[] = {
      {"a power meter still moving",
       [](bool on) { g_bPowerUsedMeterMoving = on; }},
      {"a damaged player house", [this](bool on) { Plot(0)->SetStateSpecial(on ? kPlotDamaged : 0); }},
      {"goals not met", [](bool on) { Goals(!on); }},
      {"a tutorial not yet handed over", [](bool on) { g_TipMgr.SetTutorialActive(on); }},
  };
  // The top bar of this track, with its power meter.
  AddLogics(&g_Vex);
  ASSERT_TRUE(g_TopBar.Init(0));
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
  g_TopBar.Term();
}

// The map raises the meter flags whenever the power changes (a tutorial's own first house does);
// only a shown meter lowers them as its needle settles. The tutorial track's top bar shows no
// meter, and its levels must still end once the goals are met.
TEST_F(PlayStateTest, WithoutAPowerMeterAPowerChangeDoesNotHoldTheLevel) {
  AddLogics(&g_Vex);
  g_nTrack = 1;
  ASSERT_TRUE(g_TopBar.Init(0));
  play.SetSubState(2);
  g_bLevelDone = false;
  Goals(true);
  g_bPowerUsedMeterMoving = g_bPowerMeterMoving = true;
  for (int i = 0; i < 30 && !g_bLevelDone; ++i) Tick();
  EXPECT_TRUE(g_bLevelDone);
  EXPECT_FALSE(g_bPowerMeterMoving);
  g_TopBar.Term();
  g_nTrack = 2;
}

TEST_F(PlayStateTest, TalkDelaysTheGoalsMetPause) {
  struct Case {
    const char* what;
    bool person, worker;
    DWORD stopIn;  // the advisor's line ends this long from now; 0: its whole five-second line
    DWORD delay;
    DWORD personStop;  // from now, after the frame: a line longer than 5 s is cut to 5 s
  } const cases[] = {
      {"nobody talks", false, false, 0, 100, 0},
      {"only the worker", false, true, 0, 500, 0},
      {"advisor with a long line", true, false, 0, 5000, 5250},
      {"advisor stops in 1 s", true, false, 1000, 1500, 1000},
      {"advisor stops at once", true, false, 250, 750, 250},
      {"both talk", true, true, 1000, 1500, 1000},
  };
  for (const Case& c : cases) {
    Wait(2000);  // the no-blackout time passes 1500 ms
    play.SetSubState(2);
    play.m_nSubStateDelay = 0;
    g_bLevelDone = false;
    Goals(true);
    g_Person.StopTalking();
    g_Worker.StopTalking();
    g_dwDeltaTime = 100;
    g_dwGameTime += 100;
    ASSERT_TRUE(!c.person || g_Person.StartTalking("Line", 0, false)) << c.what;
    ASSERT_TRUE(!c.worker || g_Worker.StartTalking("Line", 0, false)) << c.what;
    if (c.stopIn) g_Person.EndTalkingDelay(c.stopIn - 250);
    play.OnUpdate();
    g_posted.clear();
    EXPECT_EQ(play.m_nSubStateDelay, 5) << c.what;
    EXPECT_EQ(play.m_dwSubStateDelayTime - g_dwGameTime, c.delay) << c.what;
    if (c.person) {
      EXPECT_EQ(g_Person.GetTalkStopTime() - g_dwGameTime, c.personStop) << c.what;
    }
    if (c.worker) {
      EXPECT_EQ(g_Worker.GetTalkStopTime() - g_dwGameTime, 250u) << c.what;  // clicked away
    }
  }
  g_Person.StopTalking();
  g_Worker.StopTalking();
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

namespace {

// The keys of the play screen, with and without developer mode; Shift and Control come from the
// test, not the keyboard.
bool s_bShift = false, s_bControl = false;

class PlayInputTest : public PlayStateTest {
 protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    CPlayState::s_pfnIsKeyDown = [](int key) { return key == kKeyShiftAlt ? s_bShift : key == kKeyControlAlt && s_bControl; };
    CPlayState::s_pfnPushState = [](DWORD id) {
      s_pushed.push_back(id);
      return true;
    };
    CGameplayState::s_pfnPushState = CPlayState::s_pfnPushState;
    s_pushed.clear();
    s_bShift = s_bControl = false;
    g_bDevMode = false;
  }
  void TearDown() override {
    CPlayState::s_pfnIsKeyDown = macIsKeyDown;
    CPlayState::s_pfnPushState = nullptr;
    CGameplayState::s_pfnPushState = nullptr;
    g_bDevMode = false;
    PlayStateTest::TearDown();
  }
  static std::vector<DWORD> s_pushed;
};
std::vector<DWORD> PlayInputTest::s_pushed;

}  // namespace

TEST_F(PlayInputTest, KeysActOnlyWhereTheyMay) {
  struct Case {
    const char* what;
    bool dev;
    int subState;
    int key;
    bool shift;
    bool taken;
    int subAfter;        // -1: as before
    int moneyAdded;
    std::vector<DWORD> posted;
  } const cases[] = {
      {"Escape opens the menu", false, 2, 27, false, true, -1, 0, {40019}},
      {"Escape on a board too", false, 9, 27, false, true, -1, 0, {40019}},
      {"nothing while exiting", false, 99, 27, false, true, -1, 0, {}},
      {"19 is not taken in developer mode", true, 2, 19, false, false, -1, 0, {}},
      {"19 opens the menu otherwise", false, 2, 19, false, true, -1, 0, {40019}},
      {"a developer key without developer mode", false, 2, 'r', false, true, -1, 0, {}},
      {"money key", true, 2, 'r', false, true, -1, 500000, {}},
      // No board behaviours here: the pass board cannot show and moves the level on by itself.
      {"up passes the level in play", true, 2, 30, false, true, 7, 0, {43142}},
      {"up does nothing on a board", true, 9, 30, false, true, -1, 0, {}},
      {"next city", true, 2, 33, false, true, -1, 0, {45242}},
      {"quit without saving", true, 2, 'x', false, true, -1, 0, {40012}},
      {"Shift-E asks for goals met", true, 2, 'E', true, true, -1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_bDevMode = c.dev;
    s_bShift = c.shift;
    play.m_nSubState = c.subState;
    play.m_nSubStateDelay = 0;
    g_bGameOver = false;
    g_posted.clear();
    const int money = g_Player.GetMoney();
    EXPECT_EQ(play.OnKeyDown(c.key, 0), c.taken);
    EXPECT_EQ(play.GetSubState(), c.subAfter < 0 ? c.subState : c.subAfter);
    EXPECT_EQ(g_Player.GetMoney() - money, c.moneyAdded);
    std::vector<DWORD> posted;
    for (const auto& p : g_posted) posted.push_back(p.first);
    EXPECT_EQ(posted, c.posted);
    // "x" ends the game without a save; Shift-E asks for goals met 250 ms later.
    EXPECT_EQ(g_bGameOver, c.key == 'x');
    EXPECT_EQ(play.m_nSubStateDelay, c.key == 'E' ? 5 : 0);
  }
  g_bGameOver = false;
}

TEST_F(PlayInputTest, DeveloperLevelAndClockKeys) {
  g_bDevMode = true;
  play.m_nSubState = 2;
  g_nLevel = 9999;
  play.OnKeyDown(29, 0);  // right: one level on, but never past 9999
  EXPECT_EQ(g_nLevel, 9999);
  s_bShift = true;
  struct Case {
    DWORD timer, timerAfter, timeAdded;
  } const cases[] = {{20000, 10000, 10000}, {10000, 10000, 0}, {10001, 1, 10000}};
  for (const Case& c : cases) {
    play.m_nSubState = 2;
    g_dwLevelTimer = c.timer;
    g_dwLevelTime = 0;
    play.OnKeyDown('A', 0);
    EXPECT_EQ(g_dwLevelTimer, c.timerAfter) << c.timer;
    EXPECT_EQ(g_dwLevelTime, c.timeAdded) << c.timer;
  }
}

// A pending click action belongs to the next map click, and any key but Escape stands for one.
TEST_F(PlayInputTest, APendingClickActionFiresOnTheNextClickOrKey) {
  play.m_nSubState = 2;
  play.m_nClickCommand = 45249;
  play.m_nClickCommandParam = 3;
  EXPECT_TRUE(play.OnLButtonDown(0, 900, 700));
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted.front(), (std::pair<DWORD, LONG>{45249, 3}));
  EXPECT_FALSE(play.HasClickAction());
  EXPECT_TRUE(g_bLeftClick);
  EXPECT_TRUE(g_bRawLeftClick);

  g_posted.clear();
  play.m_nClickSubState = 8;
  play.OnKeyDown(27, 0);  // Escape keeps it
  EXPECT_TRUE(play.HasClickAction());
  play.OnKeyDown('k', 0);
  EXPECT_FALSE(play.HasClickAction());
  EXPECT_EQ(play.GetSubState(), 8);
  // The frame clears the input flags.
  Tick();
  EXPECT_FALSE(g_bLeftClick || g_bRawLeftClick || g_bKeyDown || g_bRightClick);
}

TEST_F(PlayInputTest, DialogResultsAndCommands) {
  play.m_nSubState = 2;
  // End the game? Yes fails the level half a second later and swallows map clicks meanwhile.
  CMessageBoxState::m_nButtonPressed = kMessageBoxNo;
  EXPECT_TRUE(play.OnCommand(42045, 42058));
  EXPECT_FALSE(play.ExistSubStateDelay());
  CMessageBoxState::m_nButtonPressed = kMessageBoxYes;
  EXPECT_TRUE(play.OnCommand(42045, 42058));
  EXPECT_EQ(play.m_nSubStateDelay, 8);
  EXPECT_EQ(play.m_dwSubStateDelayTime, g_dwGameTime + 500);
  EXPECT_TRUE(Utils_IsIgnoringClicks());
  g_dwIgnoreClickTime = 0;
  EXPECT_FALSE(play.OnCommand(42045, 42046));  // the quit question is the game manager's

  // A restart from the menu counts once in each record, then starts the level again.
  const int restarts[3] = {g_GameStats.Get(kStatRestarts), g_LevelStats.Get(kStatRestarts),
                           g_AwardStats.Get(kStatRestarts)};
  g_posted.clear();
  EXPECT_TRUE(play.OnCommand(42053, 45241));
  EXPECT_EQ(g_GameStats.Get(kStatRestarts), restarts[0] + 1);
  EXPECT_EQ(g_LevelStats.Get(kStatRestarts), restarts[1] + 1);
  EXPECT_EQ(g_AwardStats.Get(kStatRestarts), restarts[2] + 1);
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted.front(), (std::pair<DWORD, LONG>{43034, 1}));

  // Points never go below 0.
  g_nScore = 300;
  play.OnCommand(44210, 200);
  EXPECT_EQ(g_nScore, 100);
  play.OnCommand(44210, 200);
  EXPECT_EQ(g_nScore, 0);

  // A cashed check is money earned.
  const int money = g_Player.GetMoney();
  play.OnCommand(45248, 2500);
  EXPECT_EQ(g_Player.GetMoney(), money + 2500);
  play.OnCommand(45248, -5);
  EXPECT_EQ(g_Player.GetMoney(), money + 2500);

  // The pages open after one frame at page 1, and not while a click action waits.
  g_nTipFrame = 7;
  const DWORD played = g_dwPlayTime;
  g_dwDeltaTime = 100;
  EXPECT_TRUE(play.OnCommand(42060, 0));
  EXPECT_EQ(s_pushed, (std::vector<DWORD>{kGameplayStateID}));
  EXPECT_EQ(g_nTipFrame, 1);
  EXPECT_EQ(g_dwPlayTime, played + 100);
  play.m_nClickSubState = 8;
  EXPECT_TRUE(play.OnCommand(42060, 0));
  EXPECT_EQ(s_pushed.size(), 1u);
  play.m_nClickSubState = 0;
  // The award counter asks for the cabinet in play only (it cannot open without its pictures, and
  // then nothing is left pushed); elsewhere the refused-button cue sounds.
  std::vector<std::string> cues;
  Sounds_SetRecorder([&cues](const SSoundsEvent& e) { cues.push_back(e.name); });
  EXPECT_TRUE(play.OnCommand(45266, 0));
  EXPECT_TRUE(cues.empty());
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
  play.m_nSubState = 9;
  EXPECT_TRUE(play.OnCommand(45266, 0));
  Sounds_SetRecorder(nullptr);
  EXPECT_EQ(cues, (std::vector<std::string>{"GAME_BADBARBUTTONCLICK"}));
}

TEST(HowToPlayPages, StepThroughThePagesWithTheirButtons) {
  std::vector<std::string> cues;
  Sounds_SetRecorder([&cues](const SSoundsEvent& e) { cues.push_back(e.name); });
  g_nPlayMode = 0;
  CGameplayState pages;
  g_nTipFrame = 1;
  CGameplayState::GetMaxTipFrame(g_nPlayMode);
  EXPECT_EQ(g_nHighestTipFrame, 21);
  struct Step {
    DWORD command;
    int page;
    const char* cue;
    bool next, prev;  // the buttons' enabled states after it
  } const steps[] = {
      {kTipsPrevCommand, 1, "GAME_BADCLICK", true, false},
      {kTipsNextCommand, 2, "GAME_GAMEPLAYTIPNEXT", true, true},
      {kTipsPrevCommand, 1, "GAME_GAMEPLAYTIPNEXT", true, false},
  };
  for (const Step& s : steps) {
    cues.clear();
    EXPECT_TRUE(pages.OnCommand(0, s.command, 0));
    EXPECT_EQ(g_nTipFrame, s.page) << s.command;
    EXPECT_EQ(cues, (std::vector<std::string>{s.cue})) << s.command;
    EXPECT_EQ(CGameplayState::IsButtonEnabled(kTipsNextButton), s.next);
    EXPECT_EQ(CGameplayState::IsButtonEnabled(kTipsPrevButton), s.prev);
    EXPECT_TRUE(CGameplayState::IsButtonEnabled(kTipsResumeButton));
  }
  for (int i = 0; i < 20; ++i) pages.OnCommand(0, kTipsNextCommand, 0);
  EXPECT_EQ(g_nTipFrame, 21);
  EXPECT_FALSE(CGameplayState::IsButtonEnabled(kTipsNextButton));
  cues.clear();
  pages.OnCommand(0, kTipsNextCommand, 0);
  EXPECT_EQ(g_nTipFrame, 21);
  EXPECT_EQ(cues, (std::vector<std::string>{"GAME_BADCLICK"}));
  EXPECT_FALSE(pages.OnCommand(0, 40005, 0));
  Sounds_SetRecorder(nullptr);
  // The pages show the frames of their table; frames 5, 18 and 20 belong to no page.
  std::vector<int> frames;
  for (int page = 1; page <= 21; ++page) frames.push_back(CGameplayState::GetPageFrame(page, 1));
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 21, 6, 7, 8, 23, 22, 15, 16, 14, 9, 10, 17, 11, 12, 24, 19, 13}));
  EXPECT_EQ(CGameplayState::GetPageFrame(22, 0), 1);
  EXPECT_EQ(CGameplayState::GetPageFrame(1, 2), 1);
}

TEST_F(PlayInputTest, TheRainCodeTogglesRainInPlayAwayFromSnow) {
  struct Case {
    const char* theme;
    int subState;
    bool rain;
  } const cases[] = {{"Normal", 2, true}, {"Snow", 2, false}, {"Normal", 9, false}};
  AddLogics(&g_Vex);
  for (const Case& c : cases) {
    std::snprintf(g_LevelMgr.GetLevelDesc()->szMapTheme, sizeof g_LevelMgr.GetLevelDesc()->szMapTheme, "%s", c.theme);
    Utils_RemoveSpriteID(kRainDropId, true);
    play.m_nSubState = c.subState;
    EXPECT_TRUE(play.OnCommand(42040, 0));
    EXPECT_EQ(Effects_ExistRain(), c.rain) << c.theme << " " << c.subState;
  }
  // A second time in play stops it again. (On a night map: a normal map would take a draw from
  // the birds' order, which lasts the whole program and which the ambient tests count on.)
  play.m_nSubState = 2;
  std::snprintf(g_LevelMgr.GetLevelDesc()->szMapTheme, sizeof g_LevelMgr.GetLevelDesc()->szMapTheme, "Night");
  ASSERT_EQ(Effects_AddRain(), kRainDrops);
  play.OnCommand(42040, 0);
  // The drops finish their fall and do not start again.
  EXPECT_TRUE(g_bStopRain);
  EXPECT_TRUE(Effects_ExistRain());
}

// The screen's own set-up and tear-down, as the state machine runs them for state 4.
TEST_F(PlayStateTest, ANewGameStartsFreshAndAReturnFromTheTravelMapKeepsTheGame) {
  struct Case {
    const char* what;
    bool travel;
  } const cases[] = {{"new game", false}, {"after the travel map", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_bDoTravelScreen = c.travel;
    g_bUseSaveGameData = false;
    g_bDevMode = true;
    g_nScore = 500;
    g_nStartLevel = 5;
    g_nLevel = 5;
    std::snprintf(g_sGameGuid, sizeof g_sGameGuid, "%s", "kept");
    const int plays = g_nNumPlays;
    auto* screen = new CPlayState();
    ASSERT_TRUE(screen->Init(kPlayStateID, 0, nullptr, 0));
    EXPECT_EQ(g_pPlayState, screen);
    EXPECT_EQ(screen->GetSubState(), 9);  // the level started and shows its intro
    EXPECT_EQ(g_nNumPlays, plays + 1);
    EXPECT_FALSE(g_bDoTravelScreen);
    EXPECT_EQ(g_dwLevelTimer, 20000u);
    EXPECT_EQ(g_bDevMode, c.travel);
    EXPECT_EQ(g_nScore, c.travel ? 500 : 0);
    EXPECT_EQ(std::string(g_sGameGuid) == "kept", c.travel);
    EXPECT_GT(g_MapMgr.GetNumPlots(), 0);
    delete screen;  // the state machine ends a screen by deleting it
    EXPECT_EQ(g_pPlayState, nullptr);
    EXPECT_EQ(g_nPlaySubState, 0);
    EXPECT_EQ(g_nStartLevel, 1);
    EXPECT_EQ(g_MapMgr.GetNumPlots(), 0);
  }
  g_bDevMode = false;
}

// A loaded game that does not load leaves for the title screen with the load error.
TEST_F(PlayStateTest, ASavedGameThatDoesNotLoadGoesBackToTheTitle) {
  g_bUseSaveGameData = true;
  std::memset(g_SaveData, 0x5A, 300);
  g_dwSaveDataSize = 300;
  auto* screen = new CPlayState();
  EXPECT_TRUE(screen->Init(kPlayStateID, 0, nullptr, 0));
  EXPECT_EQ(screen->GetSubState(), 0);
  EXPECT_FALSE(g_bUseSaveGameData);
  EXPECT_EQ(std::vector<DWORD>({g_posted.at(0).first, g_posted.at(1).first}), (std::vector<DWORD>{42023, 43090}));
  EXPECT_EQ(g_posted.at(0).second, 3);
  g_bGameOver = true;
  delete screen;
  g_bGameOver = false;
  g_dwSaveDataSize = 0;
}

// The typed codes that choose the blend loops, skip the tutorial or call the demolisher, and the
// board buttons that open the rate and end boards.
TEST_F(PlayInputTest, CheatAndBoardCommands) {
  struct Case {
    const char* what;
    DWORD id;
    int subState;
    bool boardUp;
    bool cheatCue;
    int board;         // the board started, 0 none
    bool skipped;      // the tips were told to skip the tutorial, after one frame
    bool demolisher;   // sprite 2401 added
  } const cases[] = {
      {"automatic blend loops", 44095, 2, false, true, 0, false, false},
      {"plain blend loops", 44096, 2, false, true, 0, false, false},
      {"blend set 1", 44097, 9, false, true, 0, false, false},
      {"blend set 3", 44098, 2, false, true, 0, false, false},
      {"blend set 4", 44099, 2, false, true, 0, false, false},
      {"skip the tutorial", 45233, 2, false, false, 0, true, false},
      {"the demolisher in play", 45234, 2, false, false, 0, false, true},
      {"no demolisher on a board", 45234, 9, false, false, 0, false, false},
      {"the rate board", 45253, 7, false, false, 5, false, false},
      {"the end board", 45261, 7, false, false, 6, false, false},
      {"no board over a board", 45261, 7, true, false, 0, false, false},
  };
  AddLogics(&g_Vex);  // the demolisher's behaviour
  std::vector<std::string> cues;
  Sounds_SetRecorder([&cues](const SSoundsEvent& e) { cues.push_back(e.name); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    play.m_nSubState = c.subState;
    // The tutorial of the first track runs, so that a skip shows in its hand-over mark.
    g_nTrack = 1;
    g_TipMgr.ReInitForLevel(1);
    g_SignMgr.Term();
    Utils_RemoveSpriteID(kSignSpriteId, true);
    if (c.boardUp) { ASSERT_TRUE(g_SignMgr.StartSign(1, 0)); }
    cues.clear();
    CDirectSurf::s_nCurForceInstructionSet = -3;  // none chosen yet
    g_dwDeltaTime = 100;
    const DWORD played = g_dwPlayTime;
    EXPECT_TRUE(play.OnCommand(c.id, 0));
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "GAME_CHEAT"), c.cheatCue ? 1 : 0);
    // Only the plain loops exist here, so every choice lands on them.
    EXPECT_EQ(CDirectSurf::s_nCurForceInstructionSet, c.cheatCue ? 0 : -3);
    EXPECT_EQ(g_SignMgr.GetCurSignType(), c.boardUp ? 1 : c.board);
    if (c.board) {
      CDynamic* board = g_Vex.GetDynamicMgr()->GetSpriteFromID(kSignSpriteId);
      ASSERT_NE(board, nullptr);
      EXPECT_TRUE(SignLogic_IsWaiting(board->GetLogic()));
      g_dwGameTime += 500;
      EXPECT_FALSE(SignLogic_IsWaiting(board->GetLogic())) << "it falls half a second later";
      g_dwGameTime -= 500;
    }
    EXPECT_EQ(g_TipMgr.GetLevelTip(28), c.skipped ? 1 : 0);
    g_nTrack = 2;
    g_TipMgr.Clear();
    EXPECT_EQ(g_dwPlayTime - played, c.skipped ? 100u : 0u);
    EXPECT_EQ(Utils_ExistSpriteID(2401), c.demolisher);
    Utils_RemoveSpriteID(2401, true);
  }
  Sounds_SetRecorder(nullptr);
  CDirectSurf::SetLowFuncs(-1);
}

// A new game reads the play mode's mail file; without it no letter is ever due and the level
// plays on to its end all the same.
class PlayMailFileTest : public PlayStateTest, public testing::WithParamInterface<bool> {};

TEST_P(PlayMailFileTest, ALevelStartsAndPlaysWithOrWithoutItsMailFile) {
  const bool mailFile = GetParam();
  std::vector<unsigned char> mail;
  if (mailFile) {
    CRezPackDir root;
    RezTest_Add(root, "MAIL/CAREERMAIL.FIF", "[Mail1]\nText=Dear mayor.\n[Mail2]\nText=Thanks!\nMoney=500\n");
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", mail, error));
    ASSERT_TRUE(g_RezMgr.OpenAdditionalFromMemory(mail.data(), mail.size(), false));
  }
  g_nPlayMode = 0;
  g_bDoTravelScreen = g_bUseSaveGameData = false;
  g_nStartLevel = 5;
  BoardsUp(false);
  ASSERT_TRUE(play.Init(kPlayStateID, 0, nullptr, 0));
  EXPECT_EQ(g_MailMgr.GetNumItems(), mailFile ? 2 : 0);
  RunUntil(2, 8000);
  ASSERT_EQ(play.GetSubState(), 2);
  // The developer's mail key: a letter goes to a house only when there is one to send.
  g_EventMgr.ForceMailEvent();
  EXPECT_EQ(g_MapMgr.GetNumPlotsEx(kPlotMailWaiting, 1, 1), mailFile ? 1 : 0);
  g_Player.AddMoney(4000, false);
  RunUntil(7, 10000);
  EXPECT_EQ(play.GetSubState(), 7);
  g_bGameOver = true;  // no save on the way out
  play.Term();
  g_bGameOver = false;
  EXPECT_EQ(g_MailMgr.GetNumItems(), 0);
}

INSTANTIATE_TEST_SUITE_P(MailFile, PlayMailFileTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Present" : "Missing"; });
