// The globe screen through set-state 46 on the headless engine with the sample content: which
// script runs, which level buttons exist and take the mouse, perfect button sets, the special
// buttons, the finished-career award, Play, the unlock command, and the city indexes.
#include "BetweenLevelsFixture.h"

#include "framework/FenGuiCtrl.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenGuiVexCtrls.h"
#include "game/frontend/GlobeMgr.h"
#include "game/play/Person.h"
#include "vex/ImageSet.h"

namespace {

// Bit 10 of a control's flags. A button that has it set exists on the screen but does not respond
// to the mouse, so the tests check existence and this flag separately.
constexpr DWORD kIgnoreMouse = 1024;

// Writes the same status to levels 1 to `last` on track 2; higher levels keep the status they had.
// Status 3 is the one that brings up the perfect button set below.
void OpenLevels(int last, int status) {
  for (int level = 1; level <= last; ++level) g_User.SetLevelStatus(2, level, status);
}

// Returns null when the screen has made no control with that id, which the tests use to prove that
// a button is absent. Level buttons are numbered 23000 + level, so level 2 is 23002.
CFenGuiCtrl* Button(int id) { return CGlobeState::GetGui().GetControlFromID(id); }

}  // namespace

using GlobeScreenTest = BetweenLevelsScreenTest;

TEST_F(GlobeScreenTest, AboveTheLastLevelStartsInSelectLevelMode) {
  // The flag is a global shared by the tests. It is cleared here so that finding it set after the
  // start proves that the screen switched the mode on itself.
  g_bGlobeSelectLevel = false;
  OpenLevels(3, 2);
  ASSERT_NO_FATAL_FAILURE(StartGlobe(46));
  EXPECT_TRUE(g_bGlobeSelectLevel);
  EXPECT_TRUE(g_GlobeMgr.IsSelectLevel());
  EXPECT_EQ(CGlobeState::GetSubState(), 3);
  // The current level falls back to the highest open one.
  EXPECT_EQ(g_GlobeMgr.GetCurLevel(), 3);
  // Every open city's buttons, none of a closed city's, and all of them take the mouse.
  for (int level = 1; level <= 3; ++level) {
    ASSERT_NE(Button(23000 + level), nullptr) << level;
    EXPECT_FALSE(Button(23000 + level)->IsFlagSet(kIgnoreMouse)) << level;
  }
  for (int level = 4; level <= 35; ++level) EXPECT_EQ(Button(23000 + level), nullptr) << level;
  // Levels 1 to 3 belong to the first city, so opening only those leaves the second one locked.
  EXPECT_FALSE(g_GlobeMgr.GetCity(2)->IsUnlocked());
  ASSERT_NE(Button(45237), nullptr);
  ASSERT_NE(Button(45236), nullptr);
  RunUntil([] { return Globe()->GetStep() == 1; });
  EXPECT_STREQ(g_Person.GetTopicName(), "Glober_SelectLevel_0");
  g_bGlobeSelectLevel = false;
}

TEST_F(GlobeScreenTest, SelectLevelClickChoosesTheLevelAndPlayStartsIt) {
  OpenLevels(6, 3);
  // Here the mode comes from the flag set beforehand; the start value 5 would not bring it on, as
  // the next test shows.
  g_bGlobeSelectLevel = true;
  ASSERT_NO_FATAL_FAILURE(StartGlobe(5));
  // A perfect level's button uses the perfect set.
  auto* button = dynamic_cast<CFenGuiVex32SpriteButtonCtrl*>(Button(23002));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->GetImageSet(), nullptr);
  EXPECT_STREQ(button->GetImageSet()->GetName(), "GLOBE_BUTTONS_LEVEL02_PERFECT");
  // Commands are handed straight to the screen, and what it posts is only collected. Choosing a
  // level therefore just posts 45237, and nothing starts until the test passes that command in
  // itself.
  EXPECT_TRUE(Globe()->OnCommand(0, 23002, 0));
  EXPECT_EQ(g_GlobeMgr.GetCurLevel(), 2);
  EXPECT_TRUE(Button(23002)->IsFlagSet(kIgnoreMouse)) << "the chosen button alone ignores further clicks";
  EXPECT_FALSE(Button(23005)->IsFlagSet(kIgnoreMouse));
  EXPECT_TRUE(Button(45237)->IsFlashing());
  // Calling back() on an empty vector is undefined, so this must stop the test before the next
  // line reads the last command.
  ASSERT_FALSE(Posted().empty());
  EXPECT_EQ(Posted().back().first, 45237u);
  Posted().clear();
  EXPECT_TRUE(Globe()->OnCommand(0, 45237, 0));
  EXPECT_EQ(g_nStartLevel, 2);
  EXPECT_EQ(g_nLevel, 2);
  EXPECT_EQ(Posted().back().first, 40005u);
  // A special button makes level 46 current.
  EXPECT_TRUE(Globe()->OnCommand(0, 23201, 0));
  EXPECT_EQ(g_GlobeMgr.GetCurLevel(), 46);
  EXPECT_FALSE(g_GlobeMgr.OnCommand(23101)) << "nobody takes the vote buttons";
  g_bGlobeSelectLevel = false;
}

TEST_F(GlobeScreenTest, OutsideSelectLevelOnlyTheCurrentLevelTakesTheMouse) {
  g_bGlobeSelectLevel = false;
  // Levels 1 to 4 are finished and level 5 gets status 1, which makes 5 the current level. Level 6
  // is left as it was, and its button later comes up disabled.
  OpenLevels(4, 2);
  g_User.SetLevelStatus(2, 5, 1);
  ASSERT_NO_FATAL_FAILURE(StartGlobe(5));
  EXPECT_EQ(CGlobeState::GetSubState(), 4);
  EXPECT_EQ(g_GlobeMgr.GetCurLevel(), 5);
  // The city before level 5's has its buttons, all ignoring the mouse; level 5's come with the intro.
  for (int level = 1; level <= 3; ++level) {
    ASSERT_NE(Button(23000 + level), nullptr);
    EXPECT_TRUE(Button(23000 + level)->IsFlagSet(kIgnoreMouse));
  }
  EXPECT_EQ(Button(23005), nullptr);
  // Both conditions are needed: the button can appear while the intro is still running, and the
  // selection moves from level 5 to level 4 only when the intro ends.
  RunUntil([] { return Button(23006) != nullptr && !g_GlobeMgr.IsDoingIntro(); });
  ASSERT_NE(Button(23004), nullptr);
  EXPECT_TRUE(Button(23006)->IsDisabled()) << "a closed level's button";
  // The intro's end selects the city's first level: its button alone takes the mouse.
  EXPECT_EQ(g_GlobeMgr.GetCurLevel(), 4);
  EXPECT_FALSE(Button(23004)->IsFlagSet(kIgnoreMouse));
  EXPECT_TRUE(Button(23005)->IsFlagSet(kIgnoreMouse));
  EXPECT_TRUE(Button(23001)->IsFlagSet(kIgnoreMouse));
  Posted().clear();
  EXPECT_TRUE(Globe()->OnCommand(0, 23004, 0));
  EXPECT_EQ(Posted().back().first, 45237u);
  Posted().clear();
  EXPECT_TRUE(Globe()->OnCommand(0, 45237, 0));
  EXPECT_EQ(g_nStartLevel, 4);
  EXPECT_EQ(g_nLevel, 5) << "outside select-level mode the level stays";
}

TEST_F(GlobeScreenTest, FinishedCareerAwardHoldsTheSecondLineAndBlocksClicks) {
  g_bGlobeSelectLevel = false;
  // The award needs a finished career, so all 45 levels are marked on each of the three tracks.
  for (int track : {2, 3, 4})
    for (int level = 1; level <= 45; ++level) g_User.SetLevelStatus(track, level, 2);
  ASSERT_NO_FATAL_FAILURE(StartGlobe(45));
  EXPECT_EQ(CGlobeState::GetSubState(), 9);
  EXPECT_EQ(Button(45237), nullptr) << "no Play after the career";
  RunUntil([] { return CGlobeState::ExistAwardSprite(); });
  ASSERT_TRUE(CGlobeState::ExistAwardSprite());
  int sparkles = 0;
  // GetNextSprite takes no argument, so the manager holds the position of the walk; starting
  // another walk inside this loop would disturb it. Each matching sprite adds 1 to the sum.
  for (CDynamic* d = g_Vex.GetDynamicMgr()->GetFirstSprite(); d; d = g_Vex.GetDynamicMgr()->GetNextSprite())
    sparkles += d->GetID() == 1701 && d->GetZ() == 9999;
  EXPECT_EQ(sparkles, 64);
  // While the award is up a click on Menu reaches no control.
  CFenGuiCtrl* menu = Button(45236);
  ASSERT_NE(menu, nullptr);
  // The point lies on the Menu button. A press that reached it would give it the focus, so the
  // clear flag shows that the award swallowed the click.
  Globe()->OnLButtonDown(0, 512, 746);
  EXPECT_FALSE(menu->IsFlagSet(kFenGuiFocus));
  Globe()->OnLButtonUp(0, 512, 746);
  RunUntil([] { return Globe()->GetStep() == 1; });
  EXPECT_STREQ(g_Person.GetTopicName(), "Glober_FinishedGame_0");
  RunUntil([] { return Globe()->GetStep() == 2; });
  EXPECT_FALSE(CGlobeState::ExistAwardSprite()) << "the second line waits for the award to go";
  EXPECT_STREQ(g_Person.GetTopicName(), "Glober_FinishedGame_1");
  // The finished mark is checked one frame after the second line begins.
  Frame();
  EXPECT_TRUE(g_User.DidFinishedGame());
  g_bGlobeSelectLevel = false;
}

TEST_F(GlobeScreenTest, UnlockOnTheSeventhArrivalAndEscapeIsMenu) {
  g_bGlobeSelectLevel = false;
  ASSERT_NO_FATAL_FAILURE(StartGlobe(1));
  // The first six arrivals are accepted without posting anything. The seventh posts command 42023
  // with 46, and the eighth is accepted but adds nothing more.
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(Globe()->OnCommand(0, 45239, 0));
  EXPECT_TRUE(Posted().empty());
  EXPECT_TRUE(Globe()->OnCommand(0, 45239, 0));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted()[0], (std::pair<DWORD, LONG>(42023, 46)));
  EXPECT_TRUE(g_bGlobeSelectLevel);
  EXPECT_TRUE(g_User.GetLevelStatus(2, 30) >= 1);
  EXPECT_TRUE(Globe()->OnCommand(0, 45239, 0));
  EXPECT_EQ(Posted().size(), 1u) << "only the seventh";
  // Escape (27) does not leave the screen directly: it posts the Menu command 45236, and handling
  // that posts 40012.
  EXPECT_TRUE(Globe()->OnKeyDown(0, 27));
  EXPECT_EQ(Posted().back().first, 45236u);
  EXPECT_TRUE(Globe()->OnCommand(0, 45236, 0));
  EXPECT_EQ(Posted().back().first, 40012u);
  g_bGlobeSelectLevel = false;
}

TEST_F(GlobeScreenTest, CityIndexesOutsideTheLayoutMakeNothing) {
  ASSERT_NO_FATAL_FAILURE(StartGlobe(1));
  int x = 0, y = 0;
  // These ids lie on both sides of the valid range, and each lookup must refuse them without
  // touching a city. Id 2 is accepted further down.
  for (int id : {0, 9, -1, 16}) {
    EXPECT_FALSE(CGlobeMgr::GetGiftCoord(id, x, y)) << id;
    EXPECT_FALSE(g_GlobeMgr.FadeInCityGift(id, 0)) << id;
    EXPECT_FALSE(g_GlobeMgr.StartCityIntro(id)) << id;
  }
  // A city can be initialised with id 9, but it has no place for a gift, so the fade must fail
  // instead of reading beyond the layout.
  CGlobeCity lone;
  ASSERT_TRUE(lone.Init(9, 10, 10));
  EXPECT_FALSE(lone.FadeInGift(0));
  EXPECT_FALSE(g_GlobeMgr.DoSelectSpecial(23000));
  EXPECT_FALSE(g_GlobeMgr.DoSelectSpecial(23051));
  EXPECT_EQ(g_GlobeMgr.GetHoodFromLevel(36), nullptr);
  EXPECT_EQ(g_GlobeMgr.GetCityFromLevel(0), nullptr);
  ASSERT_TRUE(g_GlobeMgr.FadeInCityGift(2, 0));
  CGlobeCity full;
  ASSERT_TRUE(full.Init(1, 0, 0));
  for (int i = 0; i < 10; ++i) EXPECT_NE(full.AddHood(i + 1, 1, 1), nullptr);
  EXPECT_EQ(full.AddHood(11, 1, 1), nullptr) << "ten hoods at most";
  EXPECT_EQ(full.AddHood(0, 1, 1), nullptr);
}

TEST_F(GlobeScreenTest, ComesUpWithoutItsPicturesOrTalkFileAndPlayWorks) {
  for (bool noPictures : {true, false}) {
    SCOPED_TRACE(noPictures ? "no GLOBE sets" : "no talk file");
    CRezPackDir root = TravelContent();
    if (noPictures) {
      // `root` is this round's own copy of the content, so removing entries does not affect the
      // next round.
      std::erase_if(root.dirs, [](const CRezPackDir& d) { return d.name == "GLOBE"; });
    } else {
      CRezPackDir* talks = FindDir(root, {"TALKS"});
      ASSERT_NE(talks, nullptr);
      std::erase_if(talks->items, [](const CRezPackItem& i) { return i.name == "GLOBER"; });
    }
    g_bGlobeSelectLevel = false;
    ASSERT_NO_FATAL_FAILURE(StartGlobe(1, root));
    // A fixed number of frames is run instead of waiting for a talk step, because in one round
    // there is no talk file.
    for (int t = 0; t < 400; ++t) Frame();
    EXPECT_TRUE(Globe()->OnCommand(0, 45237, 0));
    EXPECT_EQ(Posted().back().first, 40005u);
    EXPECT_EQ(g_nStartLevel, 1);
    // The second round needs a fresh fixture. The last pass also ends with SetUp, which leaves
    // something for the framework's own TearDown to take down.
    TearDown();
    SetUp();
  }
}
