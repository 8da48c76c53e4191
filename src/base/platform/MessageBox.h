// Windows-style MessageBox: flags pick the alert's look and buttons, the answer comes back
// as IDOK/IDCANCEL/IDYES/IDNO. The alert itself is drawn by a replaceable backend.
#pragma once

#include "base/platform/WinTypes.h"

#include <string>

enum class AlertKind { Plain, Note, Caution, Stop };

// What the backend shows. Button 1 is the default button, button 2 (when present) the
// cancel button.
struct AlertRequest {
  AlertKind kind = AlertKind::Note;
  std::string caption;      // the main, emphasised message
  std::string text;         // the explanation below it
  std::string defaultButton;
  std::string cancelButton;  // empty: no cancel button
};

class IAlertBackend {
 public:
  virtual ~IAlertBackend() = default;
  // Shows the alert modally; answers 1 for the default button, 2 for the cancel button,
  // 0 when the alert could not be shown.
  virtual int ShowAlert(const AlertRequest& request) = 0;
};

// The backend over SDL_ShowMessageBox.
IAlertBackend& MessageBox_SdlBackend();
// A GTK message dialog, for when SDL's box cannot be shown.
IAlertBackend& MessageBox_GtkBackend();
// Replaces the backend (tests script their answers); null restores the default chain: SDL's box,
// then when that fails a GTK box, and when neither can be shown the caption and text on stderr,
// so an error is never lost.
void MessageBox_SetBackend(IAlertBackend* backend);
// Test seam: the two boxes of the default chain (null restores SDL's and GTK's).
void MessageBox_SetDefaultChain(IAlertBackend* first, IAlertBackend* second);

// Longest text and caption an alert takes.
constexpr size_t kMessageBoxMaxText = 255;

// Shows an application-modal alert; the window is not used. A text over 255 characters
// is refused (nothing shown, result 0); the caption is cut to 255 characters.
int MessageBox(HWND window, LPCSTR text, LPCSTR caption, UINT flags);
