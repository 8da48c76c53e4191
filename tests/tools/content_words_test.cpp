// The words on the sample pictures: captions drawn into their frames in each button state, words
// alone on the colour key without a fringe, frames no rule draws shown as the missing-picture marker
// and listed, bad caption tables refused by file and line, and the shipped set with every frame
// drawn, every how-to-play page the game shows written, and no archive name in any caption.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devices/display/ImageKit.h"
#include "game/play/GameplayState.h"
#include "tools/MkContentRun.h"

// A named namespace: the test files of this folder may share one translation unit.
namespace content_words {

namespace fs = std::filesystem;
using mkcontent_run::FileText;
using mkcontent_run::kTool;
using mkcontent_run::Result;
using mkcontent_run::RunTool;
using mkcontent_run::WriteText;


struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kMagenta = {255, 0, 255};

Rgb PixelAt(const CxImage& image, long x, long y) {
  const RGBQUAD c = image.GetPixelColor(x, long(image.GetHeight()) - 1 - y);
  return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}

CxImage Png(const fs::path& path) {
  const std::string bytes = FileText(path);
  return CxImage(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), CxImage::kFormatPng);
}

// Pixels in the rectangle that differ from the colour given.
int Differing(const CxImage& image, Rgb colour, long x0, long y0, long x1, long y1) {
  int n = 0;
  for (long y = y0; y < y1; ++y)
    for (long x = x0; x < x1; ++x) n += !(PixelAt(image, x, y) == colour);
  return n;
}

class Words : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("words-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root / "tables");
  }
  void TearDown() override { fs::remove_all(root); }

  Result Build(const std::string& images, const std::string& captions) {
    WriteText(root / "tables/images.tsv", images);
    if (!captions.empty()) WriteText(root / "tables/captions.tsv", captions);
    return RunTool("--stage '" + (root / "stage").string() + "' --images '" + (root / "tables/images.tsv").string() +
                   "' --missing '" + (root / "missing.txt").string() + "'");
  }

  fs::path root;
};

// A small table: a captioned button, words alone on the key, a lot outline, a plain bar and a set
// nothing draws. The builder adds the building and screen pictures itself: plain here.
const char kImages[] =
    "GAME_BUTTONS_GO\t1-4\t120x40\tPNG\tbutton\t\n"
    "GAME_NUMBERS_X\t0-1\t16x22\tPNG\tE0B030\t\n"
    "GAME_HOUSES_MOUSE_HOVER_HOUSE1\t1\t40x40\tPNG\tFFFFFF\toutline\n"
    "GAME_BAR_PLATE\t1\t200x30\tPNG\t3060D0\t\n"
    "GAME_NOBODY_DRAWS\t1-2\t60x40\tPNG\tauto\t\n";
const char kCaptions[] =
    "GAME_BUTTONS_GO\t*\tbutton\tGo Now\n"
    "GAME_NUMBERS_*\t*\tkey:E0B030\t@0,0,16,22,22 {frame}\n"
    "GAME_HOUSES_*\t*\tplain\n"
    "GAME_BAR_PLATE\t1\tplain\n"
    "MAPS_*\t*\tplain\n"
    "PLAY_SCREENS_PLAY\t*\tplain\n"
    "LOGO_SCREENS_LOGO\t*\tplain\n"
    "LOGO2_SCREENS_LOGO2\t*\tplain\n";

TEST_F(Words, CaptionsKeepTheButtonStatesAndTheKeyStaysExact) {
  const Result r = Build(kImages, kCaptions);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const fs::path images = root / "stage/GAME/IMAGES";

  // Each state keeps its ground below the words, and the words are on it.
  const Rgb grounds[4] = {{160, 160, 160}, {72, 72, 72}, {0, 0, 0}, {240, 208, 48}};
  for (int state = 1; state <= 4; ++state) {
    SCOPED_TRACE(state);
    const CxImage button = Png(images / "BUTTONS/GO" / ("0" + std::to_string(state) + ".PNG"));
    ASSERT_TRUE(button.IsValid());
    if (state != 3) {
      EXPECT_EQ(PixelAt(button, 60, 37), grounds[state - 1]);
    }
    const Rgb ground = PixelAt(button, 60, 37);
    EXPECT_GT(Differing(button, ground, 20, 8, 100, 32), 60) << "no words on the button";
    EXPECT_EQ(PixelAt(button, 0, 0), kMagenta);
  }

  // Words alone: every pixel is the key or the ink, never a blend of the two.
  for (const char* item : {"NUMBERS/X/00.PNG", "NUMBERS/X/01.PNG"}) {
    SCOPED_TRACE(item);
    const CxImage digit = Png(images / item);
    ASSERT_TRUE(digit.IsValid());
    int ink = 0;
    for (long y = 0; y < 22; ++y)
      for (long x = 0; x < 16; ++x) {
        const Rgb p = PixelAt(digit, x, y);
        ASSERT_TRUE((p == kMagenta || p == Rgb{0xE0, 0xB0, 0x30})) << x << "," << y;
        ink += p != kMagenta;
      }
    EXPECT_GT(ink, 15);
  }
  // Different digits are different pictures.
  EXPECT_NE(FileText(images / "NUMBERS/X/00.PNG"), FileText(images / "NUMBERS/X/01.PNG"));

  // A plain caption line never covers a lot outline's inside: the house under it must show.
  const CxImage outline = Png(images / "HOUSES/MOUSE/HOVER/HOUSE1/01.PNG");
  ASSERT_TRUE(outline.IsValid());
  EXPECT_EQ(PixelAt(outline, 20, 20), kMagenta);
  EXPECT_FALSE(PixelAt(outline, 20, 0) == kMagenta);

  // A plain line: its tint and nothing written on it.
  const CxImage plate = Png(images / "BAR/PLATE/01.PNG");
  ASSERT_TRUE(plate.IsValid());
  EXPECT_EQ(Differing(plate, {0x30, 0x60, 0xD0}, 8, 4, 192, 26), 0);
}

// "{n}" is the number of a numbered set; its twin with further words in its name shows the same.
TEST_F(Words, ANumberedSetsTwinShowsItsNumberAndNoMore) {
  const Result r = Build("GAME_LEVELS_L03\t1\t40x40\tPNG\tbutton\t\n"
                         "GAME_LEVELS_L03_PERFECT\t1\t40x40\tPNG\tbutton\t\n"
                         "GAME_LEVELS_L12\t1\t40x40\tPNG\tbutton\t\n",
                         "GAME_LEVELS_L*\t*\tbutton\t{n}\n" + std::string(kCaptions));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const fs::path levels = root / "stage/GAME/IMAGES/LEVELS";
  EXPECT_EQ(FileText(levels / "L03/PERFECT/01.PNG"), FileText(levels / "L03/01.PNG"));
  EXPECT_NE(FileText(levels / "L12/01.PNG"), FileText(levels / "L03/01.PNG"));
}

TEST_F(Words, AFrameNoRuleDrawsIsAMarkedMissingPictureAndListed) {
  const Result r = Build(kImages, kCaptions);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(FileText(root / "missing.txt"), "GAME_NOBODY_DRAWS 1\nGAME_NOBODY_DRAWS 2\n");
  EXPECT_NE(r.output.find("2 frames have no drawing rule"), std::string::npos) << r.output;
  const CxImage marker = Png(root / "stage/GAME/IMAGES/NOBODY/DRAWS/01.PNG");
  ASSERT_TRUE(marker.IsValid());
  // A red cross through the middle and a red border, keyed corners as any keyed picture.
  const Rgb red = {208, 24, 24};
  EXPECT_EQ(PixelAt(marker, 30, 20), red);
  EXPECT_EQ(PixelAt(marker, 30, 0), red);
  EXPECT_EQ(PixelAt(marker, 0, 20), red);
  EXPECT_EQ(PixelAt(marker, 0, 0), kMagenta);
  EXPECT_EQ(PixelAt(marker, 30, 8), (Rgb{224, 224, 224}));

  // Without a caption table every frame but the outline is missing (the table's own, counted here,
  // and the building pictures), and the build still succeeds.
  fs::remove_all(root / "stage");
  fs::remove(root / "tables/captions.tsv");
  const Result bare = Build(kImages, "");
  ASSERT_EQ(bare.exitCode, 0) << bare.output;
  std::istringstream lines(FileText(root / "missing.txt"));
  int missing = 0;
  for (std::string line; std::getline(lines, line);)
    for (const char* set : {"GAME_BUTTONS_GO ", "GAME_NUMBERS_X ", "GAME_BAR_PLATE ", "GAME_NOBODY_DRAWS "})
      missing += line.rfind(set, 0) == 0;
  EXPECT_EQ(missing, 4 + 2 + 1 + 2);
}

TEST_F(Words, ABadCaptionTableIsRefusedByFileAndLineWritingNothing) {
  struct Row {
    const char* line;
    const char* says;
  } rows[] = {
      {"GAME_BUTTONS_GO\t*\tbutton", "words are needed"},
      {"GAME_BUTTONS_GO\t*\tshiny\tGo", "unknown look: shiny"},
      {"GAME_BUTTONS_GO\t1-x\tbutton\tGo", "bad frames: 1-x"},
      {"GAME_BUTTONS_GO\t*\tbutton\t@1,2,3 Go", "a box is @X,Y,W,H"},
      {"GAME_BUTTONS_GO\t*\tplain\tGo", "a plain line has no words"},
      {"GAME_*_GO\t*\tbutton\tGo", "\"*\" may only end a set name"},
      {"GAME_BUTTONS_GO\t*\tkey:E0B0\tGo", "unknown look: key:E0B0"},
      {"GAME_BUTTONS_GO\tGo", "expected set, frames, look and words"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    fs::remove_all(root / "stage");
    const Result r = Build(kImages, std::string("# comment\n") + row.line + "\n");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("captions.tsv:2: " + std::string(row.says)), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(root / "stage/GAME")) << "a bad table wrote pictures";
  }
  // The same frames twice: the second line is the fault.
  fs::remove_all(root / "stage");
  const Result twice = Build(kImages, "GAME_BUTTONS_GO\t1-2\tbutton\tGo\nGAME_BUTTONS_GO\t2-4\tbutton\tGo\n");
  EXPECT_EQ(twice.exitCode, 1);
  EXPECT_NE(twice.output.find("captions.tsv:2: frames of GAME_BUTTONS_GO already captioned on line 1"),
            std::string::npos)
      << twice.output;
}

TEST_F(Words, HelpPagesAreRefusedWhenMalformed) {
  WriteText(root / "tables/helppages.tsv", "1\tTitle\tText\n1\tAgain\tText\n");
  Result r = Build(kImages, kCaptions);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("helppages.tsv:2: page 1 twice"), std::string::npos) << r.output;
  WriteText(root / "tables/helppages.tsv", "0\tTitle\tText\n");
  r = Build(kImages, kCaptions);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("helppages.tsv:1: expected frame (1-99), title and text"), std::string::npos) << r.output;
}

// ---- The shipped set ----

TEST(ShippedWords, EveryFrameHasADrawingRule) {
  const fs::path list = ARDV_BINARY_DIR "/content/missing-pictures.txt";
  ASSERT_TRUE(fs::exists(list)) << "the content build writes the list of frames no rule draws";
  EXPECT_EQ(FileText(list), "") << "frames shown as the missing-picture marker";
}

// The pages the how-to-play book turns to are exactly the pages the table writes, so Next and
// Previous never land on a blank page and no written page is out of reach.
TEST(ShippedWords, HelpPagesCoverEveryPageTheBookShows) {
  std::set<int> shown;
  for (int mode = 0; mode < 2; ++mode)
    for (int page = 1; page <= CGameplayState::GetMaxTipFrame(mode); ++page)
      shown.insert(CGameplayState::GetPageFrame(page, mode));
  std::set<int> written;
  std::istringstream table(FileText(ARDV_SOURCE_DIR "/content/helppages.tsv"));
  for (std::string line; std::getline(table, line);)
    if (!line.empty() && line[0] != '#') written.insert(std::stoi(line));
  EXPECT_EQ(shown, written);
}

// Captions are English words: nothing in them reads like an archive set name or a frame label.
TEST(ShippedWords, CaptionsHoldNoArchiveName) {
  const std::regex archiveName("[A-Z0-9]{2,}_[A-Z0-9_]{2,}|#[0-9]{2}");
  for (const char* file : {"captions.tsv", "helppages.tsv"}) {
    std::istringstream table(FileText(fs::path(ARDV_SOURCE_DIR "/content") / file));
    int number = 0;
    for (std::string line; std::getline(table, line);) {
      ++number;
      if (line.empty() || line[0] == '#') continue;
      const size_t words = file == std::string("captions.tsv") ? line.find('\t', line.find('\t', line.find('\t') + 1) + 1)
                                                               : line.find('\t');
      if (words == std::string::npos) continue;
      EXPECT_FALSE(std::regex_search(line.substr(words), archiveName)) << file << ":" << number << ": " << line;
    }
  }
}

}  // namespace content_words
