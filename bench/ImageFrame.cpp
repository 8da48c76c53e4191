// Cost of one engine frame of 300 keyed sprites drawn through their frames onto the work page
// and presented (with the back-page restore), beside the bare OpenGL present floor of one
// full-screen texture upload, one quad and one swap, measured in the same run.
#include <SDL.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "devices/display/DDrawGL.h"
#include "devices/display/ImageWriters.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexDevices.h"
#include "vex/Visual.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSprites = 300;

SDL_Window* OpenWindow() {
  static bool ready = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (!ready) return nullptr;
  return SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

// A 64 x 64 frame with a magenta (keyed) ring around an opaque disc.
std::vector<BYTE> SpritePng() {
  ImageRgba image(64, 64);
  for (DWORD y = 0; y < 64; ++y)
    for (DWORD x = 0; x < 64; ++x) {
      BYTE* p = image.At(x, y);
      const int dx = int(x) - 32, dy = int(y) - 32;
      const bool inside = dx * dx + dy * dy < 30 * 30;
      p[0] = inside ? BYTE(x * 4) : 255;
      p[1] = inside ? BYTE(y * 4) : 0;
      p[2] = inside ? 0x80 : 255;
      p[3] = 255;
    }
  std::vector<BYTE> out;
  ImageWrite_Png(image, PngKind::Rgb, false, out);
  return out;
}

void BM_EngineFrame300Sprites(benchmark::State& state) {
  SDL_Window* window = OpenWindow();
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
  DDrawGL_SetWindow(window);
  {
    static int windowHandle;
    CVex vex;
    if (!vex.Init(reinterpret_cast<HWND>(&windowHandle), kWidth, kHeight, 32, VEXF_WINDOWED | VEXF_NOSOUND)) {
      state.SkipWithError("engine did not start");
    } else {
      vex.GetImageMgr()->SetSourceColorKeyForBitDepth(255, 0, 255);
      const std::vector<BYTE> png = SpritePng();
      CImage* frame = vex.GetImageMgr()->AddImageWithDataSize(png.data(), IMAGETYPE_PNG, int(png.size()), "BENCH",
                                                               1, 1);
      std::vector<CVisual> visuals(size_t(state.range(0)));
      unsigned seed = 12345;
      for (CVisual& v : visuals) {
        seed = seed * 1103515245u + 12345u;
        const int x = int(seed >> 8) % kWidth;
        seed = seed * 1103515245u + 12345u;
        v.Init(&vex, 1, x, int(seed >> 8) % kHeight, 0, 0);
      }
      CPageMgr* pages = vex.GetPageMgr();
      for (auto _ : state) {
        for (size_t i = 0; i < visuals.size(); ++i) {
          visuals[i].SetX((visuals[i].GetX() + 1) % kWidth);
          frame->Draw(&visuals[i], pages->GetWorkPage());
        }
        pages->FullSwap();
        glFinish();
      }
    }
    vex.Term();
  }
  DDrawGL_SetWindow(nullptr);
  SDL_DestroyWindow(window);
}
// With no sprites the frame is the engine's present alone.
BENCHMARK(BM_EngineFrame300Sprites)->Arg(kSprites)->Arg(0)->Unit(benchmark::kMillisecond);

// The bare floor: one texture upload, one quad, one swap, straight into the window.
void BM_BarePresentFloor(benchmark::State& state) {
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
BENCHMARK(BM_BarePresentFloor)->Unit(benchmark::kMillisecond);

}  // namespace
