// The save game's costs against floors measured in the same run: the in-memory snapshot of a full
// 24-plot town as a ratio to the bare OpenGL present (it runs inside a frame every second), and
// snapshot, scramble and save to a file as a ratio to a bare atomic write of the file's 218,000
// bytes, timed in turn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "PresentFloor.h"
#include "base/fen/FenInfo.h"
#include "base/platform/AtomicFile.h"
#include "game/play/PlayState.h"
#include "game/play/SaveFile.h"
#include "game/town/EventMgr.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/Player.h"
#include "vex/Vex.h"

// The engine the town records' sprites would go on; this program never starts it.
CVex g_Vex;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per frame of the bare present, measured by the first benchmark.
double g_presentSeconds = 0;

// 24 plots, each holding a player's house with its record, jobs cleared.
void BuildFullTown() {
  static bool built = false;
  if (built) return;
  built = true;
  g_nTrack = 2;
  g_LevelMgr.SetLevel(30, 0, 2);
  g_LevelMgr.SetDefaultValues();
  std::string text = "[Plots]\nNumPlots=24\n";
  for (int i = 0; i < 24; ++i)
    text += "[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(40 + 200 * (i % 6)) +
            "\nyMap=" + std::to_string(100 + 200 * (i / 6)) + "\n";
  CFenInfo info;
  info.LoadFromBuf(text.data(), int32_t(text.size()));
  g_MapMgr.InitPlotsFromInfo(info);
  for (int i = 0; i < 24; ++i) g_MapMgr.InitPlotHouse(i, 1 + i % 20, 1, false, false);
  g_Player.Init();
  g_EventMgr.Init();
}

void BM_BarePresentFloor(benchmark::State& state) {
  const auto t0 = Clock::now();
  presentfloor::RunCopyAndSwap(state);
  const std::chrono::duration<double> spent = Clock::now() - t0;
  if (state.iterations() > 0) g_presentSeconds = spent.count() / double(state.iterations());
}
BENCHMARK(BM_BarePresentFloor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_SnapshotOverPresent(benchmark::State& state) {
  BuildFullTown();
  CPlayState play;
  play.m_nSubState = 2;
  std::vector<BYTE> buffer(kSaveFileSize);
  size_t bytes = 0;
  const auto t0 = Clock::now();
  for (auto _ : state) {
    BYTE* end = play.Save(buffer.data(), buffer.data() + buffer.size());
    benchmark::DoNotOptimize(end);
    bytes = end ? size_t(end - buffer.data()) : 0;
  }
  const std::chrono::duration<double> spent = Clock::now() - t0;
  state.counters["snapshot_bytes"] = double(bytes);
  if (g_presentSeconds > 0 && state.iterations() > 0)
    state.counters["snapshot_over_present"] = spent.count() / double(state.iterations()) / g_presentSeconds;
}
BENCHMARK(BM_SnapshotOverPresent)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_SaveOverBareWrite(benchmark::State& state) {
  BuildFullTown();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ardv_bench_save_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string ours = (folder / "ours.sav").string(), bare = (folder / "bare.sav").string();
  CPlayState play;
  play.m_nSubState = 2;
  std::vector<BYTE> snapshot(kSaveFileSize), file(kSaveFileSize), plain(kSaveFileSize, 'a');
  Clock::duration oursTime{}, bareTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    BYTE* end = play.Save(snapshot.data(), snapshot.data() + snapshot.size());
    const bool ok = end && SaveFile_Compose(snapshot.data(), DWORD(end - snapshot.data()), 0, file.data()) &&
                    AtomicFile_Write(ours.c_str(), file.data(), file.size());
    const auto t1 = Clock::now();
    const bool bareOk = AtomicFile_Write(bare.c_str(), plain.data(), plain.size());
    const auto t2 = Clock::now();
    if (!ok || !bareOk) {
      state.SkipWithError("a write failed");
      break;
    }
    oursTime += t1 - t0;
    bareTime += t2 - t1;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  state.counters["save_over_bare_write"] = double(oursTime.count()) / double(std::max<Clock::rep>(bareTime.count(), 1));
}
BENCHMARK(BM_SaveOverBareWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
