// Cost of the hint rules beside the framebuffer copy-and-swap floor of the same run: one frame of
// every rule set (common, career, endless, the three tutorial machines and the main track's level
// hints) on the busiest sample town, with a silent advisor and no talk loaded, so that every rule
// is tried and none ends its set early. It must stay within 0.05x the floor.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "SampleLevel.h"
#include "base/fen/GameGlobals.h"
#include "game/play/Person.h"
#include "game/talk/TalkMgr.h"
#include "game/talk/TipMgr.h"

CVex g_Vex;

namespace {

constexpr int kTrack = 2;
constexpr int kLevel = 6;  // map 06: 24 plots

void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HintRulesFrame(benchmark::State& state) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) {
      // skipped
    } else if (const std::string error = samplelevel::Open(samplelevel::ArchivePath(ARDV_BINARY_DIR), kTrack, kLevel);
               !error.empty()) {
      state.SkipWithError(error.c_str());
    } else if (!samplelevel::RunScript()) {
      state.SkipWithError("the script's jobs did not start");
    } else {
      for (int i = 0; i < 40; ++i) samplelevel::Frame(25);
      g_TalkMgr.Term();  // no topic: every rule is tried, none acts
      g_Person.Init(1, false);
      g_dwDeltaTime = 25;
      g_dwLevelTime = 300000;
      for (int i = 0; i < 10; ++i) g_Person.Update();
      int acted = 0;
      for (auto _ : state) {
        acted += g_TipMgr.UpdateCommon();
        acted += g_TipMgr.UpdateGeneral();
        g_nPlayMode = 1;
        acted += g_TipMgr.UpdateEndless();
        g_nPlayMode = 0;
        for (int level = 1; level <= 3; ++level) {
          g_TipMgr.ReInitForLevel(level);
          acted += g_TipMgr.UpdateTrack1();
        }
        for (int level = 1; level <= 9; ++level) {
          g_TipMgr.ReInitForLevel(level);
          acted += g_TipMgr.UpdateTrack2();
        }
        benchmark::DoNotOptimize(acted);
      }
      state.counters["acted"] = double(acted) / double(state.iterations());
      g_Person.Term();
      g_TipMgr.Term();
    }
    samplelevel::Close();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}
BENCHMARK(BM_HintRulesFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return floorratio::Main(argc, argv, {}); }
