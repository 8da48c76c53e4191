// The modal message box over a running screen: opened, answered by keys and mouse, its result
// command, its button layout, and what happens to refused or failed boxes.
#include "game/town/MessageBoxState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/rez/RezMgr.h"
#include "game/MessageBoxScreen.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiButtonCtrl.h"
#include "framework/FenGuiTestSink.h"
#include "base/platform/WinMisc.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

namespace {


constexpr int kId = 42064;
// A 400 x 300 box on a 1024 x 768 page: left 312, top 234, buttons' centres at y 496.
constexpr int kButtonY = 234 + 300 - 38;

// Input goes to whichever state is current, so the same helpers reach the box while it is open and
// the screen below once it has closed. Answers are posted, not acted on at once: a box stays open
// until Deliver has passed the commands on. TearDown restores English because one test switches it
// off.
class MessageBoxTest : public MessageBoxScreenTest {
 protected:
  void TearDown() override {
    MessageBoxScreenTest::TearDown();
    g_bLanguageIsEnglish = true;
  }

  static bool Open(int b1, int b2 = 0, int b3 = 0, int b4 = 0, const char* title = "Note", const char* body = "Hi") {
    return CMessageBoxState::Do(kId, title, body, b1, b2, b3, b4, false, 16, false);
  }
  // Press and release go to the same point, which is what a button needs to fire. The current
  // state is looked up again for the release.
  static void Click(int x, int y) {
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonDown(0, x, y); });
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonUp(0, x, y); });
  }
  static bool Key(int key) {
    return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnKeyDown(key, 0); });
  }

};

// Enter and Space take the first button and Escape the refusing one, or OK where that is all there
// is. With two custom buttons, both Enter and Escape answer OK. Key codes for letters are the
// upper-case ones, so 'y' and 'n' stand for other keys and must do nothing.
TEST_F(MessageBoxTest, KeysCloseTheBoxWithTheirButton) {
  struct Case {
    int b1, b2;
    int key;
    int pressed;  // 0: the key does nothing
  } cases[] = {
      {kMessageBoxOK, 0, 13, kMessageBoxOK},       {kMessageBoxOK, 0, 32, kMessageBoxOK},
      {kMessageBoxOK, 0, 27, kMessageBoxOK},       {kMessageBoxOK, 0, 'N', 0},
      {kMessageBoxYes, kMessageBoxNo, 13, kMessageBoxYes}, {kMessageBoxYes, kMessageBoxNo, 'Y', kMessageBoxYes},
      {kMessageBoxYes, kMessageBoxNo, 27, kMessageBoxNo},  {kMessageBoxYes, kMessageBoxNo, 'N', kMessageBoxNo},
      {kMessageBoxYes, kMessageBoxNo, 'y', 0},     {kMessageBoxYes, kMessageBoxNo, 'n', 0},
      {42121, 42122, 13, kMessageBoxOK},           {42121, 42122, 27, kMessageBoxOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.b1 << "/" << c.b2 << " key " << c.key);
    // Preset to a value that no button has, so an answer left from the previous row cannot pass
    // for this one.
    CMessageBoxState::m_nButtonPressed = -1;
    ASSERT_TRUE(Open(c.b1, c.b2));
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(Key(c.key)) << "every key is consumed";
    std::vector<PostedCommand> seen = Deliver();
    if (c.pressed == 0) {
      EXPECT_TRUE(seen.empty());
      EXPECT_NE(Box(), nullptr);
      // The ignored key left the box open, and a new one is refused while it is up, so Escape
      // closes it before the next row.
      Key(27);
      Deliver();
      continue;
    }
    // The button's own command comes first and the result command second. Both carry the box's id
    // when a key gave the answer.
    const std::vector<PostedCommand> expected{{DWORD(c.pressed), kId}, {kMessageBoxResultCommand, kId}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(CMessageBoxState::m_nButtonPressed, c.pressed);
    EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u) << "the box is gone, the screen below is back";
    EXPECT_FALSE(g_StateMgr.ExistSaveState());
  }
}

TEST_F(MessageBoxTest, MouseClosesTheBoxOnlyWithAClickOnAButton) {
  ASSERT_TRUE(Open(kMessageBoxYes, kMessageBoxNo));
  // C = 512; w1 = 108: YES at 448, NO at 576.
  Click(512, 300);  // on the box, off the buttons
  // The press lands on YES but the release is far from it, and both halves must hit the same
  // button for a click.
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnLButtonDown(0, 448, kButtonY); });
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnLButtonUp(0, 700, 100); });
  EXPECT_TRUE(Deliver().empty()) << "a press released elsewhere closes nothing";
  ASSERT_NE(Box(), nullptr);

  // Frames and a repaint after a display change keep the box and its buttons where they were.
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  EXPECT_TRUE(Box()->OnRePaint(true));
  EXPECT_TRUE(Box()->OnPaint());
  // Repainting must not add the buttons a second time.
  EXPECT_EQ(Box()->GetGuiMgr().GetNumControls(), 2);
  Click(576, kButtonY);
  // With the mouse, the button's command carries 0 instead of the box's id. The result command has
  // the id either way, so that is the one that tells which box was answered.
  const std::vector<PostedCommand> expected{{kMessageBoxNo, 0}, {kMessageBoxResultCommand, kId}};
  EXPECT_EQ(Deliver(), expected);
  EXPECT_EQ(CMessageBoxState::m_nButtonPressed, kMessageBoxNo);
  EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u);

  ASSERT_TRUE(Open(kMessageBoxOK));
  Click(512, kButtonY);
  const std::vector<PostedCommand> ok{{kMessageBoxOK, 0}, {kMessageBoxResultCommand, kId}};
  EXPECT_EQ(Deliver(), ok);
  EXPECT_EQ(CMessageBoxState::m_nButtonPressed, kMessageBoxOK);
}

// The buttons stay centred on 512 and move closer together as their number grows: 128 apart for
// two, 116 for three, and about 123 for four.
TEST_F(MessageBoxTest, ButtonsStandOnOneLineSpreadByTheirCount) {
  struct Case {
    std::vector<int> buttons;
    std::vector<int> xs;
  } cases[] = {
      {{kMessageBoxOK}, {512}},
      {{kMessageBoxYes, kMessageBoxNo}, {448, 576}},
      {{kMessageBoxYes, kMessageBoxNo, kMessageBoxCancel}, {396, 512, 628}},
      {{kMessageBoxYes, kMessageBoxNo, kMessageBoxCancel, kMessageBoxOK}, {328, 450, 574, 696}},
  };
  for (const Case& c : cases) {
    std::vector<int> b = c.buttons;
    // Zeros fill the unused places, and a zero means no button.
    b.resize(4, 0);
    ASSERT_TRUE(Open(b[0], b[1], b[2], b[3]));
    CFenGuiMgr& gui = Box()->GetGuiMgr();
    std::vector<int> xs;
    for (CFenGuiCtrl* ctrl = gui.GetFirstControl(); ctrl; ctrl = gui.GetNextControl()) {
      EXPECT_EQ(ctrl->GetCenterY(), kButtonY);
      xs.push_back(ctrl->GetCenterX());
    }
    // The whole list is compared, so the number of controls and their order from left to right are
    // tested along with the positions.
    EXPECT_EQ(xs, c.xs);
    Key(27);
    Deliver();
    // The box must really be gone, as the next Open would otherwise be refused.
    ASSERT_EQ(Box(), nullptr);
  }
}

// Texts passed directly keep at most 255 characters of the title and 1023 of the body; the rest is
// dropped and the box still opens.
TEST_F(MessageBoxTest, TitleIsUpperCasedInEnglishOnlyAndLongTextsAreCut) {
  const std::string longTitle(300, 't'), longBody(1500, 'b');
  ASSERT_TRUE(Open(kMessageBoxOK, 0, 0, 0, longTitle.c_str(), longBody.c_str()));
  EXPECT_EQ(std::string(CMessageBoxState::m_sTitleText), std::string(255, 'T'));
  EXPECT_EQ(std::string(CMessageBoxState::m_sBodyText), std::string(1023, 'b'));
  Key(13);
  Deliver();
  EXPECT_STREQ(CMessageBoxState::m_sTitleText, "") << "each box starts afresh";

  g_bLanguageIsEnglish = false;
  ASSERT_TRUE(Open(kMessageBoxOK, 0, 0, 0, "Hinweis"));
  EXPECT_STREQ(CMessageBoxState::m_sTitleText, "Hinweis");
  Key(13);
  Deliver();
  // English is switched back on before the last box, so only the image-set flag can be what keeps
  // the name from being upper-cased.
  g_bLanguageIsEnglish = true;
  ASSERT_TRUE(CMessageBoxState::Do(kId, "HEADER_Set", "x", kMessageBoxOK, 0, 0, 0, true, 16, false));
  EXPECT_STREQ(CMessageBoxState::m_sTitleText, "HEADER_Set") << "an image-set name is never changed";
  Key(13);
  Deliver();
}

// Texts from string resources are cut slightly earlier than texts passed directly, at 253 and 1022
// characters. The title is still upper-cased after loading.
TEST_F(MessageBoxTest, LongStringResourcesAreCutNotLost) {
  const std::string longTitle(400, 'r'), longBody(3000, 'q');
  SetStringResource(9001, longTitle.c_str());
  SetStringResource(9002, longBody.c_str());
  ASSERT_TRUE(CMessageBoxState::Do(kId, 9001, 9002, kMessageBoxOK, 0, 0, 0, false, 16, false));
  EXPECT_EQ(std::string(CMessageBoxState::m_sTitleText), std::string(253, 'R'));
  EXPECT_EQ(std::string(CMessageBoxState::m_sBodyText), std::string(1022, 'q'));
  Key(13);
  Deliver();
  ASSERT_TRUE(CMessageBoxState::Do(kId, "T", 9999, kMessageBoxOK, 0, 0, 0, false, 16, false));
  EXPECT_STREQ(CMessageBoxState::m_sBodyText, "") << "a missing resource gives an empty body";
  Key(13);
  Deliver();
  // The strings were added for this test only, and null takes them out again.
  SetStringResource(9001, nullptr);
  SetStringResource(9002, nullptr);
}

// The clock is put back to its value at opening when the box closes, so the 10 s it stood open do
// not count for timers that use the game time.
TEST_F(MessageBoxTest, TimeTheBoxWasOpenIsNotGameTime) {
  g_dwGameTime = 5000;
  ASSERT_TRUE(Open(kMessageBoxOK));
  g_dwGameTime = 15000;
  Key(13);
  Deliver();
  EXPECT_EQ(g_dwGameTime, 5000u);
}

// Only one screen can be pushed at a time. A second request returns false, leaves the first box's
// text and buttons alone and posts nothing, so a caller with id 7 must go by the return value, as
// no result command will follow.
TEST_F(MessageBoxTest, RequestWhileAScreenIsPushedIsRefusedAndChangesNothing) {
  ASSERT_TRUE(Open(kMessageBoxOK, 0, 0, 0, "First"));
  CMessageBoxState* first = Box();
  EXPECT_FALSE(CMessageBoxState::Do(7, "Second", "x", kMessageBoxYes, kMessageBoxNo, 0, 0, false, 16, false));
  EXPECT_EQ(Box(), first);
  EXPECT_STREQ(CMessageBoxState::m_sTitleText, "FIRST");
  EXPECT_EQ(CMessageBoxState::m_nButton2, 0);
  EXPECT_TRUE(m_Sink.Take().empty());
  Key(13);
  const std::vector<PostedCommand> expected{{kMessageBoxOK, kId}, {kMessageBoxResultCommand, kId}};
  EXPECT_EQ(Deliver(), expected);
}

TEST_F(MessageBoxTest, BoxThatCannotBeShownIsNotLeftOpenAndAnswersAtOnce) {
  // Without its image set the box cannot be shown, which forces the failure.
  g_Vex.GetImageMgr()->RemoveImageSet("GAME_MESSAGEBOXES");
  CMessageBoxState::m_nButtonPressed = kMessageBoxYes;
  EXPECT_FALSE(Open(kMessageBoxYes, kMessageBoxNo));
  EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u);
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
  // Unlike a refused request, a box that fails to open still posts its result command, so a caller
  // waiting for that id is not left without an answer.
  const std::vector<PostedCommand> expected{{kMessageBoxResultCommand, kId}};
  EXPECT_EQ(Deliver(), expected);
  EXPECT_EQ(CMessageBoxState::m_nButtonPressed, 0) << "no button was pressed";
}

// Both lookups answer 0 for what they do not know. This includes 42045, which lies between known
// commands, so the mapping is not a plain subtraction. Row 13 is found for a command, while row 14
// is already past the end.
TEST(MessageBoxButtons, TableMapsCommandsAndRows) {
  struct Case {
    int command, row;
  } cases[] = {{0, 0}, {42032, 1}, {42037, 4}, {42122, 13}, {42045, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(CMessageBoxState::ButtonTypeToButtonIndex(c.command), c.row) << c.command;
  EXPECT_EQ(CMessageBoxState::ButtonIndexToButtonType(14), 0);
  EXPECT_EQ(CMessageBoxState::ButtonIndexToButtonType(-1), 0);
  EXPECT_EQ(CMessageBoxState::ButtonIndexToButtonType(3), 42036);
}

}  // namespace
