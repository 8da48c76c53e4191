// Costs of the screens before a level, in one run:
// - the start-up load of the global pictures and animations from the build's sample archive with
//   the loading screen's progress report (the bar redrawn and presented at most every 50 ms)
//   beside the same load without it; their time ratio "with/without" must stay within 1.05;
// - one page turn of the level chooser (the rows' status pictures and buttons changed, one frame
//   presented) over a still screen, beside the floor of the same run (a screen-sized framebuffer
//   copied into the window and swapped); it must stay within 1.5x the floor. It runs twice: /0
//   with the display as it is set by default, /1 with the display redrawing only what changed
//   (DDrawGL_RedrawOnlyChanges); each beside its changed places' work by bare OpenGL (EqualWork.h).
//   The counters give the texture uploads and the frames put on the screen by redrawing only what
//   changed, per turn, and the milliseconds of the turn's own steps (the rows' buttons and status
//   pictures set for the new page), before its frame.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "EqualWork.h"
#include "FloorRatio.h"
#include "PresentFloor.h"
#include "SideBySide.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/Path.h"
#include "base/rez/RezMgr.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "game/frontend/LevelState.h"
#include "game/frontend/LogoStates.h"
#include "game/play/PlayState.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/Logics.h"
#include "vex/AniMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// The game's primary engine, which the program defines.
CVex g_Vex;

namespace {

namespace fs = std::filesystem;

// The build's sample archive, opened from a data folder of the bench's own.
struct Archive {
  Archive() {
    std::string exe;
    Path_GetExecutablePath(exe);
    root = fs::temp_directory_path() / ("ardv_bench_frontend_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_symlink(fs::path(exe).parent_path() / "data" / "ARDENVALE4.rez", root / "data" / "ARDENVALE4.rez");
    setenv("ARDENVALE4_DATA", (root / "data").c_str(), 1);
  }
  ~Archive() { fs::remove_all(root); }
  fs::path root;
};

// A window, the engine, the archive and the state machine on `first`; runs body() and takes it all
// down again. The opening wipes are not what is measured: they present nothing.
template <class Body>
void WithScreens(benchmark::State& state, DWORD first, Body body) {
  static Archive archive;
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) return;
    if (!g_RezMgr.Open("ARDENVALE4.rez", true, false)) {
      state.SkipWithError("no sample archive (build the content target)");
      g_Vex.Term();
      return;
    }
    AddLogics(&g_Vex);
    auto* savedPresent = g_pfnFadesPresent;
    g_pfnFadesPresent = [](CVirtPage*, const RECT&) {};
    g_StateMgr.Init(nullptr);
    if (g_StateMgr.SetState(first))
      body();
    else
      state.SkipWithError("the first screen did not come up");
    g_StateMgr.Term();
    g_pfnFadesPresent = savedPresent;
    g_RezMgr.Close();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

// The global pictures and animations loaded and dropped again.
void LoadGlobals() {
  if (CRezDir* dir = g_RezMgr.GetDirFromPath("GAME_IMAGES")) g_Vex.GetImageMgr()->AddImageSets(dir, "GAME", "_");
  if (CRezDir* dir = g_RezMgr.GetDirFromPath("GAME_ANIS")) g_Vex.GetAniMgr()->AddAnis(dir, "GAME", "_");
  glFinish();
}
void DropGlobals() {
  g_Vex.GetImageMgr()->RemoveImageSets("GAME", "_");
  g_Vex.GetAniMgr()->RemoveAnis("GAME", "_");
}

void BM_LoadWithAndWithoutProgress(benchmark::State& state) {
  WithScreens(state, kLoadingStateID, [&] {
    int items = 0;
    // One load first, so neither side pays the first reading of the archive.
    LoadGlobals();
    DropGlobals();
    sidebyside::RunInTurn(
        state, "with/without",
        [&] {
          // Without the report: what the engine does when no loading screen listens.
          g_Vex.ClearFlag(VEXF_IMAGEPROGRESS);
          g_Vex.SetLoadProgressFunc(nullptr);
          LoadGlobals();
          DropGlobals();
        },
        [&] {
          // With it, as the loading screen installs it.
          const int before = CLoadingState::GetItemCount();
          g_Vex.SetFlag(VEXF_IMAGEPROGRESS);
          g_Vex.SetLoadProgressFunc(&CLoadingState::LoadProgress);
          LoadGlobals();
          items = CLoadingState::GetItemCount() - before;
          DropGlobals();
        });
    state.counters["items"] = items;
  });
}
BENCHMARK(BM_LoadWithAndWithoutProgress)->Unit(benchmark::kMillisecond)->Iterations(1);

// The level chooser open over the partner logo's still picture (so only the chooser's own work is
// measured), faded in, with the display redrawing only what changed when the benchmark's argument
// says so; runs body(turn, frame): turn() the page turned (forth until the last page, then back),
// frame() the frame that shows it.
template <class Body>
void WithChooser(benchmark::State& state, Body body) {
  WithScreens(state, kLogo2StateID, [&] {
    g_nTrack = 2;  // 45 levels: nine pages
    g_nLevel = 12;
    if (!CLevelState::Do(512, 320)) {
      state.SkipWithError("the chooser did not open");
      return;
    }
    const auto frame = [] { g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); }); };
    // The dialog and its buttons fade in first.
    for (const Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < 1500;) {
      g_dwGameTime += 25;
      frame();
    }
    int step = 1;
    const auto turn = [&] {
      if (CLevelState::GetCurPage() == CLevelState::GetLastPage()) step = -1;
      if (CLevelState::GetCurPage() == 1) step = 1;
      g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnCommand(0, step > 0 ? 42034 : 42038, 0); });
    };
    const bool wasOnlyChanges = state.range(0) ? DDrawGL_RedrawOnlyChanges(true) : false;
    body(turn, frame);
    if (state.range(0)) DDrawGL_RedrawOnlyChanges(wasOnlyChanges);
    g_StateMgr.PopState();
  });
}

void BM_ChooserPageTurn(benchmark::State& state) {
  WithChooser(state, [&](const auto& turn, const auto& frame) {
    const DDrawStats before = DDraw_Stats();
    double turnSeconds = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      turn();
      turnSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      frame();
      glFinish();
    }
    const double turns = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["uploads/turn"] = double(DDraw_Stats().textureUploads - before.textureUploads) / turns;
    state.counters["turn ms"] = turnSeconds * 1000 / turns;
    state.counters["patched/turn"] = double(DDraw_Stats().patchedFrames - before.patchedFrames) / turns;
    state.counters["page"] = CLevelState::GetCurPage();
  });
}
BENCHMARK(BM_ChooserPageTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The page turn's equal-work floor, with each of the page turn's arguments: the changed places'
// work of the frames of 16 turns in a row, recorded once after the same fade-in, by bare OpenGL.
void BM_ChooserPageTurnEqualWork(benchmark::State& state) {
  static std::map<int64_t, equalwork::RecordedFrame> turns;
  equalwork::RecordedFrame& recorded = turns[state.range(0)];
  if (!recorded.ok)
    WithChooser(state, [&](const auto& turn, const auto& frame) {
      recorded = equalwork::RecordPatched([&] {
        turn();
        frame();
      });
    });
  equalwork::RunEqualWorkChanged(state, recorded);
}
BENCHMARK(BM_ChooserPageTurnEqualWork)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return floorratio::Main(argc, argv, {{"BM_ChooserPageTurn", "BM_ChooserPageTurnEqualWork"}},
                          {"BM_LoadWithAndWithoutProgress"});
}
