// The seven wipes on the OpenGL display in a hidden window: each one's wall-clock time as a ratio
// to the time it is given (650 ms, as the play screen asks) and to the time it lasts by design (the
// all-in wipe pauses as long again, the checker waits 100 ms first), which shows whether
// presenting keeps up with the steps. The time each benchmark reports is the work of one shown
// frame of the wipe (the wipe's wall-clock time less its waits, over the frames it shows), so that
// it is set beside the floor of the same run (a screen-sized framebuffer copied into the window and
// swapped).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenGameClock.h"
#include "game/screenkit/Fades.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {

constexpr DWORD kTime = 650;
using Clock = std::chrono::steady_clock;

// The system clock, keeping the time spent waiting.
class WaitCountingClock : public IFenGameClock {
 public:
  explicit WaitCountingClock(IFenGameClock& real) : m_real(real) {}
  DWORD Now() override { return m_real.Now(); }
  void Sleep(DWORD milliseconds) override {
    const auto start = Clock::now();
    m_real.Sleep(milliseconds);
    waited += Clock::now() - start;
  }
  bool WaitEvent(SDL_Event& event, DWORD timeout) override {
    const auto start = Clock::now();
    const bool got = m_real.WaitEvent(event, timeout);
    waited += Clock::now() - start;
    return got;
  }
  Clock::duration waited{};

 private:
  IFenGameClock& m_real;
};

// `designed`: the time the wipe lasts by design (the checker's 100 ms lead, the all-in's pauses).
void RunWipe(benchmark::State& state, void (*wipe)(), double designed) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (presentfloor::StartEngine(state, g_Vex)) {
      CPageMgr* pages = g_Vex.GetPageMgr();
      WaitCountingClock clock(FenGameClock());
      FenGameClock_Set(&clock);
      double ratio = 0;
      for (auto _ : state) {
        pages->GetWorkPage()->GetSurface()->Fill(0xFF2040C0u);
        const unsigned presents = DDraw_Stats().presents;
        clock.waited = {};
        const auto start = Clock::now();
        wipe();
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        const std::chrono::duration<double, std::milli> waited = clock.waited;
        ratio = took.count() / kTime;
        const unsigned frames = std::max(DDraw_Stats().presents - presents, 1u);
        state.SetIterationTime((took - waited).count() / 1000.0 / frames);
        state.counters["frames"] = frames;
      }
      FenGameClock_Set(nullptr);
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

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return floorratio::Main(argc, argv); }
