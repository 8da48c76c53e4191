// The game window on a real SDL window under a virtual display: SDL events pushed into the
// queue arrive as the right handler calls, commands travel application → window → manager
// and arrive after the current event, the close path ends the loop, and the loop runs frames.
#include "framework/FenGameWnd.h"

#include "base/platform/Clock.h"
#include "base/platform/DisplayLink.h"
#include "base/platform/WinConst.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameMgr.h"
#include "framework/FenGameState.h"
#include "vex/Page.h"
#include "vex/VexDevices.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "GlDriverPin.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Call {
  std::string what;
  long a = 0, b = 0, c = 0;
  bool operator==(const Call& o) const { return what == o.what && a == o.a && b == o.b && c == o.c; }
};
std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << c.what << "(" << c.a << "," << c.b << "," << c.c << ")";
}
using Calls = std::vector<Call>;
Calls g_calls;
void Rec(const char* what, long a = 0, long b = 0, long c = 0) { g_calls.push_back({what, a, b, c}); }

class CRecWnd : public CFenGameWnd {
 public:
  bool OnLButtonDown(WORD f, int x, int y) override {
    Rec("LDown", f, x, y);
    if (commandsInHandler) {
      posted = PostCommand(1, 0);
      SendCommand(2, 0);
      Rec("LDown end");
    }
    return true;
  }
  bool OnRButtonDown(WORD f, int x, int y) override { return Rec("RDown", f, x, y), true; }
  bool OnLButtonUp(WORD f, int x, int y) override { return Rec("LUp", f, x, y), true; }
  bool OnRButtonUp(WORD f, int x, int y) override { return Rec("RUp", f, x, y), true; }
  bool OnMouseMove(WORD f, int x, int y) override { return Rec("Move", f, x, y), true; }
  bool OnLButtonDblClick(WORD f, int x, int y) override { return Rec("LDbl", f, x, y), false; }
  bool OnRButtonDblClick(WORD f, int x, int y) override { return Rec("RDbl", f, x, y), false; }
  bool OnKeyDown(int k, LONG d) override { return Rec("KeyDown", k, d), keyDownTakes; }
  bool OnChar(int k, LONG d) override { return Rec("Char", k, d), false; }
  bool OnKeyUp(int k, LONG d) override { return Rec("KeyUp", k, d), false; }
  bool OnSysCommand(DWORD c) override { return Rec("SysCommand", long(c)), false; }
  bool OnMessage(UINT m, WPARAM w, LPARAM l) override { return Rec("Message", m, long(w), l), false; }
  bool OnCommand(WORD n, DWORD id, LONG v) override { return Rec("WndCmd", n, long(id), v), false; }
  // Other test programs' windows on the same display take the focus at any time: the tests
  // set the active flag themselves unless they follow activation on purpose.
  bool OnActivateApp(bool activating, DWORD thread) override {
    Rec("Activate", activating);
    return followActivation ? CFenGameWnd::OnActivateApp(activating, thread) : false;
  }
  bool OnClose() override {
    Rec("Close");
    return CFenGameWnd::OnClose();
  }
  bool OnDestroy() override {
    Rec("Destroy");
    return CFenGameWnd::OnDestroy();
  }
  bool commandsInHandler = false;
  LRESULT posted = -5;
  bool keyDownTakes = false;
  bool followActivation = false;
};

// An empty screen that counts its frames.
class CEmptyState : public CFenGameState {
 public:
  bool OnUpdate() override {
    ++s_frames;
    return true;
  }
  static int s_frames;
};
int CEmptyState::s_frames = 0;

std::vector<DWORD> g_frameTimes;

class CRecMgr : public CFenGameMgr {
 public:
  ~CRecMgr() override { Rec("MgrGone"); }
  bool Init(CFenGameWnd* w, const char* text) override {
    if (!CFenGameMgr::Init(w, text)) return false;
    states.Init([](DWORD, int, void*, DWORD) -> CFenGameState* { return new CEmptyState; });
    return states.SetState(1);
  }
  void Term() override {
    states.Term();
    CFenGameMgr::Term();
  }
  bool OnUpdate() override {
    CFenGameMgr::OnUpdate();
    g_frameTimes.push_back(timeGetTime());
    states.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
    if (sleepWithEventQueued) {
      sleepWithEventQueued = false;
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.windowID = SDL_GetWindowID(GetGameWnd()->GetSdlWindow());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = 1;
      SDL_PushEvent(&e);
      GetGameWnd()->PostMessage(WM_CLOSE, 0, 0);
      Sleep(30);
      Rec("frame end");
    }
    if (closeAfter && g_frameTimes.size() == closeAfter) GetGameWnd()->PostMessage(WM_CLOSE, 0, 0);
    return true;
  }
  bool OnCommand(WORD n, DWORD id, LONG v) override { return Rec("MgrCmd", n, long(id), v), false; }
  bool OnPaint() override { return Rec("MgrPaint"), true; }
  CFenGameStateMgr states;
  size_t closeAfter = 0;
  bool sleepWithEventQueued = false;
};

class CRecApp : public CFenGameApp {
 public:
  CFenGameWnd* OnCreateGameWindow() override { return new CRecWnd; }
  CFenGameMgr* OnCreateGameManager() override { return new CRecMgr; }
  bool OnCommand(WORD n, DWORD id, LONG v) override { return Rec("AppCmd", n, long(id), v), appTakes; }
  void DisplayAbortMessage() override { Rec("AbortMessage"); }
  bool appTakes = false;
};

class FenGameWndGl : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    ASSERT_TRUE(app.Init(nullptr, "Window test", "TEST", nullptr, kFenAppWindowed | kFenAppCentred, 1024, 768));
    app.SetActive(true);
    // Let the display's own events (exposure, placement, focus) pass before looking.
    for (int i = 0; i < 10; ++i) {
      Pump();
      SDL_Delay(10);
    }
    app.SetActive(true);
    g_calls.clear();
  }
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    app.Term();
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
  CRecWnd& Wnd() { return *static_cast<CRecWnd*>(app.GetGameWnd()); }
  Uint32 WindowID() { return SDL_GetWindowID(Wnd().GetSdlWindow()); }
  // Polling stops at the point the queue was pumped to, so what handlers post (or what an
  // earlier loop left behind that point) needs a few more rounds.
  void Pump() {
    SDL_Event e;
    for (int round = 0; round < 4; ++round)
      while (SDL_PollEvent(&e)) app.DispatchEvent(e);
  }
  // The display answers a change of size in its own time.
  void PumpUntilSize(int width, int height) {
    for (int i = 0; i < 2000; ++i) {
      Pump();
      int w = 0, h = 0;
      SDL_GetWindowSize(Wnd().GetSdlWindow(), &w, &h);
      if (w == width && h == height) return;
      SDL_Delay(10);
    }
  }
  // The calls of the given kinds only: the display may add exposures and moves of its own.
  static Calls Only(std::initializer_list<const char*> kinds) {
    Calls r;
    for (const Call& c : g_calls)
      for (const char* k : kinds)
        if (c.what == k) r.push_back(c);
    g_calls.clear();
    return r;
  }
  void PushMouse(Uint32 type, Uint8 button, Uint8 clicks, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = WindowID();
      e.motion.x = x;
      e.motion.y = y;
      e.motion.xrel = 3;
      e.motion.yrel = -2;
    } else {
      e.button.windowID = WindowID();
      e.button.button = button;
      e.button.clicks = clicks;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
    }
    ASSERT_EQ(1, SDL_PushEvent(&e));
  }
  void PushKey(Uint32 type, SDL_Scancode scan, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = WindowID();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scan;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(1, SDL_PushEvent(&e));
  }
  void PushWindowEvent(Uint8 which, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowID();
    e.window.event = which;
    e.window.data1 = d1;
    e.window.data2 = d2;
    ASSERT_EQ(1, SDL_PushEvent(&e));
  }
  CRecApp app;
};

TEST_F(FenGameWndGl, WindowIsMadeFromTheRecord) {
  SDL_Window* w = Wnd().GetSdlWindow();
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(reinterpret_cast<HWND>(w), Wnd().GetHandle());
  EXPECT_EQ(&Wnd(), CFenGameWnd::GetGameWnd());
  EXPECT_STREQ("Window test", SDL_GetWindowTitle(w));
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL);
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_EQ(1024, width);
  EXPECT_EQ(768, height);
  EXPECT_EQ(app.GetGameMgr(), Wnd().GetGameMgr());
  EXPECT_EQ(&app, app.GetGameMgr()->GetGameApp());

  // Only one window object at a time; another one's end leaves the first in place.
  {
    CFenGameWnd second;
    CREATESTRUCT c{};
    c.cx = 100;
    c.cy = 100;
    EXPECT_FALSE(second.Init(&c, &app, false));
  }
  EXPECT_EQ(&Wnd(), CFenGameWnd::GetGameWnd());
}

TEST(FenGameWndGlInit, HiddenFlagMakesAHiddenWindow) {
  CRecApp app;
  ASSERT_TRUE(app.Init(nullptr, "Hidden", "TEST", nullptr, kFenAppWindowed | kFenAppHidden, 320, 200));
  EXPECT_TRUE(SDL_GetWindowFlags(app.GetGameWnd()->GetSdlWindow()) & SDL_WINDOW_HIDDEN);
  app.Term();
  EXPECT_EQ(nullptr, CFenGameWnd::GetGameWnd());
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

// The leak check at exit reads the memory of the libraries still mapped; one that the window's
// OpenGL driver brought in and the end of the application unloaded would make the driver's own
// blocks look leaked from an unknown place.
TEST(FenGameWndGlInit, EndOfTheApplicationLeavesTheDriverLoaded) {
  const std::set<std::string> before = LoadedSharedObjects();
  std::set<std::string> during;
  {
    CRecApp app;
    ASSERT_TRUE(app.Init(nullptr, "Driver", "TEST", nullptr, kFenAppWindowed | kFenAppHidden, 64, 48));
    during = LoadedSharedObjects();
    app.Term();
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
  const std::set<std::string> after = LoadedSharedObjects();
  for (const std::string& name : during) {
    if (before.count(name)) continue;
    EXPECT_TRUE(after.count(name)) << name << " was unloaded";
  }
}

// The engine started on the game window's handle, as the application's start-up does, draws
// into that window; the window's end ends the display's hold on it.
TEST(FenGameWndGlInit, EngineStartedOnTheGameWindowDrawsIntoIt) {
  DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
  CRecApp app;
  ASSERT_TRUE(app.Init(nullptr, "Engine", "TEST", nullptr, kFenAppWindowed, 320, 240));
  CFenGameWnd* wnd = app.GetGameWnd();
  {
    CVex vex;
    ASSERT_TRUE(vex.Init(wnd->GetHandle(), 320, 240, 32, VEXF_WINDOWED | VEXF_NOSOUND)) << vex.GetInitError();
    EXPECT_EQ(DDrawGL_GetWindow(), wnd->GetSdlWindow());
    CVirtPage* work = vex.GetPageMgr()->GetWorkPage();
    work->Fill(RGBA(0x20, 0x80, 0x40, 0xFF));
    vex.FullSwap();
    DIRECTDRAWSURFACE3* screen = vex.GetPageMgr()->GetViewPage()->GetSurface()->GetSurface();
    ASSERT_NE(g_DDraw, nullptr);
    EXPECT_EQ(Picture(*g_DDraw, screen)[size_t(120) * screen->Width() + 160] & 0xFFFFFF, RGBA(0x20, 0x80, 0x40, 0));
    vex.Term();
  }
  app.Term();
  EXPECT_EQ(DDrawGL_GetWindow(), nullptr);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

TEST_F(FenGameWndGl, MouseEventsBecomeButtonCallsWithFlags) {
  struct Row {
    const char* name;
    Uint32 type;
    Uint8 button, clicks;
    SDL_Keymod mod;
    int x, y;
    Calls want;
  };
  const Row rows[] = {
      {"left down", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, KMOD_NONE, 100, 200, {{"LDown", 1, 100, 200}}},
      {"left double: the untaken double click becomes a down",
       SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, KMOD_NONE, 5, 6, {{"LDbl", 1, 5, 6}, {"LDown", 1, 5, 6}}},
      {"left up carries no button bit", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, KMOD_NONE, 7, 8, {{"LUp", 0, 7, 8}}},
      {"control-click is a right click", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, KMOD_LCTRL, 9, 9,
       {{"RDown", 10, 9, 9}}},
      {"and its release", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, KMOD_LCTRL, 9, 9, {{"RUp", 8, 9, 9}}},
      {"right down", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, KMOD_NONE, 1, 2, {{"RDown", 2, 1, 2}}},
      {"right double", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, KMOD_NONE, 1, 2,
       {{"RDbl", 2, 1, 2}, {"RDown", 2, 1, 2}}},
      {"middle counts as right", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, KMOD_NONE, 1, 2, {{"RDown", 2, 1, 2}}},
      {"right up", SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, KMOD_RSHIFT, 3, 4, {{"RUp", 4, 3, 4}}},
      {"shift and control", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, SDL_Keymod(KMOD_LSHIFT | KMOD_RCTRL), 0, 0,
       {{"RDown", 14, 0, 0}}},
      {"shift-drag", SDL_MOUSEMOTION, 0, 0, KMOD_LSHIFT, 1023, 767, {{"Move", 4, 1023, 767}}},
      {"above the content", SDL_MOUSEMOTION, 0, 0, KMOD_NONE, 10, -1, {}},
      {"press above the content", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, KMOD_NONE, 10, -5, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PushMouse(r.type, r.button, r.clicks, r.x, r.y);
    SDL_SetModState(r.mod);
    Pump();
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(r.want, Only({"LDown", "LUp", "LDbl", "RDown", "RUp", "RDbl", "Move"}));
  }
  int dx = 0, dy = 0;
  Wnd().GetLastMouseDeltas(dx, dy);
  EXPECT_EQ(3, dx);  // the one counted move
  EXPECT_EQ(-2, dy);
  Wnd().GetLastMouseDeltas(dx, dy);
  EXPECT_EQ(0, dx);
}

TEST_F(FenGameWndGl, KeyEventsBecomeKeyDownCharAndKeyUp) {
  struct Row {
    const char* name;
    Uint32 type;
    SDL_Scancode scan;
    SDL_Keycode sym;
    Uint16 mod;
    Uint8 repeat;
    Calls want;
  };
  const Row rows[] = {
      {"letter", SDL_KEYDOWN, SDL_SCANCODE_T, SDLK_t, KMOD_NONE, 0, {{"KeyDown", 't', 17}, {"Char", 't', 0}}},
      {"shifted", SDL_KEYDOWN, SDL_SCANCODE_T, SDLK_t, KMOD_LSHIFT, 0, {{"KeyDown", 'T', 17}, {"Char", 'T', 0}}},
      {"escape", SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0, {{"KeyDown", 27, 53}, {"Char", 27, 0}}},
      {"F1", SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0, {{"KeyDown", 16, 122}, {"Char", 16, 0}}},
      {"left arrow", SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0, {{"KeyDown", 28, 123}, {"Char", 28, 0}}},
      {"release", SDL_KEYUP, SDL_SCANCODE_T, SDLK_t, KMOD_NONE, 0, {{"KeyUp", 't', 0}}},
      {"held key repeats are dropped", SDL_KEYDOWN, SDL_SCANCODE_T, SDLK_t, KMOD_NONE, 1, {}},
      {"a modifier alone is no key", SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PushKey(r.type, r.scan, r.sym, r.mod, r.repeat);
    Pump();
    EXPECT_EQ(r.want, Only({"KeyDown", "Char", "KeyUp"}));
  }
  // The character follows even when the key-down was taken.
  Wnd().keyDownTakes = true;
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE);
  Pump();
  EXPECT_EQ((Calls{{"KeyDown", 32, 49}, {"Char", 32, 0}}), Only({"KeyDown", "Char"}));
}

TEST_F(FenGameWndGl, AcceleratorKeysBecomeCommands) {
  Wnd().AddAccelerator(SDLK_q, 40002);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_NONE);  // without Control it is a key
  Pump();
  EXPECT_EQ((Calls{{"AppCmd", 0, 40002, 0}, {"WndCmd", 0, 40002, 0}, {"MgrCmd", 0, 40002, 0}, {"KeyDown", 'q', 12},
                   {"Char", 'q', 0}}),
            Only({"AppCmd", "WndCmd", "MgrCmd", "KeyDown", "Char"}));
}

TEST_F(FenGameWndGl, WindowEventsBecomeHandlerCalls) {
  PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  Pump();
  EXPECT_EQ((Calls{{"Message", WM_SYSCOMMAND, 61488, 0}}), Only({"Message"}));

  // A minimise posted by the game reaches OnSysCommand first.
  ASSERT_EQ(0, Wnd().PostMessage(WM_SYSCOMMAND, kFenSysMinimize, 0));
  Pump();
  EXPECT_EQ((Calls{{"SysCommand", 61472}}), Only({"SysCommand"}));

  Wnd().followActivation = true;
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pump();
  const Calls seen = Only({"Activate"});
  const Calls lostThenGained{{"Activate", 0}, {"Activate", 1}};
  EXPECT_NE(seen.end(), std::search(seen.begin(), seen.end(), lostThenGained.begin(), lostThenGained.end()));
}

TEST_F(FenGameWndGl, CommandsGoApplicationWindowManagerAndArriveAfterTheCurrentEvent) {
  ASSERT_EQ(0, Wnd().PostCommand((3u << 16) | 42023u, 7));
  Pump();
  EXPECT_EQ((Calls{{"AppCmd", 3, 42023, 7}, {"WndCmd", 3, 42023, 7}, {"MgrCmd", 3, 42023, 7}}),
            Only({"AppCmd", "WndCmd", "MgrCmd"}));

  app.appTakes = true;
  Wnd().PostCommand(42032, 0);
  Pump();
  EXPECT_EQ((Calls{{"AppCmd", 0, 42032, 0}}), Only({"AppCmd", "WndCmd", "MgrCmd"}));
  app.appTakes = false;

  // Inside a handler: a sent command runs at once, a posted one after the handler.
  Wnd().commandsInHandler = true;
  PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 1);
  Pump();
  EXPECT_EQ(0, Wnd().posted);
  EXPECT_EQ((Calls{{"LDown", 1, 1, 1}, {"MgrCmd", 0, 2, 0}, {"LDown end"}, {"MgrCmd", 0, 1, 0}}),
            Only({"LDown", "LDown end", "MgrCmd"}));
}

TEST_F(FenGameWndGl, InactiveApplicationGetsCommandsOnly) {
  app.SetActive(false);
  PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 1);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_NONE);
  PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  Wnd().PostMessage(WM_SYSCOMMAND, kFenSysMinimize, 0);
  Wnd().PostCommand(40005, 1);
  Pump();
  EXPECT_EQ((Calls{{"MgrCmd", 0, 40005, 1}}), Only({"LDown", "KeyDown", "Message", "SysCommand", "MgrCmd"}));
}

// A window uncovered shows the game's picture again at once, also while another program is
// active: an inactive game runs no frames that would draw it.
TEST_F(FenGameWndGl, AnExposedWindowIsRepaintedWhetherActiveOrNot) {
  for (const bool active : {true, false}) {
    app.SetActive(active);
    Pump();
    g_calls.clear();
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    Pump();
    EXPECT_FALSE(Only({"MgrPaint"}).empty()) << (active ? "active" : "inactive");
  }
}

TEST_F(FenGameWndGl, RemoveMessageDropsPendingPressesOnly) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_NONE);
  PushKey(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_NONE);
  PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 4, 4);
  PushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 4, 4);
  Wnd().RemoveMessage(WM_KEYDOWN);
  Wnd().RemoveMessage(513);
  Wnd().RemoveMessage(WM_KEYUP);  // drops nothing
  Pump();
  EXPECT_EQ((Calls{{"KeyUp", 'a', 0}, {"LUp", 0, 4, 4}}), Only({"KeyDown", "KeyUp", "LDown", "LUp"}));
}

// Full screen where no window manager runs (the test's display has none): SDL alone would count
// the window full screen at the display's size while the server kept it at 1024x768, so the
// picture was drawn for the display and cropped, and every click mapped wrong. What the server
// shows is the whole display, and the pointer the display moves over its middle lands on the
// picture's middle.
TEST_F(FenGameWndGl, FullScreenCoversTheDisplayAndTheMouseLandsOnThePicture) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(0, SDL_GetDesktopDisplayMode(0, &desktop));
  SDL_Window* w = Wnd().GetSdlWindow();
  // Where the server shows the window, once it has settled at the size given.
  const auto shownAt = [&](int width, int height) {
    SDL_Rect shown{};
    for (int i = 0; i < 2000; ++i) {  // up to 20 s: a loaded machine's server is slow to settle
      Pump();
      if (DisplayLink_ShownPlace(w, &shown.x, &shown.y, &shown.w, &shown.h) && shown.w == width &&
          shown.h == height)
        break;
      SDL_Delay(10);
    }
    return shown;
  };
  Wnd().WillSwitchWindowMode(true);
  PumpUntilSize(desktop.w, desktop.h);
  const SDL_Rect full = shownAt(desktop.w, desktop.h);
  EXPECT_EQ(0, full.x);
  EXPECT_EQ(0, full.y);
  EXPECT_EQ(desktop.w, full.w);
  EXPECT_EQ(desktop.h, full.h);
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_EQ(full.w, width);
  EXPECT_EQ(full.h, height);

  g_calls.clear();
  SDL_WarpMouseGlobal(desktop.w / 2, desktop.h / 2);
  Calls moves;
  for (int i = 0; i < 200 && moves.empty(); ++i) {
    Pump();
    moves = Only({"Move"});
    SDL_Delay(5);
  }
  ASSERT_FALSE(moves.empty()) << "the display sent no move";
  EXPECT_NEAR(512, moves.back().b, 1);
  EXPECT_NEAR(384, moves.back().c, 1);

  PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, width / 2, height / 2);
  PushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, width - 1, height - 1);
  Pump();
  const Calls got = Only({"LDown", "LUp"});
  ASSERT_EQ(2u, got.size());
  EXPECT_NEAR(512, got[0].b, 1);
  EXPECT_NEAR(384, got[0].c, 1);
  EXPECT_EQ((Call{"LUp", 0, 1023, 767}), got[1]);

  Wnd().WillSwitchWindowMode(false);
  PumpUntilSize(1024, 768);
  const SDL_Rect back = shownAt(1024, 768);
  EXPECT_EQ(1024, back.w);
  EXPECT_EQ(768, back.h);
}

TEST_F(FenGameWndGl, CloseButtonEndsTheLoopAndTheManager) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(app.Run());
  EXPECT_EQ((Calls{{"Close"}, {"Destroy"}, {"MgrGone"}}), Only({"Close", "Destroy", "MgrGone", "AbortMessage"}));
  EXPECT_EQ(nullptr, app.GetGameMgr());
  EXPECT_EQ(nullptr, Wnd().GetGameMgr());
  EXPECT_TRUE(Wnd().IsClosing());
  EXPECT_EQ(nullptr, g_MainTimerRef);

  // While closing a second close is ignored, but commands still arrive.
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  Wnd().PostMessage(WM_CLOSE, 0, 0);
  Wnd().PostCommand(42032, 0);
  Pump();
  EXPECT_EQ((Calls{{"AppCmd", 0, 42032, 0}, {"WndCmd", 0, 42032, 0}}), Only({"Close", "AppCmd", "WndCmd"}));
}

TEST_F(FenGameWndGl, CloseRequestReachesAnInactiveApplication) {
  app.SetActive(false);
  SDL_Event quit{};
  quit.type = SDL_QUIT;  // the system asks the program to end
  ASSERT_EQ(1, SDL_PushEvent(&quit));
  EXPECT_TRUE(app.Run());
  EXPECT_EQ((Calls{{"Close"}, {"Destroy"}, {"MgrGone"}}), Only({"Close", "Destroy", "MgrGone"}));
}

TEST_F(FenGameWndGl, AbortClosesWithItsMessage) {
  app.Abort(1, 2);
  EXPECT_TRUE(app.Run());
  EXPECT_EQ((Calls{{"Close"}, {"Destroy"}, {"MgrGone"}, {"AbortMessage"}}),
            Only({"Close", "Destroy", "MgrGone", "AbortMessage"}));
}

TEST_F(FenGameWndGl, LoopRunsAnEmptyScreenAtMost40FramesASecond) {
  CEmptyState::s_frames = 0;
  g_frameTimes.clear();
  auto* mgr = static_cast<CRecMgr*>(app.GetGameMgr());
  mgr->closeAfter = 12;
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(12, CEmptyState::s_frames);
  ASSERT_EQ(12u, g_frameTimes.size());
  // The 25 ms ticks lie on a fixed grid: frame k never comes before k ticks have passed.
  for (size_t k = 1; k < g_frameTimes.size(); ++k)
    EXPECT_GE(DWORD(g_frameTimes[k] - g_frameTimes[0]), DWORD(25 * k) - 1) << k;
}

TEST_F(FenGameWndGl, SleepInsideAFrameRunsNoEventHandler) {
  static_cast<CRecMgr*>(app.GetGameMgr())->sleepWithEventQueued = true;
  EXPECT_TRUE(app.Run());
  EXPECT_EQ((Calls{{"frame end"}, {"LDown", 1, 0, 0}, {"Close"}}), Only({"frame end", "LDown", "Close"}));
}

}  // namespace
