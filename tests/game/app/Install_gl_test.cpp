// The installed game: `cmake --install` of this build into a fresh prefix gives a program that finds
// its data under the prefix and runs from any folder, with no data folder beside it or named by
// the environment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameTestEnv.h"
#include "ProgramRun.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(GameInstall, TheInstalledProgramStartsFromAnotherFolder) {
  GameTestEnv env;
  unsetenv("ARDENVALE4_DATA");
  const fs::path prefix = env.root / "prefix";
  const fs::path work = env.root / "somewhere" / "else";
  fs::create_directories(work);
  ASSERT_EQ(0, ProgramRun(ARDV_CMAKE_COMMAND, {"--install", ARDV_BINARY_DIR, "--prefix", prefix.string()}, env.root,
                          120s));
  const fs::path program = prefix / "bin" / "ardenvale4";
  ASSERT_TRUE(fs::exists(program));
  for (const char* file : {"ARDENVALE4.rez", "startup.fif", "main.ui"})
    EXPECT_TRUE(fs::exists(prefix / "share" / "ardenvale4" / file)) << file;
  EXPECT_FALSE(fs::exists(prefix / "bin" / "data"));

  ASSERT_EQ(0, ProgramRun(program.string(), {"--frames", "60"}, work, 120s));
  // It ran to its end: the shut-down saved what a second run reads.
  EXPECT_EQ("1", GameTestEnv::Stored("Misc:NumRuns"));
  ASSERT_EQ(0, ProgramRun(program.string(), {"--frames", "10"}, work, 120s));
  EXPECT_EQ("2", GameTestEnv::Stored("Misc:NumRuns"));
  // Nothing of the game's is written into the folder it was started from.
  EXPECT_TRUE(fs::is_empty(work));
}

}  // namespace
