// The building record: value, rent and power with upgrades, savers, damage, rundown, paint and
// appeal; the slot rules; random and compound damage; dirty parks and help wanted; the save block.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "TownFixture.h"
#include "base/fen/FenInfoLoad.h"
#include "base/fen/FenRand.h"
#include "game/GameEngine.h"
#include "game/mapview/PlotEffectLogics.h"
#include "game/sound/SoundLog.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/HouseJob.h"

namespace {

// Sets up building records, alone or on map plots, and compares what they report with literal
// figures. The money tests need just the record, while power, compound damage, dirty parks and
// help wanted also depend on the plot, its state or its job, and on globals such as the level and
// the play sub-state. Time is passed in or comes from g_dwDeltaTime, so no test waits for a real
// clock. The last tests turn a fully set house into 164 bytes and back, and expect a refused block
// to leave its target as it was.
class HouseTest : public TownTest {};

// One building and the money it should report. The extra figure is passed to the value and rent
// queries and adds to the house's own appeal, so appeal 3 plus 7 extra must give the same result
// as appeal 10.
struct MoneyCase {
  const char* what;
  int model;
  int upgrades;
  int appeal;
  bool rundown;
  int extra;
  int value;
  int rent;
};

// A level 3 Townhome starts from 195000 and 6600. Appeal 10 makes that 214500 and 7260, and the
// rent then drops to 7250, a multiple of 25. Rundown halves the value and takes away the rent, so
// the palace falls from 1200000 to 600000 and 0. Appeal plus extra is limited as a sum: 60 and 60
// count as 95, not 120.
TEST_F(HouseTest, ValueAndRentByUpgradeAppealAndRundown) {
  const MoneyCase cases[] = {
      {"rundown palace", 6, 0, 0, true, 0, 600000, 0},
      {"townhome level 3 appeal 10", 3, 3, 10, false, 0, 214500, 7250},
      {"townhome level 3 appeal 3", 3, 3, 3, false, 0, 200850, 6775},
      {"townhome level 3 appeal 3 plus 7 extra", 3, 3, 3, false, 7, 214500, 7250},
      {"workshop appeal 50: the value of a building ignores appeal", 8, 0, 50, false, 0, 1000000, 0},
      {"bungalow appeal -95", 1, 0, -95, false, 0, 2500, 25},
      {"bungalow appeal 60 extra 60 clamps to 95", 1, 0, 60, false, 60, 97500, 1450},
      {"villa level 2 rundown appeal 20", 5, 2, 20, true, 0, 432000, 0},
      {"empty lot", 0, 0, 30, false, 0, 25000, 0},
  };
  for (const MoneyCase& c : cases) {
    SCOPED_TRACE(c.what);
    CHouse h;
    ASSERT_TRUE(h.Init(0, c.model, 1));
    for (int i = 0; i < c.upgrades; ++i) ASSERT_TRUE(h.IncUpgradeLevel());
    h.SetAppeal(c.appeal);
    h.SetRundown(c.rundown);
    EXPECT_EQ(h.GetValue(c.extra), c.value);
    EXPECT_EQ(h.GetRent(c.extra), c.rent);
  }
}

// The next level's figures follow the appeal like the current ones: 1650 at 110% is 1815, cut to
// 1800. A caller must check that a further upgrade is possible, since at the cap the answer is
// simply the present figure and for a workshop it is 0.
TEST_F(HouseTest, NextUpgradeValueAndRentAndTheCap) {
  struct {
    int model, upgrades, appeal;
    bool rundown;
    int nextValue, nextRent;
  } const cases[] = {
      {1, 0, 0, false, 55000, 900},
      {1, 2, 10, false, 71500, 1800},     // level 3 figures: 65000 and 1650 at 110%
      {1, 0, 0, true, 55000, 900},        // no rundown rule for the next level
      {1, 3, 0, false, 65000, 1650},      // at the cap: the current figures
      {8, 0, 50, false, 0, 0},            // a building has no level-1 column
  };
  for (const auto& c : cases) {
    // Labels a failure with model and upgrades in one number: 102 is the Bungalow with two
    // upgrades.
    SCOPED_TRACE(c.model * 100 + c.upgrades);
    CHouse h;
    h.Init(0, c.model, 1);
    for (int i = 0; i < c.upgrades; ++i) h.IncUpgradeLevel();
    h.SetAppeal(c.appeal);
    h.SetRundown(c.rundown);
    EXPECT_EQ(h.GetNextUpgradeValue(), c.nextValue);
    EXPECT_EQ(h.GetNextUpgradeRent(0), c.nextRent);
  }
}

TEST_F(HouseTest, LowBallAndOfferLessPrices) {
  CHouse h;
  h.Init(0, 3, 0);
  h.SetAppeal(3);  // value 154500
  EXPECT_EQ(h.GetValue(0), 154500);
  EXPECT_EQ(h.GetLowBallPrice(), 108150);   // 70%, step 50
  // The offer is 85% of the value, cut down to a multiple of 50; the low-ball price of 108150
  // already is one.
  EXPECT_EQ(h.GetOfferLessPrice(), 131300);  // 131325 -> 131300
}

// Each saver takes a quarter of the base off, so the Bungalow goes from 1000 to 750 and, with
// three, to 250. A fancy shop doubles its use, and technicians add half to a plant's output. A
// breakdown lets the power run on up to and including 2000 ms, while a plant being fixed gives
// none from the start.
TEST_F(HouseTest, PowerWithSaversFancyShopsTechsAndPlotStates) {
  struct {
    const char* what;
    int model;
    int savers;
    bool fancy, techs;
    int plotState;
    DWORD stateTime;
    int used, generated;
  } const cases[] = {
      {"bungalow", 1, 0, false, false, 0, 0, 1000, 0},
      {"bungalow one saver", 1, 1, false, false, 0, 0, 750, 0},
      {"bungalow three savers", 1, 3, false, false, 0, 0, 250, 0},
      {"bakery", 46, 0, false, false, 0, 0, 2000, 0},
      {"fancy bakery", 46, 0, true, false, 0, 0, 4000, 0},
      {"nuclear", 40, 0, false, false, 0, 0, 0, 64000},
      {"nuclear with techs", 40, 0, false, true, 0, 0, 0, 96000},
      {"nuclear in breakdown for 2000 ms", 40, 0, false, true, 27, 2000, 0, 96000},
      {"nuclear in breakdown for 2001 ms", 40, 0, false, true, 27, 2001, 0, 0},
      {"nuclear being fixed", 40, 0, false, false, 28, 0, 0, 0},
      {"bank", 7, 0, false, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh map for each row, so savers, fancy and technician flags from the row before do not
    // count.
    ResetMap();
    CMapPlot& plot = PlotAt(4);
    CHouse& h = *plot.GetHouse();
    // The power queries take no arguments: the house reaches the state and job of its plot through
    // the index given here, so it must match the plot the house stands on.
    ASSERT_TRUE(h.Init(4, c.model, 1));
    for (int i = 0; i < c.savers; ++i) ASSERT_TRUE(h.IncSaverLevel());
    h.SetFancy(c.fancy);
    h.SetHasTechs(c.techs);
    plot.SetStateSpecial(c.plotState);
    plot.SetStateTime(c.stateTime);
    EXPECT_EQ(h.GetPowerUsed(), c.used);
    EXPECT_EQ(h.GetPowerGenerated(), c.generated);
  }
  // A record that was never initialised must answer 0 instead of reading a row or plot it does not
  // have.
  CHouse unused;
  EXPECT_EQ(unused.GetPowerBase(), 0);
  EXPECT_EQ(unused.GetPowerUsed(), 0);
}

// The cut-off differs by building: the Bungalow loses its power above 10% of the demolition and
// the plant above 7%. The limit itself still counts as on, and a demolition that has not been
// started has no effect however much time is set.
TEST_F(HouseTest, ADemolitionTurnsPowerOffPastItsThreshold) {
  struct {
    int model;
    DWORD elapsed;
    bool started;
    int used, generated;
  } const cases[] = {
      {1, 100, true, 1000, 0},    // 10%: still on
      {1, 110, true, 0, 0},       // 11%
      {1, 500, false, 1000, 0},   // not started
      {37, 70, true, 0, 8000},    // 7%
      {37, 80, true, 0, 0},       // 8%
  };
  for (const auto& c : cases) {
    ResetMap();
    CMapPlot& plot = PlotAt(0);
    plot.GetHouse()->Init(0, c.model, 1);
    // With a duration of 1000 ms, each 10 ms of elapsed time is one percent.
    plot.GetJob()->Init(0, kJobDemolish, 0, 1000, 2, 0, false);
    if (c.started) plot.GetJob()->StartJob();
    plot.GetJob()->SetTime(c.elapsed);
    EXPECT_EQ(plot.GetHouse()->GetPowerUsed(), c.used) << c.model << " " << c.elapsed;
    EXPECT_EQ(plot.GetHouse()->GetPowerGenerated(), c.generated) << c.model << " " << c.elapsed;
  }
}

TEST_F(HouseTest, InitFillsSlotsAndRefusesBadArguments) {
  CHouse h;
  ASSERT_TRUE(h.Init(2, 3, 1));
  h.SetAppeal(40);
  std::vector<int> ids;
  // Init fills all four slots of each kind with the model's upgrade ids, whether or not they are
  // active yet.
  for (int i = 0; i < 4; ++i) ids.push_back(h.GetUpgrade(i)->GetUpgradeID());
  for (int i = 0; i < 4; ++i) ids.push_back(h.GetSaver(i)->GetUpgradeID());
  EXPECT_EQ(ids, (std::vector<int>{16, 6, 13, 14, 28, 31, 26, 25}));
  EXPECT_EQ(h.GetUpgrade(4), nullptr);
  EXPECT_EQ(h.GetSaver(-1), nullptr);

  // Plot, model and owner, each row with one bad value: model 49, owner 2, plot -1, model -1. A
  // refused Init must leave the Townhome and its appeal alone, so the checks have to come before
  // the first write.
  for (auto args : {std::vector<int>{3, 49, 1}, {3, 1, 2}, {-1, 1, 1}, {3, -1, 0}}) {
    EXPECT_FALSE(h.Init(args[0], args[1], args[2])) << args[0] << " " << args[1] << " " << args[2];
    EXPECT_EQ(h.GetModel(), 3);
    EXPECT_EQ(h.GetAppeal(), 40);
  }
  ASSERT_TRUE(h.Init(2, 16, 0));  // a new building wipes the old one's slots and appeal
  EXPECT_EQ(h.GetUpgrade(0)->GetUpgradeID(), 0);
  EXPECT_EQ(h.GetAppeal(), 0);
}

TEST_F(HouseTest, SlotsFillInOrderUpToTheCap) {
  CHouse h;
  h.Init(0, 1, 1);
  EXPECT_TRUE(h.CanUpgradeAgain());
  // With no active slot the level id is 0; otherwise it is the id of the last active slot in the
  // unbroken run.
  EXPECT_EQ(h.GetUpgradeLevelID(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(h.IncUpgradeLevel());
  EXPECT_FALSE(h.IncUpgradeLevel());  // permits are off: the fourth slot is never reached
  EXPECT_EQ(h.GetUpgradeLevel(), 3);
  EXPECT_EQ(h.GetUpgradeLevelID(), 19);
  EXPECT_TRUE(h.AreUpgradesAtMax());
  EXPECT_FALSE(h.CanUpgradeAgain());
  // The level counts leading active slots only.
  h.SetUpgradeActive(1, false);
  EXPECT_EQ(h.GetUpgradeLevel(), 1);
  // There are only four slots, so index 7 must not reach memory behind them.
  h.SetUpgradeActive(7, true);  // ignored

  h.IncSaverLevel();
  EXPECT_EQ(h.GetSaverLevelID(), 30);
  EXPECT_TRUE(h.CanSaverAgain());
  h.SetOwner(0);
  EXPECT_FALSE(h.CanSaverAgain());  // not the player's

  CHouse shop;
  shop.Init(0, 46, 1);
  // Model 46 is a shop and has no upgrade levels to buy.
  EXPECT_FALSE(shop.IncUpgradeLevel());
  EXPECT_FALSE(shop.CanUpgradeAgain());
}

TEST_F(HouseTest, OwnerChangeRestartsTheTimeAndTheInspection) {
  CHouse h;
  h.Init(0, 2, 0);
  g_dwDeltaTime = 40;
  h.Update();
  // Two updates of 40 ms add up to the 80 expected below.
  h.Update();
  h.SetInspected();
  EXPECT_EQ(h.GetExistTime(), 80u);
  h.SetOwner(0);  // same owner: nothing changes
  EXPECT_EQ(h.GetExistTime(), 80u);
  EXPECT_TRUE(h.IsInspected());
  h.SetOwner(5);  // invalid: ignored
  EXPECT_EQ(h.GetOwner(), 0);
  // Only a real change of owner restarts the record: the time goes back to 0 and the inspection
  // must be done again.
  h.SetOwner(1);
  EXPECT_EQ(h.GetExistTime(), 0u);
  EXPECT_FALSE(h.IsInspected());
  EXPECT_TRUE(h.IsOwned());
}

TEST_F(HouseTest, AppealIsClamped) {
  CHouse h;
  h.Init(0, 1, 1);
  // Pairs of the value set and the value read back; the house's appeal and the lot's appeal share
  // the limits of -95 and 95.
  const int cases[][2] = {{120, 95}, {-120, -95}, {95, 95}, {-3, -3}};
  for (const auto& c : cases) {
    h.SetAppeal(c[0]);
    h.SetLotAppeal(c[0]);
    EXPECT_EQ(h.GetAppeal(), c[1]);
    EXPECT_EQ(h.GetLotAppeal(), c[1]);
  }
}

TEST_F(HouseTest, RandomDamageOnlyForUndamagedHousesAndNeverTheSameTwice) {
  CHouse shop;
  shop.Init(0, 47, 1);
  // Model 47 is not a house, so it takes no random damage at all.
  EXPECT_FALSE(shop.SetRandomDamage());
  CHouse h;
  h.Init(0, 4, 1);
  // A fixed seed makes the fifty draws the same on each run, which the comparison with the last
  // category relies on.
  Fen_Randomize(7);
  // Categories start at 1, so 0 lets the first draw pass the comparison.
  int last = 0;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(h.SetRandomDamage());
    EXPECT_FALSE(h.SetRandomDamage());  // already damaged
    EXPECT_GE(h.GetDamageCategory(), 1);
    EXPECT_LE(h.GetDamageCategory(), 4);
    EXPECT_EQ(h.GetDamageType(), 1);
    // Six draws in a row of the same category are possible but not with this seed.
    EXPECT_NE(h.GetDamageCategory(), last);
    last = h.GetDamageCategory();
    // A damaged house refuses a new draw, so the damage must be cleared before the next round.
    h.ClearDamage();
    EXPECT_FALSE(h.IsDamaged());
    EXPECT_EQ(h.GetDamageType(), 1);  // the type is left
  }
}

// At 45 s per level, 44999 ms is still level 0, 45000 is level 1 and 90000 is level 2. 500000
// would be eleven intervals but stops at 3. The sound, the icon and the bar's data change come
// only when the level rises, so 60000 and 900000 add none.
TEST_F(HouseTest, CompoundDamageGrowsByTheLevelIntervalAndStopsAtThree) {
  UseLevel(1);  // compound interval 45 s
  CMapPlot& plot = PlotAt(3);
  plot.GetHouse()->Init(3, 1, 1);
  plot.GetHouse()->SetDamage(2, 1);
  g_MapMgr.SetSelectedPlot(&PlotAt(3));
  struct {
    DWORD time;
    int level, cues;
  } const steps[] = {{44999, 0, 0}, {45000, 1, 1}, {60000, 1, 1}, {90000, 2, 2}, {500000, 3, 3}, {900000, 3, 3}};
  // Clears a change reported while the test was being set up; otherwise the first step would count
  // one too many.
  FakeBarMenus::TakeDataChange();
  // The compound-damage cue and the plot's pop-in icon.
  SoundLog sounds;
  GameEngineScope engine;
  int changes = 0;
  for (const auto& s : steps) {
    plot.GetHouse()->UpdateCompoundDamage(s.time);
    // Reading also clears the flag, so changes counts the steps that reported one, not the reports
    // within a step.
    changes += FakeBarMenus::TakeDataChange() ? 1 : 0;
    EXPECT_EQ(plot.GetHouse()->GetCompoundDamage(), s.level) << s.time;
    EXPECT_EQ(sounds.Count("GAME_HOUSE_DAMAGECOMPOUND"), s.cues) << s.time;
    EXPECT_EQ(GameEngine_CountRunning(PlotCompoundAniLogic), s.cues) << s.time;
    EXPECT_EQ(changes, s.cues) << s.time;
  }
  plot.GetHouse()->ClearDamage();
  EXPECT_EQ(plot.GetHouse()->GetCompoundDamage(), 0);
  // Without a level interval the step is 30 s.
  g_LevelMgr.Clear();
  plot.GetHouse()->UpdateCompoundDamage(30000);
  EXPECT_EQ(plot.GetHouse()->GetCompoundDamage(), 1);
}

// The first dirty spell uses the first delay and later ones the interval, and both times must be
// passed, not just reached: 60000 does nothing, 60001 does. The park must also be in normal play
// on an idle plot, and the player must not own a garden center. State 14 marks the dirty park.
TEST_F(HouseTest, DirtyParkWaitsTheFirstDelayThenTheInterval) {
  UseLevel(45);  // park dirty first 60 s, interval 120 s
  CMapPlot& plot = PlotAt(1);
  CHouse& park = *plot.GetHouse();
  park.Init(1, 34, 1);
  struct {
    const char* what;
    int subState;
    int plotState;
    bool garden;
    DWORD time;
    int count;
    int state;
  } const steps[] = {
      {"at the first delay", 2, 0, false, 60000, 0, 0},
      {"outside play", 5, 0, false, 60001, 0, 0},
      {"plot busy", 2, 3, false, 60001, 0, 3},
      {"player owns a garden center", 2, 0, true, 60001, 0, 0},
      {"past the first delay", 2, 0, false, 60001, 1, 14},
      {"then the interval, not the first delay", 2, 0, false, 120000, 1, 0},
      {"past the interval", 2, 0, false, 120001, 2, 14},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    g_nPlaySubState = s.subState;
    plot.SetStateSpecial(s.plotState);
    // Empties the player's holdings first, so the garden center of one row does not protect the
    // park in the next.
    OwnModels({});
    if (s.garden) OwnModel(kModelGarden);
    park.UpdateDirtyPark(&plot, s.time);
    EXPECT_EQ(park.GetParkDirtyCount(), s.count);
    EXPECT_EQ(plot.GetState(), s.state);
    if (plot.GetState() == 14) plot.SetStateSpecial(0);
  }
  // Only the plot's own park, and only a park.
  CMapPlot& other = PlotAt(2);
  other.GetHouse()->Init(2, 34, 1);
  // The park's own index is 1, so plot 2 is refused, and a null plot is refused too, although the
  // time is far past the interval.
  park.UpdateDirtyPark(&other, 999999);
  park.UpdateDirtyPark(nullptr, 999999);
  EXPECT_EQ(park.GetParkDirtyCount(), 2);
  CHouse& shop = *other.GetHouse();
  // The same plot now holds a shop that matches its index, so this time it is the building type
  // that stops the update.
  shop.Init(2, 46, 1);
  shop.UpdateDirtyPark(&other, 999999);
  EXPECT_EQ(other.GetState(), 0);
}

// Counts follow the same pattern of first delay and interval, 100 s and 285 s, until the level's
// maximum of 2. When the event starts, the profit job ends and its elapsed time is kept in the
// house, because the job record no longer holds it.
TEST_F(HouseTest, HelpWantedKeepsTheProfitTimeAndStopsAtTheLevelMaximum) {
  UseLevel(12);  // help wanted: first 100 s, interval 285 s, at most 2
  ASSERT_EQ(g_LevelMgr.GetHelpWantedMaxEvents(), 2);
  CMapPlot& plot = PlotAt(5);
  CHouse& shop = *plot.GetHouse();
  shop.Init(5, 48, 1);
  g_MapMgr.SetSelectedPlot(&PlotAt(5));
  struct {
    const char* what;
    bool business;
    DWORD time;
    int count;
    int state;
  } const steps[] = {
      {"at the first delay", false, 100000, 0, 0},
      {"player owns a business center", true, 100001, 0, 0},
      {"past the first delay", false, 100001, 1, 13},
      {"the interval follows", false, 285000, 1, 0},
      {"past the interval", false, 285001, 2, 13},
      {"at the maximum", false, 999999, 2, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    // Started again for each row, since an event empties the job; 12345 is a recognisable time to
    // find in the house afterwards.
    plot.GetJob()->Init(5, kJobProfit, 0, 30000, 0, 0, false);
    plot.GetJob()->StartJob();
    plot.GetJob()->SetTime(12345);
    OwnModels({});
    if (s.business) OwnModel(kModelBusiness);
    // Drops changes left by the set-up, so the flag checked below belongs to this update.
    FakeBarMenus::TakeDataChange();
    shop.UpdateHelpWanted(&plot, s.time);
    EXPECT_EQ(shop.GetHelpWantedCount(), s.count);
    EXPECT_EQ(plot.GetState(), s.state);
    if (s.state == 13) {
      EXPECT_EQ(shop.GetJobSaveTime(), 12345u);
      EXPECT_FALSE(plot.GetJob()->IsValid());  // the profit job ended
      EXPECT_TRUE(FakeBarMenus::TakeDataChange());  // the state change and the selected plot's refresh
      // Returns the plot to idle and forgets the kept time, so the next row starts from a clean
      // position with only the event count carried over.
      plot.SetStateSpecial(0);
      shop.ClearJobSaveTime();
    } else {
      EXPECT_TRUE(plot.GetJob()->IsValid());
    }
  }
}

TEST_F(HouseTest, TextsOfDamagePaintAndUpgrades) {
  EXPECT_STREQ(CHouse::GetDamageCategoryName(1), "plumbing");
  EXPECT_STREQ(CHouse::GetDamageCategoryName(4), "pest");
  // Damage categories run from 1 to 4 and types from 0 to 1. Numbers past the end answer an empty
  // string, never null, so callers can print the result directly.
  EXPECT_STREQ(CHouse::GetDamageCategoryName(5), "");
  EXPECT_STREQ(CHouse::GetDamageTypeName(0), "minor");
  EXPECT_STREQ(CHouse::GetDamageTypeName(1), "major");
  EXPECT_STREQ(CHouse::GetDamageTypeName(2), "");
  EXPECT_STREQ(CHouse::GetPaintColorNameForCode(6), "pink");
  EXPECT_STREQ(CHouse::GetPaintColorNameForCode(7), "");
  EXPECT_STREQ(CHouse::GetPaintColorNameForText(0), "");
  CHouseUpgrade u;
  // The last upgrade id is 34, and 35 is refused.
  EXPECT_FALSE(u.Init(35));
  EXPECT_TRUE(u.Init(34));
  EXPECT_STREQ(u.GetName(), "None");  // no language strings loaded
  // A house that was never initialised names itself as model 0.
  CHouse none;
  EXPECT_STREQ(none.GetName(), "Empty Lot");
}

// With the shipped English strings every upgrade and energy saver has a name of its own: the bar's
// panels read "UPGRADE: <name>" and "INSTALLING <name>", never the fallback "None".
TEST_F(HouseTest, EveryUpgradeHasItsEnglishName) {
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/content/archive/INFO/LANG-ENGLISH.FIF", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  g_FenInfo.Clear();
  ASSERT_TRUE(g_FenInfo.LoadFromBuf(text.data(), int32_t(text.size())));
  std::set<std::string> names;
  // Starts at 1 because id 0 stands for an empty slot.
  for (int id = 1; id <= 34; ++id) {
    CHouseUpgrade u;
    ASSERT_TRUE(u.Init(id));
    const std::string name = u.GetName();
    EXPECT_NE(name, "None") << "upgrade " << id;
    // The insert reports false for a name already in the set, which catches two ids that share one
    // text.
    EXPECT_TRUE(names.insert(name).second) << "upgrade " << id << " shares the name " << name;
  }
  // The texts are global; left loaded, they would break tests that expect the fallback "None".
  g_FenInfo.Clear();
}

// A house with every field set to something other than its default.
CHouse FullHouse() {
  CHouse h;
  // Must come first: Init wipes slots and appeal, so anything set before it would be lost.
  h.Init(7, 5, 1);
  h.SetDamage(3, 1);
  h.SetOfferInfo(123450, 2);
  g_dwDeltaTime = 77;
  // The existence time has no setter here; one update with a 77 ms frame puts 77 into it.
  h.Update();
  h.SetInspected();
  h.SetHasPermit();
  h.SetDonating();
  h.SetAppeal(-12);
  h.SetLotAppeal(33);
  h.SetPaintColor(4);
  h.SetLandscaped(true);
  h.SetWorkerLightning();
  h.SetTechLightning();
  h.SetRundown(true);
  h.SetHasTechs(true);
  h.SetFancy(true);
  h.IncUpgradeLevel();
  h.IncUpgradeLevel();
  h.IncSaverLevel();
  return h;
}

std::vector<BYTE> SaveHouse(const CHouse& h) {
  std::vector<BYTE> out(kHouseSaveSize, 0xEE);
  EXPECT_EQ(h.Save(out.data(), out.data() + out.size()), out.data() + out.size());
  return out;
}

TEST_F(HouseTest, SaveBlockRoundTripsByteForByte) {
  const CHouse h = FullHouse();
  const std::vector<BYTE> bytes = SaveHouse(h);
  // Puts four bytes together with the lowest first, so F4 FF FF FF reads as -12.
  auto at = [&](int offset) { return int(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | bytes[offset + 3] << 24); };
  EXPECT_EQ(at(0), 7);
  EXPECT_EQ(at(4), 5);
  EXPECT_EQ(at(32), 77);
  EXPECT_EQ(at(52), -12);
  EXPECT_EQ(at(60), 4);
  // From offset 100, upgrade and saver slots alternate, each with an id and an active flag:
  // upgrade i is at 100 + 16i and saver i at 108 + 16i. Saver 3 therefore starts at 156 and its
  // flag, the last field, at 160.
  EXPECT_EQ(at(100), 22);  // upgrade slot 0 id
  EXPECT_EQ(at(104), 1);
  EXPECT_EQ(at(108), 33);  // saver slot 0 id
  EXPECT_EQ(at(156), 25);  // saver slot 3 id
  EXPECT_EQ(at(160), 0);

  CHouse back;
  ASSERT_EQ(back.Load(bytes.data(), bytes.data() + bytes.size()), bytes.data() + bytes.size());
  EXPECT_EQ(SaveHouse(back), bytes);
  EXPECT_EQ(back.GetUpgradeLevel(), 2);
  EXPECT_EQ(back.GetSaverLevel(), 1);

  // Any non-zero flag reads as true; the appeal is kept as read.
  std::vector<BYTE> loose = bytes;
  loose[40] = 9;
  loose[52] = 200;
  // The stored -12 has 0xFF in its upper bytes; without clearing them the field would read -56
  // instead of 200.
  loose[53] = loose[54] = loose[55] = 0;
  ASSERT_NE(back.Load(loose.data(), loose.data() + loose.size()), nullptr);
  EXPECT_TRUE(back.IsInspected());
  EXPECT_EQ(back.GetAppeal(), 200);

  // An empty range is too short for the block, so both directions answer null instead of touching
  // it.
  EXPECT_EQ(h.Save(nullptr, nullptr), nullptr);
  EXPECT_EQ(back.Load(nullptr, nullptr), nullptr);
}

TEST_F(HouseTest, DamagedBlocksAreRefusedWithoutAChange) {
  const std::vector<BYTE> good = SaveHouse(FullHouse());
  struct {
    const char* what;
    int offset;
    int value;
  } const cases[] = {
      {"model 49", 4, 49},          {"model -1", 4, -1},           {"owner 2", 8, 2},
      {"plot index 24", 0, 24},     {"plot index -2", 0, -2},      {"damage category 5", 12, 5},
      {"compound damage 4", 36, 4}, {"paint colour 7", 60, 7},     {"upgrade id 35", 100, 35},
      {"saver id -1", 156, -1},
  };
  CHouse target;
  // A different valid house, so a partly applied load would change the bytes compared below.
  target.Init(1, 2, 0);
  const std::vector<BYTE> before = SaveHouse(target);
  for (const auto& c : cases) {
    // Each row starts from an intact block and damages one field, so the refusal can come only
    // from that field.
    std::vector<BYTE> bad = good;
    for (int i = 0; i < 4; ++i) bad[c.offset + i] = BYTE(DWORD(c.value) >> (8 * i));
    EXPECT_EQ(target.Load(bad.data(), bad.data() + bad.size()), nullptr) << c.what;
    EXPECT_EQ(SaveHouse(target), before) << c.what;
  }
  // An empty buffer, one that ends after the first field, one that stops just before the slots and
  // one a single byte short of 164.
  for (size_t size : {size_t(0), size_t(4), size_t(100), size_t(163)}) {
    EXPECT_EQ(target.Load(good.data(), good.data() + size), nullptr) << size;
    EXPECT_EQ(SaveHouse(target), before) << size;
  }
  std::vector<BYTE> small(163);
  EXPECT_EQ(target.Save(small.data(), small.data() + small.size()), nullptr);
}

}  // namespace
