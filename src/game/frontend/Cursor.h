// The mouse cursor of the game window: dialogs make sure it can be seen.
#pragma once

// Shows the mouse cursor, asking again until the platform reports it visible.
void Fen_ForceShowCursor();
