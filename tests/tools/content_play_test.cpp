// The play screen's sample content: its picture and buttons, the how-to-play pages, and the themed
// building pictures the builder sizes from the game's building table, with the kinds each model
// has and lacks.
#include <gtest/gtest.h>

#include <string>

#include "base/fen/FenRezWrapRezMgr.h"
#include "base/rez/RezMgr.h"
#include "devices/display/ImageKit.h"
#include "game/town/HouseData.h"

namespace {

// Reads the play screen's items from the built archive and judges them by presence and pixel size
// alone. A missing picture is reported as 0 x 0, which lets the same size check serve for pictures
// that must exist and for those that must not. The expected building sizes come from the game's
// own table at run time, so a change there without rebuilt pictures shows up here.
const std::string kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";

class ContentPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mgr.Open(kArchive.c_str(), true, false));
    rez.Init(&mgr);
  }
  // Gives a copy of the item's bytes and frees the wrapper's buffer; an item that cannot be
  // fetched comes back empty.
  std::string Item(const std::string& name) {
    void* data = nullptr;
    LONG size = -1;
    if (!rez.Get(name.c_str(), &data, &size, nullptr, nullptr)) return {};
    std::string out(static_cast<char*>(data), static_cast<size_t>(size));
    delete[] static_cast<BYTE*>(data);
    return out;
  }
  // The size of a PNG item, or 0 x 0 when it is missing.
  std::pair<long, long> PngSize(const std::string& name) {
    const std::string bytes = Item(name);
    // Stops before the decoder sees zero bytes, so a missing item has a definite size to compare
    // with.
    if (bytes.empty()) return {0, 0};
    CxImage image(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), CxImage::kFormatPng);
    return {long(image.GetWidth()), long(image.GetHeight())};
  }
  // Pads to the two digits of the frame names: 4 gives "04" and 24 gives "24".
  static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

  CRezMgr mgr;
  CFenRezWrapRezMgr rez;
};

}  // namespace

TEST_F(ContentPlay, ThePlayScreenHasItsPictureButtonsAndPages) {
  EXPECT_FALSE(Item("play/screens/play.jpg").empty());
  for (const char* button : {"menu", "help", "skipentiretutorial"})
    for (int frame = 1; frame <= 4; ++frame)
      EXPECT_NE(PngSize(std::string("play/images/buttons/") + button + "/" + Two(frame) + ".png").first, 0)
          << button << " " << frame;
  for (int frame = 1; frame <= 24; ++frame)
    EXPECT_EQ(PngSize("game/images/tips/" + Two(frame) + "-il.png"), (std::pair<long, long>{700, 500})) << frame;
}

TEST_F(ContentPlay, BuildingPicturesHaveTheirModelsSizeAndKinds) {
  struct Case {
    int model;
    // Frames are numbered from 00, so 4 means 00 to 03 exist and 04 to 07 do not.
    int demolishFrames;  // 0: none, model 1's are used
    bool construct, upgrade, ani, power;
  } const cases[] = {
      {0, 8, false, false, false, false}, {1, 8, true, true, false, false},  {2, 4, true, true, true, false},
      {6, 4, true, true, false, false},   {16, 4, true, false, true, false}, {21, 8, true, false, false, false},
      {33, 0, true, false, false, false}, {36, 0, true, false, false, false}, {39, 8, true, false, false, true},
      {48, 4, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    int width = 0, height = 0, offset = 0;
    // The call also fills an offset, which plays no part in the comparison.
    ASSERT_TRUE(HD_GetModelRectInfo(c.model, &width, &height, &offset));
    const std::pair<long, long> size{width, height};
    const std::string folder = "maps/houses/normal/house" + std::to_string(c.model) + "/";
    for (int frame = 0; frame <= 4; ++frame) EXPECT_EQ(PngSize(folder + Two(frame) + ".png"), size) << frame;
    // The normal set ends at 04; a sixth frame must be missing.
    EXPECT_EQ(PngSize(folder + "05.png").first, 0);
    // Presence must match the count in both directions: with 8 each frame is there, with 4 the
    // last four are missing, with 0 none exists.
    for (int frame = 0; frame <= 7; ++frame)
      EXPECT_EQ(PngSize(folder + "demolish/" + Two(frame) + ".png").first != 0, frame < c.demolishFrames) << frame;
    // One frame stands for each kind of animation. A missing picture measures 0 x 0, never equals
    // the model's size and so satisfies a false flag; a true flag also demands the right size.
    EXPECT_EQ(PngSize(folder + "construct/07.png") == size, c.construct);
    EXPECT_EQ(PngSize(folder + "upgrade/04.png") == size, c.upgrade);
    EXPECT_EQ(PngSize(folder + "ani/04.png") == size, c.ani);
    EXPECT_EQ(PngSize(folder + "poweron/06.png") == size, c.power);
  }
  // The theme-independent paint sets of the houses.
  EXPECT_NE(PngSize("game/images/houses/models/common/house3/paintglow/06.png").first, 0);
  // Model 7 is the counterpart to model 3 above: it must have no paint set of its own.
  EXPECT_EQ(PngSize("game/images/houses/models/common/house7/paint/01.png").first, 0);
}
