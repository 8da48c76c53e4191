// The Dlg_ helpers: the about text, number and string prompts on scripted dialogs, alerts with
// numbered and localised texts, and the message-box shortcuts over a running screen.
#include "game/app/DlgFuncs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fen/FenInfoLoad.h"
#include "base/platform/BrowseWeb.h"
#include "base/platform/DialogScript.h"
#include "game/RecordingAlerts.h"
#include "base/platform/MessageBox.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMisc.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "framework/FenClicks.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiTestSink.h"
#include "game/MessageBoxScreen.h"
#include "game/app/MessageBoxState.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

namespace {

// Loads a single [string] entry into the global g_FenInfo, where the Dlg_ helpers look texts up by
// key. The ASSERT ends just this helper when loading fails; the calling test runs on and then
// fails on the text it expected.
void SetText(const char* key, const std::string& text) {
  const std::string entry = std::string("[string]\nID=") + key + "\nval=" + text + "\n";
  ASSERT_TRUE(g_FenInfo.LoadFromBuf(entry.data(), static_cast<int32_t>(entry.size())));
}

// `size` is the whole capacity of the buffer, terminator included: "Version %s" with "123456789"
// and size 12 keeps 11 characters, "Version 123". The rows also fix that a null format gives an
// empty string and that other percent sequences are copied as they stand.
TEST(DlgAbout, OnlyTheFirstStringSlotTakesTheVersion) {
  const struct {
    const char* format;
    const char* version;
    size_t size;
    const char* expected;
  } rows[] = {
      {"Version %s.", "2.1", 64, "Version 2.1."},
      {"%s then %s", "2.1", 64, "2.1 then %s"},
      {"%n%d %x %s %%", "v", 64, "%n%d %x v %%"},
      {"no slot", "2.1", 64, "no slot"},
      {"Version %s", "123456789", 12, "Version 123"},
      {"abcdef", "x", 4, "abc"},
      {"", "2.1", 8, ""},
      {nullptr, "2.1", 8, ""},
      {"%", "2.1", 8, "%"},
  };
  for (const auto& r : rows) {
    char out[80];
    // The '#' filling makes a write past the end visible. With size 4, "abc" and its terminator
    // take out[0] to out[3], so out[4] must still be '#'. A row's size has to stay below 80,
    // because out[r.size] is read.
    std::memset(out, '#', sizeof(out));
    Dlg_FormatAbout(r.format, r.version, out, r.size);
    EXPECT_STREQ(out, r.expected) << (r.format ? r.format : "(null)");
    EXPECT_EQ(out[r.size], '#') << "nothing written past the buffer";
  }
}

// A made-up instance that merely has to differ from null: the prompts and dialogs below show
// nothing when given a null one.
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(1));

// Runs the helpers against scripted dialogs and recorded alerts. A test queues the steps first and
// then makes the call, since the call comes back when the dialog has ended; what was shown is read
// afterwards.
class DlgPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageBox_SetBackend(&m_Alerts);
    g_FenInfo.Clear();
    // In the two prompt windows 1001 holds the question. The answer is typed into 1002 for a
    // number and into 2021 for a string.
    m_Backend.DefineWindow("GET_NUMBER", {Ctl(1001), Ctl(1002), Ctl(IDOK), Ctl(IDCANCEL)});
    m_Backend.DefineWindow("GET_STRING", {Ctl(1001), Ctl(2021), Ctl(IDOK), Ctl(IDCANCEL)});
    m_Backend.DefineWindow("PLAIN", {Ctl(IDOK), Ctl(IDCANCEL)});
    // 9101 and 9102 are the string resources that exist; the tests use 9999 as a number without a
    // text.
    SetStringResource(9101, "Pick a number");
    SetStringResource(9102, "Question");
  }
  void TearDown() override {
    // The alert backend is a member of this fixture, so the global pointer to it must be dropped
    // before the fixture is destroyed. The string resources and g_FenInfo are global too and would
    // otherwise reach later tests.
    MessageBox_SetBackend(nullptr);
    SetStringResource(9101, nullptr);
    SetStringResource(9102, nullptr);
    g_FenInfo.Clear();
  }
  static CDialogScriptBackend::Control Ctl(int32_t id) {
    CDialogScriptBackend::Control c;
    c.id = id;
    return c;
  }
  static std::string Item(const CDialogScriptBackend::Record& r, int id) {
    const CDialogScriptBackend::Control* c = r.Find(id);
    // "(none)" keeps a control that is absent apart from one whose text is empty, which the tests
    // expect in places.
    return c ? c->text : "(none)";
  }

  CDialogScriptBackend m_Backend;
  // Declared after m_Backend because it takes its address; members are destroyed in reverse order,
  // so the scope ends while the backend still exists.
  CDialogBackendScope m_Scope{&m_Backend};
  RecordingAlerts m_Alerts;
};

TEST_F(DlgPlatformTest, NumberPromptAnswersTheFieldOrZero) {
  m_Backend.Type(1002, "42");
  m_Backend.Hit(IDOK);
  EXPECT_EQ(Dlg_GetNumber(kInstance, "How many?", "Houses", nullptr), 42);
  ASSERT_EQ(m_Backend.Shown().size(), 1u);
  EXPECT_EQ(m_Backend.Shown()[0].name, "GET_NUMBER");
  EXPECT_EQ(m_Backend.Shown()[0].title, "Houses");
  EXPECT_EQ(Item(m_Backend.Shown()[0], 1001), "How many?");

  m_Backend.Type(1002, "42");
  m_Backend.Hit(IDCANCEL);
  EXPECT_EQ(Dlg_GetNumber(kInstance, 9101, 9102, nullptr), 0) << "Cancel answers 0 like an entered 0";
  ASSERT_EQ(m_Backend.Shown().size(), 2u);
  EXPECT_EQ(m_Backend.Shown()[1].title, "Question");
  EXPECT_EQ(Item(m_Backend.Shown()[1], 1001), "Pick a number");

  // A named window clears the prompt texts of the last call.
  m_Backend.Type(1002, "7");
  m_Backend.Hit(IDOK);
  EXPECT_EQ(Dlg_GetNumber(kInstance, "GET_NUMBER", nullptr), 7);
  EXPECT_EQ(Item(m_Backend.Shown()[2], 1001), "");

  // Missing pieces show nothing.
  EXPECT_EQ(Dlg_GetNumber(kInstance, 9999, "t", nullptr), 0);
  EXPECT_EQ(Dlg_GetNumber(kInstance, 9101, 9999, nullptr), 0);
  EXPECT_EQ(Dlg_GetNumber(nullptr, "GET_NUMBER", nullptr), 0);
  EXPECT_EQ(Dlg_GetNumber(kInstance, static_cast<const char*>(nullptr), nullptr), 0);
  // Still three windows: none of the four calls above opened one. They answer 0, whereas a window
  // name that cannot be built answers -1.
  EXPECT_EQ(m_Backend.Shown().size(), 3u);
  EXPECT_EQ(Dlg_GetNumber(kInstance, "NO_SUCH_WINDOW", nullptr), -1) << "a window that cannot be built";
}

TEST_F(DlgPlatformTest, StringPromptAnswersTheSharedBufferOrNull) {
  m_Backend.Type(2021, "Oakford");
  m_Backend.Hit(IDOK);
  char* answer = Dlg_GetString(kInstance, "Town name?", "Name", nullptr, "Elmwick");
  // The answer is never freed here, and each one is checked before the next prompt is opened.
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "Oakford");
  EXPECT_EQ(Item(m_Backend.Shown()[0], 1001), "Town name?");

  // The initial text is offered; an emptied field is an empty answer, not null.
  m_Backend.Call([](HWND h) {
    char seen[64] = {};
    // This step runs inside the open dialog and ahead of the queued Type, so the field still holds
    // the text it was offered.
    GetDlgItemText(h, 2021, seen, sizeof(seen));
    EXPECT_STREQ(seen, "Elmwick");
  });
  m_Backend.Type(2021, "");
  m_Backend.Hit(IDOK);
  answer = Dlg_GetString(kInstance, "GET_STRING", nullptr, "Elmwick");
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "");

  // 400 characters typed come back as 255: longer input is cut without any error.
  m_Backend.Type(2021, std::string(400, 'x'));
  m_Backend.Hit(IDOK);
  answer = Dlg_GetString(kInstance, 9101, "Name", nullptr, "");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(std::string(answer), std::string(255, 'x'));

  // Null stands for a cancelled prompt, and below also for one that was not shown, so a caller has
  // to test for it before reading the answer.
  m_Backend.Hit(IDCANCEL);
  EXPECT_EQ(Dlg_GetString(kInstance, 9101, 9102, nullptr, "a"), nullptr);
  const size_t shown = m_Backend.Shown().size();
  EXPECT_EQ(Dlg_GetString(kInstance, 9999, "t", nullptr, "a"), nullptr);
  EXPECT_EQ(Dlg_GetString(nullptr, "GET_STRING", nullptr, "a"), nullptr);
  EXPECT_EQ(m_Backend.Shown().size(), shown);
}

// OK, Cancel and a dialog that never opened all answer 0, so the result tells nothing apart; the
// count of shown windows does.
TEST_F(DlgPlatformTest, SimpleDialogsEndOnEitherButton) {
  for (int button : {IDOK, IDCANCEL}) {
    m_Backend.Hit(button);
    EXPECT_EQ(Dlg_DoSimpleDialog(kInstance, "PLAIN", nullptr), 0);
  }
  EXPECT_EQ(m_Backend.Shown().size(), 2u);
  EXPECT_EQ(Dlg_DoSimpleDialog(nullptr, "PLAIN", nullptr), 0);
  EXPECT_EQ(Dlg_DoCustomDialog(kInstance, "PLAIN", nullptr, nullptr), 0);
  EXPECT_EQ(m_Backend.Shown().size(), 2u);
}

std::vector<std::string> g_Opened;
int RecordingOpener(const char* url) {
  g_Opened.push_back(url);
  return 0;
}

TEST_F(DlgPlatformTest, WebClickDialogHandsTheMouseToTheSpots) {
  CDialogScriptBackend::Control link = Ctl(1003);
  link.text = "https://example.org/news";
  link.hasBounds = true;
  link.left = 10, link.top = 40, link.right = 110, link.bottom = 60;
  m_Backend.DefineWindow("LINKS", {link, Ctl(IDOK), Ctl(IDCANCEL)});
  Utils_SetUrlOpener(RecordingOpener);
  g_Opened.clear();
  ASSERT_TRUE(g_FenClicks.Init(nullptr, nullptr, nullptr, nullptr));
  // The spot is given by control id alone; its rectangle and address come from the control, as the
  // address opened below shows.
  ASSERT_TRUE(g_FenClicks.AddSpot(1003));
  // Far right and just above the top: x is the unsigned low half, y the signed high half.
  ASSERT_TRUE(g_FenClicks.AddSpot(RECT{39990, -10, 40020, 5}, "https://far.example", 0));

  // Move, press and release at (50, 50) lie inside the link's 10..110 by 40..60 and open it once,
  // on the release.
  m_Backend.Mouse(kDialogMouseMove, 0, 50, 50);
  m_Backend.Mouse(kDialogLButtonDown, kDialogKeyLButton, 50, 50);
  m_Backend.Mouse(kDialogLButtonUp, 0, 50, 50);
  // A release without a press before it still opens the spot. Read as signed, x 40000 would be
  // -25536 and miss 39990..40020; read as unsigned, y -3 would be 65533 and miss -10..5.
  m_Backend.Mouse(kDialogLButtonUp, 0, 40000, -3);
  m_Backend.Mouse(kDialogLButtonUp, 0, 300, 300);
  m_Backend.Hit(IDCANCEL);
  EXPECT_EQ(Dlg_DoWebClickDialog(kInstance, "LINKS", nullptr), 0);
  EXPECT_EQ(g_Opened, (std::vector<std::string>{"https://example.org/news", "https://far.example"}));
  // No steps left means the release at (300, 300) was delivered as well, and it opened nothing.
  EXPECT_EQ(m_Backend.StepsLeft(), 0u);
  EXPECT_EQ(Dlg_DoWebClickDialog(kInstance, nullptr, nullptr), 0);

  g_FenClicks.Term();
  Utils_SetUrlOpener(nullptr);
}

TEST_F(DlgPlatformTest, AlertsAnswerOrReportAMissingText) {
  // `answer` is the position of the button pressed: 1 becomes IDYES in a yes/no question and IDOK
  // in a plain box, 2 becomes IDNO.
  m_Alerts.answer = 1;
  EXPECT_EQ(Dlg_AskYesNoQuestion("Save?", "Town", nullptr), IDYES);
  m_Alerts.answer = 2;
  EXPECT_EQ(Dlg_AskYesNoQuestion(kInstance, 9101, "Town", nullptr), IDNO);
  m_Alerts.answer = 1;
  EXPECT_EQ(Dlg_DoMessageBox(kInstance, 9101, 9102, nullptr, MB_OK), IDOK);
  ASSERT_EQ(m_Alerts.shown.size(), 3u);
  EXPECT_EQ(m_Alerts.shown[2].caption + m_Alerts.shown[2].text, "QuestionPick a number");
  const size_t shown = m_Alerts.shown.size();
  // A missing text answers 2, the value of IDCANCEL. That is neither IDYES nor IDNO, so a caller
  // comparing with IDNO would not take it for a refusal.
  EXPECT_EQ(Dlg_AskYesNoQuestion(kInstance, 9999, "Town", nullptr), 2);
  EXPECT_EQ(Dlg_AskYesNoQuestion(kInstance, 9101, 9999, nullptr), 2);
  EXPECT_EQ(Dlg_DoMessageBox(kInstance, 9999, "Town", nullptr, MB_OK), 2);
  EXPECT_EQ(m_Alerts.shown.size(), shown) << "a missing text shows nothing";
}

TEST_F(DlgPlatformTest, LocalisedAlertFallsBackToTheProductTitle) {
  SetText("MSG_DISK", "The disk is full");
  m_Alerts.answer = 1;
  EXPECT_EQ(Dlg_DoFifMessageBox("MSG_DISK", "MSG_NO_TITLE", nullptr, MB_OK), IDOK);
  ASSERT_EQ(m_Alerts.shown.size(), 1u);
  const AlertRequest& a = m_Alerts.shown[0];
  // Caption and text are searched as one string, so the test does not fix which of them carries
  // the product title.
  const std::string all = a.caption + "|" + a.text;
  EXPECT_NE(all.find("The disk is full"), std::string::npos) << all;
  EXPECT_NE(all.find("Ardenvale 4: Sunward"), std::string::npos) << all;
}



// A play screen under the shortcuts' boxes; the commands the boxes post are what the test sees.
class DlgShortcutTest : public MessageBoxScreenTest {
 protected:
  void SetUp() override {
    g_FenInfo.Clear();
    MessageBoxScreenTest::SetUp();
  }
  void TearDown() override {
    MessageBoxScreenTest::TearDown();
    g_FenInfo.Clear();
  }
  // Presses a key on the current screen, 13 for Enter or 27 for Escape, and returns the commands
  // that followed. Deliver works in rounds, so a command posted while another is handled is
  // returned too.
  std::vector<PostedCommand> Answer(int key) {
    g_StateMgr.CallCurState([&](CFenGameState& st) { return st.OnKeyDown(key, 0); });
    return Deliver();
  }
};

TEST_F(DlgShortcutTest, AboutBoxTakesTheLocalisedTextLiterally) {
  SetText("MSG_ABOUT", "Town %n%d %x, version %s (100%)");
  const char* saved = g_sVersionString;
  g_sVersionString = "4.2";
  Dlg_DoAbout();
  // Put back before the first assertion, so a failing ASSERT cannot leave the test's version
  // behind. The box has its finished text by then.
  g_sVersionString = saved;
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(CMessageBoxState::m_nID, kAboutDialogId);
  EXPECT_STREQ(CMessageBoxState::m_sBodyText, "Town %n%d %x, version 4.2 (100%)");
  EXPECT_EQ(CMessageBoxState::m_nBodyFontSize, 13);
  EXPECT_TRUE(CMessageBoxState::m_bDoDarken);
  // A box reports twice, first with the button's own command and then with the common result
  // command, both carrying the box's id.
  const std::vector<PostedCommand> expected{{kMessageBoxOK, kAboutDialogId},
                                            {kMessageBoxResultCommand, kAboutDialogId}};
  EXPECT_EQ(Answer(13), expected);
}

TEST_F(DlgShortcutTest, BoxesCarryTheirButtonsTextsAndId) {
  SetText("MSG_LONG", std::string(3000, 'q'));
  Dlg_DoFifMessage("MSG_LONG", false, 11);
  ASSERT_NE(Box(), nullptr);
  // The body keeps 1023 of the 3000 characters.
  EXPECT_EQ(std::string(CMessageBoxState::m_sBodyText), std::string(1023, 'q'));
  EXPECT_EQ(CMessageBoxState::ButtonIndexToButtonType(CMessageBoxState::m_nButton1), kMessageBoxOK);
  EXPECT_EQ(CMessageBoxState::m_nButton2, 0);
  Answer(13);
  ASSERT_EQ(Box(), nullptr);

  Dlg_DoFifYesNo("MSG_NONE", false, 12);
  ASSERT_NE(Box(), nullptr);
  EXPECT_STREQ(CMessageBoxState::m_sBodyText, "") << "a key without text gives an empty body";
  const std::vector<PostedCommand> no{{kMessageBoxNo, 12}, {kMessageBoxResultCommand, 12}};
  EXPECT_EQ(Answer(27), no);
  // The pressed button is a static of the state class, so it can be read after the box has closed.
  EXPECT_EQ(CMessageBoxState::m_nButtonPressed, kMessageBoxNo);

  Dlg_DoRawMessage(nullptr, false, 13);
  EXPECT_EQ(Box(), nullptr) << "a null text opens no box";

  Dlg_DoFifYesNoWithCustomButtons("MSG_LONG", true, 7, 42121, 42122, 14);
  ASSERT_NE(Box(), nullptr);
  // Here the third argument is the box's id and the last one the font size, unlike Dlg_DoFifYesNo
  // above, where the last argument is the id.
  EXPECT_EQ(CMessageBoxState::m_nID, 7);
  EXPECT_EQ(CMessageBoxState::ButtonIndexToButtonType(CMessageBoxState::m_nButton1), 42121);
  EXPECT_EQ(CMessageBoxState::ButtonIndexToButtonType(CMessageBoxState::m_nButton2), 42122);
  EXPECT_EQ(CMessageBoxState::m_nBodyFontSize, 14);
  EXPECT_TRUE(CMessageBoxState::m_bDoDarken);
  const std::vector<PostedCommand> ok{{kMessageBoxOK, 7}, {kMessageBoxResultCommand, 7}};
  EXPECT_EQ(Answer(13), ok);

  SetText("T_TITLE", "Harvest");
  Dlg_DoFifYesNoWithTitle("T_TITLE", "MSG_LONG", false, 14);
  ASSERT_NE(Box(), nullptr);
  EXPECT_STREQ(CMessageBoxState::m_sTitleText, "HARVEST") << "a text title, upper-cased in English";
  EXPECT_FALSE(CMessageBoxState::m_bTitleTextIsImageName);
  EXPECT_EQ(std::string(CMessageBoxState::m_sBodyText), std::string(1023, 'q'));
  // Escape closes the box, so that the next Box() finds the new one and not this one.
  Answer(27);

  Dlg_DoRawYesNoWithTitleImage("HEADERS_Town", "Sure?", false, 15);
  ASSERT_NE(Box(), nullptr);
  // An image name is kept letter for letter; upper-casing it like the text title would change the
  // name.
  EXPECT_STREQ(CMessageBoxState::m_sTitleText, "HEADERS_Town");
  EXPECT_TRUE(CMessageBoxState::m_bTitleTextIsImageName);
  EXPECT_STREQ(CMessageBoxState::m_sBodyText, "Sure?");
  Answer(27);
}

}  // namespace
