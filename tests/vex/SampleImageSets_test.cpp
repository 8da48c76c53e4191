// The framework's image sets of the built sample content, loaded the way the game loads GAME/IMAGES:
// set names from folders, frames and sizes, the load-later, no-key and system-memory markers, and
// removal by prefix, from the packed archive and from its staging folder alike.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ImageTestUtil.h"

namespace {

// Both paths lie under the build directory, so the sample content has to be built before these
// tests run. They are the two parameters of the suite at the end, and each test runs once with
// each.
const std::string kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";
const std::string kStage = ARDV_BINARY_DIR "/content/stage";

// The page is filled with this before a frame is drawn, so a pixel that still has this value was
// left untouched by the drawing.
constexpr uint32_t kBack = RGBA(0x10, 0x20, 0x30, 0xFF);
constexpr DWORD kKeyed = 17;    // the frame's blit flags with its source key
// It differs from kKeyed by the key's bit alone: 17 = 16 + 1.
constexpr DWORD kNotKeyed = 16;

// One expected set whose frames all share one size. The frame numbers must be in rising order,
// because the first and last entries are compared with the set's first and last index; gaps
// between them are allowed.
struct SetRow {
  std::string name;
  std::vector<int> frames;
  int width, height;
};

// What the screens ask for, frames loaded with the folder.
std::vector<SetRow> LoadedSets() {
  std::vector<SetRow> rows = {
      {"GAME", {0}, 32, 32},
      // Frame 1 is the header script, a frame only once the game registers its script decoder.
      {"GAME_MESSAGEBOXHEADERS_DEFAULT", {3, 4, 7, 9, 10, 12, 29, 34, 36}, 400, 48},
      {"GAME_CHECKBOXES", {1, 2, 3, 4}, 24, 24},
  };
  for (const char* h : {"CASUALLOCKED", "CONTINUEWARNING", "DELETEPROFILE", "ENDCONFIRMATION", "HIGHSCORES",
                        "MAPLOCKED", "MOSSBAKERY", "QUITCONFIRMATION", "SKIPTUTORIALS"})
    rows.push_back({std::string("GAME_MESSAGEBOXHEADERS_") + h, {1}, 400, 48});
  // A part with an underscore stands for a nested folder: INGAMEMENU_RESUME is the folder RESUME
  // inside INGAMEMENU. The list has 31 names, and kButtonSets has to change with it.
  for (const char* b : {"OK", "CANCEL", "YES", "NO", "NEXT", "BACK", "MOREGAMES", "DLGNOTHANKS", "DLGSUBMIT",
                        "ONLINESUPPORT", "SEND", "CONTINUEGAME", "NEWGAME", "CONTINUE", "CONTINUEBIG", "CLEARRECORDS",
                        "MAINMENU", "NEXTCAMPAIGN", "PASSPORT", "PLAYCLOSE", "QUIT", "REPLAY", "INGAMEMENU_RESUME",
                        "INGAMEMENU_RESTART", "INGAMEMENU_OPTIONS", "INGAMEMENU_HELP", "INGAMEMENU_QUITSAVE",
                        "INGAMEMENU_PASSPORT", "TIPS_RESUME", "TIPS_NEXT", "TIPS_PREVIOUS"})
    rows.push_back({std::string("GAME_BUTTONS_") + b, {1, 2, 3, 4}, 108, 40});
  // The bottom bar's sets of one frame size (its tabs, whose plate and headers differ, are below).
  for (const char* t : {"MONEY", "WORKERS", "MATERIALS", "TECHS", "PLOT"})
    rows.push_back({std::string("GAME_BAR_TABS_") + t + "_CLEAN", {2, 3, 4}, 172, 48});
  rows.push_back({"GAME_BAR_TABS_FLASH", {1}, 172, 48});
  rows.push_back({"GAME_BAR_SPLASH_WHITE", {1, 2, 3, 4, 5, 6}, 96, 96});
  rows.push_back({"GAME_BAR_SPLASH_YELLOW", {1, 2, 3, 4, 5, 6}, 96, 96});
  rows.push_back({"GAME_BAR_MENUS_PLATES", {1}, 1002, 120});
  rows.push_back({"GAME_BAR_METERS", {1, 2}, 200, 16});
  for (const char* m : {"MONEY", "WORKERS", "MATERIALS", "TECHS", "REPAIRING", "UPGRADING", "CONSTRUCTING",
                        "DEMOLISHING", "INSPECTING", "PAINTING", "LANDSCAPING", "CLEANING", "ASSIGNING", "RESTORING",
                        "FIRE", "POLICE", "MEDIC", "SAVERING", "FANCIFYING"})
    rows.push_back({std::string("GAME_BAR_METERS_") + m, {1, 2}, 200, 16});
  return rows;
}
// The number of GAME_BUTTONS_ names in LoadedSets. The removal test expects exactly this many sets
// to go, so a button folder added to the content has to be counted here too.
constexpr int kButtonSets = 31;
// The bar's tabs: frame 1 the 1024 x 134 plate, frames 2-4 the 172 x 48 headers.
const char* const kBarTabSets[] = {"GAME_BAR_TABS_MONEY", "GAME_BAR_TABS_WORKERS", "GAME_BAR_TABS_MATERIALS",
                                   "GAME_BAR_TABS_TECHS", "GAME_BAR_TABS_PLOT"};

// One message box frame. Unlike the frames of a SetRow, each has its own size and may lack the
// source key.
struct BoxRow {
  int frame, width, height;
  bool keyed;
};
constexpr BoxRow kBoxes[] = {
    {1, 480, 280, true},  {3, 420, 470, true},  {4, 520, 440, true},  {7, 480, 300, true},
    {9, 480, 300, true},  {10, 480, 300, true}, {12, 480, 340, true}, {29, 760, 520, false},  // "-nt"
    {34, 480, 300, true}, {36, 480, 300, true},
};

// The parameter is the path that SetUp opens, either the packed file or the staging folder, so
// what a test expects must hold for both.
class SampleImageSets : public ImageTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // The same call opens a file or a folder. A path that does not open is a fatal failure here,
    // and the test body is then not run.
    ASSERT_TRUE(rez.Open(GetParam().c_str(), true, false)) << GetParam();
    // As the game loads its global sets at start-up.
    loaded = Images()->AddImageSets(Dir("GAME_IMAGES"), "GAME", "_");
  }
  // Keeps only the memory bits of the surface's caps and compares them for equality, so other caps
  // set on the surface do not matter. The frame must not be null.
  bool IsSystemMemory(CImage* frame) {
    return (frame->GetSurface()->GetSurface()->Caps() & kMemoryCaps) == DDSCAPS_SYSTEMMEMORY;
  }
  // Loads box n from the archive on first use and answers the frame already in the set after that;
  // a number with no box gives null. It reads through `rez`, which therefore has to be open.
  CImage* LoadBox(int n) { return Images()->LoadImage("GAME_MESSAGEBOXES", n, &rez, "GAME_IMAGES_MESSAGEBOXES"); }

  // The number of sets the folder load in SetUp reported.
  int loaded = 0;
};

TEST_P(SampleImageSets, FoldersBecomeTheNamedSetsWithTheirFrames) {
  const std::vector<SetRow> rows = LoadedSets();
  // Those rows, the bar's tabs, the slider and the message boxes left for later, beside the sets
  // other screens add to the same folder; every folder loaded is one named set.
  const int tabs = int(std::size(kBarTabSets));
  // A lower bound, since other folders may join the content: 72 rows, 5 tabs, the slider and the
  // message boxes make at least 79.
  EXPECT_GE(loaded, int(rows.size()) + tabs + 2);
  // Nothing else has registered a set at this point, so the manager's total must equal the number
  // the load reported.
  EXPECT_EQ(Images()->GetNumImageSets(), loaded);
  for (const char* tab : kBarTabSets)
    for (int n = 1; n <= 4; ++n) {
      CImage* frame = Images()->GetImage(tab, n);
      ASSERT_NE(frame, nullptr) << tab << " " << n;
      EXPECT_EQ(frame->GetWidth(), n == 1 ? 1024 : 172) << tab << " " << n;
      EXPECT_EQ(frame->GetHeight(), n == 1 ? 134 : 48) << tab << " " << n;
    }
  for (const SetRow& r : rows) {
    SCOPED_TRACE(r.name);
    CImageSet* set = Images()->GetImageSet(r.name.c_str());
    ASSERT_NE(set, nullptr);
    // Counts the frames present, not the span of their numbers: the DEFAULT headers run from 3 to
    // 36 but hold 9 frames.
    EXPECT_EQ(set->GetNumValidImages(), int(r.frames.size()));
    EXPECT_EQ(set->GetFirstImageIndex(), r.frames.front());
    EXPECT_EQ(set->GetLastImageIndex(), r.frames.back());
    EXPECT_FALSE(set->HasDelayLoadImages());
    for (int n : r.frames) {
      CImage* frame = set->GetImage(n);
      ASSERT_NE(frame, nullptr) << "frame " << n;
      EXPECT_EQ(frame->GetWidth(), r.width) << "frame " << n;
      EXPECT_EQ(frame->GetHeight(), r.height) << "frame " << n;
      EXPECT_EQ(frame->GetBltFastTrans(), kKeyed) << "frames loaded with their folder are keyed";
    }
  }
  EXPECT_EQ(Images()->GetImage("GAME_MESSAGEBOXHEADERS_DEFAULT", 1), nullptr)
      << "without a script decoder the header script is not a frame";

  // Checked apart from the rows because its two frames, knob and track, differ in size.
  CImageSet* slider = Images()->GetImageSet("GAME_SLIDERKNOB");
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(slider->GetImage(1), nullptr);
  ASSERT_NE(slider->GetImage(2), nullptr);
  EXPECT_GT(slider->GetImage(2)->GetWidth(), slider->GetImage(1)->GetWidth()) << "the track is wider than the knob";

  // Folders that hold only folders give no set of their own.
  for (const char* none : {"GAME_BUTTONS", "GAME_BUTTONS_INGAMEMENU", "GAME_BUTTONS_TIPS", "GAME_MESSAGEBOXHEADERS"})
    EXPECT_FALSE(Images()->ExistImageSet(none)) << none;
}

TEST_P(SampleImageSets, OnlyTheSliderTrackIsInSystemMemory) {
  std::vector<std::pair<std::string, int>> inSystemMemory;
  std::vector<SetRow> rows = LoadedSets();
  // The size is left at 0 x 0 because this test reads only names and frame numbers.
  rows.push_back({"GAME_SLIDERKNOB", {1, 2}, 0, 0});
  for (const SetRow& r : rows)
    for (int n : r.frames)
      if (CImage* frame = Images()->GetImage(r.name.c_str(), n); frame && IsSystemMemory(frame))
        inSystemMemory.emplace_back(r.name, n);
  // Comparing the whole list catches both faults: a track that is not in system memory, and
  // another scanned frame that is.
  EXPECT_EQ(inSystemMemory, (std::vector<std::pair<std::string, int>>{{"GAME_SLIDERKNOB", 2}}));
}

TEST_P(SampleImageSets, MessageBoxesLoadOnDemand) {
  CImageSet* boxes = Images()->GetImageSet("GAME_MESSAGEBOXES");
  ASSERT_NE(boxes, nullptr) << "a set of frames left for later still registers";
  // The set exists by name with no frames in it, and the delay-load mark is what tells it from a
  // set that is simply empty.
  EXPECT_EQ(boxes->GetNumImages(), 0);
  EXPECT_TRUE(boxes->HasDelayLoadImages());

  for (const BoxRow& r : kBoxes) {
    SCOPED_TRACE(r.frame);
    // GetImage only looks a frame up. It does not load one, so it stays null until LoadImage has
    // been called for that number.
    EXPECT_EQ(boxes->GetImage(r.frame), nullptr);
    CImage* frame = LoadBox(r.frame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(boxes->GetImage(r.frame), frame);
    EXPECT_EQ(frame->GetWidth(), r.width);
    EXPECT_EQ(frame->GetHeight(), r.height);
    EXPECT_EQ(frame->GetBltFastTrans(), r.keyed ? kKeyed : kNotKeyed);
    EXPECT_FALSE(IsSystemMemory(frame));
    EXPECT_EQ(LoadBox(r.frame), frame) << "a second request answers the frame already there";
  }
  // Each box was requested twice, so this count also shows that the second requests added nothing.
  EXPECT_EQ(boxes->GetNumValidImages(), int(std::size(kBoxes)));
  EXPECT_EQ(LoadBox(2), nullptr) << "no such box";
}

TEST_P(SampleImageSets, KeyedCornersShowThePageAndTheUnkeyedBoxCoversIt) {
  // The two boxes are loaded while this table is built, and the other frames came with SetUp. The
  // null check waits until the loop, where the trace names the row.
  struct Row {
    const char* what;
    CImage* frame;
    bool cornerShowsPage;
  } rows[] = {
      {"button", Images()->GetImage("GAME_BUTTONS_OK", 1), true},
      {"header", Images()->GetImage("GAME_MESSAGEBOXHEADERS_HIGHSCORES", 1), true},
      {"keyed box", LoadBox(1), true},
      {"box without key", LoadBox(29), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_NE(r.frame, nullptr);
    // Filled again for each row; otherwise the corner could still show the frame drawn before.
    Work()->Fill(kBack);
    // Frames draw centred on the point: this puts the top left corner at the page's.
    r.frame->Draw(Work(), r.frame->GetWidth() / 2, r.frame->GetHeight() / 2, 0);
    EXPECT_EQ(PagePixel(Work(), 0, 0) == kBack, r.cornerShowsPage);
    // The point (40, 30) lies inside even the smallest frame here, the 108 x 40 button.
    EXPECT_NE(PagePixel(Work(), 40, 30), kBack) << "the body covers the page";
  }
}

TEST_P(SampleImageSets, RemovalByPrefixTakesTheButtonSetsAlone) {
  // Puts one frame loaded on demand in place, so that the removal below has something of that kind
  // to leave alone.
  ASSERT_NE(LoadBox(1), nullptr);
  const int before = Images()->GetNumImageSets();
  // The separator is part of the match: only names beginning with GAME_BUTTONS_ go.
  EXPECT_EQ(Images()->RemoveImageSets("GAME_BUTTONS", "_"), kButtonSets);
  EXPECT_EQ(Images()->GetNumImageSets(), before - kButtonSets);
  EXPECT_EQ(Images()->ExistPrefix("GAME_BUTTONS"), 0);
  for (const char* kept : {"GAME", "GAME_CHECKBOXES", "GAME_SLIDERKNOB", "GAME_MESSAGEBOXES",
                           "GAME_MESSAGEBOXHEADERS_DEFAULT", "GAME_MESSAGEBOXHEADERS_SKIPTUTORIALS"})
    EXPECT_TRUE(Images()->ExistImageSet(kept)) << kept;
  EXPECT_NE(Images()->GetImage("GAME_MESSAGEBOXES", 1), nullptr) << "a frame loaded on demand stays";

  // What is left, less the set GAME itself, whose name has no separator after the prefix. With 79
  // sets at the start this would be 79 - 31 - 1 = 47.
  EXPECT_EQ(Images()->RemoveImageSets("GAME", "_"), before - kButtonSets - 1);
  EXPECT_EQ(Images()->GetNumImageSets(), 1) << "the set named exactly the prefix stays";
  EXPECT_TRUE(Images()->ExistImageSet("GAME"));
}

// The function supplies the suffix of each test's name, because gtest accepts only letters, digits
// and underscores there and a path has other characters. Suffixes must also differ, so a third
// path would need a name of its own.
INSTANTIATE_TEST_SUITE_P(ArchiveAndFolder, SampleImageSets, ::testing::Values(kArchive, kStage),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           return p.param == kArchive ? std::string("Archive") : std::string("StagingFolder");
                         });

}  // namespace
