// Cost of one frame of the bottom bar while the money changes every frame: the bar's Update
// redraws the money header's two lines into its three looks and the three frames are drawn onto
// the engine's work page (their textures uploaded), beside the floor of the same run (a screen-sized
// framebuffer copied into the window and swapped), with the ratio printed at the end.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoLoad.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/bar/Bar.h"
#include "game/bar/BarLogics.h"
#include "game/app/GameText.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

// The game's primary engine, which the program defines.
CVex g_Vex;

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_BarUpdateMoneyChange(benchmark::State& state) {
  presentfloor::WithDeviceWindow(state, [&] {
    CVex vex;
    if (!presentfloor::StartEngine(state, vex)) return;
    if (!CFenFont::InitFreeTypeLibrary() || !g_FenText.LoadFont(kFontPath, "Primary", false, 0, true, false, 3000)) {
      state.SkipWithError("no font");
      return;
    }
    BarLogics_Register(vex.GetLogicMgr());
    g_pTownEngine = &vex;
    const std::string strings = "[string]\nID=FIS_BAR_TAB_MONEY_AND_GOALS\nval=Money\n";
    g_FenInfo.Clear();
    g_FenInfo.LoadFromBuf(strings.data(), int32_t(strings.size()));
    for (const char* set : {"GAME_BAR_TABS_MONEY", "GAME_BAR_TABS_MONEY_CLEAN"})
      for (int frame = 2; frame <= 4; ++frame) vex.GetImageMgr()->AddImage(172, 48, set, frame, 0);
    g_Player.Init();
    g_Bar.Init(1, 1);
    g_Bar.Update();
    CDirectSurf* work = vex.GetPageMgr()->GetWorkPage()->GetSurface();
    CImage* frames[3] = {vex.GetImageMgr()->GetImage("GAME_BAR_TABS_MONEY", 2),
                         vex.GetImageMgr()->GetImage("GAME_BAR_TABS_MONEY", 3),
                         vex.GetImageMgr()->GetImage("GAME_BAR_TABS_MONEY", 4)};
    const unsigned uploads = DDraw_Stats().textureUploads;
    for (auto _ : state) {
      g_Player.AddMoney(25, false);
      g_Bar.Update();
      for (int i = 0; i < 3; ++i) work->BltFast(100 + 180 * i, 620, frames[i]->GetSurface(), nullptr, 0);
      glFinish();
    }
    state.counters["uploads/frame"] =
        benchmark::Counter(double(DDraw_Stats().textureUploads - uploads) / double(state.iterations()));
    g_Bar.Term();
    g_Player.Term();
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}
BENCHMARK(BM_BarUpdateMoneyChange)->Unit(benchmark::kMillisecond);

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return floorratio::Main(argc, argv); }
