// Cost of one engine frame of 300 keyed sprites drawn through their frames onto the work page
// and presented (with the back-page restore), beside the bare OpenGL present floor of one
// full-screen texture upload, one quad and one swap, measured in the same run; the run ends
// with each frame's cost as a ratio to the floor.
#include <SDL.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PresentFloor.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/ImageWriters.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"
#include "vex/VexDevices.h"
#include "vex/Visual.h"

namespace {

using presentfloor::kHeight;
using presentfloor::kWidth;
constexpr int kSprites = 300;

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
  presentfloor::WithDeviceWindow(state, [&] {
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
  });
}
// With no sprites the frame is the engine's present alone.
BENCHMARK(BM_EngineFrame300Sprites)->Arg(kSprites)->Arg(0)->Unit(benchmark::kMillisecond);

// The bare floor: one texture upload, one quad, one swap, straight into the window.
void BM_BarePresentFloor(benchmark::State& state) { presentfloor::RunBarePresent(state); }
BENCHMARK(BM_BarePresentFloor)->Unit(benchmark::kMillisecond);

// The console report, then each benchmark's median real time over its repetitions divided by
// the floor's, so that the figure compares runs made under the same load.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto floor = times_.find("BM_BarePresentFloor");
    if (floor == times_.end()) return;
    const double floorTime = Median(floor->second);
    for (const auto& [name, times] : times_)
      if (name != floor->first && floorTime > 0)
        GetOutputStream() << name << " / floor: " << Median(times) / floorTime << "x\n";
  }

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
