// Software copies between memory surfaces of the display device (per-pixel alpha, colour key,
// plain copy) beside the fastest way SDL_BlitSurface or the C library does the same work, on the
// same pixels. Each pair also runs interleaved and reports the ratio (their time over ours: above
// 1 means ours is faster) and how many pixels of the page the two leave different.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <string.h>

#include <cstring>

#include "SideBySide.h"
#include "devices/display/DDraw.h"

namespace {

constexpr int kSprite = 256;
constexpr int kPageW = 1024;
constexpr int kPageH = 768;

// The C library's memcpy, called through a pointer the compiler cannot see through, so that a
// fixed-size copy is not turned into a loop of its own.
void* (*volatile g_memcpy)(void*, const void*, size_t) = memcpy;

enum class Work {
  PerPixelAlpha,     // blended by the source's alpha; SDL's alpha blend
  ColourKey,         // a keyed picture whose alpha is only 0 or 255; SDL's plain keyed copy
  ColourKeyBlended,  // keyed, with alphas in between as well; SDL's keyed alpha blend
  PlainCopy,         // SDL's plain copy
  PlainCopyMemcpy,   // memcpy row by row
};

struct Fixture {
  DIRECTDRAW2* dd = nullptr;
  DIRECTDRAWSURFACE3* page = nullptr;
  DIRECTDRAWSURFACE3* sprite = nullptr;
  SDL_Surface* sdlPage = nullptr;
  SDL_Surface* sdlSprite = nullptr;
  Work work;
  RECT dst{100, 100, 100 + kSprite, 100 + kSprite};

  explicit Fixture(Work w) : work(w) {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    dd = new DIRECTDRAW2;
    page = Make(kPageW, kPageH);
    sprite = Make(kSprite, kSprite);
    BYTE* p = sprite->Pixels();
    for (int i = 0; i < kSprite * kSprite; ++i) {
      p[i * 4 + 0] = BYTE(i);
      p[i * 4 + 1] = BYTE(i >> 3);
      p[i * 4 + 2] = BYTE(i >> 6);
      if (w == Work::ColourKey) {
        // A picture keyed on black as the loaders leave it: key pixels transparent, the rest opaque.
        if (i % 7 == 0) p[i * 4 + 0] = p[i * 4 + 1] = p[i * 4 + 2] = 0;
        p[i * 4 + 3] = (p[i * 4] | p[i * 4 + 1] | p[i * 4 + 2]) ? 255 : 0;
      } else {
        p[i * 4 + 3] = BYTE((i % 7) ? (i * 37) : 0);  // a spread of alphas, some transparent
      }
    }
    BYTE* q = page->Pixels();
    for (size_t i = 0; i < size_t(kPageW) * kPageH; ++i) {
      q[i * 4] = q[i * 4 + 1] = q[i * 4 + 2] = 0x40;
      q[i * 4 + 3] = 0xFF;  // an opaque page, as the screen is
    }
    DDCOLORKEY key{0x00000000, 0x00000000};
    sprite->SetColorKey(DDCKEY_SRCBLT, &key);
    sdlPage = SDL_CreateRGBSurfaceWithFormatFrom(page->Pixels(), kPageW, kPageH, 32, kPageW * 4,
                                                 SDL_PIXELFORMAT_RGBA32);
    sdlSprite = SDL_CreateRGBSurfaceWithFormatFrom(sprite->Pixels(), kSprite, kSprite, 32, kSprite * 4,
                                                   SDL_PIXELFORMAT_RGBA32);
    const bool blend = w == Work::PerPixelAlpha || w == Work::ColourKeyBlended;
    SDL_SetSurfaceBlendMode(sdlSprite, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (w == Work::ColourKey || w == Work::ColourKeyBlended) SDL_SetColorKey(sdlSprite, SDL_TRUE, 0);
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
  void Ours() {
    DWORD flags = 0;
    if (work == Work::ColourKey || work == Work::ColourKeyBlended) flags = DDBLT_KEYSRC;
    if (work == Work::PlainCopy || work == Work::PlainCopyMemcpy) flags = DDBLT_ALPHASRC;
    page->Blt(&dst, sprite, nullptr, flags, nullptr);
  }
  void Theirs() {
    if (work == Work::PlainCopyMemcpy) {
      for (int y = 0; y < kSprite; ++y)
        g_memcpy(page->Pixels() + (size_t(dst.top + y) * kPageW + size_t(dst.left)) * 4,
                 sprite->Pixels() + size_t(y) * kSprite * 4, kSprite * 4);
      return;
    }
    SDL_Rect d{dst.left, dst.top, kSprite, kSprite};
    SDL_BlitSurface(sdlSprite, nullptr, sdlPage, &d);
  }
};

void RunOurs(benchmark::State& state, Work work) {
  Fixture f(work);
  for (auto _ : state) {
    f.Ours();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void RunTheirs(benchmark::State& state, Work work) {
  Fixture f(work);
  for (auto _ : state) {
    f.Theirs();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

// Both sides in turn; the counters are their time over ours and the pixels left different.
void RunRatio(benchmark::State& state, Work work) {
  Fixture f(work);
  state.counters["differing_pixels"] = sidebyside::DifferingPixels(
      f.page->Pixels(), size_t(kPageW) * kPageH * 4, [&] { f.Ours(); }, [&] { f.Theirs(); });
  sidebyside::RunInTurn(state, "theirs_over_ours", [&] { f.Ours(); }, [&] { f.Theirs(); });
}

#define BLIT_BENCH(name, work, theirs)                                         \
  void BM_Device##name(benchmark::State& s) { RunOurs(s, work); }             \
  void BM_##theirs##name(benchmark::State& s) { RunTheirs(s, work); }         \
  void BM_##name##_Ratio(benchmark::State& s) { RunRatio(s, work); }          \
  BENCHMARK(BM_Device##name);                                                 \
  BENCHMARK(BM_##theirs##name);                                               \
  BENCHMARK(BM_##name##_Ratio);

BLIT_BENCH(PerPixelAlpha, Work::PerPixelAlpha, Sdl)
BLIT_BENCH(ColourKey, Work::ColourKey, Sdl)
BLIT_BENCH(ColourKeyBlended, Work::ColourKeyBlended, Sdl)
BLIT_BENCH(PlainCopy, Work::PlainCopy, Sdl)
BLIT_BENCH(PlainCopyMemcpy, Work::PlainCopyMemcpy, Libc)

}  // namespace
