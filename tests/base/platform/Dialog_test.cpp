// Modal dialogs driven by scripted player actions: results, message order, control access.
#include "base/platform/Dialog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/platform/DialogBackend.h"
#include "base/platform/DialogScript.h"
#include "base/platform/WinConst.h"

namespace {

// One call of the procedure, with all its arguments. The defaulted comparison lets a test check a
// whole message sequence at once.
struct Message {
  HWND hDlg;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Message&) const = default;
};

// The procedures are plain function pointers: they forward to the test's body.
std::vector<Message> g_Log;
std::function<INT(HWND, UINT, WPARAM, LPARAM)> g_Body;
INT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_Log.push_back({h, m, w, l});
  return g_Body ? g_Body(h, m, w, l) : 0;
}
// The nested dialog has a body of its own and does not write to g_Log, so the outer dialog's
// messages stay apart.
std::function<INT(HWND, UINT, WPARAM, LPARAM)> g_InnerBody;
INT InnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return g_InnerBody ? g_InnerBody(h, m, w, l) : 0; }

// Any address that is not null will do as the instance; nothing here reads through it.
HINSTANCE const kInst = reinterpret_cast<HINSTANCE>(&g_Log);

// Tests queue the player's actions on the backend first and then call DialogBox, which plays them
// in order and returns when the dialog ends. What became of each window stays readable in Shown()
// afterwards.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Log.clear();
    g_Body = nullptr;
    g_InnerBody = nullptr;
    // The ids cover the awkward cases: 1002 is empty, 1010 carries no text at all, 1020 has a
    // signature, and 1050 exists twice with different signatures.
    m_Backend.DefineWindow("TEST", {Ctl(1, "OK"),
                                    Ctl(2, "Cancel"),
                                    Ctl(1001, "hello"),
                                    Ctl(1002),
                                    Ctl(1003, "a\xC3\xA9"),  // "a" and a two-byte character
                                    Ctl(1010, "", 0, false),
                                    Ctl(1020, "two", kDialogSig2222),
                                    Ctl(1050, "third", kDialogSig3333),
                                    Ctl(1050, "plain"),
                                    Combo(1060)});
    // Serves the nested dialog, which needs no more than its two buttons.
    m_Backend.DefineWindow("INNER", {Ctl(1), Ctl(2)});
  }
  static CDialogScriptBackend::Control Ctl(int32_t id, const char* text = "", uint32_t signature = 0,
                                           bool hasText = true) {
    CDialogScriptBackend::Control c;
    c.id = id;
    c.text = text;
    c.signature = signature;
    c.hasText = hasText;
    return c;
  }
  static CDialogScriptBackend::Control Combo(int32_t id) {
    CDialogScriptBackend::Control c = Ctl(id);
    c.isCombo = true;
    return c;
  }
  // Runs the steps inside the dialog and the rest of the script after them.
  INT RunWith(std::function<void(HWND)> inside) {
    // Queues the given steps and then an OK that ends the dialog. Steps queued by the test
    // beforehand are played first.
    m_Backend.Call(std::move(inside));
    m_Backend.Hit(IDOK);
    // Replaces any body the test has set. It answers 1 to the OK without calling EndDialog, so the
    // dialog closes as soon as the steps are done.
    g_Body = [](HWND, UINT m, WPARAM, LPARAM) { return m == WM_COMMAND ? 1 : 0; };
    return DialogBox(kInst, "TEST", nullptr, Proc);
  }

  CDialogScriptBackend m_Backend;
  // Declared after the backend so that it is destroyed first: the backend is uninstalled while it
  // still exists.
  CDialogBackendScope m_Scope{&m_Backend};
};

TEST_F(DialogTest, ResultsFollowEndDialogAndTheProcedureAnswer) {
  // The two lists run in parallel, one entry for each command.
  struct Case {
    const char* what;
    std::vector<INT> answers;   // the procedure's answer to each WM_COMMAND in turn
    std::vector<INT> recorded;  // EndDialog value given on that command, kDialogNoResult for none
    INT expected;
  };
  const Case cases[] = {
      {"EndDialog 7 and non-zero ends at once", {1}, {7}, 7},
      {"non-zero without EndDialog", {1}, {kDialogNoResult}, kDialogNoResult},
      {"zero keeps the dialog open", {0, 1}, {kDialogNoResult, 3}, 3},
      {"a recorded result outlives a zero answer", {0, 1}, {5, kDialogNoResult}, 5},
      {"the last EndDialog wins", {0, 1}, {5, 6}, 6},
      {"EndDialog may record -1", {1}, {-1}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Log.clear();
    size_t hit = 0;
    // The index moves on only with the return, so both lists are read at the same command. For
    // answers {0, 1} and values {5, none}, the first command records 5 and keeps the dialog open;
    // the second ends it without a new value, and 5 is returned.
    g_Body = [&](HWND h, UINT m, WPARAM, LPARAM) -> INT {
      if (m != WM_COMMAND) return 0;
      if (c.recorded[hit] != kDialogNoResult) EndDialog(h, c.recorded[hit]);
      return c.answers[hit++];
    };
    // One hit is queued per expected answer. A dialog that ended too soon would leave steps
    // behind, and one that ended too late would run out of them.
    for (size_t i = 0; i < c.answers.size(); ++i) m_Backend.Hit(1001);
    EXPECT_EQ(DialogBox(kInst, "TEST", nullptr, Proc), c.expected);
    EXPECT_EQ(hit, c.answers.size());
    EXPECT_EQ(m_Backend.StepsLeft(), 0u);
  }
}

// A null procedure, an unknown window and a null name are refused before a window is built. Only
// the fourth call, with the failing handler, adds an entry to Shown().
TEST_F(DialogTest, FailuresAnswerMinusOneWithoutCallingTheProcedure) {
  EXPECT_EQ(DialogBox(kInst, "TEST", nullptr, nullptr), -1);
  EXPECT_EQ(DialogBox(kInst, "NO_SUCH_WINDOW", nullptr, Proc), -1);
  EXPECT_EQ(DialogBox(kInst, nullptr, nullptr, Proc), -1);
  m_Backend.FailHandlerInstall(true);
  EXPECT_EQ(DialogBox(kInst, "TEST", nullptr, Proc), -1);
  EXPECT_TRUE(g_Log.empty());
  // The window whose handler failed was built but never shown.
  ASSERT_EQ(m_Backend.Shown().size(), 1u);
  EXPECT_FALSE(m_Backend.Shown()[0].shown);
}

TEST_F(DialogTest, ProcedureSeesInitCommandsAndDestroyInOrder) {
  g_Body = [](HWND h, UINT m, WPARAM w, LPARAM) -> INT {
    if (m == WM_COMMAND && w == IDCANCEL) {
      EndDialog(h, 2);
      return 1;
    }
    return 1;  // answers to anything but a control hit never end the dialog
  };
  m_Backend.Mouse(kDialogMouseMove, 0, 10, 20);
  // The largest 16-bit x checks the packing: MAKELONG(65535, 7) is 0x0007FFFF, so x fills the low
  // word without spilling into y.
  m_Backend.Mouse(kDialogLButtonDown, kDialogKeyLButton, 65535, 7);
  m_Backend.Command(42);  // a command event: its answer is ignored
  m_Backend.Hit(IDCANCEL, kDialogPartButton);
  EXPECT_EQ(DialogBox(kInst, "TEST", nullptr, Proc), 2);

  ASSERT_EQ(g_Log.size(), 6u);
  // The handle is not known in advance, so it is taken from the first message; the comparison then
  // requires the same one in all six.
  const HWND h = g_Log[0].hDlg;
  ASSERT_NE(h, nullptr);
  const std::vector<Message> expected = {
      {h, WM_INITDIALOG, 0, 0},
      {h, kDialogMouseMove, 0, MAKELONG(10, 20)},
      {h, kDialogLButtonDown, kDialogKeyLButton, MAKELONG(65535, 7)},
      {h, WM_COMMAND, 42, 0},
      {h, WM_COMMAND, IDCANCEL, kDialogPartButton},
      {h, WM_DESTROY, 0, 0},
  };
  EXPECT_EQ(g_Log, expected);
  EXPECT_EQ(m_Backend.StepsLeft(), 0u);
}

TEST_F(DialogTest, GetDlgItemTextCopiesAtMostSizeMinusOne) {
  struct Case {
    INT id;
    INT size;
    INT expected;
    const char* text;
  };
  // The size includes the terminator. With size 3 there is room for two bytes: "hello" gives "he",
  // but in "a\xC3\xA9" the second byte would start a character that no longer fits, so only "a" is
  // copied.
  const Case cases[] = {
      {1001, 256, 5, "hello"},
      {1001, 6, 5, "hello"},
      {1001, 3, 2, "he"},
      {1001, 1, 0, ""},
      {1003, 256, 3, "a\xC3\xA9"},
      {1003, 3, 1, "a"},   // never half a character
      {1002, 16, 0, ""},   // empty field
      {1010, 16, 0, ""},   // a control without text is not a failure
      {9999, 16, -1, ""},  // no such control
  };
  RunWith([&](HWND h) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "id " << c.id << " size " << c.size);
      char buffer[256];
      // Filled with 'x' so that a missing terminator would show up in the string comparison.
      std::memset(buffer, 'x', sizeof buffer);
      EXPECT_EQ(GetDlgItemText(h, c.id, buffer, c.size), c.expected);
      EXPECT_STREQ(buffer, c.text);
    }
    char one = 'x';
    // Size 0 leaves no room even for the terminator, so the call fails and must not touch the
    // buffer.
    EXPECT_EQ(GetDlgItemText(h, 1001, &one, 0), -1);
    EXPECT_EQ(one, 'x');
    EXPECT_EQ(GetDlgItemText(h, 1001, nullptr, 16), -1);
  });
}

TEST_F(DialogTest, GetDlgItemIntReadsSignedDecimals) {
  struct Case {
    const char* text;
    INT expected;
    BOOL translated;  // 77: left alone
  };
  // Digits are read up to the first other character, a leading blank is not skipped, and values
  // out of range stop at INT_MAX or INT_MIN. Empty text gives 0 without touching the flag, which
  // is why the flag starts at 77.
  const Case cases[] = {
      {"", 0, 77},
      {"-42", -42, TRUE},
      {"+7", 7, TRUE},
      {"0", 0, TRUE},
      {"12abc", 12, TRUE},
      {"abc", 0, FALSE},
      {"-", 0, FALSE},
      {" 5", 0, FALSE},
      {"2147483647", INT_MAX, TRUE},
      {"99999999999", INT_MAX, TRUE},
      {"-2147483648", INT_MIN, TRUE},
      {"-99999999999", INT_MIN, TRUE},
  };
  RunWith([&](HWND h) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      SetDlgItemText(h, 1002, c.text);
      BOOL translated = 77;
      EXPECT_EQ(GetDlgItemInt(h, 1002, &translated, FALSE), c.expected);
      EXPECT_EQ(translated, c.translated);
      // The flag pointer may be null, and the last argument makes no difference: negative numbers
      // are read with either value.
      EXPECT_EQ(GetDlgItemInt(h, 1002, nullptr, TRUE), c.expected);
    }
    // A control that cannot be read is not a number.
    BOOL translated = 77;
    EXPECT_EQ(GetDlgItemInt(h, 9999, &translated, FALSE), 0);
    // Unlike an empty field, a missing control does write FALSE to the flag.
    EXPECT_EQ(translated, FALSE);
    // INT_MIN has no positive counterpart, so it would go wrong in a conversion that negates the
    // number first.
    EXPECT_TRUE(SetDlgItemInt(h, 1002, INT_MIN));
    EXPECT_EQ(GetDlgItemInt(h, 1002, nullptr, FALSE), INT_MIN);
  });
}

TEST_F(DialogTest, CheckBoxValuesAndToggling) {
  struct Case {
    INT set;
    int16_t value;
  };
  // Check boxes hold 0, 1 or 2, and other values go to the nearer end: 5 becomes 2 and -3 becomes
  // 0.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-3, 0}};
  RunWith([&](HWND h) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.set);
      SetCheckBoxValue(h, 1010, c.set);
      EXPECT_EQ(GetDialogControlValue(h, 1010), c.value);
    }
    SetCheckBoxValue(h, 1010, 0);
    ToggleDialogItem(h, 1010);
    EXPECT_EQ(GetDialogControlValue(h, 1010), 1);
    ToggleDialogItem(h, 1010);
    EXPECT_EQ(GetDialogControlValue(h, 1010), 0);
    // This setter does not limit the value as SetCheckBoxValue does, so -5 is read back unchanged.
    SetOtherValue(h, 1010, -5);
    EXPECT_EQ(GetDialogControlValue(h, 1010), -5);
    // A missing control reads as 0 and cannot be told from an unchecked box by its value.
    EXPECT_EQ(GetDialogControlValue(h, 9999), 0);
    EnableDialogControl(h, 1001, FALSE);
    SetDlgItemText(h, 1002, "typed");
    // Null text empties the control rather than leaving "hello" in it.
    SetDlgItemText(h, 1001, nullptr);
  });
  // The record of the window outlives the dialog, so its final state can be checked after the
  // handles have stopped working.
  const auto& shown = m_Backend.Shown().back();
  EXPECT_FALSE(shown.Find(1001)->enabled);
  EXPECT_EQ(shown.Find(1001)->text, "");
  EXPECT_TRUE(shown.Find(1002)->enabled);
  EXPECT_EQ(shown.Find(1002)->text, "typed");
}

TEST_F(DialogTest, ControlsAreFoundBySignatureInOrder) {
  RunWith([&](HWND h) {
    char text[16];
    // A control with signature '2222' answers to its id like one without.
    EXPECT_EQ(GetDlgItemText(h, 1020, text, sizeof text), 3);
    EXPECT_STREQ(text, "two");
    // Two controls with one id: signature 0 comes first.
    EXPECT_EQ(GetDlgItemText(h, 1050, text, sizeof text), 5);
    EXPECT_STREQ(text, "plain");

    // Starts as a value that is not null so that the failing lookup below can be seen to clear it.
    HWND control = reinterpret_cast<HWND>(1);
    EXPECT_EQ(GetDialogControlWithSig(h, kDialogSig2222, 1020, &control), kDialogNoErr);
    EXPECT_EQ(control, GetDlgItem(h, 1020));
    // Here signature 0 is matched exactly, so control 1020 is not found, although GetDlgItem finds
    // it by id alone.
    EXPECT_EQ(GetDialogControlWithSig(h, 0, 1020, &control), kDialogErrUnknownControl);
    EXPECT_EQ(control, nullptr);
    EXPECT_EQ(GetDialogControlWithSig(h, kDialogSig3333, 1050, &control), kDialogNoErr);
    // Both controls have the id 1050, and only the signature leads to the second one.
    EXPECT_NE(control, GetDlgItem(h, 1050));
    EXPECT_EQ(GetDialogControlWithSig(h, 0, 1020, nullptr), kDialogParamErr);
    EXPECT_EQ(GetDialogControlWithSig(nullptr, 0, 1020, &control), kDialogParamErr);
    EXPECT_EQ(GetDlgItem(h, 9999), nullptr);
  });
}

TEST_F(DialogTest, HandlesOfNoRunningDialogActOnNothing) {
  HWND seen = nullptr;
  RunWith([&](HWND h) { seen = h; });
  char text[8] = "x";
  // Tries a handle whose dialog has ended, a null one, and the address of ordinary memory. A
  // handle must therefore be recognised as a running dialog before anything is read through it.
  for (HWND h : {seen, static_cast<HWND>(nullptr), reinterpret_cast<HWND>(&text)}) {
    EXPECT_EQ(GetDlgItem(h, 1001), nullptr);
    EXPECT_EQ(GetDlgItemText(h, 1001, text, sizeof text), -1);
    // The call fails but still leaves an empty string, so a caller that ignores the result does
    // not read old text.
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(SetDlgItemText(h, 1001, "x"));
    EXPECT_FALSE(Dialog_SetTitle(h, "x"));
    // These two return nothing, so the test can only show that they do no harm.
    SetCheckBoxValue(h, 1010, 1);
    ToggleDialogItem(h, 1010);
    EXPECT_EQ(GetDialogControlValue(h, 1010), 0);
  }
}

TEST_F(DialogTest, NestedDialogHandsBackTheOuterProcedureAndResult) {
  INT inner = 0;
  std::vector<WPARAM> outerCommands;
  g_InnerBody = [](HWND h, UINT m, WPARAM w, LPARAM) -> INT {
    if (m != WM_COMMAND) return 0;
    // Records 4 for the inner dialog only; the outer one already holds 8 by then.
    EndDialog(h, 4);
    return w == IDOK;
  };
  g_Body = [&](HWND h, UINT m, WPARAM w, LPARAM) -> INT {
    if (m != WM_COMMAND) return 0;
    outerCommands.push_back(w);
    if (w == 1001) {
      EndDialog(h, 8);
      return 0;
    }
    if (w == 1002) {
      // Runs a whole dialog inside the outer procedure's call. Both take their steps from the same
      // queue, so the inner one uses up the first OK and the outer one gets the second.
      inner = DialogBox(kInst, "INNER", h, InnerProc);
      return 0;
    }
    return 1;
  };
  m_Backend.Hit(1001);
  m_Backend.Hit(1002);
  m_Backend.Hit(IDOK);  // played by the inner dialog
  m_Backend.Hit(IDOK);  // back in the outer one
  // The 8 recorded at the first hit survives the nested dialog, and the last OK ends the outer one
  // without recording anything new.
  EXPECT_EQ(DialogBox(kInst, "TEST", nullptr, Proc), 8);
  EXPECT_EQ(inner, 4);
  EXPECT_EQ(outerCommands, (std::vector<WPARAM>{1001, 1002, IDOK}));
}

TEST_F(DialogTest, TitlesAndTextResources) {
  m_Backend.DefineText("TEXT_HELLO", "Hello, dialog");
  // Fails although the name exists: without an instance nothing is looked up.
  EXPECT_EQ(Utils_GetResourceText(nullptr, "TEXT_HELLO"), nullptr);
  EXPECT_EQ(Utils_GetResourceText(kInst, nullptr), nullptr);
  EXPECT_EQ(Utils_GetResourceText(kInst, "TEXT_MISSING"), nullptr);
  char* text = Utils_GetResourceText(kInst, "TEXT_HELLO");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Hello, dialog");
  // The caller owns the returned text and gives it back with this call.
  EXPECT_TRUE(Utils_FreeResourceText(text));
  EXPECT_FALSE(Utils_FreeResourceText(nullptr));

  RunWith([&](HWND h) {
    EXPECT_TRUE(Dialog_SetTitle(h, "Enter a number"));
    EXPECT_TRUE(Utils_FillControlWithResourceText(kInst, h, 1001, "TEXT_HELLO"));
    // Takes the handle of the control itself, whereas the call above finds the control by dialog
    // and id.
    EXPECT_TRUE(Utils_FillResourceText(kInst, GetDlgItem(h, 1020), "TEXT_HELLO"));
    EXPECT_FALSE(Utils_FillResourceText(kInst, GetDlgItem(h, 1010), "TEXT_HELLO"));  // carries no text
    EXPECT_FALSE(Utils_FillResourceText(kInst, h, "TEXT_MISSING"));
    EXPECT_FALSE(Utils_FillControlWithResourceText(kInst, h, 9999, "TEXT_HELLO"));
    // A handle that is neither a dialog nor a control is refused.
    EXPECT_FALSE(Utils_FillResourceText(kInst, reinterpret_cast<HWND>(&g_Log), "TEXT_HELLO"));
  });
  EXPECT_EQ(m_Backend.Shown().back().title, "Enter a number");
  EXPECT_EQ(m_Backend.Shown().back().Find(1001)->text, "Hello, dialog");
  EXPECT_EQ(m_Backend.Shown().back().Find(1020)->text, "Hello, dialog");

  // Given the dialog's own handle, the text becomes its title.
  RunWith([&](HWND h) { EXPECT_TRUE(Utils_FillResourceText(kInst, h, "TEXT_HELLO")); });
  EXPECT_EQ(m_Backend.Shown().back().title, "Hello, dialog");
}

TEST_F(DialogTest, ControlBoundsAndCursors) {
  CDialogScriptBackend::Control placed = Ctl(1001, "hello");
  placed.hasBounds = true;
  placed.left = 10, placed.top = 20, placed.right = 110, placed.bottom = 40;
  // Replaces the fixture's "TEST" window, so only these three controls exist here.
  m_Backend.DefineWindow("TEST", {placed, Ctl(1002), Ctl(1)});
  HWND seen = nullptr;
  RunWith([&](HWND h) {
    seen = h;
    // The odd starting values show that a failed call leaves the rectangle alone.
    RECT r = {-1, -1, -1, -1};
    EXPECT_TRUE(Dialog_GetControlBounds(h, 1001, &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 40);
    r = {-1, -1, -1, -1};
    EXPECT_FALSE(Dialog_GetControlBounds(h, 1002, &r));  // not laid out
    EXPECT_FALSE(Dialog_GetControlBounds(h, 9999, &r));  // no such control
    EXPECT_EQ(r.left, -1);
    EXPECT_FALSE(Dialog_GetControlBounds(h, 1001, nullptr));

    EXPECT_TRUE(Dialog_SetCursor(h, "pointer"));
    EXPECT_TRUE(Dialog_SetCursor(h, nullptr));
    EXPECT_TRUE(Dialog_SetCursor(h, ""));
  });
  // Null and the empty name both mean the default cursor, and each call is recorded even when the
  // cursor does not change.
  EXPECT_EQ(m_Backend.Shown().back().cursors, (std::vector<std::string>{"pointer", "default", "default"}));
  RECT r;
  EXPECT_FALSE(Dialog_GetControlBounds(seen, 1001, &r));  // the dialog has ended
  EXPECT_FALSE(Dialog_SetCursor(seen, "pointer"));
}

TEST_F(DialogTest, ComboBoxesKeepValuesApartFromPositions) {
  // Values out of order, repeated and negative: selection and reading go by value.
  const DialogComboItem items[] = {{"Red", 7}, {"Any", 0}, {"Blue", -3}, {"Red again", 7}, {nullptr, 9}};
  struct Case {
    INT select;
    BOOL found;
    BOOL readable;
    INT value;
  };
  // Value 0 is an ordinary entry, so only the return value tells whether something is selected.
  // Selecting the unknown 5 also drops the 9 selected before it, and the box can no longer be
  // read.
  const Case cases[] = {{0, TRUE, TRUE, 0}, {-3, TRUE, TRUE, -3}, {7, TRUE, TRUE, 7}, {9, TRUE, TRUE, 9},
                        {5, FALSE, FALSE, 0}};
  INT chosen = 0;
  BOOL chosenRead = FALSE;
  m_Backend.Call([&](HWND h) {
    EXPECT_TRUE(Dialog_FillComboBox(h, 1060, items, 5));
    // The 42 must survive, since a failed read does not write its output.
    INT v = 42;
    EXPECT_FALSE(Dialog_GetComboValue(h, 1060, &v));  // a fresh list selects nothing
    EXPECT_EQ(v, 42);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.select);
      EXPECT_EQ(Dialog_SelectComboValue(h, 1060, c.select), c.found);
      v = 0;
      EXPECT_EQ(Dialog_GetComboValue(h, 1060, &v), c.readable);
      EXPECT_EQ(v, c.value);
    }
    // Refilling clears the selection; controls that are no combo box refuse lists.
    Dialog_SelectComboValue(h, 1060, 0);
    // The shorter list replaces all five entries. The refused calls that follow must not change
    // it, and two entries are still there after the dialog.
    EXPECT_TRUE(Dialog_FillComboBox(h, 1060, items, 2));
    EXPECT_FALSE(Dialog_GetComboValue(h, 1060, &v));
    EXPECT_FALSE(Dialog_FillComboBox(h, 1001, items, 2));
    EXPECT_FALSE(Dialog_SelectComboValue(h, 1001, 0));
    EXPECT_FALSE(Dialog_GetComboValue(h, 1001, &v));
    EXPECT_FALSE(Dialog_GetComboValue(h, 1060, nullptr));
    EXPECT_FALSE(Dialog_FillComboBox(h, 1060, nullptr, 1));
    EXPECT_FALSE(Dialog_FillComboBox(h, 9999, items, 1));
  });
  // The player's choice reaches the procedure as a hit of the box, the value then readable.
  m_Backend.Choose(1060, 0);
  m_Backend.Hit(IDOK);
  // Set after the steps are queued but before DialogBox plays them. It answers 0 to the box's hit
  // so that the dialog stays open for the OK.
  g_Body = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> INT {
    if (m != WM_COMMAND) return 0;
    if (w == 1060) {
      EXPECT_EQ(l, kDialogPartMenu);
      chosenRead = Dialog_GetComboValue(h, 1060, &chosen);
      return 0;
    }
    return 1;
  };
  DialogBox(kInst, "TEST", nullptr, Proc);
  EXPECT_TRUE(chosenRead);
  // The script chose by value: 0 is "Any" at position 1. Taken as a position, it would have picked
  // "Red" and read 7.
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(m_Backend.Shown().back().Find(1060)->items.size(), 2u);
}

TEST_F(DialogTest, ControlsShowAndHide) {
  RunWith([](HWND h) {
    EXPECT_TRUE(Dialog_IsControlShown(h, 1001));
    EXPECT_TRUE(Dialog_ShowControl(h, 1001, FALSE));
    EXPECT_FALSE(Dialog_IsControlShown(h, 1001));
    EXPECT_TRUE(Dialog_ShowControl(h, 1002, FALSE));
    EXPECT_TRUE(Dialog_ShowControl(h, 1002, TRUE));
    EXPECT_FALSE(Dialog_ShowControl(h, 9999, TRUE));
    // A missing control counts as not shown, the same answer as for a hidden one.
    EXPECT_FALSE(Dialog_IsControlShown(h, 9999));
  });
  const auto& shown = m_Backend.Shown().back();
  EXPECT_FALSE(shown.Find(1001)->visible);
  EXPECT_TRUE(shown.Find(1002)->visible);
  EXPECT_FALSE(Dialog_ShowControl(nullptr, 1001, TRUE));
}

TEST_F(DialogTest, ScriptThatRunsDryEndsTheLoop) {
  // The procedure never ends the dialog, so after the single hit the script has nothing left to
  // play. The loop must then stop by itself with no result instead of waiting forever.
  g_Body = [](HWND, UINT, WPARAM, LPARAM) { return 0; };
  m_Backend.Hit(IDOK);
  EXPECT_EQ(DialogBox(kInst, "TEST", nullptr, Proc), kDialogNoResult);
  EXPECT_TRUE(m_Backend.Shown().back().ranDry);
}

// The shipped interface file's text resources are read without starting GTK.
TEST(DialogInterfaceFile, TextResourcesOfTheShippedFile) {
  Dialog_SetInterfaceFile(ARDV_SOURCE_DIR "/content/ui/main.ui");
  char* text = Utils_GetResourceText(kInst, "TEXT_STARTUP_HELP");
  ASSERT_NE(text, nullptr);
  // Searching backwards from position 0 can match only at the start, so this checks the first
  // words and leaves the rest of the text free to change.
  EXPECT_EQ(std::string(text).rfind("Hold Shift", 0), 0u);
  Utils_FreeResourceText(text);
  // A window is not a text resource.
  EXPECT_EQ(Utils_GetResourceText(kInst, "GET_NUMBER"), nullptr);
  Dialog_SetInterfaceFile("");
}

TEST(DialogInterfaceFile, DamagedOrMissingFileHasNoTexts) {
  const auto dir = std::filesystem::temp_directory_path() / ("dialog_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The file breaks off inside the text, so the lookup must give nothing rather than the part
  // "cut".
  std::ofstream(dir / "main.ui") << "<interface><object class=\"GtkTextBuffer\" id=\"T\"><property name=\"text\">cut";
  Dialog_SetInterfaceFile((dir / "main.ui").c_str());
  EXPECT_EQ(Utils_GetResourceText(kInst, "T"), nullptr);
  Dialog_SetInterfaceFile((dir / "absent.ui").c_str());
  EXPECT_EQ(Utils_GetResourceText(kInst, "T"), nullptr);
  // An empty name drops the explicit file and goes back to searching for one.
  Dialog_SetInterfaceFile("");

  // Without an explicit file the data folder named by the environment is searched first.
  std::ofstream(dir / "main.ui") << "<interface><object class=\"GtkTextBuffer\" id=\"T\"><property name=\"text\">ok"
                                    "</property></object></interface>";
  // The folder now holds a complete main.ui, written over the damaged one.
  setenv("ARDENVALE4_DATA", dir.c_str(), 1);
  EXPECT_EQ(Dialog_FindInterfaceFile(), (dir / "main.ui").string());
  char* text = Utils_GetResourceText(kInst, "T");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "ok");
  Utils_FreeResourceText(text);
  // Removed again so that later tests in this process do not search the folder deleted below.
  unsetenv("ARDENVALE4_DATA");
  std::filesystem::remove_all(dir);
}

}  // namespace
