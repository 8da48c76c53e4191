// The award overlays' costs beside their yardsticks, in one run: a ceremony frame (the main
// engine's picture, then the dialog, the trophy, the Continue button and 20 sparkles over it) as
// a ratio to the floor (a screen-sized framebuffer copied into the window and swapped), and CAwardMgr::Save against a bare AtomicFile_Write of the
// same 32,128 bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FloorRatio.h"
#include "PresentFloor.h"
#include "SideBySide.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/AtomicFile.h"
#include "game/screenkit/Logics.h"
#include "game/awards/AwardGiveState.h"
#include "game/awards/AwardMgr.h"
#include "game/app/GameMgr.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {

// The floor: a screen-sized framebuffer copied into the window, one swap.
void BM_CopyAndSwapFloor(benchmark::State& state) { presentfloor::RunCopyAndSwap(state); }
BENCHMARK(BM_CopyAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CeremonyFrameWith20Sparkles(benchmark::State& state) {
  presentfloor::WithDeviceWindow(state, [&] {
    if (!presentfloor::StartEngine(state, g_Vex)) return;
    AddLogics(&g_Vex);
    CImageMgr* images = g_Vex.GetImageMgr();
    for (int f = 0; f <= 1; ++f) images->AddImage(450, 300, "AWARDGIVE_DIALOG", f, 0);
    for (int f = 1; f <= 12; ++f) images->AddImage(96, 96, "AWARDGIVE_AWARD05", f, 0);
    for (int f = 1; f <= 4; ++f) images->AddImage(108, 40, "GAME_BUTTONS_CONTINUE", f, 0);
    images->AddImage(12, 12, "GAME_PARTICLES_SPARKLE", 1, 0);
    g_AwardMgr.Init();
    g_StateMgr.SetState(4);
    g_dwGameTime = 1000;
    if (!CAwardGiveState::Do(5)) {
      state.SkipWithError("no ceremony");
      return;
    }
    auto* ceremony = static_cast<CAwardGiveState*>(g_StateMgr.GetCurState());
    for (int i = 0; i < 250; ++i) {  // to the reading sub-state
      g_dwGameTime += 10;
      ceremony->OnUpdate();
    }
    for (int i = 0; i < 20; ++i)
      if (CSprite* s = ceremony->GetSecVex().GetDynamicMgr()->AddSprite(1701, 480 + 3 * i, 280 + 5 * i, 2004,
                                                                         "DoNothing", 0))
        s->SetImage("GAME_PARTICLES_SPARKLE", 1);
    for (auto _ : state) ceremony->OnUpdate();
    g_StateMgr.Term();
    g_AwardMgr.Term();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
  });
}
BENCHMARK(BM_CeremonyFrameWith20Sparkles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The manager's save (buffer, name, atomic write) beside a bare atomic write of as many bytes.
void BM_SaveOverBareAtomicWrite(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ardv_bench_award_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::snprintf(g_sUserDataPath, sizeof g_sUserDataPath, "%s/", folder.c_str());
  g_User.Init("Bench");
  g_AwardMgr.Init();
  const std::vector<BYTE> bytes(kAwardFileSize, 7);
  const std::string bare = (folder / "bare.sav").string();
  sidebyside::RunInTurn(
      state, "save/bare", [&] { AtomicFile_Write(bare.c_str(), bytes.data(), bytes.size()); },
      [] { g_AwardMgr.Save(); });
  g_AwardMgr.Term();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  g_sUserDataPath[0] = '\0';
}
BENCHMARK(BM_SaveOverBareAtomicWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return floorratio::Main(argc, argv, {}, {"BM_SaveOverBareAtomicWrite"}); }
