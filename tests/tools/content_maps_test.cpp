// The built sample maps: every level of every track builds its town from its plots file and its
// layout, the plots files carry the cases they are there for, the layout cases of the tests'
// fixture levels (laid over the archive) place what they describe, and the damaged map fixtures are
// cut or ignored as the town's readers promise.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/fen/FenInfo.h"
#include "FixtureLevels.h"
#include "base/rez/RezMgr.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/play/PlayState.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

extern CVex g_Vex;

namespace {

const std::string kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";

class ContentMaps : public ::testing::Test {
 protected:
  // The map draws into the archive's map frames on a screen-sized engine, as in play.
  void SetUp() override {
    ASSERT_TRUE(g_RezMgr.Open(kArchive.c_str(), true, false));
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    ASSERT_TRUE(g_Vex.Init(reinterpret_cast<HWND>(&window), 1024, 768, 32, VEXF_WINDOWED));
    for (const char* set : {"DUMMY_MAPS", "MAP_TITLE"}) {
      const std::string name = std::string("GAME_") + set;
      CRezDir* dir = g_RezMgr.GetDirFromPath((std::string("GAME_IMAGES_") + set).c_str());
      ASSERT_NE(dir, nullptr) << set;
      ASSERT_GT(g_Vex.GetImageMgr()->AddImageSet(dir, name.c_str()), 0) << set;
    }
    g_pTownEngine = &g_Vex;
  }
  void TearDown() override {
    g_MapMgr.Term();
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    g_RezMgr.Close();
    g_LevelMgr.Clear();
    g_nTrack = 1;
  }
  // Builds the town of a level the way the play screen does.
  static bool BuildLevel(int track, int level) {
    g_nTrack = track;
    g_LevelMgr.Init(level, track == 5 ? 1 : 0, track);
    return g_MapMgr.Init(g_LevelMgr.GetMapID(), level);
  }
};

}  // namespace

TEST_F(ContentMaps, EveryLevelBuildsItsTown) {
  const int levels[][2] = {{1, 3}, {2, 45}, {3, 10}, {4, 10}, {5, 6}, {7, 2}};
  for (const auto& t : levels) {
    for (int level = 1; level <= t[1]; ++level) {
      SCOPED_TRACE(std::to_string(t[0]) + "/" + std::to_string(level));
      ASSERT_TRUE(BuildLevel(t[0], level));
      // Every plot is in the sequence.
      int listed = 0;
      for (int i = 0; i < kMapMaxPlots; ++i) listed += g_MapMgr.GetSequenceArray()[i] >= 0;
      EXPECT_GE(listed, g_MapMgr.GetNumPlots());
    }
  }
  EXPECT_TRUE(BuildLevel(3, 30));
}

TEST_F(ContentMaps, PlotsFilesCarryTheirCases) {
  // Map 02 reads 24 sections, one of them without a position.
  const int plots[] = {0, 12, 23, 8, 16, 20, 24};
  for (int map = 1; map <= 6; ++map) {
    char item[16];
    std::snprintf(item, sizeof item, "PLOTS%02i", map);
    g_MapMgr.Term();
    ASSERT_TRUE(g_MapMgr.InitPlots(item)) << map;
    EXPECT_EQ(g_MapMgr.GetNumPlots(), plots[map]) << map;
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) EXPECT_GE(g_MapMgr.GetPlotAtIndex(i)->GetNumPathPoints(), 2);
  }
  // Map 01: two fountains and a sprite without a position; the one without an image is skipped.
  g_nTrack = 2;
  g_LevelMgr.SetLevel(30, 0, 2);
  g_MapMgr.Term();
  ASSERT_TRUE(g_MapMgr.InitPlots("PLOTS01"));
  EXPECT_EQ(g_MapMgr.GetNumSprites(), 3);
  EXPECT_EQ(g_MapMgr.GetMapSprite(2)->GetX(), -999);
  // Map 02: two prime lots and a route of all 32 points, whose closing point is dropped.
  g_MapMgr.Term();
  ASSERT_TRUE(g_MapMgr.InitPlots("PLOTS02"));
  EXPECT_EQ(g_MapMgr.GetNumPrimePlots(), 2);
  int full = 0;
  for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) full += g_MapMgr.GetPlotAtIndex(i)->GetNumPathPoints() == 32;
  EXPECT_EQ(full, 1);
}

TEST_F(ContentMaps, LayoutsPlaceWhatTheyDescribe) {
  // Track 1, level 2 (the tutorial's own): four Bungalows of the game's and two of the player's.
  ASSERT_TRUE(BuildLevel(1, 2));
  EXPECT_EQ(g_MapMgr.GetNumHouseModelOwnedByGame(1), 4);
  EXPECT_EQ(g_MapMgr.GetNumPlotsEx(kPlotNormal, 1, kHouseTypeHouse), 2);
  // The layout cases live in the fixture levels, laid over the career's.
  ASSERT_TRUE(FixtureLevels_LayOver(g_RezMgr));
  // Models 49 and -5 place nothing, and their plots still count: two Bungalows of the player's
  // and three houses of the game's on the eight plots of map 03.
  ASSERT_TRUE(BuildLevel(2, 3));
  EXPECT_EQ(g_MapMgr.GetNumPlots(), 8);
  EXPECT_EQ(g_MapMgr.GetNumPlotsEx(kPlotNormal, 1, kHouseTypeHouse), 2);
  EXPECT_EQ(g_MapMgr.GetNumHouseModelOwnedByGame(2), 3);
  EXPECT_EQ(g_MapMgr.GetNumEmptyPlots(), 3);
  // Counts beyond the free plots fill the map and stop.
  ASSERT_TRUE(BuildLevel(2, 4));
  EXPECT_EQ(g_MapMgr.GetNumEmptyPlots(), 0);
  // Run-down houses, one of them the player's.
  ASSERT_TRUE(BuildLevel(2, 5));
  EXPECT_GE(g_MapMgr.GetNumRundownHousesOwnedByGame(), 1);
  EXPECT_EQ(g_MapMgr.GetNumPlotsEx(kPlotRundown, 1, kHouseTypeHouse), 1);
  // The player's bank.
  ASSERT_TRUE(BuildLevel(2, 7));
  EXPECT_TRUE(g_MapMgr.IsHouseModelOwnedByPlayer(7));
}

TEST_F(ContentMaps, DamagedMapFixturesAreCutOrIgnored) {
  auto parse = [](const char* name, CFenInfo& info) {
    std::ifstream in(std::string(ARDV_BINARY_DIR "/fixtures/bad/") + name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return !text.empty() && info.LoadFromBuf(text.data(), int32_t(text.size()));
  };
  g_nTrack = 2;
  g_LevelMgr.SetLevel(30, 0, 2);
  CFenInfo thirty, path, layout;
  ASSERT_TRUE(parse("PLOTSNUMPLOTS30.FIF", thirty));
  ASSERT_TRUE(parse("PLOTS33PATHPOINTS.FIF", path));
  ASSERT_TRUE(parse("LAYOUTMODEL49.FIF", layout));
  g_MapMgr.Term();
  ASSERT_TRUE(g_MapMgr.InitPlotsFromInfo(thirty));
  EXPECT_EQ(g_MapMgr.GetNumPlots(), 24);
  g_MapMgr.Term();
  ASSERT_TRUE(g_MapMgr.InitPlotsFromInfo(path));
  ASSERT_EQ(g_MapMgr.GetNumPlots(), 1);
  EXPECT_EQ(g_MapMgr.GetPlotAtIndex(0)->GetNumPathPoints(), 32);
  EXPECT_EQ(g_MapMgr.GetPlotAtIndex(0)->GetPathPoint(31).x, 132);
  g_MapMgr.Term();
  ASSERT_TRUE(g_MapMgr.InitPlots("PLOTS01"));
  ASSERT_TRUE(g_MapMgr.InitLayoutFromInfo(layout));
  // Model 49 places nothing; the rest of the layout still stands.
  EXPECT_FALSE(g_MapMgr.GetPlotAtIndex(0)->GetHouse()->IsValid());
  EXPECT_EQ(g_MapMgr.GetPlotAtIndex(1)->GetHouseModel(), 1);
}

TEST_F(ContentMaps, EveryMapHasItsBackground) {
  // Backgrounds 01-04 are PNG, 05 JPG only, 06 JP2 only; each fills the map frames.
  CRezDir* dir = g_RezMgr.GetDirFromPath("MAPS_IMAGES_BACKGROUNDS");
  ASSERT_NE(dir, nullptr);
  EXPECT_NE(dir->GetRez("BACKGROUND01", CRezMgr::StrToType("JPG")), nullptr);
  for (int map = 1; map <= 6; ++map) {
    char name[16];
    std::snprintf(name, sizeof name, "BACKGROUND%02i", map);
    SCOPED_TRACE(name);
    ASSERT_TRUE(g_MapMgr.GetMapDisplay()->Init(name, "NORMAL"));
    CImage* clean = g_Vex.GetImageMgr()->GetImage("GAME_DUMMY_MAPS", 0);
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(clean->GetWidth(), 1024);
    EXPECT_EQ(clean->GetHeight(), 768);
  }
  EXPECT_FALSE(g_MapMgr.GetMapDisplay()->Init("BACKGROUND07", "NORMAL"));
}
