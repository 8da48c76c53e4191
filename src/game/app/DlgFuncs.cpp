// The Dlg_ helpers: message-box shortcuts over CMessageBoxState, alerts over MessageBox and the
// number and string prompts run by DialogBox.
#include "game/app/DlgFuncs.h"

#include <cstdio>
#include <cstring>

#include "base/fen/FenInfoLoad.h"
#include "base/platform/MessageBox.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMisc.h"
#include "base/fen/Utils.h"
#include "framework/FenClicks.h"
#include "framework/FenGameWnd.h"
#include "game/app/MessageBoxState.h"

// Gathers text from keys, resource numbers or the caller and passes it to one of three outlets:
// CMessageBoxState::Do, whose answer does not come back through these functions, MessageBox, whose
// answer is returned, or DialogBox with a dialog procedure. The prompts reach their procedures
// through three static buffers, which must be filled before DialogBox runs and which the next
// prompt overwrites. Overloads that take resource numbers load the strings first and stop if one
// is missing.
const char* g_sVersionString = "v1.1.unl.linux";

namespace {

constexpr const char* kDefaultHeader = "GAME_MESSAGEBOXHEADERS_DEFAULT";
constexpr const char* kProductTitle = "Ardenvale 4: Sunward";
constexpr int kYesNoStyle = MB_YESNO | MB_ICONQUESTION;  // 36
// The same number as IDCANCEL, so a caller that tests for Yes takes a missing string as a refusal.
constexpr int kMissingAnswer = 2;

// Static because the dialog procedures receive only window and message values; an empty title or
// message means the window keeps its own.
char s_sTitle[256];
char s_sMessage[256];
// Carries the initial text into the string prompt and the answer out of it; callers receive a
// pointer to this very buffer.
char s_sString[256];

// Cuts by bytes and always terminates: a 300-byte title in a 256-byte buffer keeps 255. Null
// copies as empty text. The size must be at least 1, as one byte goes to the terminator.
void CopyCut(char* dst, size_t size, const char* src) {
  if (!src) src = "";
  size_t n = std::strlen(src);
  if (n >= size) n = size - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// A localised text cut to `max` characters; empty when the key has none.
template <size_t N>
void Localised(char (&dst)[N], const char* key) {
  // Terminated before the lookup, so a null key leaves empty text instead of uninitialised stack.
  dst[0] = '\0';
  if (key) FenInfoLoadString(key, dst, static_cast<int>(N), "");
}

// A zero count from LoadString is read as missing, so an empty string resource counts as missing
// too.
bool Resource(HINSTANCE instance, int id, char* dst, int size) {
  dst[0] = '\0';
  return LoadString(instance, static_cast<UINT>(id), dst, size) != 0;
}

// Common route of the shortcuts into the message box. With titleIsImage the title names a header
// set, otherwise it is the text to show.
void FifBox(int id, const char* title, bool titleIsImage, const char* body, int b1, int b2, int size,
            bool darken, bool keepBodyCase) {
  // The letter case is not among Do's arguments, so it has to be set before the call. Localised
  // one-button messages ask for it; questions and raw texts do not.
  if (keepBodyCase) CMessageBoxState::SetDontUpperCaseBodyText();
  CMessageBoxState::Do(id, title, body, b1, b2, 0, 0, titleIsImage, size, darken);
}

// Skips empty buffers, so a window opened by name alone keeps the title and message it was defined
// with.
void ItemText(HWND hDlg) {
  if (s_sTitle[0]) Dialog_SetTitle(hDlg, s_sTitle);
  if (s_sMessage[0]) SetDlgItemText(hDlg, 1001, s_sMessage);
}

}  // namespace

void Dlg_DoFifMessage(const char* bodyKey, bool darken, int id) {
  char body[4096];
  Localised(body, bodyKey);
  FifBox(id, kDefaultHeader, true, body, kMessageBoxOK, 0, 16, darken, true);
}

void Dlg_DoFifMessageWithTitle(const char* titleKey, const char* bodyKey, bool darken, int id) {
  Dlg_DoFifMessageWithTitleAndSize(titleKey, bodyKey, 16, darken, id);
}

void Dlg_DoFifMessageWithTitleAndSize(const char* titleKey, const char* bodyKey, int bodySize, bool darken, int id) {
  char title[256];
  char body[2048];
  Localised(title, titleKey);
  Localised(body, bodyKey);
  FifBox(id, title, false, body, kMessageBoxOK, 0, bodySize, darken, true);
}

void Dlg_DoFifMessageWithTitleImage(const char* headerSet, const char* bodyKey, bool darken, int id) {
  char body[2048];
  Localised(body, bodyKey);
  FifBox(id, headerSet, true, body, kMessageBoxOK, 0, 16, darken, true);
}

void Dlg_DoFifYesNo(const char* bodyKey, bool darken, int id) {
  Dlg_DoFifYesNoWithCustomButtons(bodyKey, darken, id, kMessageBoxYes, kMessageBoxNo, 16);
}

void Dlg_DoFifYesNoWithCustomButtons(const char* bodyKey, bool darken, int id, int button1, int button2,
                                     int bodySize) {
  char body[4096];
  Localised(body, bodyKey);
  FifBox(id, kDefaultHeader, true, body, button1, button2, bodySize, darken, false);
}

void Dlg_DoFifYesNoWithTitle(const char* titleKey, const char* bodyKey, bool darken, int id) {
  char title[256];
  char body[2048];
  Localised(title, titleKey);
  Localised(body, bodyKey);
  FifBox(id, title, false, body, kMessageBoxYes, kMessageBoxNo, 16, darken, false);
}

void Dlg_DoFifYesNoWithTitleImage(const char* headerSet, const char* bodyKey, bool darken, int id) {
  char body[2048];
  Localised(body, bodyKey);
  FifBox(id, headerSet, true, body, kMessageBoxYes, kMessageBoxNo, 16, darken, false);
}

// A null body shows no box here, whereas the raw questions below turn null into empty text and
// still ask.
void Dlg_DoRawMessage(const char* body, bool darken, int id) {
  if (!body) return;
  FifBox(id, kDefaultHeader, true, body, kMessageBoxOK, 0, 16, darken, false);
}

void Dlg_DoRawYesNo(const char* body, bool darken, int id) {
  FifBox(id, kDefaultHeader, true, body ? body : "", kMessageBoxYes, kMessageBoxNo, 16, darken, false);
}

void Dlg_DoRawYesNoWithTitle(const char* title, const char* body, bool darken, int id) {
  FifBox(id, title ? title : "", false, body ? body : "", kMessageBoxYes, kMessageBoxNo, 16, darken, false);
}

void Dlg_DoRawYesNoWithTitleImage(const char* headerSet, const char* body, bool darken, int id) {
  FifBox(id, headerSet, true, body ? body : "", kMessageBoxYes, kMessageBoxNo, 16, darken, false);
}

// Plain substitution, not printf: "Version %s, 100%" with "1.1" gives "Version 1.1, 100%". With a
// size of 10 it stops after nine characters, at "Version 1".
void Dlg_FormatAbout(const char* format, const char* version, char* out, size_t size) {
  if (!out || size == 0) return;
  if (!format) format = "";
  if (!version) version = "";
  size_t o = 0;
  bool replaced = false;
  for (const char* p = format; *p && o + 1 < size; ++p) {
    if (!replaced && p[0] == '%' && p[1] == 's') {
      for (const char* v = version; *v && o + 1 < size; ++v) out[o++] = *v;
      replaced = true;
      // Steps over the '%'; the loop's own increment then steps over the 's'.
      ++p;
      continue;
    }
    out[o++] = *p;
  }
  out[o] = '\0';
}

void Dlg_DoAbout() {
  // This size sets the 250-character limit. With the 14-character version in place of "%s" the
  // result is at most 262 characters, so text has ample room.
  char format[251];
  Localised(format, "MSG_ABOUT");
  char text[1024];
  Dlg_FormatAbout(format, g_sVersionString, text, sizeof(text));
  CMessageBoxState::Do(kAboutDialogId, kDefaultHeader, text, kMessageBoxOK, 0, 0, 0, true, 13, true);
}

int Dlg_AskYesNoQuestion(const char* text, const char* title, HWND parent) {
  return MessageBox(parent, text, title, kYesNoStyle);
}

int Dlg_AskYesNoQuestion(HINSTANCE instance, int textId, const char* title, HWND parent) {
  return Dlg_DoMessageBox(instance, textId, title, parent, kYesNoStyle);
}

int Dlg_AskYesNoQuestion(HINSTANCE instance, int textId, int titleId, HWND parent) {
  char title[512];
  char text[512];
  // Both strings must load before anything is shown; the title is tried first, and a failure skips
  // the text.
  if (!Resource(instance, titleId, title, sizeof(title)) || !Resource(instance, textId, text, sizeof(text)))
    return kMissingAnswer;
  return MessageBox(parent, text, title, kYesNoStyle);
}

int Dlg_DoMessageBox(const char* text, const char* title, HWND parent, int style) {
  return MessageBox(parent, text, title, static_cast<UINT>(style));
}

int Dlg_DoMessageBox(HINSTANCE instance, int textId, const char* title, HWND parent, int style) {
  char text[512];
  if (!Resource(instance, textId, text, sizeof(text))) return kMissingAnswer;
  return MessageBox(parent, text, title, static_cast<UINT>(style));
}

int Dlg_DoMessageBox(HINSTANCE instance, int textId, int titleId, HWND parent, int style) {
  char title[256];
  char text[512];
  if (!Resource(instance, titleId, title, sizeof(title)) || !Resource(instance, textId, text, sizeof(text)))
    return kMissingAnswer;
  return MessageBox(parent, text, title, static_cast<UINT>(style));
}

int Dlg_DoFifMessageBox(const char* textKey, const char* titleKey, HWND parent, int style) {
  char text[511];
  char title[127];
  Localised(text, textKey);
  title[0] = '\0';
  if (titleKey) FenInfoLoadString(titleKey, title, sizeof(title), kProductTitle);
  // Covers what the lookup's default cannot: a null titleKey, for which no lookup ran, and a title
  // that came back empty.
  if (!title[0]) CopyCut(title, sizeof(title), kProductTitle);
  return MessageBox(parent, text, title, static_cast<UINT>(style));
}

namespace {
// Starts off, so losses reported before alerts are enabled reach only the log and stderr.
bool s_bLossAlerts = false;
}  // namespace

void Dlg_EnableLossAlerts(bool on) { s_bLossAlerts = on; }

// Writes the log and stderr before it looks at the alert switch, so the full detail is recorded
// even when the box is suppressed or shows a shortened text.
void Dlg_TellPlayerOfLoss(const char* textKey, const char* fallback, const char* detail) {
  char format[512];
  format[0] = '\0';
  if (textKey) FenInfoLoadString(textKey, format, sizeof format, "");
  // With neither a localised text nor a fallback, the bare "%s" makes the detail the whole
  // message.
  if (!format[0]) CopyCut(format, sizeof format, fallback ? fallback : "%s");
  if (!detail) detail = "";
  char text[2048];
  // The format comes from data, so it goes through the plain substitution and never to a printf
  // function; percent signs in a file name stay literal.
  Dlg_FormatAbout(format, detail, text, sizeof text);
  Utils_LogTrace("WARNING - %s\n", text);
  std::fprintf(stderr, "%s: %s\n", kProductTitle, text);
  if (!s_bLossAlerts) return;
  // Rebuilds the text from the same format with the part after the last slash: "saves/slot1.dat"
  // becomes "slot1.dat". A detail without a slash is used whole.
  if (std::strlen(text) > kMessageBoxMaxText) {
    const char* slash = std::strrchr(detail, '/');
    Dlg_FormatAbout(format, slash ? slash + 1 : detail, text, sizeof text);
  }
  char title[127];
  FenInfoLoadString("GAME_TITLE", title, sizeof title, kProductTitle);
  if (!title[0]) CopyCut(title, sizeof title, kProductTitle);
  MessageBox(g_hWnd, text, title, MB_ICONSTOP);
}

INT Dlg_SimpleDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    // OK and Cancel both end with 0, so the result does not tell which was pressed.
    EndDialog(hDlg, 0);
    return TRUE;
  }
  return FALSE;
}

INT Dlg_NumberDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ItemText(hDlg);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    if (wParam == IDOK) {
      // Reads the entry as unsigned and asks for no success flag. An entered 0 therefore looks the
      // same to the caller as Cancel.
      EndDialog(hDlg, GetDlgItemInt(hDlg, 1002, nullptr, FALSE));
      return TRUE;
    }
    if (wParam == IDCANCEL) {
      EndDialog(hDlg, 0);
      return TRUE;
    }
  }
  return FALSE;
}

// Ends with 1 for OK and 0 for Cancel; RunStringDialog relies on that 1 to know that s_sString
// holds an answer.
INT Dlg_StringDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ItemText(hDlg);
    if (s_sString[0]) SetDlgItemText(hDlg, 2021, s_sString);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    if (wParam == IDOK) {
      // Cleared first, so a failed read yields an empty answer and not the initial text.
      s_sString[0] = '\0';
      if (GetDlgItemText(hDlg, 2021, s_sString, sizeof(s_sString)) < 0) s_sString[0] = '\0';
      s_sString[sizeof(s_sString) - 1] = '\0';
      EndDialog(hDlg, 1);
      return TRUE;
    }
    if (wParam == IDCANCEL) {
      EndDialog(hDlg, 0);
      return TRUE;
    }
  }
  return FALSE;
}

INT Dlg_WebClickDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<int>(static_cast<uint32_t>(lParam) & 0xFFFF);
  // The signed shift keeps the sign of the upper half: 0xFFFE0005 gives y = -2, with x = 5 from
  // the lower half.
  const int y = static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(lParam)) >> 16);
  // Holds key flags only for the mouse messages; for WM_COMMAND the same parameter is the button's
  // id.
  const UINT keys = static_cast<UINT>(wParam);
  switch (message) {
    case WM_INITDIALOG:
      g_FenClicks.OnInitDialog(hDlg);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
        return TRUE;
      }
      return FALSE;
    case kDialogMouseMove:
      g_FenClicks.OnMouseMove(x, y, keys);
      return TRUE;
    case kDialogLButtonDown:
      g_FenClicks.OnLButtonDown(x, y, keys);
      return TRUE;
    case kDialogLButtonUp:
      g_FenClicks.OnLButtonUp(x, y, keys);
      return TRUE;
    default:
      return FALSE;
  }
}

int Dlg_DoSimpleDialog(HINSTANCE instance, const char* windowName, HWND parent) {
  return Dlg_DoCustomDialog(instance, windowName, parent, Dlg_SimpleDialog);
}

int Dlg_DoWebClickDialog(HINSTANCE instance, const char* windowName, HWND parent) {
  return Dlg_DoCustomDialog(instance, windowName, parent, Dlg_WebClickDialog);
}

int Dlg_DoCustomDialog(HINSTANCE instance, const char* windowName, HWND parent, DLGPROC proc) {
  // Checked here for the number prompts as well, which is why they pass instance and window name
  // on untested.
  if (!instance || !windowName || !proc) return 0;
  return DialogBox(instance, windowName, parent, proc);
}

int Dlg_GetNumber(HINSTANCE instance, const char* windowName, HWND parent) {
  // Emptied so that texts left by an earlier prompt do not replace this window's own.
  s_sTitle[0] = '\0';
  s_sMessage[0] = '\0';
  return Dlg_DoCustomDialog(instance, windowName, parent, Dlg_NumberDialog);
}

int Dlg_GetNumber(HINSTANCE instance, const char* message, const char* title, HWND parent) {
  CopyCut(s_sMessage, sizeof(s_sMessage), message);
  CopyCut(s_sTitle, sizeof(s_sTitle), title);
  // The window must have item 1002, which the procedure reads on OK, and item 1001 for the
  // message.
  return Dlg_DoCustomDialog(instance, "GET_NUMBER", parent, Dlg_NumberDialog);
}

int Dlg_GetNumber(HINSTANCE instance, int messageId, const char* title, HWND parent) {
  char message[256];
  if (!Resource(instance, messageId, message, sizeof(message))) return 0;
  return Dlg_GetNumber(instance, message, title, parent);
}

int Dlg_GetNumber(HINSTANCE instance, int messageId, int titleId, HWND parent) {
  char message[256];
  char title[256];
  if (!Resource(instance, titleId, title, sizeof(title)) || !Resource(instance, messageId, message, sizeof(message)))
    return 0;
  return Dlg_GetNumber(instance, message, title, parent);
}

namespace {
char* RunStringDialog(HINSTANCE instance, const char* windowName, HWND parent) {
  if (!instance || !windowName) return nullptr;
  // Only 1 hands out the buffer; Cancel (0) and a window that could not be built (-1) both become
  // null.
  return DialogBox(instance, windowName, parent, Dlg_StringDialog) == 1 ? s_sString : nullptr;
}
}  // namespace

char* Dlg_GetString(HINSTANCE instance, const char* windowName, HWND parent, const char* initial) {
  s_sTitle[0] = '\0';
  s_sMessage[0] = '\0';
  // Done before the dialog runs, because the procedure fills the edit item while the window
  // initialises; a null initial leaves it alone.
  CopyCut(s_sString, sizeof(s_sString), initial);
  return RunStringDialog(instance, windowName, parent);
}

char* Dlg_GetString(HINSTANCE instance, const char* message, const char* title, HWND parent, const char* initial) {
  CopyCut(s_sMessage, sizeof(s_sMessage), message);
  CopyCut(s_sTitle, sizeof(s_sTitle), title);
  CopyCut(s_sString, sizeof(s_sString), initial);
  return RunStringDialog(instance, "GET_STRING", parent);
}

char* Dlg_GetString(HINSTANCE instance, int messageId, const char* title, HWND parent, const char* initial) {
  char message[256];
  // Returns before the shared buffers are touched, so an answer from an earlier prompt survives a
  // missing string.
  if (!Resource(instance, messageId, message, sizeof(message))) return nullptr;
  return Dlg_GetString(instance, message, title, parent, initial);
}

char* Dlg_GetString(HINSTANCE instance, int messageId, int titleId, HWND parent, const char* initial) {
  char message[256];
  char title[256];
  if (!Resource(instance, titleId, title, sizeof(title)) || !Resource(instance, messageId, message, sizeof(message)))
    return nullptr;
  // The local copies are as large as the static buffers, so the text overload cuts nothing
  // further.
  return Dlg_GetString(instance, message, title, parent, initial);
}
