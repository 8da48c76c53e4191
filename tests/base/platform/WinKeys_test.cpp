// Key translation between Windows virtual keys and SDL keycodes and scancodes.
#include "base/platform/WinKeys.h"

#include "base/platform/WinConst.h"

#include <gtest/gtest.h>

TEST(WinKeys, SdlKeyToPCKey) {
  struct Row { int ch; SDL_Keycode key; Uint16 mod; UINT want; };
  const Row rows[] = {
      {'a', SDLK_a, KMOD_NONE, 'a'},
      {'A', SDLK_a, KMOD_LSHIFT, 'A'},
      {'A', SDLK_a, KMOD_LSHIFT | KMOD_CAPS, 'A'},  // lock keys are no modifiers
      {'a', SDLK_a, KMOD_LCTRL, 0},                  // a control chord is no character
      {13, SDLK_RETURN, KMOD_LCTRL, 13},             // return, tab, escape pass regardless
      {27, SDLK_ESCAPE, KMOD_NONE, 27},
      {0, SDLK_F1, KMOD_NONE, VK_F1},
      {0, SDLK_F15, KMOD_NONE, VK_F15},
      {0, SDLK_LEFT, KMOD_NONE, VK_LEFT},
      {0, SDLK_DOWN, KMOD_NONE, VK_DOWN},
      {0, SDLK_KP_7, KMOD_NONE, VK_NUMPAD0 + 7},
      {0, SDLK_PAGEDOWN, KMOD_LALT, VK_NEXT},
      {0, SDLK_DELETE, KMOD_NONE, VK_DELETE},
      {0, SDLK_CAPSLOCK, KMOD_NONE, 0},
      {'{', SDLK_LEFTBRACKET, KMOD_NONE, 0},  // 123 lies past the character range
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.want, SdlKeyToPCKey(r.ch, r.key, r.mod)) << r.ch << " " << r.key;
}

TEST(WinKeys, PCKeyToSdlKeyAndScancode) {
  struct Row { UINT code; SDL_Keycode key; SDL_Scancode scan; };
  const Row rows[] = {
      // Arrows, keypad and F-keys lie inside the printable range yet mean their keys.
      {VK_LEFT, SDLK_LEFT, SDL_SCANCODE_LEFT},
      {VK_UP, SDLK_UP, SDL_SCANCODE_UP},
      {VK_NUMPAD0, SDLK_KP_0, SDL_SCANCODE_KP_0},
      {VK_F1, SDLK_F1, SDL_SCANCODE_F1},
      {VK_F12, SDLK_F12, SDL_SCANCODE_F12},
      {VK_DELETE, SDLK_DELETE, SDL_SCANCODE_DELETE},
      {VK_HOME, SDLK_HOME, SDL_SCANCODE_HOME},
      {'A', SDLK_a, SDL_SCANCODE_A},
      {'7', SDLK_7, SDL_SCANCODE_7},
      {'0', SDLK_0, SDL_SCANCODE_0},
      {VK_RETURN, SDLK_RETURN, SDL_SCANCODE_RETURN},
      {VK_TAB, SDLK_TAB, SDL_SCANCODE_TAB},
      {VK_SPACE, SDLK_SPACE, SDL_SCANCODE_SPACE},
      {VK_SHIFT, 0, SDL_SCANCODE_LSHIFT},     // only the key-state map knows shift and control
      {VK_CONTROL, 0, SDL_SCANCODE_LCTRL},
      {VK_DEL_CHAR, 0, SDL_SCANCODE_DELETE},
      {0xF0, 0, SDL_SCANCODE_UNKNOWN},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.key, PCKeyToSdlKey(r.code)) << r.code;
    EXPECT_EQ(r.scan, PCKeyToSdlScancode(r.code)) << r.code;
  }
}

TEST(WinKeys, EveryTableKeyTranslatesBothWays) {
  const KeyTable tables[] = {{WinFnKeys, SdlFnKeys, 15},
                             {WinArrowKeys, SdlArrowKeys, 4},
                             {WinNumPadKeys, SdlNumPadKeys, 10},
                             {WinCluster, SdlCluster, 6}};
  for (const KeyTable& t : tables)
    for (int i = 0; i < t.count; ++i) {
      EXPECT_EQ(t.winCodes[i], SdlKeyToPCKey(0, t.sdlKeys[i], KMOD_NONE));
      EXPECT_EQ(t.sdlKeys[i], PCKeyToSdlKey(t.winCodes[i]));
    }
}
