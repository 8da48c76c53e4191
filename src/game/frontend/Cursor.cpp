// Showing the mouse cursor through the platform layer's cursor call.
#include "game/frontend/Cursor.h"

#include "base/platform/WinMisc.h"

void Fen_ForceShowCursor() {
  // The platform answers 1 once the cursor is shown; the bound keeps a refusing platform from
  // holding the frame.
  for (int tries = 0; tries < 16 && ShowCursor(TRUE) < 1; ++tries) {
  }
}
