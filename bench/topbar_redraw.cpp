// Cost of the top bar beside the floor of the same run (a screen-sized framebuffer copied into the
// window and swapped): the worst redraw (five
// long goals that run the whole shrink loop on both lines, the labels composed, the image uploaded
// and stamped onto the work and back pages), which must stay within 2x the floor so the frame that
// redraws still fits the 25 ms tick; and one frame of the bar's behaviours with both power fills
// gliding, which must stay within a tenth of it.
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
#include "framework/FenText.h"
#include "game/app/GameMgr.h"
#include "game/bar/TopBar.h"
#include "game/screenkit/Logics.h"
#include "game/play/PlayState.h"
#include "game/play/PlayState.h"
#include "game/goals/GoalMgr.h"
#include "game/app/GameText.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

// The game's primary engine, which the program defines.
CVex g_Vex;

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A window, an engine with the bar's art and behaviours, the font, five long goals and the bar;
// runs body(vex) and takes it all down again.
template <class Body>
void WithTopBar(benchmark::State& state, Body body) {
  presentfloor::WithDeviceWindow(state, [&] {
    CVex vex;
    if (!presentfloor::StartEngine(state, vex)) return;
    if (!CFenFont::InitFreeTypeLibrary() || !g_FenText.LoadFont(kFontPath, "Primary", false, 0, true, false, 3000)) {
      state.SkipWithError("no font");
      return;
    }
    AddLogics(&vex);
    g_pTownEngine = &vex;
    const std::string strings =
        "[string]\nID=FIS_GOAL_BUY_4\nval=Buy and keep %i empty lots on the far side of the river before the "
        "end of this month\n"
        "[string]\nID=FIS_TOPBAR_DEADLINE\nval=Deadline\n[string]\nID=FIS_TOPBAR_POWER\nval=Power\n"
        "[string]\nID=FIS_TOPBAR_APPEAL\nval=Appeal\n[string]\nID=FIS_TOPBAR_AWARDS\nval=Awards\n"
        "[string]\nID=FIS_TOPBAR_GOALS\nval=Goals\n";
    g_FenInfo.Clear();
    g_FenInfo.LoadFromBuf(strings.data(), int32_t(strings.size()));
    struct {
      const char* set;
      int first, last, w, h;
    } const art[] = {
        {"GAME_TOPBAR_MAIN", 0, 1, 1024, 42},          {"GAME_TOPBAR_ICONS", 2, 10, 24, 24},
        {"GAME_TOPBAR_METERS_DEADLINE", 1, 5, 130, 10}, {"GAME_TOPBAR_METERS_POWER", 1, 3, 130, 10},
        {"GAME_TOPBAR_BUTTONS_AWARDS", 1, 4, 40, 24},
    };
    for (const auto& a : art)
      for (int frame = a.first; frame <= a.last; ++frame) vex.GetImageMgr()->AddImage(a.w, a.h, a.set, frame, 0);
    g_LevelMgr.GetLevelDesc()->nLevelTimeSecs = 600;
    g_LevelMgr.GetLevelDesc()->nPowerMax = 100000;
    g_GoalMgr.Term();
    for (int i = 0; i < 5; ++i) g_GoalMgr.AddGoalFromRawData(6, 10 + i, 0, 0, 0);
    g_nTrack = 2;  // a career track with every part of the bar
    g_nPlaySubState = 2;
    g_TopBar.Init(0);
    vex.UpdateObjects(0);
    body(vex);
    g_TopBar.Term();
    g_GoalMgr.Term();
    g_FenInfo.Clear();
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

void BM_TopBarWorstRedraw(benchmark::State& state) {
  WithTopBar(state, [&](CVex& vex) {
    CVirtPage* work = vex.GetPageMgr()->GetWorkPage();
    CVirtPage* back = vex.GetPageMgr()->GetBackPage();
    const unsigned uploads = DDraw_Stats().textureUploads;
    int size = 0;
    for (auto _ : state) {
      g_TopBar.SetDirty();
      g_TopBar.Update();
      vex.GetFixedMgr()->Draw(work, back);  // the stamp: the image uploaded and drawn on both pages
      glFinish();
      size = g_TopBar.GetLastTextSize();
    }
    state.counters["uploads/frame"] =
        benchmark::Counter(double(DDraw_Stats().textureUploads - uploads) / double(state.iterations()));
    state.counters["goal text size"] = size;
  });
}
BENCHMARK(BM_TopBarWorstRedraw)->Unit(benchmark::kMillisecond);

// The same redraw with the goal lines starting at the size the worst redraw ends them at: each
// line is laid out once to see that it fits, then drawn. The worst redraw's ratio to this one is
// what its fitting costs over drawing the texts at their final sizes.
void BM_TopBarRedrawAtFinalSize(benchmark::State& state) {
  WithTopBar(state, [&](CVex& vex) {
    CVirtPage* work = vex.GetPageMgr()->GetWorkPage();
    CVirtPage* back = vex.GetPageMgr()->GetBackPage();
    const int start = g_nTopBarGoalFontSizeDefault;
    g_TopBar.SetDirty();
    g_TopBar.Update();
    g_nTopBarGoalFontSizeDefault = g_TopBar.GetLastTextSize();
    for (auto _ : state) {
      g_TopBar.SetDirty();
      g_TopBar.Update();
      vex.GetFixedMgr()->Draw(work, back);
      glFinish();
    }
    state.counters["goal text size"] = g_TopBar.GetLastTextSize();
    g_nTopBarGoalFontSizeDefault = start;
  });
}
BENCHMARK(BM_TopBarRedrawAtFinalSize)->Unit(benchmark::kMillisecond);

void BM_TopBarBehavioursFrame(benchmark::State& state) {
  WithTopBar(state, [&](CVex& vex) {
    g_dwDeltaTime = 25;
    g_dwLevelTimer = 300000;
    int frame = 0;
    int moving = 0;
    for (auto _ : state) {
      // The fills never arrive: their targets swap every 200 frames.
      g_nPowerUsed = (++frame / 200) % 2 ? 90000 : 10000;
      g_nPowerGenerated = 100000 - g_nPowerUsed;
      vex.UpdateObjects(0);
      moving += g_bPowerUsedMeterMoving ? 1 : 0;
    }
    state.counters["sprites"] = vex.GetDynamicMgr()->GetCount();
    state.counters["moving share"] = double(moving) / double(state.iterations());
  });
}
BENCHMARK(BM_TopBarBehavioursFrame)->Unit(benchmark::kMicrosecond);

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return floorratio::Main(argc, argv, {{"BM_TopBarWorstRedraw", "BM_TopBarRedrawAtFinalSize"}},
                          {"BM_TopBarBehavioursFrame"});
}
