// Laying out and drawing a 1024x768 screen of wrapped text, with the rendered-glyph cache and
// without it (every glyph rasterised again, as each frame would otherwise do), and layout alone.
#include <benchmark/benchmark.h>

#include <string>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The trailing newline makes each repeated copy start on a line of its own.
const char* kParagraph =
    "Build a house on the empty lot by the river, paint it, plant a garden and rent it out before the "
    "deadline. Keep the power plant running above demand and the neighbourhood's appeal high.\n";

// Built once per benchmark run, before the timed loop, so font loading and surface creation stay
// out of the figures. The constructor returns early on a failure and leaves ok false.
struct Screen {
  CDirectDrawMgr mgr;
  CFenText text;
  CDirectSurf* surf = nullptr;
  std::string body;
  bool ok = false;

  Screen() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    if (!mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL)) return;
    surf = mgr.AddOffscreenSurface(1024, 768, 0, 0, 0xFFFFFFFF);
    text.Init(nullptr, nullptr, nullptr, false);
    if (!surf || !text.LoadFont(kFontPath, "Body", false, 0, true, false, 3000)) return;
    for (int i = 0; i < 12; ++i) body += kParagraph;  // about 40 lines at 16 pixels
    ok = true;
  }
  // Runs after an early return from the constructor too, when surf may still be null.
  ~Screen() {
    text.Term();
    mgr.Term(TRUE);
    DDraw_PurgeReleased();
  }
  bool Draw(CDirectSurf* target) {
    // An 8-pixel margin on each side of the 1024x768 surface: 1024 - 8 = 1016 and 768 - 8 = 760.
    int l = 8, t = 8, r = 1016, b = 760;
    return text.Draw(target, body.c_str(), l, t, r, b, "Body", 0, 16 * 64, 0xFFFFFF, 255, 1, 1, 0, 128, 0,
                     FENTEXT_LEFT | FENTEXT_TOP, 0);
  }
};

// With draw false the target is null, so the text is laid out without a surface to draw on.
void RunScreen(benchmark::State& state, bool cache, bool draw) {
  Screen screen;
  if (!screen.ok) {
    state.SkipWithError("no font or surface");
    return;
  }
  CFenFont::SetGlyphCacheEnabled(cache);
  for (auto _ : state) benchmark::DoNotOptimize(screen.Draw(draw ? screen.surf : nullptr));
  // The cache switch is static and outlives this Screen; left off, it would slow the benchmarks
  // that run next.
  CFenFont::SetGlyphCacheEnabled(true);
  state.counters["lines"] = screen.text.GetLastNumLinesDrawn();
}

void BM_TextScreen_Cached(benchmark::State& state) { RunScreen(state, true, true); }
void BM_TextScreen_Uncached(benchmark::State& state) { RunScreen(state, false, true); }
// Keeps the cache on, so it differs from the cached run only in its null target.
void BM_TextScreen_LayoutOnly(benchmark::State& state) { RunScreen(state, true, false); }

}  // namespace

BENCHMARK(BM_TextScreen_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextScreen_Uncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextScreen_LayoutOnly)->Unit(benchmark::kMillisecond);
