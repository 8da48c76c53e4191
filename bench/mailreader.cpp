// The mail reader's cost beside its yardstick, in one run: a frame of the royalty check zooming
// in (the main engine's frozen screen, then the reader's own engine with the zooming picture)
// as a ratio to the floor (a screen-sized framebuffer copied into the window and swapped).
#include <benchmark/benchmark.h>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "base/fen/GameGlobals.h"
#include "game/app/StateMgr.h"
#include "game/screenkit/Logics.h"
#include "game/talk/MailState.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {

void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoyaltyCheckZoomFrame(benchmark::State& state) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) return;
    AddLogics(&g_Vex);
    CImageMgr* images = g_Vex.GetImageMgr();
    // The pictures at the sizes the content gives them.
    for (int f = 1; f <= 30; ++f) images->AddImage(64, 48, "GAME_HOUSES_ICONS_ROYALTYCHECK_ZOOM", f, 0);
    for (int f = 0; f <= 1; ++f) images->AddImage(560, 240, "GAME_HOUSES_ICONS_ROYALTYCHECK_COVER", f, 0);
    for (int f = 1; f <= 4; ++f) images->AddImage(108, 40, "GAME_BUTTONS_OK", f, 0);
    g_StateMgr.Init(nullptr);
    g_StateMgr.SetState(3);
    g_dwGameTime = 1000;
    if (!CMailState::DoRoyaltyCheck(300, 500)) {
      state.SkipWithError("no reader");
      return;
    }
    CFenGameState* reader = g_StateMgr.GetCurState();
    for (int i = 0; i < 100 && CMailState::GetPhase() != 1; ++i) {
      g_dwGameTime += 10;
      reader->OnUpdate();
    }
    if (CMailState::GetPhase() != 1) {
      state.SkipWithError("the reader never zoomed");
      return;
    }
    // Half way through the zoom, held there: every frame draws the same zooming picture.
    g_dwGameTime += 175;
    for (auto _ : state) reader->OnUpdate();
    g_StateMgr.Term();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}
BENCHMARK(BM_RoyaltyCheckZoomFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return floorratio::Main(argc, argv); }
