// Key-code tables between Windows virtual keys and SDL, and the translations over them.
#include "base/platform/WinKeys.h"

#include "base/platform/WinConst.h"

// Pairs Windows key codes with SDL keys in parallel arrays and searches them in both directions.
// Entry i of one array belongs to entry i of its partner, so both must be changed together, along
// with the counts in kTables and the loop over the regular keys. Going to Windows codes,
// characters are tried before the tables; coming back, the tables are tried first. The scancode
// lookup has its own table and falls back on the keycode translation.
const BYTE WinFnKeys[15] = {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77,
                            0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E};
const SDL_Keycode SdlFnKeys[15] = {SDLK_F1, SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,
                                   SDLK_F6, SDLK_F7,  SDLK_F8,  SDLK_F9,  SDLK_F10,
                                   SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15};
const BYTE WinArrowKeys[4] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
const SDL_Keycode SdlArrowKeys[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
const BYTE WinNumPadKeys[10] = {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69};
const SDL_Keycode SdlNumPadKeys[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                       SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
const BYTE WinCluster[6] = {VK_INSERT, VK_DELETE, VK_HOME, VK_END, VK_PRIOR, VK_NEXT};
const SDL_Keycode SdlCluster[6] = {SDLK_INSERT, SDLK_DELETE, SDLK_HOME,
                                   SDLK_END,    SDLK_PAGEUP, SDLK_PAGEDOWN};
// Shift and Control appear only here, so PCKeyToSdlKey answers 0 for them, while the scancode
// lookup gives the left-hand keys.
const BYTE WinRegularKeys[9] = {VK_TAB,   VK_RETURN, VK_SHIFT,    VK_CONTROL, VK_ESCAPE,
                                VK_SPACE, VK_DEL_CHAR, VK_HOME, VK_END};
const SDL_Scancode SdlRegularScancodes[9] = {
    SDL_SCANCODE_TAB,   SDL_SCANCODE_RETURN, SDL_SCANCODE_LSHIFT,
    SDL_SCANCODE_LCTRL, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE,
    SDL_SCANCODE_DELETE, SDL_SCANCODE_HOME,  SDL_SCANCODE_END};

namespace {
const KeyTable kTables[] = {
    {WinFnKeys, SdlFnKeys, 15},
    {WinArrowKeys, SdlArrowKeys, 4},
    {WinNumPadKeys, SdlNumPadKeys, 10},
    {WinCluster, SdlCluster, 6},
};

// Tab, line feed, return, escape and space have the same number on both sides, so they pass
// whatever modifiers are held.
bool PassesAsIs(int c) { return c == 9 || c == 10 || c == 13 || c == 27 || c == 32; }
}  // namespace

UINT SdlKeyToPCKey(int character, SDL_Keycode key, Uint16 modifiers) {
  // Characters 128 to 255 turn negative here, 0xE9 becoming -23, and so miss the character range
  // and are looked up by key.
  const int c = static_cast<signed char>(character);
  // Any other modifier, such as Ctrl or Alt, blocks the character path: Ctrl with 'a' finds no
  // table entry and gives 0.
  const bool plainOrShifted = (modifiers & ~(KMOD_SHIFT | KMOD_CAPS | KMOD_NUM)) == 0;
  if (c >= 32 && c <= 122 && plainOrShifted) return static_cast<UINT>(c);
  if (PassesAsIs(c)) return static_cast<UINT>(c);
  for (const KeyTable& t : kTables)
    for (int i = 0; i < t.count; ++i)
      if (t.sdlKeys[i] == key) return t.winCodes[i];
  return 0;
}

SDL_Keycode PCKeyToSdlKey(UINT code) {
  // The tables come first: Windows codes of arrows, keypad and F-keys lie inside the
  // printable range and would otherwise be taken for characters.
  for (const KeyTable& t : kTables)
    for (int i = 0; i < t.count; ++i)
      if (t.winCodes[i] == code) return t.sdlKeys[i];
  // Windows letter codes are the capitals, SDL keycodes the small letters: 65 becomes 97.
  if (code >= 'A' && code <= 'Z') return static_cast<SDL_Keycode>(code - 'A' + 'a');
  if (PassesAsIs(static_cast<int>(code)) || (code >= 32 && code <= 122))
    return static_cast<SDL_Keycode>(code);
  return 0;
}

SDL_Scancode PCKeyToSdlScancode(UINT code) {
  for (int i = 0; i < 9; ++i)
    if (WinRegularKeys[i] == code) return SdlRegularScancodes[i];
  const SDL_Keycode key = PCKeyToSdlKey(code);
  // Keys without a character are their scancode with a marker bit; delete is the exception.
  if (key & SDLK_SCANCODE_MASK) return static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK);
  // VK_DELETE arrives here through the cluster table, since SDLK_DELETE is character 127 and
  // carries no marker bit.
  if (key == SDLK_DELETE) return SDL_SCANCODE_DELETE;
  if (key >= 'a' && key <= 'z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - 'a'));
  // SDL numbers the digit scancodes 1 to 9 and then 0, so 0 needs its own line below.
  if (key >= '1' && key <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - '1'));
  if (key == '0') return SDL_SCANCODE_0;
  // Punctuation ends here: a comma has a keycode but no scancode rule.
  return SDL_SCANCODE_UNKNOWN;
}
