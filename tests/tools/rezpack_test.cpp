// The rezpack command: packs a folder, lists the result, and fails plainly on bad input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the built tool through the shell and checks its exit status and its merged output: one
// pack, a listing of the archive just written, then three calls that must be refused. The steps
// share one temporary folder and depend on their order: the listing reads out.rez from the first
// run, and bad_name.txt is written only after the good pack, which it would make fail.
const std::string kTool = ARDV_BINARY_DIR "/tools/rezpack/rezpack";

struct ToolRun {
  int status;
  std::string out;
};

ToolRun Rezpack(const std::string& args) {
  ToolRun r{-1, ""};
  FILE* p = popen((kTool + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int st = pclose(p);
  // A run ended by a signal has no exit code; it becomes -1, which none of the expected statuses
  // match.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace

TEST(RezpackTool, PacksListsAndRefuses) {
  ASSERT_TRUE(std::filesystem::exists(kTool));
  std::string dir = testing::TempDir() + "rezpackXXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  std::filesystem::create_directories(dir + "/src/Talks");
  std::ofstream(dir + "/src/Talks/General.fif") << "[talk]\n";

  ToolRun pack = Rezpack("--title Sample '" + dir + "/src' '" + dir + "/out.rez'");
  EXPECT_EQ(pack.status, 0) << pack.out;
  ToolRun list = Rezpack("--list '" + dir + "/out.rez'");
  EXPECT_EQ(list.status, 0) << list.out;
  EXPECT_NE(list.out.find("title \"Sample\""), std::string::npos) << list.out;
  // The 7 bytes are the six characters of [talk] and its newline.
  EXPECT_NE(list.out.find("\\TALKS\\GENERAL.FIF  7 bytes"), std::string::npos) << list.out;

  std::ofstream(dir + "/src/bad_name.txt") << "x";
  ToolRun bad = Rezpack("'" + dir + "/src' '" + dir + "/out2.rez'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("bad_name.txt"), std::string::npos) << bad.out;
  EXPECT_FALSE(std::filesystem::exists(dir + "/out2.rez"));

  std::ofstream(dir + "/junk.rez") << "not an archive";
  EXPECT_EQ(Rezpack("--list '" + dir + "/junk.rez'").status, 1);
  EXPECT_EQ(Rezpack("").status, 2);
  std::filesystem::remove_all(dir);
}
