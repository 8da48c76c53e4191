// Cost of the play frame of a sample level on the OpenGL display beside the bare OpenGL present
// floor of the same run: the whole frame of a 24-plot level with every plot's overlays, a
// construction, a damage, a price tag and a blackout under way (the model's update, the
// behaviours, the draw and the present), which must stay within 1.5x the floor; and, against the
// same floor, the map picture rebuilt whole (24 buildings drawn into it) and one plot's cell redrawn;
// and the worst case, the same frame under 320 raindrops or 250 snowflakes with a celebration of
// fireworks bursting over it, which must stay within 1.5x the floor as well.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "SampleLevel.h"
#include "devices/display/DDrawGL.h"
#include "game/screenkit/Fireworks.h"
#include "game/mapview/MapDisplay.h"
#include "game/screenkit/Particles.h"
#include "game/screenkit/WeatherEffects.h"
#include "vex/DynamicMgr.h"

CVex g_Vex;

namespace {

constexpr int kTrack = 2;
constexpr int kLevel = 6;  // map 06: 24 plots

// A window, the engine and the sample level with its script run and settled; runs body() and
// takes it all down again.
template <class Body>
void WithSampleLevel(benchmark::State& state, Body body) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) {
      // skipped; what follows takes down whatever did start
    } else if (const std::string error = samplelevel::Open(samplelevel::ArchivePath(ARDV_BINARY_DIR), kTrack, kLevel);
               !error.empty()) {
      state.SkipWithError(error.c_str());
    } else if (!samplelevel::RunScript()) {
      state.SkipWithError("the script's jobs did not start");
    } else {
      for (int i = 0; i < 320; ++i) samplelevel::Frame(25, true);  // every building dark
      state.counters["sprites"] = g_Vex.GetDynamicMgr()->GetCount();
      body();
    }
    samplelevel::Close();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

void BM_BarePresentFloor(benchmark::State& state) { presentfloor::RunBarePresent(state); }
BENCHMARK(BM_BarePresentFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayFrame(benchmark::State& state) {
  WithSampleLevel(state, [&] {
    for (auto _ : state) {
      samplelevel::Frame(25);
      glFinish();
    }
  });
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The firework launcher running, and a ball's 16 pieces bursting every 200 ms on top of what it
// launches, so some 50 pieces are always in the air.
class Celebration {
 public:
  Celebration() {
    m_launcher.Init(0);
    m_launcher.Start();
  }
  ~Celebration() { m_launcher.Term(); }
  void Frame() {
    m_launcher.Update();
    if (m_nFrame++ % 8 == 0) {
      static const int kX[16] = {0, 7, 16, 17, 0, 9, 12, 18, 0, 5, 14, 21, 0, 2, 14, 21};
      static const int kY[16] = {0, 0, 1, 0, 6, 9, 0, 6, 11, 11, 10, 14, 23, 18, 23, 18};
      ExplodeImagePieces({"GAME_FIREWORKS_F_BREAKUP01", kX, kY, 16}, Fen_GetRandom(200, 800), Fen_GetRandom(100, 400),
                         1990, 32, 32, 50, 100, 75, 150, 25, 100, 750, 0, 600, kFireworkPieceId, 0, 0);
    }
  }

 private:
  CFireworks m_launcher;
  int m_nFrame = 0;
};

// The play frame under the weather (rain or snow) with the celebration, after two seconds of it so
// that every particle is falling.
void PlayFrameUnderWeather(benchmark::State& state, int (*addWeather)()) {
  WithSampleLevel(state, [&] {
    addWeather();
    Celebration celebration;
    for (int i = 0; i < 80; ++i) {
      celebration.Frame();
      samplelevel::Frame(25, true);
    }
    state.counters["sprites"] = g_Vex.GetDynamicMgr()->GetCount();
    for (auto _ : state) {
      celebration.Frame();
      samplelevel::Frame(25);
      glFinish();
    }
  });
}

void BM_PlayFrameRainCelebration(benchmark::State& state) { PlayFrameUnderWeather(state, Effects_AddRain); }
BENCHMARK(BM_PlayFrameRainCelebration)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayFrameSnowCelebration(benchmark::State& state) { PlayFrameUnderWeather(state, Effects_AddSnow); }
BENCHMARK(BM_PlayFrameSnowCelebration)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawPlots(benchmark::State& state) {
  WithSampleLevel(state, [&] {
    CMapDisplay* display = g_MapMgr.GetMapDisplay();
    for (auto _ : state) {
      display->DrawPlots(&g_MapMgr);
      glFinish();
    }
  });
}
BENCHMARK(BM_DrawPlots)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cell of the player's house listed for sale: erased, drawn again and copied to the pages.
void BM_CellRedraw(benchmark::State& state) {
  WithSampleLevel(state, [&] {
    CMapPlot* plot = g_MapMgr.GetPlotAtIndex(samplelevel::Script{}.forSale);
    for (auto _ : state) {
      g_MapMgr.DrawPlotToScreen(plot);
      glFinish();
    }
  });
}
BENCHMARK(BM_CellRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return floorratio::Main(argc, argv, "BM_BarePresentFloor"); }
