// Developer mode and the held-key test over SDL's keyboard and mouse state.
#include "game/app/DevMode.h"

#include <SDL.h>

// Tells whether a modifier, the space bar or the left mouse button is down, from the state SDL
// holds at the moment of the call. Mouse buttons go through a replaceable query, so another source
// can stand in for SDL.
bool g_bDevMode = false;

namespace {

unsigned PlatformMouseButtons() { return SDL_GetMouseState(nullptr, nullptr); }

MouseButtonsQuery g_mouseButtons = PlatformMouseButtons;

}  // namespace

// Null brings back the SDL query, so g_mouseButtons can be called without a check.
void DevMode_SetMouseButtonsQuery(MouseButtonsQuery query) { g_mouseButtons = query ? query : PlatformMouseButtons; }

bool macIsKeyDown(int keyCode) {
  const SDL_Keymod mods = SDL_GetModState();
  switch (keyCode) {
    case kMacKeyCommand: return (mods & KMOD_GUI) != 0;
    case kMacKeyShift:
    case kKeyShiftAlt: return (mods & KMOD_SHIFT) != 0;
    case kMacKeyCapsLock: return (mods & KMOD_CAPS) != 0;
    case kMacKeyOption: return (mods & KMOD_ALT) != 0;
    case kMacKeyControl:
    case kKeyControlAlt: return (mods & KMOD_CTRL) != 0;
    case kKeyLeftButton: return (g_mouseButtons() & SDL_BUTTON_LMASK) != 0;
    case kKeySpace: {
      int count = 0;
      const Uint8* keys = SDL_GetKeyboardState(&count);
      return keys && SDL_SCANCODE_SPACE < count && keys[SDL_SCANCODE_SPACE] != 0;
    }
    default: return false;
  }
}
