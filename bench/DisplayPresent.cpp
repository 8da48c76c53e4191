// Cost of presenting a full 1024 x 768 work page through the display device (texture
// upload, quad, scale to the window, swap), beside the bare OpenGL doing the same work and the floor
// of a framebuffer copy and swap, all in the same run.
#include <SDL.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"

namespace {

using presentfloor::kHeight;
using presentfloor::kWidth;

DIRECTDRAWSURFACE3* Make(DIRECTDRAW2& dd, DWORD w, DWORD h, DWORD caps) {
  DDSURFACEDESC desc{};
  desc.dwSize = DDSD_SIZE;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = w;
  desc.dwHeight = h;
  desc.ddsCaps.dwCaps = caps;
  DIRECTDRAWSURFACE3* s = nullptr;
  dd.CreateSurface(&desc, &s, nullptr);
  return s;
}

void Touch(DIRECTDRAWSURFACE3* page, unsigned frame) {
  DDSURFACEDESC desc{};
  page->Lock(nullptr, &desc, 0, nullptr);
  static_cast<BYTE*>(desc.lpSurface)[(frame * 4) % (kWidth * 4)] = BYTE(frame);
  page->Unlock(nullptr);
}

// A memory work page changed every frame, copied onto the screen and shown.
void BM_DevicePresentMemoryPage(benchmark::State& state) {
  presentfloor::WithDeviceWindow(state, [&] {
    DIRECTDRAW2 dd;
    DIRECTDRAWSURFACE3* primary = Make(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
    DIRECTDRAWSURFACE3* page = Make(dd, kWidth, kHeight, DDSCAPS_OPAQUESOURCE);
    std::vector<BYTE> pattern(size_t(kWidth) * kHeight * 4, 0x80);
    Touch(page, 0);
    const unsigned uploads = DDraw_Stats().textureUploads;
    unsigned frame = 0;
    for (auto _ : state) {
      Touch(page, ++frame);
      primary->Blt(nullptr, page, nullptr, DDBLT_WAIT, nullptr);
      primary->Flip(nullptr, 1);
      glFinish();
    }
    state.counters["uploads/frame"] =
        benchmark::Counter(double(DDraw_Stats().textureUploads - uploads) / double(state.iterations()));
    page->Release();
    primary->Release();
  });
}
BENCHMARK(BM_DevicePresentMemoryPage)->Unit(benchmark::kMillisecond);

// The windowed frame of the engine: a drawn work page (render target) with one changed
// sprite, copied onto the screen, which presents.
void BM_DevicePresentTargetPage(benchmark::State& state) {
  presentfloor::WithDeviceWindow(state, [&] {
    DIRECTDRAW2 dd;
    DIRECTDRAWSURFACE3* primary = Make(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
    DIRECTDRAWSURFACE3* page = Make(dd, kWidth, kHeight, DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET);
    DIRECTDRAWSURFACE3* background = Make(dd, kWidth, kHeight, DDSCAPS_OPAQUESOURCE);
    Touch(background, 0);
    const unsigned uploads = DDraw_Stats().textureUploads;
    unsigned frame = 0;
    for (auto _ : state) {
      Touch(background, ++frame);
      page->BltFast(0, 0, background, nullptr, DDBLTFAST_WAIT);
      primary->Blt(nullptr, page, nullptr, DDBLT_WAIT, nullptr);
      glFinish();
    }
    state.counters["uploads/frame"] =
        benchmark::Counter(double(DDraw_Stats().textureUploads - uploads) / double(state.iterations()));
    background->Release();
    page->Release();
    primary->Release();
  });
}
BENCHMARK(BM_DevicePresentTargetPage)->Unit(benchmark::kMillisecond);

// The equal-work floor of the memory page's present: bare OpenGL changing one byte of a frame,
// uploading it whole, drawing it as one quad and swapping, straight into the window.
void BM_BareUploadPresent(benchmark::State& state) {
  SDL_Window* window = presentfloor::OpenWindow();
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  SDL_GL_MakeCurrent(window, context);
  std::vector<BYTE> pixels(size_t(kWidth) * kHeight * 4, 0x80);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glEnable(GL_TEXTURE_RECTANGLE);
  glBindTexture(GL_TEXTURE_RECTANGLE, texture);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, kHeight, 0, -1, 1);
  glDisable(GL_BLEND);
  unsigned frame = 0;
  for (auto _ : state) {
    ++frame;
    pixels[(frame * 4) % (kWidth * 4)] = BYTE(frame);
    glTexSubImage2D(GL_TEXTURE_RECTANGLE, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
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
BENCHMARK(BM_BareUploadPresent)->Unit(benchmark::kMillisecond);

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return floorratio::Main(argc, argv, {{"BM_DevicePresentMemoryPage", "BM_BareUploadPresent"}});
}
