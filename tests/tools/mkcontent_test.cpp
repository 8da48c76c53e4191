// The content builder run as the build runs it: the same bytes on every run, the build's staging
// folder holding exactly what it makes, and bad tables or clashes refused by file and line with
// nothing written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kTool = ARDV_BINARY_DIR "/tools/mkcontent/mkcontent";
const std::string kImages = ARDV_SOURCE_DIR "/content/images.tsv";
const std::string kSounds = ARDV_SOURCE_DIR "/content/sounds.tsv";
const std::string kStage = ARDV_BINARY_DIR "/content/stage";

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every file below the folder by its path relative to it, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).generic_string()] = FileText(e.path());
  return out;
}

struct Result {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

Result RunTool(const std::string& args) {
  Result r;
  FILE* pipe = popen(("'" + kTool + "' " + args + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[512];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, got);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class MkContent : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("mkcontent-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
};

TEST_F(MkContent, WritesTheSameBytesEveryRunAndTheBuildStagesThem) {
  std::map<std::string, std::string> runs[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path stage = root / ("run" + std::to_string(i));
    const Result r = RunTool("--stage " + Quoted(stage) + " --images " + Quoted(kImages) + " --sounds " +
                             Quoted(kSounds));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    runs[i] = Files(stage);
  }
  ASSERT_FALSE(runs[0].empty());
  EXPECT_TRUE(runs[0] == runs[1]) << "two runs differ";
  EXPECT_EQ(runs[0].count("GAME/IMAGES/MESSAGEBOXES/29-IL-NT.PNG"), 1u);
  EXPECT_EQ(runs[0].count("GAME/SOUNDS/A/SHORT/SOUND.WAV"), 1u);

  // The build's staging folder holds every made item as the tool makes it.
  const std::map<std::string, std::string> staged = Files(kStage);
  for (const auto& [path, bytes] : runs[0]) {
    auto it = staged.find(path);
    ASSERT_NE(it, staged.end()) << path;
    EXPECT_TRUE(it->second == bytes) << path;
  }
}

TEST_F(MkContent, RefusesABadLineByFileAndLineWritingNothing) {
  struct Row {
    bool sounds;
    std::string line;  // the table's third line, after a comment and a good line
    std::string says;
  } rows[] = {
      {false, "GAME_X\t1-4\t108x40\tPNG", "expected 6 tab-separated fields"},
      {false, "GAME_X 1-4 108x40 PNG auto", "expected 6 tab-separated fields"},  // spaces are not tabs
      {false, "GAME_X\t4-1\t108x40\tPNG\tauto\t", "bad frame list"},
      {false, "GAME_X\tone\t108x40\tPNG\tauto\t", "bad frame list"},
      {false, "GAME_X\t98-100\t108x40\tPNG\tauto\t", "frame numbers run from 0 to 99"},
      {false, "GAME_X\t1,2,1\t108x40\tPNG\tauto\t", "frame 1 is listed twice"},
      {false, "GAME_X\t1\t108by40\tPNG\tauto\t", "bad size"},
      {false, "GAME_X\t1\t0x40\tPNG\tauto\t", "bad size"},
      {false, "GAME_X\t1\t5000x40\tPNG\tauto\t", "bad size"},
      {false, "GAME_X\t1\t108x40\tGIF\tauto\t", "unknown format \"GIF\""},
      {false, "GAME_X\t1\t108x40\tPNG\tFF00FF\t", "bad tint"},  // the key colour would vanish
      {false, "GAME_X\t1\t108x40\tPNG\tpink\t", "bad tint"},
      {false, "GAME_X\t1\t108x40\tPNG\tauto\tzz", "unknown marker \"zz\""},
      {false, "GAME_X\t1\t108x40\tPNG\tauto\tnt", "nt without il"},
      {false, "GAME_X\t1-4\t108x40\tPNG\tauto\til@7", "names frame 7, which the line does not make"},
      {false, "GAME_x\t1\t108x40\tPNG\tauto\t", "only upper-case letters, digits"},
      {false, "GAME__X\t1\t108x40\tPNG\tauto\t", "empty part"},
      {false, "GAME_" + std::string(59, 'L') + "\t1\t8x8\tPNG\tauto\t", "longer than 63"},
      {false, "GAME_OK\t4\t108x40\tPNG\tauto\t", "frame 4 of GAME_OK is already made on line 2"},
      {true, "GAME_CLICK\tFLAC\t-\t-\t-\t-", "unknown format \"FLAC\""},
      {true, "GAME_CLICK\tOGG\t-\t8\t-\t-", "an OGG sound decodes to 16 bits"},
      {true, "GAME_CLICK\t-\t0\t-\t-\t-", "bad length"},
      {true, "GAME_CLICK\t-\tlong\t-\t-\t-", "bad length"},
      {true, "GAME_CLICK\t-\t-\t12\t-\t-", "bad sample size"},
      {true, "GAME_CLICK\t-\t-\t-\t3\t-", "bad channel count"},
      {true, "GAME_CLICK\t-\t-\t-\t-\t100", "bad rate"},
      {true, "CLICK\t-\t-\t-\t-\t-", "needs a folder and an item"},
      {true, "GAME_CLICK\t-\t-\t-\t-", "expected 6 tab-separated fields"},
      {true, "GAME_OK\t-\t-\t-\t-\t-", "GAME_OK is already made on line 2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    fs::remove_all(root);
    const fs::path table = root / (r.sounds ? "sounds.tsv" : "images.tsv");
    const std::string good = r.sounds ? "GAME_OK\t-\t-\t-\t-\t-" : "GAME_OK\t1-4\t108x40\tPNG\tbutton\t";
    WriteText(table, "# a table\n" + good + "\n" + r.line + "\n");
    const fs::path stage = root / "stage";
    const Result result =
        RunTool("--stage " + Quoted(stage) + (r.sounds ? " --sounds " : " --images ") + Quoted(table));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(table.string() + ":3: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(r.says), std::string::npos) << result.output;
    EXPECT_TRUE(Files(stage).empty()) << "not even the good line's items";
  }
}

TEST_F(MkContent, RefusesAFrameTheStagingFolderAlreadyNumbers) {
  // A hand-written item copied in first: a generated frame of the same number would shadow it or
  // be shadowed, depending on the folder's order.
  const fs::path stage = root / "stage";
  WriteText(stage / "GAME/IMAGES/HEADERS/01.FIM", "FIM 1.0\nstartsize 4 4\n");
  WriteText(stage / "GAME/SOUNDS/CLICK.OGG", "OggS");
  struct Row {
    bool sounds;
    std::string line;
    std::string says;
  } rows[] = {
      {false, "GAME_HEADERS\t1-2\t40x8\tPNG\tauto\t", "frame 1 of GAME_HEADERS is already in the staging folder"},
      {true, "GAME_CLICK\t-\t-\t-\t-\t-", "GAME_CLICK is already in the staging folder"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const fs::path table = root / (r.sounds ? "sounds.tsv" : "images.tsv");
    WriteText(table, r.line + "\n");
    const Result result =
        RunTool("--stage " + Quoted(stage) + (r.sounds ? " --sounds " : " --images ") + Quoted(table));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(table.string() + ":1: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(r.says), std::string::npos) << result.output;
    EXPECT_EQ(Files(stage).size(), 2u) << "nothing added";
  }

  // Other numbers in the same folder are fine.
  WriteText(root / "images.tsv", "GAME_HEADERS\t2-3\t40x8\tPNG\tauto\t\n");
  const Result ok = RunTool("--stage " + Quoted(stage) + " --images " + Quoted(root / "images.tsv"));
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  EXPECT_TRUE(fs::exists(stage / "GAME/IMAGES/HEADERS/02.PNG"));
}

TEST_F(MkContent, RefusesBadArguments) {
  struct Row {
    std::string args;
    int exitCode;
    std::string says;
  } rows[] = {
      {"", 2, "usage:"},
      {"--stage " + Quoted(root / "s"), 2, "usage:"},  // no table
      {"--images " + Quoted(kImages), 2, "usage:"},    // no folder
      {"--stage " + Quoted(root / "s") + " --images", 2, "usage:"},
      {"--stage " + Quoted(root / "s") + " --images " + Quoted(root / "none.tsv"), 1, "cannot read"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    const Result result = RunTool(r.args);
    EXPECT_EQ(result.exitCode, r.exitCode);
    EXPECT_NE(result.output.find(r.says), std::string::npos) << result.output;
  }
}

}  // namespace
