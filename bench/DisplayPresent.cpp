// Cost of presenting a full 1024 x 768 work page through the display device (texture
// upload, quad, scale to the window, swap), beside the bare OpenGL floor of the same work.
#include <SDL.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <vector>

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

// The bare floor: one texture upload, one quad, one swap, straight into the window.
void BM_BareGLPresent(benchmark::State& state) { presentfloor::RunBarePresent(state); }
BENCHMARK(BM_BareGLPresent)->Unit(benchmark::kMillisecond);

}  // namespace
