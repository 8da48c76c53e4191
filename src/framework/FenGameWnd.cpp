// The game window over SDL: creation, the translation of SDL events into the Windows-style
// handlers (mouse flags, key codes and characters, commands), closing and full screen.
#include "framework/FenGameWnd.h"

#include "base/platform/DisplayLink.h"
#include "base/fen/FenUtf.h"

#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/platform/WinMisc.h"
#include "devices/display/DDrawGL.h"
#include "framework/FenGameMgr.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

// Turns SDL events into Windows-style handler calls for one window at a time. The loop gives each
// event to HandleSdlEvent, which tries ApplicationProc for activation, closing and exposes, then
// WindowProc for accelerators, keys, text and the mouse; the handlers mostly pass on to the
// manager. Posted messages and commands arrive by another path, through the two callbacks that
// Init registers and Term removes. Both paths depend on s_pFenGameWnd, which names the initialised
// window. Closing deletes the manager and ends the loop, but the SDL window stays until Term.
CFenGameWnd* CFenGameWnd::s_pFenGameWnd = nullptr;
HWND g_hWnd = nullptr;

namespace {
// A scancode names a place on the keyboard and not a letter, so the codes do not change with the
// user's layout.
struct KeyCodeRow {
  SDL_Scancode scancode;
  int code;
};

// Virtual key codes by key position, as the game's key handlers know them.
constexpr KeyCodeRow kKeyCodes[] = {
    {SDL_SCANCODE_A, 0x00}, {SDL_SCANCODE_S, 0x01}, {SDL_SCANCODE_D, 0x02}, {SDL_SCANCODE_F, 0x03},
    {SDL_SCANCODE_H, 0x04}, {SDL_SCANCODE_G, 0x05}, {SDL_SCANCODE_Z, 0x06}, {SDL_SCANCODE_X, 0x07},
    {SDL_SCANCODE_C, 0x08}, {SDL_SCANCODE_V, 0x09}, {SDL_SCANCODE_NONUSBACKSLASH, 0x0A},
    {SDL_SCANCODE_B, 0x0B}, {SDL_SCANCODE_Q, 0x0C}, {SDL_SCANCODE_W, 0x0D}, {SDL_SCANCODE_E, 0x0E},
    {SDL_SCANCODE_R, 0x0F}, {SDL_SCANCODE_Y, 0x10}, {SDL_SCANCODE_T, 0x11}, {SDL_SCANCODE_1, 0x12},
    {SDL_SCANCODE_2, 0x13}, {SDL_SCANCODE_3, 0x14}, {SDL_SCANCODE_4, 0x15}, {SDL_SCANCODE_6, 0x16},
    {SDL_SCANCODE_5, 0x17}, {SDL_SCANCODE_EQUALS, 0x18}, {SDL_SCANCODE_9, 0x19}, {SDL_SCANCODE_7, 0x1A},
    {SDL_SCANCODE_MINUS, 0x1B}, {SDL_SCANCODE_8, 0x1C}, {SDL_SCANCODE_0, 0x1D},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1E}, {SDL_SCANCODE_O, 0x1F}, {SDL_SCANCODE_U, 0x20},
    {SDL_SCANCODE_LEFTBRACKET, 0x21}, {SDL_SCANCODE_I, 0x22}, {SDL_SCANCODE_P, 0x23},
    {SDL_SCANCODE_RETURN, 0x24}, {SDL_SCANCODE_L, 0x25}, {SDL_SCANCODE_J, 0x26},
    {SDL_SCANCODE_APOSTROPHE, 0x27}, {SDL_SCANCODE_K, 0x28}, {SDL_SCANCODE_SEMICOLON, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2A}, {SDL_SCANCODE_COMMA, 0x2B}, {SDL_SCANCODE_SLASH, 0x2C},
    {SDL_SCANCODE_N, 0x2D}, {SDL_SCANCODE_M, 0x2E}, {SDL_SCANCODE_PERIOD, 0x2F}, {SDL_SCANCODE_TAB, 0x30},
    {SDL_SCANCODE_SPACE, 0x31}, {SDL_SCANCODE_GRAVE, 0x32}, {SDL_SCANCODE_BACKSPACE, 0x33},
    {SDL_SCANCODE_ESCAPE, 0x35}, {SDL_SCANCODE_F17, 0x40}, {SDL_SCANCODE_KP_PERIOD, 0x41},
    {SDL_SCANCODE_KP_MULTIPLY, 0x43}, {SDL_SCANCODE_KP_PLUS, 0x45}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x47},
    {SDL_SCANCODE_KP_DIVIDE, 0x4B}, {SDL_SCANCODE_KP_ENTER, 0x4C}, {SDL_SCANCODE_KP_MINUS, 0x4E},
    {SDL_SCANCODE_F18, 0x4F}, {SDL_SCANCODE_F19, 0x50}, {SDL_SCANCODE_KP_EQUALS, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_1, 0x53}, {SDL_SCANCODE_KP_2, 0x54},
    {SDL_SCANCODE_KP_3, 0x55}, {SDL_SCANCODE_KP_4, 0x56}, {SDL_SCANCODE_KP_5, 0x57},
    {SDL_SCANCODE_KP_6, 0x58}, {SDL_SCANCODE_KP_7, 0x59}, {SDL_SCANCODE_F20, 0x5A},
    {SDL_SCANCODE_KP_8, 0x5B}, {SDL_SCANCODE_KP_9, 0x5C}, {SDL_SCANCODE_F5, 0x60}, {SDL_SCANCODE_F6, 0x61},
    {SDL_SCANCODE_F7, 0x62}, {SDL_SCANCODE_F3, 0x63}, {SDL_SCANCODE_F8, 0x64}, {SDL_SCANCODE_F9, 0x65},
    {SDL_SCANCODE_F11, 0x67}, {SDL_SCANCODE_F13, 0x69}, {SDL_SCANCODE_F16, 0x6A}, {SDL_SCANCODE_F14, 0x6B},
    {SDL_SCANCODE_F10, 0x6D}, {SDL_SCANCODE_F12, 0x6F}, {SDL_SCANCODE_F15, 0x71},
    {SDL_SCANCODE_INSERT, 0x72}, {SDL_SCANCODE_HOME, 0x73}, {SDL_SCANCODE_PAGEUP, 0x74},
    {SDL_SCANCODE_DELETE, 0x75}, {SDL_SCANCODE_F4, 0x76}, {SDL_SCANCODE_END, 0x77}, {SDL_SCANCODE_F2, 0x78},
    {SDL_SCANCODE_PAGEDOWN, 0x79}, {SDL_SCANCODE_F1, 0x7A}, {SDL_SCANCODE_LEFT, 0x7B},
    {SDL_SCANCODE_RIGHT, 0x7C}, {SDL_SCANCODE_DOWN, 0x7D}, {SDL_SCANCODE_UP, 0x7E},
};

// The shifted character of each unshifted one on the standard layout.
constexpr char kUnshifted[] = "1234567890-=[]\\;',./`";
// Matched to kUnshifted by index, so both strings must keep the same length and order: index 1
// pairs 2 with @.
constexpr char kShifted[] = "!@#$%^&*()_+{}|:\"<>?~";

struct KeyCharRow {
  SDL_Keycode key;
  int character;
};

// SDL's key values for the arrows, the paging keys and the keypad lie far above 127, so without a
// row here FenGameWnd_KeyChar would give 0 for them.
constexpr KeyCharRow kKeyChars[] = {
    {SDLK_RETURN, 13},   {SDLK_TAB, 9},       {SDLK_BACKSPACE, 8},  {SDLK_ESCAPE, 27},
    {SDLK_DELETE, 127},  {SDLK_HOME, 1},      {SDLK_END, 4},        {SDLK_PAGEUP, 11},
    {SDLK_PAGEDOWN, 12}, {SDLK_INSERT, 5},    {SDLK_LEFT, 28},      {SDLK_RIGHT, 29},
    {SDLK_UP, 30},       {SDLK_DOWN, 31},     {SDLK_KP_ENTER, 3},   {SDLK_KP_PERIOD, '.'},
    {SDLK_KP_DIVIDE, '/'}, {SDLK_KP_MULTIPLY, '*'}, {SDLK_KP_MINUS, '-'}, {SDLK_KP_PLUS, '+'},
    {SDLK_KP_EQUALS, '='}, {SDLK_NUMLOCKCLEAR, 27},
};

bool IsFunctionKey(SDL_Keycode key) {
  // Two ranges are needed because SDL numbers other keys, such as Print Screen and the arrows,
  // between F12 and F13.
  return (key >= SDLK_F1 && key <= SDLK_F12) || (key >= SDLK_F13 && key <= SDLK_F24);
}

WORD ModifierFlags(Uint16 modifiers) {
  WORD flags = 0;
  // The KMOD masks cover the left and the right key alike.
  if (modifiers & KMOD_CTRL) flags |= kFenMouseControl;
  if (modifiers & KMOD_SHIFT) flags |= kFenMouseShift;
  return flags;
}

// SDL's left, middle, right, X1 and X2 as the mouse numbers 1 (primary), 3, 2 (secondary), 4, 5.
int MouseNumber(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return button;
  }
}
}  // namespace

int FenGameWnd_KeyCode(SDL_Scancode scancode) {
  for (const KeyCodeRow& row : kKeyCodes)
    if (row.scancode == scancode) return row.code;
  // An unknown key gives -1 because 0 is already the code of A; KeyEvent drops such keys.
  return -1;
}

int FenGameWnd_KeyChar(SDL_Keycode key, Uint16 modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (key >= SDLK_a && key <= SDLK_z) {
    // Shift and Caps Lock cancel each other: the A key gives 'A' with either one and 'a' with both
    // or neither.
    const bool capital = shift != ((modifiers & KMOD_CAPS) != 0);
    return capital ? int(key - SDLK_a + 'A') : int(key);
  }
  // SDL numbers the keypad digits 1 to 9 in a row and puts 0 after 9, so 0 has its own test.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return '1' + int(key - SDLK_KP_1);
  if (key == SDLK_KP_0) return '0';
  // The function keys share one character; a handler tells them apart by the key code that
  // KeyEvent passes to OnKeyDown as data.
  if (IsFunctionKey(key)) return 16;
  for (const KeyCharRow& row : kKeyChars)
    if (row.key == key) return row.character;
  if (key == SDLK_SPACE) return ' ';
  if (key > ' ' && key < 127) {
    if (!shift) return int(key);
    for (int i = 0; kUnshifted[i]; ++i)
      if (kUnshifted[i] == char(key)) return kShifted[i];
    return int(key);
  }
  return 0;
}

bool FenGameWnd_MapToPicture(int winW, int winH, int picW, int picH, int& x, int& y) {
  // With a size missing there is nothing to scale by, so the point stays as it is and counts as
  // inside.
  if (winW <= 0 || winH <= 0 || picW <= 0 || picH <= 0) return true;
  if (winW == picW && winH == picH) {
    const bool inside = x >= 0 && y >= 0 && x < picW && y < picH;
    x = std::clamp(x, 0, picW - 1);
    y = std::clamp(y, 0, picH - 1);
    return inside;
  }
  // The picture's size and place in the window: scaled to the tighter side, centred.
  int64_t w, h;
  // Cross-multiplying compares the two shapes without fractions, in 64 bits so the products cannot
  // overflow. For an 800x600 picture in a 1920x1080 window, 1920 * 600 = 1152000 exceeds 1080 *
  // 800 = 864000, so the height is the tighter side: h is 1080, w is 1440, and left becomes 240.
  if (int64_t(winW) * picH <= int64_t(winH) * picW) {
    w = winW;
    h = int64_t(picH) * winW / picW;
  } else {
    h = winH;
    w = int64_t(picW) * winH / picH;
  }
  if (w <= 0 || h <= 0) return false;
  const int64_t left = (winW - w) / 2;
  const int64_t top = (winH - h) / 2;
  // Division rounds toward zero, so a point just outside would land on 0 and count as inside; the
  // extra 1 keeps it negative. With left at 240 and a scale of 800 to 1440, x = 239 gives 0 - 1 =
  // -1.
  const int64_t px = (int64_t(x) - left) * picW / w - (int64_t(x) < left ? 1 : 0);
  const int64_t py = (int64_t(y) - top) * picH / h - (int64_t(y) < top ? 1 : 0);
  const bool inside = px >= 0 && py >= 0 && px < picW && py < picH;
  // A point outside is moved to the nearest edge, so moves and releases over the bars still carry
  // a position within the picture.
  x = int(std::clamp<int64_t>(px, 0, picW - 1));
  y = int(std::clamp<int64_t>(py, 0, picH - 1));
  return inside;
}

// Destroys nothing and leaves m_bPlatformStarted alone; Term has to release the SDL window before
// the pointer is dropped here.
void CFenGameWnd::Clear() {
  m_pGameApp = nullptr;
  m_pGameMgr = nullptr;
  m_pSdlWindow = nullptr;
  m_bClosing = false;
  m_nLastMouseDeltaX = 0;
  m_nLastMouseDeltaY = 0;
  // Only the initialised window gives up the global: another object's end leaves it alone.
  if (s_pFenGameWnd == this) s_pFenGameWnd = nullptr;
}

bool CFenGameWnd::Init(const CREATESTRUCT* create, CFenGameApp* app, bool show) {
  // The global also serves as a lock: a second window is refused until the first one has given it
  // up in Clear.
  if (!create || !app || s_pFenGameWnd) return false;
  m_pGameApp = app;
  // Copied once, so the application must have created its manager before this call.
  m_pGameMgr = app->GetGameMgr();
  s_pFenGameWnd = this;
  m_bClosing = false;

  // The flag stands for the message system and SDL video together. If video fails, the message
  // system is ended again, so Term finds either both running or neither.
  if (!m_bPlatformStarted) {
    if (!WinMessage_Init()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      WinMessage_Term();
      return false;
    }
    m_bPlatformStarted = true;
  }
  // The game closes itself when asked; SDL must not turn a closed window into a quit too.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The callback looks the window up through the global at each call instead of holding a pointer,
  // so a message that comes after the window has ended finds null and is not handled.
  WinMessage_SetApplicationHandler([](const WinEvent& e) {
    return s_pFenGameWnd && s_pFenGameWnd->ApplicationMessage(e);
  });

  // Window bounds are 16-bit: the use-default marker becomes 0.
  const int x = int16_t(create->x);
  const int y = int16_t(create->y);
  // Sizes outside 1 to 32767, the negative use-default marker among them, become the standard
  // picture size.
  const int w = create->cx > 0 && create->cx < 0x8000 ? int(create->cx) : kFenPictureWidth;
  const int h = create->cy > 0 && create->cy < 0x8000 ? int(create->cy) : kFenPictureHeight;
  const Uint32 flags = SDL_WINDOW_OPENGL | (show ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  m_pSdlWindow = SDL_CreateWindow(create->lpszName ? create->lpszName : "", x, y, w, h, flags);
  if (!m_pSdlWindow) return false;
  WinMessage_SetWindowHandler(GetHandle(), [](const WinEvent& e) {
    return s_pFenGameWnd && s_pFenGameWnd->WindowMessage(e);
  });
  // Keys come as raw presses with their one-byte character; no input method takes part.
  SDL_StopTextInput();
  if (show) SDL_RaiseWindow(m_pSdlWindow);
  return true;
}

void CFenGameWnd::Term() {
  if (m_pSdlWindow) {
    // The handler goes while the window still exists, so no message can be handed to a destroyed
    // one.
    WinMessage_SetWindowHandler(GetHandle(), {});
    // The display's drawing context lives on this window and ends with it.
    if (DDrawGL_GetWindow() == m_pSdlWindow) DDrawGL_SetWindow(nullptr);
    SDL_DestroyWindow(m_pSdlWindow);
    m_pSdlWindow = nullptr;
  }
  if (m_bPlatformStarted) {
    // An object that never became the initialised window leaves the other one's handler in place.
    if (s_pFenGameWnd == this) WinMessage_SetApplicationHandler({});
    WinMessage_Term();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_bPlatformStarted = false;
  }
  // Comes last because it gives up the global that the test above reads.
  Clear();
}

// This and the forwarders below answer false, meaning not handled, once OnDestroy has dropped the
// manager.
bool CFenGameWnd::OnPaint() { return m_pGameMgr && m_pGameMgr->OnPaint(); }
bool CFenGameWnd::OnChar(int key, LONG data) { return m_pGameMgr && m_pGameMgr->OnChar(key, data); }
bool CFenGameWnd::OnImeChar(UINT c, LONG data) { return m_pGameMgr && m_pGameMgr->OnImeChar(c, data); }
bool CFenGameWnd::OnImeComposition(HWND w, UINT c, LONG data) {
  return m_pGameMgr && m_pGameMgr->OnImeComposition(w, c, data);
}
bool CFenGameWnd::OnImeStartComposition(HWND w, UINT c, LONG data) {
  return m_pGameMgr && m_pGameMgr->OnImeStartComposition(w, c, data);
}
bool CFenGameWnd::OnImeEndComposition(HWND w, UINT c, LONG data) {
  return m_pGameMgr && m_pGameMgr->OnImeEndComposition(w, c, data);
}
bool CFenGameWnd::OnUniChar(UINT c, LONG data) { return m_pGameMgr && m_pGameMgr->OnUniChar(c, data); }
bool CFenGameWnd::OnKeyDown(int key, LONG data) { return m_pGameMgr && m_pGameMgr->OnKeyDown(key, data); }
bool CFenGameWnd::OnKeyUp(int key, LONG data) { return m_pGameMgr && m_pGameMgr->OnKeyUp(key, data); }
bool CFenGameWnd::OnSysKeyDown(int key, LONG data) { return m_pGameMgr && m_pGameMgr->OnSysKeyDown(key, data); }
bool CFenGameWnd::OnSysCommand(DWORD command) { return m_pGameMgr && m_pGameMgr->OnSysCommand(command); }

bool CFenGameWnd::OnActivateApp(bool activating, DWORD /*threadId*/) {
  // The flag decides two things: CFenGameApp::OnUpdate chooses the active or inactive update by
  // it, and WindowProc holds back ordinary input while it is false.
  if (m_pGameApp) m_pGameApp->SetActive(activating);
  return false;
}

bool CFenGameWnd::OnClose() {
  if (m_bClosing) return true;
  // Set before the teardown, so a close request that arrives during it returns at once instead of
  // starting a second one.
  m_bClosing = true;
  if (IsValid()) {
    // The timer stops first, so no further frame comes due once the manager is gone.
    if (g_MainTimerRef) g_MainTimerRef->Remove();
    OnDestroy();
  }
  return true;
}

bool CFenGameWnd::OnDestroy() {
  if (!m_pGameApp) return false;
  m_pGameApp->OnDestroy();
  // The application has just deleted the manager, so this copy of the pointer must go before any
  // handler uses it.
  m_pGameMgr = nullptr;
  if (m_pGameApp->IsAborting()) m_pGameApp->DisplayAbortMessage();
  m_pGameApp->QuitEventLoop();
  return false;
}

bool CFenGameWnd::DispatchCommand(DWORD command, LONG value) {
  // The two halves of one value: 0x00010005 is notify code 1 for command 5.
  const WORD notifyCode = HIWORD(command);
  const DWORD commandId = LOWORD(command);
  // The application is asked first, then the window, then the manager; the first to return true
  // ends the search.
  if (m_pGameApp && m_pGameApp->OnCommand(notifyCode, commandId, value)) return true;
  if (OnCommand(notifyCode, commandId, value)) return true;
  return m_pGameMgr && m_pGameMgr->OnCommand(notifyCode, commandId, value);
}

LRESULT CFenGameWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(GetHandle(), message, wParam, lParam);
}

LRESULT CFenGameWnd::PostCommand(DWORD commandId, LONG value) {
  return PostMessage(WM_COMMAND, commandId, value);
}

LRESULT CFenGameWnd::SendCommand(DWORD commandId, LONG value) {
  // Sending runs the handlers before it returns, while PostCommand only queues the command for a
  // later turn of the loop.
  return ::SendMessage(GetHandle(), WM_COMMAND, commandId, value);
}

void CFenGameWnd::RemoveMessage(UINT message, LPARAM /*unused*/) {
  Uint32 type;
  if (message == WM_KEYDOWN)
    type = SDL_KEYDOWN;
  else if (message == 513)
    type = SDL_MOUSEBUTTONDOWN;
  else
    return;
  // Pumping first brings presses still held by the system into SDL's queue, so the flush drops
  // those too. The flush takes every queued event of the type, whichever key or button it was for.
  SDL_PumpEvents();
  SDL_FlushEvent(type);
}

void CFenGameWnd::WillSwitchWindowMode(bool toFullScreen) {
  if (!m_pSdlWindow) return;
  if (toFullScreen) {
    DisplayLink_EnterFullScreen(m_pSdlWindow);
    SDL_RaiseWindow(m_pSdlWindow);
  } else {
    DisplayLink_LeaveFullScreen(m_pSdlWindow);
    // Back at the picture's own size, window and picture match one to one. Centring follows
    // because it depends on the new size.
    SDL_SetWindowSize(m_pSdlWindow, m_nPictureWidth, m_nPictureHeight);
    SDL_SetWindowPosition(m_pSdlWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

void CFenGameWnd::GetLastMouseDeltas(int& x, int& y) {
  x = m_nLastMouseDeltaX;
  y = m_nLastMouseDeltaY;
  // Reading empties the sums that MouseEvent builds up: moves of 3 and 5 are reported once as 8,
  // and a second call without a move gives 0.
  m_nLastMouseDeltaX = 0;
  m_nLastMouseDeltaY = 0;
}

void CFenGameWnd::SetPictureSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  m_nPictureWidth = width;
  m_nPictureHeight = height;
}

bool CFenGameWnd::WindowToPicture(int& x, int& y) const {
  // Without an SDL window the picture's size stands in for the window's, so the point is only
  // clamped and not scaled.
  int winW = m_nPictureWidth, winH = m_nPictureHeight;
  if (m_pSdlWindow) SDL_GetWindowSize(m_pSdlWindow, &winW, &winH);
  return FenGameWnd_MapToPicture(winW, winH, m_nPictureWidth, m_nPictureHeight, x, y);
}

void CFenGameWnd::AddAccelerator(SDL_Keycode key, WORD commandId) {
  for (Accelerator& a : m_Accelerators)
    if (a.key == key) {
      // A key has one command at most, and the latest registration wins.
      a.command = commandId;
      return;
    }
  m_Accelerators.push_back({key, commandId});
}

bool CFenGameWnd::IsOwnWindowEvent(Uint32 windowID) const {
  // SDL uses ID 0 for events that belong to no window, and these are accepted as the window's own.
  return windowID == 0 || (m_pSdlWindow && windowID == SDL_GetWindowID(m_pSdlWindow));
}

bool CFenGameWnd::HandleSdlEvent(const SDL_Event& event) {
  if (s_pFenGameWnd != this) return false;
  if (ApplicationProc(event)) return true;
  return WindowProc(event);
}

bool CFenGameWnd::CloseRequest() {
  // A system quit and the close button both come through here, so when both arrive only the first
  // one closes the window.
  if (m_bClosing) return false;
  return OnClose();
}

// Activation, close requests and exposes. A close reaches the game also while it is inactive:
// the window's close button is often pressed without the window being activated first.
bool CFenGameWnd::ApplicationProc(const SDL_Event& event) {
  if (event.type == SDL_QUIT) return CloseRequest();
  if (event.type != SDL_WINDOWEVENT || !IsOwnWindowEvent(event.window.windowID)) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (m_bClosing) return false;
      OnActivateApp(true, GetCurrentThreadId());
      return false;  // the platform's own activation goes on
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (m_bClosing) return false;
      return OnActivateApp(false, GetCurrentThreadId());
    case SDL_WINDOWEVENT_CLOSE:
      return CloseRequest();
    case SDL_WINDOWEVENT_EXPOSED:
      // An uncovered window shows the game's last picture again also while the game is
      // inactive; without it the window keeps whatever covered it until the next frame.
      if (!m_bClosing) OnPaint();
      return true;
    default:
      return false;
  }
}

bool CFenGameWnd::WindowProc(const SDL_Event& event) {
  if (!m_pGameApp) return false;
  // Accelerators come before the active check, so they work in an inactive game too. Repeats are
  // left out so that a held shortcut fires once, and a match ends the event even if no receiver
  // takes the command.
  if (event.type == SDL_KEYDOWN && !event.key.repeat && IsOwnWindowEvent(event.key.windowID) &&
      (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
    for (const Accelerator& a : m_Accelerators)
      if (a.key == event.key.keysym.sym) {
        DispatchCommand(a.command, 0);
        return true;
      }
  }
  // Everything below, from moves and sizes to keys, text and the mouse, reaches an active game
  // only.
  if (!m_pGameApp->IsActive()) return false;
  if (OnMessageMac(event)) return true;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (!IsOwnWindowEvent(event.window.windowID)) return false;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MOVED:
          return OnMove(event.window.data1, event.window.data2);
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return OnSize(0, event.window.data1, event.window.data2);
        case SDL_WINDOWEVENT_MAXIMIZED:
          return OnMessage(WM_SYSCOMMAND, kFenSysMaximize, 0);
        default:
          return false;  // minimising is left to the system
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return IsOwnWindowEvent(event.key.windowID) && KeyEvent(event.key);
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return TextEvent(event);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      return MouseEvent(event);
    default:
      return false;
  }
}

namespace {
bool s_bTextEntry = false;
bool s_bComposing = false;
}  // namespace

void FenGameWnd_SetTextEntry(bool on) {
  s_bTextEntry = on;
  // Forgetting a composition in progress here means that no OnImeEndComposition call follows for
  // it.
  s_bComposing = false;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool FenGameWnd_IsTextEntry() { return s_bTextEntry; }

bool CFenGameWnd::TextEvent(const SDL_Event& event) {
  if (!s_bTextEntry) return false;
  if (event.type == SDL_TEXTEDITING) {
    if (!IsOwnWindowEvent(event.edit.windowID)) return false;
    // SDL reports each change of a composition with its present text. Only the step from empty to
    // filled starts one and the step back ends it; the changes between are not passed on.
    const bool composing = event.edit.text[0] != 0;
    if (composing && !s_bComposing) {
      s_bComposing = true;
      return OnImeStartComposition(GetHandle(), 0, 0);
    }
    if (!composing && s_bComposing) {
      s_bComposing = false;
      return OnImeEndComposition(GetHandle(), 0, 0);
    }
    return false;
  }
  if (!IsOwnWindowEvent(event.text.windowID)) return false;
  // A committed text ends any composition that led to it.
  if (s_bComposing) {
    s_bComposing = false;
    OnImeEndComposition(GetHandle(), 0, 0);
  }
  // UTF-8 never needs more UTF-16 units than it has bytes, so this size holds the longest text SDL
  // delivers, and the zero fill supplies an end mark.
  uint16_t units[SDL_TEXTINPUTEVENT_TEXT_SIZE + 1] = {};
  FenConvertUTF8ToUTF16(event.text.text, units, SDL_TEXTINPUTEVENT_TEXT_SIZE + 1, FEN_UTF_LENIENT);
  bool taken = false;
  // The call stands left of the || so that it runs for each unit even after one was taken. A
  // character beyond 16 bits arrives as two units, hence as two calls.
  for (const uint16_t* u = units; *u; ++u) taken = OnImeChar(*u, 0) || taken;
  return taken;
}

bool CFenGameWnd::KeyEvent(const SDL_KeyboardEvent& key) {
  if (key.repeat) return false;  // a held key gives one key-down
  const int code = FenGameWnd_KeyCode(key.keysym.scancode);
  if (code < 0) return false;
  const int character = FenGameWnd_KeyChar(key.keysym.sym, key.keysym.mod);
  // A release carries 0 as its data, where the press carries the key code.
  if (key.type == SDL_KEYUP) return OnKeyUp(character, 0);
  // Kept in a variable so that OnChar still runs for a press that OnKeyDown has already handled.
  const bool down = OnKeyDown(character, code);
  // During text entry printable characters come as text events instead.
  const bool typed = (!s_bTextEntry || character < 32 || character == 127) && OnChar(character, 0);
  return down || typed;
}

bool CFenGameWnd::MouseEvent(const SDL_Event& event) {
  const bool motion = event.type == SDL_MOUSEMOTION;
  const Uint32 windowID = motion ? event.motion.windowID : event.button.windowID;
  if (!IsOwnWindowEvent(windowID)) return false;
  int x = motion ? event.motion.x : event.button.x;
  int y = motion ? event.motion.y : event.button.y;
  if (y < 0) return false;  // above the content: left to the system
  const bool onPicture = WindowToPicture(x, y);

  const Uint16 modifiers = Uint16(SDL_GetModState());
  WORD flags = ModifierFlags(modifiers);
  if (motion) {
    // The deltas add up in window units and are not scaled to the picture, unlike x and y.
    m_nLastMouseDeltaX += event.motion.xrel;
    m_nLastMouseDeltaY += event.motion.yrel;
    return OnMouseMove(flags, x, y);
  }
  const int number = MouseNumber(event.button.button);
  // The middle button and a primary click with Ctrl count as right; the extra buttons 4 and 5 fall
  // to the left.
  const bool right = number == 2 || number == 3 || (number == 1 && (modifiers & KMOD_CTRL));
  // Releases pass even when they fall beside the picture, so a drag that ends on the bars still
  // ends for the game. Only presses are tested against the picture.
  if (event.type == SDL_MOUSEBUTTONUP) return right ? OnRButtonUp(flags, x, y) : OnLButtonUp(flags, x, y);
  if (!onPicture) return false;  // a press on the bars beside the picture
  // SDL counts clicks in a row, so a third quick click also takes this path.
  const bool twice = event.button.clicks > 1;
  if (right) {
    flags |= kFenMouseRight;
    // A double click that no handler takes is passed on as an ordinary press, so fast clicking
    // loses nothing.
    if (twice && OnRButtonDblClick(flags, x, y)) return true;
    return OnRButtonDown(flags, x, y);
  }
  flags |= kFenMouseLeft;
  if (twice && OnLButtonDblClick(flags, x, y)) return true;
  return OnLButtonDown(flags, x, y);
}

bool CFenGameWnd::WindowMessage(const WinEvent& event) {
  if (event.eventClass != kWinEventClassPosted || event.message != WM_SYSCOMMAND) return false;
  if (!m_pGameApp || !m_pGameApp->IsActive()) return false;
  // The handlers have the first say on each system command; only the minimise has a default action
  // when they decline.
  if (OnSysCommand(event.wParam)) return true;
  if (event.wParam != kFenSysMinimize) return false;
  // The minimise names no window of its own (its poster passes 0): the game window goes.
  if (m_pSdlWindow) SDL_MinimizeWindow(m_pSdlWindow);
  return true;
}

bool CFenGameWnd::ApplicationMessage(const WinEvent& event) {
  // Commands are dispatched even while closing; after OnDestroy there is no manager left, so only
  // the application and the window can take them.
  if (event.eventClass == kWinEventClassCommand) return DispatchCommand(event.wParam, event.lParam);
  if (m_bClosing) return false;
  // The close that CFenGameApp::Abort posts is carried out here, when its message is dispatched.
  if (event.eventClass == kWinEventClassPosted && event.message == WM_CLOSE) return OnClose();
  return false;
}
