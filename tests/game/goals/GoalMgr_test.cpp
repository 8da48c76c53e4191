// The goal manager on level fixtures: slot shifting, the two orders of type 26, refused types and
// Init defaults, the name table, the reveal timeline with a fake advisor, the summary lines and
// the snapshot record with its refusals.
#include "GoalFixture.h"
#include "game/GameEngine.h"
#include "game/bar/TopBar.h"

#include <memory>
#include <vector>

#include "base/fen/FenBlock.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/goals/GoalMini.h"
#include "game/goals/ModelGoals.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/app/GameText.h"
#include "game/town/MapGlobals.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/DynamicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Drives the global goal manager through level texts, raw data calls and snapshot blocks, then
// reads the results back from its list. Most level tests wrap goal and trigger lines in a small
// level text, load it with the fixture's LoadLevel and compare types and raw values by index.
// Reveal tests move the level statistics, the frame time and the advisor's talking between calls
// of Update, so the order of those steps is what they check. Manager, statistics and top bar are
// globals, so loops over cases call Term before each new case. The image and marker tests run on a
// larger engine with the summary frames loaded.
extern CVex g_Vex;

namespace {

// Both sections are written even when there are no triggers, so a test passes only the lines that
// matter to it.
std::string Level(const std::string& goals, const std::string& triggers = "") {
  return "[Goals]\nMapID=1\n" + goals + "\n[Triggers]\n" + triggers + "\n";
}

// Lists hidden goals as well as visible ones, in slot order.
std::vector<int> Types() {
  std::vector<int> types;
  for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i) types.push_back(g_GoalMgr.GetGoalAtIndex(i)->GetType());
  return types;
}

// The slots start at -7, a value the expected results otherwise do not use, so a slot the goal
// leaves unwritten shows up. A type with one value reads back as {value, -7, -7, -7}.
std::vector<int> Raw(CGoalBase* goal) {
  int d[4] = {-7, -7, -7, -7};
  goal->GetRawDataValues(d[0], d[1], d[2], d[3]);
  return {d[0], d[1], d[2], d[3]};
}

}  // namespace

TEST_F(GoalTest, EmptySlotsShiftTheRealGoalsUpAndTheirTriggersFollowTheirNumbers) {
  // Types 0, 5 and 35 take no slot, so of five entries only 17 and 1 remain and the file's fifth
  // goal ends up at index 1.
  LoadLevel(Level("Goal1_Type=0\nGoal2_Type=17\nGoal3_Type=5\nGoal4_Type=35\nGoal5_Type=1\nGoal5_Data1=200000"));
  EXPECT_EQ((std::vector<int>{17, 1}), Types());
  g_GoalMgr.Term();
  // Goal 2 of type 0, goal 3 money: the money goal sits in slot 1 and takes "TriggerGoal2_*".
  LoadLevel(Level("Goal1_Type=3\nGoal2_Type=0\nGoal3_Type=1\n", "TriggerGoal2_Type=6\nTriggerGoal2_RevealTimer=250"));
  ASSERT_EQ((std::vector<int>{3, 1}), Types());
  CGoalBase* money = g_GoalMgr.GetGoalAtIndex(1);
  // The trigger alone hides the goal; the level text has no separate entry for it.
  EXPECT_TRUE(money->IsHidden());
  EXPECT_EQ(6, money->GetTriggerType());
  EXPECT_EQ(250u, money->GetRevealTimer());
  EXPECT_EQ(250u, money->GetTriggerDelay());
  EXPECT_FALSE(g_GoalMgr.GetGoalAtIndex(0)->ExistTrigger());
}

// The second and third data values of type 26 swap their meaning between a goal and a trigger. The
// words 2, 5, 3 give model 5 with appeal 3 as a goal, but appeal 5 with model 3 as a trigger. Type
// 302 carries just two values and is stored as a type 26 goal.
TEST_F(GoalTest, HouseAppealTakesModelAndAppealInTheOrderOfItsPath) {
  struct Case {
    const char* level;
    int model, appeal;
  } cases[] = {
      {"Goal1_Type=26\nGoal1_Data1=2\nGoal1_Data2=5\nGoal1_Data3=3", 5, 3},
      {"Goal1_Type=302\nGoal1_Data1=2\nGoal1_Data2=10", 2, 10},
  };
  for (const Case& c : cases) {
    g_GoalMgr.Term();
    LoadLevel(Level(c.level));
    auto* goal = dynamic_cast<CGoalHouseAppeal*>(g_GoalMgr.GetGoalAtIndex(0));
    ASSERT_NE(nullptr, goal) << c.level;
    EXPECT_EQ(c.model, goal->GetModel()) << c.level;
    EXPECT_EQ(c.appeal, goal->GetAppeal()) << c.level;
    EXPECT_EQ(26, goal->GetType());
  }
  // The same words as a trigger: count, minimum appeal, model.
  g_GoalMgr.Term();
  LoadLevel(Level("Goal1_Type=1", "TriggerGoal1_Type=26\nTriggerGoal1_Data1=2\nTriggerGoal1_Data2=5\nTriggerGoal1_Data3=3"));
  auto* trigger = dynamic_cast<CGoalHouseAppeal*>(g_GoalMgr.GetGoalAtIndex(0)->GetTriggerGoal());
  ASSERT_NE(nullptr, trigger);
  EXPECT_EQ(3, trigger->GetModel());
  EXPECT_EQ(5, trigger->GetAppeal());
  // Raw values come back as count, model, appeal, whichever order the goal was read in, so the
  // trigger's 2, 5, 3 reads back as 2, 3, 5.
  EXPECT_EQ((std::vector<int>{2, 3, 5, -7}), Raw(trigger));
}

TEST_F(GoalTest, RefusedTypesAddNothingAndLeaveTheGoalVisible) {
  for (int type : {5, 35, 100, 105, 204, 206, 208, 210, 307, -1}) {
    std::unique_ptr<CGoalBase> goal(CGoalMgr::CreateGoalObjectFromType(type));
    // A refused type may yield no object at all or one whose initialisation fails; both count as
    // refused.
    EXPECT_FALSE(goal && CGoalMgr::InitGoalObjectFromRawData(goal.get(), type, 1, 0, 0, 0)) << type;
    EXPECT_FALSE(g_GoalMgr.AddGoalFromRawData(type, 1, 0, 0, 0)) << type;
  }
  EXPECT_EQ(0, g_GoalMgr.GetNumGoals());
  for (int type : {204, 208}) {
    g_GoalMgr.Term();
    LoadLevel(Level("Goal1_Type=1", "TriggerGoal1_Type=" + std::to_string(type) + "\nTriggerGoal1_Data1=1"));
    // A refused trigger must not leave its goal hidden, since the goal then has no trigger to wait
    // for.
    EXPECT_FALSE(g_GoalMgr.GetGoalAtIndex(0)->IsHidden()) << type;
    EXPECT_FALSE(g_GoalMgr.GetGoalAtIndex(0)->ExistTrigger()) << type;
  }
  // A goal of another class than the type's is refused rather than misread.
  CGoalNone none;
  EXPECT_FALSE(CGoalMgr::InitGoalObjectFromRawData(&none, 15, 1, 1, 1, 0));
  EXPECT_TRUE(CGoalMgr::InitGoalObjectFromRawData(&none, 0, 0, 0, 0, 0));
}

// Zero data often means "use the default", but not value by value: type 2 turns 0, 0 into 1, 1,
// yet keeps 0, 3 as it is. Types 18 and 27 accept negative values while type 6 refuses them. Some
// types supply a value themselves: 103 with 2, 4 becomes 2, 4, 3.
TEST_F(GoalTest, InitDefaultsAndRefusalsByType) {
  struct Case {
    int type, d1, d2, d3;
    bool ok;
    std::vector<int> raw;
  } cases[] = {
      {1, 0, 0, 0, true, {10000, -7, -7, -7}},   {9, 0, 0, 0, true, {5000, -7, -7, -7}},
      {4, 0, 0, 0, true, {1, -7, -7, -7}},       {4, 60, 0, 0, false, {}},
      {6, 0, 0, 0, true, {1, -7, -7, -7}},       {6, -1, 0, 0, false, {}},
      {18, -3, 0, 0, true, {-3, -7, -7, -7}},    {22, 0, 0, 0, true, {0, -7, -7, -7}},
      {2, 0, 0, 0, true, {1, 1, -7, -7}},        {2, 0, 3, 0, true, {0, 3, -7, -7}},
      {2, 49, 1, 0, false, {}},                  {24, 0, 0, 0, true, {1, 0, -7, -7}},
      {28, 0, 0, 0, true, {1, 2, -7, -7}},       {26, 0, 0, 0, true, {1, 0, 5, -7}},
      {23, 0, 0, 0, true, {1, 0, 0, -7}},        {15, 0, 0, 0, true, {1, 1, 1, -7}},
      {15, 1, 1, 5, false, {}},                  {103, 2, 4, 0, true, {2, 4, 3, -7}},
      {209, 1, 0, 0, true, {1, 0, 2, -7}},       {205, 1, 0, 0, true, {1, 0, 6, -7}},
      {207, 1, 0, 0, true, {1, 0, 5, -7}},       {27, 0, 0, 0, true, {5, -7, -7, -7}},
      {27, -4, 0, 0, true, {-4, -7, -7, -7}},    {17, 9, 9, 9, true, {-7, -7, -7, -7}},
  };
  for (const Case& c : cases) {
    g_GoalMgr.Term();
    EXPECT_EQ(c.ok, g_GoalMgr.AddGoalFromRawData(c.type, c.d1, c.d2, c.d3, 0)) << c.type;
    // A refused case leaves the list empty, so there is no goal at index 0 to read.
    if (c.ok) {
      EXPECT_EQ(c.raw, Raw(g_GoalMgr.GetGoalAtIndex(0))) << c.type;
    }
  }
}

// Unknown names and a null pointer both give -1, which AddGoalFromRawData refuses in turn. The
// level manager's own lookup has to agree with the table.
TEST_F(GoalTest, NameTableIgnoresCase) {
  EXPECT_EQ(103, CGoalMgr::GetGoalTypeFromString("uPgRaDe3"));
  EXPECT_EQ(25, CGoalMgr::GetGoalTypeFromString("NoNegAppeal"));
  EXPECT_EQ(306, CGoalMgr::GetGoalTypeFromString("houseappeal_6br"));
  EXPECT_EQ(-1, CGoalMgr::GetGoalTypeFromString("PRIME"));
  EXPECT_EQ(-1, CGoalMgr::GetGoalTypeFromString(nullptr));
  EXPECT_EQ(205, g_LevelMgr.GetGoalTypeFromString("teal"));
}

TEST_F(GoalTest, RevealWaitsForTheTriggerAndTheTimerStandsStillWhileTheAdvisorTalks) {
  // Goal 1 stays visible and unmet throughout. Otherwise goal 2 could also be revealed because
  // every visible goal is met, and the test would no longer depend on the trigger.
  LoadLevel(Level("Goal1_Type=3\nGoal1_Data1=5\nGoal2_Type=6\nGoal2_Data1=2",
                  "TriggerGoal2_Type=7\nTriggerGoal2_Data1=1\nTriggerGoal2_RevealTimer=300"));
  CGoalBase* hidden = g_GoalMgr.GetGoalAtIndex(1);
  // Each update takes 100 off a running timer, so the 300 of this level needs three counted
  // updates.
  g_dwDeltaTime = 100;
  g_GoalMgr.Update();
  EXPECT_EQ(300u, hidden->GetRevealTimer()) << "the trigger is not met yet";
  // One sale meets the trigger, so from here only the advisor's talking can hold the timer back.
  g_LevelStats.Add(kStatSells, 1);
  FakeAdvisor::Talk();
  g_GoalMgr.Update();
  g_GoalMgr.Update();
  EXPECT_EQ(300u, hidden->GetRevealTimer()) << "frozen while the advisor talks";
  FakeAdvisor::Finish();
  // The two updates made during the talk are not caught up: 300 falls to 200 and then 100, and the
  // goal is still hidden.
  g_GoalMgr.Update();
  g_GoalMgr.Update();
  EXPECT_EQ(100u, hidden->GetRevealTimer());
  EXPECT_TRUE(hidden->IsHidden());
  // The third counted update brings the timer to zero, which reveals the goal, announces it and
  // marks the top bar for redrawing.
  g_GoalMgr.Update();
  EXPECT_FALSE(hidden->IsHidden());
  // The topic number is the slot index plus one. The "Busy" line is not listed because its topic
  // is not in the "General" group.
  EXPECT_EQ((std::vector<std::string>{"NewGoal2"}), FakeAdvisor::Topics());
  EXPECT_TRUE(g_TopBar.IsDirty());
}

TEST_F(GoalTest, HiddenGoalsReadyTogetherAreAnnouncedOneAfterTheOther) {
  // Triggers never met: both wait until every visible goal is met; none is visible here.
  LoadLevel(Level("Goal1_Type=3\nGoal2_Type=6", "TriggerGoal1_Type=1\nTriggerGoal1_Data1=99999999\n"
                                                  "TriggerGoal2_Type=1\nTriggerGoal2_Data1=99999999"));
  // With no visible goal the condition holds for an empty set, which is what lets the first hidden
  // goal out.
  EXPECT_TRUE(g_GoalMgr.AreAllVisibleGoalsMet());
  g_GoalMgr.Update();
  EXPECT_FALSE(g_GoalMgr.GetGoalAtIndex(0)->IsHidden());
  EXPECT_TRUE(g_GoalMgr.GetGoalAtIndex(1)->IsHidden());
  // The advisor has to be silent here, or his talking could be what holds goal 2 back instead of
  // the unmet goal 1.
  FakeAdvisor::Finish();
  // Goal 1 is now visible and unmet, so goal 2 waits for it.
  g_GoalMgr.Update();
  EXPECT_TRUE(g_GoalMgr.GetGoalAtIndex(1)->IsHidden());
  // Owning the model meets goal 1, so every visible goal is met again and goal 2 may follow.
  OwnModel(1);
  g_GoalMgr.Update();
  EXPECT_FALSE(g_GoalMgr.GetGoalAtIndex(1)->IsHidden());
  EXPECT_EQ((std::vector<std::string>{"NewGoal1", "NewGoal2"}), FakeAdvisor::Topics());
  // Goal 2 has only just appeared and no lot has been bought, so the full check still fails.
  EXPECT_FALSE(g_GoalMgr.AreAllGoalsMet());
}

TEST_F(GoalTest, HiddenGoalsChangeSilentlyAndMetTriggersStayMet) {
  // The trigger counts purchases and the goal counts sales, so the two can be met independently.
  LoadLevel(Level("Goal1_Type=7", "TriggerGoal1_Type=6\nTriggerGoal1_Data1=1"));
  g_LevelStats.Add(kStatSells, 1);
  g_LevelStats.Add(kStatBuys, 1);
  g_GoalMgr.Update();
  EXPECT_TRUE(g_GoalMgr.GetGoalAtIndex(0)->IsMet());
  // With the purchases back at zero the trigger's condition no longer holds. Its met state must
  // survive the next update all the same.
  g_LevelStats.Clear();
  g_GoalMgr.Update();
  EXPECT_TRUE(g_GoalMgr.GetGoalAtIndex(0)->IsTriggerMet());
  EXPECT_FALSE(g_GoalMgr.GetGoalAtIndex(0)->IsHidden());
  g_LevelStats.Add(kStatSells, 1);
  g_GoalMgr.Update();
  EXPECT_TRUE(g_GoalMgr.GetGoalAtIndex(0)->IsMet());
}

TEST_F(GoalTest, SummarySplitsTwoPlusOneAndThreePlusTwoAndRecordsOnlyItsOwnMarkers) {
  // The label text brings a literal "#" of its own, the same character the summary uses as its
  // marker, so the recorded positions can be told apart from plain text.
  UseLanguage("[string]\nID=FIS_GOAL_BUY_4\nval=\\#%i\n");
  char one[kGoalSummarySize], two[kGoalSummarySize];
  SGoalMarkers m1, m2;
  // Without goals the summary is still one line, holding a single space rather than nothing.
  EXPECT_EQ(1, g_GoalMgr.FillBarGoalText_TwoLines(one, two, &m1, &m2));
  EXPECT_STREQ(" ", one);
  for (int i = 0; i < 3; ++i) g_GoalMgr.AddGoalFromRawData(6, 2 + i, 0, 0, 0);
  // Three goals split as two and one. In " # #2     # #3" the markers stand at 1 and 10, while the
  // labels' own signs at 3 and 12 must not be recorded.
  EXPECT_EQ(2, g_GoalMgr.FillBarGoalText_TwoLines(one, two, &m1, &m2));
  EXPECT_STREQ(" # #2     # #3", one);
  EXPECT_STREQ(" # #4", two);
  EXPECT_EQ(2, m1.count);
  EXPECT_EQ(1, m1.pos[0]);
  EXPECT_EQ(10, m1.pos[1]);
  EXPECT_EQ(1, m2.count);
  EXPECT_EQ(1, m2.pos[0]);
  g_GoalMgr.AddGoalFromRawData(6, 5, 0, 0, 0);
  g_GoalMgr.AddGoalFromRawData(6, 6, 0, 0, 0);
  // Five goals split as three and two, so a third label moves up to the first line.
  EXPECT_EQ(2, g_GoalMgr.FillBarGoalText_TwoLines(one, two, &m1, &m2));
  EXPECT_STREQ(" # #2     # #3     # #4", one);
  EXPECT_STREQ(" # #5     # #6", two);
  // Hidden goals add nothing: visible, hidden, visible, hidden, hidden is one line of two.
  for (int i : {1, 3, 4}) g_GoalMgr.GetGoalAtIndex(i)->SetHidden();
  EXPECT_EQ(1, g_GoalMgr.FillBarGoalText_TwoLines(one, two, &m1, &m2));
  // The gap after the last visible goal stays in the text, so a comparison has to include the five
  // trailing spaces.
  EXPECT_STREQ(" # #2     # #4     ", one);
  EXPECT_EQ(2, m1.count);
}

// The summary image needs an engine with the summary frames and the "Primary" font.
class GoalMiniTest : public GoalTest {
 protected:
  // The base fixture comes first because it resets the goals and loads the language. The engine,
  // logics, font and both summary frames must be in place before a test refreshes the image.
  void SetUp() override {
    GoalTest::SetUp();
    GameEngine_Start(160, 120);
    AddLogics(&g_Vex);
    GameEngine_LoadPrimaryFont();
    for (int n = 0; n < 2; ++n) ASSERT_NE(g_Vex.GetImageMgr()->AddImage(512, 40, "GAME_GOALS_MINI", n, 0), nullptr);
  }
  // The goals are dropped while the engine still runs, because the manager's marker sprite lives
  // in that engine. Fonts and engine follow, and the base fixture is taken down last.
  void TearDown() override {
    g_GoalMgr.Term();
    GameEngine_UnloadFonts();
    GameEngine_Stop();
    GoalTest::TearDown();
  }
  // Opaque (text) pixels of frame 1.
  static int Ink() {
    CImage* frame = g_Vex.GetImageMgr()->GetImage("GAME_GOALS_MINI", 1);
    // The picture is read as rows of 512 pixels of 32 bits. The top byte is the opacity, and only
    // values above 128 count, so faint edge pixels are left out.
    const std::vector<uint32_t> px = Picture(*g_DDraw, frame->GetSurface()->GetSurface());
    int ink = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 512; ++x) ink += (px[size_t(y) * 512 + x] >> 24) > 128;
    return ink;
  }
};

TEST_F(GoalMiniTest, SummaryImageRefreshDrawsTheTextAndMarksTheTopBar) {
  UseLanguage("[string]\nID=FIS_GOAL_BUY_4\nval=%i lots bought before the end of this month\n");
  g_GoalMgr.AddGoalFromRawData(6, 2, 0, 0, 0);
  EXPECT_TRUE(g_GoalMgr.UpdateMiniGoalSpriteText());
  EXPECT_TRUE(g_TopBar.IsDirty());
  // Clearing the mark makes the next check prove that the second refresh set it again.
  g_TopBar.Clear();
  EXPECT_GT(Ink(), 0) << "the text is drawn";
  // Five goals make the summary two lines long, so this refresh covers the other layout.
  for (int i = 0; i < 4; ++i) g_GoalMgr.AddGoalFromRawData(6, 3, 0, 0, 0);
  EXPECT_TRUE(g_GoalMgr.UpdateMiniGoalSpriteText());
  EXPECT_GT(Ink(), 0);
  EXPECT_TRUE(g_TopBar.IsDirty());
  g_TopBar.Clear();
  // Without the summary frames nothing is drawn and the top bar is not asked to redraw.
  g_Vex.GetImageMgr()->GetImageSet("GAME_GOALS_MINI")->RemoveImage(1);
  // Frame 0 is still there; losing frame 1 alone is enough to make the refresh report failure.
  EXPECT_FALSE(g_GoalMgr.UpdateMiniGoalSpriteText());
  EXPECT_FALSE(g_TopBar.IsDirty());
}

TEST_F(GoalMiniTest, TheMarkerSpriteLivesWithTheManager) {
  ASSERT_TRUE(g_GoalMgr.Init());
  EXPECT_EQ(Utils_GetNumSpritesWithID(kGoalMiniSpriteId), 1);
  ASSERT_TRUE(g_GoalMgr.Init());  // a second start replaces it
  // A replaced or removed sprite leaves during the engine's object update, so the count is taken
  // only after one has run.
  g_Vex.UpdateObjects(0);
  EXPECT_EQ(Utils_GetNumSpritesWithID(kGoalMiniSpriteId), 1);
  g_GoalMgr.Term();
  g_Vex.UpdateObjects(0);
  EXPECT_FALSE(Utils_ExistSpriteID(kGoalMiniSpriteId));
}

// A companion run by "GoalMiniBarLogic" lives as long as the marker and then leaves by itself.
TEST_F(GoalMiniTest, TheCompanionLeavesWithTheMarker) {
  ASSERT_TRUE(g_GoalMgr.Init());
  CSprite* companion = g_Vex.GetDynamicMgr()->AddSprite(kGoalMiniBarSpriteId, 0, 0, 1950, "GoalMiniBarLogic", 0);
  ASSERT_NE(companion, nullptr);
  // Several frames pass with the marker present, to show that the companion does not leave merely
  // because it was updated.
  for (int frame = 0; frame < 3; ++frame) g_Vex.UpdateObjects(0);
  EXPECT_TRUE(Utils_ExistSpriteID(kGoalMiniBarSpriteId));
  // The marker is removed directly and not through the manager's Term, so the companion has to
  // react to the missing sprite itself.
  Utils_RemoveSpriteID(kGoalMiniSpriteId, false);
  g_Vex.UpdateObjects(0);  // the marker goes
  g_Vex.UpdateObjects(0);  // and the companion notices
  EXPECT_FALSE(Utils_ExistSpriteID(kGoalMiniSpriteId));
  EXPECT_FALSE(Utils_ExistSpriteID(kGoalMiniBarSpriteId));
}

TEST_F(GoalTest, EditorOperations) {
  for (int type : {3, 6, 7}) g_GoalMgr.AddGoalFromRawData(type, 1, 0, 0, 0);
  // Gives the goal at index 1 a trigger of type 1, which the change of type below must carry over.
  g_GoalMgr.ChangeTriggerGoal(1, 1);
  EXPECT_TRUE(g_GoalMgr.ChangeGoal(1, 8));
  EXPECT_EQ((std::vector<int>{3, 8, 7}), Types());
  EXPECT_EQ(1, g_GoalMgr.GetGoalAtIndex(1)->GetTriggerType()) << "the trigger moves to the new goal";
  EXPECT_FALSE(g_GoalMgr.ChangeGoal(1, 204));
  // Removal closes the gap: the goal from index 2 moves to index 1, so index 2 is past the end for
  // the two calls that follow.
  EXPECT_TRUE(g_GoalMgr.RemoveGoalAtIndex(1));
  EXPECT_EQ((std::vector<int>{3, 7}), Types());
  EXPECT_EQ(nullptr, g_GoalMgr.GetGoalAtIndex(2));
  EXPECT_FALSE(g_GoalMgr.RemoveGoalAtIndex(2));
}

TEST_F(GoalTest, SnapshotRoundTripKeepsNestedTriggers) {
  LoadLevel(Level("Goal1_Type=26\nGoal1_Data1=2\nGoal1_Data2=3\nGoal1_Data3=7\nGoal2_Type=15\nGoal2_Data1=2",
                  "TriggerGoal1_Type=6\nTriggerGoal1_Data1=4\nTriggerGoal1_RevealTimer=900"));
  // Builds a chain of goal, trigger and trigger of the trigger. The inner one is created as type
  // 209 but reports type 23, which is what the loaded chain is checked for.
  g_GoalMgr.GetGoalAtIndex(0)->GetTriggerGoal()->SetTrigger(CGoalMgr::CreateGoalObjectFromType(209));
  // One purchase of the four required leaves the trigger unmet, so the goal is saved while hidden
  // and with its full delay of 900.
  g_LevelStats.Add(kStatBuys, 1);
  g_GoalMgr.Update();
  std::vector<BYTE> block(4096);
  BYTE* end = g_GoalMgr.Save(block.data(), block.data() + block.size());
  ASSERT_NE(nullptr, end);
  block.resize(size_t(end - block.data()));
  // The block now has exactly the size that was written, so one byte less must make Save return
  // null. This call writes over the same block, whose contents are loaded below; the goals have
  // not changed in between.
  EXPECT_EQ(nullptr, g_GoalMgr.Save(block.data(), block.data() + block.size() - 1));
  const std::string before = Full(g_GoalMgr.GetGoalAtIndex(0)) + "|" + Full(g_GoalMgr.GetGoalAtIndex(1));
  g_GoalMgr.Term();
  // Load must stop exactly at the end of the block, which shows that it reads as many bytes as
  // Save wrote.
  ASSERT_EQ(block.data() + block.size(), g_GoalMgr.Load(block.data(), block.data() + block.size()));
  EXPECT_EQ((std::vector<int>{26, 15}), Types());
  CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(0);
  EXPECT_TRUE(goal->IsHidden());
  EXPECT_EQ(900u, goal->GetTriggerDelay());
  EXPECT_EQ(6, goal->GetTriggerType());
  EXPECT_EQ(23, goal->GetTriggerGoal()->GetTriggerType());
  EXPECT_EQ((std::vector<int>{2, 3, 7, -7}), Raw(goal));
  EXPECT_EQ(before, Full(g_GoalMgr.GetGoalAtIndex(0)) + "|" + Full(g_GoalMgr.GetGoalAtIndex(1)));
}

TEST_F(GoalTest, RefusedSnapshotsLeaveTheManagerAsItWas) {
  // Writes each value as four bytes, lowest first, so 6 becomes 06 00 00 00. The cast to DWORD
  // lets -1 be shifted as an unsigned value and come out as four FF bytes.
  const auto words = [](std::vector<int> w) {
    std::vector<BYTE> b;
    for (int v : w)
      for (int i = 0; i < 4; ++i) b.push_back(BYTE(DWORD(v) >> (8 * i)));
    return b;
  };
  // One money goal record: type, met, hidden, timer, time, trigger flag, amount.
  const std::vector<int> money = {1, 0, 0, 0, 0, 0, 500};
  // Builds a chain of money goals of the given depth. A trigger's record sits between its owner's
  // trigger flag and its owner's amount, so the amounts gather at the end, innermost first. Depth
  // 2 gives five words, flag 1, five words, flag 0 and two amounts: 14 in all.
  auto nested = [](int depth) {
    std::vector<int> w = {1, 0, 0, 0, 0};
    for (int i = 1; i < depth; ++i) w.insert(w.end(), {1, 1, 0, 0, 0, 0});
    w.push_back(0);
    for (int i = 0; i < depth; ++i) w.push_back(500);
    return w;
  };
  // Each block opens with four words, the first being the goal count and the second the cursor.
  // With a count of 1 a cursor of 1 is already outside. The truncated case stops after the trigger
  // flag, so the amount is missing.
  struct Case {
    const char* what;
    std::vector<int> w;
    bool ok;
  } cases[] = {
      {"count 6", {6, 0, 0, 0}, false},
      {"count -1", {-1, 0, 0, 0}, false},
      {"cursor outside the count", {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 500}, false},
      {"unknown type", {1, 0, 0, 0, 5, 0, 0, 0, 0, 0}, false},
      {"unknown trigger type", {1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 35, 0, 0, 0, 0, 0, 500}, false},
      {"truncated", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0}, false},
      {"nesting 4", {}, true},
      {"nesting 5", {}, false},
      {"one goal", {}, true},
  };
  // These rows are filled by index, so a case inserted before them in the table means changing the
  // indices too. A goal with three nested triggers loads; one more level is refused.
  cases[6].w = {1, 0, 0, 0};
  for (int v : nested(4)) cases[6].w.push_back(v);
  cases[7].w = {1, 0, 0, 0};
  for (int v : nested(5)) cases[7].w.push_back(v);
  cases[8].w = {1, 0, 0, 0};
  cases[8].w.insert(cases[8].w.end(), money.begin(), money.end());
  for (const Case& c : cases) {
    g_GoalMgr.Term();
    // This goal of type 3 is in place before each load, so a refused block can be seen to have
    // left the list untouched.
    g_GoalMgr.AddGoalFromRawData(3, 9, 0, 0, 0);
    const std::vector<BYTE> b = words(c.w);
    const BYTE* end = g_GoalMgr.Load(b.data(), b.data() + b.size());
    EXPECT_EQ(c.ok, end != nullptr) << c.what;
    if (!c.ok) {
      EXPECT_EQ((std::vector<int>{3}), Types()) << c.what;
    }
  }
}
