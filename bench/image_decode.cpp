// Image reading into a surface, decode plus pixel conversion, per format in megapixels per second,
// beside the conversion of already decoded rows alone (the floor every reader ends in).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "devices/display/DDraw.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurfLoad.h"
#include "devices/display/ImageMedia.h"
#include "devices/display/ImageWriters.h"
#include "devices/display/SurfKinds.h"

namespace {

// Each format benchmark encodes a picture in memory and hands the bytes to Run, which loads them
// again and again into one surface; the encoding is done before the timed loop and is not
// measured. One display and one set of source pictures, built on first use, serve them all.
// BM_ConvertOnly24 feeds raw rows to the same size of surface, and its rate compares directly with
// the others.
constexpr DWORD kWidth = 640;
constexpr DWORD kHeight = 480;

struct Display {
  CDirectDrawMgr mgr;
  Display() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    if (!mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL)) abort();
    DirectSurf_SetSourceColorKey(0xFF00FF00);  // the game's magenta
    g_bLoadPngAlphaMasks = 1;
  }
};

Display& TheDisplay() {
  // Allocated once and never deleted, so the manager's destructor does not run during exit.
  static Display* display = new Display;
  return *display;
}

void Report(benchmark::State& state) {
  // One pass is 640 * 480 / 1e6 = 0.3072 megapixels, and kIsRate divides the total by the measured
  // time: 100 passes in half a second give 30.72 / 0.5 = 61.44.
  state.counters["MP/s"] =
      benchmark::Counter(double(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

void Run(benchmark::State& state, const std::vector<BYTE>& data, int type) {
  Display& d = TheDisplay();
  COffscreenSurf* surface = d.mgr.AddOffscreenSurface(int(kWidth), int(kHeight), 0, 0, 0xFFFFFFFF);
  if (!surface || data.empty()) {
    state.SkipWithError("no surface or no image");
    return;
  }
  for (auto _ : state) {
    if (!surface->Load(&d.mgr, data.data(), type, DWORD(data.size()), 0xFFFFFFFF)) {
      state.SkipWithError("the image did not load");
      // SkipWithError does not leave the loop by itself, hence the break.
      break;
    }
    benchmark::ClobberMemory();
  }
  Report(state);
  d.mgr.RemoveSurface(surface);
  DDraw_PurgeReleased();
}

const ImageRgba& Picture(bool alpha) {
  // Both pictures are made on the first call, whichever is asked for, and live until exit, so the
  // references stay valid.
  static const ImageRgba opaque = ImageMedia_Picture(kWidth, kHeight, false);
  static const ImageRgba graded = ImageMedia_Picture(kWidth, kHeight, true);
  return alpha ? graded : opaque;
}
const ImageIndexed& Indexed() {
  static const ImageIndexed indexed = ImageMedia_IndexedPicture(kWidth, kHeight);
  return indexed;
}

template <class Make>
std::vector<BYTE> Encoded(Make make) {
  std::vector<BYTE> out;
  // A writer that fails may have left part of a file in out; clearing it lets Run's test for empty
  // data catch the failure.
  if (!make(out)) out.clear();
  return out;
}

// The last argument of Run must match the format the writer made: 1 for BMP, 2 PCX, 4 PID, 5 JPEG,
// 6 PNG, 7 JP2 and 8 TGA.
void BM_Bmp8(benchmark::State& s) { Run(s, ImageWrite_Bmp8(Indexed(), false), 1); }
void BM_Bmp24(benchmark::State& s) { Run(s, ImageWrite_Bmp24(Picture(false), false), 1); }
void BM_Bmp24TopDown(benchmark::State& s) { Run(s, ImageWrite_Bmp24(Picture(false), true), 1); }
void BM_Pcx8(benchmark::State& s) { Run(s, ImageWrite_Pcx8(Indexed(), {.runsCrossLines = true}), 2); }
void BM_Pcx24(benchmark::State& s) { Run(s, ImageWrite_Pcx24(Picture(false), {.runsCrossLines = true}), 2); }
void BM_Pid(benchmark::State& s) { Run(s, ImageWrite_Pid(Indexed(), 0x80), 4); }
void BM_PngRgb(benchmark::State& s) {
  Run(s, Encoded([](auto& o) { return ImageWrite_Png(Picture(false), PngKind::Rgb, false, o); }), 6);
}
void BM_PngRgbaAlpha(benchmark::State& s) {
  Run(s, Encoded([](auto& o) { return ImageWrite_Png(Picture(true), PngKind::Rgba, false, o); }), 6);
}
void BM_Jpeg(benchmark::State& s) {
  Run(s, Encoded([](auto& o) { return ImageWrite_Jpeg(Picture(false), false, 85, o); }), 5);
}
void BM_Jp2(benchmark::State& s) {
  Run(s, Encoded([](auto& o) { return ImageWrite_Jp2(Picture(false), 3, o); }), 7);
}
void BM_Tga(benchmark::State& s) { Run(s, ImageWrite_Tga(Picture(false), 24, false, false), 8); }

// The floor: bottom-up blue, green, red rows, already decoded, converted into the surface.
void BM_ConvertOnly24(benchmark::State& state) {
  Display& d = TheDisplay();
  COffscreenSurf* surface = d.mgr.AddOffscreenSurface(int(kWidth), int(kHeight), 0, 0, 0xFFFFFFFF);
  std::vector<BYTE> rows(size_t(kWidth) * kHeight * 3);
  // Seven is odd, so the bytes run through all 256 values before repeating; index 37 gives 259,
  // kept as 3.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = BYTE(i * 7);
  // Rows lie 640 * 3 = 1920 bytes apart with no padding between them.
  surface->SetSrcPitch(int(kWidth * 3));
  for (auto _ : state) {
    surface->ConvertCopyPixels(rows.data(), 24, nullptr, 2);
    benchmark::ClobberMemory();
  }
  Report(state);
  d.mgr.RemoveSurface(surface);
  DDraw_PurgeReleased();
}

BENCHMARK(BM_ConvertOnly24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp24TopDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcx8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcx24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgbaAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jp2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga)->Unit(benchmark::kMillisecond);

}  // namespace
