// The X display under SDL, reached through the Xlib that SDL itself loaded (looked up, never linked,
// so the game runs the same under any other video driver).
#include "base/platform/DisplayLink.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

// Xlib as SDL loaded it; null when it is not loaded (another video driver).
void* LoadedXlib() { return dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD); }

template <class F>
F Symbol(void* lib, const char* name) {
  return reinterpret_cast<F>(dlsym(lib, name));
}

bool g_bXError = false;
int NoteXError(Display*, XErrorEvent*) {
  g_bXError = true;
  return 0;
}

// The window a property of window names (a 32-bit WINDOW value); 0 when there is none.
Window WindowProperty(void* xlib, Display* display, Window window, Atom property) {
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  const auto get = Symbol<GetProperty>(xlib, "XGetWindowProperty");
  const auto free = Symbol<Free>(xlib, "XFree");
  if (!get || !free) return 0;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  constexpr Atom kWindowType = 33;  // XA_WINDOW
  Window found = 0;
  if (get(display, window, property, 0, 1, False, kWindowType, &type, &format, &items, &after, &data) == Success &&
      type == kWindowType && format == 32 && items == 1 && data)
    found = Window(*reinterpret_cast<unsigned long*>(data));
  if (data) free(data);
  return found;
}

void (*g_pLostHandler)() = nullptr;
int g_nLostExitStatus = 1;

// Xlib calls this once the connection is broken; returning would let it call exit().
int OnDisplayLost(Display*) {
  static bool s_bRunning = false;
  if (g_pLostHandler && !s_bRunning) {
    s_bRunning = true;
    g_pLostHandler();
  }
  _exit(g_nLostExitStatus);
}

#endif

}  // namespace

bool DisplayLink_HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  void* xlib = LoadedXlib();
  if (!xlib || !display) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using RootWindow = Window (*)(Display*);
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  using Sync = int (*)(Display*, Bool);
  const auto intern = Symbol<InternAtom>(xlib, "XInternAtom");
  const auto root = Symbol<RootWindow>(xlib, "XDefaultRootWindow");
  const auto setErrorHandler = Symbol<SetErrorHandler>(xlib, "XSetErrorHandler");
  const auto sync = Symbol<Sync>(xlib, "XSync");
  bool managed = true;
  if (intern && root && setErrorHandler && sync) {
    // A running manager names its own check window on the root window and on that window itself;
    // a name left behind by a manager that has gone names a window that no longer says so.
    const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
    const Window named = check ? WindowProperty(xlib, display, root(display), check) : 0;
    if (named == 0) {
      managed = false;
    } else {
      sync(display, False);
      g_bXError = false;
      const XErrorHandler before = setErrorHandler(NoteXError);
      const Window self = WindowProperty(xlib, display, named, check);
      sync(display, False);
      setErrorHandler(before);
      managed = !g_bXError && self == named;
    }
  }
  dlclose(xlib);
  return managed;
#else
  (void)window;
  return true;
#endif
}

namespace {
// The windowed place of each window that covers its display without a window manager.
std::map<SDL_Window*, SDL_Rect>& CoveringWindows() {
  static std::map<SDL_Window*, SDL_Rect> windows;
  return windows;
}
}  // namespace

bool DisplayLink_EnterFullScreen(SDL_Window* window) {
  if (!window) return false;
  // SDL applies nothing to a hidden window (a test's): it keeps its size, as SDL's request leaves it.
  const bool hidden = !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
  if (hidden || DisplayLink_HasWindowManager(window))
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds) != 0) return false;
  auto& covering = CoveringWindows();
  if (!covering.count(window)) {
    SDL_Rect place;
    SDL_GetWindowPosition(window, &place.x, &place.y);
    SDL_GetWindowSize(window, &place.w, &place.h);
    covering[window] = place;
  }
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
  SDL_RaiseWindow(window);
  return true;
}

bool DisplayLink_LeaveFullScreen(SDL_Window* window) {
  if (!window) return false;
  auto& covering = CoveringWindows();
  const auto it = covering.find(window);
  if (it == covering.end()) return SDL_SetWindowFullscreen(window, 0) == 0;
  const SDL_Rect place = it->second;
  covering.erase(it);
  SDL_SetWindowBordered(window, SDL_TRUE);
  SDL_SetWindowSize(window, place.w, place.h);
  SDL_SetWindowPosition(window, place.x, place.y);
  return true;
}

bool DisplayLink_ShownPlace(SDL_Window* window, int* x, int* y, int* width, int* height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  void* xlib = LoadedXlib();
  if (!xlib) return false;
  using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  using Translate = Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*);
  const auto attributes = Symbol<GetAttributes>(xlib, "XGetWindowAttributes");
  const auto translate = Symbol<Translate>(xlib, "XTranslateCoordinates");
  XWindowAttributes a{};
  Window child = 0;
  const bool ok = attributes && translate && attributes(info.info.x11.display, info.info.x11.window, &a) &&
                  translate(info.info.x11.display, info.info.x11.window, a.root, 0, 0, x, y, &child);
  if (ok) {
    *width = a.width;
    *height = a.height;
  }
  dlclose(xlib);
  return ok;
#else
  (void)window, (void)x, (void)y, (void)width, (void)height;
  return false;
#endif
}

void DisplayLink_SetLostHandler(void (*handler)(), int exitStatus) {
#if defined(SDL_VIDEO_DRIVER_X11)
  g_pLostHandler = handler;
  g_nLostExitStatus = exitStatus;
  void* xlib = LoadedXlib();
  if (!xlib) return;
  using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
  if (const auto set = Symbol<SetIOErrorHandler>(xlib, "XSetIOErrorHandler")) set(OnDisplayLost);
  dlclose(xlib);
#else
  (void)handler;
  (void)exitStatus;
#endif
}
