// Window helpers of the present benchmarks: a hidden window with the OpenGL display device drawing into
// it, the engine started on it, and the bare OpenGL present floor they are measured against (one full-screen texture upload, one
// quad and one swap straight into the window, with none of the engine between).
#pragma once

#include <SDL.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "base/platform/WinTypes.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "vex/Vex.h"

namespace presentfloor {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A hidden OpenGL window of the benchmark screen size; null when video cannot start.
inline SDL_Window* OpenWindow() {
  static bool ready = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (!ready) return nullptr;
  return SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

// Runs `body()` with the OpenGL display device drawing into a fresh hidden window, and lets go of the
// window after it; the benchmark is skipped when no window opens.
template <class Body>
void WithDeviceWindow(benchmark::State& state, Body body) {
  SDL_Window* window = OpenWindow();
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
  DDrawGL_SetWindow(window);
  body();
  DDrawGL_SetWindow(nullptr);
  SDL_DestroyWindow(window);
}

// Starts the engine on the device window, windowed and without a sound device; the benchmark is
// skipped when it does not start.
inline bool StartEngine(benchmark::State& state, CVex& vex) {
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
  if (vex.Init(reinterpret_cast<HWND>(DDrawGL_GetWindow()), kWidth, kHeight, 32, VEXF_WINDOWED)) return true;
  state.SkipWithError("no engine");
  return false;
}

// Each iteration changes one byte of the frame, uploads it whole, draws it as one quad and swaps.
inline void RunBarePresent(benchmark::State& state) {
  SDL_Window* window = OpenWindow();
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  SDL_GL_MakeCurrent(window, context);
  std::vector<BYTE> pixels(size_t(kWidth) * kHeight * 4, 0x80);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glEnable(0x84F5);
  glBindTexture(0x84F5, texture);
  glTexParameteri(0x84F5, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(0x84F5, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(0x84F5, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, kHeight, 0, -1, 1);
  glDisable(GL_BLEND);
  unsigned frame = 0;
  for (auto _ : state) {
    ++frame;
    pixels[(frame * 4) % (kWidth * 4)] = BYTE(frame);
    glTexSubImage2D(0x84F5, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(kWidth, 0);
    glVertex2f(kWidth, 0);
    glTexCoord2f(kWidth, kHeight);
    glVertex2f(kWidth, kHeight);
    glTexCoord2f(0, kHeight);
    glVertex2f(0, kHeight);
    glEnd();
    SDL_GL_SwapWindow(window);
    glFinish();
  }
  glDeleteTextures(1, &texture);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
}

}  // namespace presentfloor
