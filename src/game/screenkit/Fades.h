// The screen transitions: wipes that reveal a freshly composed work page on the screen, and the
// full-screen fade through black. Each blocks the game thread (no game frame runs) while the sound
// fades keep advancing, and is paced by the clock, so it lasts its time whatever a present costs.
#pragma once

#include "base/platform/WinTypes.h"

class CVirtPage;

// Presents a rectangle of the work page on the screen; false without either page.
bool Fades_DrawWorkToView(int x, int y, int width, int height);
// The same with inclusive corners; nothing when left > right or top > bottom.
bool Fades_DrawWorkToView2(int left, int top, int right, int bottom);
// Copies a rectangle of the back page onto the work page.
bool Fades_DrawBackToWork(int x, int y, int width, int height);
// Pacing: waits what is left of ms since the previous call (that time counted as at most 60 ms),
// then advances the sound fades. Returns the time the step counted.
DWORD Fades_UpdateSyncTime(DWORD ms);

// The wipes. A time of 0 ms presents nothing.
void Fades_DoAllOutTransition(DWORD ms);
void Fades_DoAllInTransition(DWORD ms);
void Fades_DoSideOutTransition(DWORD ms);
void Fades_DoSideInTransition(DWORD ms);
void Fades_DoIntoMiddleTransition(DWORD ms);
void Fades_DoMiddleOutTransition(DWORD ms);
void Fades_DoCheckerTransition(int cellWidth, int cellHeight, DWORD ms);
// The reveal every full screen uses: the fade through black in full screen, else one wipe at random.
void Fades_DoRandomTransition(DWORD ms);
// The fade through black: the screen darkens over 0.3 s, the whole frame is presented, and the
// new picture brightens out of black over 0.5 s.
void Fades_DoDisplayFade();

// Where the transitions' frames go: that rectangle (right and bottom exclusive) of the page shown
// on the screen through the view page, unless a test records them.
extern void (*g_pfnFadesPresent)(CVirtPage* page, const RECT& rect);
