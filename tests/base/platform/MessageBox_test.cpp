// MessageBox flags choose the alert's look and buttons; the button hit becomes the
// Windows result.
#include "base/platform/MessageBox.h"

#include "base/platform/WinConst.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Stands in for a real alert: it keeps the last request for inspection and returns a preset
// button.
class ScriptedAlerts : public IAlertBackend {
 public:
  int ShowAlert(const AlertRequest& request) override {
    ++shown;
    last = request;
    return answer;
  }
  // 1 is the default button, 2 the cancel button, and 0 means the alert could not be shown.
  int answer = 1;
  int shown = 0;
  AlertRequest last;
};

class PlatformMessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { MessageBox_SetBackend(&alerts); }
  // The backend was given a pointer to a member of this fixture, so it must be replaced before the
  // fixture is destroyed.
  void TearDown() override { MessageBox_SetBackend(nullptr); }
  ScriptedAlerts alerts;
};
}  // namespace

TEST_F(PlatformMessageBoxTest, FlagsPickKindButtonsAndResult) {
  // Each row is asked twice, once per button. A box with only OK still maps answer 2 to IDCANCEL,
  // although `cancelButton` is empty.
  struct Row {
    UINT flags;
    AlertKind kind;
    const char* defaultButton;
    const char* cancelButton;
    int resultForDefault, resultForCancel;
  };
  const Row rows[] = {
      {0, AlertKind::Note, "OK", "", IDOK, IDCANCEL},
      {MB_ICONWARNING, AlertKind::Note, "OK", "", IDOK, IDCANCEL},  // 0x30 is a note alert
      {MB_ICONQUESTION | MB_YESNO, AlertKind::Caution, "Yes", "No", IDYES, IDNO},
      {MB_ICONWARNING | MB_YESNO, AlertKind::Note, "Yes", "No", IDYES, IDNO},
      {MB_ICONSTOP | MB_OKCANCEL, AlertKind::Stop, "OK", "Cancel", IDOK, IDCANCEL},
      {MB_ICONASTERISK | MB_ICONWARNING, AlertKind::Plain, "OK", "", IDOK, IDCANCEL},
      // Button sets past OK/Cancel show OK and Cancel but answer in the Yes/No range.
      {MB_YESNOCANCEL, AlertKind::Note, "OK", "Cancel", IDYES, IDNO},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flags);
    alerts.answer = 1;
    EXPECT_EQ(r.resultForDefault, MessageBox(nullptr, "text", "caption", r.flags));
    EXPECT_EQ(r.kind, alerts.last.kind);
    EXPECT_EQ(r.defaultButton, alerts.last.defaultButton);
    EXPECT_EQ(r.cancelButton, alerts.last.cancelButton);
    alerts.answer = 2;
    EXPECT_EQ(r.resultForCancel, MessageBox(nullptr, "text", "caption", r.flags));
  }
}

TEST_F(PlatformMessageBoxTest, TextOverLimitIsRefusedAndCaptionIsCut) {
  // The limit is 255 characters. Text of 256 returns 0 without reaching the backend, while a
  // 300-character caption is shortened to 255 and still shown.
  EXPECT_EQ(0, MessageBox(nullptr, std::string(256, 'x').c_str(), "c", MB_OK));
  EXPECT_EQ(0, alerts.shown);

  EXPECT_EQ(IDOK, MessageBox(nullptr, std::string(255, 'x').c_str(), std::string(300, 'c').c_str(), MB_OK));
  EXPECT_EQ(1, alerts.shown);
  EXPECT_EQ(255u, alerts.last.text.size());
  EXPECT_EQ(255u, alerts.last.caption.size());
}

TEST_F(PlatformMessageBoxTest, CaptionIsTheMainMessageAndNullTextsAreEmpty) {
  MessageBox(nullptr, "details", "Headline", MB_OK);
  EXPECT_EQ("Headline", alerts.last.caption);
  EXPECT_EQ("details", alerts.last.text);
  MessageBox(nullptr, nullptr, nullptr, MB_OK);
  EXPECT_EQ("", alerts.last.caption);
  EXPECT_EQ("", alerts.last.text);
}

TEST_F(PlatformMessageBoxTest, AnAlertThatCouldNotBeShownAnswersZero) {
  // Zero must come through unchanged and not be mapped to IDYES or IDNO, so the caller can tell a
  // failure from an answer.
  alerts.answer = 0;
  EXPECT_EQ(0, MessageBox(nullptr, "t", "c", MB_YESNO));
}

// When SDL's box cannot be shown the GTK box stands in, and when neither can the alert is written
// to stderr: an error is never swallowed.
TEST(MessageBoxChain, FailedBoxFallsBackToTheNextAndThenToStderr) {
  ScriptedAlerts sdl, gtk;
  // The chain points at these two locals, so it has to be cleared at the end of the test before
  // they go out of scope.
  MessageBox_SetDefaultChain(&sdl, &gtk);
  struct Row {
    int sdlAnswer, gtkAnswer;
    int result, gtkShown;
    const char* onStderr;
  };
  // Only 0 moves on to the next box. In the third row GTK's 2 is a real answer, so it yields
  // IDCANCEL and leaves stderr empty.
  const Row rows[] = {
      {1, 1, IDOK, 0, ""},
      {0, 1, IDOK, 1, ""},
      {0, 2, IDCANCEL, 1, ""},
      {0, 0, 0, 1, "Ardenvale: ERROR - Can't load main data file.\n"},
  };
  for (const Row& r : rows) {
    // Joins both answers into one number to identify a failing row: 11, 1, 2 or 0.
    SCOPED_TRACE(r.sdlAnswer * 10 + r.gtkAnswer);
    sdl.answer = r.sdlAnswer;
    gtk.answer = r.gtkAnswer;
    // The counter adds up over calls, so it is reset to make `gtkShown` count this row alone.
    gtk.shown = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(r.result,
              MessageBox(nullptr, "ERROR - Can't load main data file.", "Ardenvale", MB_OKCANCEL | MB_ICONSTOP));
    // The stderr line is the caption, a colon and a space, then the text and a newline.
    EXPECT_EQ(r.onStderr, testing::internal::GetCapturedStderr());
    EXPECT_EQ(r.gtkShown, gtk.shown);
    // When GTK was not asked, `last` holds no request from this row, so its kind says nothing.
    if (r.gtkShown) {
      EXPECT_EQ(AlertKind::Stop, gtk.last.kind);
    }
  }
  MessageBox_SetDefaultChain(nullptr, nullptr);
}
