// The window's pure translations: key positions to the game's key codes, keys to the one-byte
// characters the handlers expect, and window points onto the letterboxed picture.
#include "framework/FenGameWnd.h"

#include <gtest/gtest.h>

namespace {

TEST(FenGameWndKeys, KeyCodesByPosition) {
  struct Row { SDL_Scancode scan; int code; };
  const Row rows[] = {
      {SDL_SCANCODE_A, 0},  // code 0 is a key, not "none"
      {SDL_SCANCODE_T, 17},       {SDL_SCANCODE_1, 18},        {SDL_SCANCODE_0, 29},
      {SDL_SCANCODE_RETURN, 36},  {SDL_SCANCODE_TAB, 48},      {SDL_SCANCODE_SPACE, 49},
      {SDL_SCANCODE_BACKSPACE, 51}, {SDL_SCANCODE_ESCAPE, 53}, {SDL_SCANCODE_KP_ENTER, 76},
      {SDL_SCANCODE_KP_0, 82},    {SDL_SCANCODE_KP_9, 92},     {SDL_SCANCODE_F1, 122},
      {SDL_SCANCODE_F2, 120},     {SDL_SCANCODE_F12, 111},     {SDL_SCANCODE_DELETE, 117},
      {SDL_SCANCODE_HOME, 115},   {SDL_SCANCODE_PAGEDOWN, 121}, {SDL_SCANCODE_LEFT, 123},
      {SDL_SCANCODE_RIGHT, 124},  {SDL_SCANCODE_DOWN, 125},    {SDL_SCANCODE_UP, 126},
      // Modifier keys and keys the game never sees have no code.
      {SDL_SCANCODE_LSHIFT, -1},  {SDL_SCANCODE_RCTRL, -1},    {SDL_SCANCODE_LGUI, -1},
      {SDL_SCANCODE_CAPSLOCK, -1}, {SDL_SCANCODE_VOLUMEUP, -1}, {SDL_SCANCODE_UNKNOWN, -1},
  };
  for (const Row& r : rows) EXPECT_EQ(r.code, FenGameWnd_KeyCode(r.scan)) << SDL_GetScancodeName(r.scan);
}

TEST(FenGameWndKeys, CharactersAsTyped) {
  struct Row { SDL_Keycode key; Uint16 mod; int ch; };
  const Row rows[] = {
      {SDLK_a, KMOD_NONE, 'a'},
      {SDLK_a, KMOD_LSHIFT, 'A'},
      {SDLK_a, KMOD_CAPS, 'A'},
      {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 'a'},
      {SDLK_t, KMOD_LSHIFT | KMOD_LCTRL, 'T'},  // Control keeps the letter
      {SDLK_1, KMOD_NONE, '1'},
      {SDLK_1, KMOD_LSHIFT, '!'},
      {SDLK_SLASH, KMOD_RSHIFT, '?'},
      {SDLK_QUOTE, KMOD_LSHIFT, '"'},
      {SDLK_BACKSLASH, KMOD_LSHIFT, '|'},
      {SDLK_SPACE, KMOD_NONE, 32},
      {SDLK_ESCAPE, KMOD_NONE, 27},
      {SDLK_RETURN, KMOD_NONE, 13},
      {SDLK_KP_ENTER, KMOD_NONE, 3},
      {SDLK_TAB, KMOD_NONE, 9},
      {SDLK_BACKSPACE, KMOD_NONE, 8},
      {SDLK_DELETE, KMOD_NONE, 127},
      {SDLK_LEFT, KMOD_NONE, 28},
      {SDLK_RIGHT, KMOD_NONE, 29},
      {SDLK_UP, KMOD_NONE, 30},
      {SDLK_DOWN, KMOD_NONE, 31},
      {SDLK_HOME, KMOD_NONE, 1},
      {SDLK_END, KMOD_NONE, 4},
      {SDLK_PAGEUP, KMOD_NONE, 11},
      {SDLK_PAGEDOWN, KMOD_NONE, 12},
      {SDLK_F1, KMOD_NONE, 16},
      {SDLK_F15, KMOD_NONE, 16},
      {SDLK_KP_7, KMOD_NONE, '7'},
      {SDLK_KP_MULTIPLY, KMOD_NONE, '*'},
      {SDLK_LSHIFT, KMOD_LSHIFT, 0},
      {SDLK_VOLUMEUP, KMOD_NONE, 0},
      {0xE9, KMOD_NONE, 0},  // a letter beyond ASCII is no single-byte character here
  };
  for (const Row& r : rows) EXPECT_EQ(r.ch, FenGameWnd_KeyChar(r.key, r.mod)) << SDL_GetKeyName(r.key);
}

TEST(FenGameWndMouse, PointsMapOntoTheLetterboxedPicture) {
  struct Row { int winW, winH, x, y; int px, py; bool inside; };
  const Row rows[] = {
      {1024, 768, 0, 0, 0, 0, true},  // windowed: the picture is the window
      {1024, 768, 1023, 767, 1023, 767, true},
      {1024, 768, 1024, 10, 1023, 10, false},
      // 1280 x 1024: the picture is 1280 x 960 with bars of 32 above and below.
      {1280, 1024, 640, 512, 512, 384, true},
      {1280, 1024, 0, 32, 0, 0, true},
      {1280, 1024, 1279, 991, 1023, 767, true},
      {1280, 1024, 100, 10, 80, 0, false},
      {1280, 1024, 100, 1000, 80, 767, false},
      // 1920 x 1080: 1440 x 1080 with bars of 240 left and right.
      {1920, 1080, 960, 540, 512, 384, true},
      {1920, 1080, 240, 0, 0, 0, true},
      {1920, 1080, 239, 0, 0, 0, false},
      {1920, 1080, 1679, 1079, 1023, 767, true},
      {1920, 1080, 1680, 500, 1023, 355, false},
      // A smaller window scales the picture down.
      {512, 384, 256, 192, 512, 384, true},
  };
  for (const Row& r : rows) {
    int x = r.x, y = r.y;
    EXPECT_EQ(r.inside, FenGameWnd_MapToPicture(r.winW, r.winH, 1024, 768, x, y))
        << r.winW << "x" << r.winH << " at " << r.x << "," << r.y;
    EXPECT_EQ(r.px, x) << r.winW << "x" << r.winH << " at " << r.x << "," << r.y;
    EXPECT_EQ(r.py, y) << r.winW << "x" << r.winH << " at " << r.x << "," << r.y;
  }
}

}  // namespace
