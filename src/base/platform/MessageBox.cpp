// MessageBox: turns the Windows flags into an alert request and the button hit into a result.
#include "base/platform/MessageBox.h"

#include "base/platform/WinConst.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
// Null in any of these three means the built-in choice. The pointers are borrowed, so a backend
// must outlive every call that may still use it.
std::atomic<IAlertBackend*> g_backend{nullptr};
std::atomic<IAlertBackend*> g_first{nullptr};
std::atomic<IAlertBackend*> g_second{nullptr};

// Decides whether the chain stops: an answer other than 1 or 2 sends the request on to the next
// box.
bool Hit(int answer) { return answer == 1 || answer == 2; }

// SDL's box, else a GTK box, else stderr.
int ShowByDefault(const AlertRequest& request) {
  IAlertBackend* first = g_first.load();
  int hit = (first ? *first : MessageBox_SdlBackend()).ShowAlert(request);
  if (Hit(hit)) return hit;
  IAlertBackend* second = g_second.load();
  hit = (second ? *second : MessageBox_GtkBackend()).ShowAlert(request);
  if (Hit(hit)) return hit;
  if (request.text.empty() || request.text == request.caption)
    std::fprintf(stderr, "%s\n", request.caption.c_str());
  else
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
  return 0;
}

AlertKind KindFromFlags(UINT flags) {
  // With the Windows values, this bit (0x40) lies outside the two-bit mask used below (0x30), so
  // it needs its own test. A question flag gives 0x20 after the mask and becomes Caution.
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

void MessageBox_SetDefaultChain(IAlertBackend* first, IAlertBackend* second) {
  g_first.store(first);
  g_second.store(second);
}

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

  // A backend that was set replaces the whole chain: if it answers 0, neither the other boxes nor
  // stderr are tried.
  IAlertBackend* backend = g_backend.load();
  const int hit = backend ? backend->ShowAlert(request) : ShowByDefault(request);
  // Failures leave before the shift below, which would turn a 0 into 5. With Yes/No, button 1
  // becomes 6 and button 2 becomes 7, while OK/Cancel keeps 1 and 2.
  if (hit != 1 && hit != 2) return 0;
  // Button sets past OK/Cancel answer in the Yes/No range (6, 7).
  return buttons <= MB_OKCANCEL ? hit : hit + 5;
}
