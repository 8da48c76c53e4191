// The application object: start-up from the initialisation record, the frame timer and the
// event loop that runs one frame every 25 ms between the events.
#include "framework/FenGameApp.h"

#include "base/fen/FenStrnCopy.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "framework/FenGameClock.h"
#include "framework/FenGameMgr.h"
#include "framework/FenGameWnd.h"

#include <SDL.h>

#include <cstring>

// Builds the window and the manager from one initialisation record, then alternates between due
// frames and events until the quit flag is set. The short Init forms fill a record and end in the
// long one, which must succeed before Run can start. In the loop the timer calls back into
// OnUpdate, which picks the manager's active or inactive update, while events go to the
// posted-message handlers first and then to the window. The manager points at the window, so it is
// deleted first wherever both go.
CFenMainTimer* g_MainTimerRef = nullptr;
HINSTANCE g_hInst = nullptr;

namespace {
// How many already queued events a frame lets through before the next frame check, so that
// frames running late cannot starve the input.
constexpr int kEventsAfterFrame = 64;

template <size_t N>
void TerminateField(char (&field)[N]) {
  field[N - 1] = '\0';
}
}  // namespace

void CFenMainTimer::Install(CFenGameApp* app, DWORD now, DWORD interval) {
  m_pApp = app;
  // A zero interval would keep the catch-up loop in FireIfDue from ending.
  m_dwInterval = interval ? interval : kInterval;
  m_dwNextFire = now;  // the first firing comes at once
}

DWORD CFenMainTimer::TimeUntilDue(DWORD now) const {
  // The signed difference stays right when the clock wraps: a next firing at 5 and a now of
  // 0xFFFFFFFB leave 10 ms.
  const LONG left = LONG(m_dwNextFire - now);
  return left > 0 ? DWORD(left) : 0;
}

bool CFenMainTimer::FireIfDue(DWORD now) {
  if (!m_pApp || LONG(now - m_dwNextFire) < 0) return false;
  // Missed periods are skipped, not replayed: due at 100 with now at 160, the steps 125, 150 and
  // 175 lead to one frame, and the next is due at 175.
  do {
    m_dwNextFire += m_dwInterval;
  } while (LONG(now - m_dwNextFire) >= 0);
  m_pApp->OnUpdate();
  return true;
}

void CFenGameApp::Clear() {
  m_pGameWnd = nullptr;
  m_pGameMgr = nullptr;
  m_hInstance = nullptr;
  std::memset(&m_Init, 0, sizeof m_Init);
  m_pWndClass = nullptr;
  std::memset(&m_Create, 0, sizeof m_Create);
  m_bActive = false;
  m_bAborting = false;
  m_nAbortCode1 = 0;
  m_nAbortCode2 = 0;
}

bool CFenGameApp::Init(char** argv, const char* name) {
  return Init(argv, name, name, nullptr, 0, kFenUseDefault, kFenUseDefault);
}

bool CFenGameApp::Init(char** argv, const char* title, const char* name, const char* commandText, DWORD flags,
                       LONG width, LONG height) {
  FenGameAppInit_struct record;
  // A text that is not passed stays empty, and the record form then fills in the title and class
  // name.
  std::memset(&record, 0, sizeof record);
  record.size = sizeof record;
  record.flags = flags;
  record.argv = argv;
  record.width = width;
  record.height = height;
  if (commandText) fen_strncpy(record.commandText, commandText, sizeof record.commandText);
  if (name) fen_strncpy(record.appName, name, sizeof record.appName);
  if (title) fen_strncpy(record.title, title, sizeof record.title);
  return Init(&record, nullptr, nullptr);
}

bool CFenGameApp::Init(const FenGameAppInit_struct* record, void* wndClass, const CREATESTRUCT* create) {
  // The size field is a layout check: a record of a different size is refused before it is copied.
  if (!record || record->size != sizeof(FenGameAppInit_struct)) return false;
  m_bUpdating = true;
  m_bAborting = false;
  m_nAbortCode1 = 0;
  m_nAbortCode2 = 0;
  m_Init = *record;
  // A caller's record is not trusted to end its texts.
  TerminateField(m_Init.commandText);
  TerminateField(m_Init.appName);
  TerminateField(m_Init.title);
  TerminateField(m_Init.wndClassName);

  // An application name of Demo gives the class name DemoClass.
  if (m_Init.wndClassName[0] == '\0') {
    fen_strncpy(m_Init.wndClassName, m_Init.appName, sizeof m_Init.wndClassName);
    fen_strncat(m_Init.wndClassName, "Class", sizeof m_Init.wndClassName);
  }
  if (m_Init.title[0] == '\0') fen_strncpy(m_Init.title, m_Init.appName, sizeof m_Init.title);

  if (wndClass)
    m_pWndClass = wndClass;
  else
    FillWndClass();
  if (create)
    m_Create = *create;
  else
    FillCreateStruct();
  LoadAccelerators(m_Init.appName);

  m_pGameWnd = OnCreateGameWindow();
  if (!m_pGameWnd) return false;
  // Both objects exist before either is initialised, because the window's Init copies the manager
  // from GetGameMgr.
  m_pGameMgr = OnCreateGameManager();
  if (!m_pGameMgr) return false;

  if (!m_pGameWnd->Init(&m_Create, this, (m_Init.flags & kFenAppHidden) == 0)) {
    OnDestroyGameWindow(m_pGameWnd);
    m_pGameWnd = nullptr;
    return false;
  }
  // The manager's Init refuses a window without a platform window, so it has to follow the
  // window's.
  if (!m_pGameMgr->Init(m_pGameWnd, m_Init.commandText)) {
    OnDestroyGameManager(m_pGameMgr);
    m_pGameMgr = nullptr;
    OnDestroyGameWindow(m_pGameWnd);
    m_pGameWnd = nullptr;
    return false;
  }
  return true;
}

void CFenGameApp::FillCreateStruct() {
  std::memset(&m_Create, 0, sizeof m_Create);
  // There is no native menu bar: the menu commands reach the game through their keys.
  LONG screenW = 1024, screenH = 768;
  if (!m_bVideoStarted) m_bVideoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_DisplayMode mode;
  if (m_bVideoStarted && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    screenW = mode.w;
    screenH = mode.h;
  }
  const bool windowed = (m_Init.flags & kFenAppWindowed) != 0;
  // A kFenUseDefault width passes through as a negative number, which the window's Init replaces.
  m_Create.cx = windowed ? m_Init.width : screenW;
  m_Create.cy = windowed ? m_Init.height : screenH;
  if (!windowed) {
    m_Create.x = 0;
    m_Create.y = 0;
  } else if (m_Init.flags & kFenAppCentred) {
    // A width of 800 on a screen of 1920 gives 960 - 400 = 560.
    m_Create.x = screenW / 2 - m_Create.cx / 2;
    m_Create.y = screenH / 2 - m_Create.cy / 2;
  } else {
    m_Create.x = kFenUseDefault;
    m_Create.y = kFenUseDefault;
  }
  m_Create.style = 13;
  m_Create.dwExStyle = (m_Init.flags & kFenAppAltExStyle) ? 0xFFFFFFEFu : 0x2000000u;
  m_Create.hInstance = m_hInstance;
  // The name and class point into m_Init, so they last only as long as its texts do.
  m_Create.lpszName = m_Init.title;
  m_Create.lpszClass = m_Init.wndClassName;
}

void CFenGameApp::Term() {
  if (m_pGameMgr) {
    CFenGameMgr* mgr = m_pGameMgr;
    // Cleared before the delete, so code that runs during it finds no manager.
    m_pGameMgr = nullptr;
    OnDestroyGameManager(mgr);
  }
  if (m_pGameWnd) {
    CFenGameWnd* wnd = m_pGameWnd;
    m_pGameWnd = nullptr;
    OnDestroyGameWindow(wnd);
  }
  if (m_bVideoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_bVideoStarted = false;
  }
}

bool CFenGameApp::Run() {
  if (!m_pGameWnd || !m_pGameWnd->IsValid()) return false;
  m_MainTimer.Install(this, FenGameClock().Now());
  g_MainTimerRef = &m_MainTimer;
  m_bQuitLoop = false;
  RunEventLoop();
  m_MainTimer.Remove();
  if (g_MainTimerRef == &m_MainTimer) g_MainTimerRef = nullptr;
  return true;
}

void CFenGameApp::RunEventLoop() {
  SDL_Event event;
  while (!m_bQuitLoop) {
    IFenGameClock& clock = FenGameClock();
    if (m_MainTimer.FireIfDue(clock.Now())) {
      for (int i = 0; i < kEventsAfterFrame && !m_bQuitLoop && clock.WaitEvent(event, 0); ++i)
        DispatchEvent(event);
      continue;
    }
    // Once closing has removed the timer nothing is due, so the wait has no limit.
    const DWORD timeout = m_MainTimer.IsInstalled() ? m_MainTimer.TimeUntilDue(clock.Now()) : kFenWaitForever;
    if (clock.WaitEvent(event, timeout)) DispatchEvent(event);
  }
}

void CFenGameApp::DispatchEvent(const SDL_Event& event) {
  if (WinMessage_Dispatch(event)) return;
  if (m_pGameWnd) m_pGameWnd->HandleSdlEvent(event);
}

void CFenGameApp::Abort(int code1, int code2) {
  // Only the first abort counts, so its codes are not overwritten by a later one.
  if (m_bAborting) return;
  m_bAborting = true;
  // Posted, not called, so a frame that aborts does not lose its manager while it still runs.
  if (m_pGameWnd && !m_pGameWnd->IsClosing()) m_pGameWnd->PostMessage(WM_CLOSE, 0, 0);
  m_bUpdating = false;
  SetAbortCodes(code1, code2);
}

void CFenGameApp::OnUpdate() {
  // A frame never runs inside a frame, whatever the frame's code waits on.
  if (m_bInFrame || !m_bUpdating || !m_pGameMgr) return;
  m_bInFrame = true;
  if (m_bActive)
    m_pGameMgr->OnUpdate();
  else
    m_pGameMgr->OnInactiveUpdate();
  m_bInFrame = false;
}

void CFenGameApp::OnDestroy() {
  if (!m_pGameMgr) return;
  CFenGameMgr* mgr = m_pGameMgr;
  m_pGameMgr = nullptr;
  OnDestroyGameManager(mgr);
}

// Creation and destruction are paired: an override that allocates differently has to replace both.
CFenGameWnd* CFenGameApp::OnCreateGameWindow() { return new CFenGameWnd; }
CFenGameMgr* CFenGameApp::OnCreateGameManager() { return new CFenGameMgr; }
void CFenGameApp::OnDestroyGameWindow(CFenGameWnd* window) { delete window; }
void CFenGameApp::OnDestroyGameManager(CFenGameMgr* mgr) { delete mgr; }
