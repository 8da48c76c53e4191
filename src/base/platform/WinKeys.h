// Windows virtual-key codes and their SDL keycodes and scancodes, in both directions.
#pragma once

#include "base/platform/WinTypes.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

struct KeyTable {
  const BYTE* winCodes;
  const SDL_Keycode* sdlKeys;
  int count;
};

extern const BYTE WinFnKeys[15];        // F1..F15
extern const SDL_Keycode SdlFnKeys[15];
extern const BYTE WinArrowKeys[4];      // left, right, up, down
extern const SDL_Keycode SdlArrowKeys[4];
extern const BYTE WinNumPadKeys[10];    // keypad 0..9
extern const SDL_Keycode SdlNumPadKeys[10];
extern const BYTE WinCluster[6];        // insert, delete, home, end, page up, page down
extern const SDL_Keycode SdlCluster[6];
// The keys read from the keyboard-state map, by scancode.
extern const BYTE WinRegularKeys[9];    // tab, return, shift, control, escape, space, delete, home, end
extern const SDL_Scancode SdlRegularScancodes[9];

// Windows code of a key event: a character in 32..122 typed with no modifier or with
// shift alone comes back as is, as do 9, 10, 13, 27 and 32; otherwise the keycode is
// looked up in the F-key, arrow, keypad and cluster tables in that order. 0 when none fits.
// Lock keys (caps, num) do not count as modifiers.
UINT SdlKeyToPCKey(int character, SDL_Keycode key, Uint16 modifiers);
// SDL keycode of a Windows code: the four tables first, then characters as is
// (letters as SDL's lower-case keycodes). 0 when none fits.
SDL_Keycode PCKeyToSdlKey(UINT code);
// Scancode for the keyboard-state map: the regular-keys table first, then the scancode
// of the key PCKeyToSdlKey finds. SDL_SCANCODE_UNKNOWN when none fits.
SDL_Scancode PCKeyToSdlScancode(UINT code);
