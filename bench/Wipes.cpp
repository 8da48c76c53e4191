// The seven wipes on the OpenGL display in a hidden window: each one's wall-clock time as a ratio
// to the time it is given (650 ms, as the play screen asks) and to the time it lasts by design (the
// all-in wipe pauses as long again, the checker waits 100 ms first), which shows whether
// presenting keeps up with the steps.
#include <benchmark/benchmark.h>

#include <chrono>

#include "PresentFloor.h"
#include "devices/display/DirectSurf.h"
#include "game/screenkit/Fades.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {

constexpr DWORD kTime = 650;

// `designed`: the time the wipe lasts by design (the checker's 100 ms lead, the all-in's pauses).
void RunWipe(benchmark::State& state, void (*wipe)(), double designed) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (presentfloor::StartEngine(state, g_Vex)) {
      CPageMgr* pages = g_Vex.GetPageMgr();
      double ratio = 0;
      for (auto _ : state) {
        pages->GetWorkPage()->GetSurface()->Fill(0xFF2040C0u);
        const auto start = std::chrono::steady_clock::now();
        wipe();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        ratio = took.count() / kTime;
        state.SetIterationTime(took.count() / 1000.0);
      }
      state.counters["ratio_to_given"] = ratio;
      state.counters["ratio_to_designed"] = ratio * kTime / designed;
    }
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

#define WIPE_BENCH(name, call, designed)                                            \
  void BM_##name(benchmark::State& state) { RunWipe(state, [] { call; }, designed); } \
  BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)

WIPE_BENCH(AllOut, Fades_DoAllOutTransition(kTime), kTime);
WIPE_BENCH(AllIn, Fades_DoAllInTransition(kTime), 2 * kTime);
WIPE_BENCH(SideOut, Fades_DoSideOutTransition(kTime), kTime);
WIPE_BENCH(SideIn, Fades_DoSideInTransition(kTime), kTime);
WIPE_BENCH(IntoMiddle, Fades_DoIntoMiddleTransition(kTime), kTime);
WIPE_BENCH(MiddleOut, Fades_DoMiddleOutTransition(kTime), kTime);
WIPE_BENCH(Checker, Fades_DoCheckerTransition(40, 30, kTime), 100 + kTime);

}  // namespace
