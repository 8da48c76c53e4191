// The how-to-play pages drawn over a screen on the memory display: every page shows its own
// picture where the box goes, and a page whose picture is missing fails cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "game/MessageBoxScreen.h"
#include "game/play/GameplayState.h"
#include "game/sound/Sounds.h"
#include "game/sound/SoundsEngine.h"

namespace {

constexpr int kPageW = 600, kPageH = 450;

// Frame f of "GAME_TIPS" is a flat colour that names it.
uint32_t FrameColour(int frame) { return uint32_t(frame * 10) | uint32_t(200 - frame * 5) << 8 | 0x40u << 16; }

class GameplayStateTest : public MessageBoxScreenTest {
 protected:
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    if (HasFatalFailure()) return;
    g_nPlayMode = 0;
    for (const char* set : {"GAME_BUTTONS_TIPS_RESUME", "GAME_BUTTONS_TIPS_NEXT", "GAME_BUTTONS_TIPS_PREVIOUS"})
      MakeSet(set, 108, 40, {0x306030, 0x204020, 0x606060, 0x409040});
    Sounds_SetRecorder([this](const SSoundsEvent& e) { cues.push_back(e.name); });
  }
  void TearDown() override {
    Sounds_SetRecorder(nullptr);
    MessageBoxScreenTest::TearDown();
  }
  // Frames 1..24 of the pages' set, leaving out the given ones.
  static void MakePages(const std::vector<int>& missing = {}) {
    CImageMgr* images = g_Vex.GetImageMgr();
    images->RemoveImageSet("GAME_TIPS");
    for (int frame = 1; frame <= 24; ++frame) {
      if (std::find(missing.begin(), missing.end(), frame) != missing.end()) continue;
      CImage* image = images->AddImage(kPageW, kPageH, "GAME_TIPS", frame, 0);
      ASSERT_NE(image, nullptr);
      const uint32_t colour = FrameColour(frame) | 0xFF000000u;
      Paint(image->GetSurface()->GetSurface(), [&](int, int) { return colour; });
    }
  }
  static bool Open() {
    g_nTipFrame = 1;
    return g_StateMgr.PushState(kGameplayStateID);
  }
  static CGameplayState* Pages() { return dynamic_cast<CGameplayState*>(g_StateMgr.GetCurState()); }
  // A command as the game manager hands it on: to the current screen, through the state manager.
  static bool Command(DWORD command) {
    return g_StateMgr.CallCurState([command](CFenGameState& s) { return s.OnCommand(0, command, 0); });
  }
  // The middle of where the page goes: above the screen's centre by the book's 75 pixels.
  static uint32_t PageMiddle() { return BackAt(512, 384 - 75); }

  std::vector<std::string> cues;
};

TEST_F(GameplayStateTest, EveryPageShowsItsPictureInTheBox) {
  MakePages();
  ASSERT_TRUE(Open());
  ASSERT_NE(Pages(), nullptr);
  const RECT expected{512 - kPageW / 2, 384 - 75 - kPageH / 2, 512 + kPageW / 2, 384 - 75 + kPageH / 2};
  for (int page = 1; page <= 21; ++page) {
    if (page > 1) {
      ASSERT_TRUE(Command(kTipsNextCommand));
    }
    ASSERT_EQ(g_nTipFrame, page);
    const int frame = CGameplayState::GetPageFrame(page, 0);
    const std::vector<uint32_t> back = PagePicture(BackSurf());
    const auto at = [&back](int x, int y) { return back[size_t(y) * 1024 + x]; };
    EXPECT_EQ(at(512, 384 - 75), FrameColour(frame)) << "page " << page;
    const RECT box = Pages()->GetBoxRect();
    EXPECT_EQ(box.left, expected.left);
    EXPECT_EQ(box.top, expected.top);
    EXPECT_EQ(box.right, expected.right);
    EXPECT_EQ(box.bottom, expected.bottom);
    // The picture covers the box to its corners, and nothing outside it.
    EXPECT_EQ(at(expected.left, expected.top), FrameColour(frame)) << "page " << page;
    EXPECT_EQ(at(expected.right - 1, expected.bottom - 60), FrameColour(frame)) << "page " << page;
    EXPECT_NE(at(expected.left - 1, expected.top), FrameColour(frame)) << "page " << page;
    EXPECT_NE(at(expected.left, expected.top - 1), FrameColour(frame)) << "page " << page;
  }
  // Back to the first page, drawn again.
  for (int i = 0; i < 20; ++i) Command(kTipsPrevCommand);
  EXPECT_EQ(PageMiddle(), FrameColour(1));
}

TEST_F(GameplayStateTest, AMissingPagePictureFailsCleanly) {
  // Without the first page's picture the book does not open, rather than cover the screen unseen.
  MakePages({1});
  EXPECT_FALSE(Open());
  EXPECT_EQ(Pages(), nullptr);
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
  EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u);

  // A later page without its picture is not turned to: the book stays on the page it shows.
  MakePages({CGameplayState::GetPageFrame(3, 0)});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Command(kTipsNextCommand));
  ASSERT_EQ(g_nTipFrame, 2);
  cues.clear();
  EXPECT_TRUE(Command(kTipsNextCommand));
  EXPECT_EQ(g_nTipFrame, 2);
  EXPECT_EQ(PageMiddle(), FrameColour(CGameplayState::GetPageFrame(2, 0)));
  EXPECT_EQ(cues, (std::vector<std::string>{"GAME_BADCLICK"}));
  EXPECT_TRUE(CGameplayState::IsButtonEnabled(kTipsNextButton));
  EXPECT_TRUE(CGameplayState::IsButtonEnabled(kTipsPrevButton));
  // Closing still works, also when handed the command outside the state manager's handlers,
  // where popping deletes the screen at once.
  CGameplayState* pages = Pages();
  ASSERT_NE(pages, nullptr);
  m_Sink.Take();
  EXPECT_TRUE(pages->OnCommand(0, kMessageBoxOK, 0));
  const std::vector<PostedCommand> posted = m_Sink.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].command, 42200u);
  EXPECT_EQ(Pages(), nullptr);
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
}

}  // namespace
