// The game's application object and window, and the program entry's steps.
#include "game/app/GameApp.h"

#include <SDL.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/fen/FenInfo.h"
#include "base/platform/Clock.h"
#include "base/platform/WinConst.h"
#include "framework/StartupOptions.h"
#include "game/app/DevMode.h"
#include "game/app/GameMgr.h"
#include "vex/Vex.h"

CGameApp g_GameApp;
CGameWnd g_GameWnd;

namespace {

constexpr UINT kMenuOpening = 278;
constexpr DWORD kF1KeyCode = 122;

GameMainHooks s_Hooks;

// A frame count as the command line gives it: decimal digits only, 1 to the largest DWORD.
bool ParseFrameCount(const char* text, DWORD* frames) {
  if (!text || !*text || std::strspn(text, "0123456789") != std::strlen(text)) return false;
  errno = 0;
  const unsigned long long value = std::strtoull(text, nullptr, 10);
  if (errno == ERANGE || value == 0 || value > 0xFFFFFFFFull) return false;
  *frames = DWORD(value);
  return true;
}

// The "Accelerators" menu of the original as key bindings with Control: about, options, refresh,
// quit and paste; the menu's other items have no command here.
const struct {
  SDL_Keycode key;
  WORD command;
} kAccelerators[] = {{SDLK_i, 40007}, {SDLK_o, 40014}, {SDLK_r, 42059}, {SDLK_q, 40002}, {SDLK_v, 42104}};
// Paste has a second key, Shift+Insert.
constexpr WORD kPasteCommand = 42104;

}  // namespace

CFenGameWnd* CGameApp::OnCreateGameWindow() { return &g_GameWnd; }
CFenGameMgr* CGameApp::OnCreateGameManager() { return &g_GameMgr; }
void CGameApp::OnDestroyGameWindow(CFenGameWnd* window) {
  if (window) window->Term();
}
void CGameApp::OnDestroyGameManager(CFenGameMgr*) { g_GameMgr.Term(); }

void CGameApp::OnUpdate() {
  CFenGameApp::OnUpdate();
  if (m_dwFrameLimit == 0 || ++m_dwFrames != m_dwFrameLimit) return;
  if (m_pGameWnd && !m_pGameWnd->IsClosing()) m_pGameWnd->PostMessage(WM_CLOSE, 0, 0);
}

bool CGameWnd::Init(const CREATESTRUCT* create, CFenGameApp* app, bool show) {
  if (!CFenGameWnd::Init(create, app, show)) return false;
  ClearAccelerators();
  for (const auto& binding : kAccelerators) AddAccelerator(binding.key, binding.command);
  return true;
}

bool CGameWnd::OnMessageMac(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || event.key.repeat || event.key.keysym.sym != SDLK_INSERT ||
      !(event.key.keysym.mod & KMOD_SHIFT))
    return false;
  DispatchCommand(kPasteCommand, 0);
  return true;
}

bool CGameWnd::OnMessage(UINT message, WPARAM, LPARAM) {
  return message == kMenuOpening;  // there are no menus to bring up to date
}

bool CGameWnd::OnSysCommand(DWORD command) {
  if (command == kFenSysMaximize) {
    if (!g_Vex.IsValidFast() || !g_Vex.IsWindowed()) return false;
    PostCommand(40009, 0);
    return true;
  }
  return CFenGameWnd::OnSysCommand(command);
}

bool CGameWnd::OnKeyDown(int character, LONG keyCode) {
  if (keyCode == LONG(kF1KeyCode)) {
    PostCommand(42060, 0);
    return true;
  }
  // A key the screen leaves is offered to it a second time, as the window's base handler does.
  if (g_GameMgr.OnKeyDown(character, keyCode)) return true;
  return CFenGameWnd::OnKeyDown(character, keyCode);
}

bool CGameWnd::OnMouseMove(WORD flags, int x, int y) {
  return g_GameMgr.OnMouseMove(flags, x, y) || CFenGameWnd::OnMouseMove(flags, x, y);
}
bool CGameWnd::OnLButtonDown(WORD flags, int x, int y) {
  return g_GameMgr.OnLButtonDown(flags, x, y) || CFenGameWnd::OnLButtonDown(flags, x, y);
}
bool CGameWnd::OnRButtonDown(WORD flags, int x, int y) {
  return g_GameMgr.OnRButtonDown(flags, x, y) || CFenGameWnd::OnRButtonDown(flags, x, y);
}
bool CGameWnd::OnLButtonUp(WORD flags, int x, int y) {
  return g_GameMgr.OnLButtonUp(flags, x, y) || CFenGameWnd::OnLButtonUp(flags, x, y);
}
bool CGameWnd::OnRButtonUp(WORD flags, int x, int y) {
  return g_GameMgr.OnRButtonUp(flags, x, y) || CFenGameWnd::OnRButtonUp(flags, x, y);
}

bool CGameWnd::OnActivateApp(bool activating, DWORD threadId) {
  const bool handled = CFenGameWnd::OnActivateApp(activating, threadId);
  if (activating) PostCommand(40026, 0);
  return handled;
}

void GameMain_SetHooks(const GameMainHooks* hooks) { s_Hooks = hooks ? *hooks : GameMainHooks{}; }

int GameMain(int argc, char** argv) {
  DWORD frames = 0;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i] || std::strcmp(argv[i], "--frames") != 0) continue;
    if (i + 1 >= argc || !ParseFrameCount(argv[++i], &frames)) {
      std::fprintf(stderr,
                   "usage: %s [--frames N] [%s]\n"
                   "  N: the frames to run before the window closes, 1 to 4294967295\n",
                   argc > 0 && argv[0] ? argv[0] : "ardenvale4", kStartupOptionsSwitch);
      return 2;
    }
  }

  CFenInfo startup;
  const bool noWindowMenu = startup.Load("startup.fif", nullptr, nullptr) &&
                            startup.GetValBool("STARTUP", nullptr, nullptr, "nowindowmenu", false, true);

  Sleep(100);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // Without a display there is no window to play in: a fatal start-up error, said where a
    // terminal or a log catches it.
    std::fprintf(stderr, "%s: no display to open the game's window on (%s); the game could not start\n", kGameTitle,
                 SDL_GetError());
    return 1;
  }
  // A driver that draws nowhere, which SDL falls back to when there is no display, is taken only
  // when asked for by name (tests and headless runs ask for it).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (!strcasecmp(driver, "offscreen") || !strcasecmp(driver, "dummy")) &&
      !(asked && !strcasecmp(asked, driver))) {
    std::fprintf(stderr, "%s: no display to open the game's window on (only the \"%s\" video driver); the game "
                 "could not start\n", kGameTitle, driver);
    return 1;
  }
  SDL_PumpEvents();
  const bool shift = s_Hooks.isKeyDown ? s_Hooks.isKeyDown(kMacKeyShift) : macIsKeyDown(kMacKeyShift);
  if (shift || StartupOptions_WantedAtLaunch(argc, argv)) {
    const int result = s_Hooks.startupDialog ? s_Hooks.startupDialog() : DoStartupDialog();
    if (result == IDCANCEL) return 0;
  }

  // No native menu bar: the window has the full picture height either way.
  const DWORD flags = noWindowMenu ? 0x135 : 0x115;
  g_GameApp.SetFrameLimit(frames);
  if (!g_GameApp.Init(nullptr, kGameTitle, kGameAppName, nullptr, flags, 1024, 768)) {
    // The reason was shown and written by the step that failed; this says the program ends.
    std::fprintf(stderr, "%s: the game could not start\n", kGameTitle);
    g_GameApp.Term();
    return 1;
  }
  g_hWnd = g_GameApp.GetGameWnd()->GetHandle();
  g_GameApp.Run();
  g_GameApp.Term();
  return 0;
}
