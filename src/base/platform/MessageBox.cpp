// MessageBox: turns the Windows flags into an alert request and the button hit into a result.
#include "base/platform/MessageBox.h"

#include "base/platform/WinConst.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<IAlertBackend*> g_backend{nullptr};

AlertKind KindFromFlags(UINT flags) {
  if (flags & MB_ICONASTERISK) return AlertKind::Plain;
  switch (flags & MB_ICONEXCLAMATION) {
    case MB_ICONEXCLAMATION: return AlertKind::Note;
    case MB_ICONQUESTION: return AlertKind::Caution;
    case MB_ICONHAND: return AlertKind::Stop;
    default: return AlertKind::Note;
  }
}
}  // namespace

void MessageBox_SetBackend(IAlertBackend* backend) { g_backend.store(backend); }

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT flags) {
  const char* body = text ? text : "";
  if (std::strlen(body) > kMessageBoxMaxText) return 0;

  AlertRequest request;
  request.kind = KindFromFlags(flags);
  request.text = body;
  request.caption = std::string(caption ? caption : "").substr(0, kMessageBoxMaxText);
  const UINT buttons = flags & MB_TYPEMASK;
  if (buttons == MB_OK) {
    request.defaultButton = "OK";
  } else if (buttons == MB_YESNO) {
    request.defaultButton = "Yes";
    request.cancelButton = "No";
  } else {
    request.defaultButton = "OK";
    request.cancelButton = "Cancel";
  }

  IAlertBackend* backend = g_backend.load();
  const int hit = (backend ? *backend : MessageBox_SdlBackend()).ShowAlert(request);
  if (hit != 1 && hit != 2) return 0;
  // Button sets past OK/Cancel answer in the Yes/No range (6, 7).
  return buttons <= MB_OKCANCEL ? hit : hit + 5;
}
