// The composed map picture: loading the background, drawing plots into it, erasing and copying
// a single cell (the screen's last column included), its record, and the decorative map sprites.
#include "game/mapview/MapDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MapViewFixture.h"
#include "base/fen/FenInfo.h"
#include "base/fen/FenLog.h"
#include "base/fen/GameGlobals.h"
#include "game/bar/TopBar.h"
#include "game/mapview/MapSprite.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/MapGlobals.h"
#include "game/talk/TipMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "game/talk/MailMgr.h"

namespace {

// Checks the composed map picture by reading single pixels back from the memory device. Frame 0 of
// GAME_DUMMY_MAPS keeps the plain background and frame 1 is the working picture, so a pixel equal
// in both shows bare background, while a house colour shows a drawn plot. The flow under test is
// Init, then erasing and drawing plots into frame 1, then copying from there to the work and back
// pages. Sprites placed on the map and the saved records of both classes are tested at the end.
// Tests share global managers, so those that fill or strip them rely on SetUp building the engine
// anew.
class MapDisplay : public MapViewFixture {
 protected:
  void SetUp() override {
    MapViewFixture::SetUp();
    g_MailMgr.Term();
    g_MapPostedCommands.clear();
    ASSERT_TRUE(display.Init("BACKGROUND01", "normal"));
  }
  // A plot with a building of the model, at (x, y).
  CMapPlot& Plot(int x, int y, int model, int owner = 1) {
    // The one member plot is initialised again on each call, so a reference from an earlier call
    // sees the new building. EXPECT is used because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(plot.Init(0, x, y, 0));
    EXPECT_TRUE(plot.GetHouse()->Init(0, model, owner));
    return plot;
  }
  static uint32_t PagePixel(bool back, int x, int y) {
    CPageMgr* pages = g_Vex.GetPageMgr();
    return Pixel((back ? pages->GetBackPage() : pages->GetWorkPage())->GetSurface(), x, y);
  }

  // Fixture members are destroyed after TearDown, so the display and the plot outlive the engine
  // that GameEngine_Stop ends.
  CMapDisplay display;
  CMapPlot plot;
};

TEST_F(MapDisplay, InitLoadsTheBackgroundIntoBothFrames) {
  EXPECT_TRUE(display.IsValid());
  // Init was given "normal": the set name carries the theme in upper case, while GetTheme returns
  // it as it was passed.
  EXPECT_STREQ(display.GetHouseImageSet(), "MAPS_HOUSES_NORMAL");
  EXPECT_STREQ(display.GetCommonHouseImageSet(), "GAME_HOUSES_MODELS_COMMON");
  EXPECT_STREQ(display.GetTheme(), "normal");
  // The first column, one near the middle and the last column, so a background copied short on
  // either side would show.
  for (int x : {0, 500, 1023}) {
    EXPECT_NE(MapPixel(0, x, 300), 0u);
    EXPECT_EQ(MapPixel(1, x, 300), MapPixel(0, x, 300));
  }
}

TEST_F(MapDisplay, InitFailsWithoutAFittingBackground) {
  struct Case {
    const char* map;
    bool ok;
  } cases[] = {{"BACKGROUND02", false},  // half the frames' size
               {"BACKGROUND03", false},  // not in the archive
               {"BACKGROUND05", true},   // only as JPG
               {"", false}};
  // Each refusal is logged with its reason.
  const std::string logPath = ::testing::TempDir() + "mapdisplay-" + std::to_string(getpid()) + ".log";
  // The log is switched on for this test only; the flag is global and is reset at the end. The
  // process id in the file name keeps test processes running side by side from sharing a log.
  g_bUseAppLog = true;
  std::remove(logPath.c_str());
  ASSERT_TRUE(g_Log.Init(logPath.c_str(), true, false));
  // Reads the whole log so far, not just its last line. The check below therefore looks for the
  // quoted map name, which differs from case to case.
  auto lastLog = [&] {
    std::ifstream in(logPath);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const Case& c : cases) {
    CMapDisplay d;
    EXPECT_EQ(d.Init(c.map, "NORMAL"), c.ok) << c.map;
    if (!c.ok) {
      EXPECT_NE(lastLog().find(std::string("\"") + c.map + "\""), std::string::npos) << lastLog();
    }
  }
  EXPECT_NE(lastLog().find("no background"), std::string::npos);
  CMapDisplay d;
  EXPECT_FALSE(d.Init(nullptr, "NORMAL"));
  EXPECT_FALSE(d.Init("BACKGROUND01", nullptr));
  // The map frames without their working frame, then without the set.
  g_Vex.GetImageMgr()->GetImageSet("GAME_DUMMY_MAPS")->RemoveImage(1);
  // BACKGROUND01 itself loads, as SetUp showed, so this refusal can come only from the missing
  // working frame.
  EXPECT_FALSE(d.Init("BACKGROUND01", "NORMAL"));
  EXPECT_NE(lastLog().find("GAME_DUMMY_MAPS"), std::string::npos);
  g_Vex.GetImageMgr()->Remove(g_Vex.GetImageMgr()->GetImageSet("GAME_DUMMY_MAPS"));
  EXPECT_FALSE(d.Init("BACKGROUND01", "NORMAL"));
  EXPECT_FALSE(d.IsValid());
  g_Log.Term();
  g_bUseAppLog = false;
  std::remove(logPath.c_str());
}

TEST_F(MapDisplay, PlotPictureFollowsOwnerRundownPaintAndLandscaping) {
  // The pictures must exist before the table below is built, because its colours are read from
  // them there. A missing picture would give 0xFFFFFFFF, which no masked pixel equals, so the case
  // would fail rather than pass unseen.
  AddHouse(12, true);
  // The house frame is the owner plus 2 when rundown: a rundown house of owner 1 uses frame 3.
  // Paint replaces it only for owner 1. Jobs 3, 4 and 12 leave the lot bare, while job 7 keeps the
  // house picture.
  struct Case {
    const char* what;
    int owner;
    bool rundown;
    int paint;
    bool landscaped;
    int job;
    uint32_t centre;  // 0: the background stays
  } cases[] = {
      {"game's", 0, false, 0, false, 0, HouseColour(12, 0)},
      {"player's", 1, false, 0, false, 0, HouseColour(12, 1)},
      {"game's rundown", 0, true, 0, false, 0, HouseColour(12, 2)},
      {"player's rundown", 1, true, 0, false, 0, HouseColour(12, 3)},
      {"game's painted: no paint", 0, false, 3, false, 0, HouseColour(12, 0)},
      {"player's painted", 1, false, 3, false, 0, Colour("GAME_HOUSES_MODELS_COMMON_HOUSE12_PAINT", 3)},
      {"landscaped: its last frame on top", 1, false, 3, true, 0, Colour("MAPS_HOUSES_NORMAL_HOUSE12_LANDSCAPE", 2)},
      {"under construction", 1, false, 0, false, 3, 0},
      {"being demolished", 1, false, 0, false, 4, 0},
      {"being restored", 1, false, 0, false, 12, 0},
      {"being painted", 1, false, 0, false, 7, HouseColour(12, 1)},
  };
  for (const Case& c : cases) {
    CMapPlot& p = Plot(400, 300, 12, c.owner);
    p.GetHouse()->SetRundown(c.rundown);
    p.GetHouse()->SetPaintColor(c.paint);
    p.GetHouse()->SetLandscaped(c.landscaped);
    if (c.job) {
      ASSERT_TRUE(p.GetJob()->Init(0, c.job, 0, 1000, 1, 0, false)) << c.what;
    }
    // The cases share one lot, so the previous picture has to be wiped from frame 1 first.
    // Otherwise the cases that expect bare background would find the house drawn before them.
    ASSERT_TRUE(display.ErasePlot(&p));
    EXPECT_TRUE(display.DrawPlot(&p)) << c.what;
    // The 40-pixel house, the 10-pixel paint and the 6-pixel landscaping share this middle point,
    // so the pixel tells which of them was drawn last.
    EXPECT_EQ(MapPixel(1, 400, 300), c.centre ? c.centre : MapPixel(0, 400, 300)) << c.what;
    // The see-through border shows the background.
    EXPECT_EQ(MapPixel(1, 381, 300), MapPixel(0, 381, 300)) << c.what;
    p.TermJob();
  }
}

TEST_F(MapDisplay, WideModelStandsRightOfItsPointAndItsCellReachesFurther) {
  AddHouse(39);
  CMapPlot& p = Plot(400, 300, 39);
  ASSERT_TRUE(display.DrawPlot(&p));
  // The picture's middle lies 52 pixels right of the plot's point, which puts its left edge at 432
  // and leaves the point itself bare.
  EXPECT_EQ(MapPixel(1, 400 + 52, 300), HouseColour(39, 1));
  EXPECT_EQ(MapPixel(1, 400, 300), MapPixel(0, 400, 300));
  const RECT cell = CMapDisplay::CellOf(&p);
  // An ordinary cell reaches 73 pixels to either side. This one keeps 73 on the left but reaches
  // 178 on the right, 105 further.
  EXPECT_EQ(cell.right, 400 + 178);
  EXPECT_EQ(cell.left, 400 - 73);
}

// A building whose picture the map cannot find fails that plot only, but is not left out of the
// town unseen: the map shows the missing-picture marker where it stands and says so, once.
TEST_F(MapDisplay, MissingPictureFailsOnlyThatPlotAndShowsTheMarker) {
  CMapPlot& p = Plot(400, 300, 30);
  // Two draws run under the capture, so that a message repeated on the second one would be caught
  // by comparing the first and last place of the name.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(display.DrawPlot(&p));
  EXPECT_FALSE(display.DrawPlot(&p));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("MAPS_HOUSES_NORMAL_HOUSE30"), std::string::npos) << told;
  EXPECT_EQ(told.find("HOUSE30"), told.rfind("HOUSE30")) << "told twice: " << told;
  EXPECT_FALSE(display.DrawPlot(nullptr));
  EXPECT_EQ(MapPixel(1, 400, 300), 0x400040u) << "the marker's middle";
  EXPECT_EQ(MapPixel(1, 400 - 38, 300), 0xFF00FFu) << "the marker's edge";
  EXPECT_EQ(MapPixel(1, 400 - 60, 300), MapPixel(0, 400 - 60, 300)) << "the background around it";
}

TEST_F(MapDisplay, PlotsHighOnTheMapMarkTheTopBar) {
  AddHouse(12);
  for (int y : {190, 191}) {
    // The bar is global and its mark would last from the first draw into the second, so it is
    // cleared each time. Row 190 is the last that marks it.
    g_TopBar.Clear();
    ASSERT_TRUE(display.DrawPlot(&Plot(400, y, 12)));
    EXPECT_EQ(g_TopBar.IsDirty(), y <= 190) << y;
  }
}

TEST_F(MapDisplay, CellRectanglesStayOnTheScreen) {
  // A cell runs from 73 left and 74 above to 73 right and 75 below, so (400, 300) gives 327, 226,
  // 473, 375. It is then clipped: top to 41, right to 1024, and bottom to 767 for erasing but 632
  // for the pages. For y 700 the bottom 775 becomes 767 and 632.
  struct Case {
    int x, y;
    RECT erase, pages;
  } cases[] = {
      {400, 300, {327, 226, 473, 375}, {327, 226, 473, 375}},
      {20, 60, {0, 41, 93, 135}, {0, 41, 93, 135}},          // left and top edges
      {1000, 700, {927, 626, 1024, 767}, {927, 626, 1024, 632}},  // right and bottom edges
      {400, 114, {327, 41, 473, 189}, {327, 41, 473, 189}},   // top 40 becomes 41
  };
  for (const Case& c : cases) {
    CMapPlot& p = Plot(c.x, c.y, 12);
    const RECT e = CMapDisplay::EraseRectOf(&p), g = CMapDisplay::PagesRectOf(&p);
    // Compared as vectors so that a failure prints the four edges together.
    EXPECT_EQ((std::vector<LONG>{e.left, e.top, e.right, e.bottom}),
              (std::vector<LONG>{c.erase.left, c.erase.top, c.erase.right, c.erase.bottom}))
        << c.x << "," << c.y;
    EXPECT_EQ((std::vector<LONG>{g.left, g.top, g.right, g.bottom}),
              (std::vector<LONG>{c.pages.left, c.pages.top, c.pages.right, c.pages.bottom}))
        << c.x << "," << c.y;
  }
}

TEST_F(MapDisplay, CellRedrawAtTheRightEdgeErasesAndCopiesTheLastColumn) {
  AddHouse(12);
  CMapPlot& p = Plot(1000, 600, 12);
  // A stale picture over the whole cell, the screen's last column and bottom rows included.
  RECT stale{900, 500, 1024, 768};
  // The fill's blue is 0x56 while the background's is 200 throughout, so a pixel that was not
  // erased cannot pass for background.
  MapFrame(1)->GetSurface()->FillRect(&stale, 0x00123456);
  ASSERT_TRUE(display.ErasePlot(&p));
  // The cell at (1000, 600) covers rows 526 to 674 and columns 927 to 1023. The probes take its
  // first, middle and last row at both side edges.
  for (int y : {526, 600, 674}) {
    EXPECT_EQ(MapPixel(1, 1023, y), MapPixel(0, 1023, y)) << y;
    EXPECT_EQ(MapPixel(1, 927, y), MapPixel(0, 927, y)) << y;
    EXPECT_EQ(MapPixel(1, 926, y), 0x00123456u) << y;  // outside the cell
  }
  ASSERT_TRUE(display.DrawPlot(&p));
  ASSERT_TRUE(display.DrawPlotRectToScreen(&p));
  // The copy has to reach both pages. Its bottom edge 632 is exclusive: row 631 is copied and row
  // 632 is not.
  for (bool back : {false, true}) {
    EXPECT_EQ(PagePixel(back, 1000, 600), HouseColour(12, 1));
    EXPECT_EQ(PagePixel(back, 1023, 600), MapPixel(1, 1023, 600));
    EXPECT_EQ(PagePixel(back, 1023, 631), MapPixel(1, 1023, 631));
    EXPECT_NE(PagePixel(back, 1023, 632), MapPixel(1, 1023, 632));  // below the map area
  }
}

TEST_F(MapDisplay, ComposesEveryPlotAndShowsThePicture) {
  AddHouse(12);
  AddHouse(14);
  std::string text = "[Plots]\nNumPlots=3\n";
  const int xs[] = {200, 500, 800};
  // Sections are numbered from 1 while the plot calls below count from 0, so [Plot 1] is plot 0.
  for (int i = 0; i < 3; ++i)
    text += "[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(xs[i]) + "\nyMap=400\n";
  CFenInfo info;
  ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size())));
  g_MapMgr.Term();
  ASSERT_TRUE(g_MapMgr.InitPlotsFromInfo(info));
  g_MapMgr.InitPlotHouse(0, 12, 1, false, false);
  g_MapMgr.InitPlotHouse(1, 30, 1, false, false);  // no picture: skipped
  g_MapMgr.InitPlotHouse(2, 14, 0, false, false);
  RECT stale{0, 41, 1024, 700};
  // With the working frame overwritten, the colours found below can only come from this DrawPlots
  // call.
  MapFrame(1)->GetSurface()->FillRect(&stale, 0x00123456);
  // Succeeds although plot 1 has no picture: one failed plot does not fail the whole map.
  ASSERT_TRUE(display.DrawPlots(&g_MapMgr));
  EXPECT_EQ(MapPixel(1, 200, 400), HouseColour(12, 1));
  EXPECT_EQ(MapPixel(1, 500, 400), 0x400040u) << "a building without its picture shows the marker";
  EXPECT_EQ(MapPixel(1, 800, 400), HouseColour(14, 0));

  g_TopBar.SetDirty();
  ASSERT_TRUE(display.DrawToScreen());
  EXPECT_EQ(g_Vex.GetFixedMgr()->GetCount(), 1);  // the top bar, without its art, stamps nothing
  EXPECT_FALSE(g_TopBar.IsDirty());               // but it was redrawn over the map
  // Row 640 lies below the 632 limit of a single cell's copy, so this strip has its own call.
  ASSERT_TRUE(display.DrawBottomBarArea());
  EXPECT_EQ(PagePixel(true, 300, 640), MapPixel(1, 300, 640));

  // Without the title set the whole composition is refused, unlike a missing house picture, which
  // costs one plot.
  g_Vex.GetImageMgr()->Remove(g_Vex.GetImageMgr()->GetImageSet("GAME_MAP_TITLE"));
  EXPECT_FALSE(display.DrawPlots(&g_MapMgr));
  EXPECT_FALSE(display.DrawPlots(nullptr));
  g_MapMgr.Term();
}

TEST_F(MapDisplay, RecordRoundTripsAndReloadsTheBackground) {
  BYTE record[300] = {};
  // Save returns the position after the last byte written, or null when given no buffer. The
  // 300-byte buffer leaves room beyond the record's 256.
  BYTE* end = display.Save(record, record + sizeof record);
  ASSERT_EQ(end - record, 256);
  EXPECT_EQ(display.Save(nullptr, record + sizeof record), nullptr);
  RECT all{0, 0, kW, kH};
  MapFrame(0)->GetSurface()->FillRect(&all, 0x00010203);

  CMapDisplay loaded;
  EXPECT_EQ(loaded.Load(record, end), end);
  EXPECT_TRUE(loaded.IsValid());
  EXPECT_STREQ(loaded.GetHouseImageSet(), "MAPS_HOUSES_NORMAL");
  EXPECT_NE(MapPixel(0, 10, 300), 0x00010203u);  // the background came back
  EXPECT_EQ(loaded.Load(nullptr, end), nullptr);
  // Only 100 of the 256 bytes are offered, so the record is refused as cut short.
  EXPECT_EQ(loaded.Load(record, record + 100), nullptr);

  // A record naming a background the archive does not hold does not load.
  std::memcpy(record, "BACKGROUND09", 13);
  // The 13 bytes copied include the terminating zero, so the name at the start of the record is
  // replaced whole.
  EXPECT_EQ(CMapDisplay().Load(record, end), nullptr);
}

// Does no work: the sprite test only needs a behaviour registered under the name "AniCycle" so
// that the engine accepts the sprite.
int AniCycleProbe(CDynamic*) { return 1; }

TEST_F(MapDisplay, MapSpritesPlaceOneEngineSpriteEach) {
  CMapSprite s;
  EXPECT_FALSE(s.Init(10, 10, 0, "", "game_cycle100"));
  EXPECT_FALSE(s.Init(10, 10, 0, nullptr, "game_cycle100"));
  // Without its behaviour registered the engine refuses the sprite: placed, but nothing shown.
  EXPECT_TRUE(s.Init(100, 200, 5, "game_fountain", "game_cycle100"));
  EXPECT_FALSE(s.IsAdded());
  EXPECT_STREQ(s.GetImage(), "GAME_FOUNTAIN");
  EXPECT_STREQ(s.GetAni(), "GAME_CYCLE100");

  g_Vex.GetLogicMgr()->AddLogic(AniCycleProbe, "AniCycle", 0);
  CMapSprite unplaced;
  // With kNotPlaced as its x the object keeps its names and Init succeeds, but no engine sprite is
  // made even though the behaviour now exists.
  EXPECT_TRUE(unplaced.Init(CMapSprite::kNotPlaced, 200, 5, "game_fountain", "game_cycle100"));
  EXPECT_FALSE(unplaced.IsAdded());
  ASSERT_TRUE(s.Init(100, 200, 5, "game_fountain", "game_cycle100"));
  EXPECT_TRUE(s.IsAdded());
  // Map sprites share one id, so this lookup is clear only while a single one is in the engine.
  CSprite* sprite = g_Vex.GetDynamicMgr()->GetSpriteFromID(CMapSprite::kSpriteId);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->GetX(), 100);
  EXPECT_EQ(sprite->GetZ(), 5);

  BYTE record[300];
  BYTE* end = s.Save(record, record + sizeof record);
  ASSERT_EQ(end - record, 268);
  EXPECT_EQ(s.Load(record, end), end);  // already added: no second sprite
  EXPECT_EQ(g_Vex.GetDynamicMgr()->GetNumIDs(CMapSprite::kSpriteId), 1);
  CMapSprite fresh;
  // Loading into a new object does add a sprite, which makes two under the shared id.
  EXPECT_EQ(fresh.Load(record, end), end);
  EXPECT_EQ(g_Vex.GetDynamicMgr()->GetNumIDs(CMapSprite::kSpriteId), 2);
  // Overwrites the record with the unplaced sprite's, to show that being unplaced survives the
  // round trip.
  BYTE* unplacedEnd = unplaced.Save(record, record + sizeof record);
  CMapSprite again;
  EXPECT_EQ(again.Load(record, unplacedEnd), unplacedEnd);
  EXPECT_FALSE(again.IsAdded());
  EXPECT_EQ(again.Load(nullptr, end), nullptr);
}

}  // namespace
