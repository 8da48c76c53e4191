// Window helpers of the frame benchmarks: a hidden window with the OpenGL display device drawing into
// it, the engine started on it, and the floor they are measured against (a screen-sized
// framebuffer copied into the window and one swap, with none of the engine between).
#pragma once

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>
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

// The floor every frame benchmark is measured against: what showing a finished frame costs at
// the least. The engine draws from textures already on the card into a framebuffer and then
// copies that framebuffer into the window, so the floor is that copy alone: a framebuffer of the
// screen's size (stored as the display device stores its targets) copied into the window, then
// one swap. Nothing is uploaded and nothing else is drawn.
inline void RunCopyAndSwap(benchmark::State& state) {
  SDL_Window* window = OpenWindow();
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  SDL_GL_MakeCurrent(window, context);
  auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
  auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  auto framebufferTexture =
      reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
  auto blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
  auto deleteFramebuffers =
      reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
  auto framebufferParameter =
      reinterpret_cast<PFNGLFRAMEBUFFERPARAMETERIPROC>(SDL_GL_GetProcAddress("glFramebufferParameteri"));
  if (!genFramebuffers || !bindFramebuffer || !framebufferTexture || !blitFramebuffer || !deleteFramebuffers) {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    state.SkipWithError("no framebuffer objects");
    return;
  }
  const bool topDown = framebufferParameter && SDL_GL_ExtensionSupported("GL_MESA_framebuffer_flip_y");
  const std::vector<BYTE> pixels(size_t(kWidth) * kHeight * 4, 0x80);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_RECTANGLE, texture);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_RECTANGLE, 0, topDown ? GL_RGBA : GL_RGBA8, kWidth, kHeight, 0, topDown ? GL_BGRA : GL_RGBA,
               GL_UNSIGNED_BYTE, pixels.data());
  GLuint frame = 0;
  genFramebuffers(1, &frame);
  bindFramebuffer(GL_READ_FRAMEBUFFER, frame);
  framebufferTexture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, texture, 0);
  if (topDown) framebufferParameter(GL_READ_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
  bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  for (auto _ : state) {
    blitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window);
    glFinish();
  }
  bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  deleteFramebuffers(1, &frame);
  glDeleteTextures(1, &texture);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
}

// The display device's fragment shader (the texel as it is) built in the current context, for the
// bare OpenGL floors that do the engine's work; 0 when the context cannot build it.
inline GLuint MakeTexelProgram() {
  auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
  auto createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(get("glCreateShader"));
  auto shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(get("glShaderSource"));
  auto compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(get("glCompileShader"));
  auto deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(get("glDeleteShader"));
  auto createProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(get("glCreateProgram"));
  auto attachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(get("glAttachShader"));
  auto linkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(get("glLinkProgram"));
  auto getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVPROC>(get("glGetProgramiv"));
  if (!createShader || !shaderSource || !compileShader || !deleteShader || !createProgram || !attachShader ||
      !linkProgram || !getProgramiv)
    return 0;
  const char* source = DDrawGL_TexelShaderSource();
  const GLuint shader = createShader(GL_FRAGMENT_SHADER);
  shaderSource(shader, 1, &source, nullptr);
  compileShader(shader);
  const GLuint program = createProgram();
  attachShader(program, shader);
  linkProgram(program);
  deleteShader(shader);
  GLint ok = 0;
  getProgramiv(program, GL_LINK_STATUS, &ok);
  return ok ? program : 0;
}

// Makes `program` the current one (0: fixed function).
inline void UseProgram(GLuint program) {
  static auto useProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(SDL_GL_GetProcAddress("glUseProgram"));
  if (useProgram) useProgram(program);
}

}  // namespace presentfloor
