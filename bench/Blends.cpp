// The blending blits of CDirectSurf beside SDL_BlitSurface in the matching blend mode, on
// the same pixels in the same run; each pair also runs interleaved and reports the ratio
// (SDL's time over ours: above 1 means ours is faster) and how many pixels of the page the two
// leave different. Where SDL can give the same pixels it is handed what its fastest path for
// them takes: a source without an alpha channel for the constant and additive blends.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "SideBySide.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/DirectSurfReColor.h"
#include "devices/display/SurfKinds.h"

namespace {

constexpr int kSprite = 256;
constexpr int kPageW = 1024;
constexpr int kPageH = 768;

// A surface that can carry an alpha mask or stand in for a 16-bit one.
class BenchSurf : public COffscreenSurf {
 public:
  void PretendDepth16() {
    m_nDepth = 16;
    m_nMemPixelWidth = 2;
  }
  void GiveMask(const std::vector<BYTE>& mask) {
    delete[] m_pAlphaMask;
    m_pAlphaMask = new BYTE[mask.size()];
    std::memcpy(m_pAlphaMask, mask.data(), mask.size());
  }
  BYTE* Bits() { return m_pSurface->Pixels(); }
};

// ConstantAlpha127: our level 128 weighs the source 127/256, as SDL's alpha 127 does.
// ConstantAlpha128: our level 127 is the plain average, SDL's own path for alpha 128.
enum class Mode {
  ConstantAlpha127,
  ConstantAlpha128,
  Additive,
  AlphaMask,
  AlphaMaskConstant,
  ReColored,
  Brightness16
};

// The source needs no alpha channel: SDL reads it as opaque, as our blend does.
bool AlphaLess(Mode m) { return m == Mode::ConstantAlpha127 || m == Mode::ConstantAlpha128 || m == Mode::Additive; }

struct Fixture {
  CDirectDrawMgr mgr;
  BenchSurf page, sprite;
  SDL_Surface* sdlPage = nullptr;
  SDL_Surface* sdlSprite = nullptr;
  CDirectSurfReColorRangeMap recolor;
  RECT dst{100, 100, 100 + kSprite, 100 + kSprite};
  RECT src{0, 0, kSprite, kSprite};
  Mode mode;

  explicit Fixture(Mode m) : mode(m) {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL);
    page.Init(&mgr, kPageW, kPageH, 0, 0, 0xFFFFFFFF);
    sprite.Init(&mgr, kSprite, kSprite, 0, 0, 0xFFFFFFFF);
    BYTE* p = sprite.Bits();
    std::vector<BYTE> mask(size_t(kSprite) * kSprite);
    for (int i = 0; i < kSprite * kSprite; ++i) {
      p[i * 4 + 0] = BYTE(i);
      p[i * 4 + 1] = BYTE(i >> 3);
      p[i * 4 + 2] = BYTE(i >> 6);
      mask[size_t(i)] = BYTE((i % 7) ? i * 37 : 0);  // a spread of weights, some pixels left out
      // SDL reads per-pixel weights from alpha; the constant blends draw opaque pixels.
      p[i * 4 + 3] = (m == Mode::AlphaMask || m == Mode::AlphaMaskConstant) ? mask[size_t(i)] : 255;
    }
    sprite.GiveMask(mask);
    BYTE* q = page.Bits();
    for (size_t i = 0; i < size_t(kPageW) * kPageH; ++i) {
      q[i * 4] = q[i * 4 + 1] = q[i * 4 + 2] = 0x40;
      q[i * 4 + 3] = 0xFF;  // an opaque page, as the screen is
    }
    for (int i = 0; i < 256; ++i) {
      recolor.m_Color.m_byRedMap[i] = BYTE(255 - i);
      recolor.m_Color.m_byGreenMap[i] = BYTE(i);
      recolor.m_Color.m_byBlueMap[i] = BYTE(i / 2);
    }
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    if (m == Mode::Brightness16) {
      // 5-6-5 pixels in the page's memory; SDL multiplies them by a grey of the same level.
      CDirectSurf::s_dwRedRightShift = 3, CDirectSurf::s_dwGreenRightShift = 2, CDirectSurf::s_dwBlueRightShift = 3;
      CDirectSurf::s_dwRedLeftShift = 11, CDirectSurf::s_dwGreenLeftShift = 5, CDirectSurf::s_dwBlueLeftShift = 0;
      CDirectSurf::CalculateAlphaLookups();
      page.PretendDepth16();
      format = SDL_PIXELFORMAT_RGB565;
      for (int i = 0; i < kSprite * kSprite; ++i) {
        p[i * 2] = 0xEF;
        p[i * 2 + 1] = 0x7B;  // 5-6-5 (15, 31, 15): half of full
      }
    }
    sdlPage = SDL_CreateRGBSurfaceWithFormatFrom(page.Bits(), kPageW, kPageH, SDL_BITSPERPIXEL(format), kPageW * 4,
                                                 format);
    const Uint32 spriteFormat = AlphaLess(m) ? Uint32(SDL_PIXELFORMAT_XBGR8888) : format;  // bytes R, G, B, unused
    sdlSprite = SDL_CreateRGBSurfaceWithFormatFrom(sprite.Bits(), kSprite, kSprite, SDL_BITSPERPIXEL(spriteFormat),
                                                   m == Mode::Brightness16 ? kSprite * 2 : kSprite * 4, spriteFormat);
    switch (m) {
      case Mode::ConstantAlpha127:
      case Mode::ConstantAlpha128:
        SDL_SetSurfaceBlendMode(sdlSprite, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(sdlSprite, m == Mode::ConstantAlpha127 ? 127 : 128);
        break;
      case Mode::Additive: SDL_SetSurfaceBlendMode(sdlSprite, SDL_BLENDMODE_ADD); break;
      case Mode::AlphaMask: SDL_SetSurfaceBlendMode(sdlSprite, SDL_BLENDMODE_BLEND); break;
      case Mode::AlphaMaskConstant:
        SDL_SetSurfaceBlendMode(sdlSprite, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(sdlSprite, 155);
        break;
      case Mode::ReColored:  // the nearest SDL has: a colour-modulated constant blend
        SDL_SetSurfaceBlendMode(sdlSprite, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(sdlSprite, 127);
        SDL_SetSurfaceColorMod(sdlSprite, 200, 100, 50);
        break;
      case Mode::Brightness16: SDL_SetSurfaceBlendMode(sdlSprite, SDL_BLENDMODE_MOD); break;
    }
  }
  ~Fixture() {
    SDL_FreeSurface(sdlSprite);
    SDL_FreeSurface(sdlPage);
    page.Term();
    sprite.Term();
    mgr.Term(TRUE);
    DDraw_PurgeReleased();
  }
  void Ours() {
    switch (mode) {
      case Mode::ConstantAlpha127: page.BltAlpha(&dst, &sprite, &src, 128, nullptr); break;
      case Mode::ConstantAlpha128: page.BltAlpha(&dst, &sprite, &src, 127, nullptr); break;
      case Mode::Additive: page.BltAdd(&dst, &sprite, &src, nullptr); break;
      case Mode::AlphaMask: page.BltAlphaMask(&dst, &sprite, &src, 0, nullptr); break;
      case Mode::AlphaMaskConstant: page.BltAlphaMask(&dst, &sprite, &src, 100, nullptr); break;
      case Mode::ReColored: page.BltAlpha(&dst, &sprite, &src, 128, &recolor); break;
      case Mode::Brightness16: page.SetBrightness(50, &dst); break;
    }
  }
  void Sdl() {
    SDL_Rect d{100, 100, kSprite, kSprite};
    SDL_BlitSurface(sdlSprite, nullptr, sdlPage, &d);
  }
};

void RunOurs(benchmark::State& state, Mode mode) {
  Fixture f(mode);
  for (auto _ : state) {
    f.Ours();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void RunSdl(benchmark::State& state, Mode mode) {
  Fixture f(mode);
  for (auto _ : state) {
    f.Sdl();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

// Both sides in turn; the counters are SDL's time over ours and the pixels left different.
void RunRatio(benchmark::State& state, Mode mode) {
  Fixture f(mode);
  state.counters["differing_pixels"] = sidebyside::DifferingPixels(
      f.page.Bits(), size_t(kPageW) * kPageH * 4, [&] { f.Ours(); }, [&] { f.Sdl(); });
  sidebyside::RunInTurn(state, "sdl_over_ours", [&] { f.Ours(); }, [&] { f.Sdl(); });
}

#define BLEND_BENCH(name, mode)                                   \
  void BM_##name##_Ours(benchmark::State& s) { RunOurs(s, mode); } \
  void BM_##name##_Sdl(benchmark::State& s) { RunSdl(s, mode); }   \
  void BM_##name##_Ratio(benchmark::State& s) { RunRatio(s, mode); } \
  BENCHMARK(BM_##name##_Ours);                                    \
  BENCHMARK(BM_##name##_Sdl);                                     \
  BENCHMARK(BM_##name##_Ratio);

BLEND_BENCH(ConstantAlpha127, Mode::ConstantAlpha127)
BLEND_BENCH(ConstantAlpha128, Mode::ConstantAlpha128)
BLEND_BENCH(Additive, Mode::Additive)
BLEND_BENCH(AlphaMask, Mode::AlphaMask)
BLEND_BENCH(AlphaMaskConstant, Mode::AlphaMaskConstant)
BLEND_BENCH(ReColored, Mode::ReColored)
BLEND_BENCH(Brightness16, Mode::Brightness16)

}  // namespace
