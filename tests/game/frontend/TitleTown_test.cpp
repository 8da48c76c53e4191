// The title town's model: houses, jobs and plots, the readers' bounds, the layout's random order,
// the manager's queries and the picking of a plot under a point.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "TitleTownFixture.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "game/frontend/TitleHouse.h"
#include "game/frontend/TitleMapDisplay.h"
#include "game/frontend/TitlePlotLogics.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/FixedMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"

namespace {

// Holds Space for as long as it lives, as the keyboard state the held-key test reads.
struct HeldSpace {
  HeldSpace() { Key() = 1; }
  ~HeldSpace() { Key() = 0; }
  static Uint8& Key() {
    int count = 0;
    return const_cast<Uint8*>(SDL_GetKeyboardState(&count))[SDL_SCANCODE_SPACE];
  }
};

TEST(TitleHouse, InitRefusesWhatIsOutOfRange) {
  struct Case {
    int plot, model, owner;
    bool ok;
  } cases[] = {{0, 0, 0, true},  {23, 48, 1, true}, {-1, 1, 1, false}, {0, -1, 1, false},
               {0, 49, 1, false}, {0, 1, 2, false}, {0, 1, -1, false}};
  for (const Case& c : cases) {
    CTitleHouse house;
    ASSERT_TRUE(house.Init(5, 3, 1));
    house.SetPaintColor(2);
    house.SetLandscaped(true);
    EXPECT_EQ(house.Init(c.plot, c.model, c.owner), c.ok) << c.plot << " " << c.model << " " << c.owner;
    // A refused Init leaves the house as it was; an accepted one starts it afresh.
    EXPECT_EQ(house.GetModel(), c.ok ? c.model : 3);
    EXPECT_EQ(house.IsPainted(), !c.ok);
    EXPECT_EQ(house.IsLandscaped(), !c.ok);
  }
}

TEST(TitleHouse, TypeFollowsTheTitleTownsOwnTable) {
  struct Case {
    int model, type;
  } cases[] = {{0, 0},  {1, 1},  {6, 1},  {7, 2},  {9, 2},  {10, 0}, {16, 3}, {18, 0}, {19, 2}, {21, 0},
               {22, 2}, {33, 4}, {36, 4}, {37, 5}, {40, 5}, {41, 4}, {44, 4}, {45, 2}, {46, 3}, {48, 3}};
  for (const Case& c : cases) EXPECT_EQ(CTitleHouse::GetTypeFromModel(c.model), c.type) << c.model;
}

TEST(TitleHouse, OwnerChangeRestartsTheOwnedTime) {
  CTitleHouse house;
  ASSERT_TRUE(house.Init(0, 1, 0));
  g_dwDeltaTime = 40;
  house.Update();
  EXPECT_TRUE(house.SetOwner(0));
  EXPECT_EQ(house.GetOwnedTime(), 40u) << "the same owner keeps the clock";
  EXPECT_FALSE(house.SetOwner(3));
  EXPECT_TRUE(house.SetOwner(1));
  EXPECT_EQ(house.GetOwnedTime(), 0u);
  EXPECT_STRNE(house.GetName(), "");
  g_dwDeltaTime = 0;
}

TEST(TitleHouseJob, LightningJobsTakeHalfTheTime) {
  Fen_Randomize(11);
  int lightning = 0;
  for (int i = 0; i < 400; ++i) {
    CTitleHouseJob job;
    ASSERT_TRUE(job.Init(0, kTitleJobConstruct, 5, 6001, 1));
    EXPECT_EQ(job.GetDuration(), job.IsLightning() ? 3000u : 6001u) << "integer halving";
    lightning += job.IsLightning();
  }
  EXPECT_GT(lightning, 100);
  EXPECT_LT(lightning, 180);
  CTitleHouseJob job;
  EXPECT_FALSE(job.Init(-1, kTitleJobPaint, 1, 5000, 1));
  EXPECT_FALSE(job.Init(0, 0, 1, 5000, 1));
  EXPECT_FALSE(job.IsValid());
}

TEST(TitleHouseJob, PercentRoundsToTheNearestWholeHalfUp) {
  struct Case {
    DWORD elapsed, duration;
    int percent;
  } cases[] = {{0, 6000, 0},     {29, 6000, 0},     {30, 6000, 1},      {2970, 6000, 50},
               {5969, 6000, 99}, {5970, 6000, 100}, {6000, 6000, 100},  {9000, 6000, 100},
               {1, 3, 33},       {2, 3, 67},        {1, 200, 1}};
  for (const Case& c : cases) {
    CTitleHouseJob job;
    for (;;) {  // an ordinary job keeps the duration asked for
      ASSERT_TRUE(job.Init(0, kTitleJobPaint, 1, c.duration, 1));
      if (!job.IsLightning()) break;
    }
    job.StartJob();
    g_dwDeltaTime = c.elapsed;
    job.Update();
    EXPECT_EQ(job.GetPercentComplete(), c.percent) << c.elapsed << "/" << c.duration;
  }
  g_dwDeltaTime = 0;
}

TEST(TitleHouseJob, TimeRunsFromTheFirstTruckAndEightTimesFasterWithSpaceInDeveloperMode) {
  CTitleHouseJob job;
  do ASSERT_TRUE(job.Init(0, kTitleJobConstruct, 2, 6000, 1));
  while (job.IsLightning());
  g_dwDeltaTime = 25;
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(job.Update());
  EXPECT_EQ(job.GetPercentComplete(), 0) << "no time before the truck arrives";
  job.StartJob();
  job.Update();
  EXPECT_EQ(job.GetElapsed(), 25u);
  {
    HeldSpace space;
    job.Update();
    EXPECT_EQ(job.GetElapsed(), 50u) << "Space alone does nothing outside developer mode";
    g_bDevMode = true;
    job.Update();
    EXPECT_EQ(job.GetElapsed(), 250u);
  }
  job.Update();
  EXPECT_EQ(job.GetElapsed(), 275u);
  g_bDevMode = false;
  g_dwDeltaTime = 0;
}

TEST_F(TitleTownTest, AnUnsoldListingLapsesAfterTenSeconds) {
  AddGrid(1);
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(0, 2, 1));
  ASSERT_TRUE(Plot(0)->SetState(kTitlePlotForSale));
  for (int i = 0; i < 400; ++i) Tick(25);
  EXPECT_EQ(Plot(0)->GetState(), kTitlePlotForSale) << "exactly 10000 ms is not above";
  Tick(1);
  EXPECT_EQ(Plot(0)->GetState(), kTitlePlotNormal);
  EXPECT_FALSE(Plot(0)->SetState(30));
  EXPECT_FALSE(Plot(0)->DoBuy()) << "only a listed plot can be bought";
}

TEST_F(TitleTownTest, JobsStartOnlyOnPlotsOfTheirKind) {
  AddGrid(5);
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(0, 0, 1));   // empty, player side
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(1, 0, 0));   // empty, the town's
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(2, 3, 1));   // house
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(3, 16, 1));  // shop
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(4, 3, 0));   // the town's house
  struct Case {
    int plot;
    const char* job;
    bool started;
    int state;
  } cases[] = {{0, "construct", true, kTitlePlotConstructing}, {0, "paint", false, kTitlePlotConstructing},
               {1, "construct", false, 0},                     {0 + 2, "construct", false, 0},
               {2, "demolish", true, kTitlePlotDemolishing},   {3, "paint", false, 0},
               {3, "landscape", false, 0},                     {4, "demolish", false, 0},
               {4, "paint", false, 0}};
  for (const Case& c : cases) {
    CTitleMapPlot* plot = Plot(c.plot);
    const std::string job = c.job;
    const bool started = job == "construct"  ? plot->StartConstructJob(5)
                         : job == "demolish" ? plot->StartDemolishJob()
                         : job == "paint"    ? plot->StartPaintJob(2)
                                             : plot->StartLandscapeJob();
    EXPECT_EQ(started, c.started) << c.plot << " " << c.job;
    EXPECT_EQ(plot->GetState(), c.state) << c.plot << " " << c.job;
  }
}

// Runs the plot's job to its end: the truck arrives at once and the clock runs.
void FinishJob(CTitleMapPlot* plot) {
  ASSERT_TRUE(plot->StartJob());
  for (int i = 0; i < 400 && plot->GetJob()->IsValid(); ++i) {
    g_dwDeltaTime = 25;
    g_dwGameTime += 25;
    g_TitleMapMgr.Update();
  }
  ASSERT_FALSE(plot->GetJob()->IsValid());
}

TEST_F(TitleTownTest, FinishedJobsLeaveWhatTheirTypeBuilds) {
  GameEngineScope engine;
  AddGrid(4);
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(0, 0, 1));
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(1, 0, 1));
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(2, 4, 1));
  ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(3, 4, 1));

  // A small building goes up without fireworks, one of model 10 or above with ten.
  ASSERT_TRUE(Plot(0)->StartConstructJob(9));
  ASSERT_NO_FATAL_FAILURE(FinishJob(Plot(0)));
  EXPECT_EQ(Plot(0)->GetHouseModel(), 9);
  EXPECT_EQ(GameEngine_CountRunning(TitlePlotFireworkLogic), 0);
  ASSERT_TRUE(Plot(1)->StartConstructJob(16));
  ASSERT_NO_FATAL_FAILURE(FinishJob(Plot(1)));
  EXPECT_EQ(Plot(1)->GetHouseModel(), 16);
  EXPECT_EQ(Plot(1)->GetOwner(), 1);
  EXPECT_EQ(GameEngine_CountRunning(TitlePlotFireworkLogic), 10);

  ASSERT_TRUE(Plot(2)->StartPaintJob(4));
  ASSERT_NO_FATAL_FAILURE(FinishJob(Plot(2)));
  EXPECT_EQ(Plot(2)->GetHouse()->GetPaintColor(), 4);
  ASSERT_TRUE(Plot(2)->StartLandscapeJob());
  ASSERT_NO_FATAL_FAILURE(FinishJob(Plot(2)));
  EXPECT_TRUE(Plot(2)->GetHouse()->IsLandscaped());
  EXPECT_FALSE(Plot(2)->StartLandscapeJob()) << "landscaped once is enough";
  EXPECT_EQ(Plot(2)->GetState(), kTitlePlotNormal);

  // A demolition leaves an empty plot of the same owner, its paint and landscaping gone, and
  // asks the logo to shake once the truck is there.
  ASSERT_TRUE(Plot(2)->StartDemolishJob());
  EXPECT_FALSE(g_bTitleShakeLogo);
  ASSERT_NO_FATAL_FAILURE(FinishJob(Plot(2)));
  EXPECT_TRUE(g_bTitleShakeLogo);
  EXPECT_EQ(Plot(2)->GetHouseModel(), 0);
  EXPECT_EQ(Plot(2)->GetOwner(), 1);
  EXPECT_FALSE(Plot(2)->GetHouse()->IsPainted());
  EXPECT_FALSE(Plot(2)->GetHouse()->IsLandscaped());
  EXPECT_EQ(g_TitleMapMgr.GetNumTotalJobs(), 0);
}

TEST_F(TitleTownTest, ARouteHoldsThirtyTwoPoints) {
  AddGrid(1);
  for (int i = 2; i < kTitleMaxPathPoints; ++i) EXPECT_TRUE(Plot(0)->AddPathPoint(i, i)) << i;
  EXPECT_FALSE(Plot(0)->AddPathPoint(1, 1));
  EXPECT_EQ(Plot(0)->GetNumPathPoints(), 32);
  for (int i : {-1, 32}) {
    EXPECT_EQ(Plot(0)->GetPathPoint(i).x, 0) << i;
    EXPECT_EQ(Plot(0)->GetPathPoint(i).y, 0) << i;
  }
}

TEST_F(TitleTownTest, ThePlotFileKeepsToTheTownsBounds) {
  std::string text = "[Plots]\nNumPlots=30\n";
  for (int i = 1; i <= 30; ++i) {
    text += "[Plot " + std::to_string(i) + "]\nxMap=" + (i == 2 ? "0" : std::to_string(10 + i)) + "\nyMap=200\n";
    if (i == 1)
      for (int j = 1; j <= 32; ++j) text += "xPath" + std::to_string(j) + "=" + std::to_string(j) + "\nyPath" +
                                            std::to_string(j) + "=5\n";
    if (i == 3) text += "xPath1=40\nyPath1=0\nxPath2=41\nyPath2=600\n";
  }
  text += "[Sprites]\nNumSprites=3\n[Sprite 1]\nx=5\ny=5\nImage=GAME_MAPSPRITES_FOUNTAIN\n[Sprite 2]\nx=6\n"
          "[Sprite 3]\ny=9\nImage=a\n";
  STitlePlotsFile file;
  ASSERT_TRUE(TitleMapFiles_ParsePlots(text.data(), text.size(), file));
  ASSERT_TRUE(g_TitleMapMgr.InitPlotsFromFile(file));
  // 24 of the 30 are read; the one at x 0 is refused and the next takes its index.
  EXPECT_EQ(g_TitleMapMgr.GetNumPlots(), 23);
  EXPECT_EQ(Plot(1)->GetMapX(), 13);
  // All 32 points listed: no room for the closing point at the plot.
  EXPECT_EQ(Plot(0)->GetNumPathPoints(), 32);
  EXPECT_EQ(Plot(0)->GetPathPoint(31).x, 32);
  // A point with one coordinate 0 is dropped; the plot's own point closes the route.
  ASSERT_EQ(Plot(1)->GetNumPathPoints(), 2);
  EXPECT_EQ(Plot(1)->GetPathPoint(0).x, 41);
  EXPECT_EQ(Plot(1)->GetPathPoint(1).y, 240);
  // The decoration without a picture is not counted; the one without a place is.
  EXPECT_EQ(g_TitleMapMgr.GetNumMapSprites(), 2);
  EXPECT_EQ(g_TitleMapMgr.GetPlotAtIndex(24), nullptr);
}

TEST_F(TitleTownTest, DamagedFilesGiveEmptyResults) {
  STitlePlotsFile plots;
  STitleLayoutFile layout;
  const std::string junk = "\x01\xff[Plots\nNumPlots=-5\n[Plot 1]\nxMap=99999999999999\n";
  TitleMapFiles_ParsePlots(junk.data(), junk.size(), plots);
  EXPECT_GE(plots.numPlots, 0);
  EXPECT_LE(plots.numPlots, kTitleMaxPlots);
  const std::string counts = "[Player Plots]\nHouseModel1=-4\nHouseModel49=3\nHouseModel2=2000000000\n";
  ASSERT_TRUE(TitleMapFiles_ParseLayout(counts.data(), counts.size(), layout));
  EXPECT_EQ(layout.playerCounts[1], 0) << "a negative count is none";
  EXPECT_EQ(layout.playerCounts[2], 2000000000);
  EXPECT_FALSE(TitleMapFiles_ParsePlots(nullptr, 0, plots));
  EXPECT_FALSE(TitleMapFiles_ParseLayout("", 0, layout));
}

// The order the layout hands buildings out in, as a string.
std::string LayoutOrder(uint32_t seed, int plots, STitleLayoutFile layout) {
  g_TitleMapMgr.Term();
  Fen_Randomize(seed);
  for (int i = 0; i < plots; ++i) g_TitleMapMgr.AddPlot(100 + i, 100, 0);
  EXPECT_TRUE(g_TitleMapMgr.InitLayoutFromFile(layout));
  std::string order;
  for (int i = 0; i < kTitleMaxPlots; ++i) order += std::to_string(g_TitleMapMgr.GetPlotOrder(i)) + ",";
  return order;
}

TEST_F(TitleTownTest, TheLayoutIsHandedOutInAFreshRandomOrder) {
  STitleLayoutFile layout;
  layout.playerCounts[1] = 6;
  layout.gameCounts[16] = 10;
  layout.gameCounts[37] = 30;  // more than the plots: the rest is ignored
  const std::string a = LayoutOrder(1, 24, layout);
  EXPECT_EQ(a, LayoutOrder(1, 24, layout)) << "one seed, one town";
  EXPECT_NE(a, LayoutOrder(2, 24, layout));
  std::set<int> seen;
  for (int i = 0; i < 24; ++i) seen.insert(g_TitleMapMgr.GetPlotOrder(i));
  EXPECT_EQ(seen.size(), 24u) << "every plot once";
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 23);
  EXPECT_EQ(g_TitleMapMgr.GetNumPlotsEx(0, 1, 1), 6) << "the player's houses come first";
  EXPECT_EQ(g_TitleMapMgr.GetNumPlotsOfType(3), 10);
  EXPECT_EQ(g_TitleMapMgr.GetNumPlotsOfType(5), 8);
  // Fewer plots: the slots beyond them stay -1.
  LayoutOrder(3, 5, layout);
  EXPECT_EQ(g_TitleMapMgr.GetPlotOrder(5), -1);
  EXPECT_EQ(g_TitleMapMgr.GetNumPlotsEx(0, 1, 1), 5);
  g_TitleMapMgr.Term();
  EXPECT_FALSE(g_TitleMapMgr.InitLayoutFromFile(layout)) << "no layout without plots";
}

TEST_F(TitleTownTest, QueriesCountAndPickAmongTheLivePlots) {
  AddGrid(6);
  const int models[] = {0, 1, 1, 16, 37, 0};
  const int owners[] = {1, 1, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(i, models[i], owners[i]));
  ASSERT_TRUE(Plot(2)->SetState(kTitlePlotForSale));
  EXPECT_EQ(g_TitleMapMgr.GetNumEmptyPlots(), 2);
  EXPECT_EQ(g_TitleMapMgr.GetNumPlotsEx(0, 1, 1), 1);
  EXPECT_EQ(g_TitleMapMgr.GetNumPlotsInState(kTitlePlotForSale), 1);
  EXPECT_EQ(g_TitleMapMgr.GetNumPlotsInStateAndModel(0, 1), 1);
  EXPECT_EQ(g_TitleMapMgr.GetNumGameHouseModelForSale(1), 1);
  EXPECT_EQ(g_TitleMapMgr.GetRandomPlotEx(0, 1, 1), Plot(1));
  EXPECT_EQ(g_TitleMapMgr.GetRandomPlotEx2(3, 0, 1), Plot(2));
  EXPECT_EQ(g_TitleMapMgr.GetRandomPlotEx(3, 1), nullptr);
  for (int i = 0; i < 20; ++i) {
    CTitleMapPlot* pick = g_TitleMapMgr.GetRandomUnownedPlot(true);
    EXPECT_TRUE(pick == Plot(2) || pick == Plot(4)) << "the town's, not empty";
  }
  EXPECT_EQ(g_TitleMapMgr.GetMapPlotForHouse(Plot(3)->GetHouse()), Plot(3));
  for (int i = 0; i < 20; ++i) {
    CTitleMapPlot* pick = g_TitleMapMgr.GetRandomHouseOrBuildingPlot(0, 1);
    EXPECT_TRUE(pick == Plot(1) || pick == Plot(3));
  }
  int n = 0;
  for (CTitleMapPlot* p = g_TitleMapMgr.GetFirstPlot(); p; p = g_TitleMapMgr.GetNextPlot()) ++n;
  EXPECT_EQ(n, 6);
  EXPECT_EQ(g_TitleMapMgr.GetNextPlot(), nullptr);
  EXPECT_FALSE(g_TitleMapMgr.InitPlotHouse(6, 1, 1));
  CTitleMapPlot stray;
  EXPECT_FALSE(g_TitleMapMgr.InitPlotHouse(&stray, 1, 1));
  EXPECT_EQ(g_TitleMapMgr.AddPlot(0, 5, 0), nullptr);
  EXPECT_EQ(g_TitleMapMgr.AddPlot(5, kTitleMaxPosition + 1, 0), nullptr) << "far beyond the screen";
  EXPECT_EQ(g_TitleMapMgr.GetNumPlots(), 6);
}

TEST_F(TitleTownTest, PlotNearPointPicksTheClosestPictureUnderThePoint) {
  g_TitleMapMgr.AddPlot(200, 300, 0);  // model 1: 64 x 90, offset 27
  g_TitleMapMgr.AddPlot(260, 300, 0);  // model 1
  g_TitleMapMgr.AddPlot(600, 300, 0);  // empty: 108 x 78, offset 34
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(i, 1, 0));
  struct Case {
    int x, y, plot;  // -1 none
  } cases[] = {{200, 327, 0}, {230, 327, 0} /* a tie: the lower index */, {234, 327, 1},
               {166, 327, 0}, {165, 327, -1}, {200, 280, 0}, {200, 279, -1}, {200, 374, 0},
               {200, 375, -1}, {656, 334, 2}, {657, 334, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(g_TitleMapMgr.GetPlotNearPoint(c.x, c.y), c.plot < 0 ? nullptr : Plot(c.plot)) << c.x << "," << c.y;
  // A plot showing an icon is at least 100 high, its offset lowered by half of what was added.
  ASSERT_TRUE(Plot(0)->SetState(kTitlePlotForSale));
  EXPECT_EQ(g_TitleMapMgr.GetPlotNearPoint(200, 270), Plot(0));
  EXPECT_EQ(g_TitleMapMgr.GetPlotNearPoint(200, 269), nullptr);
  EXPECT_EQ(g_TitleMapMgr.GetPlotNearPoint(200, 374), Plot(0));
}

// A plot at the screen's edge patches only what lies inside the picture and the pages.
TEST_F(TitleTownTest, CellsAtTheEdgesStayInsideTheSurfaces) {
  GameEngineScope engine;
  CImageMgr* images = g_Vex.GetImageMgr();
  for (int n : {0, 1}) ASSERT_NE(images->AddImage(1024, 768, "GAME_DUMMY_MAPS", n, -1), nullptr);
  ASSERT_NE(images->AddImage(1024, 768, "TITLE_SCREENS", 1, -1), nullptr);
  ASSERT_NE(images->AddImage(140, 120, "MAPS_HOUSES_NORMAL_HOUSE1", 1, -1), nullptr);
  ASSERT_TRUE(g_TitleMapMgr.GetDisplay()->Init("LEVEL12", "Normal"));
  struct Case {
    int x, y;
    RECT erase, pages;
  } cases[] = {{1023, 767, {950, 693, 1024, 768}, {950, 632, 1024, 632}},
               {1, 1, {0, 0, 74, 76}, {0, 0, 74, 76}},
               {1000, 600, {927, 526, 1024, 675}, {927, 526, 1024, 632}}};
  for (const Case& c : cases) {
    g_TitleMapMgr.Term();
    ASSERT_TRUE(g_TitleMapMgr.GetDisplay()->Init("LEVEL12", "Normal"));
    CTitleMapPlot* plot = g_TitleMapMgr.AddPlot(c.x, c.y, 0);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(plot, 1, 1));
    const RECT e = CTitleMapDisplay::EraseRectOf(plot);
    const RECT p = CTitleMapDisplay::PagesRectOf(plot);
    EXPECT_EQ(std::vector<LONG>({e.left, e.top, e.right, e.bottom}),
              std::vector<LONG>({c.erase.left, c.erase.top, c.erase.right, c.erase.bottom}));
    EXPECT_EQ(std::vector<LONG>({p.left, p.top, p.right, p.bottom}),
              std::vector<LONG>({c.pages.left, c.pages.top, c.pages.right, c.pages.bottom}));
    // Under the address checker any blit outside a surface ends the run.
    EXPECT_TRUE(g_TitleMapMgr.DrawPlotToScreen(plot)) << c.x << "," << c.y;
    EXPECT_TRUE(g_TitleMapMgr.Draw(true));
  }
}

// The pictures a patched cell is made of: the map's pages, a ground with a colour of its own in
// every 8 x 8 square (so a cell copied from or to the wrong place shows), a 140 x 140 building the
// caller paints, and a plain lot.
void AddCellPictures(CImage*& house) {
  CImageMgr* images = g_Vex.GetImageMgr();
  for (int n : {0, 1}) ASSERT_NE(images->AddImage(1024, 768, "GAME_DUMMY_MAPS", n, -1), nullptr);
  CImage* ground = images->AddImage(1024, 768, "TITLE_SCREENS", 1, -1);
  house = images->AddImage(140, 140, "MAPS_HOUSES_NORMAL_HOUSE1", 1, -1);
  CImage* lot = images->AddImage(100, 60, "MAPS_HOUSES_NORMAL_HOUSE0", 1, -1);
  ASSERT_TRUE(ground && house && lot);
  ASSERT_NO_FATAL_FAILURE(Paint(ground->GetSurface()->GetSurface(), [](int x, int y) {
    return RGBA(uint32_t(x / 8), uint32_t(y / 8), 0x40, 255);
  }));
  ASSERT_NO_FATAL_FAILURE(Paint(lot->GetSurface()->GetSurface(), [](int, int) { return RGBA(0x90, 0xC0, 0x30, 255); }));
}

std::vector<std::vector<uint32_t>> BothPages() {
  CPageMgr* mgr = g_Vex.GetPageMgr();
  return {Picture(*g_DDraw, mgr->GetWorkPage()->GetSurface()->GetSurface()),
          Picture(*g_DDraw, mgr->GetBackPage()->GetSurface()->GetSurface())};
}

void ComposeWholeTown() {
  ASSERT_TRUE(g_TitleMapMgr.Draw(true));
  g_Vex.DrawFixedObjects();
  g_Vex.GetFixedMgr()->RemoveAll();
}

// Pixels that differ between two pictures of a page above the button panel.
size_t DifferAboveThePanel(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t differ = 0;
  const size_t above = size_t(CTitleMapDisplay::kPagesBottom) * CTitleMapDisplay::kScreenWidth;
  for (size_t i = 0; i < above; ++i) differ += a[i] != b[i];
  return differ;
}

// Patching one plot leaves both pages above the buttons exactly as composing the whole town again
// would, wherever the plot stands and whatever of its neighbours reaches into its cell.
TEST_F(TitleTownTest, APatchedPlotLeavesThePagesAsAWholeComposition) {
  GameEngineScope engine;
  CImage* house = nullptr;
  ASSERT_NO_FATAL_FAILURE(AddCellPictures(house));
  // A building with a transparent margin.
  ASSERT_NO_FATAL_FAILURE(Paint(house->GetSurface()->GetSurface(), [](int x, int y) {
    return x >= 10 && x < 130 && y >= 4 && y < 136 ? RGBA(0x20, 0x80 + uint32_t(y), 0xF0, 255) : RGBA(0, 0, 0, 0);
  }));
  const struct {
    int x, y;
  } cases[] = {{500, 300}, {1, 1}, {1023, 767}, {1000, 600}, {40, 700}};
  for (const auto& c : cases) {
    g_TitleMapMgr.Term();
    ASSERT_TRUE(g_TitleMapMgr.GetDisplay()->Init("LEVEL12", "Normal"));
    CTitleMapPlot* plot = g_TitleMapMgr.AddPlot(c.x, c.y, 0);
    ASSERT_NE(plot, nullptr);
    // Neighbours beside the cell and a row away, as the town lays its plots out: the latter's
    // building reaches into the patched cell and must stay whole.
    for (const POINT& at : {POINT{c.x < 512 ? c.x + 150 : c.x - 150, c.y}, POINT{c.x, c.y < 384 ? c.y + 125 : c.y - 125}}) {
      CTitleMapPlot* neighbour = g_TitleMapMgr.AddPlot(at.x, at.y, 0);
      ASSERT_TRUE(neighbour && g_TitleMapMgr.InitPlotHouse(neighbour, 1, 1));
    }
    ASSERT_NO_FATAL_FAILURE(ComposeWholeTown());
    // Built, then taken down to an empty lot: each change patched alone.
    for (int model : {1, 0}) {
      ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(plot, model, 1));
      ASSERT_TRUE(g_TitleMapMgr.DrawPlotToScreen(plot)) << c.x << "," << c.y;
      const auto patched = BothPages();
      ASSERT_NO_FATAL_FAILURE(ComposeWholeTown());
      const auto whole = BothPages();
      for (size_t page = 0; page < 2; ++page)
        EXPECT_EQ(DifferAboveThePanel(patched[page], whole[page]), 0u)
            << "page " << page << " at " << c.x << "," << c.y << " model " << model;
    }
  }
}

// A patched cell is drawn onto the pages where they are when every picture reaching it comes out
// there byte for byte as blended in memory, and then nothing is sent to the card; a building with
// soft edges, or with its key's colour opaque (memory skips it, the card would not), has the cell
// sent from the town picture instead. Either way the pages are as a whole composition leaves them.
TEST_F(TitleTownTest, APatchedCellIsDrawnOnThePagesUnlessAPictureWouldComeOutOtherwise) {
  GameEngineScope engine;
  CImage* house = nullptr;
  ASSERT_NO_FATAL_FAILURE(AddCellPictures(house));
  const uint32_t key = RGBA(0xFF, 0x00, 0xFF, 0);
  const struct {
    const char* name;
    uint32_t margin;
    bool keyed;
    bool onThePages;
  } cases[] = {
      {"a clear margin", RGBA(0, 0, 0, 0), false, true},
      {"soft edges", RGBA(0xF0, 0x10, 0x10, 100), false, false},
      {"its key's colour opaque", key | 0xFF000000u, true, false},
      {"its key's colour clear", key, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Paint(house->GetSurface()->GetSurface(), [&](int x, int y) {
      return x >= 10 && x < 130 && y >= 4 && y < 136 ? RGBA(0x20, 0x80 + uint32_t(y), 0xF0, 255) : c.margin;
    }));
    // (Keyed cases come last: a key once set stays.)
    if (c.keyed) house->GetSurface()->SetColorKey(DDCKEY_SRCBLT, 0xFF00FF00u, 0xFF00FF00u);
    g_TitleMapMgr.Term();
    ASSERT_TRUE(g_TitleMapMgr.GetDisplay()->Init("LEVEL12", "Normal"));
    CTitleMapPlot* plot = g_TitleMapMgr.AddPlot(500, 300, 0);
    CTitleMapPlot* below = g_TitleMapMgr.AddPlot(500, 425, 0);  // its building reaches into the cell
    ASSERT_TRUE(plot && below && g_TitleMapMgr.InitPlotHouse(below, 1, 1));
    ASSERT_NO_FATAL_FAILURE(ComposeWholeTown());
    for (int step = 0; step < 4; ++step) {
      const int model = step % 2 ? 0 : 1;
      ASSERT_TRUE(g_TitleMapMgr.InitPlotHouse(plot, model, 1));
      const unsigned uploads = DDraw_Stats().textureUploads;
      ASSERT_TRUE(g_TitleMapMgr.DrawPlotToScreen(plot));
      // The first two patches may send the pictures the card has not had yet.
      if (step >= 2) {
        EXPECT_EQ(DDraw_Stats().textureUploads == uploads, c.onThePages) << "step " << step;
      }
      const auto patched = BothPages();
      ASSERT_NO_FATAL_FAILURE(ComposeWholeTown());
      const auto whole = BothPages();
      for (size_t page = 0; page < 2; ++page)
        EXPECT_EQ(DifferAboveThePanel(patched[page], whole[page]), 0u) << "page " << page << " model " << model;
    }
  }
}

}  // namespace
