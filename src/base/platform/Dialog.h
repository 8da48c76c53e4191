// Windows-style modal dialogs built from the interface file, and their control accessors.
// One modal dialog runs at a time; the procedure and the recorded result are process-wide.
#pragma once

#include "base/platform/WinTypes.h"

// Dialog procedure: (dialog, message, wParam, lParam) -> non-zero when handled.
// A non-zero answer to WM_COMMAND from a control ends the dialog.
typedef INT (*DLGPROC)(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog result while no EndDialog has been recorded.
constexpr INT kDialogNoResult = -1234;

// Mouse messages handed to a dialog procedure (position packed as MAKELONG(x, y)).
constexpr UINT kDialogMouseMove = 512;       // WM_MOUSEMOVE
constexpr UINT kDialogLButtonDown = 513;     // WM_LBUTTONDOWN
constexpr UINT kDialogLButtonUp = 514;       // WM_LBUTTONUP
constexpr WPARAM kDialogKeyLButton = 0x0001; // MK_LBUTTON
constexpr WPARAM kDialogKeyShift = 0x0004;   // MK_SHIFT
constexpr WPARAM kDialogKeyControl = 0x0008; // MK_CONTROL

// Part codes passed as lParam of a control hit, by the kind of control hit.
constexpr LPARAM kDialogPartMenu = 2;       // a choice made in a pop-up list
constexpr LPARAM kDialogPartButton = 10;    // a push button
constexpr LPARAM kDialogPartCheckBox = 11;  // a check box or radio button

// Control signatures: four-character codes; 0 and the three below are searched by the id lookups.
constexpr DWORD kDialogSig1111 = 0x31313131;
constexpr DWORD kDialogSig2222 = 0x32323232;
constexpr DWORD kDialogSig3333 = 0x33333333;

// Platform statuses answered by the control layer.
constexpr LONG kDialogNoErr = 0;
constexpr LONG kDialogParamErr = -50;
constexpr LONG kDialogErrDataNotSupported = -30581;  // the control has no text; not a failure
constexpr LONG kDialogErrUnknownControl = -30584;

// Runs the named window of the interface file modally with the procedure. The instance
// and parent are not used. Returns the EndDialog value, kDialogNoResult when the dialog
// ended without one, -1 for a null procedure, a window that cannot be built or a
// handler that cannot be installed.
INT DialogBox(HINSTANCE hInstance, LPCSTR windowName, HWND hParent, DLGPROC proc);

// Records the running dialog's result; the dialog ends once the procedure returns
// non-zero from its WM_COMMAND call. The window is not used.
BOOL EndDialog(HWND hDlg, INT result);

// The control with the id (signatures 0, '1111', '2222', '3333' in that order), or null.
HWND GetDlgItem(HWND hDlg, INT id);

// Copies the control's text, at most size - 1 bytes (cut on a character boundary),
// terminated. Returns the bytes copied; -1 when the text cannot be read (no such
// control, no buffer), the buffer then holding an empty text when it has room.
INT GetDlgItemText(HWND hDlg, INT id, LPSTR buffer, INT size);
BOOL SetDlgItemText(HWND hDlg, INT id, LPCSTR text);

// The control's text as a decimal integer (optional sign, then digits; saturated to
// 32 bits). An empty text gives 0 and leaves *translated alone; a text that cannot be
// read or holds no number gives 0 with *translated FALSE; a number sets it TRUE.
// The signed flag is not used.
INT GetDlgItemInt(HWND hDlg, INT id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND hDlg, INT id, INT value);

// 0 -> off, 1 -> on, above 1 -> mixed (control value 2); below 0 -> off.
void SetCheckBoxValue(HWND hDlg, INT id, INT value);
int16_t GetDialogControlValue(HWND hDlg, INT id);
void SetOtherValue(HWND hDlg, INT id, int16_t value);
void EnableDialogControl(HWND hDlg, INT id, BOOL enable);
void ToggleDialogItem(HWND hDlg, INT id);

// Choice lists: a combo box holds (text, value) items; the value, not the position, names an item.
struct DialogComboItem {
  const char* text;
  INT value;
};
// Replaces the combo box's items (no item selected). FALSE for a control that is no combo box.
BOOL Dialog_FillComboBox(HWND hDlg, INT id, const DialogComboItem* items, INT count);
// Selects the first item with the value; FALSE, the selection cleared, when no item has it.
BOOL Dialog_SelectComboValue(HWND hDlg, INT id, INT value);
// The selected item's value; FALSE, *value untouched, without a selection or combo box.
BOOL Dialog_GetComboValue(HWND hDlg, INT id, INT* value);
// Shows or hides the control; FALSE for no such control.
BOOL Dialog_ShowControl(HWND hDlg, INT id, BOOL show);
BOOL Dialog_IsControlShown(HWND hDlg, INT id);

// Finds a control by an explicit (signature, id) pair; answers a platform status.
LONG GetDialogControlWithSig(HWND hDlg, DWORD signature, INT id, HWND* control);

// Sets the title of a running dialog window (no effect on anything else).
BOOL Dialog_SetTitle(HWND hDlg, LPCSTR text);

// The control's bounds in the window coordinates of the mouse messages (right and bottom
// one past the last pixel). FALSE, with the bounds untouched, for no such control or a
// control not laid out yet.
BOOL Dialog_GetControlBounds(HWND hDlg, INT id, RECT* bounds);

// Cursors over a dialog window are named by the desktop's cursor names ("default",
// "pointer", "grabbing", ...); null is the arrow.
constexpr const char* kDialogCursorArrow = "default";
// Shows the named cursor while the pointer is over the running dialog window; an unknown
// name gives the arrow. FALSE for a window that is not a running dialog.
BOOL Dialog_SetCursor(HWND hDlg, LPCSTR cursorName);

// Text resources of the interface file (see content/ui/main.ui).
// A new text (array new, 32 bytes larger than the resource, cleared), or null.
char* Utils_GetResourceText(HINSTANCE hInstance, LPCSTR name);
bool Utils_FreeResourceText(char* text);
// Sets the title of a running dialog window or the text of one of its controls.
bool Utils_FillResourceText(HINSTANCE hInstance, HWND windowOrControl, LPCSTR name);
bool Utils_FillControlWithResourceText(HINSTANCE hInstance, HWND hDlg, INT id, LPCSTR name);
