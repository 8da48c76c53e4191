// The hint manager on a headless town: which hint each rule set gives for a set-up and what it
// counts, the one-frame refusal flags, topics the talk files lack, the tutorial's skip from any
// step, and the snapshot block.
#include "game/talk/TipMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/app/User.h"
#include "game/bar/Bar.h"
#include "game/bar/BarTab.h"
#include "game/goals/GoalMgr.h"
#include "game/play/Person.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/talk/TalkFixture.h"
#include "game/town/GameStats.h"
#include "game/town/TownScenario.h"

namespace {

// Plot 1 a house of the player's, plot 2 the player's empty lot, plot 3 a house of the game's,
// plot 4 an empty lot of the game's.
const char* const kLayout =
    "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=0\nOwner=1\n[Plot 3]\nModel=1\nOwner=0\n"
    "[Plot 4]\nModel=0\nOwner=0\n[Plot 5]\nModel=0\nOwner=0\n[Plot 6]\nModel=0\nOwner=0\n";

// Every topic a row below expects, one looping line each.
const char* const kTopics[] = {
    "Intro2", "DeadlineApproaching", "TrySelling", "WhyOfferLessFailed0", "WhyOfferLessFailed1",
    "WhyOfferLessFailed2", "WhyLowBallFailed0", "FirstInspection", "EndlessIntro_FirstDamage",
    "Worker_GeneralButtonHelp", "ClickConstructPower", "BuyWorker", "DemolishHouses", "ExplainHoodAppeal",
    "GoalMetWithBlackout", "HowToMultiTask", "HelpEndBlackout", "ExplainBlackout", "BlackoutCleared",
    "WindfarmBlackout", "ConstructWindfarm",
    // The tutorial's first steps.
    "TutYouOwnHouses", "TutYouCollectRent", "TutClickMoney", "TutMoneyMenu", "TutSkipTutorial"};

// Puts the hint manager on a small town where no hint is due, so a test can change one condition
// and see which hint answers. Time moves when a helper sets g_dwDeltaTime or g_dwGameTime by hand
// and calls the matching Update, so every wait is exact and no real time passes.
class TipMgrTest : public TownScenario {
 protected:
  void SetUp() override {
    TownScenario::SetUp();
    ASSERT_TRUE(LoadLevel({}, kRowPlots, kLayout));
    ASSERT_NE(g_Vex.GetImageMgr()->AddImage(268, 90, "GAME_BAR_OPP_BUBBLES_SMALL", 0, 0), nullptr);
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    // The font is loaded when g_FenText holds none under this name, so a copy left by an earlier
    // test is reused.
    if (!g_FenText.GetFont("Comic")) {
      ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false,
                                   3000),
                nullptr);
    }
    std::string general;
    for (const char* topic : kTopics) general += TalkTest_Section(topic, {"A hint."}, "Loop=true");
    ASSERT_TRUE(TalkTest_AddGroup("General", general));
    ASSERT_TRUE(g_Person.Init(1, false));
    ASSERT_TRUE(g_Worker.Init(CPerson::kWorkerId, false));
    // Comes last because it resets both speakers and counts silence for the advisor, who must be
    // initialised by then.
    ResetTown();
  }
  // A quiet career level with no hints of its own, the player rich, every counter at 0.
  void ResetTown() {
    // Runs before every row of the table as well as in SetUp, so whatever a row changes has to be
    // put back here or it leaks into the next row.
    g_Person.StopTalking();
    // The worker is initialised anew to end its line, since Silence deals with g_Person alone and
    // Said looks at the worker first.
    ASSERT_TRUE(g_Worker.Init(CPerson::kWorkerId, false));
    g_User.ResetTipsFlags();
    g_TipMgr.Clear();
    g_nTrack = 2;
    g_nPlayMode = 0;
    g_nLevel = 6;
    // The counter set on the next line comes after this call, so that starting the level cannot
    // wipe it.
    g_TipMgr.ReInitForLevel(6);
    g_TipMgr.SetLevelTip(2, 1);  // "Intro2" said, so that the career rules stay quiet
    // Ten minutes, far from the two-minute limit that the deadline row goes below with 100000.
    g_dwLevelTimer = 600000;
    g_dwLevelTime = g_dwDeltaTime = 0;
    g_bDoOfferLessSorryTip = g_bDoLowBallSorryTip = false;
    g_Player.Init();
    // Money, workers and materials are all plentiful, which keeps the hints about shortages quiet
    // until a row calls g_Player.Init() and hands out less.
    g_Player.AddMoney(1000000, false);
    g_Player.AddWorkers(20);
    g_Player.AddMaterials(5000);
    g_GameStats.Clear();
    g_LevelStats.Clear();
    // Undoes the damaged house of the endless row, which would otherwise stay damaged for the rows
    // after it.
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) g_MapMgr.GetPlotAtIndex(i)->SetState(kPlotNormal);
    g_MapMgr.ClearSelectedPlot();
    g_Bar.SetMenu(1, false);
    g_GoalMgr.Term();
    // The lights on, and no time counted in a blackout.
    g_MapMgr.EndBlackout();
    // With 0 used against 0 generated nothing falls short, and the zero delta lets the map update
    // notice this without adding any time.
    g_nPowerGenerated = g_nPowerUsed = 0;
    g_dwDeltaTime = 0;
    g_MapMgr.Update();
    // Twenty seconds of quiet, so that a hint which waits for the advisor to be silent is not held
    // back by that wait.
    Silence(20000);
  }
  // The town's power falls short and stays short for ms.
  static void Blackout(DWORD ms) {
    // Zero generated against 100 used is the shortfall. The single map update with the delta set
    // to ms counts the whole blackout at once, and the old delta is then restored so that the hint
    // rules don't see a frame of that length.
    g_nPowerGenerated = 0;
    g_nPowerUsed = 100;
    const DWORD dt = g_dwDeltaTime;
    g_dwDeltaTime = ms;
    g_MapMgr.Update();
    g_dwDeltaTime = dt;
  }
  // Track 2 at the level, its intro said.
  static void Track2Level(int level) {
    // The track is not set here: the 2 left by ResetTown is relied on.
    g_nLevel = level;
    g_TipMgr.ReInitForLevel(level);
    g_TipMgr.SetLevelTip(2, 1);
  }
  void TearDown() override {
    g_Person.Term();
    g_Worker.Term();
    g_TalkMgr.Term();
    g_TipMgr.Clear();
    g_GoalMgr.Term();
    g_User.ResetTipsFlags();
    g_nPlayMode = 0;
    g_nPowerGenerated = g_nPowerUsed = 0;
    TownScenario::TearDown();
  }

  // Lets the advisor's line really start a second later, so its silence begins anew.
  static void Speak() {
    // Game time moves on by a second while the delta is zero, so the pending line can start
    // without the update counting any silence.
    const DWORD dt = g_dwDeltaTime;
    g_dwDeltaTime = 0;
    g_dwGameTime += 1000;
    g_Person.Update();
    g_dwDeltaTime = dt;
  }
  // The advisor ends what it says and then says nothing for ms.
  static void Silence(DWORD ms) {
    // A line that was requested but has not started is first made to start, then stopped. The
    // silence is counted afterwards by one update whose delta is ms, so Silence(1200) gives 1.2
    // seconds of quiet in one step.
    if (g_Person.IsTalking()) Speak();
    g_Person.StopTalking();
    const DWORD dt = g_dwDeltaTime;
    g_dwDeltaTime = ms;
    g_Person.Update();
    g_dwDeltaTime = dt;
  }
  // Takes the number used in kLayout, which starts at 1, while the map counts from 0: Plot(2) is
  // index 1, the player's empty lot.
  static CMapPlot* Plot(int n) { return g_MapMgr.GetPlotAtIndex(n - 1); }
  // What the advisor or the worker started saying, "" for nothing.
  static std::string Said() {
    // The worker is asked first, so if both talk the advisor's line is not reported. The prefix
    // makes a row fail when the right topic comes from the wrong speaker.
    if (g_Worker.IsTalking()) return std::string("worker:") + g_Worker.GetTopicName();
    return g_Person.IsTalking() ? g_Person.GetTopicName() : "";
  }
};

// Names one hint counter and the value expected in it after the update. The three kinds are
// separate arrays, so 'u' 9 and 'l' 9 are different counters.
struct SCounter {
  char kind;  // 'u' profile, 'l' level, 'g' game
  int index;
  int value;
};

int Read(const SCounter& c) {
  return c.kind == 'u' ? g_TipMgr.GetUserTip(c.index)
                       : c.kind == 'l' ? g_TipMgr.GetLevelTip(c.index) : g_TipMgr.GetGameTip(c.index);
}

// Each row starts from the quiet town, changes what its rule looks at, runs one update, and then
// checks both the topic started and the counter. Rows that expect "" check that the counter stays
// where the setup left it.
TEST_F(TipMgrTest, EachRuleGivesItsHintAndCountsIt) {
  struct Row {
    const char* what;
    std::function<void()> setup;
    const char* said;  // "" when no hint may start
    SCounter after;
  };
  const Row rows[] = {
      {"a career level opens with the second intro", [] { g_TipMgr.SetLevelTip(2, 0); }, "Intro2", {'l', 2, 1}},
      {"two minutes of deadline left", [] { g_dwLevelTimer = 100000; }, "DeadlineApproaching", {'l', 24, 1}},
      {"no deadline hint on the tutorial track",
       [] {
         g_nTrack = 1;
         g_dwLevelTimer = 100000;
       },
       "", {'l', 24, 0}},
      {"short of money and materials with a house to sell",
       [] {
         // Init drops the million from ResetTown, so the player really has 5000 and 100 materials;
         // adding alone would leave him rich.
         g_Player.Init();
         g_Player.AddMoney(5000, false);
         g_Player.AddMaterials(100);
       },
       "TrySelling", {'u', 18, 1}},
      {"a purchase without an offer refused", [] { g_bDoOfferLessSorryTip = true; }, "WhyOfferLessFailed0",
       {'u', 27, 1}},
      {"the third refusal explained",
       [] {
         // Two earlier refusals bring the counter to 2, which is also the number at the end of the
         // topic; explaining this one takes it to 3.
         g_User.IncUserTip(27);
         g_User.IncUserTip(27);
         g_bDoOfferLessSorryTip = true;
       },
       "WhyOfferLessFailed2", {'u', 27, 3}},
      {"no fourth explanation",
       [] {
         // Three refusals have been explained, so the counter stays at 3 and the flag is still
         // cleared by the update.
         for (int i = 0; i < 3; ++i) g_User.IncUserTip(27);
         g_bDoOfferLessSorryTip = true;
       },
       "", {'u', 27, 3}},
      {"a low offer refused", [] { g_bDoLowBallSorryTip = true; }, "WhyLowBallFailed0", {'u', 28, 1}},
      {"the first inspection of the game", [] { g_GameStats.Add(kStatInspections, 1); }, "FirstInspection",
       {'u', 19, 1}},
      {"an endless house left damaged",
       [] {
         g_nPlayMode = 1;
         g_dwLevelTime = 20000;
         g_dwDeltaTime = 2500;
         Plot(1)->SetState(kPlotDamaged);
       },
       "EndlessIntro_FirstDamage", {'u', 15, 1}},
      {"no career hint in endless mode",
       [] {
         // The same counter at 0 that gives "Intro2" in the first row, so the play mode alone
         // makes the difference.
         g_nPlayMode = 1;
         g_TipMgr.SetLevelTip(2, 0);
       },
       "", {'l', 2, 0}},
      {"the worker explains a disabled button",
       [] {
         g_dwLevelTime = 130000;
         g_Bar.SetMenu(2, false);
       },
       "worker:Worker_GeneralButtonHelp", {'u', 9, 1}},
      {"power plants: the player's empty lot selected",
       [] {
         // The manager alone is moved to level 1; g_nLevel stays at 6 from ResetTown. The row thus
         // expects the hint to follow the level given to ReInitForLevel.
         g_TipMgr.ReInitForLevel(1);
         g_TipMgr.SetLevelTip(2, 1);
         g_MapMgr.SetSelectedPlot(Plot(2));
         g_Bar.SetMenu(9, false);
       },
       "ClickConstructPower", {'l', 9, 1}},
      {"workers: three of them and the workers tab closed",
       [] {
         g_TipMgr.ReInitForLevel(4);
         g_TipMgr.SetLevelTip(2, 1);
         // Init removes the 20 workers of ResetTown so that the count is exactly three. Money and
         // materials are then given back, or the player would be short of those too.
         g_Player.Init();
         g_Player.AddMoney(1000000, false);
         g_Player.AddMaterials(5000);
         g_Player.AddWorkers(3);
         g_dwLevelTime = 3000;
       },
       "BuyWorker", {'l', 62, 1}},
      {"demolition: a house of the player's",
       [] {
         g_TipMgr.ReInitForLevel(7);
         g_TipMgr.SetLevelTip(2, 1);
         g_dwLevelTime = 30000;
       },
       "DemolishHouses", {'l', 67, 1}},
      {"appeal: the neighbourhood's meter",
       [] {
         g_TipMgr.ReInitForLevel(3);
         g_TipMgr.SetLevelTip(2, 1);
       },
       "ExplainHoodAppeal", {'l', 93, 1}},
      // The tutorial's levels of the same numbers open no power plant and show no appeal meter:
      // the career's level hints are not heard there, even once the tutorial has handed over.
      {"no power plant hint on the tutorial's first level",
       [] {
         // The selected lot and the open menu are those of the power plant row above, so the track
         // is what must keep the hint away.
         g_nTrack = 1;
         g_TipMgr.ReInitForLevel(1);
         g_TipMgr.SetLevelTip(2, 1);
         for (int step : {4, 5, 6, 8, 26}) g_TipMgr.SetLevelTip(step, 99);  // the tutorial handed over
         g_TipMgr.SetLevelTip(27, 1);
         g_TipMgr.SetLevelTip(28, 2);
         g_MapMgr.SetSelectedPlot(Plot(2));
         g_Bar.SetMenu(9, false);
       },
       "", {'l', 9, 0}},
      {"no appeal meter hint on the tutorial's third level",
       [] {
         g_nTrack = 1;
         g_TipMgr.ReInitForLevel(3);
         g_TipMgr.SetLevelTip(2, 1);
         for (int step : {31, 8, 26, 21, 36}) g_TipMgr.SetLevelTip(step, 99);  // the tutorial handed over
         for (int reminder : {42, 44, 45}) g_TipMgr.SetLevelTip(reminder, 2);
         g_TipMgr.SetLevelTip(28, 2);
       },
       "", {'l', 93, 0}},
      // Blackouts.
      // The blackout explained already, as it is the moment it begins.
      {"goals met in the dark",
       [] {
         g_TipMgr.SetLevelTip(39, 1);
         Blackout(1000);
         // The goal manager is updated once before the hints run, so that the goal is already met
         // when they look. ResetTown ends the goals again for the next row.
         g_GoalMgr.Init();
         g_GoalMgr.AddGoalFromRawData(1, 1, 0, 0, 0);
         g_GoalMgr.Update();
       },
       "GoalMetWithBlackout", {'l', 48, 1}},
      {"a blackout past 75 s with nobody at work",
       [] {
         g_TipMgr.SetLevelTip(39, 1);
         // One second over the 75, counted in a single step.
         Blackout(76000);
       },
       "HelpEndBlackout", {'u', 30, 1}},
      // Every level's first blackout is explained the moment it begins, once a level.
      {"a blackout on a later level of the main track, at once", [] { Blackout(100); }, "ExplainBlackout",
       {'l', 39, 1}},
      {"a blackout on the main track's second level, at once",
       [] {
         Track2Level(2);
         Blackout(100);
       },
       "ExplainBlackout", {'l', 39, 1}},
      {"a blackout on another track's level, at once",
       [] {
         g_nTrack = 3;
         Blackout(100);
       },
       "ExplainBlackout", {'l', 39, 1}},
      {"a blackout in endless play, at once",
       [] {
         g_nPlayMode = 1;
         Blackout(100);
       },
       "ExplainBlackout", {'l', 39, 1}},
      {"a blackout on a new level, though the player has heard it before",
       [] {
         // Counter 33 belongs to the profile and outlives a level. At 2 it must not stop the
         // explanation, which goes by level counter 39.
         g_User.IncUserTip(33);
         g_User.IncUserTip(33);
         Blackout(100);
       },
       "ExplainBlackout", {'l', 39, 1}},
      {"the second blackout of a level is not explained again",
       [] {
         // Counter 39 goes to 1 when the blackout is explained and to 2 when the lights are
         // reported back, so 2 means this level is done with both.
         g_TipMgr.SetLevelTip(39, 2);
         Blackout(100);
       },
       "", {'l', 39, 2}},
      {"no blackout explained while the scripted tutorial holds the advisor",
       [] {
         // The flag is set by hand on track 2, which shows that the active tutorial by itself
         // holds the explanation back.
         g_TipMgr.SetTutorialActive(true);
         Blackout(100);
       },
       "", {'l', 39, 0}},
      {"the lights back on after it was explained", [] { g_TipMgr.SetLevelTip(39, 1); }, "BlackoutCleared",
       {'l', 39, 2}},
      {"the blackout level explains it under its own counter",
       [] {
         Track2Level(3);
         Blackout(1000);
       },
       "ExplainBlackout", {'l', 19, 1}},
      {"the blackout level: the lights back on",
       [] {
         // No blackout is started here. The lights are on after ResetTown, and counter 19 at 1
         // says that a blackout was explained, which is enough for the report that it is over.
         Track2Level(3);
         g_TipMgr.SetLevelTip(93, 1);  // the appeal meter explained
         g_TipMgr.SetLevelTip(19, 1);
       },
       "BlackoutCleared", {'l', 19, 2}},
      // Explained as it begins, not after seconds of a dark town with no word.
      {"power plants: a blackout without a wind farm, at once",
       [] {
         Track2Level(1);
         Blackout(100);
       },
       "WindfarmBlackout", {'l', 19, 1}},
      {"workers: a blackout past 4 s",
       [] {
         Track2Level(4);
         // With counter 39 at 1 the general explanation counts as given, so it cannot speak before
         // this level's own hint. The 4100 ms then pass the 4 second limit by a tenth.
         g_TipMgr.SetLevelTip(39, 1);
         Blackout(4100);
       },
       "ConstructWindfarm", {'l', 19, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetTown();
    row.setup();
    g_TipMgr.Update();
    EXPECT_EQ(Said(), row.said);
    EXPECT_EQ(Read(row.after), row.after.value);
    // Checked after every row, including those where no hint started: the update clears the flags
    // whether or not it used them.
    EXPECT_FALSE(g_bDoOfferLessSorryTip || g_bDoLowBallSorryTip) << "the flags last one update";
  }
}

TEST_F(TipMgrTest, NoHintOutsidePlayAndTheRefusalFlagIsLost) {
  // The second intro is made due, so the silence in the loop comes from the sub-state and not from
  // a lack of hints.
  g_TipMgr.SetLevelTip(2, 0);
  for (int subState : {1, 5, 7, 8, 9, 12}) {
    g_nPlaySubState = subState;
    g_bDoOfferLessSorryTip = true;
    EXPECT_FALSE(g_TipMgr.Update()) << subState;
    EXPECT_EQ(Said(), "") << subState;
    EXPECT_FALSE(g_bDoOfferLessSorryTip) << subState;
  }
  // Back in play the intro is marked as said, which leaves the refusal as the thing that could
  // still be explained. Its flag was cleared in the loop, so nothing starts.
  g_nPlaySubState = 2;
  g_TipMgr.SetLevelTip(2, 1);
  EXPECT_FALSE(g_TipMgr.Update());
  EXPECT_EQ(g_TipMgr.GetUserTip(27), 0) << "the refusal raised off play is not explained later";
}

// The flag is cleared even when the advisor is too busy to answer it. The twenty seconds of
// silence afterwards show that the refusal was dropped and not put off.
TEST_F(TipMgrTest, ARefusalWhileTheAdvisorTalksIsNeverExplained) {
  ASSERT_TRUE(g_Person.StartTalking("Intro2", 0, true));
  g_bDoOfferLessSorryTip = true;
  g_TipMgr.Update();
  EXPECT_FALSE(g_bDoOfferLessSorryTip);
  Silence(20000);
  g_TipMgr.Update();
  EXPECT_EQ(Said(), "");
  EXPECT_EQ(g_TipMgr.GetUserTip(27), 0);
}

// A hint counts when its talk starts. With the topic missing, Update returns false and the counter
// stays 0, so the same hint is tried again on each of the five frames.
TEST_F(TipMgrTest, AHintWithoutItsTopicIsRetriedAndNeverCounted) {
  g_TalkMgr.Term();
  ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Other", {"A line."})));
  g_TipMgr.SetLevelTip(2, 0);
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_FALSE(g_TipMgr.Update());
    EXPECT_EQ(g_TipMgr.GetLevelTip(2), 0);
  }
  // The power-plant pointer is the one hint that counts itself without its talk.
  g_TipMgr.ReInitForLevel(1);
  g_TipMgr.SetLevelTip(2, 1);
  g_MapMgr.SetSelectedPlot(Plot(2));
  g_Bar.SetMenu(9, false);
  EXPECT_TRUE(g_TipMgr.Update());
  EXPECT_EQ(g_TipMgr.GetLevelTip(9), 1);
}

// Level and game counters run from 0 to 99 and user counters from 0 to 35. The tests use the first
// index past each end, and 35 as the last one that must still count.
TEST_F(TipMgrTest, CountersOutOfRangeAreIgnoredAndReadZero) {
  for (int i : {-1, 100, 1000}) {
    g_TipMgr.SetLevelTip(i, 7);
    g_TipMgr.IncLevelTip(i);
    g_TipMgr.IncGameTip(i);
    EXPECT_EQ(g_TipMgr.GetLevelTip(i), 0);
    EXPECT_EQ(g_TipMgr.GetGameTip(i), 0);
  }
  for (int i : {-1, 36}) {
    g_TipMgr.IncUserTip(i);
    EXPECT_EQ(g_TipMgr.GetUserTip(i), 0);
  }
  g_TipMgr.IncUserTip(35);
  EXPECT_EQ(g_User.GetUserTip(35), 1) << "the profile keeps the user tips";
}

// The tutorial on a level of the first track, from its start.
class TutorialTest : public TipMgrTest {
 protected:
  // The base class leaves the game on track 2 with a level that has no tutorial, so the track and
  // level are set again after it.
  void SetUp() override {
    TipMgrTest::SetUp();
    g_nTrack = 1;
    g_nPlayMode = 0;
    g_LevelMgr.SetLevel(1, 0, 1);
    AddLogics(&g_Vex);
    for (int d : {1, 2, 3, 4, 6, 7, 8, 9})
      ASSERT_NE(g_Vex.GetImageMgr()->AddImage(48, 48, ("GAME_POPUPS_ARROWS_DIR" + std::to_string(d)).c_str(), 1, 0),
                nullptr);
    g_Bar.Init(g_Bar.GetTheme(), g_Bar.GetTheme());
  }
  // Brings a tutorial level to its first step with the input locked. The locks are set on purpose,
  // so that a later unlocked bar or map is the work of the tutorial and not the starting state.
  void StartLevel(int level) {
    g_nLevel = level;
    ASSERT_TRUE(g_TipMgr.ReInitForLevel(level));
    ASSERT_TRUE(g_TipMgr.IsTutorialActive());
    g_TipMgr.SetLevelTip(2, 1);
    CBar::DisableAllInput();
    Silence(5000);
  }
  // True when the bar and the map both take the mouse, no existing tab from 1 to 5 is locked, and
  // no plot refuses to be selected. One lock left behind would leave the player stuck after the
  // tutorial.
  static bool NothingLocked() {
    if (g_Bar.IsIgnoringMouseEvents() || g_MapMgr.IsIgnoringMouseEvents()) return false;
    for (int tab = 1; tab <= 5; ++tab)
      if (g_Bar.GetTab(tab) && g_Bar.GetTab(tab)->IsLocked()) return false;
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
      if (g_MapMgr.GetPlotAtIndex(i)->IsNoSelect()) return false;
    return true;
  }
};

// Follows counter 5 through the rent step: it is 1 while the tutorial waits for the money tab and
// 2 once the tab is open. The reminders in between must not move it.
TEST_F(TutorialTest, FirstStepsAdvanceOnThePlayersActionAndNagInBetween) {
  StartLevel(1);
  EXPECT_TRUE(g_TipMgr.Update());
  EXPECT_EQ(Said(), "TutYouOwnHouses");
  EXPECT_EQ(g_TipMgr.GetLevelTip(4), 1);
  EXPECT_TRUE(Utils_ExistSpriteID(CTipMgr::kArrowSpriteId)) << "an arrow at the player's house";
  Silence(1200);
  EXPECT_TRUE(g_TipMgr.Update());
  EXPECT_EQ(Said(), "TutYouCollectRent");
  EXPECT_FALSE(g_Bar.IsIgnoringMouseEvents());
  // The player does not open the money tab: each second of silence brings the reminder again.
  for (int nag = 0; nag < 3; ++nag) {
    // Just past the one second between reminders; the 500 ms further down stay below it and bring
    // none.
    Silence(1001);
    EXPECT_TRUE(g_TipMgr.Update());
    EXPECT_EQ(Said(), "TutClickMoney");
    EXPECT_EQ(g_TipMgr.GetLevelTip(5), 1);
  }
  Silence(500);
  EXPECT_FALSE(g_TipMgr.Update()) << "no nag within the second";
  // Stands for the player's click on the money tab, which is what the step waits for.
  g_Bar.SetMenu(1, false);
  EXPECT_TRUE(g_TipMgr.Update());
  EXPECT_EQ(g_TipMgr.GetLevelTip(5), 2);
  EXPECT_TRUE(g_Bar.IsIgnoringMouseEvents()) << "the bar is locked again";
  Silence(1200);
  EXPECT_TRUE(g_TipMgr.Update());
  EXPECT_EQ(Said(), "TutMoneyMenu");
}

// Each point sets one step counter by hand to put the tutorial in the middle of a level, then
// skips. Whatever the step, the locks must go, the tutorial must end, and a closing line must
// follow.
TEST_F(TutorialTest, ASkipFromAnyStepHandsTheLevelOver) {
  struct Point {
    int level;
    int counter;  // the step counter the player has reached
    int step;
  };
  const Point points[] = {{1, 4, 0}, {1, 5, 1}, {1, 8, 3}, {1, 26, 4}, {2, 31, 1}, {2, 22, 5},
                          {2, 20, 2}, {3, 8, 9}, {3, 21, 3}, {3, 36, 4}};
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << "level " << p.level << " counter " << p.counter << " at " << p.step);
    StartLevel(p.level);
    g_TipMgr.SetLevelTip(p.counter, p.step);
    g_Bar.LockAllTabs(0);
    ASSERT_TRUE(g_Person.StartTalking("TutClickMoney", 0, true));
    // Makes the line really start, so that the skip has a spoken line to cut off and not just a
    // pending one.
    Speak();
    EXPECT_TRUE(g_TipMgr.SkipTutorialInstructions());
    EXPECT_FALSE(g_Person.IsTalking());
    // The first update after the skip releases the input and ends the tutorial. The closing line
    // comes with the next one, after 1.2 seconds of silence.
    g_TipMgr.Update();
    EXPECT_FALSE(g_TipMgr.IsTutorialActive()) << "the deadline runs again";
    EXPECT_TRUE(NothingLocked());
    Silence(1200);
    g_TipMgr.Update();
    EXPECT_EQ(Said(), "TutSkipTutorial");
    EXPECT_FALSE(g_TipMgr.SkipTutorialInstructions()) << "nothing left to skip";
    g_Person.StopTalking();
  }
}

TEST_F(TutorialTest, NoSkipOffTheTutorial) {
  g_nTrack = 2;
  g_TipMgr.ReInitForLevel(1);
  EXPECT_FALSE(g_TipMgr.SkipTutorialInstructions());
  g_nTrack = 1;
  // Level 5 is on the right track but past its three tutorial levels, while the case above has a
  // tutorial level number on the wrong track.
  g_TipMgr.ReInitForLevel(5);
  EXPECT_FALSE(g_TipMgr.SkipTutorialInstructions()) << "the first track holds three tutorial levels";
}

// Saves while the tutorial waits for the money tab, with counter 5 at 1, wipes the manager and
// loads it. Opening the tab must then take the counter to 2, as it would have without the break.
TEST_F(TutorialTest, ASnapshotResumesAtTheSameStep) {
  StartLevel(1);
  g_TipMgr.Update();
  Silence(1200);
  g_TipMgr.Update();
  ASSERT_EQ(g_TipMgr.GetLevelTip(5), 1);
  g_TipMgr.IncGameTip(2);
  BYTE block[CTipMgr::kBlockSize];
  // Save and Load return the position just after their block, so a caller can chain blocks; here
  // that is the end of the buffer.
  ASSERT_EQ(g_TipMgr.Save(block, block + sizeof block), block + sizeof block);
  g_TipMgr.Clear();
  ASSERT_EQ(g_TipMgr.Load(block, block + sizeof block), block + sizeof block);
  EXPECT_TRUE(g_TipMgr.IsTutorialActive());
  EXPECT_EQ(g_TipMgr.GetLevel(), 1);
  EXPECT_EQ(g_TipMgr.GetLevelTip(4), 1);
  EXPECT_EQ(g_TipMgr.GetGameTip(2), 1);
  g_Bar.SetMenu(1, false);
  g_TipMgr.Update();
  EXPECT_EQ(g_TipMgr.GetLevelTip(5), 2) << "the loaded machine goes on from the rent step";
}

// A block is accepted or refused as a whole. Counter 50 is set to 4 before each load: a good block
// replaces it with its own 0, and a refused one must leave the 4 in place.
TEST(TipMgrBlock, DamagedBlocksFailAndChangeNothing) {
  BYTE good[CTipMgr::kBlockSize] = {};
  good[0] = 2;  // level 2
  good[4] = 7;  // any non-zero flag loads as on
  struct Case {
    const char* what;
    size_t size;
    // -99 means that the level in the good block is kept; it is no level under test itself, as -3
    // stands for the negative ones.
    int level;  // written at offset 0 when not -99
    bool ok;
  };
  const Case cases[] = {{"whole", sizeof good, -99, true},        {"one byte short", sizeof good - 1, -99, false},
                        {"only the level", 4, -99, false},        {"empty", 0, -99, false},
                        {"a negative level", sizeof good, -3, false}, {"a level no track has", sizeof good, 1000, false},
                        {"level 99", sizeof good, 99, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BYTE block[CTipMgr::kBlockSize];
    std::memcpy(block, good, sizeof block);
    // The level fills the first four bytes of the block, and the tutorial flag follows at offset
    // 4.
    if (c.level != -99) std::memcpy(block, &c.level, 4);
    g_TipMgr.Clear();
    g_TipMgr.SetLevelTip(50, 4);
    const BYTE* end = g_TipMgr.Load(block, block + c.size);
    EXPECT_EQ(end != nullptr, c.ok);
    if (c.ok) {
      EXPECT_TRUE(g_TipMgr.IsTutorialActive());
      EXPECT_EQ(g_TipMgr.GetLevelTip(50), 0);
    } else {
      EXPECT_EQ(g_TipMgr.GetLevelTip(50), 4);
      // Clear left the level at 0, so a refused level such as 1000 must not have been stored
      // before the check failed.
      EXPECT_EQ(g_TipMgr.GetLevel(), 0);
    }
  }
  EXPECT_EQ(g_TipMgr.Load(nullptr, good + 8), nullptr);
  EXPECT_EQ(g_TipMgr.Save(nullptr, good + 8), nullptr);
  BYTE small[100];
  EXPECT_EQ(g_TipMgr.Save(small, small + sizeof small), nullptr) << "no room for the block";
  g_TipMgr.Clear();
}

}  // namespace
