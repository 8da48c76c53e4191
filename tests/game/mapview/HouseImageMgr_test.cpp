// Themed house images: set names, the theme's case-blind change that drops the old theme's sets,
// lazy loading of a model's kinds from the archive (a missing kind skipped) and the save field.
#include "game/mapview/HouseImageMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RezPackTree.h"
#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/ImageWriters.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Vex.h"

namespace {

using rez_test::Dir;
using rez_test::Item;

std::string Frame() {
  ImageRgba image(8, 8);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 200;
  std::vector<BYTE> out;
  EXPECT_TRUE(ImageWrite_Png(image, PngKind::Rgb, false, out));
  return std::string(out.begin(), out.end());
}

HWND Window() {
  static int window;
  return reinterpret_cast<HWND>(&window);
}

class HouseImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    ASSERT_TRUE(g_Vex.Init(Window(), 64, 48, 32, VEXF_WINDOWED | VEXF_NOSOUND));
    // Model 5 of the normal theme: the building and its landscape kind; no paint kind.
    const CRezPackDir root = Dir(
        "", {},
        {Dir("MAPS", {},
             {Dir("HOUSES", {},
                  {Dir("NORMAL", {},
                       {Dir("HOUSE5", {Item("00", "PNG", Frame())},
                            {Dir("LANDSCAPE", {Item("00", "PNG", Frame()), Item("01", "PNG", Frame())})})}),
                   Dir("SNOW", {}, {Dir("HOUSE5", {Item("00", "PNG", Frame())})})})})});
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(archive.data(), archive.size()));
    mgr.Init();
  }
  void TearDown() override {
    mgr.Term();
    g_Vex.Term();
    DDraw_PurgeReleased();
    g_RezMgr.Close();
  }
  static bool Has(const char* name) { return g_Vex.GetImageMgr()->ExistImageSet(name); }

  std::vector<BYTE> archive;
  CHouseImageMgr mgr;
};

}  // namespace

TEST_F(HouseImageTest, NamesAndFlags) {
  EXPECT_EQ(mgr.GetImageSetPrefixForModel(3), nullptr);
  ASSERT_TRUE(mgr.SetTheme("normal"));
  EXPECT_STREQ(mgr.GetImageSetNameForModelAndFlag(3, 32), "MAPS_HOUSES_NORMAL_HOUSE3_PAINT");
  EXPECT_STREQ(mgr.GetImageSetNameForModelAndFlag(3, 1), "MAPS_HOUSES_NORMAL_HOUSE3");
  EXPECT_EQ(mgr.GetImageSetNameForModelAndFlag(3, 3), nullptr);
  EXPECT_EQ(CHouseImageMgr::GetImageSetSuffixForFlag(4096), nullptr);
  int flags[12];
  ASSERT_EQ(CHouseImageMgr::SeperateSetFlags(24 | 4096, flags), 2);
  EXPECT_EQ(flags[0], 8);
  EXPECT_EQ(flags[1], 16);
}

TEST_F(HouseImageTest, KindsLoadLazilyAndAMissingKindIsSkipped) {
  EXPECT_FALSE(mgr.LoadHouseImageSets(5, 1));  // no theme yet
  EXPECT_TRUE(mgr.OnScreenChange());
  ASSERT_TRUE(mgr.SetTheme("Normal"));
  EXPECT_FALSE(Has("MAPS_HOUSES_NORMAL_HOUSE5"));
  EXPECT_TRUE(mgr.LoadHouseImageSets(5, 1 | 8 | 32));  // paint is missing: skipped
  EXPECT_TRUE(Has("MAPS_HOUSES_NORMAL_HOUSE5"));
  EXPECT_TRUE(Has("MAPS_HOUSES_NORMAL_HOUSE5_LANDSCAPE"));
  EXPECT_FALSE(Has("MAPS_HOUSES_NORMAL_HOUSE5_PAINT"));
  EXPECT_FALSE(mgr.LoadHouseImageSet(5, 32));
  EXPECT_FALSE(mgr.LoadHouseImageSet(5, 3));   // a mask, not a flag
  EXPECT_FALSE(mgr.LoadHouseImageSets(49, 1));  // no such model
  EXPECT_FALSE(mgr.LoadHouseImageSets(5, 0));
  EXPECT_TRUE(mgr.LoadHouseImageSet(5, 8));     // already there
  EXPECT_TRUE(mgr.OnScreenChange());

  ASSERT_TRUE(mgr.SetTheme("NORMAL"));  // the same theme: nothing dropped
  EXPECT_TRUE(Has("MAPS_HOUSES_NORMAL_HOUSE5"));
  ASSERT_TRUE(mgr.SetTheme("snow"));  // another: the old theme's sets go
  EXPECT_FALSE(Has("MAPS_HOUSES_NORMAL_HOUSE5"));
  EXPECT_FALSE(Has("MAPS_HOUSES_NORMAL_HOUSE5_LANDSCAPE"));
  EXPECT_TRUE(mgr.LoadHouseImageSet(5, 1));
  EXPECT_TRUE(Has("MAPS_HOUSES_SNOW_HOUSE5"));
  EXPECT_FALSE(mgr.SetTheme(nullptr));
}

// Several plots' kinds asked for at once: each set loads once with all its frames, whatever else
// the list holds (a kind asked twice, a missing kind, a model out of range, a mask, a set held already).
TEST_F(HouseImageTest, AListOfKindsLoadsEachOnceAndSkipsTheRest) {
  mgr.LoadHouseImageSetList({{5, 1}});  // no theme yet
  EXPECT_FALSE(Has("MAPS_HOUSES_NORMAL_HOUSE5"));
  ASSERT_TRUE(mgr.SetTheme("normal"));
  ASSERT_TRUE(mgr.LoadHouseImageSet(5, 1));
  mgr.LoadHouseImageSetList({{5, 8}, {5, 32}, {49, 1}, {-1, 1}, {5, 3}, {5, 8}, {5, 1}});
  CImageMgr* images = g_Vex.GetImageMgr();
  ASSERT_TRUE(Has("MAPS_HOUSES_NORMAL_HOUSE5_LANDSCAPE"));
  EXPECT_EQ(images->GetImageSet("MAPS_HOUSES_NORMAL_HOUSE5_LANDSCAPE")->GetNumValidImages(), 2);
  EXPECT_EQ(images->GetImageSet("MAPS_HOUSES_NORMAL_HOUSE5")->GetNumValidImages(), 1);
  EXPECT_FALSE(Has("MAPS_HOUSES_NORMAL_HOUSE5_PAINT"));
  EXPECT_FALSE(Has("MAPS_HOUSES_NORMAL_HOUSE49"));
}

TEST_F(HouseImageTest, SaveFieldIsZeroFilledAndNeedsItsTerminator) {
  ASSERT_TRUE(mgr.SetTheme("a-long-name-then-a-short-one"));
  ASSERT_TRUE(mgr.SetTheme("snow"));
  std::vector<BYTE> field(kHouseThemeRoom, 0xEE);
  ASSERT_EQ(mgr.Save(field.data(), field.data() + field.size()), field.data() + field.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(field.data())), "SNOW");
  for (size_t i = 4; i < field.size(); ++i) EXPECT_EQ(field[i], 0) << i;
  EXPECT_EQ(mgr.Save(field.data(), field.data() + field.size() - 1), nullptr);

  CHouseImageMgr other;
  ASSERT_EQ(other.Load(field.data(), field.data() + field.size()), field.data() + field.size());
  EXPECT_STREQ(other.GetTheme(), "SNOW");
  std::vector<BYTE> unterminated(kHouseThemeRoom, 'A');
  EXPECT_EQ(other.Load(unterminated.data(), unterminated.data() + unterminated.size()), nullptr);
  EXPECT_STREQ(other.GetTheme(), "SNOW");
  std::vector<BYTE> empty(kHouseThemeRoom, 0);
  ASSERT_NE(other.Load(empty.data(), empty.data() + empty.size()), nullptr);
  EXPECT_STREQ(other.GetTheme(), "");
}
