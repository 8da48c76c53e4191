// The random events' rules beyond the scenarios: offer prices, the sale test, the forced events,
// the sell order and the events' save block.
#include "TownScenario.h"
#include "game/goals/GoalMgr.h"
#include "game/talk/TipMgr.h"
#include "game/talk/MailMgr.h"

namespace {

class EventRules : public TownScenario {};

// Save returns the position just past the last byte it wrote, and the buffer is trimmed to that
// length. A null return is recorded as a failure but does not stop the test. The result is then
// empty, so a later size or content comparison fails too.
std::vector<BYTE> SaveEvents() {
  std::vector<BYTE> out(256);
  BYTE* end = g_EventMgr.Save(out.data(), out.data() + out.size());
  EXPECT_NE(end, nullptr);
  out.resize(end ? size_t(end - out.data()) : 0);
  return out;
}

}  // namespace

// The cases pin the discount: each other listing of the same model takes 10 percent off, each of
// another model 5, and the result stops at 60. Five more of model 2 would give 50 but yield 60.
TEST_F(EventRules, OfferPrice) {
  struct {
    const char* what;
    std::vector<int> listedModels;  // other listings besides plot 0 (model 2)
    int percent;
  } const cases[] = {
      {"the only listing", {}, 100},
      {"two of the same model", {2, 2}, 80},
      {"four of other models", {1, 3, 4, 5}, 80},
      {"one of each", {2, 1}, 85},
      {"never below 60", {2, 2, 2, 2, 2}, 60},
  };
  for (const auto& c : cases) {
    std::string layout = Section(0, 2);
    for (size_t i = 0; i < c.listedModels.size(); ++i) layout += Section(int(i) + 1, c.listedModels[i]);
    Build(layout);
    // The bound is inclusive because plot 0, whose price is asked for, is listed along with the
    // others.
    for (size_t i = 0; i <= c.listedModels.size(); ++i) Plot(int(i))->SetStateSpecial(kPlotForSale);
    const int value = Plot(0)->GetValue();
    // Discounted prices are cut to whole dollars and then down to a multiple of 500, while a sole
    // listing keeps its exact value. At 80 percent a value of 43210 gives 34568, hence 34500.
    const int expected = c.percent == 100 ? value : int(float(value) * float(c.percent) / 100.0f) / 500 * 500;
    EXPECT_EQ(CEventOffer::GetOfferPrice(Plot(0)), expected) << c.what;
  }
  EXPECT_EQ(CEventOffer::GetOfferPrice(nullptr), 0);
  char text[64] = "x";
  EXPECT_TRUE(CEventOffer::FormatOfferOwnerString(text, 0));
  EXPECT_STREQ(text, "A private party");
  EXPECT_FALSE(CEventOffer::FormatOfferOwnerString(text, 1));
  EXPECT_FALSE(CEventOffer::FormatOfferOwnerString(nullptr, 0));
}

TEST_F(EventRules, WhichGameLotsMayBeListed) {
  Build(Section(0, 2, 0) + Section(1, 2, 0) + Section(2, 3, 0));
  CEventSell& sell = g_EventMgr.Sell();
  CMapPlot* p = Plot(0);
  struct {
    const char* what;
    bool rundown;
    bool ok;
  } const cases[] = {
      {"65 percent of the value", false, true},
      {"just short of 65 percent", false, false},
      {"run-down: 45 percent", true, true},
      {"run-down: short of 45", true, false},
  };
  for (const auto& c : cases) {
    p->GetHouse()->SetRundown(c.rundown);
    const int value = p->GetValue();
    g_Player.Init();
    // Each pair of cases sits on either side of the limit, which still passes when met exactly. A
    // run-down house worth 40000 needs 18000, so 17999 is refused. Init comes first so that money
    // from the previous case does not add up.
    g_Player.AddMoney(int(float(value) * (c.rundown ? 0.45f : 0.65f)) - (c.ok ? 0 : 1), false);
    p->SetStateSpecial(c.rundown ? kPlotRundown : kPlotNormal);
    p->SetStateTime(20000);
    EXPECT_EQ(sell.IsPlotOkToSell(p, 15000), c.ok) << c.what;
  }
  p->GetHouse()->SetRundown(false);
  p->SetStateSpecial(kPlotNormal);
  p->SetStateTime(20000);
  const int value = p->GetValue();
  g_Player.Init();
  g_Player.AddMoney(value, false);
  EXPECT_TRUE(sell.IsPlotOkToSell(p, 15000));
  EXPECT_FALSE(sell.IsPlotOkToSell(p, 20001));  // not idle long enough
  Plot(1)->SetStateSpecial(kPlotForSale);
  EXPECT_FALSE(sell.IsPlotOkToSell(p, 15000));  // one of the model is already listed
  // Plot 1 still lists the same model and the player's money is reset below, so an ordinary lot
  // would be refused here on both counts.
  p->SetPrime(2);
  g_Player.Init();
  EXPECT_TRUE(sell.IsPlotOkToSell(p, 15000));  // prime lots skip the market tests
  // The lot goes to the player and back, so it is the game's again. Its idle time is then
  // restored, which leaves the recent sale as the reason for the refusal.
  p->ChangeOwner(1);
  p->ChangeOwner(0);
  p->SetStateTime(20000);
  EXPECT_FALSE(sell.IsPlotOkToSell(p, 15000));  // the no-sell time after a sale
  EXPECT_FALSE(sell.IsPlotOkToSell(Plot(2), 0) && Plot(2)->GetOwner() == 1);
}

TEST_F(EventRules, ForcedEventsRefuseOnceAllGoalsAreMet) {
  Build(Section(0, 1) + Section(1, 37) + Section(2, 1, 0));
  Plot(0)->SetStateTime(1000);
  Plot(1)->SetStateTime(1000);
  // With a letter waiting, the refused mail event below cannot be put down to an empty mailbox.
  ASSERT_TRUE(g_MailMgr.AddItem("A letter.", 0, 0, 9999, 0));
  // One money goal the player's money already meets.
  ASSERT_TRUE(g_GoalMgr.Init());
  ASSERT_TRUE(g_GoalMgr.AddGoalFromRawData(1, 1, 0, 0, 0));
  g_GoalMgr.Update();
  ASSERT_TRUE(g_GoalMgr.AreAllGoalsMet());
  EXPECT_FALSE(g_EventMgr.ForceDamageEvent());
  EXPECT_FALSE(g_EventMgr.ForceBreakdownEvent());
  EXPECT_FALSE(g_EventMgr.ForceMailEvent());
  // Dropping the goals lifts the block: an empty goal list does not hold forced events back.
  g_GoalMgr.Term();
  EXPECT_TRUE(g_EventMgr.ForceBreakdownEvent());
  EXPECT_EQ(Plot(1)->GetState(), kPlotBreakdown);
  EXPECT_EQ(g_LevelStats.GetNumBreakdowns(), 0);  // a forced breakdown is not counted
  EXPECT_TRUE(g_EventMgr.ForceDamageEventEx(1000));
  EXPECT_EQ(Plot(0)->GetState(), kPlotDamaged);
  EXPECT_FALSE(g_EventMgr.ForceOfferEvent());  // nothing listed
  Plot(2)->SetStateTime(20000);
  // Ample money and a long idle time keep the market tests from refusing plot 2, the lot the sell
  // event is meant to list.
  g_Player.AddMoney(99999999, false);
  g_EventMgr.Sell().BuildRandomSequence();
  EXPECT_TRUE(g_EventMgr.Sell().IsPlotOkToSell(Plot(2), 0));
  EXPECT_TRUE(g_EventMgr.ForceSellEvent());
  EXPECT_EQ(g_MapMgr.GetNumPlotsInState(kPlotForSale), 1);
  EXPECT_EQ(g_MapMgr.GetNumPlotsEx(kPlotForSale, 0, kHouseTypeHouse) + g_MapMgr.GetNumPlotsEx(kPlotForSale, 0, 0), 1);
}

TEST_F(EventRules, SellOrderDependsOnlyOnTheLevelSeed) {
  Build("");
  // Returns a copy of the first six entries, so the next rebuild cannot alter an order already
  // taken.
  auto order = [](int seed) {
    g_LevelMgr.GetLevelDesc()->nLevelSeed = seed;
    Fen_Randomize(uint32_t(seed * 7 + 1));
    g_EventMgr.Sell().BuildRandomSequence();
    return std::vector<int>(g_EventMgr.Sell().GetOrder(), g_EventMgr.Sell().GetOrder() + 6);
  };
  const std::vector<int> a = order(5);
  EXPECT_EQ(order(5), a);
  // Sorted, the six entries must be 0 to 5 with none missing or repeated: the order is a shuffle,
  // not six independent draws.
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Building the order takes no draw from the shared generator.
  Fen_Randomize(9);
  // The first draw after seed 9 is the reference. Had the rebuild taken a draw, the same seed
  // would give the second number of the sequence instead.
  const int before = Fen_GetRandom();
  Fen_Randomize(9);
  g_EventMgr.Sell().BuildRandomSequence();
  EXPECT_EQ(Fen_GetRandom(), before);
}

TEST_F(EventRules, EventBlockRoundTripsAndRefusesDamage) {
  Build("");
  g_EventMgr.Init();
  g_EventMgr.Damage().SetTimer(123);
  // Two steps move the order position to 2, so the round trip has something other than the start
  // to restore.
  g_EventMgr.Sell().GetNextSellIndex();
  g_EventMgr.Sell().GetNextSellIndex();
  const std::vector<BYTE> good = SaveEvents();
  ASSERT_EQ(good.size(), 140u);
  // Clearing first means the matching bytes must come from the load, not from state left over.
  g_EventMgr.Clear();
  ASSERT_NE(g_EventMgr.Load(good.data(), good.data() + good.size()), nullptr);
  EXPECT_EQ(SaveEvents(), good);
  EXPECT_EQ(g_EventMgr.Sell().GetOrderPos(), 2);
  struct {
    const char* what;
    size_t at;
    int value;
  } const damage[] = {{"order position 24", 16, 24}, {"order position -1", 16, -1}, {"order entry 24", 20, 24}};
  for (const auto& d : damage) {
    std::vector<BYTE> bad = good;
    // Overwrites one 32-bit field, low byte first: 24 becomes 18 00 00 00 in hex and -1 becomes
    // four FF bytes.
    for (int i = 0; i < 4; ++i) bad[d.at + i] = BYTE(DWORD(d.value) >> (8 * i));
    EXPECT_EQ(g_EventMgr.Load(bad.data(), bad.data() + bad.size()), nullptr) << d.what;
    // A refused load must leave the events as they were, so no part of a bad block may stay
    // applied.
    EXPECT_EQ(SaveEvents(), good) << d.what;
  }
  // One byte short of the 140-byte block is refused as well, again without touching the current
  // state.
  EXPECT_EQ(g_EventMgr.Load(good.data(), good.data() + 139), nullptr);
  EXPECT_EQ(SaveEvents(), good);
}
