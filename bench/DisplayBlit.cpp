// Software copies between memory surfaces of the display device (per-pixel alpha, colour
// key, plain copy) beside SDL_BlitSurface and memcpy on the same pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "devices/display/DDraw.h"

namespace {

constexpr int kSprite = 256;
constexpr int kPageW = 1024;
constexpr int kPageH = 768;

struct Fixture {
  DIRECTDRAW2* dd = nullptr;
  DIRECTDRAWSURFACE3* page = nullptr;
  DIRECTDRAWSURFACE3* sprite = nullptr;
  SDL_Surface* sdlPage = nullptr;
  SDL_Surface* sdlSprite = nullptr;

  Fixture() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    dd = new DIRECTDRAW2;
    page = Make(kPageW, kPageH);
    sprite = Make(kSprite, kSprite);
    BYTE* p = sprite->Pixels();
    for (int i = 0; i < kSprite * kSprite; ++i) {
      p[i * 4 + 0] = BYTE(i);
      p[i * 4 + 1] = BYTE(i >> 3);
      p[i * 4 + 2] = BYTE(i >> 6);
      p[i * 4 + 3] = BYTE((i % 7) ? (i * 37) : 0);  // a spread of alphas, some transparent
    }
    std::memset(page->Pixels(), 0x40, size_t(kPageW) * kPageH * 4);
    DDCOLORKEY key{0x00000000, 0x00000000};
    sprite->SetColorKey(DDCKEY_SRCBLT, &key);
    sdlPage = SDL_CreateRGBSurfaceWithFormatFrom(page->Pixels(), kPageW, kPageH, 32, kPageW * 4,
                                                 SDL_PIXELFORMAT_RGBA32);
    sdlSprite = SDL_CreateRGBSurfaceWithFormatFrom(sprite->Pixels(), kSprite, kSprite, 32, kSprite * 4,
                                                   SDL_PIXELFORMAT_RGBA32);
  }
  ~Fixture() {
    SDL_FreeSurface(sdlSprite);
    SDL_FreeSurface(sdlPage);
    sprite->Release();
    page->Release();
    delete dd;
  }
  DIRECTDRAWSURFACE3* Make(DWORD w, DWORD h) {
    DDSURFACEDESC desc{};
    desc.dwSize = DDSD_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = w;
    desc.dwHeight = h;
    DIRECTDRAWSURFACE3* s = nullptr;
    dd->CreateSurface(&desc, &s, nullptr);
    return s;
  }
};

void Run(benchmark::State& state, DWORD flags) {
  Fixture f;
  RECT dst{100, 100, 100 + kSprite, 100 + kSprite};
  for (auto _ : state) {
    f.page->Blt(&dst, f.sprite, nullptr, flags, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void RunSdl(benchmark::State& state, int mode) {
  Fixture f;
  if (mode == 0) SDL_SetSurfaceBlendMode(f.sdlSprite, SDL_BLENDMODE_BLEND);
  if (mode == 1) {
    SDL_SetSurfaceBlendMode(f.sdlSprite, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(f.sdlSprite, SDL_TRUE, 0);
  }
  if (mode == 2) SDL_SetSurfaceBlendMode(f.sdlSprite, SDL_BLENDMODE_NONE);
  if (mode == 3) {  // the device's keyed copy also blends by alpha: the same work in SDL
    SDL_SetSurfaceBlendMode(f.sdlSprite, SDL_BLENDMODE_BLEND);
    SDL_SetColorKey(f.sdlSprite, SDL_TRUE, 0);
  }
  SDL_Rect dst{100, 100, kSprite, kSprite};
  for (auto _ : state) {
    SDL_Rect d = dst;
    SDL_BlitSurface(f.sdlSprite, nullptr, f.sdlPage, &d);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void BM_DevicePerPixelAlpha(benchmark::State& s) { Run(s, 0); }
void BM_SdlPerPixelAlpha(benchmark::State& s) { RunSdl(s, 0); }
void BM_DeviceColourKey(benchmark::State& s) { Run(s, DDBLT_KEYSRC); }
void BM_SdlColourKey(benchmark::State& s) { RunSdl(s, 1); }
void BM_SdlColourKeyBlended(benchmark::State& s) { RunSdl(s, 3); }
void BM_DevicePlainCopy(benchmark::State& s) { Run(s, DDBLT_ALPHASRC); }
void BM_SdlPlainCopy(benchmark::State& s) { RunSdl(s, 2); }
void BM_MemcpyRows(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    for (int y = 0; y < kSprite; ++y)
      std::memcpy(f.page->Pixels() + (size_t(100 + y) * kPageW + 100) * 4, f.sprite->Pixels() + size_t(y) * kSprite * 4,
                  kSprite * 4);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

BENCHMARK(BM_DevicePerPixelAlpha);
BENCHMARK(BM_SdlPerPixelAlpha);
BENCHMARK(BM_DeviceColourKey);
BENCHMARK(BM_SdlColourKey);
BENCHMARK(BM_SdlColourKeyBlended);
BENCHMARK(BM_DevicePlainCopy);
BENCHMARK(BM_SdlPlainCopy);
BENCHMARK(BM_MemcpyRows);

}  // namespace
