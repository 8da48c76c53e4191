// A player's hands for tests that run the game in their own process: mouse and key events pushed
// into SDL's queue for the game window, as the window system would deliver them, so they go the
// whole way through the window's translation, the game manager and the current screen.
#pragma once

#include <SDL.h>

class InputDriver {
 public:
  explicit InputDriver(SDL_Window* window) : m_window(window ? SDL_GetWindowID(window) : 0) {}

  // The pointer moves to (x, y) in game coordinates.
  bool Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = m_window;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = x - m_x;
    e.motion.yrel = y - m_y;
    m_x = x;
    m_y = y;
    return SDL_PushEvent(&e) == 1;
  }
  // The left button goes down or up where the pointer is.
  bool Button(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = m_window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = m_x;
    e.button.y = m_y;
    return SDL_PushEvent(&e) == 1;
  }
  // A left click at (x, y): there, down, up.
  bool Click(int x, int y) { return Move(x, y) && Button(true) && Button(false); }
  // A key pressed and released, with the modifier keys given held. The modifiers stay held, as
  // the keyboard's state reports them, until the next key: a screen that asks whether Shift is
  // down while it handles the key sees it down.
  bool Key(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod = KMOD_NONE) {
    SDL_SetModState(SDL_Keymod(mod));
    return KeyEvent(SDL_KEYDOWN, sym, scan, mod) && KeyEvent(SDL_KEYUP, sym, scan, mod);
  }
  // Letters, digits, spaces, dots and at signs typed key by key (capitals with Shift held), as a screen that takes
  // no text events reads them; false at any other character.
  bool TypeKeys(const char* text) {
    for (const char* c = text; *c; ++c) {
      bool ok = false;
      if (*c >= 'a' && *c <= 'z')
        ok = Key(SDLK_a + (*c - 'a'), SDL_Scancode(SDL_SCANCODE_A + (*c - 'a')));
      else if (*c >= 'A' && *c <= 'Z')
        ok = Key(SDLK_a + (*c - 'A'), SDL_Scancode(SDL_SCANCODE_A + (*c - 'A')), KMOD_LSHIFT);
      else if (*c >= '1' && *c <= '9')
        ok = Key(SDLK_1 + (*c - '1'), SDL_Scancode(SDL_SCANCODE_1 + (*c - '1')));
      else if (*c == '0')
        ok = Key(SDLK_0, SDL_SCANCODE_0);
      else if (*c == ' ')
        ok = Key(SDLK_SPACE, SDL_SCANCODE_SPACE);
      else if (*c == '.')
        ok = Key(SDLK_PERIOD, SDL_SCANCODE_PERIOD);
      else if (*c == '@')
        ok = Key(SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT);
      if (!ok) return false;
    }
    return true;
  }
  // Text typed, as the keyboard's text input reports it.
  bool Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = m_window;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return SDL_PushEvent(&e) == 1;
  }

 private:
  bool KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = m_window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    return SDL_PushEvent(&e) == 1;
  }

  Uint32 m_window;
  int m_x = 0, m_y = 0;
};
