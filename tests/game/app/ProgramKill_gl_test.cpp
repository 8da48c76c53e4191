// The whole program killed while it writes: each kill strikes a few milliseconds after a file
// appears in the folder of the preference store or of the award file (the temporary of an atomic
// write), so it lands inside the shut-down's writes. Whatever moment it strikes, each file left
// behind loads, and the run count the store holds never goes back. A run spends most of its time
// starting up, so several copies run side by side, each on a machine of its own (its own
// configuration and user-data folders).
// ARDV_PROGRAM_KILLS sets how many kills must meet a write (12 when unset).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameTestEnv.h"
#include "LeftBehind.h"
#include "ProgramRun.h"
#include "base/platform/PrefStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// One copy of the game on a machine of its own.
struct Lane {
  fs::path root;
  pid_t child = -1;
  Clock::time_point started, killAt;
  std::chrono::milliseconds whole{0};
  int runs = 0, rounds = 0, finished = 0;
  FolderWatch watch;    // the two folders written at shut-down
  bool struck = false;  // a write has begun: killAt is set

  ~Lane() {
    // A failed check ends the test with the copy still running: it goes with the lane.
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }
  // The run count of the store, or -1 when it holds none; the store's error, if any, in error.
  int StoredRuns(std::string* error) const {
    const std::string runs = LeftBehind_Stored(root, "Misc:NumRuns", error);
    return runs == "(missing)" ? -1 : std::atoi(runs.c_str());
  }
  std::vector<fs::path> AwardFiles() const { return LeftBehind_ProfileFiles(root, "Ardenvale4_Award_"); }
};

TEST(GameProgramKilled, EveryFileLeftBehindLoads) {
  GameTestEnv env;
  env.LinkSampleArchive();
  const std::string program = (fs::path(ARDV_BINARY_DIR) / "ardenvale4").string();
  const std::vector<std::string> args = {"--frames", "20"};
  // Each run costs the program's whole start-up: a dozen kills by default, more on request (a
  // soak run: ARDV_PROGRAM_KILLS=100).
  constexpr int kLanes = 3;
  const char* asked = std::getenv("ARDV_PROGRAM_KILLS");
  const int wanted = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 12;

  std::vector<Lane> lanes(kLanes);
  for (int i = 0; i < kLanes; ++i) {
    Lane& lane = lanes[size_t(i)];
    lane.root = env.root / ("lane" + std::to_string(i));
    fs::create_directories(lane.root / "home");
    fs::create_directories(lane.root / "work");
    // One profile, current from the start, so that the shut-down writes its award file too.
    const std::string path = LeftBehind_Store(lane.root).string();
    CPrefStore store([path] { return path; });
    store.BeginBatch();
    store.Set("Misc:NumUsers", "1");
    store.Set("Misc:DefaultUserGuid", "A1-B2");
    store.Set("User0:Guid", "A1-B2");
    store.Set("User0:Name", "Player 1");
    store.Set("Display:FullScreen", "0");
    ASSERT_TRUE(store.EndBatch());
    lane.child = ProgramRun_Start(program, args, lane.root / "work", ProgramRun_OwnMachine(lane.root));
    ASSERT_GT(lane.child, 0);
    lane.started = Clock::now();
  }
  // A whole run in each, timed: it counts itself and writes the award file.
  for (Lane& lane : lanes) {
    ASSERT_EQ(0, ProgramRun_Wait(lane.child, 300s));
    lane.whole = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lane.started);
    std::string error;
    lane.runs = lane.StoredRuns(&error);
    ASSERT_EQ(1, lane.runs) << error;
    ASSERT_EQ(1u, lane.AwardFiles().size());
    lane.child = -1;
  }

  // Each run is killed 0..29 ms after its first write begins, or once it has taken three times its
  // usual time (such a kill does not count).
  for (Lane& lane : lanes) {
    ASSERT_TRUE(lane.watch.Add(LeftBehind_Store(lane.root).parent_path()));
    ASSERT_TRUE(lane.watch.Add(lane.AwardFiles().front().parent_path()));
  }
  int kills = 0, started = 0;
  auto next = [&](Lane& lane) {
    lane.watch.Made();
    lane.child = ProgramRun_Start(program, args, lane.root / "work", ProgramRun_OwnMachine(lane.root));
    lane.started = Clock::now();
    lane.killAt = lane.started + lane.whole * 3;
    lane.struck = false;
    ++started;
  };
  for (Lane& lane : lanes) next(lane);
  while (kills < wanted) {
    ASSERT_LT(started, 4 * wanted) << "too few kills met a write: " << kills;
    for (Lane& lane : lanes) {
      if (lane.child <= 0) continue;
      if (!lane.struck && lane.watch.Made() > 0) {
        lane.struck = true;
        lane.killAt = Clock::now() + std::chrono::milliseconds((started * 7) % 30);
      }
      int status = 0;
      const pid_t done = waitpid(lane.child, &status, WNOHANG);
      if (done == 0 && Clock::now() < lane.killAt) continue;
      if (done == 0) {
        kill(lane.child, SIGKILL);
        ASSERT_EQ(lane.child, waitpid(lane.child, &status, 0));
        kills += lane.struck;
      } else {
        ASSERT_EQ(done, lane.child);
        ++lane.finished;
      }
      SCOPED_TRACE(lane.root.string() + " round " + std::to_string(lane.rounds));
      ++lane.rounds;
      std::string error;
      const int runs = lane.StoredRuns(&error);
      ASSERT_EQ("", error);
      ASSERT_GE(runs, lane.runs) << "the run count went back";
      lane.runs = runs;
      const std::vector<fs::path> awards = lane.AwardFiles();
      ASSERT_EQ(1u, awards.size());
      ASSERT_TRUE(LeftBehind_AwardFileLoads(awards[0])) << awards[0];
      lane.child = -1;
      if (kills < wanted) next(lane);
    }
    std::this_thread::sleep_for(1ms);
  }
}

}  // namespace
