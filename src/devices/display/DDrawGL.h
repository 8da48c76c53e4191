// The OpenGL back-end's link to the game window: the window is made elsewhere (with
// SDL_WINDOW_OPENGL) and handed here; the device makes and keeps one context on it.
#pragma once

struct SDL_Window;

// Sets the window the device draws into; null ends the context. A new window ends the
// old context and every OpenGL object made in it (surfaces remake theirs when next used).
void DDrawGL_SetWindow(SDL_Window* window);
SDL_Window* DDrawGL_GetWindow();
// True once a context exists on the window.
bool DDrawGL_HasContext();
