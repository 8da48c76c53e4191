// The Windows-style dialog calls over whichever dialog backend is installed.
#include "base/platform/Dialog.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/platform/DialogBackend.h"
#include "base/platform/WinConst.h"

namespace {

// Null stands for the GTK backend, which Dialog_GetBackend looks up on each call.
CDialogBackend* s_pBackend = nullptr;

// The running dialog's procedure and result, process-wide as the callers expect.
DLGPROC s_pDialogProc = nullptr;
INT s_nDialogResult = kDialogNoResult;

// Windows of the dialogs running now, innermost last: a handle is only ever
// dereferenced after it is found here.
std::vector<CDialogWindow*> s_OpenWindows;

HWND ToHandle(CDialogWindow* w) { return reinterpret_cast<HWND>(w); }
HWND ToHandle(CDialogControl* c) { return reinterpret_cast<HWND>(c); }

// Compares handle values only, so the handle of a dialog that has ended is answered with null and
// never followed.
CDialogWindow* FindWindow(HWND h) {
  if (!h) return nullptr;
  for (CDialogWindow* w : s_OpenWindows)
    if (ToHandle(w) == h) return w;
  return nullptr;
}

// The cast pointer is only compared by the open windows until one of them claims it as its own
// control.
CDialogControl* FindControlHandle(HWND h) {
  if (!h) return nullptr;
  auto* c = reinterpret_cast<const CDialogControl*>(h);
  for (CDialogWindow* w : s_OpenWindows)
    if (w->OwnsControl(c)) return const_cast<CDialogControl*>(c);
  return nullptr;
}

constexpr DWORD kSearchedSignatures[] = {0, kDialogSig1111, kDialogSig2222, kDialogSig3333};

// When several controls share an id, the earlier signature in the table wins: one with signature 0
// hides one with '1111'.
CDialogControl* Control(HWND hDlg, INT id) {
  CDialogWindow* w = FindWindow(hDlg);
  if (!w) return nullptr;
  for (DWORD sig : kSearchedSignatures)
    if (CDialogControl* c = w->FindControl(sig, id)) return c;
  return nullptr;
}

// Turns the backend's reports into calls of the running dialog's procedure. It keeps no state of
// its own, so one instance serves nested dialogs too.
class CDialogCore : public CDialogEvents {
 public:
  void OnControlHit(CDialogWindow* owner, int32_t id, int32_t part) override {
    if (!s_pDialogProc) return;
    // This answer is what closes a dialog: EndDialog only records a number, and the modal loop
    // runs on until the procedure returns non-zero here.
    if (s_pDialogProc(ToHandle(owner), WM_COMMAND, static_cast<WPARAM>(id), part) != 0) owner->EndModal();
  }
  bool OnCommandProcess(CDialogWindow* window, uint32_t commandId) override {
    if (!window || !s_pDialogProc) return false;
    // The procedure's answer is dropped, so a command arriving this way does not end the dialog.
    s_pDialogProc(ToHandle(window), WM_COMMAND, commandId, 0);
    return true;
  }
  void OnMouse(CDialogWindow* window, uint32_t message, uint32_t keys, int32_t x, int32_t y) override {
    if (!s_pDialogProc) return;
    // Both coordinates share one value, x in the low 16 bits and y in the high: (10, 20) becomes
    // 20 * 65536 + 10 = 1310730.
    s_pDialogProc(ToHandle(window), message, keys, MAKELONG(x, y));
  }
};

CDialogCore s_Core;

// Copies at most size - 1 bytes of text without splitting a UTF-8 sequence.
INT CopyText(const std::string& text, LPSTR buffer, INT size) {
  // The size must be at least 1, which GetDlgItemText checks; size 0 would wrap round to a huge
  // limit here.
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  // Steps back while the first byte left out is a continuation byte. For the bytes 61 C3 A9 and
  // size 3, n starts at 2, sees A9, drops to 1, sees C3 and stops, so only "a" is copied.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<INT>(n);
}

}  // namespace

void Dialog_SetBackend(CDialogBackend* backend) { s_pBackend = backend; }

CDialogBackend* Dialog_GetBackend() { return s_pBackend ? s_pBackend : Dialog_GetGtkBackend(); }

INT DialogBox(HINSTANCE, LPCSTR windowName, HWND, DLGPROC proc) {
  if (!proc) return -1;
  // A dialog opened from inside another's procedure takes over the shared state;
  // the outer dialog gets its procedure and result back when the inner one ends.
  const DLGPROC outerProc = s_pDialogProc;
  const INT outerResult = s_nDialogResult;
  s_nDialogResult = kDialogNoResult;

  // Acts only when an outer dialog is still open. The window of the dialog in hand must therefore
  // be off the list, or not yet on it, when this runs.
  const auto restoreOuter = [&] {
    if (s_OpenWindows.empty()) return;
    s_pDialogProc = outerProc;
    s_nDialogResult = outerResult;
  };

  std::unique_ptr<CDialogWindow> window = windowName ? Dialog_GetBackend()->BuildWindow(windowName) : nullptr;
  if (!window) {
    restoreOuter();
    return -1;
  }
  // Set before the handler goes in, so that an event reported from then on reaches the new
  // procedure and not the outer one.
  s_pDialogProc = proc;
  if (!window->InstallHandler(&s_Core)) {
    restoreOuter();
    return -1;
  }
  // Must come before WM_INITDIALOG, because the procedure fills its controls there and each
  // accessor looks the handle up in this list.
  s_OpenWindows.push_back(window.get());
  const HWND hDlg = ToHandle(window.get());

  proc(hDlg, WM_INITDIALOG, 0, 0);
  window->RunModal();
  // Removed first, so that what the procedure does during WM_DESTROY causes no further hits. The
  // window is still listed, so its controls can be read one last time.
  window->RemoveHandler();
  proc(hDlg, WM_DESTROY, 0, 0);

  // Taken off the list before the window is freed, so no lookup can reach a deleted object.
  s_OpenWindows.erase(std::find(s_OpenWindows.begin(), s_OpenWindows.end(), window.get()));
  window.reset();
  // Read after WM_DESTROY, so an EndDialog made there still counts, and before restoreOuter puts
  // the outer dialog's result back.
  const INT result = s_nDialogResult;
  restoreOuter();
  return result;
}

BOOL EndDialog(HWND, INT result) {
  s_nDialogResult = result;
  return TRUE;
}

HWND GetDlgItem(HWND hDlg, INT id) { return ToHandle(Control(hDlg, id)); }

INT GetDlgItemText(HWND hDlg, INT id, LPSTR buffer, INT size) {
  if (!buffer || size < 1) return -1;
  CDialogControl* c = Control(hDlg, id);
  std::string text;
  const int32_t status = c ? c->GetText(text) : kDialogErrUnknownControl;
  if (status != kDialogNoErr && status != kDialogErrDataNotSupported) {
    buffer[0] = '\0';
    return -1;
  }
  // A control without text reads as empty with a return of 0, unlike a missing control, which
  // gives -1.
  if (status == kDialogErrDataNotSupported) text.clear();
  return CopyText(text, buffer, size);
}

BOOL SetDlgItemText(HWND hDlg, INT id, LPCSTR text) {
  CDialogControl* c = Control(hDlg, id);
  return c && c->SetText(text ? text : "") == kDialogNoErr;
}

INT GetDlgItemInt(HWND hDlg, INT id, BOOL* translated, BOOL) {
  char text[256];
  const INT length = GetDlgItemText(hDlg, id, text, sizeof text);
  if (length == 0) return 0;
  const char* p = text;
  bool negative = false;
  // Only one sign is taken, and a digit must follow it. "-12abc" gives -12, because reading stops
  // at the first other character, while "- 5" holds no number.
  if (length > 0 && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (length < 0 || *p < '0' || *p > '9') {
    if (translated) *translated = FALSE;
    return 0;
  }
  // Accumulate towards the sign so that INT_MIN is reachable; saturate beyond 32 bits.
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Capping in every round keeps the 64-bit product from overflowing however many digits follow.
    // 99999999999 is held at 2147483648, which the clamp below turns into 2147483647, or into
    // -2147483648 after a minus sign.
    if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (translated) *translated = TRUE;
  return static_cast<INT>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

BOOL SetDlgItemInt(HWND hDlg, INT id, INT value) {
  // The longest value, -2147483648, takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return SetDlgItemText(hDlg, id, text);
}

void SetCheckBoxValue(HWND hDlg, INT id, INT value) {
  if (CDialogControl* c = Control(hDlg, id)) c->SetValue(static_cast<int16_t>(value > 1 ? 2 : value < 0 ? 0 : value));
}

int16_t GetDialogControlValue(HWND hDlg, INT id) {
  CDialogControl* c = Control(hDlg, id);
  return c ? c->GetValue() : 0;
}

void SetOtherValue(HWND hDlg, INT id, int16_t value) {
  if (CDialogControl* c = Control(hDlg, id)) c->SetValue(value);
}

void EnableDialogControl(HWND hDlg, INT id, BOOL enable) {
  if (CDialogControl* c = Control(hDlg, id)) c->SetEnabled(enable != FALSE);
}

void ToggleDialogItem(HWND hDlg, INT id) {
  // 0 and 1 change places. A mixed check box (2) gives -1, which the GTK control takes as off.
  if (CDialogControl* c = Control(hDlg, id)) c->SetValue(static_cast<int16_t>(1 - c->GetValue()));
}

BOOL Dialog_FillComboBox(HWND hDlg, INT id, const DialogComboItem* items, INT count) {
  CDialogControl* c = Control(hDlg, id);
  // A null item array is accepted with a count of 0, which empties the list.
  if (!c || count < 0 || (count > 0 && !items)) return FALSE;
  std::vector<std::pair<std::string, int32_t>> list;
  for (INT i = 0; i < count; ++i) list.emplace_back(items[i].text ? items[i].text : "", items[i].value);
  return c->SetItems(list) ? TRUE : FALSE;
}

BOOL Dialog_SelectComboValue(HWND hDlg, INT id, INT value) {
  CDialogControl* c = Control(hDlg, id);
  return c && c->SelectValue(value) ? TRUE : FALSE;
}

BOOL Dialog_GetComboValue(HWND hDlg, INT id, INT* value) {
  CDialogControl* c = Control(hDlg, id);
  int32_t selected = 0;
  if (!c || !value || !c->GetSelectedValue(selected)) return FALSE;
  *value = selected;
  return TRUE;
}

BOOL Dialog_ShowControl(HWND hDlg, INT id, BOOL show) {
  CDialogControl* c = Control(hDlg, id);
  if (!c) return FALSE;
  c->SetVisible(show != FALSE);
  return TRUE;
}

BOOL Dialog_IsControlShown(HWND hDlg, INT id) {
  CDialogControl* c = Control(hDlg, id);
  return c && c->IsVisible() ? TRUE : FALSE;
}

// Unlike GetDlgItem this tries just the one signature given. The output is cleared first, so after
// a failed search it holds null and not an old handle.
LONG GetDialogControlWithSig(HWND hDlg, DWORD signature, INT id, HWND* control) {
  if (!control) return kDialogParamErr;
  *control = nullptr;
  CDialogWindow* w = FindWindow(hDlg);
  if (!w) return kDialogParamErr;
  CDialogControl* c = w->FindControl(signature, id);
  if (!c) return kDialogErrUnknownControl;
  *control = ToHandle(c);
  return kDialogNoErr;
}

BOOL Dialog_SetTitle(HWND hDlg, LPCSTR text) {
  CDialogWindow* w = FindWindow(hDlg);
  if (!w) return FALSE;
  w->SetTitle(text ? text : "");
  return TRUE;
}

BOOL Dialog_GetControlBounds(HWND hDlg, INT id, RECT* bounds) {
  CDialogControl* c = Control(hDlg, id);
  // The backend fills locals, so the caller's rectangle is written only once the call has
  // succeeded.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  if (!c || !bounds || !c->GetBounds(left, top, right, bottom)) return FALSE;
  *bounds = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL Dialog_SetCursor(HWND hDlg, LPCSTR cursorName) {
  CDialogWindow* w = FindWindow(hDlg);
  if (!w) return FALSE;
  w->SetCursor(cursorName && *cursorName ? cursorName : kDialogCursorArrow);
  return TRUE;
}

char* Utils_GetResourceText(HINSTANCE hInstance, LPCSTR name) {
  if (!hInstance || !name) return nullptr;
  std::string text;
  if (!Dialog_GetBackend()->LoadText(name, text)) return nullptr;
  // The trailing parentheses zero the whole array, so the copied text is terminated. The caller
  // owns it and gives it back through Utils_FreeResourceText, which matches the array new.
  char* result = new char[text.size() + 32]();
  std::memcpy(result, text.data(), text.size());
  return result;
}

bool Utils_FreeResourceText(char* text) {
  if (!text) return false;
  delete[] text;
  return true;
}

bool Utils_FillResourceText(HINSTANCE hInstance, HWND windowOrControl, LPCSTR name) {
  char* text = Utils_GetResourceText(hInstance, name);
  if (!text) return false;
  bool done = false;
  // The handle may name a window or a control, and the open windows decide which. A handle that is
  // neither changes nothing and gives false; the text is freed in each case.
  if (CDialogWindow* w = FindWindow(windowOrControl)) {
    w->SetTitle(text);
    done = true;
  } else if (CDialogControl* c = FindControlHandle(windowOrControl)) {
    done = c->SetText(text) == kDialogNoErr;
  }
  Utils_FreeResourceText(text);
  return done;
}

bool Utils_FillControlWithResourceText(HINSTANCE hInstance, HWND hDlg, INT id, LPCSTR name) {
  HWND control = GetDlgItem(hDlg, id);
  return control && Utils_FillResourceText(hInstance, control, name);
}
