// Cost of one plate recomposition of the bottom bar's house construction menu per hover change:
// the pointer sweeps across the menu's buttons, one button per iteration, and each change cleans
// the plate, draws its header, picture, value lines, requirement lines and button text, and stamps
// it onto the engine's pages; beside the floor of the same run (a screen-sized framebuffer
// copied into the window and swapped), with the ratio printed at the end.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/GameGlobals.h"
#include "devices/display/DDrawGL.h"
#include "framework/FenFont.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenText.h"
#include "game/bar/Bar.h"
#include "game/bar/BarLogics.h"
#include "game/bar/BarMenuBase.h"
#include "game/bar/BarReach.h"
#include "game/app/GameMgr.h"
#include "game/app/GameText.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "game/town/Player.h"
#include "vex/ImageMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

// The game's primary engine, which the program defines.
CVex g_Vex;

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int s_nPointerX = 400;
bool Pointer(int& x, int& y) {
  x = s_nPointerX;
  y = 704;
  return true;
}

void BM_BarPlateHoverSweep(benchmark::State& state) {
  presentfloor::WithDeviceWindow(state, [&] {
    CVex vex;
    if (!presentfloor::StartEngine(state, vex)) return;
    if (!CFenFont::InitFreeTypeLibrary() || !g_FenText.LoadFont(kFontPath, "Primary", false, 0, true, false, 3000)) {
      state.SkipWithError("no font");
      return;
    }
    BarLogics_Register(vex.GetLogicMgr());
    g_pTownEngine = &vex;
    g_FenInfo.Clear();
    CImageMgr* images = vex.GetImageMgr();
    images->AddImage(1002, 120, "GAME_BAR_MENUS_PLATES", 1, 0);
    images->AddImage(1024, 134, "GAME_BAR_TABS_PLOT", 1, 0);
    for (const char* set : {"GAME_BAR_BUTTONS_HOUSE01", "GAME_BAR_BUTTONS_HOUSE02", "GAME_BAR_BUTTONS_HOUSE03",
                            "GAME_BAR_BUTTONS_HOUSE04", "GAME_BAR_BUTTONS_HOUSE05", "GAME_BAR_BUTTONS_HOUSE06",
                            "GAME_BAR_BUTTONS_BACK"})
      for (int frame = 1; frame <= 4; ++frame) images->AddImage(80, 48, set, frame, 0);
    for (int model = 0; model <= 6; ++model)
      images->AddImage(100, 84, ("GAME_BAR_HOUSES_MODELS_HOUSE" + std::to_string(model)).c_str(), 1, 0);
    for (const char* set : {"GAME_BAR_ICONS_WORKERS", "GAME_BAR_ICONS_MATERIALS"})
      for (int frame = 2; frame <= 3; ++frame) images->AddImage(16, 16, set, frame, 0);

    std::string plots = "[Plots]\nNumPlots=1\n[Plot 1]\nxMap=200\nyMap=200\n";
    CFenInfo info;
    info.LoadFromBuf(plots.data(), int32_t(plots.size()));
    g_MapMgr.InitPlotsFromInfo(info);
    g_MapMgr.InitPlotHouse(0, 0, 1, false, false);
    g_MapMgr.SetSelectedPlot(g_MapMgr.GetPlotAtIndex(0));
    g_nPlayMode = 1;  // no model locked: every button is there
    g_Player.Init();
    g_Player.AddWorkers(20);
    g_Player.AddMaterials(5000);

    CFenGuiMgr gui;
    gui.Init(nullptr, nullptr);
    g_pPlayGui = &gui;
    CBarMenuBase::SetPointerQuery(Pointer);
    g_Bar.Init(1, 1);
    g_Bar.SetMenu(10, false);
    CBarMenuBase* menu = g_Bar.GetMenuMgr().GetCurMenu();
    if (!menu) {
      state.SkipWithError("no menu");
      return;
    }
    const int xs[] = {400, 484, 568, 652, 736, 820, 904};
    size_t next = 0;
    const int stamps = CBarMenuBase::GetPlateStampCount();
    const unsigned uploads = DDraw_Stats().textureUploads;
    for (auto _ : state) {
      g_xCursor = s_nPointerX = xs[next++ % 7];
      g_yCursor = 704;
      menu->Update();
      glFinish();
    }
    state.counters["plates/iteration"] =
        benchmark::Counter(double(CBarMenuBase::GetPlateStampCount() - stamps) / double(state.iterations()));
    state.counters["uploads/iteration"] =
        benchmark::Counter(double(DDraw_Stats().textureUploads - uploads) / double(state.iterations()));
    g_Bar.Term();
    g_pPlayGui = nullptr;
    CBarMenuBase::SetPointerQuery(nullptr);
    gui.Term();
    g_MapMgr.Term();
    g_Player.Term();
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}
BENCHMARK(BM_BarPlateHoverSweep)->Unit(benchmark::kMillisecond);

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return floorratio::Main(argc, argv); }
