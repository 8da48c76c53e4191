// The map's rules beyond the scenarios: loading, appeal, power, the blackout forecast, selection,
// hover, the menu each plot opens, the queries and pickers, and the map's save block.
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "TownScenario.h"
#include "base/fen/FenInfo.h"
#include "base/platform/PrivateProfile.h"
#include "game/mapview/MapSprite.h"
#include "vex/DynamicMgr.h"

namespace {

class MapRules : public TownScenario {};

}  // namespace

TEST_F(MapRules, InitRefusesBadArgumentsAndMissingItems) {
  EXPECT_FALSE(g_MapMgr.Init(0, 1));
  EXPECT_FALSE(g_MapMgr.Init(1, 100));
  Level level;
  ASSERT_TRUE(LoadLevel(level, kRowPlots, "[Game Plots]\n"));
  EXPECT_EQ(g_MapMgr.GetNumPlots(), 6);
  // No layout for level 6 in the archive: the level cannot start.
  EXPECT_FALSE(g_MapMgr.Init(1, 6));
  // No plots file for map 2.
  EXPECT_FALSE(g_MapMgr.Init(2, 5));
  EXPECT_FALSE(g_MapMgr.Init(nullptr, "B", "PLOTS01", "LAYOUT05"));
}

TEST_F(MapRules, PrimeLotsAreDroppedOnTheTutorialTrack) {
  const std::string plots = "[Plots]\nNumPlots=2\n[Plot 1]\nxMap=100\nyMap=100\nPrime=99\n[Plot 2]\nxMap=300\nyMap=100\nPrime=33\n";
  Build("", plots);
  EXPECT_EQ(g_MapMgr.GetNumPrimePlotsOwnedByGame(), 2);
  EXPECT_EQ(Plot(0)->GetHouseModel(), 0);
  EXPECT_EQ(Plot(1)->GetHouseModel(), 33);
  g_nTrack = 1;
  Build("", plots);
  EXPECT_EQ(g_MapMgr.GetNumPrimePlots(), 0);
}

TEST_F(MapRules, DeveloperLayoutComesOnlyFromTheDeveloperDataFolder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("ardv_i25_dev_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "data" / "maps" / "tracks" / "track2" / "layouts");
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("HOME", root.c_str(), 1);
  std::ofstream(root / "data" / "maps" / "tracks" / "track2" / "layouts" / "LAYOUT05.fif")
      << "[Plot 1]\nModel=5\nOwner=1\n";
  ASSERT_TRUE(LoadLevel({}, kRowPlots, "[Plot 1]\nModel=1\nOwner=1\n"));
  EXPECT_EQ(Plot(0)->GetHouseModel(), 1);

  WritePrivateProfileString("Internal", "DeveloperDataFolder", (root / "data").c_str(), nullptr);
  g_bLoadLayoutFromFile = true;
  // Outside developer mode the request is ignored and the archive's layout holds.
  ASSERT_TRUE(g_MapMgr.Init(1, 5));
  EXPECT_EQ(Plot(0)->GetHouseModel(), 1);
  g_bDevMode = true;
  ASSERT_TRUE(g_MapMgr.Init(1, 5));
  EXPECT_EQ(Plot(0)->GetHouseModel(), 5);
  EXPECT_FALSE(g_bLoadLayoutFromFile);  // one read per request
  ASSERT_TRUE(g_MapMgr.Init(1, 5));
  EXPECT_EQ(Plot(0)->GetHouseModel(), 1);
  // A request for a file that is not there places nothing, and never falls back to the archive.
  std::filesystem::remove(root / "data" / "maps" / "tracks" / "track2" / "layouts" / "LAYOUT05.fif");
  g_bLoadLayoutFromFile = true;
  ASSERT_TRUE(g_MapMgr.Init(1, 5));
  EXPECT_FALSE(Plot(0)->GetHouse()->IsValid());
  WritePrivateProfileString("Internal", "DeveloperDataFolder", "", nullptr);
  g_bDevMode = false;
  fs::remove_all(root);
}

TEST_F(MapRules, AppealFromTheFixedTableAndTouchingPlots) {
  // Plots 0-3 on one row 100 px apart: each touches its neighbours within 170 px.
  Build(Section(0, 40, 0) + Section(1, 1) + Section(2, 36, 0) + Section(3, 0, 0) + Section(4, 1) + Section(5, 45));
  g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
  // Nuclear Reactor -40 and Sculpture Garden +20 (plot 3 is 200 px from plot 1, too far).
  EXPECT_EQ(Plot(1)->GetHouseAppeal(), -20);
  Plot(1)->GetHouse()->SetLandscaped(true);
  Plot(1)->GetHouse()->SetPaintColor(2);
  g_MapMgr.CalculateNeighborhoodAppeal();
  EXPECT_EQ(Plot(1)->GetHouseAppeal(), -10);
  // The empty lot next to the park stores its value but adds nothing to the total.
  EXPECT_EQ(Plot(3)->GetHouse()->GetLotAppeal(), 20);
  // Plots 4 and 5 are 200 px apart: the house has no neighbour.
  EXPECT_EQ(Plot(4)->GetHouseAppeal(), 0);
  EXPECT_EQ(g_MapMgr.CalculateNeighborhoodAppeal(), -40 + -10 + 20 + 0 + -20);

  struct {
    int state;
    int appeal;
  } const parkCases[] = {{kPlotNormal, 20}, {kPlotParkDirty, -20}, {kPlotCleaning, -20}, {kPlotHelpWanted, -5},
                         {kPlotStaffing, -5}};
  for (const auto& c : parkCases) {
    Plot(2)->SetStateSpecial(c.state);
    EXPECT_EQ(g_MapMgr.GetAppealForPlot(Plot(2)), c.appeal) << c.state;
  }
  EXPECT_EQ(g_MapMgr.GetAppealForPlot(nullptr), 0);
}

TEST_F(MapRules, TouchingNeedsTheVerticalLimit) {
  Build("", "[Plots]\nNumPlots=3\n[Plot 1]\nxMap=100\nyMap=100\n[Plot 2]\nxMap=140\nyMap=160\n"
            "[Plot 3]\nxMap=300\nyMap=150\n");
  CMapPlot* touching[kMapMaxPlots];
  // 40 px aside and 60 px lower: close, but beyond the 50 px vertical reach.
  EXPECT_EQ(g_MapMgr.FillArrayWithTouchingPlots(Plot(0), touching, kAppealRadius), 0);
  // 160 px aside, 10 px up: inside.
  ASSERT_EQ(g_MapMgr.FillArrayWithTouchingPlots(Plot(1), touching, kAppealRadius), 1);
  EXPECT_EQ(touching[0], Plot(2));
  EXPECT_EQ(g_MapMgr.FillArrayWithTouchingPlots(nullptr, touching, kAppealRadius), 0);
}

TEST_F(MapRules, ABuildingBeingDemolishedHasNoAppealOnceTheCrewArrives) {
  Build(Section(0, 40) + Section(1, 1));
  ASSERT_TRUE(Plot(0)->StartDemolishJob());
  g_nAppeal = g_MapMgr.CalculateNeighborhoodAppeal();
  EXPECT_EQ(Plot(1)->GetHouseAppeal(), -40);  // the crew is still on its way
  Plot(0)->StartJob();
  // The reactor adds nothing itself; its neighbour still feels its fixed -40.
  EXPECT_EQ(g_MapMgr.CalculateNeighborhoodAppeal(), -40);
  EXPECT_EQ(Plot(0)->GetHouseAppeal(), 0);
}

TEST_F(MapRules, PowerSumsAreCappedByTheLevel) {
  Build(Section(0, 16) + Section(1, 16) + Section(2, 37));
  const int cinema = Row(16)[kHDPower], wind = Row(37)[kHDPower];
  LevelDesc& d = *g_LevelMgr.GetLevelDesc();
  d.nPowerStart = 100;
  d.nPowerMax = 100000;
  EXPECT_EQ(g_MapMgr.CalculateNeighborhoodPowerUsed(), 2 * cinema);
  EXPECT_EQ(g_MapMgr.CalculateNeighborhoodPowerGenerated(), 100 + wind);
  d.nPowerMax = 50;
  EXPECT_EQ(g_MapMgr.CalculateNeighborhoodPowerUsed(), 50);
  EXPECT_EQ(g_MapMgr.CalculateNeighborhoodPowerGenerated(), 50);
}

TEST_F(MapRules, BlackoutForecastOfRunningJobs) {
  const int power = Row(16)[kHDPower];
  struct {
    int surplus;
    DWORD percent;
    bool blackout;
  } const cases[] = {
      {power - 1, 50, true},   // the cinema will need more than is spare
      {power, 50, false},      // exactly enough
      {power - 1, 3, false},   // the crew has not got past 3 percent
      {-1, 50, false},         // already short: the blackout itself, not a forecast
  };
  for (const auto& c : cases) {
    Build(Section(0, 0) + Section(1, 0));
    ASSERT_TRUE(Plot(0)->StartConstructJob(16));
    Plot(0)->StartJob();
    Plot(0)->GetJob()->SetTime(Plot(0)->GetJob()->GetDuration() / 100 * c.percent);
    g_nPowerGenerated = 50000;
    g_nPowerUsed = 50000 - c.surplus;
    EXPECT_EQ(g_MapMgr.ExistBlackoutJob(), c.blackout) << c.surplus << " " << c.percent;
  }
  // A power plant under construction never warns itself, yet its table power is taken from the
  // spare power like any other construction's, so the cinema after it does.
  Build(Section(0, 0) + Section(1, 0));
  ASSERT_TRUE(Plot(0)->StartConstructJob(37));
  ASSERT_TRUE(Plot(1)->StartConstructJob(16));
  for (int i : {0, 1}) {
    Plot(i)->StartJob();
    Plot(i)->GetJob()->SetTime(Plot(i)->GetJob()->GetDuration() / 2);
  }
  g_nPowerGenerated = 50000;
  g_nPowerUsed = 50000 - power;
  EXPECT_TRUE(g_MapMgr.ExistBlackoutJob());
  Plot(1)->TermJob();
  EXPECT_FALSE(g_MapMgr.ExistBlackoutJob());
}

TEST_F(MapRules, BlackoutStartAndEnd) {
  Build(Section(0, 36) + Section(1, 16) + Section(2, 1) + Section(3, 37));
  Plot(1)->SetStateSpecial(kPlotHelpWanted);
  Plot(1)->SetStateTime(2000);
  g_nPowerGenerated = 10;
  g_nPowerUsed = 20;
  g_dwDeltaTime = 100;
  g_EventMgr.Init();
  g_MapMgr.Update();
  EXPECT_TRUE(g_MapMgr.IsBlackout());
  EXPECT_EQ(Plot(1)->GetState(), kPlotNormal);  // help wanted ends when the lights go out
  EXPECT_GE(g_EventMgr.Offer().GetTimer(), 5000u);
  EXPECT_EQ(g_LevelStats.GetNumBlackouts(), 1);
  g_MapMgr.StartBlackout();
  EXPECT_EQ(g_LevelStats.GetNumBlackouts(), 1);  // a second start changes nothing
  g_MapMgr.Update();
  EXPECT_EQ(g_MapMgr.GetBlackoutTime(), 200u);
  EXPECT_EQ(g_MapMgr.GetNoBlackoutTime(), 0u);
  Plot(0)->SetStateTime(9000);
  Plot(1)->SetStateTime(9000);
  Plot(2)->SetStateTime(9000);
  g_nPowerGenerated = 20;
  g_MapMgr.Update();
  EXPECT_FALSE(g_MapMgr.IsBlackout());
  // Shops and parks in state 0 come back with at most 5 s in the state; houses keep theirs.
  EXPECT_EQ(Plot(0)->GetStateTime(), 5000u);
  EXPECT_EQ(Plot(1)->GetStateTime(), 5000u);
  EXPECT_EQ(Plot(2)->GetStateTime(), 9100u);
  EXPECT_EQ(g_MapMgr.GetBlackoutTime(), 0u);
  EXPECT_EQ(g_MapMgr.GetNoBlackoutTime(), 100u);
}

TEST_F(MapRules, HitTestSelectionAndHover) {
  // Plots 0 and 1 are 40 px apart: their areas overlap.
  Build(Section(0, 1) + Section(1, 1) + Section(2, 0) + Section(3, 0),
        "[Plots]\nNumPlots=4\n[Plot 1]\nxMap=100\nyMap=300\n[Plot 2]\nxMap=140\nyMap=300\n"
        "[Plot 3]\nxMap=400\nyMap=300\n[Plot 4]\nxMap=700\nyMap=300\n");
  int w = 0, h = 0, dy = 0;
  HD_GetModelRectInfo(1, &w, &h, &dy);
  const int y = 300 + dy;
  struct {
    int x, y;
    int plot;  // -1 none
  } const hits[] = {
      {100, y, 0},
      {120, y, 0},  // equally far from both centres: the lower index
      {121, y, 1},
      {100 - w / 2 - 2, y, 0},  // the edge is inside
      {100 - w / 2 - 3, y, -1},
      {100, y - h / 2 - 3, -1},
  };
  for (const auto& c : hits) {
    CMapPlot* p = g_MapMgr.GetPlotNearPoint(c.x, c.y);
    EXPECT_EQ(p ? p->GetPlotIndex() : -1, c.plot) << c.x << "," << c.y;
  }
  // A lot under construction is hit with the rectangle of the model being built.
  int lw = 0, lh = 0, ldy = 0, bw = 0, bh = 0, bdy = 0;
  HD_GetModelRectInfo(0, &lw, &lh, &ldy);
  HD_GetModelRectInfo(16, &bw, &bh, &bdy);
  auto reaches = [](int x, int y, int cy, int rw, int rh) { return std::abs(x) <= rw / 2 + 2 && std::abs(y - cy) <= rh / 2 + 2; };
  int probe = -1000;
  for (int py = 150; py < 450 && probe == -1000; ++py)
    if (reaches(0, py, 300 + bdy, bw, bh) != reaches(0, py, 300 + ldy, lw, lh)) probe = py;
  ASSERT_NE(probe, -1000);
  const bool lotHit = g_MapMgr.GetPlotNearPoint(400, probe) == Plot(2);
  ASSERT_TRUE(Plot(2)->StartConstructJob(16));
  EXPECT_EQ(g_MapMgr.GetPlotNearPoint(400, probe) == Plot(2), !lotHit);

  // Clicks: the bar's area, a no-select plot, a plot, and beside every plot.
  EXPECT_FALSE(g_MapMgr.OnLButtonDown(0, 100, 600));
  Plot(0)->SetNoSelect();
  EXPECT_TRUE(g_MapMgr.OnLButtonDown(0, 100, y));
  EXPECT_EQ(g_MapMgr.GetSelectedPlot(), nullptr);
  EXPECT_TRUE(FakeBarMenus::Calls().empty());
  EXPECT_TRUE(g_MapMgr.OnLButtonDown(0, 140, y));
  EXPECT_EQ(g_MapMgr.GetSelectedPlot(), Plot(1));
  EXPECT_EQ(FakeBarMenus::Last(), kMenuHouse);
  EXPECT_FALSE(g_MapMgr.OnLButtonDown(0, 550, 100));
  EXPECT_EQ(g_MapMgr.GetSelectedPlot(), nullptr);
  EXPECT_EQ(FakeBarMenus::Last(), kMenuMoney);

  // Hover: off every plot clears even while ignoring; onto a plot while ignoring changes nothing.
  EXPECT_TRUE(g_MapMgr.OnMouseMove(0, 140, y));
  EXPECT_EQ(g_MapMgr.GetHoverPlot(), Plot(1));
  g_MapMgr.SetIgnoreMouseEvents();
  EXPECT_FALSE(g_MapMgr.OnMouseMove(0, 700, 300));
  EXPECT_EQ(g_MapMgr.GetHoverPlot(), Plot(1));
  EXPECT_FALSE(g_MapMgr.OnMouseMove(0, 550, 100));
  EXPECT_EQ(g_MapMgr.GetHoverPlot(), nullptr);
  EXPECT_FALSE(g_MapMgr.OnLButtonDown(0, 140, y));
}

TEST_F(MapRules, ADamagedLowHouseGetsATallerHitArea) {
  // Find a model whose rectangle is at most 99 high.
  int model = -1, w = 0, h = 0, dy = 0;
  for (int m = 1; m <= 6 && model < 0; ++m) {
    HD_GetModelRectInfo(m, &w, &h, &dy);
    if (h <= 99) model = m;
  }
  if (model < 0) GTEST_SKIP() << "no house lower than 100 px in the table";
  Build(Section(0, model));
  const int newDy = dy - (100 - h) / 2;
  const int y = 300 + newDy - 50;  // the top of the 100 px area
  EXPECT_EQ(g_MapMgr.GetPlotNearPoint(100, y), nullptr);
  Plot(0)->SetStateSpecial(kPlotDamaged);
  EXPECT_EQ(g_MapMgr.GetPlotNearPoint(100, y), Plot(0));
}

TEST_F(MapRules, TheMenuEachPlotOpens) {
  struct {
    int model;
    int state;
    int job;  // 0 none, -1 its continuous income job, else a job started by type
    int menu;
  } const cases[] = {
      {0, kPlotNormal, 0, kMenuPlot},       {0, kPlotOfferToBuy, 0, kMenuOffer},
      {0, kPlotNormal, 3, kMenuJobInProgress},
      {1, kPlotNormal, 0, kMenuHouse},      {1, kPlotOfferToBuy, 0, kMenuOffer},
      {1, kPlotSmoking, 0, kMenuRespond},   {1, kPlotRowdy, 0, kMenuRespond},
      {1, kPlotEmergency, 0, kMenuRespond}, {1, kPlotOfferToBuy, 7, kMenuJobInProgress},
      {7, kPlotNormal, 0, kMenuBuilding},   {7, kPlotNormal, -1, kMenuBuilding},
      {7, kPlotNormal, 4, kMenuJobInProgress},
      {16, kPlotNormal, -1, kMenuShop},     {16, kPlotNormal, 4, kMenuJobInProgress},
      {36, kPlotNormal, 0, kMenuPark},      {37, kPlotNormal, 0, kMenuPower},
      {26, kPlotNormal, 0, kMenuPlot},  // an untyped model opens the lot's menu
  };
  for (const auto& c : cases) {
    Build(Section(0, c.model));
    CMapPlot* p = Plot(0);
    if (c.job == -1) {
      ASSERT_TRUE(p->StartInterestJob() || p->StartProfitJob());
    }
    if (c.job == 3) {
      ASSERT_TRUE(p->StartConstructJob(1));
    }
    if (c.job == 4) {
      ASSERT_TRUE(p->StartDemolishJob());
    }
    if (c.job == 7) {
      ASSERT_TRUE(p->StartPaintJob(2));
    }
    p->SetStateSpecial(c.state);
    EXPECT_EQ(CMapMgr::GetBarMenuForPlot(*p), c.menu) << c.model << " " << c.state << " " << c.job;
  }
  EXPECT_FALSE(g_MapMgr.SetBarMenuForPlot(nullptr, false));
  g_MapMgr.SetBarMenuForPlot(Plot(0), true);
  EXPECT_EQ(g_Bar.GetPendingMenu(), int(kMenuPlot));
}

TEST_F(MapRules, CountingQueries) {
  Build(Section(0, 1) + Section(1, 2) + Section(2, 3, 0) + Section(3, 7) + Section(4, 0) + Section(5, 16));
  Plot(0)->GetHouse()->SetPaintColor(3);
  Plot(1)->GetHouse()->SetPaintColor(1);
  Plot(2)->GetHouse()->SetPaintColor(3);  // the game's: not counted
  EXPECT_EQ(g_MapMgr.GetNumPaintedModels(0, 0), 2);
  EXPECT_EQ(g_MapMgr.GetNumPaintedModels(0, 3), 1);
  EXPECT_EQ(g_MapMgr.GetNumPaintedModels(2, 0), 1);
  EXPECT_EQ(g_MapMgr.GetNumEmptyPlots(), 1);
  EXPECT_EQ(g_MapMgr.GetNumPlotsOfType(kHouseTypeHouse), 3);
  EXPECT_EQ(g_MapMgr.GetNumHouseTypeOwnedByPlayer(&g_Player, kHouseTypeHouse), 2);
  EXPECT_EQ(g_MapMgr.GetNumHouseTypeOwnedByPlayer(nullptr, kHouseTypeHouse), 0);
  EXPECT_EQ(g_MapMgr.GetNumNonEmptyNonPowerPlots(), 5);

  // Rent: a house with mail waiting pays but shows no collection.
  Plot(1)->SetStateSpecial(kPlotMailWaiting);
  EXPECT_EQ(g_MapMgr.GetCollectableRentForPlayer(&g_Player),
            Plot(0)->GetHouse()->GetRent(0) + Plot(1)->GetHouse()->GetRent(0));
  // Without a player nothing is due and nothing animates.
  EXPECT_EQ(g_MapMgr.GetCollectableRentForPlayer(nullptr), 0);
  EXPECT_EQ(g_MapMgr.DoRentCollectionAnis(nullptr), 0);
  EXPECT_EQ(g_MapMgr.DoRentCollectionAnis(&g_Player), 1);
  EXPECT_EQ(g_MapMgr.CalculatePotentialPlayerNetWorth(), 1000000 + Plot(0)->GetValue() + Plot(1)->GetValue());

  // Owned "Ex": not while the only building is being built or torn down.
  EXPECT_TRUE(g_MapMgr.IsHouseModelOwnedByPlayerEx(7));
  ASSERT_TRUE(Plot(3)->StartDemolishJob());
  EXPECT_FALSE(g_MapMgr.IsHouseModelOwnedByPlayerEx(7));
  EXPECT_TRUE(g_MapMgr.IsHouseModelOwnedByPlayer(&g_Player, 7));
  ASSERT_TRUE(Plot(4)->StartConstructJob(8));
  EXPECT_FALSE(g_MapMgr.IsHouseModelOwnedByPlayerEx(8));
  EXPECT_FALSE(g_MapMgr.IsHouseModelOwnedByPlayerEx(49));
  EXPECT_EQ(g_MapMgr.GetNumJobs(kJobDemolish), 1);
  EXPECT_EQ(g_MapMgr.GetNumTotalJobs(), 2);
  EXPECT_EQ(g_MapMgr.GetPlotWithJobType(kJobConstruct), Plot(4));
  EXPECT_FALSE(g_MapMgr.IsUniqueLots());
}

TEST_F(MapRules, SalePointsIgnoreThePlotAskedAbout) {
  Build(Section(0, 1, 0) + Section(1, 1, 0) + Section(2, 2, 0) + Section(3, 1, 0));
  for (int i : {0, 1, 2}) Plot(i)->SetStateSpecial(kPlotForSale);
  Plot(3)->SetStateSpecial(kPlotOfferToBuy);
  EXPECT_EQ(g_MapMgr.GetOfferLessLowBallSalePoints(Plot(0)), 2 + 1 + 2);
  EXPECT_EQ(g_MapMgr.GetOfferLessLowBallSalePoints(Plot(2)), 3);
  EXPECT_EQ(g_MapMgr.GetOfferLessLowBallSalePoints(nullptr), 0);
}

TEST_F(MapRules, EventTargetPickers) {
  Build(Section(0, 2) + Section(1, 3) + Section(2, 3) + Section(3, 37) + Section(4, 38) + Section(5, 1));
  // Damage: the largest overdue time; a tie to the higher model, then the earlier in the sequence.
  for (int i : {0, 1, 2}) Plot(i)->SetDamageClock(20000);
  for (int i : {0, 1, 2, 5}) Plot(i)->Update();  // takes the level's house interval
  const DWORD interval = g_LevelMgr.GetDamageHouseIntervalMillis();
  for (int i : {0, 1, 2}) Plot(i)->SetDamageClock(interval + 500);
  Plot(5)->SetDamageClock(interval);  // exactly at the interval: not overdue
  EXPECT_EQ(Plot(5)->GetDamageOverTime(), 0u);
  CMapPlot* first = nullptr;
  for (int entry : std::vector<int>(g_MapMgr.GetSequenceArray(), g_MapMgr.GetSequenceArray() + 6))
    if (entry == 1 || entry == 2) {
      first = Plot(entry);
      break;
    }
  EXPECT_EQ(g_MapMgr.GetDamagePlotForPlayer(), first);
  Plot(0)->SetDamageClock(interval + 501);
  EXPECT_EQ(g_MapMgr.GetDamagePlotForPlayer(), Plot(0));
  Plot(0)->GetHouse()->SetInspected();
  EXPECT_NE(g_MapMgr.GetDamagePlotForPlayer(), Plot(0));

  // Breakdown: after two breakdowns a plant must idle more than 240 s.
  g_LevelStats.Add(kStatBreakdowns, 2);
  Plot(3)->SetStateTime(240000);
  Plot(4)->SetStateTime(100);
  EXPECT_EQ(g_MapMgr.GetBreakdownPlot(), nullptr);
  Plot(3)->SetStateTime(240001);
  EXPECT_EQ(g_MapMgr.GetBreakdownPlot(), Plot(3));
  Plot(3)->GetHouse()->SetHasTechs(true);
  EXPECT_EQ(g_MapMgr.GetBreakdownPlot(), nullptr);
  EXPECT_EQ(g_MapMgr.GetBreakdownPlot_Force(), Plot(4));

  // Offer: a listing with no time in the state still counts; the later plot wins a tie.
  Plot(0)->SetStateSpecial(kPlotForSale);
  Plot(5)->SetStateSpecial(kPlotForSale);
  EXPECT_EQ(g_MapMgr.GetOfferPlotForPlayer(), Plot(5));
}

TEST_F(MapRules, RandomPickersChooseOnlyMatchingPlots) {
  Build(Section(0, 1) + Section(1, 1, 0) + Section(2, 2, 0) + Section(3, 1, 0));
  for (int i = 0; i < 20; ++i) {
    CMapPlot* p = g_MapMgr.GetRandomPlotEx2(kPlotNormal, 0, 1);
    ASSERT_TRUE(p == Plot(1) || p == Plot(3));
  }
  EXPECT_EQ(g_MapMgr.GetRandomPlotEx(kPlotNormal, 1, kHouseTypeHouse), Plot(0));
  EXPECT_EQ(g_MapMgr.GetRandomEmptyPlot()->GetHouseType(), kHouseTypeLot);
  Plot(0)->SetStateTime(5000);
  EXPECT_EQ(g_MapMgr.GetPlotToMail(5000), Plot(0));
  g_MapMgr.SetSelectedPlot(Plot(0));
  EXPECT_EQ(g_MapMgr.GetPlotToMail(5000), nullptr);
}

namespace {

std::vector<BYTE> SaveMap() {
  std::vector<BYTE> out(64 * 1024);
  BYTE* end = g_MapMgr.Save(out.data(), out.data() + out.size());
  EXPECT_NE(end, nullptr);
  out.resize(end ? size_t(end - out.data()) : 0);
  return out;
}

void PutInt(std::vector<BYTE>& block, size_t at, int value) {
  for (int i = 0; i < 4; ++i) block[at + i] = BYTE(DWORD(value) >> (8 * i));
}

}  // namespace

TEST_F(MapRules, MapBlockRoundTripsByteForByte) {
  Build(Section(0, 1) + Section(1, 0) + Section(2, 7) + "[Game Plots]\nHouseModel2=2\n");
  InitMapPicture();
  ASSERT_TRUE(Plot(1)->StartConstructJob(1));
  Plot(1)->StartJob();
  Plot(2)->StartInterestJob();
  g_MapMgr.SetSelectedPlot(Plot(1));
  g_MapMgr.SetHoverPlot(Plot(2));
  g_nPowerGenerated = 0;
  g_nPowerUsed = 10;
  g_dwDeltaTime = 100;
  g_MapMgr.Update();
  const std::vector<BYTE> first = SaveMap();
  // 4 + 24 plots of 512 + 4 + 24 sprites of 268 + 3*4 + 96 + 5*4 + 256.
  EXPECT_EQ(first.size(), 4u + 24 * 512 + 4 + 24 * 268 + 12 + 96 + 20 + 256);
  g_MapMgr.Term();
  ASSERT_NE(g_MapMgr.Load(first.data(), first.data() + first.size()), nullptr);
  EXPECT_EQ(SaveMap(), first);
  EXPECT_EQ(g_MapMgr.GetSelectedPlot(), Plot(1));
  EXPECT_EQ(g_MapMgr.GetHoverPlot(), Plot(2));
  EXPECT_TRUE(g_MapMgr.IsBlackout());
  EXPECT_EQ(g_MapMgr.GetBlackoutTime(), 100u);
  EXPECT_EQ(Plot(1)->GetJobType(), kJobConstruct);
  // The selected plot's job loop comes back at full volume.
  EXPECT_EQ(sounds.CountAt("GAME_HOUSE_CONSTRUCT", SSoundsEvent::kPlayBuf, 100), 2);
}

// A block is read aside and checked before it is taken; what is read aside makes no sprites, so a
// load leaves the engine with exactly the sprites of the town it loaded, however often it is done
// and whatever town stood before.
TEST_F(MapRules, LoadingAMapBlockLeavesOnlyTheLoadedTownsSprites) {
  WithEffects();
  Build(Section(0, 1) + Section(1, 0) + Section(2, 7));
  InitMapPicture();
  const std::vector<BYTE> block = SaveMap();
  // Counted as the next frame sees them: those removed are swept first.
  auto sprites = [] {
    g_Vex.GetDynamicMgr()->RemoveAllFlagged();
    return g_Vex.GetDynamicMgr()->GetCount();
  };
  g_MapMgr.Term();
  const int none = sprites();
  ASSERT_NE(g_MapMgr.Load(block.data(), block.data() + block.size()), nullptr);
  const int town = sprites();
  ASSERT_GT(town, none);
  for (int load = 1; load <= 3; ++load) {
    ASSERT_NE(g_MapMgr.Load(block.data(), block.data() + block.size()), nullptr) << load;
    EXPECT_EQ(sprites(), town) << "load " << load << " over the town";
  }
  // A refused block leaves the town's sprites as they were, and the map's end takes them all.
  EXPECT_EQ(g_MapMgr.Load(block.data(), block.data() + block.size() - 1), nullptr);
  EXPECT_EQ(sprites(), town);
  g_MapMgr.Term();
  EXPECT_EQ(sprites(), none);
}

// The map's decorative sprites (fountains, flags) stand once on the screen whatever happened
// before: a level started again over the last one's map, a saved map loaded over a running one,
// several times, or a refused block.
TEST_F(MapRules, DecorativeSpritesStandOnceHoweverOftenTheMapIsBuiltOrLoaded) {
  WithEffects();
  const std::string plots = std::string(kRowPlots) +
                            "[Sprites]\nNumSprites=2\n[Sprite 1]\nx=50\ny=100\nImage=game_fountain\n"
                            "[Sprite 2]\nx=700\ny=400\nz=3\nImage=game_flag\n";
  auto decorations = [] {
    g_Vex.GetDynamicMgr()->RemoveAllFlagged();
    return g_Vex.GetDynamicMgr()->GetNumIDs(CMapSprite::kSpriteId);
  };
  Build(Section(0, 1), plots);
  ASSERT_EQ(decorations(), 2);
  Build(Section(1, 1), plots);
  EXPECT_EQ(decorations(), 2) << "a level started again";
  InitMapPicture();
  const std::vector<BYTE> block = SaveMap();
  for (int load = 1; load <= 3; ++load) {
    ASSERT_NE(g_MapMgr.Load(block.data(), block.data() + block.size()), nullptr) << load;
    EXPECT_EQ(decorations(), 2) << "load " << load;
  }
  EXPECT_EQ(g_MapMgr.Load(block.data(), block.data() + block.size() - 1), nullptr);
  EXPECT_EQ(decorations(), 2) << "a refused block";
  // A map without decorations takes the last one's away.
  Build(Section(0, 1));
  EXPECT_EQ(decorations(), 0);
}

TEST_F(MapRules, DamagedMapBlocksAreRefusedWithoutChange) {
  Build(Section(0, 1) + Section(1, 0) + Section(2, 7));
  const std::vector<BYTE> good = SaveMap();
  const size_t plot0 = 4, plotSize = 512;
  const size_t tail = 4 + 24 * plotSize + 4 + 24 * 268;  // iteration index
  struct {
    const char* what;
    size_t at;
    int value;
  } const damage[] = {
      {"plot count 25", 0, 25},
      {"plot count -1", 0, -1},
      {"plot index out of place", plot0 + plotSize, 5},
      {"state 30", plot0 + 12, 30},
      {"path count 33", plot0 + 40, 33},
      {"house model 49", plot0 + 300 + 4, 49},
      {"sprite count 25", 4 + 24 * plotSize, 25},
      {"selected beyond the plots", tail + 4, 6},
      {"hover beyond the plots", tail + 8, 24},
      {"sequence entry beyond the plots", tail + 12 + 4 * 3, 7},
  };
  for (const auto& d : damage) {
    std::vector<BYTE> bad = good;
    PutInt(bad, d.at, d.value);
    EXPECT_EQ(g_MapMgr.Load(bad.data(), bad.data() + bad.size()), nullptr) << d.what;
    EXPECT_EQ(SaveMap(), good) << d.what;
  }
  for (size_t cut : {size_t(0), size_t(3), good.size() / 2, good.size() - 1}) {
    EXPECT_EQ(g_MapMgr.Load(good.data(), good.data() + cut), nullptr) << cut;
    EXPECT_EQ(SaveMap(), good);
  }
  std::vector<BYTE> out(good.size() - 1);
  EXPECT_EQ(g_MapMgr.Save(out.data(), out.data() + out.size()), nullptr);
}
