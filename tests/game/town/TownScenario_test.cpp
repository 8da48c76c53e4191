// Scripted plays of a small town: construction to rent, trade at every price, offers, each random
// event on its countdown, and a blackout caused by power use and ended by a power plant.
#include "TownScenario.h"

#include "game/mapview/PlotEffectLogics.h"
#include "game/talk/TipMgr.h"
#include "game/talk/MailMgr.h"

namespace {

// Player's Bungalow and lot, a game house, a game lot, another game Bungalow and a game lot.
const char* const kMixedLayout =
    "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=0\nOwner=1\n[Plot 3]\nModel=2\nOwner=0\n"
    "[Plot 4]\nModel=0\nOwner=0\n[Plot 5]\nModel=1\nOwner=0\n[Plot 6]\nModel=0\nOwner=0\n";

}  // namespace

TEST_F(TownScenario, ConstructionFromLotToRent) {
  WithEffects();
  ASSERT_TRUE(LoadLevel({}, kRowPlots, kMixedLayout));
  const int* bungalow = Row(1);
  const int workers = bungalow[kHDConstruct], seconds = bungalow[kHDConstruct + 1], used = bungalow[kHDConstruct + 2];
  Run({
      {"construct a Bungalow on the player's lot", [&] { return Plot(1)->StartConstructJob(1); }, 100, 1000000,
       20 - workers, 5000 - used, "0 6 0 0 0 0"},
      {"the crew works", nullptr, DWORD(seconds) * 1000 - 200, 1000000, 20 - workers, 5000 - used, "0 6 0 0 0 0"},
      {"the house stands", nullptr, 200, -1, 20, 5000 - used, "0 0 0 0 0 0"},
  });
  EXPECT_EQ(Plot(1)->GetHouseModel(), 1);
  EXPECT_EQ(Plot(1)->GetOwner(), 1);
  EXPECT_EQ(g_LevelStats.GetNumConstructs(), 1);
  EXPECT_EQ(g_GameStats.GetNumModelConstructs(1), 1);
  EXPECT_EQ(g_AwardStats.GetNumConstructs(), 1);
  EXPECT_EQ(GameEngine_CountRunning(PlotHardhatDriveLogic), workers);
  EXPECT_EQ(sounds.Count("GAME_JOBDRIVESTART"), 1);
  EXPECT_EQ(sounds.CountAt("GAME_HOUSE_CONSTRUCT", SSoundsEvent::kFade, 0), 1) << "the loop fades out when done";

  // The next rent collection pays both of the player's houses.
  const int rentsBefore = g_LevelStats.GetNumRentCollections();
  const int due = g_MapMgr.GetCollectableRentForPlayer(&g_Player);
  EXPECT_EQ(due, Plot(0)->GetHouse()->GetRent(0) + Plot(1)->GetHouse()->GetRent(0));
  const int money = g_Player.GetMoney();
  for (int i = 0; i < 400 && g_LevelStats.GetNumRentCollections() == rentsBefore; ++i) Frame(100);
  EXPECT_EQ(g_Player.GetMoney(), money + due);
  EXPECT_EQ(GameEngine_CountRunning(PlotCollectRentAniLogic), 2);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(blackouts.empty());
}

TEST_F(TownScenario, BuyingAtEachPriceAndAFailedBid) {
  const char* layout =
      "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=1\n[Plot 3]\nModel=1\n[Plot 4]\nModel=1\n[Plot 5]\nModel=0\n"
      "[Plot 6]\nModel=2\n";
  ASSERT_TRUE(LoadLevel({}, kRowPlots, layout));
  const int value = Plot(1)->GetValue();
  const int lowBall = Plot(1)->GetLowBallPrice();
  const int offerLess = Plot(2)->GetOfferLessPrice();
  auto list = [&](int i) { return Plot(i)->SetState(kPlotForSale), true; };
  Run({
      {"the game lists three Bungalows", [&] { return list(1) && list(2) && list(3); }, 0, 1000000, -1, -1,
       "0 3 3 3 0 0"},
      // Two other listings of the same model: 4 sale points, enough for a low ball.
      {"low ball", [&] { return Plot(1)->DoPlayerBuy_LowBall(); }, 0, 1000000 - lowBall, -1, -1, "0 0 3 3 0 0"},
      // One other listing of the same model: 2 points, enough for an offer-less bid.
      {"offer-less", [&] { return Plot(2)->DoPlayerBuy_OfferLess(); }, 0, 1000000 - lowBall - offerLess, -1, -1,
       "0 0 0 3 0 0"},
      {"full value", [&] { return Plot(3)->DoPlayerBuy(); }, 0, 1000000 - lowBall - offerLess - value, -1, -1,
       "0 0 0 0 0 0"},
      {"the game lists its lot", [&] { return list(4); }, 0, -1, -1, -1, "0 0 0 0 3 0"},
      // Nothing else for sale: the seller walks away and the listing ends.
      {"an offer-less bid on a lone listing fails", [&] { return Plot(4)->DoPlayerBuy_OfferLess(); }, 0,
       1000000 - lowBall - offerLess - value, -1, -1, "0 0 0 0 0 0", true},
  });
  EXPECT_EQ(g_LevelStats.GetNumBuys(), 3);
  EXPECT_EQ(g_AwardStats.GetNumBuys(), 3);
  EXPECT_TRUE(g_bDoOfferLessSorryTip);
  EXPECT_EQ(Plot(4)->GetOwner(), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Plot(i)->GetOwner(), 1);
}

TEST_F(TownScenario, ListingDrawsAnOfferThatIsAcceptedAndOneThatIsRejected) {
  ASSERT_TRUE(LoadLevel({}, kRowPlots, kMixedLayout));
  const int value = Plot(0)->GetValue();
  Run({
      {"list the Bungalow", [&] { return Plot(0)->DoSell(); }, 4900, 1000000, -1, -1, "3 0 0 0 0 0"},
      // The only listing: the buyer offers the full value, tested once a second.
      {"an offer comes", nullptr, 1100, 1000000, -1, -1, "7 0 0 0 0 0"},
      {"accept it", [&] { return Plot(0)->DoAcceptOffer(Plot(0)->GetHouse()->GetOfferPrice(), 0); }, 0,
       1000000 + value, -1, -1, "0 0 0 0 0 0"},
      {"list the lot", [&] { return Plot(1)->DoSell(); }, 6000, -1, -1, -1, "0 7 0 0 0 0"},
      {"reject", [&] { return Plot(1)->DoRejectOffer(); }, 4000, -1, -1, -1, "0 3 0 0 0 0"},
  });
  EXPECT_EQ(Plot(0)->GetHouse()->GetOfferPrice(), value);
  EXPECT_EQ(Plot(0)->GetOwner(), 0);
  EXPECT_GT(Plot(0)->GetNoSellTime(), 100000u);
  EXPECT_EQ(g_LevelStats.GetNumSells(), 1);
  // The listings are the player's; the events are the two offers.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].plot, 0);
  EXPECT_EQ(events[0].state, kPlotOfferToBuy);
  EXPECT_GE(events[0].time, 5000u);
  EXPECT_EQ(events[1].plot, 1);
  EXPECT_EQ(events[1].state, kPlotOfferToBuy);
  EXPECT_GE(events[1].time, events[0].time + 5000u);
}

TEST_F(TownScenario, DamageFiresOnItsCountdownAndHoldsTheOthers) {
  Level level;
  level.damageFirst = 0;
  level.damageGameInterval = 20;
  level.damageHouseInterval = 10;
  ASSERT_TRUE(LoadLevel(level, kRowPlots, kMixedLayout));
  EXPECT_EQ(g_EventMgr.Damage().GetTimer(), 20000u);
  Wait(30000);
  ASSERT_EQ(events.size(), 1u);
  // 20 s of countdown, stopped while the first rent (due at 15.1 s) had 4 s or less to run.
  EXPECT_EQ(events[0], (TownEvent{23900, 0, kPlotDamaged}));
  EXPECT_EQ(g_LevelStats.GetNumDamages(), 1);
  EXPECT_EQ(g_GameStats.GetNumDamages(), 1);
  EXPECT_TRUE(Plot(0)->GetHouse()->IsDamaged());
}

TEST_F(TownScenario, EveryCountdownWaitsAtLeastThreeSecondsAfterAnEvent) {
  ASSERT_TRUE(LoadLevel({}, kRowPlots, kMixedLayout));
  g_EventMgr.Damage().SetTimer(100);
  g_EventMgr.Sell().SetTimer(100);
  g_EventMgr.Mail().SetTimer(100);
  g_EventMgr.Breakdown().SetTimer(100);
  ASSERT_TRUE(Plot(0)->DoSell());
  Plot(0)->SetStateTime(6000);
  g_EventMgr.Offer().SetTimer(50);
  Frame(100);
  ASSERT_EQ(States(), "7 0 0 0 0 0");
  EXPECT_GE(g_EventMgr.Damage().GetTimer(), 3000u);
  EXPECT_GE(g_EventMgr.Sell().GetTimer(), 3000u);
  EXPECT_EQ(g_EventMgr.Offer().GetTimer(), 3000u);
  // The breakdown runs after the offer in the same frame: raised to 3 s, then one frame counted.
  EXPECT_EQ(g_EventMgr.Breakdown().GetTimer(), 2900u);
  // Mail is not available: its countdown stands still.
  EXPECT_EQ(g_EventMgr.Mail().GetTimer(), 1400u);
}

TEST_F(TownScenario, TheGameListsALotOnItsCountdownInTheSameOrderEveryPlay) {
  Level level;
  level.sellFirst = 0;
  auto play = [&]() {
    SetUp();
    EXPECT_TRUE(LoadLevel(level, kRowPlots, kMixedLayout));
    Wait(40000);
    return events;
  };
  const std::vector<TownEvent> first = play();
  Fen_Randomize(12345);  // the shared generator's draws do not move the sell order
  const std::vector<TownEvent> second = play();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  for (const TownEvent& e : first) {
    EXPECT_EQ(e.state, kPlotForSale);
    EXPECT_GE(e.time, 15000u);
    EXPECT_EQ(Plot(e.plot)->GetOwner(), 0);
  }
  // The order is a permutation of the plots.
  std::vector<int> order(g_EventMgr.Sell().GetOrder(), g_EventMgr.Sell().GetOrder() + 6);
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(TownScenario, APowerPlantBreaksDownOnceIdleLongEnough) {
  Level level;
  level.level = 15;
  level.damageFirst = 0;
  level.damageGameInterval = 30;
  ASSERT_TRUE(LoadLevel(level, kRowPlots, "[Plot 1]\nModel=37\nOwner=1\n[Plot 2]\nModel=0\nOwner=1\n"));
  Wait(70000);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].plot, 0);
  EXPECT_EQ(events[0].state, kPlotBreakdown);
  EXPECT_GT(events[0].time, 60000u);
  EXPECT_EQ(g_LevelStats.GetNumBreakdowns(), 1);
  // The next breakdown waits 90 s longer.
  EXPECT_EQ(g_EventMgr.Breakdown().GetTimer() + (g_dwLevelTime - events[0].time), 30000u + 90000u);
  // The fix takes the plant back to work.
  ASSERT_TRUE(Plot(0)->StartFixJob());
  EXPECT_EQ(Plot(0)->GetState(), kPlotFixing);
}

TEST_F(TownScenario, ForcedMailWaitsForTheSelection) {
  ASSERT_TRUE(LoadLevel({}, kRowPlots, kMixedLayout));
  EXPECT_FALSE(g_EventMgr.ForceMailEvent());  // no letter
  ASSERT_TRUE(g_MailMgr.AddItem("A letter.", 0, 0, 9999, 0));
  ASSERT_TRUE(g_EventMgr.ForceMailEvent());
  EXPECT_EQ(States(), "9 0 0 0 0 0");
  ASSERT_TRUE(g_MapMgr.OnLButtonDown(0, 100, 300));
  EXPECT_EQ(States(), "0 0 0 0 0 0");
  EXPECT_EQ(g_MapPostedCommands, std::vector<int>{kCmdOpenMail});
  EXPECT_EQ(FakeBarMenus::Last(), kMenuHouse);
  g_MapMgr.OnLButtonDown(0, 100, 300);
  EXPECT_EQ(g_MapPostedCommands.size(), 1u);
}

TEST_F(TownScenario, BlackoutFromPowerUseEndsWhenAPlantIsBuilt) {
  const int house = Row(1)[kHDPower];
  const int cinema = Row(16)[kHDPower];
  const int wind = Row(37)[kHDPower];
  ASSERT_GT(cinema, 0);
  ASSERT_GT(cinema, wind / 2);
  Level level;
  level.powerStart = house + cinema - wind / 2;  // short of the cinema by half a wind farm
  ASSERT_TRUE(LoadLevel(level, kRowPlots, "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=0\nOwner=1\n"
                                          "[Plot 3]\nModel=0\nOwner=1\n"));
  ASSERT_TRUE(Plot(1)->StartConstructJob(16));
  const DWORD cinemaMs = DWORD(Row(16)[kHDConstruct + 1]) * 1000;
  Wait(cinemaMs / 2);
  EXPECT_TRUE(g_MapMgr.ExistBlackoutJob());  // the forecast warns before the cinema opens
  Wait(cinemaMs / 2 + 500);
  ASSERT_EQ(blackouts.size(), 1u);
  EXPECT_TRUE(g_MapMgr.IsBlackout());
  EXPECT_FALSE(g_MapMgr.ExistBlackoutJob());
  EXPECT_EQ(g_LevelStats.GetNumBlackouts(), 1);
  EXPECT_GE(g_EventMgr.Damage().GetTimer(), 4000u);
  const DWORD start = blackouts[0];

  ASSERT_TRUE(Plot(2)->StartConstructJob(37));
  Wait(DWORD(Row(37)[kHDConstruct + 1]) * 1000 + 500);
  ASSERT_EQ(blackouts.size(), 2u);
  EXPECT_FALSE(g_MapMgr.IsBlackout());
  EXPECT_GT(blackouts[1], start);
  EXPECT_GE(g_nPowerGenerated, g_nPowerUsed);
  EXPECT_GT(g_MapMgr.GetNoBlackoutTime(), 0u);
  EXPECT_EQ(sounds.Count("GAME_NEIGHBORHOODBLACKOUTSTART"), 1);
  EXPECT_EQ(sounds.Count("GAME_NEIGHBORHOODBLACKOUTEND"), 1);
}
