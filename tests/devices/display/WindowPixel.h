// Reads what the X server shows in a window, for tests of presentation.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The pixel at (x, y) of the window as the X server shows it, as opaque RGBA (red in the
// low byte); 0xDEADBEEF when it cannot be read.
uint32_t WindowPixel(SDL_Window* window, int x, int y);
// The top-left width x height of the window as the X server shows it, row by row, as WindowPixel
// reads each; empty when it cannot be read.
std::vector<uint32_t> WindowPicture(SDL_Window* window, int width, int height);

// The window's size as the X server has it (a resize reaches it some time after SDL's).
bool WindowServerSize(SDL_Window* window, int* width, int* height);
// Gives the window storage of its own in the X server, so that its contents can be read
// while other windows (of tests running beside this one) cover it.
bool KeepWindowContents(SDL_Window* window);
