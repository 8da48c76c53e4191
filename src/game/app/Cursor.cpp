// Showing the mouse cursor and choosing between the busy and the arrow cursor through the
// platform layer.
#include "game/app/Cursor.h"

#include <SDL.h>

#include "base/platform/WinMisc.h"

void Fen_ForceShowCursor() {
  // The platform answers 1 once the cursor is shown; the bound keeps a refusing platform from
  // holding the frame.
  for (int tries = 0; tries < 16 && ShowCursor(TRUE) < 1; ++tries) {
  }
}

void Fen_ForceHideCursor() {
  for (int tries = 0; tries < 16 && ShowCursor(FALSE) > 0; ++tries) {
  }
}

void ShowBusyCursor(bool busy) {
  // Each system cursor is made once and kept for the whole run.
  static SDL_Cursor* s_pWait = nullptr;
  static SDL_Cursor* s_pArrow = nullptr;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Cursor*& cursor = busy ? s_pWait : s_pArrow;
  if (!cursor) cursor = SDL_CreateSystemCursor(busy ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
  if (cursor) SDL_SetCursor(cursor);
}
