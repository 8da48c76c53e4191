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

#include "base/fen/FenEncrypt.h"
#include "base/platform/PrefStore.h"
#include "tools/MkContentRun.h"

namespace {

namespace fs = std::filesystem;
using mkcontent_run::FileText;
using mkcontent_run::kTool;
using mkcontent_run::Result;
using mkcontent_run::RunTool;
using mkcontent_run::WriteText;

// The two tables come from the source tree, but the staging folder is the build's output, so the
// content build must have run before the test that compares against it.
const std::string kImages = ARDV_SOURCE_DIR "/content/images.tsv";
const std::string kSounds = ARDV_SOURCE_DIR "/content/sounds.tsv";
const std::string kStage = ARDV_BINARY_DIR "/content/stage";

// Every file below the folder by its path relative to it, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> out;
  // A folder that was never made counts as empty. The checks for nothing written thus hold whether
  // or not the tool got as far as making its folder, and the iterator below is not given a path
  // that does not exist, which would throw.
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).generic_string()] = FileText(e.path());
  return out;
}

// Wraps a path for the command line that RunTool is given, so that spaces in it do not split it.
// The path itself must hold no single quote.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Gives each test an empty folder of its own under the system's temporary folder and removes it
// afterwards. Tables, recipes and the tool's output go below it, while the build's own staging
// folder is just read.
class MkContent : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    root = fs::temp_directory_path() / ("mkcontent-" + std::to_string(getpid()) + "-" + info->name());
    // An earlier run that was cut short may have left a folder of the same name, and files in it
    // would upset the counts and the checks for an empty stage.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
};

TEST_F(MkContent, WritesTheSameBytesEveryRunAndTheBuildStagesThem) {
  // Each run writes to its own fresh folder, since a second run into the first folder would be
  // refused for items already there.
  std::map<std::string, std::string> runs[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path stage = root / ("run" + std::to_string(i));
    const Result r = RunTool("--stage " + Quoted(stage) + " --images " + Quoted(kImages) + " --sounds " +
                             Quoted(kSounds));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    runs[i] = Files(stage);
  }
  // Two empty results would also be equal, so the first must hold something before the comparison
  // means anything.
  ASSERT_FALSE(runs[0].empty());
  // Compared inside EXPECT_TRUE, so a failure prints the short message and not the bytes of whole
  // pictures and sounds.
  EXPECT_TRUE(runs[0] == runs[1]) << "two runs differ";
  EXPECT_EQ(runs[0].count("GAME/IMAGES/MESSAGEBOXES/29-IL-NT.PNG"), 1u);
  EXPECT_EQ(runs[0].count("GAME/SOUNDS/A/SHORT/SOUND.WAV"), 1u);
  // Items named by a prefix, one picture in two formats.
  EXPECT_EQ(runs[0].count("MAPS/IMAGES/BACKGROUNDS/BACKGROUND01.PNG"), 1u);
  EXPECT_EQ(runs[0].count("MAPS/IMAGES/BACKGROUNDS/BACKGROUND01.JPG"), 1u);

  // The build's staging folder holds every made item as the tool makes it.
  const std::map<std::string, std::string> staged = Files(kStage);
  // Checked from the made items outwards: each must be in the staging folder with the same bytes.
  // Other files in that folder, such as those made from other inputs, do not fail the test.
  for (const auto& [path, bytes] : runs[0]) {
    auto it = staged.find(path);
    // This must be an ASSERT, because the next line reads through the iterator.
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
      {false, "GAME_X\t1\t108x40\tPNG\tauto\toutline opaque", "outline needs the key"},
      {false, "GAME_X\t1-4\t108x40\tPNG\tauto\til@7", "names frame 7, which the line does not make"},
      {false, "GAME_X\t1\t8x8\tPNG\tauto\titem:A_B", "bad item prefix"},
      {false, "GAME_X\t1\t8x8\tPNG\tauto\titem:", "bad item prefix"},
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
    // This removes the last row's table and stage together, and WriteText then has to make the
    // folder again.
    fs::remove_all(root);
    const fs::path table = root / (r.sounds ? "sounds.tsv" : "images.tsv");
    const std::string good = r.sounds ? "GAME_OK\t-\t-\t-\t-\t-" : "GAME_OK\t1-4\t108x40\tPNG\tbutton\t";
    WriteText(table, "# a table\n" + good + "\n" + r.line + "\n");
    const fs::path stage = root / "stage";
    const Result result =
        RunTool("--stage " + Quoted(stage) + (r.sounds ? " --sounds " : " --images ") + Quoted(table));
    // Exit code 1 means the input was refused; a misused command line gives 2, as
    // RefusesBadArguments checks.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(table.string() + ":3: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(r.says), std::string::npos) << result.output;
    EXPECT_TRUE(Files(stage).empty()) << "not even the good line's items";
  }
}

// The same rule for recipes, across files: one bad recipe in a subfolder must also stop the good
// one beside it. The limits follow the 16-bit fields of a compiled command. A wait of 40000 is
// refused though it would fit an unsigned 16-bit word, as it is above the signed limit of 32767,
// and an image of 70000 is above even 65535.
TEST_F(MkContent, RefusesABadAnimationRecipeByFileAndLineWritingNothing) {
  struct Row {
    std::string recipe;  // after a comment and a good command
    std::string says;    // with the line it names
  } const rows[] = {
      {"jump wait=10", ":3: unknown action \"jump\""},
      {"next wait=10 speed=2", ":3: unknown word \"speed\""},
      {"next wait", ":3: unknown word \"wait\""},
      {"next wait=-1", ":3: bad wait \"-1\""},
      {"next wait=40000", ":3: bad wait \"40000\""},
      {"next frames=1x", ":3: bad frames \"1x\""},
      {"next wait=10 frames=1", ":3: wait and frames together"},
      {"next wait=10 wait=20", ":3: \"wait\" given twice"},
      {"set wait=10", ":3: needs image=N"},
      {"next flow=image", ":3: needs image=N"},
      {"next flow=sideways", ":3: unknown flow \"sideways\""},
      {"next move=up x=1", ":3: unknown move \"up\""},
      {"next x=5", ":3: x and y need move="},
      {"set image=70000", ":3: bad image \"70000\""},
      {"next visible", ":3: directional and visible need sounds="},
      {"next directional=1 sounds=A", ":3: \"directional\" takes no value"},
      {"next sounds=A,,B", ":3: bad sound name"},
      {"next sounds=" + std::string(128, 'S'), ":3: bad sound name"},
      {"flags many", ":3: bad flags"},
      {"name", ":3: bad name"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.recipe);
    fs::remove_all(root);
    WriteText(root / "anis" / "GOOD.txt", "first wait=10\n");
    WriteText(root / "anis" / "SUB" / "BAD.txt", "# a recipe\nfirst wait=10\n" + r.recipe + "\n");
    const fs::path stage = root / "stage";
    const Result result = RunTool("--stage " + Quoted(stage) + " --anis " + Quoted(root / "anis"));
    EXPECT_EQ(result.exitCode, 1);
    // The expected text starts with its colon and line number, so joined to the path it must match
    // as one piece: path, line and reason together.
    EXPECT_NE(result.output.find((root / "anis" / "SUB" / "BAD.txt").string() + r.says), std::string::npos)
        << result.output;
    EXPECT_TRUE(Files(stage).empty()) << "not even the good recipe's program";
  }
  // A recipe of comments alone makes no program.
  fs::remove_all(root);
  WriteText(root / "anis" / "EMPTY.txt", "# nothing\n");
  const Result result = RunTool("--stage " + Quoted(root / "stage") + " --anis " + Quoted(root / "anis"));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("EMPTY.txt:0: no commands"), std::string::npos) << result.output;
}

// Reads the compiled programs byte by byte. SPIN has a name, sounds and two commands, so it shows
// where the parts of varying length fall. The house recipe has no name but has negative numbers,
// and its lower-case folder and file come out in upper case.
TEST_F(MkContent, CompilesEachRecipeToItsItemUnderGameAnis) {
  WriteText(root / "anis" / "SPIN.txt", "name SPIN\nflags 3\nset image=2 wait=40 sounds=A,B visible\nnone flow=finish\n");
  WriteText(root / "anis" / "houses" / "house9.txt", "next frames=2 move=by x=-3 y=4 user=-7 flow=repeat\n");
  // A file that is not a .txt recipe must be passed over without an error, which the count of two
  // files below confirms.
  WriteText(root / "anis" / "README.md", "not a recipe");
  const Result r = RunTool("--stage " + Quoted(root / "stage") + " --anis " + Quoted(root / "anis"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::map<std::string, std::string> files = Files(root / "stage");
  ASSERT_EQ(files.size(), 2u);
  // Reads a little-endian number from its highest byte down. Two-byte values go through short to
  // get their sign back: the bytes F9 FF build up to 0xFFF9, 65529, which becomes -7. Four-byte
  // values are returned as read.
  auto le = [](const std::string& b, size_t at, int bytes) {
    long v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
    return bytes == 2 ? long(short(v)) : v;
  };
  // Header: flags, command count, name length at 8, 12 and 16; the name after 32 bytes.
  const std::string& spin = files.at("GAME/ANIS/SPIN.ANI");
  // The header, the four letters of SPIN with no ending zero, a command of ten 16-bit words, its
  // sounds "A B" with their zero, then the second command without sounds: 80 bytes in all.
  ASSERT_EQ(spin.size(), 32u + 4 + 20 + 4 + 20);
  EXPECT_EQ(le(spin, 8, 4), 3);
  EXPECT_EQ(le(spin, 12, 4), 2);
  EXPECT_EQ(le(spin, 16, 4), 4);
  EXPECT_EQ(spin.substr(32, 4), "SPIN");
  // Command: flags, action, flow, move, image, delay, user, x, y, then the sound names and their zero.
  const std::vector<long> first = {2 | 8, 3, 0, 0, 2, 40, 0, 0, 0, 0};
  // The first command starts at 36, after the 32-byte header and the four-letter name, and its ten
  // words end at 55.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(le(spin, 36 + 2 * i, 2), first[i]) << "field " << i;
  // The comma between the sound names has become a space. The length of 4 is given so that the
  // string keeps its zero and does not stop before it.
  EXPECT_EQ(spin.substr(56, 4), std::string("A B\0", 4));
  // The second command starts at 60, right after the sounds of the first, and its flow is the
  // third word, four bytes in.
  EXPECT_EQ(le(spin, 60 + 4, 2), 9) << "finish";
  const std::string& house = files.at("GAME/ANIS/HOUSES/HOUSE9.ANI");
  // The recipe counts in frames, and its 2 goes into the same delay word that held SPIN's wait.
  // User, x and y check that negative numbers survive the trip.
  const std::vector<long> step = {1, 1, 6, 2, 0, 2, -7, -3, 4, 0};
  // With no name in the program, the first command follows the header directly at 32.
  for (size_t i = 0; i < step.size(); ++i) EXPECT_EQ(le(house, 32 + 2 * i, 2), step[i]) << "field " << i;
}

TEST_F(MkContent, RefusesAFrameTheStagingFolderAlreadyNumbers) {
  // A hand-written item copied in first: a generated frame of the same number would shadow it or
  // be shadowed, depending on the folder's order.
  const fs::path stage = root / "stage";
  // The picture in place is a .FIM while the table asks for a .PNG, so the clash is found by set
  // and frame number, not by file name.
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
    // Frame 2 of GAME_HEADERS is free, yet it is not written either: one clash refuses the whole
    // line, and the two copied files are all that remains.
    EXPECT_EQ(Files(stage).size(), 2u) << "nothing added";
  }

  // Other numbers in the same folder are fine.
  WriteText(root / "images.tsv", "GAME_HEADERS\t2-3\t40x8\tPNG\tauto\t\n");
  const Result ok = RunTool("--stage " + Quoted(stage) + " --images " + Quoted(root / "images.tsv"));
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  EXPECT_TRUE(fs::exists(stage / "GAME/IMAGES/HEADERS/02.PNG"));
}

// A command line the tool cannot act on ends with the usage text and code 2: a stage without a
// table, a table without a stage, or an option without its value. A well-formed command line
// naming a table that cannot be read ends with code 1, like a bad table.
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

// The table's file name gives the track and each row's first cell the level, written with two
// digits: row 7 of track2.tsv becomes LEVEL07.FIF under TRACK2. A goal cell such as 3(4) becomes
// type 3 with first data word 4, and a trigger's @5 becomes its reveal timer. Row 1 stops one cell
// short of the header, which is allowed and means no trigger.
TEST_F(MkContent, EmitsOneLevelFilePerTableRowAndWholeFilesInTheirPlace) {
  const fs::path levels = root / "levels";
  WriteText(levels / "track2.tsv",
            "# a comment\n"
            "level\tLevelTimeSecs\tMapID\tMapTheme\tGoal1\tGoal2\tTrigger2\n"
            "1\t600\t3\tSnow\t1(150000)\t3(4)\n"
            "7\t\t4\t\t0\t26(1,0,1)\t26(1,0,1)@5\n");
  WriteText(levels / "track7.tsv", "level\tMapID\n1\t6\n2\t5\n");
  // This whole file stands in for row 2 of track7.tsv, so the level must come out with map 1 from
  // here and not map 5 from the row.
  WriteText(levels / "track7" / "level02.fif", "[Goals]\nMapID=1\n");
  // Run together with --levels, --fixtures makes just the damaged level in this test. Run by
  // itself, it makes the server replies checked further down.
  const fs::path stage = root / "stage";
  const Result r = RunTool("--stage " + Quoted(stage) + " --levels " + Quoted(levels) + " --fixtures " +
                           Quoted(root / "fixtures"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::map<std::string, std::string> expected = {
      {"MAPS/TRACKS/TRACK2/LEVELS/LEVEL01.FIF",
       "[Goals]\nLevelTimeSecs=600\nMapID=3\nMapTheme=Snow\nGoal1_Type=1\nGoal1_Data1=150000\nGoal2_Type=3\n"
       "Goal2_Data1=4\n"},
      // Empty cells leave their keys out.
      {"MAPS/TRACKS/TRACK2/LEVELS/LEVEL07.FIF",
       "[Goals]\nMapID=4\nGoal1_Type=0\nGoal2_Type=26\nGoal2_Data1=1\nGoal2_Data2=0\nGoal2_Data3=1\n"
       "[Triggers]\nTriggerGoal2_Type=26\nTriggerGoal2_Data1=1\nTriggerGoal2_Data2=0\nTriggerGoal2_Data3=1\n"
       "TriggerGoal2_RevealTimer=5\n"},
      {"MAPS/TRACKS/TRACK7/LEVELS/LEVEL01.FIF", "[Goals]\nMapID=6\n"},
      {"MAPS/TRACKS/TRACK7/LEVELS/LEVEL02.FIF", "[Goals]\nMapID=1\n"},
  };
  // Comparing the whole map also catches a file too many, not just missing or wrong ones.
  EXPECT_EQ(Files(stage), expected);
  // The fixture set's damaged level: track 2's first level with map id 0.
  EXPECT_EQ(Files(root / "fixtures"),
            (std::map<std::string, std::string>{
                {"bad/LEVELMAPID0.FIF",
                 "[Goals]\nLevelTimeSecs=600\nMapTheme=Snow\nMapID=0\nGoal1_Type=1\nGoal1_Data1=150000\n"
                 "Goal2_Type=3\nGoal2_Data1=4\n"}}));
}

TEST_F(MkContent, RefusesABadLevelTableByFileAndLineWritingNothing) {
  struct Row {
    std::string table;
    std::string says;
  } rows[] = {
      {"", "track2.tsv:1: the table has no header line"},
      {"lvl\tMapID\n", "track2.tsv:1: the first column must be \"level\""},
      {"level\tMapId\n1\t2\n", "track2.tsv:1: unknown column \"MapId\""},
      {"level\tGoal6\n", "unknown column \"Goal6\""},
      {"level\tMapID\tMapID\n", "column \"MapID\" twice"},
      {"level\tMapID\n0\t1\n", "track2.tsv:2: level \"0\" is not 1..99"},
      {"level\tMapID\n100\t1\n", "level \"100\" is not 1..99"},
      {"level\tMapID\n3\t1\n3\t2\n", "track2.tsv:3: level 3 twice"},
      {"level\tMapID\n3\tone\n", "MapID \"one\" is not an integer"},
      {"level\tMapID\n3\t1\t9\n", "more cells than columns"},
      {"level\tMapTheme\n3\ta\\b\n", "holds a backslash"},
      {"level\tGoal1\n3\t1(2,3\n", "lacks its closing"},
      {"level\tGoal1\n3\t1(1,2,3,4,5)\n", "at most four integer data words"},
      {"level\tGoal1\n3\tx\n", "is not TYPE or TYPE(D1,...)"},
      {"level\tGoal1\n3\t1(5)@3\n", "belongs to a trigger only"},
      {"level\tTrigger1\n3\t1(5)@x\n", "belongs to a trigger only"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.table);
    const fs::path levels = root / "levels";
    // The stage is left alone here, so a file written by any row would also fail the rows after
    // it.
    fs::remove_all(levels);
    WriteText(levels / "track2.tsv", r.table);
    const fs::path stage = root / "stage";
    const Result result = RunTool("--stage " + Quoted(stage) + " --levels " + Quoted(levels));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(r.says), std::string::npos) << result.output;
    EXPECT_TRUE(Files(stage).empty());
  }
  // A whole file must be named as a level, and a staged level file is not overwritten.
  const fs::path levels = root / "levels";
  fs::remove_all(levels);
  // The table itself is good, so the refusal can come just from the stray file beside its rows.
  WriteText(levels / "track2.tsv", "level\tMapID\n1\t1\n");
  WriteText(levels / "track2" / "notes.txt", "x");
  Result result = RunTool("--stage " + Quoted(root / "stage") + " --levels " + Quoted(levels));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("is not a level file"), std::string::npos) << result.output;
  // The folder track2 stays behind, now empty, and the tool must accept that to reach the clash
  // tested next.
  fs::remove(levels / "track2" / "notes.txt");
  WriteText(root / "stage" / "MAPS/TRACKS/TRACK2/LEVELS/LEVEL01.FIF", "hand-made");
  result = RunTool("--stage " + Quoted(root / "stage") + " --levels " + Quoted(levels));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("already in the staging folder"), std::string::npos) << result.output;
  // The exit code alone would not show that the file was left untouched, so its text is read back.
  EXPECT_EQ(FileText(root / "stage" / "MAPS/TRACKS/TRACK2/LEVELS/LEVEL01.FIF"), "hand-made");
}

}  // namespace

namespace {

// The text a scrambled reply holds; false when it does not unscramble.
bool Unscrambled(const std::string& scrambled, std::string& text) {
  // The buffer is sized from the scrambled text with a few bytes to spare, and its size is passed
  // along with it. It starts as zeros, and the text is taken up to the first zero. On failure the
  // caller's text keeps its old value, so the result must be checked before the text is used.
  std::vector<char> out(scrambled.size() + 16);
  if (!fenDecryptFromHTTPString(scrambled.c_str(), out.data(), int(out.size()), 0)) return false;
  text = out.data();
  return true;
}

}  // namespace

// Makes the replies twice to show that they are stable, checks the folder against its own list,
// then unscrambles them one by one. The good replies must hold the expected fields, and the
// damaged ones must be wrong in just the way their names say.
TEST_F(MkContent, ServerReplyFixturesAreStableAndHoldWhatTheirListSays) {
  std::map<std::string, std::string> runs[2];
  for (int i = 0; i < 2; ++i) {
    const Result r = RunTool("--fixtures " + Quoted(root / ("run" + std::to_string(i))));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    runs[i] = Files(root / ("run" + std::to_string(i)) / "net");
  }
  EXPECT_TRUE(runs[0] == runs[1]) << "two runs differ";
  const auto& files = runs[0];
  // Every listed file is there, and nothing else.
  size_t listed = 0;
  // A missing list is read as an empty one, so the test goes on to fail in the count below instead
  // of throwing here.
  std::string list = files.count("EDITS.txt") ? files.at("EDITS.txt") : "";
  // Each step moves to the character after the next newline, and the file name is what stands
  // before the tab. The list has to end with a newline: that makes the last step land on the
  // list's size and ends the loop.
  for (size_t at = 0; at < list.size(); at = list.find('\n', at) + 1, ++listed)
    EXPECT_EQ(files.count(list.substr(at, list.find('\t', at) - at)), 1u) << list.substr(at, 40);
  // The one added is EDITS.txt, which does not list itself. As each listed name was found above,
  // equal counts leave no room for a file that is not listed.
  EXPECT_EQ(listed + 1, files.size());

  std::string text;
  ASSERT_TRUE(Unscrambled(files.at("addscores.txt"), text));
  EXPECT_EQ(text, "retval=ok&dailyrank[1]=2&rank[1]=3");
  for (int map = 1; map <= 6; ++map)
    for (const char* kind : {"_daily", "_alltime"}) {
      // Six maps with two kinds each make twelve replies, for example
      // getscores_casual_1_daily.txt.
      const std::string file = "getscores_casual_" + std::to_string(map) + kind + ".txt";
      ASSERT_TRUE(files.count(file)) << file;
      ASSERT_TRUE(Unscrambled(files.at(file), text)) << file;
      // Searching backwards from position 0 can match just at the start, so this asks whether the
      // text begins with these words.
      EXPECT_EQ(text.rfind("retval=ok&name[1]=", 0), 0u) << file;
      EXPECT_NE(text.find("&completiontime[25]="), std::string::npos) << file;
      // Together with the line above, this fixes the table at 25 entries: the 25th has its
      // completion time and the number 26 appears nowhere.
      EXPECT_EQ(text.find("[26]"), std::string::npos) << file;
    }
  // The check leg: the host 27 characters in; the send leg plain, its count 19 in.
  ASSERT_TRUE(Unscrambled(files.at("tellfriend_check.txt"), text));
  EXPECT_EQ(text.substr(0, 18), "retval=ok&check=ok");
  // The opening words take 18 characters. The nine between them and the host are not checked here,
  // but their number must stay the same for the host to begin at 27.
  EXPECT_EQ(text.substr(27), "send.friend.test");
  EXPECT_EQ(files.at("tellfriend_send.txt").substr(19), "3");
  ASSERT_TRUE(Unscrambled(files.at("update.txt"), text));
  EXPECT_EQ(text, "retval=ok&id[3]=120&action[3]=add&data[3]=x&id[4]=121&action[4]=del");

  // The damaged ones.
  for (const char* file : {"bad/odd_length.txt", "bad/non_letters.txt", "bad/wrong_check.txt"})
    EXPECT_FALSE(Unscrambled(files.at(file), text)) << file;
  // The length must differ from a good reply's in being odd or even: if addscores.txt has an even
  // length, its remainder is 0 and this one's must be 1.
  EXPECT_EQ(files.at("bad/odd_length.txt").size() % 2, 1 - files.at("addscores.txt").size() % 2);
  // This reply unscrambles without trouble; what is wrong is the answer it carries.
  ASSERT_TRUE(Unscrambled(files.at("bad/retval_fail.txt"), text));
  EXPECT_EQ(text, "retval=fail");
  EXPECT_EQ(files.at("bad/empty.txt"), "");
  // At least 1,048,576 bytes, counted in the file as it stands.
  EXPECT_GE(files.at("bad/huge.txt").size(), size_t(1) << 20);
  ASSERT_TRUE(Unscrambled(files.at("bad/cut_in_name.txt"), text));
  // The text must end right after the equals sign of the third name, with nothing of the name
  // itself. The nine characters are the length of that ending.
  EXPECT_EQ(text.substr(text.size() - 9), "&name[3]=");
}

// Both files must parse as preference stores and hold the same key. They differ in whether the
// stored value unscrambles, so the damage lies in the value and not in the file around it.
TEST_F(MkContent, PreferenceFixturesHoldOneStoredScoreTableAndOneThatDoesNotUnscramble) {
  const Result r = RunTool("--prefs " + Quoted(root));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string good = FileText(root / "scores.preferences");
  const std::string bad = FileText(root / "bad" / "scores-unscrambled.preferences");
  // Looks up one score table in the parsed store. A missing key gives an empty string. EXPECT is
  // used because a gtest ASSERT cannot be used in a function that returns a value.
  const auto value = [](const std::string& file) {
    std::map<std::string, std::string> values;
    std::string error;
    EXPECT_TRUE(CPrefStore::Parse(file, &values, &error)) << error;
    return values["Scores:casual_3"];
  };
  std::string text;
  ASSERT_TRUE(Unscrambled(value(good), text)) << good.substr(0, 200);
  // Entries are numbered from 1 and the first opens the text, with no retval field before it as in
  // the server replies.
  EXPECT_EQ(text.rfind("name[1]=Stored 01&", 0), 0u);
  EXPECT_NE(text.find("name[12]=Stored 12&"), std::string::npos);
  // An empty value would mean that the key is missing, and the failure to unscramble below would
  // then say nothing about the damaged table.
  ASSERT_FALSE(value(bad).empty()) << bad.substr(0, 200);
  EXPECT_FALSE(Unscrambled(value(bad), text));
}
