// The scores screen headless: the tab it opens on, tab clicks and their margins, the last-game row
// and its highlight, redraws of an unchanged board, reopening, a level without tables, and leaving
// by key or button.
#include "game/online/ScoresState.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/fen/GameGlobals.h"
#include "devices/display/DirectDrawMgr.h"
#include "game/MessageBoxScreen.h"
#include "game/app/GameMgr.h"
#include "game/online/HighScoreMgr.h"
#include "game/screenkit/Fades.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

namespace {

class ScoresScreenTest : public MessageBoxScreenTest {
 protected:
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    m_SavedPresent = g_pfnFadesPresent;
    g_pfnFadesPresent = [](CVirtPage*, const RECT&) {};
    AddArt();
    for (CHighScoreMgr* t : g_aryHighScoresAllTypes) ASSERT_TRUE(t->Init("t", 25));
    g_pLastGameEntry = nullptr;
    g_nLastGameLocalRank = g_nLastGameDailyRank = g_nLastGameAllTimeRank = 0;
    g_bRemoveInternetHighScoreTabs = false;
    g_nLevel = 1;
  }
  // The screen's pictures, which leave with the screen.
  static void AddArt() {
    CImageMgr* images = g_Vex.GetImageMgr();
    images->AddImage(1024, 768, "SCORES_BACKGROUND", 1, 0);
    for (int i = 1; i <= 6; ++i) {
      images->AddImage(1024, 45, "SCORES_LARGETABS", i, 0);
      images->AddImage(164, 45, "SCORES_LARGETABHIGHLIGHTS", i, 0);
    }
    for (int i = 1; i <= 3; ++i) {
      images->AddImage(492, 49, "SCORES_SMALLTABS", i, 0);
      images->AddImage(163, 49, "SCORES_SMALLTABHIGHLIGHTS", i, 0);
    }
    for (int i = 1; i <= 4; ++i) images->AddImage(88, 40, "SCORES_BUTTONS_MENU", i, 0);
  }
  void TearDown() override {
    MessageBoxScreenTest::TearDown();
    g_pfnFadesPresent = m_SavedPresent;
    for (CHighScoreMgr& t : g_aryHighScoreMgrsRegularAll) t.Term();
    g_pLastGameEntry = nullptr;
    g_bRemoveInternetHighScoreTabs = false;
  }
  void (*m_SavedPresent)(CVirtPage*, const RECT&) = nullptr;
  static CScoresState* Screen() { return dynamic_cast<CScoresState*>(g_StateMgr.GetCurState()); }
  static void Add(CHighScoreMgr& t, const char* name, int time, const char* guid = "g") {
    ASSERT_TRUE(t.AddEntry(name, time, 1, 1, guid, "i", 0, 0, 0, false, 0, 0));
  }
  static void Click(int x, int y) {
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonDown(0, x, y); });
  }
};

}  // namespace

TEST_F(ScoresScreenTest, OpensOnTheTabOfTheBestRank) {
  const struct {
    int allTime, daily;
    bool localEmpty, removed;
    int kind;
  } cases[] = {
      {3, 7, false, false, CScoresState::kAllTime}, {21, 7, false, false, CScoresState::kDaily},
      {0, 0, true, false, CScoresState::kDaily},    {0, 0, false, false, CScoresState::kLocal},
      {3, 3, true, true, CScoresState::kLocal},
  };
  for (const auto& c : cases) {
    g_aryHighScoresLocal[0].RemoveAllEntries();
    if (!c.localEmpty) Add(g_aryHighScoresLocal[0], "A", 10);
    g_nLastGameAllTimeRank = c.allTime;
    g_nLastGameDailyRank = c.daily;
    g_bRemoveInternetHighScoreTabs = c.removed;
    ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
    ASSERT_NE(nullptr, Screen());
    EXPECT_EQ(c.kind, Screen()->GetKindTab()) << c.allTime << " " << c.daily;
  }
}

TEST_F(ScoresScreenTest, TabClicksAndTheirMargins) {
  Add(g_aryHighScoresLocal[0], "A", 10);
  ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
  CScoresState* s = Screen();
  ASSERT_EQ(CScoresState::kLocal, s->GetKindTab());
  // Two pixels outside a tab's edge still hit it; three do not.
  EXPECT_EQ(2, s->CheckLargeTabPos(163 + 164 + 1, 150));
  EXPECT_EQ(0, s->CheckLargeTabPos(500, 129 - 3));
  EXPECT_EQ(1, s->CheckLargeTabPos(500 - 500, 129 - 2));
  EXPECT_EQ(3, s->CheckSmallTabPos(359 + 163 + 2, 200));
  EXPECT_EQ(0, s->CheckSmallTabPos(359 + 163 + 3, 200));

  Click(200 + 2, 190);  // kind tab 2
  EXPECT_EQ(CScoresState::kDaily, s->GetKindTab());
  Click(600, 150);  // level tab 4
  EXPECT_EQ(4, s->GetLevelTab());
  EXPECT_EQ(CScoresState::kDaily, s->GetKindTab());
  Click(600, 150);  // the current tab: nothing
  EXPECT_EQ(4, s->GetLevelTab());

  g_bRemoveInternetHighScoreTabs = true;
  Click(400, 200);
  EXPECT_EQ(CScoresState::kDaily, s->GetKindTab());
  EXPECT_EQ(0, s->CheckSmallTabPos(400, 200));
}

TEST_F(ScoresScreenTest, LastGameRowAndHighlight) {
  g_nLevel = 3;
  CHighScoreMgr& local = g_aryHighScoresLocal[2];
  Add(local, "Ann", 100, "g1");
  Add(local, "Bob", 200, "g2");
  Add(local, "Bob", 200, "g3");  // the same name and time as the last game, a row later
  g_pLastGameEntry = local.GetEntryAtIndex(2);
  ASSERT_STREQ("g3", g_pLastGameEntry->GetGameGuid());
  Add(g_aryHighScoresLocal[0], "Z", 1);  // opens on the local tab
  ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
  CScoresState* s = Screen();
  ASSERT_EQ(3, s->GetLevelTab());
  EXPECT_TRUE(s->IsLastGameRowDrawn());
  EXPECT_EQ(3, s->GetDrawnRows());
  EXPECT_EQ(3, g_nLastGameLocalRank);
  // The first matching row from the last game's rank on.
  EXPECT_EQ(3, s->GetHighlightedRow());

  // Another level shows no last-game row and highlights nothing.
  Click(30, 150);
  EXPECT_EQ(1, s->GetLevelTab());
  EXPECT_FALSE(s->IsLastGameRowDrawn());
  EXPECT_EQ(0, s->GetHighlightedRow());
  EXPECT_EQ(1, s->GetDrawnRows());

  // With no rank on the daily board, any row with the last game's name and time is highlighted.
  Click(170 + 163 + 160, 150);  // level 3 again
  Add(g_aryHighScoresDaily[2], "Bob", 200, "elsewhere");
  Click(200, 190);
  EXPECT_EQ(CScoresState::kDaily, s->GetKindTab());
  EXPECT_EQ(1, s->GetHighlightedRow());
}

// A redraw of the board already on the pages lays out no text; a changed table, a tab or a repaint
// (a dialog may have drawn over the pages) draws it again.
TEST_F(ScoresScreenTest, RedrawDrawsTheBoardAgainOnlyWhenItChanged) {
  Add(g_aryHighScoresLocal[0], "A", 10);
  ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
  CScoresState* s = Screen();
  int drawings = s->GetBoardDrawings();
  s->DisplayScoresNormal(false);
  EXPECT_EQ(drawings, s->GetBoardDrawings());
  EXPECT_EQ(1, s->GetDrawnRows());

  const struct {
    const char* name;
    void (*change)(CScoresState*);
    int rows;
  } cases[] = {
      {"an entry added", [](CScoresState*) { Add(g_aryHighScoresLocal[0], "B", 20); }, 2},
      {"an entry renamed",
       [](CScoresState*) {
         g_aryHighScoresLocal[0].RemoveAllEntries();
         Add(g_aryHighScoresLocal[0], "C", 10);
         Add(g_aryHighScoresLocal[0], "B", 20);
       },
       2},
      {"a repaint", [](CScoresState* screen) { screen->OnRePaint(true); }, 2},
      {"a kind tab", [](CScoresState*) { Click(200 + 2, 190); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(s);
    s->DisplayScoresNormal(false);
    EXPECT_EQ(++drawings, s->GetBoardDrawings());
    EXPECT_EQ(c.rows, s->GetDrawnRows());
    s->DisplayScoresNormal(false);
    EXPECT_EQ(drawings, s->GetBoardDrawings());
  }
}

// Opening the screen and leaving it, again and again, leaves no surface, picture set or sprite
// behind once the next frame is shown.
TEST_F(ScoresScreenTest, ReopeningLeavesNothingBehind) {
  Add(g_aryHighScoresLocal[0], "A", 10);
  auto live = [] {
    return std::vector<int>{g_Vex.GetDirectDrawMgr()->GetSurfaceCount(), g_Vex.GetImageMgr()->GetNumImageSets(),
                            g_Vex.GetDynamicMgr()->GetCount()};
  };
  auto openAndLeave = [] {
    AddArt();
    ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
    ASSERT_TRUE(g_StateMgr.SetState(3));
    g_Vex.FullSwap();
  };
  openAndLeave();
  const std::vector<int> before = live();
  for (int i = 0; i < 5; ++i) openAndLeave();
  EXPECT_EQ(before, live());
}

TEST_F(ScoresScreenTest, LevelWithoutTablesDrawsNoRows) {
  for (int level : {0, 7, -5}) {
    g_nLevel = level;
    Add(g_aryHighScoresLocal[0], "A", 10);
    ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
    EXPECT_EQ(0, Screen()->GetDrawnRows()) << level;
    EXPECT_FALSE(Screen()->IsLastGameRowDrawn()) << level;
  }
}

TEST_F(ScoresScreenTest, KeysAndTheMenuButtonLeaveForTheTitle) {
  for (int key : {13, 27, 32}) {
    ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
    g_bCheater = true;
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnKeyDown(key, 0); });
    EXPECT_EQ(3u, g_StateMgr.GetCurStateID()) << key;
    EXPECT_FALSE(g_bCheater);
  }
  AddArt();
  ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
  EXPECT_NE(nullptr, CScoresState::GetGui().GetControlFromID(kScoresMenuCommand));
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnCommand(0, kScoresMenuCommand, 0); });
  EXPECT_EQ(3u, g_StateMgr.GetCurStateID());
}
