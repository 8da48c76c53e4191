// The travel map screen on the headless engine with the sample content: the guide's script for a
// new career and for a new country, its timing, the reminder, Menu, Play, Escape and clicks, and
// the screen coming up without its pictures or its talk file.
#include <utility>
#include <vector>

#include "BetweenLevelsFixture.h"

#include "framework/FenGuiCtrl.h"
#include "framework/FenGuiMgr.h"
#include "game/app/DevMode.h"
#include "game/frontend/TravelMgr.h"
#include "game/play/Person.h"
#include "game/talk/TalkMgr.h"
#include "game/town/LevelMgr.h"

using TravelScreenTest = BetweenLevelsScreenTest;

// The city of a career level is read from its level file (here the test's own, in the travel order).
TEST_F(TravelScreenTest, CityIdsOfCareerLevelsFollowTheTravelOrder) {
  ASSERT_NO_FATAL_FAILURE(Open(TravelContent()));
  const std::pair<int, int> rows[] = {{1, 1}, {3, 1}, {4, 2}, {7, 3}, {9, 4}, {11, 1}, {14, 6},
                                      {21, 5}, {27, 7}, {32, 8}, {36, 5}, {41, 9}, {45, 9}};
  for (const auto& [level, city] : rows) EXPECT_EQ(CLevelMgr::GetCareerCityID(2, level), city) << level;
  EXPECT_EQ(CLevelMgr::GetCareerCityID(2, 46), 0) << "no level file";
  EXPECT_EQ(CLevelMgr::GetCareerCityID(2, 0), 0);
}

TEST_F(TravelScreenTest, NewCareerFliesInToEnglandAndWaitsForThePlayer) {
  ASSERT_NO_FATAL_FAILURE(Start(1));
  EXPECT_EQ(CTravelState::GetSubState(), 1);
  ASSERT_NE(CTravelState::GetGui().GetControlFromID(28401), nullptr);
  ASSERT_NE(CTravelState::GetGui().GetControlFromID(28402), nullptr);
  // No line before the guide has been quiet for more than a second.
  Frame();
  EXPECT_EQ(Travel()->GetStep(), 0);
  RunUntil([] { return Travel()->GetStep() == 1; });
  EXPECT_STREQ(g_Person.GetTopicName(), "Travel_NewGame_0");
  RunUntil([&] { return Delivered(45260) > 0; });
  EXPECT_EQ(Delivered(45258), 1);
  EXPECT_EQ(Delivered(45259), 1);
  EXPECT_EQ(Travel()->GetStep(), 3);
  // The route comes in from the left edge to England; its flag rises at the arrival.
  EXPECT_TRUE(Sprite(8701));
  EXPECT_TRUE(Sprite(8501));
  const DWORD arrived = FirstDelivery(45260);
  RunUntil([] { return Travel()->GetStep() == 4; });
  EXPECT_STREQ(g_Person.GetTopicName(), "Travel_NewGame_2");
  EXPECT_GT(g_dwGameTime - arrived, 2000u) << "the third line waits more than two seconds after the arrival";
  EXPECT_TRUE(CTravelState::GetGui().GetControlFromID(28402)->IsFlashing());
  EXPECT_FALSE(Travel()->IsReminderOn());
  RunUntil([] { return Travel()->IsReminderOn(); });
  EXPECT_EQ(Travel()->GetStep(), 5);
}

TEST_F(TravelScreenTest, NewCountryChangesFlagsAndTheLevelTopicWins) {
  ASSERT_NO_FATAL_FAILURE(Start(4));
  EXPECT_EQ(CTravelState::GetSubState(), 2);
  // England's flag is up from the start.
  CSprite* oldFlag = Sprite(8501);
  ASSERT_NE(oldFlag, nullptr);
  Frame();
  EXPECT_FALSE(Hidden(oldFlag));
  RunUntil([] { return Travel()->GetStep() == 1; });
  EXPECT_STREQ(g_Person.GetTopicName(), "Travel_NewCountry_0_TargetLevel_4");
  RunUntil([] { return Travel()->GetStep() == 2; });
  EXPECT_STREQ(g_Person.GetTopicName(), "Travel_NewCountry_1_Generic");
  RunUntil([&] { return Delivered(45259) > 0; });
  EXPECT_EQ(Travel()->GetStep(), 3);
  Frame();
  EXPECT_EQ(oldFlag->GetLogic()->GetState(), 12050u) << "the old flag goes down as the route starts";
  RunUntil([&] { return Delivered(45260) > 0; });
  EXPECT_EQ(Travel()->GetStep(), 4);
  CSprite* newFlag = Sprite(8502);
  ASSERT_NE(newFlag, nullptr);
  RunUntil([] { return Travel()->GetStep() == 5; });
  EXPECT_STREQ(g_Person.GetTopicName(), "Travel_NewCountry_2_Generic");
  EXPECT_FALSE(Hidden(newFlag));
  EXPECT_TRUE(Hidden(oldFlag));
}

TEST_F(TravelScreenTest, LevelWithoutARouteStopsAfterTheAnnouncement) {
  ASSERT_NO_FATAL_FAILURE(Start(2));
  RunUntil([] { return Travel()->GetStep() == 2; });
  for (int t = 0; t < 600; ++t) Frame();
  EXPECT_EQ(Travel()->GetStep(), 2);
  EXPECT_EQ(Delivered(45258), 1);
  EXPECT_EQ(Delivered(45259), 0);
  EXPECT_FALSE(Travel()->IsReminderOn());
  // Play still starts the level.
  EXPECT_TRUE(Travel()->OnCommand(0, 28402, 0));
  EXPECT_EQ(Posted().back().first, 40005u);
}

TEST_F(TravelScreenTest, ReminderStartsFiveSecondsAfterTheLastStepThenEveryFifteen) {
  ASSERT_NO_FATAL_FAILURE(Start(4));
  RunUntil([] { return Travel()->GetStep() == 5; });
  const DWORD last = g_dwGameTime;
  RunUntil([] { return Travel()->IsReminderOn(); });
  EXPECT_NEAR(double(g_dwGameTime - last), 5025.0, 30.0);
  const int before = g_Person.GetNumTalksStarted();
  std::vector<DWORD> starts;
  for (int t = 0; t < 2 * 15000 / 25 + 8; ++t) {
    const int n = g_Person.GetNumTalksStarted();
    Frame();
    if (g_Person.GetNumTalksStarted() != n) starts.push_back(g_dwGameTime);
  }
  ASSERT_EQ(starts.size(), 2u) << g_Person.GetNumTalksStarted() - before;
  EXPECT_STREQ(g_Person.GetTopicName(), "Travel_ClickPlayReminder");
  EXPECT_NEAR(double(starts[1] - starts[0]), 15000.0, 30.0);
}

TEST_F(TravelScreenTest, MenuPlayAndEscape) {
  ASSERT_NO_FATAL_FAILURE(Start(4));
  RunUntil([] { return Travel()->GetStep() == 1; });
  // Mid-script: Play starts the next level, Menu goes to the title, Escape is Menu.
  EXPECT_TRUE(Travel()->OnCommand(0, 28402, 0));
  ASSERT_FALSE(Posted().empty());
  EXPECT_EQ(Posted().back().first, 40005u);
  EXPECT_TRUE(Travel()->OnCommand(0, 28401, 0));
  EXPECT_EQ(Posted().back().first, 40012u);
  EXPECT_TRUE(Travel()->OnKeyDown(0, 27));
  EXPECT_EQ(Posted().back().first, 28401u);
  EXPECT_FALSE(Travel()->OnKeyDown(0, 82)) << "developer keys only in developer mode";
  EXPECT_FALSE(Travel()->OnCommand(0, 12345, 0));
}

TEST_F(TravelScreenTest, AClickOffTheButtonsEndsTheLine) {
  ASSERT_NO_FATAL_FAILURE(Start(4));
  RunUntil([] { return g_Person.IsReallyTalking(); });
  ASSERT_TRUE(g_Person.IsReallyTalking());
  EXPECT_TRUE(Travel()->OnLButtonDown(0, 900, 100));
  for (int t = 0; t < 20; ++t) Frame();
  EXPECT_FALSE(g_Person.IsTalking());
}

TEST_F(TravelScreenTest, ComesUpWithoutItsPicturesOrTalkFile) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> path;
    const char* item;
  };
  const Case cases[] = {
      {"no TRAVEL sets", {"TRAVEL"}, nullptr},
      {"no talk file", {"TALKS"}, "GLOBER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRezPackDir root = TravelContent();
    if (c.item) {
      CRezPackDir* dir = FindDir(root, c.path);
      ASSERT_NE(dir, nullptr);
      std::erase_if(dir->items, [&](const CRezPackItem& i) { return i.name == c.item; });
    } else {
      std::erase_if(root.dirs, [&](const CRezPackDir& d) { return d.name == *c.path.begin(); });
    }
    ASSERT_NO_FATAL_FAILURE(Start(4, root));
    for (int t = 0; t < 400; ++t) Frame();
    if (c.item) { EXPECT_EQ(Travel()->GetStep(), 0) << "no topic: the first step is retried"; }
    EXPECT_TRUE(Travel()->OnCommand(0, 28402, 0));
    EXPECT_EQ(Posted().back().first, 40005u);
    TearDown();
    SetUp();
  }
}

// The developer keys both career screens share: each changes the profile's career and reopens the
// screen it was pressed on; other keys are not theirs.
static void CheckDeveloperKeys(CBaseState* screen, LONG id, std::vector<std::pair<DWORD, LONG>>& posted) {
  struct DevModeOn {
    DevModeOn() { g_bDevMode = true; }
    ~DevModeOn() { g_bDevMode = false; }
  } devMode;
  ASSERT_NE(screen, nullptr);
  const struct {
    LONG key;
    int wantLevel20Status;  // after the key
  } cases[] = {{84, 2}, {80, 3}, {82, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    posted.clear();
    EXPECT_TRUE(screen->OnKeyDown(0, c.key));
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), (std::pair<DWORD, LONG>{42023u, id}));
    EXPECT_EQ(g_User.GetLevelStatus(g_nTrack, 20), c.wantLevel20Status);
  }
  posted.clear();
  EXPECT_FALSE(screen->OnKeyDown(0, 65));
  EXPECT_TRUE(posted.empty());
}

TEST_F(TravelScreenTest, DeveloperKeysChangeTheCareerAndReopenTheTravelMap) {
  ASSERT_NO_FATAL_FAILURE(Start(4));
  CheckDeveloperKeys(Travel(), 50, Posted());
}

TEST_F(TravelScreenTest, DeveloperKeysChangeTheCareerAndReopenTheGlobe) {
  ASSERT_NO_FATAL_FAILURE(StartGlobe(4));
  CheckDeveloperKeys(Globe(), 46, Posted());
}
