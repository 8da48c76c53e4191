// Developer mode and the held-key test that the screens use for their developer overlays.
#pragma once

// On for developer builds and sessions; shows the status line while Shift is held.
extern bool g_bDevMode;

// Virtual key codes of the modifier keys, as the key handlers receive them.
constexpr int kMacKeyCommand = 55;
constexpr int kMacKeyShift = 56;
constexpr int kMacKeyCapsLock = 57;
constexpr int kMacKeyOption = 58;
constexpr int kMacKeyControl = 59;

// Codes the play screen and its signs ask about, whatever the platform numbers the keys:
// Space, and Shift and Control by their other well-known numbers.
constexpr int kKeySpace = 32;
constexpr int kKeyShiftAlt = 16;
constexpr int kKeyControlAlt = 17;

// The left mouse button's code (the GUI's left-button code): asked of the mouse, never the keyboard.
constexpr int kKeyLeftButton = 1;

// Whether the key with that code is held now; the modifier keys, the left mouse button and the
// codes above are known, any other code answers false.
bool macIsKeyDown(int keyCode);

// The pressed mouse buttons as SDL's button mask; tests replace the platform's answer, null
// restores it.
using MouseButtonsQuery = unsigned (*)();
void DevMode_SetMouseButtonsQuery(MouseButtonsQuery query);
