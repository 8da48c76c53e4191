// The developer talk preview on the memory display: its menus and buttons, stepping forward and
// back through a group's topics and lines (the boards' topics skipped) with the speaker saying
// each, the boards it shows, and the play screen that opens it only in developer mode, hands it
// its commands and refreshes, and ends it.
#include "game/talk/TalkTestMgr.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../play/PersonFixture.h"
#include "base/platform/PrivateProfile.h"
#include "framework/FenGuiMgr.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/talk/SignMgr.h"
#include "game/town/LevelMgr.h"

namespace {

class TalkPreview : public PersonFixture {
 protected:
  void SetUp() override {
    PersonFixture::SetUp();
    g_bDevMode = true;
    AddSet("GAME_TALKTEST_MENU", 0, 1, 256, 400);
    for (const char* name : {"MAYORDIALOGS", "GENERALBUBBLES", "LEVELBUBBLES", "WORKERBUBBLES", "CLOSE", "INTRO",
                             "PASS", "FAIL", "GIFT", "RATE", "FIRST", "LAST", "PREV", "NEXT", "JUMPBACK",
                             "JUMPAHEAD"})
      AddSet((std::string("GAME_TALKTEST_BUTTONS_") + name).c_str(), 1, 4, 96, 32);
    // Board topics around and between the bubbles, as in a real talk file.
    ASSERT_TRUE(TalkTest_AddGroup("General", TalkTest_Section("Intro", {"Welcome."}) +
                                                 TalkTest_Section("Hello", {"H1", "H2"}) +
                                                 TalkTest_Section("pass", {"Well done."}) +
                                                 TalkTest_Section("Bye", {"B1"}) +
                                                 TalkTest_Section("LevelPerfect", {"Perfect."})));
    ASSERT_TRUE(TalkTest_AddGroup("Worker", TalkTest_Section("Busy", {"W1"})));
    ASSERT_TRUE(TalkTest_AddGroup("Glober", TalkTest_Section("Intro", {"Hi."}) + TalkTest_Section("Fail", {"No."})));
    ASSERT_TRUE(g_Person.Init(1, false));
    ASSERT_TRUE(g_Worker.Init(CPerson::kWorkerId, false));
    gui.Init(nullptr, nullptr);
    g_LevelMgr.SetLevel(1, 0, 2);
  }
  void TearDown() override {
    g_TalkTestMgr.Term();
    g_SignMgr.Term();
    gui.Term();
    g_bDevMode = false;
    PersonFixture::TearDown();
  }
  std::vector<int> Buttons() const {
    std::vector<int> ids;
    for (int id = 8801; id <= 8818; ++id)
      if (gui.GetControlFromID(id)) ids.push_back(id);
    return ids;
  }
  CFenGuiMgr gui;
};

TEST_F(TalkPreview, OpensOnAValidMenuAndClosesWithItsButtons) {
  EXPECT_FALSE(g_TalkTestMgr.Init(nullptr, 1, 138, 250));
  EXPECT_FALSE(g_TalkTestMgr.Init(&gui, 7, 138, 250));
  EXPECT_FALSE(g_TalkTestMgr.IsActive());
  EXPECT_TRUE(Buttons().empty());

  ASSERT_TRUE(g_TalkTestMgr.Init(&gui, 1, 138, 250));
  EXPECT_TRUE(g_TalkTestMgr.IsActive());
  EXPECT_EQ(Buttons(), (std::vector<int>{8801, 8803, 8804, 8805, 8806}));
  CSprite* menu = Sprite(CTalkTestMgr::kMenuSpriteId);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetX(), 138);
  EXPECT_EQ(menu->GetY(), 250);
  EXPECT_FALSE(g_TalkTestMgr.OnCommand(8800));
  EXPECT_FALSE(g_TalkTestMgr.OnCommand(8819));

  ASSERT_TRUE(g_TalkTestMgr.OnCommand(8804));
  EXPECT_EQ(g_TalkTestMgr.GetMenu(), 3);
  EXPECT_EQ(Buttons(), (std::vector<int>{8801, 8808, 8809, 8810, 8811, 8812, 8813}));
  EXPECT_TRUE(g_Person.IsTalking());
  ASSERT_TRUE(g_TalkTestMgr.OnCommand(8801));
  EXPECT_FALSE(g_TalkTestMgr.IsActive());
  EXPECT_FALSE(g_Person.IsTalking()) << "closing silences the speaker";
  EXPECT_TRUE(Buttons().empty());
  EXPECT_EQ(Sprite(CTalkTestMgr::kMenuSpriteId), nullptr);
}

// The step buttons over General: topics Intro, Hello (two lines), pass, Bye, LevelPerfect, of
// which only Hello and Bye are bubbles. A step that finds nothing lands on the first or last.
TEST_F(TalkPreview, StepsThroughTheBubblesSkippingTheBoardTopics) {
  ASSERT_TRUE(g_TalkTestMgr.Init(&gui, 1, 138, 250));
  struct Step {
    int command;
    int topic, line;
    const char* said;
  } const steps[] = {
      {8804, 1, 0, "H1"},  // General bubbles open on the first bubble
      {8810, 1, 1, "H2"},  {8810, 3, 0, "B1"},
      {8810, 3, 0, "B1"},  // past the last line: stays on it
      {8811, 1, 1, "H2"},  {8811, 1, 0, "H1"},
      {8811, 1, 0, "H1"},  // before the first: stays on it
      {8812, 3, 0, "B1"},  // ten ahead stop at the last
      {8813, 1, 0, "H1"},  {8809, 3, 0, "B1"}, {8808, 1, 0, "H1"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    ASSERT_TRUE(g_TalkTestMgr.OnCommand(s.command));
    EXPECT_EQ(g_TalkTestMgr.GetTopicIndex(), s.topic);
    EXPECT_EQ(g_TalkTestMgr.GetItemIndex(), s.line);
    EXPECT_TRUE(g_Person.IsTalking());
    EXPECT_STREQ(g_Person.GetLine().GetString(), s.said);
    EXPECT_TRUE(g_Person.IsNoStopTalking()) << "a previewed line stays up until the next step";
  }
  EXPECT_FALSE(g_Worker.IsTalking());
}

TEST_F(TalkPreview, EachGroupHasItsSpeakerAndABoardOnlyGroupGivesNoBubble) {
  struct Case {
    int command;
    bool worker;  // who speaks; nobody for a group without a bubble
    int menu;
  } const cases[] = {{8806, true, 5}, {8805, false, 4}, {8807, false, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    g_Person.StopTalking();
    g_Worker.StopTalking();
    ASSERT_TRUE(g_TalkTestMgr.Init(&gui, 1, 138, 250));
    ASSERT_TRUE(g_TalkTestMgr.OnCommand(c.command));
    EXPECT_EQ(g_TalkTestMgr.GetMenu(), c.menu);
    EXPECT_FALSE(g_Person.IsTalking());
    EXPECT_EQ(g_Worker.IsTalking(), c.worker);
    if (c.worker) {
      EXPECT_STREQ(g_Worker.GetLine().GetString(), "W1");
    }
    // The level group is not loaded; the guide's holds only board topics.
    EXPECT_EQ(g_TalkTestMgr.SetFirstTalkBubble(), c.worker);
    EXPECT_EQ(g_TalkTestMgr.SetLastTalkBubble(), c.worker);
  }
}

TEST_F(TalkPreview, BoardMenuGiftAndRateOnlyOnANeighbourhoodsLastLevel) {
  for (int level : {1, 45}) {
    SCOPED_TRACE(level);
    g_LevelMgr.SetLevel(level, 0, 2);
    const bool last = g_LevelMgr.IsLastHoodLevel();
    ASSERT_EQ(last, level == 45);
    ASSERT_TRUE(g_TalkTestMgr.Init(&gui, 2, 512, 385));
    EXPECT_EQ(Buttons(), last ? (std::vector<int>{8801, 8814, 8815, 8816, 8817, 8818})
                              : (std::vector<int>{8801, 8814, 8815, 8816}));
    const CFenGuiCtrl* close = gui.GetControlFromID(8801);
    const CFenGuiCtrl* intro = gui.GetControlFromID(8814);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(intro, nullptr);
    // The close button moves down below the two extra buttons.
    EXPECT_EQ(close->GetCenterX(), intro->GetCenterX());
    EXPECT_EQ(close->GetCenterY() - intro->GetCenterY(), last ? 190 : 114);
  }
}

TEST_F(TalkPreview, BoardButtonsShowEachBoardInTurn) {
  AddSet("GAME_SIGNS_MAYORMESSAGE", 0, 1, 560, 470);
  g_LevelMgr.SetLevel(45, 0, 2);
  ASSERT_TRUE(g_TalkTestMgr.Init(&gui, 2, 512, 385));
  struct Case {
    int command, board;
  } const cases[] = {{8814, 1}, {8815, 3}, {8816, 2}, {8817, 4}, {8818, 5}, {8814, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(g_TalkTestMgr.OnCommand(c.command));
    EXPECT_TRUE(g_SignMgr.IsSignActive());
    EXPECT_EQ(g_SignMgr.GetCurSignType(), c.board);
  }
}

// A refresh reads the writer's loose talk files from the developer data folder (a link there
// that leads out of the folder is not followed) and says the current line again for each
// character that talks: twice with both talking, the second start replacing the first.
TEST_F(TalkPreview, RefreshReadsTheLooseFilesAndSaysTheCurrentLineAgain) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("ardv_talkpreview_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path talks = root / "dev" / "Talks";
  fs::create_directories(talks / "Tracks" / "Track2" / "Levels");
  std::ofstream(talks / "General.fif") << "[Intro]\ntext1=Welcome.\n[Hello]\ntext1=H1\ntext2=H2 as edited\n";
  std::ofstream(talks / "Worker.fif") << "[Busy]\ntext1=W1\n";
  std::ofstream(talks / "Glober.fif") << "[Hi]\ntext1=G1\n";
  std::ofstream(root / "outside.fif") << "[Secret]\ntext1=S1\n";
  fs::create_symlink(root / "outside.fif", talks / "Tracks" / "Track2" / "Levels" / "Level01.fif");
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  WritePrivateProfileString("Internal", "DeveloperDataFolder", (root / "dev").c_str(), nullptr);

  ASSERT_TRUE(g_TalkTestMgr.Init(&gui, 1, 138, 250));
  ASSERT_TRUE(g_TalkTestMgr.OnCommand(8804));
  ASSERT_TRUE(g_TalkTestMgr.OnCommand(8810));
  ASSERT_STREQ(g_Person.GetLine().GetString(), "H2");
  ASSERT_TRUE(g_Worker.StartTalking(g_TalkMgr.GetGroupTopic("Worker", "Busy"),
                                    g_TalkMgr.GetGroupTopic("Worker", "Busy")->GetFirstItem(), 0, false));
  const int started = g_Person.GetNumTalksStarted();
  g_TalkTestMgr.OnRefresh();
  EXPECT_STREQ(g_Person.GetLine().GetString(), "H2 as edited");
  EXPECT_EQ(g_Person.GetNumTalksStarted(), started + 2);
  EXPECT_NE(g_TalkMgr.GetGroup("Glober"), nullptr);
  EXPECT_EQ(g_TalkMgr.GetGroup("Level"), nullptr) << "the link out of the folder is not read";

  g_TalkTestMgr.Term();  // closed: the archive again, which this test has none of
  g_TalkTestMgr.OnRefresh();
  EXPECT_EQ(g_TalkMgr.GetGroup("General"), nullptr);
  WritePrivateProfileString("Internal", "DeveloperDataFolder", "", nullptr);
  fs::remove_all(root);
}

// The play screen's side: Shift-Control-T opens the main menu only in developer mode, the screen
// hands the preview its commands, and the screen's end closes it.
bool s_bHeld = false;

TEST_F(TalkPreview, ThePlayScreenOpensItOnlyInDeveloperMode) {
  CPlayState::s_pfnIsKeyDown = [](int key) { return s_bHeld && (key == kKeyShiftAlt || key == kKeyControlAlt); };
  CPlayState play;
  g_pPlayState = &play;
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev);
    g_bDevMode = dev;
    s_bHeld = false;
    play.OnKeyDown('T', 0);
    EXPECT_FALSE(g_TalkTestMgr.IsActive()) << "T alone";
    s_bHeld = true;
    play.OnKeyDown('T', 0);
    EXPECT_EQ(g_TalkTestMgr.IsActive(), dev);
  }
  EXPECT_EQ(g_TalkTestMgr.GetMenu(), 1);
  EXPECT_NE(Sprite(CTalkTestMgr::kMenuSpriteId), nullptr);
  EXPECT_TRUE(play.OnCommand(8804, 0));
  EXPECT_EQ(g_TalkTestMgr.GetMenu(), 3);
  EXPECT_STREQ(g_Person.GetLine().GetString(), "H1");
  EXPECT_TRUE(play.OnCommand(40026, 0));  // the refresh reaches it
  EXPECT_TRUE(play.OnCommand(8801, 0));
  EXPECT_FALSE(g_TalkTestMgr.IsActive());
  EXPECT_FALSE(play.OnCommand(8804, 0)) << "closed: its ids are nobody's";
  CPlayState::s_pfnIsKeyDown = macIsKeyDown;
  g_pPlayState = nullptr;
  CPlayState::GetFenGui()->Term();
}

}  // namespace
