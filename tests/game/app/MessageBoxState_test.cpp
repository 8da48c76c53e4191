// The modal message box over a running screen: opened, answered by keys and mouse, its result
// command, its button layout, and what happens to refused or failed boxes.
#include "game/app/MessageBoxState.h"

#include <SDL.h>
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
#include "devices/display/DirectDrawMgr.h"
#include "game/sound/Sounds.h"
#include "game/app/MessageBoxCtrls.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Vex.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

namespace {


// Opens boxes through CMessageBoxState::Do, sends keys and mouse events to the current state and
// reads the commands Deliver hands back. An answer is just posted at first; the box goes away, and
// the screen below returns, when Deliver runs. MessageBoxTest looks at commands, texts and layout,
// while MessageBoxCtrlTest gives the images plain colours and reads single pixels. The box's
// texts, buttons and fade settings are static members, and Do refuses a request while a box is
// open, so one box is closed before the next is opened, except where the refusal itself is tested.
constexpr int kId = 42064;
// A 400 x 300 box on a 1024 x 768 page: left 312, top 234, buttons' centres at y 496.
constexpr int kButtonY = 234 + 300 - 38;

class MessageBoxTest : public MessageBoxScreenTest {
 protected:
  void TearDown() override {
    MessageBoxScreenTest::TearDown();
    // Put back here as well as in the test, because an ASSERT that fails in between would leave
    // English off for the tests that follow.
    g_bLanguageIsEnglish = true;
  }

  static bool Open(int b1, int b2 = 0, int b3 = 0, int b4 = 0, const char* title = "Note", const char* body = "Hi") {
    return CMessageBoxState::Do(kId, title, body, b1, b2, b3, b4, false, 16, false);
  }
  static void Click(int x, int y) {
    // A button answers on release, so a click needs both halves at the same point.
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonDown(0, x, y); });
    g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnLButtonUp(0, x, y); });
  }
  static bool Key(int key) {
    return g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnKeyDown(key, 0); });
  }

};

TEST_F(MessageBoxTest, KeysCloseTheBoxWithTheirButton) {
  // Enter takes OK or Yes, Escape takes OK or No. Letters count as capitals only, the way Windows
  // key codes give them, so 'y' and 'n' do nothing. With the buttons 42121 and 42122, Enter and
  // Escape both answer kMessageBoxOK.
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
    // A value no button has, so an answer left from the last case cannot pass.
    CMessageBoxState::m_nButtonPressed = -1;
    ASSERT_TRUE(Open(c.b1, c.b2));
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(Key(c.key)) << "every key is consumed";
    std::vector<PostedCommand> seen = Deliver();
    if (c.pressed == 0) {
      EXPECT_TRUE(seen.empty());
      EXPECT_NE(Box(), nullptr);
      // The box is still open, and the next Open would be refused, so Escape clears it away.
      Key(27);
      Deliver();
      continue;
    }
    // The button's own command comes first, then the result command. From a key both carry kId;
    // from a mouse click the button's command carries 0.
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
  // Pressed on YES but let go at (700, 100), above the box's top edge at 234, so no answer is
  // posted.
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnLButtonDown(0, 448, kButtonY); });
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnLButtonUp(0, 700, 100); });
  EXPECT_TRUE(Deliver().empty()) << "a press released elsewhere closes nothing";
  ASSERT_NE(Box(), nullptr);

  // Frames and a repaint after a display change keep the box and its buttons where they were.
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  EXPECT_TRUE(Box()->OnRePaint(true));
  EXPECT_TRUE(Box()->OnPaint());
  EXPECT_EQ(Box()->GetGuiMgr().GetNumControls(), 2);
  Click(576, kButtonY);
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

TEST_F(MessageBoxTest, ButtonsStandOnOneLineSpreadByTheirCount) {
  struct Case {
    std::vector<int> buttons;
    // The centres lie evenly about 512: in the last row 328 + 696 and 450 + 574 both make 1024.
    // The gap is 128 for two buttons, 116 for three and 122 or 124 for four.
    std::vector<int> xs;
  } cases[] = {
      {{kMessageBoxOK}, {512}},
      {{kMessageBoxYes, kMessageBoxNo}, {448, 576}},
      {{kMessageBoxYes, kMessageBoxNo, kMessageBoxCancel}, {396, 512, 628}},
      {{kMessageBoxYes, kMessageBoxNo, kMessageBoxCancel, kMessageBoxOK}, {328, 450, 574, 696}},
  };
  for (const Case& c : cases) {
    std::vector<int> b = c.buttons;
    b.resize(4, 0);
    ASSERT_TRUE(Open(b[0], b[1], b[2], b[3]));
    CFenGuiMgr& gui = Box()->GetGuiMgr();
    std::vector<int> xs;
    for (CFenGuiCtrl* ctrl = gui.GetFirstControl(); ctrl; ctrl = gui.GetNextControl()) {
      EXPECT_EQ(ctrl->GetCenterY(), kButtonY);
      xs.push_back(ctrl->GetCenterX());
    }
    EXPECT_EQ(xs, c.xs);
    Key(27);
    Deliver();
    ASSERT_EQ(Box(), nullptr);
  }
}

TEST_F(MessageBoxTest, TitleIsUpperCasedInEnglishOnlyAndLongTextsAreCut) {
  // 300 characters are cut to 255 and 1500 to 1023. The title is put in capitals as well; the body
  // keeps its letters.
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
  // English goes back on before the image title, so that the true flag passed to Do is what keeps
  // HEADER_Set from capitals.
  g_bLanguageIsEnglish = true;
  ASSERT_TRUE(CMessageBoxState::Do(kId, "HEADER_Set", "x", kMessageBoxOK, 0, 0, 0, true, 16, false));
  EXPECT_STREQ(CMessageBoxState::m_sTitleText, "HEADER_Set") << "an image-set name is never changed";
  Key(13);
  Deliver();
}

TEST_F(MessageBoxTest, LongStringResourcesAreCutNotLost) {
  const std::string longTitle(400, 'r'), longBody(3000, 'q');
  SetStringResource(9001, longTitle.c_str());
  SetStringResource(9002, longBody.c_str());
  ASSERT_TRUE(CMessageBoxState::Do(kId, 9001, 9002, kMessageBoxOK, 0, 0, 0, false, 16, false));
  // Texts from resources are cut a little shorter than those passed directly: 253 instead of 255
  // and 1022 instead of 1023.
  EXPECT_EQ(std::string(CMessageBoxState::m_sTitleText), std::string(253, 'R'));
  EXPECT_EQ(std::string(CMessageBoxState::m_sBodyText), std::string(1022, 'q'));
  Key(13);
  Deliver();
  ASSERT_TRUE(CMessageBoxState::Do(kId, "T", 9999, kMessageBoxOK, 0, 0, 0, false, 16, false));
  EXPECT_STREQ(CMessageBoxState::m_sBodyText, "") << "a missing resource gives an empty body";
  Key(13);
  Deliver();
  SetStringResource(9001, nullptr);
  SetStringResource(9002, nullptr);
}

TEST_F(MessageBoxTest, TimeTheBoxWasOpenIsNotGameTime) {
  g_dwGameTime = 5000;
  ASSERT_TRUE(Open(kMessageBoxOK));
  // 10000 pass while the box is open; closing sets the clock back to 5000, the time at opening.
  g_dwGameTime = 15000;
  Key(13);
  Deliver();
  EXPECT_EQ(g_dwGameTime, 5000u);
}

TEST_F(MessageBoxTest, RequestWhileAScreenIsPushedIsRefusedAndChangesNothing) {
  ASSERT_TRUE(Open(kMessageBoxOK, 0, 0, 0, "First"));
  CMessageBoxState* first = Box();
  // The id, title and buttons differ from those of the first box, so a setting written before the
  // refusal would show in the checks below.
  EXPECT_FALSE(CMessageBoxState::Do(7, "Second", "x", kMessageBoxYes, kMessageBoxNo, 0, 0, false, 16, false));
  EXPECT_EQ(Box(), first);
  EXPECT_STREQ(CMessageBoxState::m_sTitleText, "FIRST");
  EXPECT_EQ(CMessageBoxState::m_nButton2, 0);
  // A refusal posts nothing, not even a result command for id 7. A box that fails to open is
  // different: it answers.
  EXPECT_TRUE(m_Sink.Take().empty());
  Key(13);
  const std::vector<PostedCommand> expected{{kMessageBoxOK, kId}, {kMessageBoxResultCommand, kId}};
  EXPECT_EQ(Deliver(), expected);
}

TEST_F(MessageBoxTest, BoxThatCannotBeShownIsNotLeftOpenAndAnswersAtOnce) {
  // Without its picture the box cannot start, so Do has to undo the push of the screen below.
  g_Vex.GetImageMgr()->RemoveImageSet("GAME_MESSAGEBOXES");
  // A leftover Yes that the failed box must replace by 0, or the caller would take it for an
  // answer.
  CMessageBoxState::m_nButtonPressed = kMessageBoxYes;
  EXPECT_FALSE(Open(kMessageBoxYes, kMessageBoxNo));
  EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u);
  EXPECT_FALSE(g_StateMgr.ExistSaveState());
  const std::vector<PostedCommand> expected{{kMessageBoxResultCommand, kId}};
  EXPECT_EQ(Deliver(), expected);
  EXPECT_EQ(CMessageBoxState::m_nButtonPressed, 0) << "no button was pressed";
}

TEST(MessageBoxButtons, TableMapsCommandsAndRows) {
  // Row 0 means no button. Commands the table lacks, such as 42045 and -1, map to it, and the rows
  // 14 and -1, which lie outside, map back to command 0.
  struct Case {
    int command, row;
  } cases[] = {{0, 0}, {42032, 1}, {42037, 4}, {42122, 13}, {42045, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(CMessageBoxState::ButtonTypeToButtonIndex(c.command), c.row) << c.command;
  EXPECT_EQ(CMessageBoxState::ButtonIndexToButtonType(14), 0);
  EXPECT_EQ(CMessageBoxState::ButtonIndexToButtonType(-1), 0);
  EXPECT_EQ(CMessageBoxState::ButtonIndexToButtonType(3), 42036);
}


// ---- the box's own controls ----

constexpr uint32_t kGrey = 0x808080, kRed = 0x0000C0, kYellow = 0x00D0D0;
// MakeSet is given the looks in this order: normal, pressed, disabled, hilited. The values leave
// out alpha, which is added where a surface is filled.
constexpr uint32_t kNormal = 0x00A000, kPressed = 0x004000, kDisabled = 0x606060, kHilited = 0xC00000;
// The OK button of a one-button box: 108 x 40 centred on (512, 496).
constexpr int kOkLeft = 512 - 54, kOkTop = kButtonY - 20;

class MessageBoxCtrlTest : public MessageBoxTest {
 protected:
  void SetUp() override {
    MessageBoxTest::SetUp();
    // A red box over a grey screen; buttons whose normal look lets the box show at one corner.
    MakeSet("GAME_MESSAGEBOXES", 400, 300, {kRed});
    MakeSet("GAME_BUTTONS_OK", 108, 40, {kNormal, kPressed, kDisabled, kHilited}, true);
    WorkSurf()->Fill(kGrey | 0xFF000000u);
  }
  // The move sets the look and OnUpdate draws it, so pixels may be read right afterwards. The
  // state is passed in because some boxes here never enter g_StateMgr.
  static void Move(CFenGameState& s, int x, int y) {
    s.OnMouseMove(0, x, y);
    s.OnUpdate();
  }
  int Surfaces() const { return g_Vex.GetDirectDrawMgr()->GetSurfaceCount(); }
};

TEST_F(MessageBoxCtrlTest, ButtonLookChangeRestoresWhatWasUnderIt) {
  ASSERT_TRUE(Open(kMessageBoxOK));
  auto* button = dynamic_cast<CMessageBoxButtonCtrl*>(Box()->GetGuiMgr().GetFirstControl());
  ASSERT_NE(button, nullptr);
  EXPECT_NE(button->GetSavedBackground(), nullptr);
  // The corner pixel is (459, 477). The normal look is see-through there and shows the red box,
  // the hilited look covers it, so the third step comes out red only if the saved background was
  // put back first.
  struct Step {
    int x, y;
    uint32_t corner, middle;
  } steps[] = {
      {5, 5, kRed, kNormal},
      {512, kButtonY, kHilited, kHilited},  // the hilited look covers the corner
      {5, 5, kRed, kNormal},                // and leaves it again
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "pointer at " << step.x << "," << step.y);
    Move(*Box(), step.x, step.y);
    EXPECT_EQ(BackAt(kOkLeft + 1, kOkTop + 1), step.corner);
    EXPECT_EQ(BackAt(512, kButtonY), step.middle);
    EXPECT_EQ(BackAt(kOkLeft - 1, kOkTop + 1), kRed) << "nothing drawn beside the button";
  }
  // The screen shows what the back page shows.
  EXPECT_EQ(PagePicture(WorkSurf())[size_t(kOkTop + 1) * 1024 + kOkLeft + 1], kRed);
}

// A dialog that keeps the controls it made once, as dialogs with their own controls do.
class KeptControlsBox : public CMessageBoxState {
 public:
  void AddGuiControls() override {
    // On a repaint the controls are still there and are kept. Making new ones would start without
    // saved backgrounds, and the next test needs controls that hold old ones.
    if (m_Gui.GetNumControls() > 0) return;
    m_Gui.Init(g_hWnd, nullptr);
    CMessageBoxButtonCtrl* button = MessageBox_CreateButton("GAME_BUTTONS_OK", 512, kButtonY, kMessageBoxOK, 640);
    ASSERT_NE(button, nullptr);
    m_Gui.AddControl(button, true);
  }
};

TEST_F(MessageBoxCtrlTest, RedrawnBoxDropsTheBackgroundsItsControlsSaved) {
  KeptControlsBox box;
  // Started directly and not through Do, so g_StateMgr does not hold this box and the test has to
  // call Term itself.
  ASSERT_TRUE(box.Init(kMessageBoxStateID, 0, nullptr, 0));
  Move(box, 512, kButtonY);
  ASSERT_EQ(BackAt(kOkLeft + 1, kOkTop + 1), kHilited);
  // The box picture changes and the box is redrawn, with the same button, still hilited.
  CImage* picture = g_Vex.GetImageMgr()->GetImage("GAME_MESSAGEBOXES", 1);
  picture->GetSurface()->Fill(kYellow | 0xFF000000u);
  EXPECT_TRUE(box.OnRePaint(true));
  ASSERT_EQ(box.GetGuiMgr().GetNumControls(), 1);
  EXPECT_EQ(BackAt(kOkLeft + 1, kOkTop + 1), kHilited);
  // Leaving the button puts back the copy beneath it. Red would mean a copy taken before the
  // repaint, yellow one taken after it.
  Move(box, 5, 5);
  EXPECT_EQ(BackAt(kOkLeft + 1, kOkTop + 1), kYellow) << "the old box's colour came back";
  EXPECT_EQ(BackAt(512, kButtonY), kNormal);
  box.Term();
}

TEST_F(MessageBoxCtrlTest, SavedBackgroundIsGivenBackWhenTheControlLetsGo) {
  const int before = Surfaces();
  ASSERT_TRUE(Open(kMessageBoxYes, kMessageBoxNo, kMessageBoxCancel));
  EXPECT_EQ(Surfaces(), before + 3) << "one copy under each button";
  Key(27);
  Deliver();
  EXPECT_EQ(Surfaces(), before) << "closing the box frees them";

  // Each way a control lets go of its copy. The drawer of a box must exist for it to draw.
  KeptControlsBox box;
  ASSERT_TRUE(box.Init(kMessageBoxStateID, 0, nullptr, 0));
  const int open = Surfaces();
  enum How { kReset, kTerm, kClear, kDelete };
  for (How how : {kReset, kTerm, kClear, kDelete}) {
    SCOPED_TRACE(how);
    auto* button = new CMessageBoxButtonCtrl();
    ASSERT_TRUE(button->Init(7, 300, 300, kMessageBoxOK, &g_Vex, "GAME_BUTTONS_OK", 0, 640));
    button->Draw();
    ASSERT_NE(button->GetSavedBackground(), nullptr);
    EXPECT_EQ(Surfaces(), open + 1);
    switch (how) {
      case kReset: button->ResetBackgroudSave(); break;
      case kTerm: button->Term(); break;
      case kClear: button->Clear(); break;
      // Set to null so that the delete after the switch does nothing in this case.
      case kDelete: delete button; button = nullptr; break;
    }
    // Checked before that delete, so the call in the switch must have freed the copy by itself.
    EXPECT_EQ(Surfaces(), open);
    delete button;
  }
  box.Term();
}

TEST_F(MessageBoxCtrlTest, CheckBoxAndSliderDrawOnTheBox) {
  KeptControlsBox box;
  ASSERT_TRUE(box.Init(kMessageBoxStateID, 0, nullptr, 0));
  MakeSet("CHECK", 20, 20, {kNormal, kPressed, kDisabled, kHilited});
  CMessageBoxRadioCtrl check;
  ASSERT_TRUE(check.Init(2, 400, 300, 1, 2, &g_Vex, "CHECK", 0, 640));
  // Hover changes nothing, on shows the pressed look, and disabled wins over on.
  struct Look {
    bool hilited, on, disabled;
    uint32_t shown;
  } looks[] = {
      {true, false, false, kNormal},  // no hover look on a box
      {false, true, false, kPressed}, {true, true, false, kPressed}, {false, true, true, kDisabled},
  };
  for (const Look& look : looks) {
    look.hilited ? check.SetHilited() : check.ClearHilited();
    check.SetState(look.on ? 1 : 0);
    look.disabled ? check.SetDisabled() : check.ClearDisabled();
    check.Draw();
    EXPECT_EQ(BackAt(400, 300), look.shown) << look.hilited << look.on << look.disabled;
  }

  // Track frame at the track image position, thumb on top at the value's place.
  MakeSet("SLIDER", 10, 10, {kHilited, kNormal});
  CMessageBoxSliderCtrl slider;
  // The range is 0 to 100 and the value 0, which puts the thumb at the start of its path, (350,
  // 250), drawn with the first image; the second is the track at (340, 250).
  ASSERT_TRUE(slider.Init(3, 0, 0, 0, &g_Vex, "SLIDER", 350, 250, 450, 250, 0, 100, 0, 340, 250, true, g_hWnd, 0, 0));
  slider.Draw();
  EXPECT_EQ(BackAt(340, 250), kNormal);
  EXPECT_EQ(BackAt(350, 250), kHilited);
  check.Term();
  slider.Term();
  box.Term();
}

// ---- fades, sound and cursor ----

TEST_F(MessageBoxCtrlTest, FadesEndWithTheBoxShownThenGone) {
  CMessageBoxState::m_bDoFades = true;
  CMessageBoxState::m_nFadeTimeMS = 30;
  const int inBox = 312 + 5, outside = 100;
  for (bool darken : {false, true}) {
    SCOPED_TRACE(darken ? "darkened" : "plain");
    ASSERT_TRUE(CMessageBoxState::Do(kId, "T", "B", kMessageBoxOK, 0, 0, 0, false, 16, darken));
    // No frame is run in between: the fade in is over by the time Do returns.
    EXPECT_EQ(BackAt(inBox, 234 + 5), kRed) << "faded in to opaque";
    EXPECT_EQ(BackAt(512, kButtonY), kNormal);
    const uint32_t behind = BackAt(outside, outside);
    if (darken) {
      // Grey 128 seen through black at transparency 128: about half as bright.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(int(behind >> (8 * c) & 0xFF), 64, 2);
    } else {
      EXPECT_EQ(behind, kGrey);
    }
    Key(13);
    Deliver();
    EXPECT_EQ(BackAt(inBox, 234 + 5), kGrey) << "faded out: the screen is back as it was";
    EXPECT_EQ(BackAt(outside, outside), kGrey);
    EXPECT_FALSE(CMessageBoxState::m_bDialogTransitionFade);
  }
}

TEST_F(MessageBoxCtrlTest, TransitionKeepsTheOldBoxUntilTheNextOneFadesIn) {
  ASSERT_TRUE(Open(kMessageBoxOK));
  CMessageBoxState::SetupTransitionFade();
  EXPECT_FALSE(CMessageBoxState::m_bDialogTransitionFade) << "only with fades on";
  Key(13);
  Deliver();

  CMessageBoxState::m_bDoFades = true;
  CMessageBoxState::m_nFadeTimeMS = 30;
  ASSERT_TRUE(Open(kMessageBoxOK));
  // Called while the box is open, so its closing skips the fade out. The flag then lives on until
  // the next box opens.
  CMessageBoxState::SetupTransitionFade();
  EXPECT_TRUE(CMessageBoxState::m_bDialogTransitionFade);
  Key(13);
  Deliver();
  EXPECT_TRUE(CMessageBoxState::m_bDialogTransitionFade) << "the closing box did not fade out";
  EXPECT_EQ(BackAt(312 + 5, 234 + 5), kRed) << "it is still shown";
  WorkSurf()->Fill(kGrey | 0xFF000000u);  // the screen below redraws itself under the next box
  ASSERT_TRUE(Open(kMessageBoxYes, kMessageBoxNo));
  EXPECT_FALSE(CMessageBoxState::m_bDialogTransitionFade) << "the next box took it over";
  EXPECT_EQ(BackAt(312 + 5, 234 + 5), kRed);
  // The flag is clear now, so this box does fade out, down to the grey drawn under it and not to
  // the old red box.
  Key(27);
  Deliver();
  EXPECT_EQ(BackAt(312 + 5, 234 + 5), kGrey);
}

TEST_F(MessageBoxCtrlTest, OpeningPlaysThePopUpSoundExceptForHowToPlayAndModeAndShowsTheCursor) {
  WAVEFORMATEX format{};
  // Plain PCM, mono, 16 bits. The sizes have to agree: 2 bytes a block, times 22050 samples, gives
  // 44100 bytes a second.
  format.wFormatTag = 1;
  format.nChannels = 1;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 44100;
  CSound* popup = g_Vex.GetSoundMgr()->AddSound(kSoundDialogPopup, &format, 4000, SOUND_BUFFER_CAPS);
  ASSERT_NE(popup, nullptr);
  struct Case {
    DWORD state;
    bool sound;
  } cases[] = {{kMessageBoxStateID, true}, {6, true}, {21, false}, {27, false}, {30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Hidden first, so that the cursor seen after Init was shown by Init.
    ShowCursor(FALSE);
    ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    CMessageBoxState box;
    ASSERT_TRUE(box.Init(c.state, 0, nullptr, 0));
    EXPECT_EQ(popup->IsBufPlaying() != 0, c.sound);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // Otherwise the sound from state 6 could still be playing when state 21 is checked for
    // silence.
    g_Vex.GetSoundMgr()->StopAll();
    box.Term();
  }
}

}  // namespace
