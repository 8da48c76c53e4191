// The endless map picker on the memory display: the buttons the profile's statuses give, what a
// chosen, a closed map and Menu or Escape post, the seventh unlock and its reset on re-entry, the
// rebuilt controls and the answer to a popped score entry.
#include <gtest/gtest.h>

#include <vector>

#include "base/fen/GameGlobals.h"
#include "framework/FakeGameClock.h"
#include "framework/FenGuiCtrl.h"
#include "framework/FenGuiMgr.h"
#include "game/MessageBoxScreen.h"
#include "game/app/User.h"
#include "game/frontend/EndlessState.h"
#include "game/play/PlayState.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/Logics.h"

namespace {

// The stepped clock, moving 200 ms at every reading: the screens' opening wipes take a handful of
// steps rather than hundreds.
struct EndlessQuickClock : FakeGameClock {
  EndlessQuickClock() : FakeGameClock(1000) { stepPerRead = 200; }
};

class EndlessPickerTest : public MessageBoxScreenTest {
 protected:
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    AddLogics(&g_Vex);
    m_pfnPresent = g_pfnFadesPresent;
    g_pfnFadesPresent = [](CVirtPage*, const RECT&) {};
    m_nPlayMode = g_nPlayMode;
    m_nStartLevel = g_nStartLevel;
    g_nPlayMode = 0;
    for (int map = 1; map <= 9; ++map) g_User.SetLevelStatus(5, map, 0);
  }
  void TearDown() override {
    MessageBoxScreenTest::TearDown();
    g_pfnFadesPresent = m_pfnPresent;
    g_nPlayMode = m_nPlayMode;
    g_nStartLevel = m_nStartLevel;
    for (int map = 1; map <= 9; ++map) g_User.SetLevelStatus(5, map, 0);
  }
  // The picker's sets live in its folder, which these tests do not have; the end of the last
  // picker took them away.
  static void Open() {
    // The end of a picker takes its sets away: the last one ends before they are made.
    if (g_StateMgr.GetCurStateID() == kEndlessStateID) { ASSERT_TRUE(g_StateMgr.SetState(3)); }
    CImageMgr* images = g_Vex.GetImageMgr();
    for (const char* set : {"ENDLESS_BUTTONS_PLAYGREEN", "ENDLESS_BUTTONS_PLAYGREENLOCKED", "ENDLESS_BUTTONS_MENU"})
      for (int f = 1; f <= 4; ++f) images->AddImage(120, 60, set, f, 0);
    ASSERT_TRUE(g_StateMgr.SetState(kEndlessStateID));
  }
  static bool Command(DWORD command) {
    return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnCommand(0, command, 0); });
  }
  // The picker's controls as (id, centre x, centre y); an even-sized picture's centre is the
  // pixel up and left of its middle, so the centres are taken one further on.
  static std::vector<std::vector<int>> Buttons() {
    std::vector<std::vector<int>> all;
    CFenGuiMgr& gui = CEndlessState::GetGui();
    for (CFenGuiCtrl* c = gui.GetFirstControl(); c; c = gui.GetNextControl())
      all.push_back({c->GetID(), c->GetCenterX() + 1, c->GetCenterY() + 1});
    return all;
  }

  EndlessQuickClock m_Clock;
  void (*m_pfnPresent)(CVirtPage*, const RECT&) = nullptr;
  int m_nPlayMode = 0, m_nStartLevel = 0;
};

TEST_F(EndlessPickerTest, TheProfilesStatusesChooseOpenAndClosedButtons) {
  struct Case {
    const char* what;
    std::vector<int> statuses;  // maps 2..6
    std::vector<int> ids;       // maps 1..6
  } cases[] = {
      {"a new profile", {0, 0, 0, 0, 0}, {201, 302, 303, 304, 305, 306}},
      {"map 3 completed, map 4 opened", {2, 3, 1, 0, 0}, {201, 202, 203, 204, 305, 306}},
      {"all open", {1, 1, 1, 1, 1}, {201, 202, 203, 204, 205, 206}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int map = 2; map <= 6; ++map) g_User.SetLevelStatus(5, map, c.statuses[size_t(map - 2)]);
    Open();
    EXPECT_EQ(g_nPlayMode, 1);
    const std::vector<std::vector<int>> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 7u);
    for (int map = 1; map <= 6; ++map) {
      int x = 0, y = 0;
      CEndlessState::GetMapCentre(map, x, y);
      EXPECT_EQ(buttons[size_t(map - 1)], (std::vector<int>{c.ids[size_t(map - 1)], x, y})) << "map " << map;
    }
    EXPECT_EQ(buttons[6], (std::vector<int>{100, 512, 732}));
  }
  int x = 0, y = 0;
  CEndlessState::GetMapCentre(4, x, y);
  EXPECT_EQ(x, 900);
  EXPECT_EQ(y, 442);
  CEndlessState::GetMapCentre(5, x, y);
  EXPECT_EQ(x, 384);
  EXPECT_EQ(y, 614);
}

TEST_F(EndlessPickerTest, AnOpenMapStartsTheGameAndAClosedOneExplainsItself) {
  Open();
  m_Sink.Take();
  EXPECT_TRUE(Command(205));
  EXPECT_EQ(g_nStartLevel, 5);
  EXPECT_EQ(g_nPlayMode, 1);
  EXPECT_EQ(m_Sink.Take(), (std::vector<PostedCommand>{{40005, 0}}));

  EXPECT_TRUE(Command(304));
  EXPECT_TRUE(g_StateMgr.ExistSaveState()) << "the notice is pushed over the picker";
  EXPECT_EQ(CMessageBoxState::m_nID, 42064);
  EXPECT_EQ(g_StateMgr.GetCurStateID(), 5u);
  ASSERT_TRUE(g_StateMgr.PopState());
  EXPECT_EQ(g_StateMgr.GetCurStateID(), kEndlessStateID);
}

TEST_F(EndlessPickerTest, EscapeIsTheMenuButtonAndReturnDoesNothing) {
  Open();
  m_Sink.Take();
  EXPECT_FALSE(g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnKeyDown(13, 13); }));
  EXPECT_TRUE(m_Sink.Take().empty());
  EXPECT_TRUE(g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnKeyDown(27, 27); }));
  EXPECT_EQ(Deliver(), (std::vector<PostedCommand>{{100, 0}, {40012, 0}}));
  EXPECT_FALSE(Command(45240)) << "other commands go on to the game manager";
}

TEST_F(EndlessPickerTest, TheSeventhUnlockOpensEveryMapAndReEntryCountsAgain) {
  Open();
  m_Sink.Take();
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(Command(45239));
  EXPECT_TRUE(m_Sink.Take().empty());
  EXPECT_EQ(g_User.GetLevelStatus(5, 6), 0);
  EXPECT_TRUE(Command(45239));
  EXPECT_EQ(m_Sink.Take(), (std::vector<PostedCommand>{{42023, 47}}));
  for (int map = 1; map <= 9; ++map) EXPECT_GE(g_User.GetLevelStatus(5, map), 1) << map;
  EXPECT_TRUE(Command(45239));
  EXPECT_TRUE(m_Sink.Take().empty()) << "the eighth does nothing";

  for (int map = 2; map <= 9; ++map) g_User.SetLevelStatus(5, map, 0);
  Open();
  EXPECT_EQ(CEndlessState::GetUnlockCount(), 0);
  for (int n = 1; n <= 6; ++n) Command(45239);
  EXPECT_TRUE(m_Sink.Take().empty());
  Command(45239);
  EXPECT_EQ(m_Sink.Take(), (std::vector<PostedCommand>{{42023, 47}}));
}

TEST_F(EndlessPickerTest, LostControlsAreRebuiltAndAPoppedScoreEntryAsksForTheScores) {
  Open();
  CEndlessState::GetGui().Term();
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  EXPECT_EQ(Buttons().size(), 7u);

  m_Sink.Take();
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnPop(5); });
  EXPECT_TRUE(m_Sink.Take().empty());
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnPop(8); });
  EXPECT_EQ(m_Sink.Take(), (std::vector<PostedCommand>{{42070, 0}}));
}

TEST_F(EndlessPickerTest, MissingPicturesLeaveAWorkingPicker) {
  ASSERT_TRUE(g_StateMgr.SetState(kEndlessStateID));
  EXPECT_EQ(Buttons().size(), 0u) << "no button without its pictures";
  m_Sink.Take();
  EXPECT_TRUE(g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnKeyDown(27, 27); }));
  EXPECT_EQ(Deliver(), (std::vector<PostedCommand>{{100, 0}, {40012, 0}}));
}

}  // namespace
