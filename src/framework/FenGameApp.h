// CFenGameApp, the application object: it creates the game window and the game manager from an
// initialisation record and runs the frame loop, one frame every 25 ms between the events.
#pragma once

#include "base/platform/WinTypes.h"

#include <SDL_events.h>

class CFenGameWnd;
class CFenGameMgr;
class CFenGameApp;

// Flags of the initialisation record.
constexpr DWORD kFenAppWindowed = 0x1;
constexpr DWORD kFenAppAltExStyle = 0x2;
constexpr DWORD kFenAppCentred = 0x4;
constexpr DWORD kFenAppNoMenuBar = 0x20;
constexpr DWORD kFenAppHidden = 0x80;

// The "use the default" marker of a position or size.
constexpr LONG kFenUseDefault = LONG(0x80000000u);

struct FenGameAppInit_struct {
  DWORD size;  // must hold sizeof(FenGameAppInit_struct)
  DWORD flags;
  char** argv;
  char commandText[256];
  char appName[128];
  char title[256];
  char wndClassName[128];
  LONG width;
  LONG height;
};

// The window-creation record; the window reads x, y, cx, cy and lpszName.
typedef struct tagCREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  void* hMenu;
  HWND hwndParent;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCT;

// The repeating frame timer of the loop. Like an event-loop timer it keeps its schedule: a
// late firing is not repeated for the periods it missed, and the next one stays on the grid,
// so frames that come late bunch up.
class CFenMainTimer {
 public:
  static constexpr DWORD kInterval = 25;

  void Install(CFenGameApp* app, DWORD now, DWORD interval = kInterval);
  void Remove() { m_pApp = nullptr; }
  bool IsInstalled() const { return m_pApp != nullptr; }
  // Milliseconds until the next firing (0 when due).
  DWORD TimeUntilDue(DWORD now) const;
  // When due: moves the schedule past now and calls the application's OnUpdate; true then.
  bool FireIfDue(DWORD now);

 private:
  CFenGameApp* m_pApp = nullptr;
  DWORD m_dwNextFire = 0;
  DWORD m_dwInterval = kInterval;
};

// The one frame timer; the window removes it when it closes.
extern CFenMainTimer* g_MainTimerRef;
// The application instance value handed to the dialogs; null in this game.
extern HINSTANCE g_hInst;

class CFenGameApp {
 public:
  CFenGameApp() { Clear(); }
  virtual ~CFenGameApp() { CFenGameApp::Term(); }
  CFenGameApp(const CFenGameApp&) = delete;
  CFenGameApp& operator=(const CFenGameApp&) = delete;

  virtual bool Init(char** argv, const char* name);
  // Strings longer than their field are cut to fit and always terminated.
  virtual bool Init(char** argv, const char* title, const char* name, const char* commandText, DWORD flags,
                    LONG width, LONG height);
  virtual bool Init(const FenGameAppInit_struct* record, void* wndClass, const CREATESTRUCT* create);
  virtual void Term();
  virtual void Clear();
  // Installs the frame timer and runs the loop until the window is destroyed. False at once
  // when the window has no platform window.
  virtual bool Run();
  virtual void Abort(int code1, int code2);
  // One frame.
  virtual void OnUpdate();
  virtual void OnDestroy();
  virtual bool OnCommand(WORD /*notifyCode*/, DWORD /*commandId*/, LONG /*value*/) { return false; }
  virtual bool LoadAccelerators(const char* name) { return name && *name; }
  virtual void DisplayAbortMessage() {}
  virtual CFenGameWnd* OnCreateGameWindow();
  virtual CFenGameMgr* OnCreateGameManager();
  virtual void OnDestroyGameWindow(CFenGameWnd* window);
  virtual void OnDestroyGameManager(CFenGameMgr* mgr);
  virtual void FillWndClass() {}
  virtual void FillCreateStruct();

  CFenGameWnd* GetGameWnd() const { return m_pGameWnd; }
  CFenGameMgr* GetGameMgr() const { return m_pGameMgr; }
  bool IsActive() const { return m_bActive; }
  void SetActive(bool active) { m_bActive = active; }
  bool IsAborting() const { return m_bAborting; }
  bool IsUpdating() const { return m_bUpdating; }
  void SetUpdating(bool updating) { m_bUpdating = updating; }
  void SetAbortCodes(int code1, int code2) {
    m_nAbortCode1 = code1;
    m_nAbortCode2 = code2;
  }
  const FenGameAppInit_struct& GetInitRecord() const { return m_Init; }
  const CREATESTRUCT& GetCreateStruct() const { return m_Create; }

  // The loop under Run: waits for events until the next frame is due, hands each event on
  // (posted messages first, then the window), and runs a frame whenever the timer is due.
  // Ends after QuitEventLoop.
  void RunEventLoop();
  void QuitEventLoop() { m_bQuitLoop = true; }
  CFenMainTimer& GetMainTimer() { return m_MainTimer; }
  // Hands one event to its receiver: a posted message to its handlers, anything else to the
  // game window; a quit request from the system becomes a close of the window.
  void DispatchEvent(const SDL_Event& event);

 protected:
  CFenGameWnd* m_pGameWnd;
  CFenGameMgr* m_pGameMgr;
  HINSTANCE m_hInstance;
  FenGameAppInit_struct m_Init;
  void* m_pWndClass;
  CREATESTRUCT m_Create;
  bool m_bActive;
  bool m_bUpdating = false;  // not touched by Clear
  bool m_bAborting;
  int m_nAbortCode1;
  int m_nAbortCode2;

 private:
  CFenMainTimer m_MainTimer;
  bool m_bQuitLoop = false;
  bool m_bInFrame = false;
  bool m_bVideoStarted = false;
};
