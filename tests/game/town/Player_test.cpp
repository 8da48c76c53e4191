// The player: additions at and past their limits, purchases with their limits and discounts,
// deliveries, the rent cycle, the product table and the save block.
#include <gtest/gtest.h>

#include <vector>

#include "TownFixture.h"
#include "game/GameEngine.h"
#include "game/mapview/PlotEffectLogics.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/HouseData.h"
#include "game/town/ResData.h"
#include "game/app/User.h"

namespace {

// The base fixture resets the globals before and after each test, so a test starts in play
// sub-state 2 on track 2 with an empty player. Cases that loop inside one test share that state
// unless they call Reset themselves.
class PlayerTest : public TownTest {
 protected:
  // Runs frames of the given length until the player's orders have advanced by ms.
  static void RunFrames(DWORD ms, DWORD frame = 100) {
    // The loop makes one Update per started frame, so 4900 ms at 100 is 49 updates, while 250 ms
    // would run 3 and overshoot to 300. A frame of 0 would never end. The delta time stays set
    // after the call.
    g_dwDeltaTime = frame;
    for (DWORD t = 0; t < ms; t += frame) g_Player.Update();
  }
};

// Statistics count what was really added, not what was asked for: 50 on top of 99999990 is cut to
// 9 by the cap of 99999999, and 9 is also what the income and the career earnings show.
TEST_F(PlayerTest, AdditionsAreCutAtTheirLimitsAndCountedAsAdded) {
  struct {
    const char* what;
    int start, add;
    bool career;
    int money, income;
    LONGLONG career_earnings;
  } const cases[] = {
      {"plain", 1000, 500, false, 1500, 500, 0},
      {"career", 1000, 500, true, 1500, 500, 500},
      {"cut at the cap", 99999990, 50, true, 99999999, 9, 9},
      {"at the cap", 99999999, 50, true, 99999999, 0, 0},
      {"a negative amount adds nothing", 1000, -400, false, 1000, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    g_Player.AddMoney(c.start, false);
    // Clearing after the starting money is in place leaves just the second addition in the three
    // records.
    g_GameStats.Clear();
    g_LevelStats.Clear();
    g_AwardStats.Clear();
    g_nLevel = 5;  // the profile counts career earnings from level 4 on
    // Reset has no step for g_User, so its earnings can carry over from case to case and the check
    // is on the difference.
    const LONGLONG earnedBefore = g_User.GetCareerEarnings();
    g_Player.AddMoney(c.add, c.career);
    EXPECT_EQ(g_Player.GetMoney(), c.money);
    for (const CGameStats* s : {&g_GameStats, &g_LevelStats, &g_AwardStats}) EXPECT_EQ(s->Get(kStatMoneyIncome), c.income);
    EXPECT_EQ(g_User.GetCareerEarnings() - earnedBefore, c.career_earnings);
  }

  // These additions run on what the last money case left: its three records were cleared and
  // nothing but money was added since. Materials count 999990 and then 9 of the 50, which makes
  // 999999. For technicians a single addition of 120 is cut to 99.
  g_Player.AddMaterials(999990);
  g_Player.AddMaterials(50);
  EXPECT_EQ(g_Player.GetMaterials(), 999999);
  EXPECT_EQ(g_LevelStats.Get(kStatMaterialsAdded), 999999);
  g_Player.AddWorkers(98);
  g_Player.AddWorkers(5);
  g_Player.AddTechs(120);
  EXPECT_EQ(g_Player.GetTotalWorkers(), 99);
  EXPECT_EQ(g_Player.GetTotalTechs(), 99);
  EXPECT_EQ(g_AwardStats.Get(kStatWorkersAdded), 99);
  EXPECT_EQ(g_GameStats.Get(kStatTechsAdded), 99);
}

// Money and materials refuse a subtraction they can't cover in full, and money also refuses a
// negative one. Crew subtractions have no such refusal: they take what is there and stop at zero.
TEST_F(PlayerTest, SubtractionsFailWhenShortOrStopAtZero) {
  g_Player.AddMoney(1000, false);
  g_Player.AddMaterials(50);
  g_Player.AddWorkers(3);
  EXPECT_FALSE(g_Player.SubMoney(1001));
  EXPECT_FALSE(g_Player.SubMoney(-5));
  EXPECT_TRUE(g_Player.SubMoney(1000));
  // The refused 1001 and -5 left no trace in the spending, which holds the one payment of 1000.
  EXPECT_EQ(g_LevelStats.Get(kStatMoneySpent), 1000);
  EXPECT_FALSE(g_Player.SubMaterials(51));
  EXPECT_TRUE(g_Player.SubMaterials(50));
  g_Player.SubWorkers(10);
  EXPECT_EQ(g_Player.GetTotalWorkers(), 0);
  g_Player.SubTechs(-3);
  EXPECT_EQ(g_Player.GetTotalTechs(), 0);
}

TEST_F(PlayerTest, FreeCrewIsTheTotalLessTheCrewOnJobs) {
  g_Player.AddWorkers(5);
  g_Player.AddTechs(2);
  // Columns are the crew on jobs, then the free workers and the free technicians. With 3 on jobs,
  // 5 - 3 leaves 2 workers, while 2 - 3 is held at 0 technicians. For -4 the fixture starts no
  // job, so everybody is free.
  const int cases[][3] = {{0, 5, 2}, {3, 2, 0}, {9, 0, 0}, {-4, 5, 2}};
  for (const auto& c : cases) {
    SetCrewOnJobs(c[0], c[0]);
    EXPECT_EQ(g_Player.GetNumAvailableWorkers(), c[1]) << c[0];
    EXPECT_EQ(g_Player.GetNumAvailableTechs(), c[2]) << c[0];
  }
}

// The workshop halves price and time for workers and leaves technicians alone; the tech center
// does the same for technicians. Times round down: one worker takes 5 seconds, and with a workshop
// 2, not 2.5.
TEST_F(PlayerTest, CostsWithAndWithoutTheDiscountBuildings) {
  struct {
    const char* what;
    // The model to own for this case, or -1 for no discount building.
    int owned;
    int kind;  // 0 workers, 1 materials, 2 techs
    int index;
    bool valid;
    int price, amount, seconds;
  } const cases[] = {
      {"3 workers", -1, 0, 2, true, 120000, 3, 10},
      {"3 workers with a workshop", kModelWorkshop, 0, 2, true, 60000, 3, 5},
      {"1 worker with a workshop", kModelWorkshop, 0, 0, true, 25000, 1, 2},
      {"2 workers with a workshop", kModelWorkshop, 0, 1, true, 45000, 2, 3},
      {"workers: index 3", -1, 0, 3, false, 0, 0, 0},
      {"5000 materials", -1, 1, 5, true, 250000, 5000, 9},
      {"materials with a sawmill", kModelSawmill, 1, 1, true, 11250, 250, 2},
      {"materials with a recycling center", kModelRecycling, 1, 3, true, 37500, 1000, 3},
      {"materials with a tech center", kModelTechCenter, 1, 0, true, 10000, 100, 4},
      {"materials: index -1", -1, 1, -1, false, 0, 0, 0},
      {"techs with a tech center", kModelTechCenter, 2, 1, true, 45000, 2, 3},
      {"techs with a workshop", kModelWorkshop, 2, 0, true, 50000, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the previous case's building, whose discount would otherwise apply to this case
    // too.
    OwnModels({});
    if (c.owned >= 0) OwnModel(c.owned);
    int price = 0, amount = 0, seconds = 0;
    bool ok = c.kind == 0   ? g_Player.GetCostForWorkers(c.index, &price, &amount, &seconds)
              : c.kind == 1 ? g_Player.GetCostForMaterials(c.index, &price, &amount, &seconds)
                            : g_Player.GetCostForTechs(c.index, &price, &amount, &seconds);
    EXPECT_EQ(ok, c.valid);
    if (!ok) continue;
    EXPECT_EQ(price, c.price);
    EXPECT_EQ(amount, c.amount);
    EXPECT_EQ(seconds, c.seconds);
  }
}

// An order is refused if its whole amount would not fit; it is never cut down to fit. So 97 + 3
// workers is past 99 and fails while 97 + 2 passes, and 995000 + 5000 materials is one past the
// cap of 999999 while 994999 + 5000 meets it exactly.
TEST_F(PlayerTest, PurchasesAtAndPastEachLimit) {
  struct {
    const char* what;
    int workers, materials, techs, money;
    int kind, index;
    bool can;
  } const cases[] = {
      {"97 workers buy 3", 97, 0, 0, 1000000, 0, 2, false},
      {"97 workers buy 2", 97, 0, 0, 1000000, 0, 1, true},
      {"money short by one", 0, 0, 0, 49999, 0, 0, false},
      {"money exact", 0, 0, 0, 50000, 0, 0, true},
      {"995000 materials buy 5000", 0, 995000, 0, 1000000, 1, 5, false},
      {"994999 materials buy 5000", 0, 994999, 0, 1000000, 1, 5, true},
      {"98 techs buy 2", 0, 0, 98, 1000000, 2, 1, false},
      {"98 techs buy 1", 0, 0, 98, 1000000, 2, 0, true},
      {"bad index", 0, 0, 0, 1000000, 2, 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Also drops the order a previous case started, which would block another of the same kind.
    Reset();
    g_Player.AddWorkers(c.workers);
    g_Player.AddMaterials(c.materials);
    g_Player.AddTechs(c.techs);
    g_Player.AddMoney(c.money, false);
    // The question has to come before the start, because a running order makes the same question
    // answer no.
    const bool can = c.kind == 0   ? g_Player.CanGetWorkers(c.index)
                     : c.kind == 1 ? g_Player.CanGetMaterials(c.index)
                                   : g_Player.CanGetTechs(c.index);
    EXPECT_EQ(can, c.can);
    const bool started = c.kind == 0   ? g_Player.StartGetWorkers(c.index)
                         : c.kind == 1 ? g_Player.StartGetMaterials(c.index)
                                       : g_Player.StartGetTechs(c.index);
    EXPECT_EQ(started, c.can);
    if (!c.can) {
      EXPECT_EQ(g_Player.GetMoney(), c.money);  // a refusal changes nothing
    }
  }
}

// The price of 50000 leaves at the start, the worker arrives 5000 ms later. The engine and the bar
// are set up first because the delivery draws its splash and flash there.
TEST_F(PlayerTest, APurchasePaysAtOnceAndDeliversWhenItsTimerRunsOut) {
  BarEngineScope engine;
  ASSERT_TRUE(engine.Ok());
  ASSERT_TRUE(g_Bar.Init(1, 1));
  g_Player.AddMoney(200000, false);
  ASSERT_TRUE(g_Player.StartGetWorkers(0));
  EXPECT_EQ(g_Player.GetMoney(), 150000);
  EXPECT_EQ(g_LevelStats.Get(kStatMoneySpent), 50000);
  EXPECT_TRUE(g_Player.IsGettingWorkers());
  EXPECT_FALSE(g_Player.CanGetWorkers(0));  // one order of a kind at a time
  // 49 frames bring the order to 100 ms before its end, so the single frame that follows must
  // deliver.
  RunFrames(4900);
  EXPECT_EQ(g_Player.GetTotalWorkers(), 0);
  EXPECT_EQ(g_Player.GetWorkersResGet()->GetDeltaCompletionTime(), 100u);
  RunFrames(100);
  EXPECT_EQ(g_Player.GetTotalWorkers(), 1);
  EXPECT_FALSE(g_Player.IsGettingWorkers());
  EXPECT_EQ(g_LevelStats.Get(kStatWorkersAdded), 1);
  // The splash left of the workers header and the flash over it share their sprite id.
  EXPECT_EQ(engine.Count(kBarEffectSpriteId), 2);
  // The id alone would match either of the two sprites, so the logic's name picks out the splash.
  CSprite* splash = engine.vex.GetDynamicMgr()->GetSpriteFromID(kBarEffectSpriteId, "AniAlphaForwardCustomLogic");
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->GetX(), 252 - 55);
  EXPECT_EQ(splash->GetY(), 613);
  EXPECT_TRUE(FakeBarMenus::TakeDataChange());
}

// Each row gives the open menu, the kind ordered (0 workers, 1 materials, 2 technicians) and
// whether a splash is expected. Materials are quiet under menus 3 and 7 but not 2, technicians
// under 33 and 34, workers under 6 but not 9. The check covers the splash, not the cue.
TEST_F(PlayerTest, ADeliveryWhileItsMenuIsOpenPlaysItsCueWithoutASplash) {
  g_Player.AddMoney(1000000, false);
  struct {
    int menu;
    int kind;
    int splashes;
  } const cases[] = {{3, 1, 0}, {7, 1, 0}, {2, 1, 1}, {33, 2, 0}, {34, 2, 0}, {6, 0, 0}, {9, 0, 1}};
  // Menus that open without a selected lot or a play screen.
  FakeBarMenus::Install();
  BarEngineScope engine;
  ASSERT_TRUE(engine.Ok());
  for (const auto& c : cases) {
    ASSERT_TRUE(g_Bar.Init(1, 1));
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    ASSERT_TRUE(c.kind == 0 ? g_Player.StartGetWorkers(0) : c.kind == 1 ? g_Player.StartGetMaterials(0)
                                                                         : g_Player.StartGetTechs(0));
    // Long enough for any of these orders to finish, so the next case can start one of the same
    // kind; the player is not reset in between.
    RunFrames(10000);
    EXPECT_EQ(engine.vex.GetDynamicMgr()->GetSpriteFromID(kBarEffectSpriteId, "AniAlphaForwardCustomLogic") != nullptr,
              c.splashes == 1)
        << c.menu;
    g_Bar.Term();
    // Removes this case's splash and flash, so that the next case's lookup can't find them.
    Utils_RemoveSpriteID(kBarEffectSpriteId, false);
    engine.vex.UpdateObjects(0);
  }
  FakeBarMenus::Uninstall();
}

// The same 5000 materials that take 9 seconds on track 2 take 7 here while the tutorial is active
// and 4 once it is off.
TEST_F(PlayerTest, MaterialsOnTheTutorialTrackTakeFixedTimes) {
  g_nTrack = 1;
  g_LevelMgr.SetLevel(1, 0, 1);
  g_Player.AddMoney(1000000, false);
  g_TipMgr.SetTutorialActive(true);
  ASSERT_TRUE(g_Player.StartGetMaterials(5));
  EXPECT_EQ(g_Player.GetMaterialsResGet()->GetDuration(), 7000u);
  // Term drops both the running order and the money, so the second order needs its money added
  // again.
  g_Player.Term();
  g_Player.AddMoney(1000000, false);
  g_TipMgr.SetTutorialActive(false);
  ASSERT_TRUE(g_Player.StartGetMaterials(5));
  EXPECT_EQ(g_Player.GetMaterialsResGet()->GetDuration(), 4000u);
}

TEST_F(PlayerTest, OrdersAdvanceOnlyInPlay) {
  g_Player.AddMoney(1000000, false);
  g_Player.StartGetTechs(0);
  // Seven seconds pass in these sub-states, more than the 5 the order needs, and yet it has not
  // moved.
  for (int sub : {1, 5, 6, 7, 8, 9, 99}) {
    g_nPlaySubState = sub;
    RunFrames(1000);
  }
  EXPECT_EQ(g_Player.GetTechsResGet()->GetTime(), 0u);
  EXPECT_FALSE(g_Player.GetMoneyResGet()->IsValid());  // the rent cycle starts only in play
  g_nPlaySubState = 2;
  RunFrames(1000);
  EXPECT_EQ(g_Player.GetTechsResGet()->GetTime(), 1000u);
  // 1000 ms of a 5000 ms order is 20 percent.
  EXPECT_EQ(g_Player.GetTechsResGet()->GetPercentComplete(), 20);
}

TEST_F(PlayerTest, TheRentCyclePaysCountsAndStartsAgain) {
  GameEngineScope engine;  // for the rent icon
  // One house of the player's is due its rent.
  g_MapMgr.InitPlotHouse(0, 1, 1, false, false);
  const int rent = PlotAt(0).GetHouse()->GetRent(0);
  ASSERT_GT(rent, 0);
  g_nLevel = 5;  // the profile counts career earnings from level 4 on
  const LONGLONG earnedBefore = g_User.GetCareerEarnings();
  g_dwDeltaTime = 100;
  g_Player.Update();
  ASSERT_TRUE(g_Player.GetMoneyResGet()->IsValid());
  EXPECT_EQ(g_Player.GetMoneyResGet()->GetDuration(), 15000u);
  EXPECT_EQ(g_Player.GetMoneyResGet()->GetTime(), 100u);  // it runs from the frame that started it
  // With the 100 ms already run, 149 more frames reach 15000 exactly, and the cycle pays in the
  // last of them.
  RunFrames(14900);
  EXPECT_EQ(g_Player.GetMoney(), rent);
  EXPECT_EQ(g_User.GetCareerEarnings() - earnedBefore, rent);
  EXPECT_EQ(g_LevelStats.GetNumRentCollections(), 1);
  EXPECT_EQ(g_AwardStats.GetNumRentCollections(), 1);
  EXPECT_EQ(GameEngine_CountRunning(PlotCollectRentAniLogic), 1);
  EXPECT_EQ(g_EventMgr.Offer().GetTimer(), 3000u);
  EXPECT_TRUE(g_Player.GetMoneyResGet()->IsValid());  // the next cycle started at once
  EXPECT_EQ(g_Player.GetMoneyResGet()->GetTime(), 0u);

  // In a blackout the cycle ends without payment; the next frame of play starts a new one.
  SetBlackout(true);
  // The running cycle stands at 0, so 150 frames end it exactly on the last one, before any frame
  // could start another.
  RunFrames(15000);
  EXPECT_EQ(g_Player.GetMoney(), rent);
  EXPECT_EQ(g_LevelStats.GetNumRentCollections(), 1);
  EXPECT_FALSE(g_Player.GetMoneyResGet()->IsValid());
  RunFrames(100);
  EXPECT_TRUE(g_Player.GetMoneyResGet()->IsValid());
  EXPECT_EQ(g_Player.GetMoneyResGet()->GetDuration(), 15000u);
}

// While the tutorial is active, Update neither starts the cycle nor restarts it, and StartGetMoney
// works only until one collection is counted. Turning the tutorial off lifts the refusal and
// brings back the 15000 ms cycle.
TEST_F(PlayerTest, TheTutorialRentCycleIsShortAndOnlyBeforeTheFirstCollection) {
  g_nTrack = 1;
  g_LevelMgr.SetLevel(2, 0, 1);
  g_TipMgr.SetTutorialActive(true);
  g_dwDeltaTime = 100;
  g_Player.Update();
  EXPECT_FALSE(g_Player.GetMoneyResGet()->IsValid());  // the tutorial script starts it
  ASSERT_TRUE(g_Player.StartGetMoney());
  EXPECT_EQ(g_Player.GetMoneyResGet()->GetDuration(), 5000u);
  RunFrames(5000);
  EXPECT_EQ(g_LevelStats.GetNumRentCollections(), 1);
  EXPECT_FALSE(g_Player.GetMoneyResGet()->IsValid());
  EXPECT_FALSE(g_Player.StartGetMoney());
  g_TipMgr.SetTutorialActive(false);
  EXPECT_TRUE(g_Player.StartGetMoney());
  EXPECT_EQ(g_Player.GetMoneyResGet()->GetDuration(), 15000u);
}

TEST_F(PlayerTest, BlueprintsAreAllOwnedAndNeverSold) {
  EXPECT_TRUE(g_Player.IsBlueprintOwned(40));
  EXPECT_FALSE(g_Player.CanGetBlueprint(3));
  EXPECT_FALSE(g_Player.StartGetBlueprint(3));
  for (int m = 1; m <= 37; ++m) EXPECT_TRUE(g_Player.SetBlueprintOwned(m));
  EXPECT_FALSE(g_Player.SetBlueprintOwned(49));
  EXPECT_FALSE(g_Player.SetBlueprintOwned(-1));
  EXPECT_EQ(g_Player.GetNumBlueprints(), 37);
  int price = 0, seconds = 0;
  EXPECT_TRUE(g_Player.GetCostForBlueprint(6, &price, &seconds));
  EXPECT_EQ(price, 500000);
  EXPECT_EQ(seconds, 7);
  // The cost lookup refuses 37 although SetBlueprintOwned accepts it, so the two don't share one
  // range.
  EXPECT_FALSE(g_Player.GetCostForBlueprint(37, &price, &seconds));
  EXPECT_EQ(RD_GetBlueprintProduct(0), nullptr);
  EXPECT_EQ(RD_GetMaterialProduct(6), nullptr);
  EXPECT_EQ(RD_GetMaterialProduct(3)->nAmount, 1000);
  EXPECT_TRUE(RD_IsBlueprintOwnedAtLevelStart(12, 3, 0));
}

TEST_F(PlayerTest, ConstructionNeedsAnEmptyLotAndItsResources) {
  CMapPlot& plot = PlotAt(0);
  // Model 0 makes the lot empty; the later Init with model 1 puts a house there, and construction
  // is refused.
  plot.GetHouse()->Init(0, 0, 1);
  g_Player.AddWorkers(2);
  g_Player.AddMaterials(150);
  // Holding exactly what the model needs is enough.
  EXPECT_TRUE(g_Player.CanConstructHouseModel(&plot, 2));   // 2 workers, 150 materials
  EXPECT_FALSE(g_Player.CanConstructHouseModel(&plot, 3));  // 3 workers, 300 materials
  EXPECT_FALSE(g_Player.CanConstructHouseModel(&plot, 49));
  EXPECT_FALSE(g_Player.CanConstructHouseModel(nullptr, 1));
  plot.GetHouse()->Init(0, 1, 1);
  EXPECT_FALSE(g_Player.CanConstructHouseModel(&plot, 1));
}

// The buffer is exactly one block long and Save must return its end, so a change in the block's
// size fails here. The filler makes a field that was never written stand out from a zero.
std::vector<BYTE> SavePlayer() {
  std::vector<BYTE> out(kPlayerSaveSize, 0xEE);
  EXPECT_EQ(g_Player.Save(out.data(), out.data() + out.size()), out.data() + out.size());
  return out;
}

// The block holds money, workers, materials and technicians as four-byte values, then 49 blueprint
// flags from offset 16. Orders follow from 212 in records of 16 bytes: running flag, data,
// duration, elapsed. Rent is at 212, workers at 228, materials at 244 and blueprints at 260.
TEST_F(PlayerTest, SaveBlockRoundTripsAndDamagedBlocksAreRefused) {
  g_Player.AddMoney(987654, false);
  g_Player.AddWorkers(12);
  g_Player.AddMaterials(3456);
  g_Player.AddTechs(4);
  g_Player.SetBlueprintOwned(48);
  g_Player.StartGetMaterials(2);
  RunFrames(300);
  const std::vector<BYTE> bytes = SavePlayer();
  // Reads four bytes, lowest first.
  auto at = [&](int offset) { return int(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | bytes[offset + 3] << 24); };
  // The materials order took its 40000 at once, so the block holds 947654.
  EXPECT_EQ(at(0), 987654 - 40000);
  EXPECT_EQ(at(16 + 48 * 4), 1);
  EXPECT_EQ(at(212), 1);         // the rent cycle runs
  EXPECT_EQ(at(212 + 8), 15000);
  EXPECT_EQ(at(244 + 4), 500);   // the materials order's data, duration, elapsed
  EXPECT_EQ(at(244 + 8), 6000);
  EXPECT_EQ(at(244 + 12), 300);

  const std::vector<BYTE> saved = bytes;
  // Empties the player, so the bytes can match again only if Load restored them.
  g_Player.Term();
  ASSERT_EQ(g_Player.Load(saved.data(), saved.data() + saved.size()), saved.data() + saved.size());
  EXPECT_EQ(SavePlayer(), saved);

  struct {
    const char* what;
    int offset;
    int value;
  } const cases[] = {
      {"money past the cap", 0, 100000000}, {"negative money", 0, -1},         {"100 workers", 4, 100},
      {"materials past the cap", 8, 1000000}, {"100 techs", 12, 100},         {"blueprint flag 2", 16, 2},
      {"workers order of 100", 228 + 4, 100}, {"blueprint order model 49", 260 + 4, 49},
      {"rent order with data", 212 + 4, 5},
  };
  // Each case spoils one field of a good block. A refused Load must also leave the player as it
  // was, so all checks have to pass before anything is taken over.
  for (const auto& c : cases) {
    std::vector<BYTE> bad = saved;
    // The cast to DWORD makes -1 store as four bytes of 0xFF.
    for (int i = 0; i < 4; ++i) bad[c.offset + i] = BYTE(DWORD(c.value) >> (8 * i));
    EXPECT_EQ(g_Player.Load(bad.data(), bad.data() + bad.size()), nullptr) << c.what;
    EXPECT_EQ(SavePlayer(), saved) << c.what;
  }
  // A block that ends too early is refused as well, again with the player unchanged.
  EXPECT_EQ(g_Player.Load(saved.data(), saved.data() + 291), nullptr);
  EXPECT_EQ(SavePlayer(), saved);
}

}  // namespace
