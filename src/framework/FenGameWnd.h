// CFenGameWnd, the one game window: an SDL window (drawn into with OpenGL by the display
// device) whose events become Windows-style handler calls, and the posting of messages and
// commands to it.
#pragma once

#include "base/platform/WinTypes.h"
#include "framework/FenGameApp.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include <vector>

struct WinEvent;
class CFenGameMgr;

// The game window every poster of messages and every control names; the program's start-up
// copies CFenGameWnd::GetHandle into it.
extern HWND g_hWnd;

// Windows-style mouse flags.
constexpr WORD kFenMouseLeft = 1;
constexpr WORD kFenMouseRight = 2;
constexpr WORD kFenMouseShift = 4;
constexpr WORD kFenMouseControl = 8;

// System commands carried by message 274.
constexpr DWORD kFenSysMinimize = 61472;
constexpr DWORD kFenSysMaximize = 61488;

// The picture the game draws; in a window of another size (full screen) it is scaled to fit
// and centred, and mouse positions are mapped back onto it.
constexpr int kFenPictureWidth = 1024;
constexpr int kFenPictureHeight = 768;

// The virtual key code the game's handlers compare with (F1 is 122, Escape 53, A 0) of a
// scancode; -1 for modifier keys and keys without one.
int FenGameWnd_KeyCode(SDL_Scancode scancode);
// The one-byte character of a key as the handlers expect it: letters and digits as typed
// (Shift and Caps Lock make capitals; Control keeps the letter), Escape 27, Return 13, Tab 9,
// Backspace 8, forward Delete 127, arrows left 28, right 29, up 30, down 31, Home 1, End 4,
// Page Up 11, Page Down 12, Insert 5, keypad Enter 3, function keys 16; 0 for none.
int FenGameWnd_KeyChar(SDL_Keycode key, Uint16 modifiers);
// Maps a point of a window of winW x winH onto the picture of picW x picH shown scaled to fit
// and centred in it. Returns false when the point lies on a bar beside the picture; the point
// is then held to the picture's nearest edge.
bool FenGameWnd_MapToPicture(int winW, int winH, int picW, int picH, int& x, int& y);

// Text entry, for screens that take a name. While it is on the platform's text input runs (input
// methods included): typed text reaches the game as UTF-16 units through OnImeChar, a composition
// through OnImeStartComposition and OnImeEndComposition, and key presses give OnChar only their
// control characters (Backspace, Return, Escape). Off, keys give their one-byte characters.
void FenGameWnd_SetTextEntry(bool on);
bool FenGameWnd_IsTextEntry();

class CFenGameWnd {
 public:
  CFenGameWnd() { Clear(); }
  virtual ~CFenGameWnd() { CFenGameWnd::Term(); }
  CFenGameWnd(const CFenGameWnd&) = delete;
  CFenGameWnd& operator=(const CFenGameWnd&) = delete;

  // Creates the SDL window (with OpenGL) from the record's x, y, cx, cy and title. False for a
  // null record or application, while another window object is initialised, or when SDL
  // refuses the window.
  virtual bool Init(const CREATESTRUCT* create, CFenGameApp* app, bool show);
  virtual void Term();
  virtual void Clear();
  // Sees every event of the window first; true takes it.
  virtual bool OnMessageMac(const SDL_Event& /*event*/) { return false; }
  virtual bool OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
  virtual bool OnCommand(WORD /*notifyCode*/, DWORD /*commandId*/, LONG /*value*/) { return false; }
  virtual bool OnCreate(const CREATESTRUCT* /*create*/) { return false; }
  virtual bool OnClose();
  virtual bool OnMove(int /*x*/, int /*y*/) { return false; }
  virtual bool OnSize(UINT /*type*/, int /*width*/, int /*height*/) { return false; }
  virtual bool OnPaint();
  virtual bool OnChar(int key, LONG data);
  virtual bool OnImeChar(UINT character, LONG data);
  virtual bool OnImeComposition(HWND window, UINT character, LONG data);
  virtual bool OnImeStartComposition(HWND window, UINT character, LONG data);
  virtual bool OnImeEndComposition(HWND window, UINT character, LONG data);
  virtual bool OnUniChar(UINT character, LONG data);
  virtual bool OnKeyDown(int key, LONG data);
  virtual bool OnKeyUp(int key, LONG data);
  virtual bool OnSysKeyDown(int key, LONG data);
  virtual bool OnSysCommand(DWORD command);
  virtual bool OnActivateApp(bool activating, DWORD threadId);
  virtual bool OnDestroy();
  virtual bool OnLButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonDown(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonUp(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnMouseMove(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonDblClick(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonDblClick(WORD /*flags*/, int /*x*/, int /*y*/) { return false; }
  // Offers the command (notify code in the high half, id in the low half) to the application,
  // the window and the game manager, stopping at the first that takes it.
  virtual bool DispatchCommand(DWORD command, LONG value);

  static CFenGameWnd* GetGameWnd() { return s_pFenGameWnd; }
  HWND GetHandle() const { return reinterpret_cast<HWND>(m_pSdlWindow); }
  // The SDL window, for the display device to draw into.
  SDL_Window* GetSdlWindow() const { return m_pSdlWindow; }
  CFenGameApp* GetGameApp() const { return m_pGameApp; }
  CFenGameMgr* GetGameMgr() const { return m_pGameMgr; }
  bool IsValid() const { return m_pSdlWindow != nullptr; }
  bool IsClosing() const { return m_bClosing; }
  void SetClosingFlag(bool closing) { m_bClosing = closing; }
  // Queued for the window; delivered after the current event. 0 when queued.
  LRESULT PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT PostCommand(DWORD commandId, LONG value);
  // Handled before it returns; 0 when a handler took it.
  LRESULT SendCommand(DWORD commandId, LONG value);
  // Drops the pending key-downs (256) or mouse-downs (513); other messages drop nothing.
  void RemoveMessage(UINT message, LPARAM unused = 0);
  // Called before the display changes mode: full screen on the desktop's own mode, or back
  // to a window centred on the screen.
  void WillSwitchWindowMode(bool toFullScreen);
  // Mouse movement since the last call.
  void GetLastMouseDeltas(int& x, int& y);

  // The size of the picture mouse positions are mapped onto.
  void SetPictureSize(int width, int height);
  // Maps a point of the window, at the window's present size, onto the picture: the one mapping
  // of every pointer position the game reads, from events or from the pointer's state. False when
  // the point lies beside the picture (it is then held to the picture's nearest edge).
  bool WindowToPicture(int& x, int& y) const;
  // A key with Control (or the system key) held that becomes a command, as a menu item's key
  // would: the command is dispatched with value 0 and the key goes no further.
  void AddAccelerator(SDL_Keycode key, WORD commandId);
  void ClearAccelerators() { m_Accelerators.clear(); }

  // Hands one SDL event to the window's handlers; true when one took it.
  bool HandleSdlEvent(const SDL_Event& event);

 protected:
  static CFenGameWnd* s_pFenGameWnd;

  CFenGameApp* m_pGameApp;
  CFenGameMgr* m_pGameMgr;
  SDL_Window* m_pSdlWindow;
  bool m_bClosing;
  int m_nLastMouseDeltaX;
  int m_nLastMouseDeltaY;

 private:
  struct Accelerator {
    SDL_Keycode key;
    WORD command;
  };

  // The window's own events, only while the application is active.
  bool WindowProc(const SDL_Event& event);
  // Activation, close requests and exposes, which reach the game also while it is inactive.
  bool ApplicationProc(const SDL_Event& event);
  bool KeyEvent(const SDL_KeyboardEvent& key);
  bool TextEvent(const SDL_Event& event);
  bool MouseEvent(const SDL_Event& event);
  bool CloseRequest();
  bool IsOwnWindowEvent(Uint32 windowID) const;
  // The posted and sent messages of the window and the application.
  bool WindowMessage(const WinEvent& event);
  bool ApplicationMessage(const WinEvent& event);

  bool m_bPlatformStarted = false;
  int m_nPictureWidth = kFenPictureWidth;
  int m_nPictureHeight = kFenPictureHeight;
  std::vector<Accelerator> m_Accelerators;
};
