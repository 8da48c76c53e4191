// Cost of the title screen on the OpenGL display beside the framebuffer copy-and-swap floor of the same
// run: a title frame of the sample town (24 plots with their 9 overlays each, trucks, icons, stars
// and glows under way; the title's update, the behaviours, the draw and the present), which must
// stay within 1.5x the floor (and is set beside its changed places' work by bare OpenGL, see
// EqualWork.h); and one plot's cell patched (erased, drawn and copied to the pages),
// which must cost at most 0.1x the whole town composed and put on the pages (the patches timed a
// pass of the town at a time, see BM_TitlePatchPlot).
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "EqualWork.h"
#include "FloorRatio.h"
#include "PresentFloor.h"
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "game/app/StateMgr.h"
#include "game/frontend/TitleMapMgr.h"
#include "game/frontend/TitleState.h"
#include "game/screenkit/Logics.h"
#include "game/town/MapGlobals.h"
#include "vex/AniMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/VexObj.h"

CVex g_Vex;

namespace {

// The sample archive beside the benchmark, as the build lays it out.
std::string ArchivePath() {
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
  dir = dir.substr(0, dir.find_last_of('/') + 1);
  return dir + "data/ARDENVALE4.rez";
}

// One title frame of `ms`: the title's own update, then the engine frame with the behaviours'
// delays stepped by the same time, so a warm-up of game seconds takes no real seconds.
void TitleFrame(CTitleState* title, DWORD ms, bool present) {
  g_dwDeltaTime = ms;
  g_dwGameTime += ms;
  title->UpdateTitle();
  CVexObj::s_timeDelta = ms;
  CVexObj::s_timeCur += ms;
  g_Vex.UpdateObjects(0);
  if (!present) return;
  g_Vex.DrawFixedObjects();
  g_Vex.DrawDynamicObjects();
  g_Vex.FullSwap();
}

// A window, the engine, the sample archive and the title screen with its town alive for 20 game
// seconds, the last 10 of them shown; runs body(title) and takes it all down again.
template <class Body>
void WithTitle(benchmark::State& state, Body body) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) return;
    if (!g_RezMgr.Open(ArchivePath().c_str(), true, false)) {
      state.SkipWithError("no sample archive");
    } else {
      if (CRezDir* images = g_RezMgr.GetDirFromPath("GAME_IMAGES")) g_Vex.GetImageMgr()->AddImageSets(images, "GAME", "_");
      if (CRezDir* anis = g_RezMgr.GetDirFromPath("GAME_ANIS")) g_Vex.GetAniMgr()->AddAnis(anis, "GAME", "_");
      AddLogics(&g_Vex);
      g_pTownEngine = &g_Vex;
      g_StateMgr.Init(nullptr);
      Fen_Randomize(1);
      g_dwGameTime = 1000;
      CTitleState::ResetPlotDriver();
      auto* title = g_StateMgr.SetState(3) ? dynamic_cast<CTitleState*>(g_StateMgr.GetCurState()) : nullptr;
      if (!title || g_TitleMapMgr.GetNumPlots() != 24) {
        state.SkipWithError("the title town did not come up");
      } else {
        // The last 10 s of the warm-up are shown, so that the pictures the town shows by then
        // are on the card and the timed frames are steady ones.
        for (int i = 0; i < 800; ++i) TitleFrame(title, 25, i >= 400);
        body(title);
      }
      g_StateMgr.Term();
    }
    g_RezMgr.Close();
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A measured title frame, the `frame`th: effects keep coming beside the driver's, an upgrade show
// or a rent icon every 200 ms.
void MeasuredTitleFrame(CTitleState* title, int& frame) {
  if (frame++ % 8 == 0) {
    CTitleMapPlot* plot = g_TitleMapMgr.GetPlotAtIndex(frame % 24);
    if (frame % 16 == 1)
      plot->DoUpgradeAni();
    else
      plot->DoCollectRentAni();
  }
  TitleFrame(title, 25, true);
}

void BM_TitleFrame(benchmark::State& state) {
  WithTitle(state, [&](CTitleState* title) {
    int frame = 0;
    const DDrawStats before = DDraw_Stats();
    for (auto _ : state) {
      MeasuredTitleFrame(title, frame);
      glFinish();
    }
    state.counters["sprites"] = g_Vex.GetDynamicMgr()->GetCount();
    // Pictures sent to the card per frame: those the town shows for the first time, and the
    // town picture again after a full composition.
    state.counters["uploads"] = benchmark::Counter(double(DDraw_Stats().textureUploads - before.textureUploads),
                                                   benchmark::Counter::kAvgIterations);
    // Beside the equal-work floor's own, to show that it times frames like these.
    state.counters["pixels restored"] = benchmark::Counter(
        double(DDraw_Stats().patchedPixels - before.patchedPixels), benchmark::Counter::kAvgIterations);
    // Frames put on the screen by redrawing only what changed (the others went whole).
    state.counters["patched"] = benchmark::Counter(double(DDraw_Stats().patchedFrames - before.patchedFrames),
                                                   benchmark::Counter::kAvgIterations);
    // Blending and vertex-array settings changed per frame: each makes the renderer revalidate.
    state.counters["state changes"] = benchmark::Counter(
        double(DDraw_Stats().stateChanges - before.stateChanges), benchmark::Counter::kAvgIterations);
  });
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The title frame's equal-work floor: the changed places' work of 16 of its frames in a row (those
// redrawn only where they changed), recorded once after the same warm-up and 10 s of the measured
// frames' own effects, by bare OpenGL. Effects last longer than the 200 ms between two, so the
// frames timed carry several at once; the first 16 after the warm-up would carry one or two.
void BM_TitleFrameEqualWork(benchmark::State& state) {
  static equalwork::RecordedFrame recorded;
  if (!recorded.ok)
    WithTitle(state, [&](CTitleState* title) {
      int frame = 0;
      for (int i = 0; i < 400; ++i) MeasuredTitleFrame(title, frame);
      recorded = equalwork::RecordPatched([&] { MeasuredTitleFrame(title, frame); });
    });
  equalwork::RunEqualWorkChanged(state, recorded);
}
BENCHMARK(BM_TitleFrameEqualWork)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TitleComposeTown(benchmark::State& state) {
  WithTitle(state, [&](CTitleState*) {
    // The whole town drawn into its picture and stamped onto both pages, as a full redraw does.
    for (auto _ : state) {
      g_TitleMapMgr.Draw(true);
      g_Vex.DrawFixedObjects();
      g_Vex.GetFixedMgr()->RemoveAll();
      glFinish();
    }
  });
}
BENCHMARK(BM_TitleComposeTown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TitlePatchPlot(benchmark::State& state) {
  WithTitle(state, [&](CTitleState*) {
    // One iteration is one plot's patch: the plots are patched in turn, so the figure is the
    // town's average (cells at the edges are cut) rather than one plot's, and the card is waited
    // for once per pass over the town, as a frame waits once for all it sent.
    const int plots = g_TitleMapMgr.GetNumPlots();
    while (state.KeepRunningBatch(plots)) {
      for (int i = 0; i < plots; ++i) g_TitleMapMgr.DrawPlotToScreen(g_TitleMapMgr.GetPlotAtIndex(i));
      glFinish();
    }
  });
}
BENCHMARK(BM_TitlePatchPlot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor's ratios, and the patch beside the whole composition.
class Reporter : public floorratio::Reporter {
 public:
  Reporter() : floorratio::Reporter("BM_CopyAndSwapFloor", {{"BM_TitleFrame", "BM_TitleFrameEqualWork"}}) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    floorratio::Reporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
  }
  void Finalize() override {
    floorratio::Reporter::Finalize();
    const double patch = Median(times_["BM_TitlePatchPlot"]);
    const double compose = Median(times_["BM_TitleComposeTown"]);
    if (patch > 0 && compose > 0) GetOutputStream() << "BM_TitlePatchPlot / BM_TitleComposeTown: " << patch / compose << "x\n";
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
  Reporter reporter;
  return floorratio::RunInterleaved(argc, argv, reporter);
}
