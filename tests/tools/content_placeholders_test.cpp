// The generated part of the sample content as the game reads it: placeholder frames keyed in exact
// magenta with the button states' looks, the default header script, the
// manifest of every staged item, and no binary file among the content sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/fen/FenRezWrapRezMgr.h"
#include "base/rez/RezMgr.h"
#include "devices/display/ImageKit.h"
#include "framework/FenFim.h"

namespace {

namespace fs = std::filesystem;

// Checks the sample items through the resource manager and its wrapper, running the same
// parameterised tests on the built archive and on the staging folder, so both must answer to the
// same item names. The fixture opens the path it is given, fetches an item as bytes and decodes it
// as PNG; the tests then look at pixels counted from the top, or run a header script and look at
// the picture it draws. The last two tests use no manager: they walk folders on disk and compare
// the paths they collect with a list.
const std::string kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";
const std::string kStage = ARDV_BINARY_DIR "/content/stage";

// Binary mode keeps NUL bytes and line ends as they are on disk; a file that cannot be opened
// reads as an empty string.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Pixel (x, y) counted from the top.
Rgb PixelAt(const CxImage& image, long x, long y) {
  // CxImage counts its rows from the bottom: in a picture 48 high, row 0 from the top is asked for
  // as row 47.
  const RGBQUAD c = image.GetPixelColor(x, long(image.GetHeight()) - 1 - y);
  return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}
constexpr Rgb kMagenta = {255, 0, 255};

class SampleItems : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mgr.Open(GetParam().c_str(), true, false)) << GetParam();
    rez.Init(&mgr);
  }
  // Returns a copy of the item's bytes, or an empty string when the wrapper cannot get it, so a
  // missing item and an empty one look alike to the tests.
  std::string Item(const char* name) {
    void* data = nullptr;
    LONG size = -1;
    if (!rez.Get(name, &data, &size, nullptr, nullptr)) return {};
    std::string out(static_cast<char*>(data), static_cast<size_t>(size));
    // The buffer belongs to the caller after Get. It is deleted as BYTE because delete[] on a void
    // pointer is undefined.
    delete[] static_cast<BYTE*>(data);
    return out;
  }
  // A missing item reaches the decoder as zero bytes, so callers check IsValid() before they read
  // a size or a pixel.
  CxImage Picture(const char* name) {
    const std::string bytes = Item(name);
    return CxImage(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), CxImage::kFormatPng);
  }

  // Declared before the wrapper that is given its address, so it is destroyed after it.
  CRezMgr mgr;
  CFenRezWrapRezMgr rez;
};

TEST_P(SampleItems, KeyedFramesHaveExactMagentaCornersAndUnkeyedNone) {
  struct Row {
    const char* item;
    bool keyed;
  } rows[] = {
      {"game/images/00.png", true},
      {"game/images/buttons/ok/01.png", true},
      {"game/images/checkboxes/04.png", true},
      {"game/images/sliderknob/02-sm.png", true},
      {"game/images/messageboxes/03-il.png", true},
      {"game/images/messageboxheaders/default/36.png", true},
      {"game/images/messageboxes/29-il-nt.png", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item);
    const CxImage image = Picture(r.item);
    ASSERT_TRUE(image.IsValid());
    const long w = long(image.GetWidth()), h = long(image.GetHeight());
    // Only the first pair names its type; the braced ones after it take the same.
    for (auto [x, y] : {std::pair<long, long>{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
      EXPECT_EQ(PixelAt(image, x, y) == kMagenta, r.keyed) << x << "," << y;
    // The key appears only at the corners: the body and the label never take its colour.
    int magenta = 0;
    for (long y = 0; y < h; ++y)
      for (long x = 0; x < w; ++x) magenta += PixelAt(image, x, y) == kMagenta;
    // The bound is a count over the whole picture: 4 * 21 = 84 magenta pixels at most for a keyed
    // frame, and none at all for an unkeyed one.
    EXPECT_LE(magenta, r.keyed ? 4 * 21 : 0);
  }
}

TEST_P(SampleItems, LotOutlinesAreABorderWithTheKeyInside) {
  // Drawn over the house they frame: anything but the border would hide it.
  for (const char* item : {"game/images/houses/mouse/hover/house2/01.png",
                           "game/images/houses/mouse/selected/house2/02.png"}) {
    SCOPED_TRACE(item);
    const CxImage image = Picture(item);
    ASSERT_TRUE(image.IsValid());
    const long w = long(image.GetWidth()), h = long(image.GetHeight());
    EXPECT_FALSE(PixelAt(image, w / 2, 0) == kMagenta);
    EXPECT_FALSE(PixelAt(image, 0, h / 2) == kMagenta);
    EXPECT_FALSE(PixelAt(image, w - 1, h / 2) == kMagenta);
    EXPECT_FALSE(PixelAt(image, w / 2, h - 1) == kMagenta);
    // The border may be up to three pixels thick: in a picture 100 wide, columns 3 to 96 must be
    // pure key. ASSERT stops at the first wrong pixel instead of reporting thousands.
    for (long y = 3; y < h - 3; ++y)
      for (long x = 3; x < w - 3; ++x) ASSERT_EQ(PixelAt(image, x, y), kMagenta) << x << "," << y;
  }
}

TEST_P(SampleItems, ButtonStatesLookGreyDarkHatchedYellow) {
  // Below the label, clear of the corners.
  auto body = [](const CxImage& image, long x) { return PixelAt(image, x, long(image.GetHeight()) - 8); };
  for (const char* set : {"ok", "tips/previous", "ingamemenu/quitsave"}) {
    SCOPED_TRACE(set);
    const std::string folder = std::string("game/images/buttons/") + set + "/";
    const CxImage normal = Picture((folder + "01.png").c_str()), pressed = Picture((folder + "02.png").c_str()),
                  disabled = Picture((folder + "03.png").c_str()), lit = Picture((folder + "04.png").c_str());
    ASSERT_TRUE(normal.IsValid() && pressed.IsValid() && disabled.IsValid() && lit.IsValid());
    // One pixel stands for the whole face of each state: column 50, eight rows up from the bottom
    // edge.
    const Rgb n = body(normal, 50), p = body(pressed, 50), l = body(lit, 50);
    EXPECT_TRUE(n.r == n.g && n.g == n.b) << "normal is grey";
    EXPECT_TRUE(p.r == p.g && p.g == p.b && p.r < n.r) << "pressed is a darker grey";
    EXPECT_TRUE(l.r > 200 && l.g > 150 && l.b < 100) << "highlighted is yellow";
    // Collects the different red values over 20 columns of one row. A flat face would give one
    // value and a blended or shaded one more than two, so exactly two proves clean stripes.
    std::set<int> stripes;
    for (long x = 40; x < 60; ++x) stripes.insert(body(disabled, x).r);
    EXPECT_EQ(stripes.size(), 2u) << "disabled is hatched in two greys";
  }
}

TEST_P(SampleItems, DialogBoxesCarryTheirLabelsWhereTheControlsSit) {
  // The options box: words right of the full-screen check box and above the sound slider; the
  // default box, whose words the game draws, stays clean.
  const CxImage options = Picture("game/images/messageboxes/04-il.png");
  const CxImage plain = Picture("game/images/messageboxes/01-il.png");
  ASSERT_TRUE(options.IsValid() && plain.IsValid());
  // The box colour is sampled at a spot that must stay free of words; the counts below take any
  // pixel of another colour as lettering.
  const Rgb tint = PixelAt(options, 260, 200), plainTint = PixelAt(plain, 200, 200);
  int beside = 0, above = 0, elsewhere = 0, onPlain = 0;
  // Each label is looked for in a rectangle, here 92 by 24 pixels, and needs more than 100
  // differing pixels, so a few stray ones do not pass for words.
  for (long x = 88; x < 180; ++x)
    for (long y = 101; y < 125; ++y) beside += !(PixelAt(options, x, y) == tint);
  for (long x = 61; x < 160; ++x)
    for (long y = 258; y < 284; ++y) above += !(PixelAt(options, x, y) == tint);
  for (long x = 330; x < 500; ++x)
    for (long y = 160; y < 240; ++y) elsewhere += !(PixelAt(options, x, y) == tint);
  // A single pixel off the tint fails the default box, so the area keeps ten pixels or more away
  // from the left and top edges.
  for (long x = 10; x < 470; ++x)
    for (long y = 10; y < 270; ++y) onPlain += !(PixelAt(plain, x, y) == plainTint);
  EXPECT_GT(beside, 100);
  EXPECT_GT(above, 100);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(onPlain, 0);
}

TEST_P(SampleItems, DefaultHeaderScriptDrawsAKeyedBannerWithTheEmblem) {
  const std::string script = Item("game/images/messageboxheaders/default/01.fim");
  ASSERT_FALSE(script.empty());
  CxImage header;
  CFimDependancyInformation uses;
  // Besides drawing into header, the call notes in uses which pictures the script drew on; the
  // emblem's name is read back from there.
  EXPECT_GT(CreateImageFromFimData(&rez, script.data(), long(script.size()), header, 8, 24, nullptr, &uses, 0), 0);
  ASSERT_EQ(header.GetWidth(), 400u);
  ASSERT_EQ(header.GetHeight(), 48u);
  EXPECT_EQ(PixelAt(header, 0, 0), kMagenta);
  EXPECT_FALSE(PixelAt(header, 200, 20) == kMagenta);
  ASSERT_NE(uses.GetFirstImage(), nullptr);
  EXPECT_STREQ(uses.GetFirstImage(), "game/images/00.png");

  // The emblem lands at (8, 8) with its keyed corners left out, so the banner shows through them.
  const CxImage emblem = Picture("game/images/00.png");
  ASSERT_TRUE(emblem.IsValid());
  // Emblem pixel (16, 28) must turn up unchanged at (24, 36) in the header, which proves both the
  // offset and the colours.
  EXPECT_EQ(PixelAt(header, 8 + 16, 8 + 28), PixelAt(emblem, 16, 28));
  // Header pixel (8, 8) lies under the emblem's keyed corner (0, 0), and (6, 6) is banner outside
  // the emblem; they match only if the key was left out.
  EXPECT_EQ(PixelAt(header, 8, 8), PixelAt(header, 6, 6));
}

INSTANTIATE_TEST_SUITE_P(ArchiveAndFolder, SampleItems, ::testing::Values(kArchive, kStage),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           // A gtest name may hold only letters, digits and underscores, so the
                           // paths themselves cannot serve as names.
                           return p.param == kArchive ? std::string("Archive") : std::string("StagingFolder");
                         });

TEST(SampleContent, ManifestListsEveryStagedItem) {
  std::vector<std::string> staged;
  for (const auto& e : fs::recursive_directory_iterator(kStage))
    if (e.is_regular_file()) staged.push_back(fs::relative(e.path(), kStage).generic_string());
  // Directory iteration has no set order. Only this list is sorted, so the manifest itself must
  // already be in byte order of its paths.
  std::sort(staged.begin(), staged.end());

  std::ifstream manifest(ARDV_BINARY_DIR "/data/MANIFEST.sha256");
  ASSERT_TRUE(manifest);
  std::vector<std::string> listed;
  for (std::string line; std::getline(manifest, line);) {
    // 64 digits and two spaces make 66 characters, so a line must be longer to hold a path; a
    // blank line fails here too.
    ASSERT_GT(line.size(), 66u) << line;
    // The first character that is no lower-case hex digit must be at index 64: a shorter digest, a
    // longer one or capitals all fail. Only the digest's form is checked, not its value.
    EXPECT_EQ(line.find_first_not_of("0123456789abcdef"), 64u) << line;
    EXPECT_EQ(line.compare(64, 2, "  "), 0) << line;
    listed.push_back(line.substr(66));
  }
  EXPECT_EQ(listed, staged);
}

TEST(SampleContent, SourcesHoldNoBinaryFile) {
  std::vector<std::string> binary;
  for (const auto& e : fs::recursive_directory_iterator(ARDV_SOURCE_DIR "/content"))
    if (e.is_regular_file() && FileText(e.path()).find('\0') != std::string::npos)
      binary.push_back(e.path().string());
  // Compared with an empty list rather than by size, so a failure prints the offending paths.
  EXPECT_EQ(binary, std::vector<std::string>{});
}

}  // namespace
