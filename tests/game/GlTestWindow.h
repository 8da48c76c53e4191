// The window tests' OpenGL window of the game's size: opened with the display device drawing into
// it, the engine started on it without a sound device, and the display put back to memory after.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// Opens the window and points the display device at it; a fatal failure when there is none (call
// through ASSERT_NO_FATAL_FAILURE).
inline void GlTestWindow_Open(SDL_Window*& window, const char* title) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  window = SDL_CreateWindow(title, 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
  DDrawGL_SetWindow(window);
}

// Starts the engine on the window, windowed, without a sound device, keying magenta out of every
// picture it loads as the game manager does once its engine runs (the engine alone keys black).
inline void GlTestWindow_StartEngine(CVex& vex, SDL_Window* window) {
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
  ASSERT_TRUE(vex.Init(reinterpret_cast<HWND>(window), 1024, 768, 32, VEXF_WINDOWED));
  vex.GetImageMgr()->SetSourceColorKeyForBitDepth(255, 0, 255);
}

// Closes the window and puts the display device back to drawing into memory.
inline void GlTestWindow_Close(SDL_Window*& window) {
  DDrawGL_SetWindow(nullptr);
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
}
