// What the front-end's message-box dialogs share: loading their box picture on demand, closing
// themselves and posting the result to the game window.
#pragma once

#include "base/platform/WinTypes.h"
#include "framework/FenGameWnd.h"
#include "vex/Vex.h"

extern CVex g_Vex;

class CMessageBoxState;

// Points the dialog's box at a frame of a game-wide box set, loading that frame from the archive
// folder when it is not loaded yet.
void FrontDialog_UseGameBox(char* boxSet, size_t room, int& boxFrame, const char* set, int frame, const char* folder);
// Repaints the screen under the pushed dialog (its own repaint with the dialog over it).
void FrontDialog_RepaintUnder();
// Posts a command with a value to the game window.
void FrontDialog_Post(DWORD command, LONG value);
