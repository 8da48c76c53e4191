// Tests of the menus of special buildings and structures on a headless play screen: the building
// menu's buttons by model, track and level, its lightning paid before it is given, the bank meter
// shown on the default plate only; the shop, park, power and service menus' layouts, plates and
// stale commands; the structure construction menus with the hydro turbine's prime lot and the
// appeal preview; the worker's word on disabled buttons; and many random menu changes leaving
// nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BarMenuFixture.h"
#include "BarMenuQueue.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "game/bar/BarMenuBuilding.h"
#include "game/bar/BarMenuConstructStructure.h"
#include "game/town/RadiusMgr.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/MapPlot.h"
#include "vex/DynamicMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"

namespace {

// A sprite logic that leaves its sprite alone. SetUp registers it under the name DoNothing.
int NoLogic(CDynamic*) { return 1; }

// The tests put a house and a state on the selected plot, open a menu by its number and read
// buttons, plates and meters back. Menus take their buttons from the state found at opening, so
// the setup comes first, and stale commands are made by changing the state afterwards. The queue
// here records menu changes without carrying them out, so a change of the current menu is one the
// bar made directly.
class BarMenuStructuresTest : public BarMenuTest {
 protected:
  void SetUp() override {
    BarMenuTest::SetUp();
    engine.vex.GetLogicMgr()->AddLogic(NoLogic, "DoNothing", 0);
    AddLotRoadArt();
    // Each name is added with its locked twin, for example GAME_BAR_BUTTONS_HYDRO and
    // GAME_BAR_BUTTONS_HYDRO_LOCKED, so a test can tell from the set's name whether a model is
    // locked.
    for (const char* b : {"DEMOLISH", "LIGHTNING", "LIGHTNINGTECH", "ASSIGN", "FANCY", "CLEAN", "REPAIRPOWER",
                          "ASSIGNPOWER", "WORKSHOP", "GARDEN", "RECYCLING", "TECHCENTER", "BUSINESS", "BAKERY",
                          "BOUTIQUE", "GROCERY", "MOVIETHEATER", "TENNIS", "POOL", "MINIGOLF", "AMPHITHEATER", "WIND",
                          "SOLAR", "HYDRO", "NUCLEAR", "FIRESTATION", "POLICESTATION", "POSTOFFICE", "HOSPITAL"})
      for (const char* twin : {"", "_LOCKED"}) AddButton(("GAME_BAR_BUTTONS_" + std::string(b) + twin).c_str());
    AddFrames("GAME_BAR_METERS_MONEY", 2, 200, 16);
    // Enough money and workers that a button is disabled for the reason a test sets up and not for
    // want of either.
    g_Player.AddMoney(1000000, false);
    g_Player.AddWorkers(50);
  }
  void TearDown() override {
    // The handler points at posted, so it goes before the play screen and the fixture's members
    // do.
    queue.Stop();
    BarMenuTest::TearDown();
  }
  void StartQueue() { ASSERT_TRUE(queue.Start(&posted, false)); }
  // Empties the purse before filling it, so the balance is exact whatever was spent before. The
  // price tests at 74,999 depend on that.
  static void SetMoney(int money) {
    g_Player.SubMoney(g_Player.GetMoney());
    g_Player.AddMoney(money, false);
  }
  // Sets the global track and the level manager together, since they must agree. The arguments are
  // track then level, the other way round from the level manager's own call.
  static void SetLevel(int track, int level) {
    g_nTrack = track;
    g_LevelMgr.SetLevel(level, 0, track);
  }
  CBarMenuBase* Menu() { return g_Bar.GetMenuMgr().GetCurMenu(); }
  void Hover(int id) {
    PlateLog().Clear();
    CFenGuiCtrl* c = Control(id);
    ASSERT_NE(c, nullptr) << id;
    MovePointer(c->GetCenterX(), 704);
    Menu()->Update();
  }
  // Also false when no sprite has the id, so a visible meter is proved only together with a count
  // of its sprites.
  bool Hidden(DWORD id) {
    auto* s = static_cast<CSprite*>(engine.vex.GetDynamicMgr()->GetDynamicFromID(id));
    return s && (s->GetDrawFlags() & 1) != 0;
  }

  BarMenuQueue queue;
  std::vector<int> posted;
};

TEST_F(BarMenuStructuresTest, BuildingButtonsFollowTheModelTheLevelAndTheMoney) {
  struct {
    const char* name;
    int model, owner, track, level, money;
    bool bought;
    // Expected id and centre of each button. The positions depend on how many there are: demolish
    // alone stands at 625, beside a lightning button it moves to 705 or 715.
    std::vector<std::pair<int, int>> buttons;
    // Ids from the row's buttons that must be disabled; all others must be enabled. The workshop
    // at 74,999 is one short of the 75,000 that lightning costs, while demolish stays open.
    std::vector<int> disabled;
  } const cases[] = {
      {"workshop", kModelWorkshop, 1, 2, 5, 100000, false, {{3365, 585}, {3361, 705}}, {}},
      {"workshop, 74,999", kModelWorkshop, 1, 2, 5, 74999, false, {{3365, 585}, {3361, 705}}, {3365}},
      {"workshop with its lightning", kModelWorkshop, 1, 2, 5, 100000, true, {{3361, 625}}, {}},
      {"workshop on the tutorial track", kModelWorkshop, 1, 1, 1, 100000, false, {{3361, 625}}, {}},
      {"tech center before level 33", kModelTechCenter, 1, 2, 32, 100000, false, {{3361, 625}}, {}},
      {"tech center from level 33", kModelTechCenter, 1, 2, 33, 100000, false, {{3366, 585}, {3361, 715}}, {}},
      {"the town's bank", kModelBank, 0, 2, 5, 100000, false, {{3361, 625}}, {3361}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLevel(c.track, c.level);
    SetMoney(c.money);
    g_MapMgr.InitPlotHouse(0, c.model, c.owner, false, false);
    // Set before the menu opens, since a house that already has its lightning gets no button for
    // it.
    if (c.bought) Selected().GetHouse()->SetWorkerLightning();
    ASSERT_TRUE(g_Bar.SetMenu(15, false));
    // Together with the lookups below this rules out extra buttons, such as lightning on the
    // tutorial track.
    EXPECT_EQ(gui.GetNumControls(), int(c.buttons.size()));
    for (const auto& [id, x] : c.buttons) {
      ASSERT_NE(Control(id), nullptr) << id;
      EXPECT_EQ(CenterX(id), x) << id;
      const bool disabled = std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
      EXPECT_EQ(Control(id)->IsDisabled(), disabled) << id;
    }
  }
}

TEST_F(BarMenuStructuresTest, LightningIsGivenOnlyWhenItIsPaidFor) {
  StartQueue();
  struct {
    const char* name;
    int model, id, money;
    bool given;
  } const cases[] = {
      {"worker lightning", kModelWorkshop, 3365, 100000, true},
      {"worker lightning, short purse", kModelWorkshop, 3365, 74999, false},
      {"tech lightning", kModelTechCenter, 3366, 75000, true},
      {"tech lightning, short purse", kModelTechCenter, 3366, 1000, false},
  };
  // Past level 33 on the main track, from where the tech center offers its lightning.
  SetLevel(2, 40);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_MapMgr.InitPlotHouse(0, c.model, 1, false, false);
    // Enough for the button to be enabled in every row; the row's own sum follows once the menu
    // stands.
    SetMoney(100000);
    ASSERT_TRUE(g_Bar.SetMenu(15, false));
    ASSERT_FALSE(Control(c.id)->IsDisabled());
    // The money went after the button was built.
    SetMoney(c.money);
    posted.clear();
    // The command checks the purse again and counts as taken either way.
    EXPECT_TRUE(g_Bar.OnCommand(c.id));
    WinMessage_PumpPosted();
    CHouse* house = Selected().GetHouse();
    EXPECT_EQ(c.id == 3365 ? house->IsWorkerLightning() : house->IsTechLightning(), c.given);
    // The price must go exactly once: 100,000 leaves 25,000 and 75,000 leaves 0. A short purse
    // stays untouched and its house gets nothing.
    EXPECT_EQ(g_Player.GetMoney(), c.given ? c.money - 75000 : c.money);
    EXPECT_EQ(posted.size(), c.given ? 1u : 0u);
  }
}

TEST_F(BarMenuStructuresTest, TheBankMeterShowsOnTheDefaultPlateOnly) {
  g_MapMgr.InitPlotHouse(0, kModelBank, 1, false, false);
  // The running interest job gives the meter something to show.
  ASSERT_TRUE(Selected().StartInterestJob());
  ASSERT_TRUE(g_Bar.SetMenu(15, false));
  ASSERT_EQ(engine.Count(kBarIncomeMeterSpriteId), 1);
  ASSERT_EQ(engine.Count(kBarIncomeMeterBackSpriteId), 1);
  EXPECT_FALSE(Hidden(kBarIncomeMeterSpriteId));
  EXPECT_TRUE(PlateLog().HasKey("FIS_BUILDING_7"));
  // Hovering demolish replaces the default plate. The meter's two sprites stay in place and are
  // just hidden, so they can come back when the pointer leaves.
  Hover(3361);
  EXPECT_TRUE(Hidden(kBarIncomeMeterSpriteId));
  EXPECT_TRUE(Hidden(kBarIncomeMeterBackSpriteId));
  EXPECT_TRUE(PlateLog().HasKey("FIS_BUILDING_3"));
  MovePointer(-100, -100);
  // The default plate returns at the menu's update, not with the pointer's move itself.
  Menu()->Update();
  EXPECT_FALSE(Hidden(kBarIncomeMeterSpriteId));
  EXPECT_FALSE(Hidden(kBarIncomeMeterBackSpriteId));
  // Leaving the menu takes the meter away.
  ASSERT_TRUE(g_Bar.SetMenu(0, false));
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(engine.Count(kBarIncomeMeterSpriteId), 0);
  EXPECT_EQ(engine.Count(kBarIncomeMeterBackSpriteId), 0);
}

TEST_F(BarMenuStructuresTest, ATownBuildingsDemolishPlateAndClickExplainWhy) {
  // Owner 0 is the town, which is what disables demolish here.
  g_MapMgr.InitPlotHouse(0, kModelWorkshop, 0, false, false);
  ASSERT_TRUE(g_Bar.SetMenu(15, false));
  ASSERT_TRUE(Control(3361)->IsDisabled());
  Hover(3361);
  EXPECT_TRUE(PlateLog().HasKey("FIS_BUILDING_4"));
  // FIS_BUILDING_3 is the plate of the player's own building, so it must not appear next to the
  // explanation.
  EXPECT_FALSE(PlateLog().HasKey("FIS_BUILDING_3"));
  EXPECT_TRUE(Menu()->OnDisabledButtonClick(3361));
  EXPECT_EQ(WorkerTopics(), std::vector<std::string>{"Worker_CantDemolishBuilding"});
  // Silent while the tutorial runs.
  ResetWorker();
  SetLevel(1, 1);
  g_TipMgr.SetTutorialActive(true);
  EXPECT_TRUE(Menu()->OnDisabledButtonClick(3361));
  EXPECT_TRUE(WorkerTopics().empty());
}

// ---- shop, park, power and service ----

TEST_F(BarMenuStructuresTest, StructureMenusPlaceTheirJobButtonsByState) {
  struct {
    const char* name;
    int menu, model, state, track;
    bool fancy;
    std::vector<std::pair<int, int>> buttons;
    // Pixels added at both sides of the button. The size check reads the last entry of the row's
    // list, so demolish must stay last in each row.
    int widen;  // of the demolish button
  } const cases[] = {
      {"shop", 27, 46, 0, 2, false, {{3803, 583}, {3801, 712}}, 0},
      {"fancy shop", 27, 46, 0, 2, true, {{3801, 625}}, 0},
      {"shop wanting help", 27, 46, 13, 2, false, {{3802, 583}, {3801, 707}}, 0},
      {"park", 26, 41, 0, 2, false, {{3701, 625}}, 0},
      {"dirty park", 26, 33, 14, 2, false, {{3702, 583}, {3701, 667}}, 0},
      {"broken-down plant", 35, kModelWind, 27, 2, false, {{4402, 603}, {4401, 727}}, 5},
      {"plant", 35, kModelHydro, 0, 2, false, {{4403, 603}, {4401, 737}}, 5},
      {"plant on the tutorial track", 35, kModelWind, 0, 1, false, {{4401, 625}}, 5},
      {"service", 28, 10, 0, 2, false, {{4001, 625}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLevel(c.track, c.track == 1 ? 1 : 5);
    g_MapMgr.InitPlotHouse(0, c.model, 1, false, false);
    // The state picks the job button: in a shop 13 swaps the fancy button 3803 for the help button
    // 3802, in a park 14 adds cleaning, and in a plant 27 swaps assigning for repair.
    Selected().SetStateSpecial(c.state);
    if (c.fancy) Selected().GetHouse()->SetFancy(true);
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    EXPECT_EQ(gui.GetNumControls(), int(c.buttons.size()));
    for (const auto& [id, x] : c.buttons) {
      ASSERT_NE(Control(id), nullptr) << id;
      EXPECT_EQ(CenterX(id), x) << id;
    }
    // An inclusive rectangle of 60 pixels gives a difference of 59, and 5 more on either side make
    // 69 for the plants.
    const RECT rc = Control(c.buttons.back().first)->GetRect();
    EXPECT_EQ(rc.right - rc.left, 59 + 2 * c.widen);  // inclusive rectangle of a 60-pixel button
  }
}

TEST_F(BarMenuStructuresTest, StructurePlatesNameTheirNeeds) {
  struct {
    const char* name;
    // A hover of 0 leaves the pointer away and checks the default plate.
    int menu, model, state, hover;
    const char* key;
  } const cases[] = {
      {"shop default", 27, 46, 0, 0, "FIS_SHOP_DESC_BAKERY"},
      {"shop wanting help", 27, 46, 13, 0, "FIS_SHOP_23"},
      {"fancy without a business center", 27, 46, 0, 3803, "FIS_SHOP_24"},
      {"park demolish", 26, 33, 0, 3701, "FIS_PARK_3"},
      {"park clean", 26, 33, 14, 3702, "FIS_PARK_5"},
      {"hydro assign without a tech center", 35, kModelHydro, 0, 4403, "FIS_POWER_8B"},
      {"wind assign without a tech center", 35, kModelWind, 0, 4403, "FIS_POWER_8"},
      {"wind repair", 35, kModelWind, 27, 4402, "FIS_POWER_29"},
      {"service demolish", 28, 10, 0, 4001, "FIS_SERVICE_3"},
  };
  // With technicians at hand the assign plates are read with just the tech center missing. The
  // hydro turbine then shows a key of its own, 8B, where the wind turbine shows 8.
  g_Player.AddTechs(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_MapMgr.InitPlotHouse(0, c.model, 1, false, false);
    Selected().SetStateSpecial(c.state);
    // The default plate is drawn while the menu opens, so the log is cleared before and not after.
    // Rows with a hover clear it once more in Hover.
    PlateLog().Clear();
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    if (c.hover) Hover(c.hover);
    EXPECT_TRUE(PlateLog().HasKey(c.key)) << PlateLog().Joined();
    MovePointer(-100, -100);
  }
  // Parks 41 to 44 have no description.
  g_MapMgr.InitPlotHouse(0, 41, 1, false, false);
  PlateLog().Clear();
  ASSERT_TRUE(g_Bar.SetMenu(26, false));
  // Looks for the common start of the description keys, so a description borrowed from another
  // park is caught too.
  for (const std::string& key : PlateLog().keys) EXPECT_EQ(key.find("FIS_PARK_DESC"), std::string::npos) << key;
}

TEST_F(BarMenuStructuresTest, TheShopMeterHidesWhenHelpIsWanted) {
  g_MapMgr.InitPlotHouse(0, 46, 1, false, false);
  ASSERT_TRUE(g_Bar.SetMenu(27, false));
  EXPECT_FALSE(Hidden(kBarIncomeMeterSpriteId));
  // The meter is judged when the menu opens, so the same menu is opened again after the change of
  // state.
  Selected().SetStateSpecial(13);
  ASSERT_TRUE(g_Bar.SetMenu(27, false));
  EXPECT_TRUE(Hidden(kBarIncomeMeterSpriteId));
  EXPECT_TRUE(Hidden(kBarIncomeMeterBackSpriteId));
  // A park has no meter.
  g_MapMgr.InitPlotHouse(0, 33, 1, false, false);
  ASSERT_TRUE(g_Bar.SetMenu(26, false));
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(engine.Count(kBarIncomeMeterSpriteId), 0);
}

TEST_F(BarMenuStructuresTest, StaleStructureCommandsChangeNothing) {
  StartQueue();
  struct {
    const char* name;
    int menu, model, state, id;
  } const cases[] = {
      {"clean after the workers went", 26, 33, 14, 3702},
      {"demolish after the workers went", 26, 33, 0, 3701},
      {"staff after the workers went", 27, 46, 13, 3802},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before took all the workers away, and without new ones this row's button would be
    // disabled from the start.
    g_Player.AddWorkers(50);
    g_MapMgr.InitPlotHouse(0, c.model, 1, false, false);
    Selected().SetStateSpecial(c.state);
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    ASSERT_FALSE(Control(c.id)->IsDisabled());
    // Happens after the buttons were built, so the enabled button no longer matches the state and
    // the command has to test the workers itself.
    g_Player.SubWorkers(g_Player.GetTotalWorkers());
    posted.clear();
    EXPECT_TRUE(g_Bar.OnCommand(c.id));
    WinMessage_PumpPosted();
    EXPECT_FALSE(Selected().IsJobInProgress());
    // A command that got as far as starting its job could also change the plot's state; the dirty
    // park must stay at 14 and the shop at 13.
    EXPECT_EQ(Selected().GetState(), c.state);
    EXPECT_TRUE(posted.empty());
  }
}

TEST_F(BarMenuStructuresTest, DisabledStructureButtonsSayTheirTopic) {
  struct {
    int menu, model, state, id;
    // Gives the plant its technicians, which turns the refusal into the topic that they are
    // already assigned.
    bool techs;
    const char* topic;
  } const cases[] = {
      {27, 46, 0, 3803, false, "Worker_CantFancifyShop"},
      {26, 33, 14, 3702, false, "Worker_CantCleanPark"},
      {35, kModelHydro, 0, 4403, false, "Worker_CantAssignPower2"},
      {35, kModelWind, 0, 4403, true, "Worker_AlreadyAssignedPower"},
      {35, kModelWind, 27, 4402, false, "Worker_CantRepairPower"},
      {28, 10, 0, 4001, false, "Worker_CantDemolishService"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic);
    ResetWorker();
    g_MapMgr.InitPlotHouse(0, c.model, 1, false, false);
    Selected().SetStateSpecial(c.state);
    if (c.techs) Selected().GetHouse()->SetHasTechs(true);
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    // The handler is called directly with the id, so a row needs just the house and state that
    // choose the topic, not a setup that disables the button.
    EXPECT_TRUE(Menu()->OnDisabledButtonClick(c.id));
    EXPECT_EQ(WorkerTopics(), std::vector<std::string>{c.topic});
  }
}

// ---- structure construction ----

TEST_F(BarMenuStructuresTest, ConstructionMenusLayOutTheirModelsAndBack) {
  g_Player.AddMaterials(500000);
  // The model buttons of a menu are evenly spaced, 94 apart in menu 12 and 84 in menu 22. Back, id
  // 3354, follows the last model at its own distance, 88 and 84 there.
  struct {
    int menu;
    std::vector<std::pair<int, int>> buttons;
  } const cases[] = {
      {12, {{3202, 402}, {3214, 496}, {3213, 590}, {3217, 684}, {3216, 778}, {3354, 866}}},
      {22, {{3606, 469}, {3607, 553}, {3608, 637}, {3605, 721}, {3354, 805}}},
      {21, {{3515, 459}, {3516, 548}, {3517, 637}, {3518, 726}, {3354, 815}}},
      {32, {{4201, 447}, {4202, 542}, {4203, 637}, {4204, 732}, {3354, 823}}},
      {31, {{4101, 447}, {4102, 542}, {4103, 637}, {4104, 732}, {3354, 823}}},
  };
  g_MapMgr.InitPlotHouse(0, 0, 1, false, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    // Level 50 on the main track: nothing is locked.
    SetLevel(2, 50);
    // The menu is opened once per level, as the locks are read when the buttons are built.
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    EXPECT_EQ(gui.GetNumControls(), int(c.buttons.size()));
    for (const auto& [id, x] : c.buttons) {
      ASSERT_NE(Control(id), nullptr) << id;
      EXPECT_EQ(CenterX(id), x) << id;
      EXPECT_EQ(ButtonSet(id).find("_LOCKED"), std::string::npos) << id;
    }
    // In a tutorial level every model is locked (the service menu has no lock); Back stays.
    SetLevel(1, 1);
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    for (const auto& [id, x] : c.buttons) {
      if (id == 3354) {
        EXPECT_FALSE(Control(id)->IsDisabled());
        continue;
      }
      // One check for both cases: locked art is expected in each menu but 31, and must be absent
      // there. Whether the buttons of menu 31 are disabled is left open.
      EXPECT_EQ(ButtonSet(id).find("_LOCKED") != std::string::npos, c.menu != 31) << id;
      if (c.menu != 31) {
        EXPECT_TRUE(Control(id)->IsDisabled()) << id;
      }
    }
  }
}

TEST_F(BarMenuStructuresTest, TheHydroTurbineNeedsAPrimeLotWhateverAsksForIt) {
  StartQueue();
  // With money, workers, materials and level 50 in place, the plain lot is all that stands against
  // the turbine.
  g_Player.AddMaterials(500000);
  SetLevel(2, 50);
  g_MapMgr.InitPlotHouse(0, 0, 1, false, false);
  ASSERT_FALSE(Selected().IsPrime());
  ASSERT_TRUE(g_Bar.SetMenu(32, false));
  ASSERT_TRUE(Control(4203)->IsDisabled());
  // The neighbouring model on the same lot stays open, so the lock belongs to the turbine and not
  // to the menu.
  EXPECT_FALSE(Control(4201)->IsDisabled());
  Hover(4203);
  EXPECT_TRUE(PlateLog().HasKey("FIS_BASE_13"));  // the prime line, unmet
  EXPECT_TRUE(PlateLog().HasKey("FIS_CONSTRUCT_BUILDING_3"));
  MovePointer(-100, -100);
  Menu()->Update();
  // No other model shows a prime line.
  Hover(4202);
  EXPECT_FALSE(PlateLog().HasKey("FIS_BASE_12"));
  EXPECT_FALSE(PlateLog().HasKey("FIS_BASE_13"));
  MovePointer(-100, -100);
  Menu()->Update();
  EXPECT_TRUE(Menu()->OnDisabledButtonClick(4203));
  EXPECT_EQ(WorkerTopics(), std::vector<std::string>{"Worker_CantConstructHydro"});
  // A command that did not come from the disabled button builds nothing on a plain lot.
  EXPECT_TRUE(g_Bar.OnCommand(4203));
  // The test for a prime lot has to be in the command as well, since this call goes past the
  // disabled button.
  EXPECT_FALSE(Selected().IsJobInProgress());
  EXPECT_EQ(g_Bar.GetCurMenuType(), 32);
  // On a prime lot it is built and the job menu follows at once.
  g_MapMgr.InitPlotHouse(0, 0, 1, false, true);
  ASSERT_TRUE(g_Bar.SetMenu(32, false));
  EXPECT_FALSE(Control(4203)->IsDisabled());
  EXPECT_TRUE(g_Bar.OnCommand(4203));
  EXPECT_TRUE(Selected().IsJobInProgress());
  // No pump runs before this check and the queue only records, so the job menu must have been set
  // by the command itself.
  EXPECT_EQ(g_Bar.GetCurMenuType(), 16);
  EXPECT_EQ(Selected().GetJobData(), kModelHydro);
}

TEST_F(BarMenuStructuresTest, HoveringAModelWithAppealPreviewsItUntilLeftOrChosen) {
  g_Player.AddMaterials(500000);
  SetLevel(2, 50);
  g_MapMgr.InitPlotHouse(0, 0, 1, false, false);
  struct {
    int menu, hover;
    // Whether hovering the model switches the radius display on. The shown models of menus 22 and
    // 31 must leave it off.
    bool preview;
  } const cases[] = {{32, 4201, true}, {21, 3516, true}, {12, 3214, true}, {22, 3606, false}, {31, 4101, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hover);
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    Hover(c.hover);
    EXPECT_EQ(g_RadiusMgr.IsActivated(), c.preview);
    if (c.preview) {
      EXPECT_EQ(g_RadiusMgr.GetRadiusType(), 2);
      // The cast is unchecked and is reached by rows with a preview, so their menus must be
      // construction menus. ModelOf turns the button's id into the model expected in the preview.
      EXPECT_EQ(g_RadiusMgr.GetHoverModel(), static_cast<CBarMenuConstructStructure*>(Menu())->ModelOf(c.hover));
      // Moving on to Back ends the preview, as Back stands for no model.
      Hover(3354);
      EXPECT_FALSE(g_RadiusMgr.IsActivated());
      // Hovered again so that the preview is on when the menu changes; leaving the menu must
      // switch it off without any further pointer move.
      Hover(c.hover);
      ASSERT_TRUE(g_RadiusMgr.IsActivated());
      ASSERT_TRUE(g_Bar.SetMenu(9, false));
      EXPECT_FALSE(g_RadiusMgr.IsActivated());
    }
    MovePointer(-100, -100);
  }
}

// ---- many menu changes ----

TEST_F(BarMenuStructuresTest, TenThousandRandomMenuChangesLeaveNothingBehind) {
  AddFrames("GAME_BAR_MENUS_HOUSE", 3, 100, 84);
  g_Player.AddMaterials(500000);
  // A bank with a running interest job gives the building menu a meter to create and take away
  // during the loop.
  g_MapMgr.InitPlotHouse(0, kModelBank, 1, false, false);
  ASSERT_TRUE(Selected().StartInterestJob());
  const int types[] = {1, 2, 3, 6, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 22, 26, 27, 28, 29, 31, 32, 33, 34, 35};
  // Both counts are taken after the setup and before the first menu, so the final comparison sees
  // just what the menus left.
  const int sprites = engine.vex.GetDynamicMgr()->GetCount();
  const int controls = gui.GetNumControls();
  // A fixed seed repeats the same sequence of menus in each run. The remainder is taken straight
  // from the generator, since the standard fixes its output but not that of the distributions.
  std::mt19937 random(20261216);
  for (int i = 0; i < 10000; ++i) {
    const int type = types[random() % std::size(types)];
    // The result is ignored; what counts is that nothing is left over at the end, whatever a
    // single change did.
    g_Bar.SetMenu(type, false);
    // Runs in 1,429 of the rounds, so data changes also fall on freshly opened menus before their
    // first update.
    if (i % 7 == 0) g_Bar.OnDataChange();
    g_Bar.Update();
    engine.vex.UpdateObjects(0);
  }
  // Menu 0 takes the last menu away, and the pass after it lets removed sprites go before they are
  // counted.
  ASSERT_TRUE(g_Bar.SetMenu(0, false));
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(engine.vex.GetDynamicMgr()->GetCount(), sprites);
  EXPECT_EQ(gui.GetNumControls(), controls);
}

}  // namespace
