// Cost of the scores screen beside two floors of the same run: the floor (a screen-sized
// framebuffer copied into the window and swapped), and the equal-work floor, the changed places'
// work of the same frames by bare OpenGL (EqualWork.h). The frames are redraws after a change a
// player makes (a click on a level's tab, a click on a table's tab, a new entry), each at most 1.5x
// the floor; a floor whose frames are all shown whole says so. And the resident memory after
// opening and closing the screen many times beside the memory before, which must stay within 1.05x.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "EqualWork.h"
#include "FloorRatio.h"
#include "PresentFloor.h"
#include "base/fen/GameGlobals.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/app/GameText.h"
#include "game/online/HighScoreMgr.h"
#include "game/online/ScoresState.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/Logics.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// The game's primary engine, which the program defines.
CVex g_Vex;

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void AddArt() {
  CImageMgr* images = g_Vex.GetImageMgr();
  images->AddImage(1024, 768, "SCORES_BACKGROUND", 1, 0);
  for (int i = 1; i <= 6; ++i) {
    images->AddImage(1024, 45, "SCORES_LARGETABS", i, 0);
    images->AddImage(164, 45, "SCORES_LARGETABHIGHLIGHTS", i, 0);
  }
  for (int i = 1; i <= 3; ++i) {
    images->AddImage(492, 49, "SCORES_SMALLTABS", i, 0);
    images->AddImage(163, 49, "SCORES_SMALLTABHIGHLIGHTS", i, 0);
  }
  for (int i = 1; i <= 4; ++i) images->AddImage(88, 40, "SCORES_BUTTONS_MENU", i, 0);
  images->AddImage(320, 100, "SCORES_LOGO", 1, 0);
}

// A window, the engine, the font and full tables; runs body() and takes it all down again.
template <class Body>
void WithScores(benchmark::State& state, Body body) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) return;
    if (!CFenFont::InitFreeTypeLibrary() || !g_FenText.LoadFont(kFontPath, "tahoma", false, 0, true, false, 3000)) {
      state.SkipWithError("no font");
      return;
    }
    AddLogics(&g_Vex);
    auto* savedPresent = g_pfnFadesPresent;
    g_pfnFadesPresent = [](CVirtPage*, const RECT&) {};  // opening's wipe is not what is measured
    for (CHighScoreMgr* t : g_aryHighScoresAllTypes) t->Init("bench", 25);
    CHighScoreMgr& local = g_aryHighScoresLocal[0];
    for (int i = 0; i < 25; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Player number %02i", i);
      local.AddEntry(name, 600000 + 1000 * i, 12 + i, 3400 + 7 * i, name, "install", 0, 0, 0, false, 0, 0);
    }
    g_pLastGameEntry = local.GetEntryAtIndex(4);
    g_nLevel = 1;
    body();
    g_pLastGameEntry = nullptr;
    for (CHighScoreMgr& t : g_aryHighScoreMgrsRegularAll) t.Term();
    g_pfnFadesPresent = savedPresent;
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

// What a player changes between two redraws: /0 a click on the other level's tab, /1 a click on
// the other table's tab (local and daily in turn), /2 a new entry at the top of the table. Each
// call makes the change and shows the frame.
std::function<void()> Change(CScoresState& screen, int64_t what) {
  switch (what) {
    case 0:
      return [&screen] { screen.SetViewLargeTab(screen.GetLevelTab() == 1 ? 2 : 1); };
    case 1:
      return [&screen] {
        screen.SetViewSmallTab(screen.GetKindTab() == CScoresState::kLocal ? CScoresState::kDaily
                                                                             : CScoresState::kLocal);
      };
    default:
      return [&screen] {
        static int entries = 0;
        char name[32];
        std::snprintf(name, sizeof name, "Newcomer %05i", entries);
        g_aryHighScoresLocal[0].AddEntry(name, 500000 - entries, 12, 3400, name, "install", 0, 0, 0, false, 0, 0);
        ++entries;
        screen.DisplayScoresNormal(false);
      };
  }
}

// The screen with full tables and its art, ready to be changed; body(screen).
template <class Body>
void WithScreen(benchmark::State& state, Body body) {
  WithScores(state, [&] {
    AddArt();
    CScoresState screen;
    if (!screen.Init(kScoresStateID, 0, nullptr, 0)) {
      state.SkipWithError("no screen");
      return;
    }
    screen.SetViewSmallTab(CScoresState::kLocal);
    for (int i = 0; i < 4; ++i) screen.DisplayScoresNormal(false);
    body(screen);
    screen.Term();
  });
}

void BM_ScoresRedraw(benchmark::State& state) {
  WithScreen(state, [&](CScoresState& screen) {
    const std::function<void()> change = Change(screen, state.range(0));
    const DDrawStats before = DDraw_Stats();
    for (auto _ : state) {
      change();
      glFinish();
    }
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["uploads/frame"] = double(DDraw_Stats().textureUploads - before.textureUploads) / frames;
    state.counters["patched/frame"] = double(DDraw_Stats().patchedFrames - before.patchedFrames) / frames;
    state.counters["rows"] = screen.GetDrawnRows();
  });
}
BENCHMARK(BM_ScoresRedraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The equal-work floor of each change: the changed places' work of 16 of its frames in a row
// (those the display showed by redrawing only what changed), recorded once, by bare OpenGL.
void BM_ScoresRedrawEqualWork(benchmark::State& state) {
  static std::map<int64_t, equalwork::RecordedFrame> changes;
  equalwork::RecordedFrame& recorded = changes[state.range(0)];
  if (!recorded.ok && recorded.frames == 1)
    WithScreen(state, [&](CScoresState& screen) { recorded = equalwork::RecordPatched(Change(screen, state.range(0))); });
  equalwork::RunEqualWorkChanged(state, recorded);
}
BENCHMARK(BM_ScoresRedrawEqualWork)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opens and closes the screen once, and shows the next frame as the game does when it goes on to
// another screen: the pictures the screen let go of are freed once a frame is over.
void OpenAndClose() {
  AddArt();
  CScoresState screen;
  screen.Init(kScoresStateID, 0, nullptr, 0);
  screen.Term();
  g_Vex.FullSwap();
  glFinish();
}

// Not a frame: the resident memory after opening and closing the screen 20 times per iteration,
// as a ratio to the memory before.
void BM_ScoresOpenCloseMemory(benchmark::State& state) {
  WithScores(state, [&] {
    // Openings first, so one-time allocations are in the baseline: the fonts, the pages, and what
    // the allocator and the OpenGL driver keep after the opening wipes (seven kinds, chosen at
    // random), which settles within the first 20 openings.
    for (int i = 0; i < 20; ++i) OpenAndClose();
    const long before = ResidentKb();
    for (auto _ : state)
      for (int i = 0; i < 20; ++i) OpenAndClose();
    const long after = ResidentKb();
    state.counters["rss before kB"] = double(before);
    state.counters["rss after kB"] = double(after);
    state.counters["rss ratio"] = before > 0 ? double(after) / double(before) : 0;
  });
}
BENCHMARK(BM_ScoresOpenCloseMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return floorratio::Main(argc, argv, {{"BM_ScoresRedraw", "BM_ScoresRedrawEqualWork"}}, {"BM_ScoresOpenCloseMemory"});
}
