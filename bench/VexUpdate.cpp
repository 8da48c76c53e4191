// Cost of one engine update (every behaviour in Z order, then the re-sorts) with 300 and
// 1,000 sprites; "pct_of_tick" is the share of the 25 ms frame tick that one update takes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "devices/display/DDraw.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

constexpr double kTickSeconds = 0.025;

// Walks to the right and wraps; one sprite in 16 changes its depth now and then.
int Wander(CDynamic* object) {
  CLogic* logic = object->GetLogic();
  object->AddX(1);
  if (object->GetX() > 1024) object->SetX(0);
  if ((object->GetBrand() & 15) == 0 && (++logic->m_nParam1 & 31) == 0) object->SetZ(object->GetZ() ^ 1);
  return 1;
}

struct Engine {
  CVex vex;
  int window = 0;
  explicit Engine(int sprites) {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    vex.Init(reinterpret_cast<HWND>(&window), 1024, 768, 32, VEXF_WINDOWED | VEXF_NOSOUND | VEXF_CAPTIMEDELAY);
    vex.GetLogicMgr()->AddLogic(&Wander, "Wander", 0);
    vex.GetImageMgr()->AddImage(32, 32, "BENCH", 1, 0);
    for (int i = 0; i < sprites; ++i) {
      CSprite* s = vex.GetDynamicMgr()->AddSprite(DWORD(i), (i * 37) % 1024, (i * 53) % 768, i % 7, "Wander", 0);
      s->SetImage("BENCH", 1);
    }
  }
  ~Engine() {
    vex.Term();
    DDraw_PurgeReleased();
  }
};

void BM_EngineUpdate(benchmark::State& state) {
  Engine engine(int(state.range(0)));
  if (!engine.vex.IsValidFast()) return state.SkipWithError("engine did not start");
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) engine.vex.UpdateObjects(1);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
  if (state.iterations() > 0)
    state.counters["pct_of_tick"] = 100.0 * spent.count() / double(state.iterations()) / kTickSeconds;
}
BENCHMARK(BM_EngineUpdate)->Arg(300)->Arg(1000);

}  // namespace
