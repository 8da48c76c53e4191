// What SDL does not tell about the X display a window is on: whether a window manager runs there
// (without one, a full-screen request is never honoured), and the moment the display goes away
// (Xlib's own answer is exit(), whose exit handlers call the dead display again).
#pragma once

struct SDL_Window;

// False only for a window on an X display where no window manager runs; true for any other
// window or video driver, whose full-screen requests are taken as honoured.
bool DisplayLink_HasWindowManager(SDL_Window* window);

// Makes the window fill its display: SDL's desktop full screen where a window manager runs to
// honour it; where none runs, the window itself, without its border, is moved and sized over the
// display (SDL would count it full screen at the display's size while it kept its old size, so the
// picture would be cropped and every click mapped wrong). A hidden window is left to SDL's own
// request, which changes nothing while it stays hidden. False when the display refused.
bool DisplayLink_EnterFullScreen(SDL_Window* window);
// Ends what DisplayLink_EnterFullScreen began: a covering window gets back its place and size.
bool DisplayLink_LeaveFullScreen(SDL_Window* window);

// Where the display server shows the window, on the root window, whatever SDL believes; false
// where that cannot be asked (not on X).
bool DisplayLink_ShownPlace(SDL_Window* window, int* x, int* y, int* width, int* height);

// Asks that handler run once when the connection to the X display breaks; the process then ends
// at once with the exit status given, running no exit handler or destructor (each would call the
// display again). The handler must not call the display. Does nothing under other video drivers.
// Call it once SDL's video has started; a null handler only ends the process.
void DisplayLink_SetLostHandler(void (*handler)(), int exitStatus);
