// Cost of the level boards beside the framebuffer copy-and-swap floor of the same run: a frame of the
// pass board with 120 confetti pieces and 28 stars in the air (behaviours, drawing and present),
// which must stay within 1.5x the floor; composing a board's picture (clean copy, header, talk
// text, stamp), within 1x; and the dialogue store's Init of six talk files beside a bare parse of
// the same files, within 2x.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "base/fen/FenInfo.h"
#include "base/fen/GameGlobals.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/app/GameText.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/screenkit/Logics.h"
#include "game/talk/SignMgr.h"
#include "game/talk/TalkMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {

// A talk file of `topics` topics with `lines` lines each, of the length the shipped files use.
std::string TalkFile(const char* prefix, int topics, int lines) {
  std::string text = "# A talk file for the benchmark.\n";
  for (int t = 0; t < topics; ++t) {
    text += "[" + std::string(prefix) + std::to_string(t) + "]\n";
    for (int i = 1; i <= lines; ++i)
      text += "text" + std::to_string(i) + "=" + prefix + std::to_string(t) +
              ": Build a house, paint it and rent it out before the deadline comes.\n";
    text += t % 3 ? "Mood=happy\nBubbleSize=large\n" : "Loop=true\nRandomize=true\n";
  }
  return text;
}

struct SFiles {
  const char* group;
  std::string text;
};

const std::vector<SFiles>& Files() {
  static const std::vector<SFiles> files = {
      {"General", TalkFile("General", 114, 2)}, {"Worker", TalkFile("Worker_", 60, 2)},
      {"Glober", TalkFile("Glober_", 35, 2)},   {"Level", TalkFile("Level", 20, 1)},
      {"Hood", TalkFile("Hood", 4, 1)},         {"Person", TalkFile("Person", 4, 1)},
  };
  return files;
}

int Count(LOGICFUNC behaviour) {
  int n = 0;
  CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
  for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite())
    n += d->GetLogic() && d->GetLogic()->GetFunction() == behaviour;
  return n;
}

void LoadTalk() {
  g_TalkMgr.Term();
  for (const SFiles& f : Files()) g_TalkMgr.AddGroupFromBuf(f.group, f.text.data(), f.text.size());
}

// A window, the engine with the board art and behaviours, the font and the talk; a pass board
// started and docked; runs body() and takes it all down again.
template <class Body>
void WithPassBoard(benchmark::State& state, Body body) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) return;
    g_pTownEngine = &g_Vex;
    AddLogics(&g_Vex);
    if (!CFenFont::InitFreeTypeLibrary() ||
        !g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false, 3000)) {
      state.SkipWithError("no font");
      return;
    }
    CImageMgr* images = g_Vex.GetImageMgr();
    for (int frame = 0; frame <= 1; ++frame) images->AddImage(560, 470, "GAME_SIGNS_MAYORMESSAGE", frame, 0);
    for (int frame : {1, 2, 3, 4, 5, 6, 11}) images->AddImage(300, 60, "GAME_SIGNS_HEADERS", frame, 0);
    images->AddImage(120, 60, "GAME_SIGNS_PERFECT", 1, 0);
    for (const char* set : {"GAME_PARTICLES_CONFETTI_RED", "GAME_PARTICLES_CONFETTI_GREEN",
                            "GAME_PARTICLES_CONFETTI_BLUE", "GAME_PARTICLES_CONFETTI_YELLOW",
                            "GAME_PARTICLES_CONFETTI_ORANGE", "GAME_PARTICLES_CONFETTI_WHITE",
                            "GAME_PARTICLES_CONFETTI_PURPLE"})
      for (int frame = 1; frame <= 4; ++frame) images->AddImage(8, 8, set, frame, 0);
    for (int n = 1; n <= 7; ++n)
      images->AddImage(24, 24, ("GAME_PARTICLES_STARS_BIGSTAR0" + std::to_string(n)).c_str(), 1, 0);
    LoadTalk();
    g_nPlayMode = 0;
    g_nTrack = 2;
    g_nLevel = 7;
    g_dwLevelTime = 20000;
    g_LevelMgr.GetLevelDesc()->nLevelExpertTimeSecs = 30;
    g_LevelMgr.GetLevelDesc()->nCityID = 9;
    g_dwGameTime = 1000;
    if (!g_SignMgr.StartSign(3, 0) || !g_SignMgr.StartConfetti()) {
      state.SkipWithError("no board");
    } else {
      // Docked, every confetti piece falling.
      for (int i = 0; i < 280; ++i) {
        g_dwGameTime += 25;
        g_Vex.UpdateObjects(0);
      }
      body();
    }
    g_SignMgr.Term();
    g_TalkMgr.Term();
    g_Vex.GetDynamicMgr()->RemoveAll();
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}

void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PassBoardFrame(benchmark::State& state) {
  WithPassBoard(state, [&] {
    // 28 stars that stay in the air for the whole run.
    for (int i = 0; i < 28; ++i)
      g_SignMgr.AddStarBurstSprite(i % 2 ? 1100 : -50, 800, i % 2 ? -50 : 1100, 300, 1890, 100, g_dwGameTime,
                                   g_dwGameTime + 100000000, "GAME_PARTICLES_STARS_BIGSTAR01");
    g_dwGameTime += 100;
    g_Vex.UpdateObjects(0);
    for (auto _ : state) {
      ++g_dwGameTime;
      g_Vex.UpdateObjects(0);
      g_Vex.DrawFixedObjects();
      g_Vex.DrawDynamicObjects();
      g_Vex.FullSwap();
      glFinish();
    }
    state.counters["confetti"] = Count(SignConfettiLogic);
    state.counters["stars"] = Count(SignStarBurstLogic);
  });
}
BENCHMARK(BM_PassBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposeBoard(benchmark::State& state) {
  WithPassBoard(state, [&] {
    for (auto _ : state) {
      g_SignMgr.GetCurSign()->DrawImage();
      glFinish();
    }
  });
}
BENCHMARK(BM_ComposeBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TalkStoreInit(benchmark::State& state) {
  for (auto _ : state) LoadTalk();
  g_TalkMgr.Term();
}
BENCHMARK(BM_TalkStoreInit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareTalkParse(benchmark::State& state) {
  for (auto _ : state)
    for (const SFiles& f : Files()) {
      CFenInfo info;
      info.LoadFromBuf(f.text.data(), int32_t(f.text.size()));
      benchmark::DoNotOptimize(info.GetFirstType());
    }
}
BENCHMARK(BM_BareTalkParse)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return floorratio::Main(argc, argv, {{"BM_TalkStoreInit", "BM_BareTalkParse"}}, {"BM_TalkStoreInit", "BM_BareTalkParse"}); }
