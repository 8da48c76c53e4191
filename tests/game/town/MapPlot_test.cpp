// The plot's own rules: state changes, lapses and expiries, the royalty check, service buildings,
// each job's resources and effects, the trade corner cases and the plot's save block.
#include "TownScenario.h"
#include "game/talk/TipMgr.h"

namespace {

// Each test lays out a small town with Build and one Section per plot, giving the plot's index,
// its model and its owner: 1, the default, for the player and 0 for the game. Tick then moves a
// single plot on in time, and Finish carries a job through to its effects without waiting for it.
class PlotRules : public TownScenario {
 protected:
  // The elapsed time goes through the global g_dwDeltaTime, so it has to be set before Update.
  // Only this plot is updated; its neighbours stand still.
  void Tick(CMapPlot* plot, DWORD ms = 100) {
    g_dwDeltaTime = ms;
    plot->Update();
  }
  // Runs a started job to its end.
  void Finish(CMapPlot* plot) {
    // A job must already be set up on the plot. Its time is then moved to its full duration and
    // the completion is called directly, so no ticks are needed and nothing else in the town ages
    // meanwhile.
    plot->StartJob();
    plot->GetJob()->SetTime(plot->GetJob()->GetDuration());
    // In a helper, a failing ASSERT ends only the helper; the test that called it carries on with
    // its own checks.
    ASSERT_TRUE(plot->OnJobCompleted());
  }
};

}  // namespace

// Each accepted change, even to the same state, restarts the state's time and tells the bar menus.
// The damage clock depends on the move: a delisted plot keeps it up to 15000, so 25000 is cut and
// 8000 stays; normal or damaged to normal restarts it; listing leaves it alone. States outside the
// range, 30 and -1, change nothing.
TEST_F(PlotRules, SetState) {
  Build(Section(0, 1));
  CMapPlot* p = Plot(0);
  struct {
    int from;
    DWORD clock;
    int to;
    int state;
    DWORD clockAfter;
    bool told;
  } const cases[] = {
      {kPlotNormal, 5000, kPlotNormal, kPlotNormal, 0, true},  // restarts time and clock
      {kPlotForSale, 25000, kPlotNormal, kPlotNormal, 15000, true},
      {kPlotForSale, 8000, kPlotNormal, kPlotNormal, 8000, true},
      {kPlotDamaged, 8000, kPlotNormal, kPlotNormal, 0, true},
      {kPlotNormal, 8000, kPlotForSale, kPlotForSale, 8000, true},
      {kPlotNormal, 8000, 30, kPlotNormal, 8000, false},
      {kPlotNormal, 8000, -1, kPlotNormal, 8000, false},
  };
  for (const auto& c : cases) {
    p->SetStateSpecial(c.from);
    // An arbitrary mark: it survives only if SetState refused the change.
    p->SetStateTime(777);
    p->SetDamageClock(c.clock);
    // The result is thrown away on purpose, to drop any notice raised while the case was being
    // prepared.
    FakeBarMenus::TakeDataChange();
    p->SetState(c.to);
    EXPECT_EQ(p->GetState(), c.state) << c.from << "->" << c.to;
    EXPECT_EQ(p->GetDamageClock(), c.clockAfter) << c.from << "->" << c.to;
    EXPECT_EQ(p->GetStateTime(), c.told ? 0u : 777u);
    EXPECT_EQ(FakeBarMenus::TakeDataChange(), c.told);
  }
}

// One tick of 100 ms is added to each starting time, and a limit has to be passed, not just
// reached. A listing at 39900 becomes 40000 and stays, one at 39950 becomes 40050 and ends. Prime
// lots get 60 s in the same way and offers 25 s, after which the plot is for sale again.
TEST_F(PlotRules, ListingsExpireAndOffersLapse) {
  struct {
    const char* what;
    int owner;
    bool prime, rundown, selected, tutorial;
    int state;
    DWORD time;
    int after;
  } const cases[] = {
      {"game listing at 40 s", 0, false, false, false, false, kPlotForSale, 39900, kPlotForSale},
      {"game listing past 40 s", 0, false, false, false, false, kPlotForSale, 39950, kPlotNormal},
      {"run-down game listing", 0, false, true, false, false, kPlotForSale, 39950, kPlotRundown},
      {"prime game listing past 40 s", 0, true, false, false, false, kPlotForSale, 59900, kPlotForSale},
      {"prime game listing past 60 s", 0, true, false, false, false, kPlotForSale, 59950, kPlotNormal},
      {"selected game listing", 0, false, false, true, false, kPlotForSale, 99000, kPlotForSale},
      {"tutorial game listing", 0, false, false, false, true, kPlotForSale, 99000, kPlotForSale},
      {"player listing", 1, false, false, false, false, kPlotForSale, 99000, kPlotForSale},
      {"offer past 25 s", 1, false, false, false, false, kPlotOfferToBuy, 24950, kPlotForSale},
      {"offer at 25 s", 1, false, false, false, false, kPlotOfferToBuy, 24900, kPlotOfferToBuy},
      {"selected offer", 1, false, false, true, false, kPlotOfferToBuy, 99000, kPlotOfferToBuy},
      {"tutorial offer", 1, false, false, false, true, kPlotOfferToBuy, 99000, kPlotOfferToBuy},
  };
  for (const auto& c : cases) {
    Build(Section(0, 2, c.owner));
    if (c.tutorial) g_nTrack = 1;
    CMapPlot* p = Plot(0);
    // Any amount above zero would do to make the lot prime as far as this test goes; the table
    // only says whether it is.
    p->SetPrime(c.prime ? 2 : 0);
    p->GetHouse()->SetRundown(c.rundown);
    if (c.selected) g_MapMgr.SetSelectedPlot(p);
    p->SetStateSpecial(c.state);
    p->SetStateTime(c.time);
    // The events are cleared first so that the sell timer checked below can only come from the
    // tick.
    g_EventMgr.Clear();
    Tick(p);
    EXPECT_EQ(p->GetState(), c.after) << c.what;
    // Only a listing that ended must set the sell timer to 1000. Lapsed offers do not come here,
    // as their plot started in another state.
    if (c.state == kPlotForSale && c.after != kPlotForSale) {
      EXPECT_EQ(g_EventMgr.Sell().GetTimer(), 1000u) << c.what;
    }
    // The track and the selection are globals that would carry over and stop later rows from
    // expiring, so both are put back at the end of each pass.
    g_nTrack = 2;
    g_MapMgr.ClearSelectedPlot();
  }
}

// The wait does not rise steadily: six checks mean 90 s, but the seventh drops it to 65 s before
// it grows again to 120 s at thirty. The table holds both sides of that drop.
TEST_F(PlotRules, RoyaltyCheckWaitGrowsWithTheChecksReceived) {
  struct {
    int checks;
    DWORD wait;
  } const cases[] = {{0, 30000}, {1, 45000}, {2, 60000}, {3, 60000}, {6, 90000}, {7, 65000}, {30, 120000}};
  for (const auto& c : cases) {
    Build(Section(0, 21));
    g_LevelStats.Clear();
    // The number of checks is taken from the level's statistics, so adding to them stands for
    // having collected that many.
    g_LevelStats.Add(kStatRoyaltyChecks, c.checks);
    CMapPlot* p = Plot(0);
    // With no checks yet, the time starts at 29899. The first tick brings it to 29999, one short,
    // and the 1 ms tick reaches 30000, where the check appears: here the limit itself counts.
    p->SetStateTime(c.wait - 101);
    Tick(p);
    EXPECT_EQ(p->GetState(), kPlotNormal) << c.checks;
    Tick(p, 1);
    EXPECT_EQ(p->GetState(), kPlotRoyaltyCheck) << c.checks;
  }
  // A selected Refinery never waits with a check; a check not collected in 30 s is lost.
  Build(Section(0, 21));
  g_MapMgr.SetSelectedPlot(Plot(0));
  // Longer than the longest wait in the table, so only the selection can be holding the check
  // back. Once the plot is deselected, the next tick brings it.
  Plot(0)->SetStateTime(200000);
  Tick(Plot(0));
  EXPECT_EQ(Plot(0)->GetState(), kPlotNormal);
  g_MapMgr.ClearSelectedPlot();
  Tick(Plot(0));
  ASSERT_EQ(Plot(0)->GetState(), kPlotRoyaltyCheck);
  // 29900 and 99 make 29999, and the check is still there; one more millisecond reaches 30000 and
  // loses it.
  Plot(0)->SetStateTime(29900);
  Tick(Plot(0), 99);
  EXPECT_EQ(Plot(0)->GetState(), kPlotRoyaltyCheck);
  Tick(Plot(0), 1);
  EXPECT_EQ(Plot(0)->GetState(), kPlotNormal);
}

// Each state is ended by one kind of service building elsewhere on the map. Only the troubled plot
// is ticked, so it must find the finished building by itself on its next update.
TEST_F(PlotRules, ServiceBuildingsClearTheirStates) {
  struct {
    int state;
    int service;
  } const cases[] = {{kPlotRowdy, 31}, {kPlotSmoking, 12}, {kPlotEmergency, 32}, {kPlotParkDirty, 20}};
  for (const auto& c : cases) {
    Build(Section(0, 1) + Section(1, 0));
    Plot(0)->SetStateSpecial(c.state);
    // The first tick, with no service building, proves that the state does not simply end with
    // time.
    Tick(Plot(0));
    EXPECT_EQ(Plot(0)->GetState(), c.state);
    // Being built does not count yet.
    ASSERT_TRUE(Plot(1)->StartConstructJob(c.service));
    Tick(Plot(0));
    EXPECT_EQ(Plot(0)->GetState(), c.state);
    Finish(Plot(1));
    Tick(Plot(0));
    EXPECT_EQ(Plot(0)->GetState(), kPlotNormal) << c.service;
  }
}

TEST_F(PlotRules, PathPointsAndInit) {
  Build(Section(0, 1));
  CMapPlot* p = Plot(0);
  EXPECT_EQ(p->GetNumPathPoints(), 1);  // the closing point only
  // The plot starts with one point, so one fewer than the maximum can be added before AddPathPoint
  // refuses. The point added as (31, 31) is then found at index 31, and indexes outside the list
  // read as zeros.
  for (int i = 1; i < kMapMaxPathPoints; ++i) EXPECT_TRUE(p->AddPathPoint(i, i));
  EXPECT_FALSE(p->AddPathPoint(99, 99));
  EXPECT_EQ(p->GetPathPoint(31).x, 31);
  EXPECT_EQ(p->GetPathPoint(32).x, 0);
  EXPECT_EQ(p->GetPathPoint(-1).y, 0);
  CMapPlot fresh;
  // A negative index, a zero coordinate and one just past the map's limit are each refused. The
  // plot stays invalid after them but can still be set up by a later good call.
  EXPECT_FALSE(fresh.Init(-1, 5, 5, 0));
  EXPECT_FALSE(fresh.Init(0, 0, 5, 0));
  EXPECT_FALSE(fresh.Init(0, 5, 0, 0));
  EXPECT_FALSE(fresh.Init(0, 5, kMapMaxCoord + 1, 0));
  EXPECT_FALSE(fresh.IsValid());
  EXPECT_TRUE(fresh.Init(3, 5, 5, 0));
  EXPECT_EQ(fresh.GetPlotIndex(), 3);
  EXPECT_STREQ(Plot(0)->GetStateName(), "Normal");
  Plot(0)->SetStateSpecial(kPlotRowdy);
  EXPECT_STREQ(Plot(0)->GetStateName(), "Rowdy tenants");
  // A state without a name of its own gives an empty string, not null, so callers can print it as
  // it is.
  Plot(0)->SetStateSpecial(kPlotMailWaiting);
  EXPECT_STREQ(Plot(0)->GetStateName(), "");
}

// The workshop, model 8, cuts the repair time to 80 percent in whole seconds, so 21 s would become
// 16. A tutorial level fixes it at 7 s, and the workshop then makes no difference.
TEST_F(PlotRules, JobSecondsWithWorkshopAndTutorial) {
  const int repair = Row(1)[kHDRepair + 1];
  struct {
    bool workshop, tutorial;
    int seconds;
  } const cases[] = {{false, false, repair}, {true, false, repair * 80 / 100}, {false, true, 7}, {true, true, 7}};
  for (const auto& c : cases) {
    Build(Section(0, 1) + (c.workshop ? Section(1, 8) : ""));
    if (c.tutorial) g_nTrack = 1;
    int w = 0, m = 0, s = 0;
    ASSERT_TRUE(Plot(0)->GetRepairJobResources(0, &w, &m, &s));
    EXPECT_EQ(s, c.seconds) << c.workshop << c.tutorial;
    // 2 is outside the accepted values of the first argument, and the call reports this by
    // returning false.
    EXPECT_FALSE(Plot(0)->GetRepairJobResources(2, &w, &m, &s));
    g_nTrack = 2;
  }
}

// Each level of compound damage adds 20 percent to the materials, cut down to a multiple of 5: 55
// at level 1 gives 66 and then 65. Level 0 takes the table's figure unrounded, and only level 3
// asks for one more worker.
TEST_F(PlotRules, CompoundDamageRaisesTheRepair) {
  const int* row = Row(1);
  g_LevelMgr.GetLevelDesc();
  for (int level = 0; level <= 3; ++level) {
    Build(Section(0, 1));
    // With an interval of one second, passing level * 1000 ms below reaches the wanted level in a
    // single update.
    g_LevelMgr.GetLevelDesc()->nDamageCompoundIntervalSecs = 1;
    Plot(0)->GetHouse()->SetDamage(1, 1);
    Plot(0)->GetHouse()->UpdateCompoundDamage(DWORD(level) * 1000);
    ASSERT_EQ(Plot(0)->GetHouse()->GetCompoundDamage(), level);
    int w = 0, m = 0, s = 0;
    ASSERT_TRUE(Plot(0)->GetRepairJobResources(1, &w, &m, &s));
    const int percent[] = {100, 120, 140, 160};
    // The integer arithmetic runs from left to right, so the percentage is cut to a whole number
    // before it is rounded down to fives. Changing the order would change the expected result.
    EXPECT_EQ(m, level == 0 ? row[kHDRepair + 2] : row[kHDRepair + 2] * percent[level] / 100 / 5 * 5) << level;
    EXPECT_EQ(w, row[kHDRepair] + (level == 3 ? 1 : 0)) << level;
  }
}

// Workers are only lent to a job and come back when it ends, while materials are taken at the
// start and counted as used. A refused job must leave materials and the plot's state as they were.
TEST_F(PlotRules, StartingAJobTakesItsResourcesAndRefusesWhenShort) {
  Build(Section(0, 1) + Section(1, 0));
  int w = 0, m = 0, s = 0;
  // The costs are read before the job starts, so the checks below compare the charge with what the
  // plot itself had announced.
  ASSERT_TRUE(Plot(0)->GetPaintJobResources(&w, &m, &s));
  const int materials = g_Player.GetMaterials();
  ASSERT_TRUE(Plot(0)->StartPaintJob(4));
  EXPECT_EQ(Plot(0)->GetState(), kPlotPainting);
  EXPECT_EQ(g_Player.GetMaterials(), materials - m);
  EXPECT_EQ(g_LevelStats.Get(kStatMaterialsUsed), m);
  EXPECT_EQ(g_Player.GetNumAvailableWorkers(), 50 - w);
  EXPECT_FALSE(Plot(0)->StartPaintJob(4));  // one job per plot
  Finish(Plot(0));
  EXPECT_EQ(Plot(0)->GetHouse()->GetPaintColor(), 4);
  EXPECT_EQ(g_Player.GetNumAvailableWorkers(), 50);

  // Not enough workers: nothing is taken.
  g_Player.SubWorkers(50);
  const int before = g_Player.GetMaterials();
  EXPECT_FALSE(Plot(1)->CanStartConstructJob(1));
  EXPECT_FALSE(Plot(1)->StartConstructJob(1));
  EXPECT_EQ(g_Player.GetMaterials(), before);
  EXPECT_EQ(Plot(1)->GetState(), kPlotNormal);
  // The Hydro Turbine needs a prime lot, which the menu's test asks.
  g_Player.AddWorkers(50);
  // The workers are back by now, so this refusal is due to the lot alone; making it prime is
  // enough to change the answer.
  EXPECT_FALSE(Plot(1)->CanStartConstructJob(39));
  Plot(1)->SetPrime(99);
  EXPECT_TRUE(Plot(1)->CanStartConstructJob(39));
}

// Demolition gives back the materials in the model's row, three times as many if a recycling
// building, model 19, stands on the map: 20 would become 60. The lot is empty afterwards but still
// belongs to the player.
TEST_F(PlotRules, DemolitionReturnsMaterials) {
  for (bool recycling : {false, true}) {
    Build(Section(0, 2) + (recycling ? Section(1, 19) : ""));
    const int materials = g_Player.GetMaterials();
    ASSERT_TRUE(Plot(0)->StartDemolishJob());
    Finish(Plot(0));
    EXPECT_EQ(g_Player.GetMaterials(), materials + Row(2)[kHDDemolish + 2] * (recycling ? 3 : 1));
    EXPECT_EQ(Plot(0)->GetHouseModel(), 0);
    EXPECT_EQ(Plot(0)->GetOwner(), 1);
    EXPECT_EQ(g_LevelStats.GetNumDemolishes(), 1);
  }
}

// More banks mean a lower rate for each. One bank pays 10 percent, two pay 6, three pay 4 and
// eleven pay 1. Three banks on 1234567 give 49382, paid as 49300; 300 at one bank would give 30,
// but 50 is paid. A donating house doubles the 10000 due on 100000.
TEST_F(PlotRules, BankInterest) {
  struct {
    int banks;
    int money;
    bool donating;
    int paid;
  } const cases[] = {
      {3, 1234567, false, 49300}, {1, 1000, false, 100}, {1, 300, false, 50},
      {11, 1000000, false, 10000}, {2, 100000, false, 6000}, {1, 100000, true, 20000},
  };
  for (const auto& c : cases) {
    std::string layout;
    for (int i = 0; i < c.banks; ++i) layout += Section(i, 7);
    // The plots get positions of their own here, 80 apart from x = 50, so that even eleven banks
    // have room. The section names count from 1 while the plots' indexes count from 0.
    std::string plots = "[Plots]\nNumPlots=" + std::to_string(c.banks) + "\n";
    for (int i = 0; i < c.banks; ++i)
      plots += "[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(50 + 80 * i) + "\nyMap=300\n";
    Build(layout, plots);
    // The player is reset after the build so that the balance is exactly the row's amount, on
    // which the interest is worked out.
    g_Player.Init();
    g_Player.AddMoney(c.money, false);
    if (c.donating) Plot(0)->GetHouse()->SetDonating();
    ASSERT_TRUE(Plot(0)->StartInterestJob());
    // Unlike the jobs that Finish has to start, the interest job is running as soon as it is set
    // up.
    EXPECT_TRUE(Plot(0)->IsJobStarted());
    Finish(Plot(0));
    EXPECT_EQ(g_Player.GetMoney(), c.money + c.paid) << c.banks << " " << c.money;
    EXPECT_EQ(Plot(0)->GetJobType(), kJobInterest);  // it restarts
  }
}

// The profit is 6000 for each house on the map, doubled for a fancy shop. Two of the three houses
// belong to the game, so customers count whoever owns their home: 6000 * 2 * 3 = 36000.
TEST_F(PlotRules, ShopProfit) {
  Build(Section(0, 48) + Section(1, 1) + Section(2, 2, 0) + Section(3, 3, 0));
  Plot(0)->GetHouse()->SetFancy(true);
  const int money = g_Player.GetMoney();
  ASSERT_TRUE(Plot(0)->StartProfitJob());
  Finish(Plot(0));
  // A fancy Grocery Store with three houses on the map.
  EXPECT_EQ(g_Player.GetMoney(), money + 6000 * 2 * 3);
  EXPECT_EQ(Plot(0)->GetJobType(), kJobProfit);
  // During a blackout a profit job stands still and pays nothing.
  g_MapMgr.StartBlackout();
  Plot(0)->GetJob()->SetTime(30000);
  // The call still succeeds in a blackout. Only the payment is left out, so the balance must be
  // the same as after the first profit.
  ASSERT_TRUE(Plot(0)->OnJobCompleted());
  EXPECT_EQ(g_Player.GetMoney(), money + 36000);
}

// A shop that is earning may still be made fancy. The 20 s already run are lost, as the profit job
// that follows the conversion starts from zero. A shop that is fancy cannot be converted again.
TEST_F(PlotRules, FancyJobReplacesTheProfitJob) {
  Build(Section(0, 46) + Section(1, 22));
  ASSERT_TRUE(Plot(0)->StartProfitJob());
  Plot(0)->GetJob()->SetTime(20000);
  ASSERT_TRUE(Plot(0)->StartFancyJob());
  EXPECT_EQ(Plot(0)->GetState(), kPlotFancyJob);
  Finish(Plot(0));
  EXPECT_TRUE(Plot(0)->GetHouse()->IsFancy());
  EXPECT_EQ(Plot(0)->GetJobType(), kJobProfit);
  EXPECT_EQ(Plot(0)->GetJobTime(), 0u);
  EXPECT_FALSE(Plot(0)->CanStartFancyJob());
}

TEST_F(PlotRules, ResponsesNeedOnlyTheStateAndTheMoney) {
  struct {
    int state;
    int cost;
    int responding;
    bool (CMapPlot::*start)();
  } const cases[] = {{kPlotSmoking, 5000, kPlotFireResponding, &CMapPlot::StartRespondFireJob},
                     {kPlotRowdy, 10000, kPlotPoliceResponding, &CMapPlot::StartRespondPoliceJob},
                     {kPlotEmergency, 20000, kPlotMedicsResponding, &CMapPlot::StartRespondMedicJob}};
  for (const auto& c : cases) {
    // The game owns this house, which shows that a response does not ask for the player's
    // ownership.
    Build(Section(0, 2, 0));  // the game's house
    g_Player.Init();
    // One short of the cost must be refused without a charge. Adding the missing 1 then makes the
    // call succeed and leaves exactly 0, which would not come out if the refused try had taken
    // anything.
    g_Player.AddMoney(c.cost - 1, false);
    Plot(0)->SetStateSpecial(c.state);
    EXPECT_FALSE((Plot(0)->*c.start)());
    g_Player.AddMoney(1, false);
    ASSERT_TRUE((Plot(0)->*c.start)());
    EXPECT_EQ(g_Player.GetMoney(), 0);
    EXPECT_EQ(Plot(0)->GetState(), c.responding);
    EXPECT_EQ(Plot(0)->GetJob()->GetDuration(), 8000u);
    Finish(Plot(0));
    EXPECT_EQ(Plot(0)->GetState(), kPlotNormal);
  }
}

// Techs assigned to a plant stay with it: the total falls from 20 by the number sent, unlike the
// workers of a paint job, who return. Models 37 and 38 need one tech, 39 and 40 need two.
TEST_F(PlotRules, StaffingPowerPlants) {
  struct {
    int model;
    int techs;
  } const cases[] = {{37, 1}, {38, 1}, {39, 2}, {40, 2}};
  for (const auto& c : cases) {
    Build(Section(0, c.model) + Section(1, 45));
    ASSERT_TRUE(Plot(0)->StartAssignPowerJob());
    EXPECT_EQ(Plot(0)->GetJobNumTechs(), c.techs);
    Finish(Plot(0));
    EXPECT_TRUE(Plot(0)->GetHouse()->HasTechs());
    EXPECT_EQ(g_Player.GetTotalTechs(), 20 - c.techs);
  }
  Build(Section(0, 37));
  EXPECT_FALSE(Plot(0)->CanStartAssignPowerJob());  // no Tech Center
}

// These steps build on each other: plot 0 is bought, then listed and unlisted; plot 1 stays with
// the game; plot 2 is the player's and is finally sold. Moving a step changes what the later ones
// start from.
TEST_F(PlotRules, TradeCornerCases) {
  Build(Section(0, 2, 0) + Section(1, 2, 0) + Section(2, 1));
  // A run-down house bought from the game arrives run-down.
  Plot(0)->GetHouse()->SetRundown(true);
  Plot(0)->SetStateSpecial(kPlotForSale);
  ASSERT_TRUE(Plot(0)->DoPlayerBuy());
  EXPECT_EQ(Plot(0)->GetState(), kPlotRundown);
  EXPECT_EQ(Plot(0)->GetNoSellTime(), 0u);
  // A failed bid leaves the lot the game's, listing ended.
  Plot(1)->SetStateSpecial(kPlotForSale);
  EXPECT_FALSE(Plot(1)->DoPlayerBuy_LowBall());
  EXPECT_EQ(Plot(1)->GetState(), kPlotNormal);
  EXPECT_EQ(Plot(1)->GetOwner(), 0);
  EXPECT_TRUE(g_bDoLowBallSorryTip);
  // Listing, unlisting and offers on the player's plots only.
  EXPECT_FALSE(Plot(1)->DoSell());
  ASSERT_TRUE(Plot(0)->DoSell());
  ASSERT_TRUE(Plot(0)->DoUnlist());
  // Unlisting returns the plot to the state of its house, so a run-down house is run-down again,
  // not normal.
  EXPECT_EQ(Plot(0)->GetState(), kPlotRundown);
  // A price of 0 and a second argument of 2 are both refused, and neither try may count as a sale:
  // the total checked below is 1.
  EXPECT_FALSE(Plot(2)->DoAcceptOffer(0, 0));
  EXPECT_FALSE(Plot(2)->DoAcceptOffer(100, 2));
  Plot(2)->SetStateSpecial(kPlotOfferToBuy);
  Plot(2)->SetStateTime(4000);
  // Rejecting an offer keeps the plot listed and restarts its time, here from 4000 to 0, so the
  // listing begins afresh.
  ASSERT_TRUE(Plot(2)->DoRejectOffer());
  EXPECT_EQ(Plot(2)->GetState(), kPlotForSale);
  EXPECT_EQ(Plot(2)->GetStateTime(), 0u);
  // No offer is pending any more, yet the sale goes through: accepting checks its arguments and
  // does not insist on the offer state. The sold plot then carries a no-sell time of 120000.
  ASSERT_TRUE(Plot(2)->DoAcceptOffer(100, 0));
  EXPECT_EQ(Plot(2)->GetNoSellTime(), 120000u);
  EXPECT_EQ(g_LevelStats.GetNumSells(), 1);
  EXPECT_FALSE(Plot(2)->CanPlayerBuyPlot());  // not listed
}

// The potential rent looks ahead to the result of jobs under way. The jobs here are started but
// not finished, so the reactor still stands while its neighbour's rent is already worked out
// without it.
TEST_F(PlotRules, PotentialRentCountsNeighboursJobs) {
  Build(Section(0, 40) + Section(1, 1) + Section(2, 0));
  // The appeal is refreshed by hand because no map update runs in this test, and the rents below
  // depend on it.
  g_MapMgr.CalculateNeighborhoodAppeal();
  EXPECT_EQ(Plot(1)->GetPotentialRent(), Plot(1)->GetHouse()->GetRent(0));
  // The reactor being torn down: its -40 is already gone from the house's potential rent.
  ASSERT_TRUE(Plot(0)->StartDemolishJob());
  // The argument is an adjustment to the appeal: 40 cancels the reactor's -40 that the stored
  // appeal still holds.
  EXPECT_EQ(Plot(1)->GetPotentialRent(), Plot(1)->GetHouse()->GetRent(40));
  // A construction on the lot rents as the model being built, with the lot's appeal.
  ASSERT_TRUE(Plot(2)->StartConstructJob(1));
  EXPECT_EQ(Plot(2)->GetPotentialRent(), HD_GetRentForModel(Plot(2), 1, Plot(2)->GetHouse()->GetLotAppeal()));
  EXPECT_EQ(Plot(0)->GetPotentialRent(), 0);  // being demolished
}

// The round trip compares bytes, not fields: whatever Save writes must come out the same after a
// Load. The plot has a running job, so the job's part of the block holds real data too.
TEST_F(PlotRules, PlotBlockRoundTripsAndRefusesDamage) {
  Build(Section(0, 1) + Section(1, 0));
  ASSERT_TRUE(Plot(1)->StartConstructJob(2));
  Plot(1)->StartJob();
  Plot(1)->SetNoSelect();
  // Larger than needed, so that the returned end gives the true size, which is then fixed at 512
  // bytes.
  std::vector<BYTE> block(600);
  BYTE* end = Plot(1)->Save(block.data(), block.data() + block.size());
  ASSERT_NE(end, nullptr);
  block.resize(size_t(end - block.data()));
  EXPECT_EQ(block.size(), 512u);
  CMapPlot copy;
  ASSERT_EQ(copy.Load(block.data(), block.data() + block.size()), block.data() + block.size());
  std::vector<BYTE> again(600);
  again.resize(size_t(copy.Save(again.data(), again.data() + again.size()) - again.data()));
  EXPECT_EQ(again, block);
  EXPECT_EQ(sounds.CountAt("GAME_HOUSE_CONSTRUCT", SSoundsEvent::kPlayBuf, 40), 1) << "the loaded job's loop, quieter";

  // Each row overwrites one field of a good block with a value out of range. The offsets belong to
  // the save format: the plot's own fields come first, the owner lies at 308 and the job's type at
  // 468, so a change of the layout must be followed here.
  struct {
    const char* what;
    size_t at;
    int value;
  } const damage[] = {{"index 24", 0, 24}, {"state -1", 12, -1}, {"path 33", 40, 33}, {"owner 2", 300 + 8, 2},
                      {"y far off the map", 8, 2147483647}, {"x 0", 4, 0}, {"route point far off", 44, -2147483647},
                      {"job type 20", 300 + 164 + 4, 20}};
  for (const auto& d : damage) {
    std::vector<BYTE> bad = block;
    // The value is written as four bytes, lowest first: 33 becomes 33, 0, 0, 0, and -1 becomes
    // four bytes of 255.
    for (int i = 0; i < 4; ++i) bad[d.at + i] = BYTE(DWORD(d.value) >> (8 * i));
    CMapPlot target;
    // The target holds known contents first, so a refused load that had already copied something
    // would show. The bad job type is the strictest row, as it lies behind all the plot's good
    // fields.
    target.Init(5, 10, 10, 0);
    EXPECT_EQ(target.Load(bad.data(), bad.data() + bad.size()), nullptr) << d.what;
    EXPECT_EQ(target.GetPlotIndex(), 5) << d.what;
    EXPECT_EQ(target.GetJobType(), 0) << d.what;
  }
  // One byte less than the block needs: Save must report this with null instead of writing a
  // shortened block.
  EXPECT_EQ(copy.Save(block.data(), block.data() + 511), nullptr);
}

// A permit needs a Sawmill, model 9, on the map and a house of the player's that has none yet. The
// first build leaves out the Sawmill to show the refusal.
TEST_F(PlotRules, PermitDamageAndOwnerName) {
  Build(Section(0, 1) + Section(1, 2, 0));
  EXPECT_FALSE(Plot(0)->CanBuyPermit());  // no Sawmill
  Build(Section(0, 1) + Section(1, 2, 0) + Section(2, 9));
  int cost = 0;
  bool sawmill = false;
  ASSERT_TRUE(Plot(0)->GetBuyPermitResources(&cost, &sawmill));
  EXPECT_TRUE(sawmill);
  ASSERT_TRUE(Plot(0)->DoBuyPermit());
  EXPECT_TRUE(Plot(0)->GetHouse()->HasPermit());
  // The charge must equal the cost asked for beforehand, taken from the million the player starts
  // with.
  EXPECT_EQ(g_Player.GetMoney(), 1000000 - cost);
  EXPECT_EQ(g_AwardStats.GetNumPermits(), 1);
  EXPECT_FALSE(Plot(0)->CanBuyPermit());  // one permit a house
  EXPECT_FALSE(Plot(1)->CanBuyPermit());  // not the player's

  // Category 0 is no damage: the plot stays normal and the statistics do not count it, which is
  // why the total below is 1 after two calls.
  Plot(0)->SetHouseDamage(0, 1);
  EXPECT_EQ(Plot(0)->GetState(), kPlotNormal);
  Plot(0)->SetHouseDamage(3, 1);
  EXPECT_EQ(Plot(0)->GetState(), kPlotDamaged);
  EXPECT_EQ(Plot(0)->GetHouse()->GetDamageCategory(), 3);
  EXPECT_EQ(g_GameStats.GetNumDamages(), 1);
  EXPECT_STREQ(Plot(0)->GetOwnerName(), "You");
  EXPECT_STREQ(Plot(1)->GetOwnerName(), "Privately owned");
  // The layout has no section for plot 5, and its owner's name is empty rather than null.
  EXPECT_STREQ(Plot(5)->GetOwnerName(), "");
}
