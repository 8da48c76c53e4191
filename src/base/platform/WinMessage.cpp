// Posted and sent window messages over SDL's event queue, and their delivery to handlers.
#include "base/platform/WinMessage.h"

#include "base/platform/WinConst.h"

#include <map>
#include <mutex>

namespace {
// Posted and sent messages both end as a WinEvent built by MakeEvent and handed to Deliver.
// PostMessage packs its arguments into an SDL user event, and WinMessage_Dispatch or
// WinMessage_PumpPosted later unpacks it with DecodePosted; SendMessage skips the queue and does
// not need WinMessage_Init. This mutex guards the event type, the init count and the handlers
// declared below, and it is released before a handler runs.
std::mutex g_mutex;
Uint32 g_eventType = 0;
int g_initCount = 0;
WinEventHandler g_appHandler;
std::map<HWND, WinEventHandler> g_windowHandlers;

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
}

// The order of the tests matters. WM_COMMAND comes first so that it looks the same posted or sent,
// and a sent key message is caught by the second branch, so it keeps its window and full wParam. A
// posted key with wParam 0x141 arrives as 0x41 and, having no window, goes straight to the
// application handler.
WinEvent MakeEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool sent) {
  WinEvent e;
  e.message = message;
  if (message == WM_COMMAND) {
    e.eventClass = kWinEventClassCommand;
    e.wParam = wParam;
    e.lParam = lParam;
    e.window = window;
  } else if (sent) {
    e.eventClass = kWinEventClassSent;
    e.wParam = wParam;
    e.lParam = lParam;
    e.window = window;
  } else if (IsKeyMessage(message)) {
    e.eventClass = kWinEventClassPosted;
    e.wParam = wParam & 0xFF;
  } else {
    e.eventClass = kWinEventClassPosted;
    e.wParam = wParam;
    e.window = window;
  }
  return e;
}

// Window first, then the application, like an event travelling up its target chain.
bool Deliver(const WinEvent& e) {
  // The handlers are copied under the lock and called after it is released. The mutex is not
  // recursive, so a handler that posts a message or changes a handler would otherwise deadlock. A
  // handler replaced during the call still finishes from its copy.
  WinEventHandler windowHandler, appHandler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (e.window) {
      auto it = g_windowHandlers.find(e.window);
      if (it != g_windowHandlers.end()) windowHandler = it->second;
    }
    appHandler = g_appHandler;
  }
  if (windowHandler && windowHandler(e)) return true;
  return appHandler && appHandler(e);
}

// A posted message travels inside the user event: code = message number,
// windowID = wParam, data1 = window, data2 = lParam.
WinEvent DecodePosted(const SDL_UserEvent& u) {
  const auto message = static_cast<UINT>(u.code);
  // Undoes the widening in PostMessage: the sign-extended pointer value narrows back to the same
  // 32 bits, so -1 stays -1.
  const auto lParam = static_cast<LPARAM>(reinterpret_cast<intptr_t>(u.data2));
  return MakeEvent(static_cast<HWND>(u.data1), message, u.windowID, lParam, false);
}
}  // namespace

bool WinMessage_Init() {
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  // The type is reserved once and kept after WinMessage_Term, so a later init reuses it instead of
  // taking another number from SDL.
  if (g_eventType == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) {
      // Gives back the reference taken above, since a caller that gets false has no init to undo.
      SDL_QuitSubSystem(SDL_INIT_EVENTS);
      return false;
    }
    g_eventType = type;
  }
  ++g_initCount;
  return true;
}

void WinMessage_Term() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A surplus call stops here, before it could release an SDL reference taken elsewhere.
    if (g_initCount == 0) return;
    --g_initCount;
    // Flushing waits for the last user; with two inits, the first term leaves the queue as it is.
    if (g_initCount == 0 && g_eventType != 0) SDL_FlushEvent(g_eventType);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

Uint32 WinMessage_EventType() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The count decides, because g_eventType keeps its number after the last term.
  return g_initCount > 0 ? g_eventType : 0;
}

void WinMessage_SetApplicationHandler(WinEventHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_appHandler = std::move(handler);
}

void WinMessage_SetWindowHandler(HWND window, WinEventHandler handler) {
  if (!window) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (handler)
    g_windowHandlers[window] = std::move(handler);
  else
    g_windowHandlers.erase(window);
}

bool WinMessage_Dispatch(const SDL_Event& event) {
  const Uint32 type = WinMessage_EventType();
  if (type == 0 || event.type != type) return false;
  // The handlers' answer is ignored: a posted message counts as consumed even when none took it.
  Deliver(DecodePosted(event.user));
  return true;
}

int WinMessage_PumpPosted() {
  const Uint32 type = WinMessage_EventType();
  if (type == 0) return 0;
  // Only what is queued now: a handler that posts again must not keep this loop going.
  const int waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type);
  int delivered = 0;
  for (int i = 0; i < waiting; ++i) {
    SDL_Event event;
    // The queue may have shrunk since the count, for instance when a handler pumps too, so a
    // failed fetch ends the loop. A negative count from a failed peek skips it entirely.
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, type, type) != 1) break;
    Deliver(DecodePosted(event.user));
    ++delivered;
  }
  return delivered;
}

LRESULT PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Uint32 type = WinMessage_EventType();
  if (type == 0) return -1;
  SDL_Event event;
  SDL_zero(event);
  event.user.type = type;
  event.user.timestamp = SDL_GetTicks();
  event.user.code = static_cast<Sint32>(message);
  event.user.windowID = wParam;
  event.user.data1 = window;
  event.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(lParam));
  // SDL_PushEvent returns 1 when queued, 0 when an event filter dropped it and a negative value on
  // error; the last two both become -1.
  return SDL_PushEvent(&event) == 1 ? 0 : -1;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Deliver(MakeEvent(window, message, wParam, lParam, true)) ? 0 : eventNotHandledErr;
}
