// One-call ways for the game to ask the player something: message-box shortcuts that answer
// later with command 42045, and blocking platform alerts and prompts for numbers and strings.
#pragma once

#include "base/platform/Dialog.h"
#include "base/platform/WinTypes.h"

// The version text shown in the about box.
extern const char* g_sVersionString;

constexpr int kAboutDialogId = 42064;

// Message-box shortcuts: they return at once; a box the message box refuses is lost silently.
void Dlg_DoFifMessage(const char* bodyKey, bool darken, int id);
void Dlg_DoFifMessageWithTitle(const char* titleKey, const char* bodyKey, bool darken, int id);
void Dlg_DoFifMessageWithTitleAndSize(const char* titleKey, const char* bodyKey, int bodySize, bool darken, int id);
void Dlg_DoFifMessageWithTitleImage(const char* headerSet, const char* bodyKey, bool darken, int id);
void Dlg_DoFifYesNo(const char* bodyKey, bool darken, int id);
void Dlg_DoFifYesNoWithCustomButtons(const char* bodyKey, bool darken, int id, int button1, int button2,
                                     int bodySize);
void Dlg_DoFifYesNoWithTitle(const char* titleKey, const char* bodyKey, bool darken, int id);
void Dlg_DoFifYesNoWithTitleImage(const char* headerSet, const char* bodyKey, bool darken, int id);
void Dlg_DoRawMessage(const char* body, bool darken, int id);
void Dlg_DoRawYesNo(const char* body, bool darken, int id);
void Dlg_DoRawYesNoWithTitle(const char* title, const char* body, bool darken, int id);
void Dlg_DoRawYesNoWithTitleImage(const char* headerSet, const char* body, bool darken, int id);

// Opening a web page through the network check: the address is kept (at most 255 characters) and
// opened at once when the player is always connected or a check passed in this run, else after the
// check box; an unreachable address leads to the no-internet warning. Only http and https
// addresses reach the browser.
void Dlg_DoNetCheck(const char* url);
void Dlg_OnNetCheckExit(int result);
bool Dlg_DoNoNet();
void Dlg_OnNoNetExit(int button);
// The e-mail capture (off unless g_bDoEmailCapture): the offer, and the post of the address the
// player submitted.
void Dlg_DoEmailCapture();
void Dlg_OnEmailCaptureExit(int button);

// The about text: the localised "MSG_ABOUT" (at most 250 characters) with its first "%s"
// replaced by the version; any other '%' stays as it stands. Always terminated within size.
void Dlg_FormatAbout(const char* format, const char* version, char* out, size_t size);
void Dlg_DoAbout();

// Platform alerts: the MessageBox answer, or 2 when a numbered string is missing.
int Dlg_AskYesNoQuestion(const char* text, const char* title, HWND parent);
int Dlg_AskYesNoQuestion(HINSTANCE instance, int textId, const char* title, HWND parent);
int Dlg_AskYesNoQuestion(HINSTANCE instance, int textId, int titleId, HWND parent);
int Dlg_DoMessageBox(const char* text, const char* title, HWND parent, int style);
int Dlg_DoMessageBox(HINSTANCE instance, int textId, const char* title, HWND parent, int style);
int Dlg_DoMessageBox(HINSTANCE instance, int textId, int titleId, HWND parent, int style);
int Dlg_DoFifMessageBox(const char* textKey, const char* titleKey, HWND parent, int style);

// Tells the player of something the game got over but could not keep (a damaged file put aside,
// a save it could not read): the localised text of textKey (else fallback) with its first "%s"
// replaced by detail, always on stderr and in the log, and in an alert box while alerts are
// enabled (the game manager enables them while it runs). The box shows detail cut to its file
// name when the whole text would not fit.
void Dlg_TellPlayerOfLoss(const char* textKey, const char* fallback, const char* detail);
void Dlg_EnableLossAlerts(bool on);

// Dialog procedures of the modal windows below.
INT Dlg_SimpleDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT Dlg_NumberDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT Dlg_StringDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT Dlg_WebClickDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Modal windows from the interface file: 0 without instance or name (or procedure), else the
// DialogBox result (-1 when the window cannot be built).
int Dlg_DoSimpleDialog(HINSTANCE instance, const char* windowName, HWND parent);
int Dlg_DoWebClickDialog(HINSTANCE instance, const char* windowName, HWND parent);
int Dlg_DoCustomDialog(HINSTANCE instance, const char* windowName, HWND parent, DLGPROC proc);

// Number prompts: the number entered, 0 after Cancel or when something is missing.
int Dlg_GetNumber(HINSTANCE instance, const char* windowName, HWND parent);
int Dlg_GetNumber(HINSTANCE instance, const char* message, const char* title, HWND parent);
int Dlg_GetNumber(HINSTANCE instance, int messageId, const char* title, HWND parent);
int Dlg_GetNumber(HINSTANCE instance, int messageId, int titleId, HWND parent);

// String prompts: the shared answer buffer (valid until the next prompt) after OK, null after
// Cancel or when something is missing.
char* Dlg_GetString(HINSTANCE instance, const char* windowName, HWND parent, const char* initial);
char* Dlg_GetString(HINSTANCE instance, const char* message, const char* title, HWND parent, const char* initial);
char* Dlg_GetString(HINSTANCE instance, int messageId, const char* title, HWND parent, const char* initial);
char* Dlg_GetString(HINSTANCE instance, int messageId, int titleId, HWND parent, const char* initial);
