// Tests of the house menu and the menus a house leads to (paint, respond, offer and bid) on a
// headless play screen: layouts with their enabled states, the plate chosen for each hover,
// commands tested again when they arrive, the worker's word on disabled buttons, and the bid's one
// number display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BarMenuFixture.h"
#include "BarMenuQueue.h"
#include "game/bar/BarMenuOffer.h"
#include "vex/LogicMgr.h"
#include "base/fen/FenInfoLoad.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "game/town/House.h"
#include "game/town/MapPlot.h"

namespace {

// Button ids of the house menu, used both to find a control and to send its command through the
// bar.
constexpr int kBuy = 3024, kSell = 3025, kUnlist = 3026, kUpgrade = 3027, kRepair = 3028, kDemolish = 3029,
              kInspect = 3030, kOfferLess = 3032, kLowBall = 3033, kPaint = 3034, kLandscape = 3035,
              kRestore = 3036, kSaver = 3037;

// Player, level, map and bar are globals shared by all the cases, so each case sets up what it
// depends on. To see which menu a command asks for, a test calls StartQueue, clears posted, sends
// the command, pumps the posted messages and then reads posted.
class BarMenuHouseTest : public BarMenuTest {
 protected:
  void SetUp() override {
    BarMenuTest::SetUp();
    AddLotRoadArt();
    for (const char* b : {"UPGRADE", "SAVER", "PAINT", "REPAINT", "LANDSCAPE", "REPAIR", "RESTORE", "DEMOLISH",
                          "INSPECT", "PERMIT", "COLORRED", "COLORORANGE", "COLORGREEN", "COLORBLUE", "COLORPURPLE",
                          "COLORPINK", "RESPONDFIRE", "RESPONDPOLICE", "RESPONDMEDIC", "ACCEPT", "REJECT",
                          "INCREASE", "DECREASE"})
      AddButton(("GAME_BAR_BUTTONS_" + std::string(b)).c_str());
    Rich();
  }
  void TearDown() override {
    // Runs for tests without StartQueue too. The queue holds a pointer to posted, which is
    // destroyed before it because members go in reverse order, so it is stopped here while both
    // still exist.
    queue.Stop();
    BarMenuTest::TearDown();
  }
  // A failed ASSERT leaves only this function; the calling test goes on.
  void StartQueue() { ASSERT_TRUE(queue.Start(&posted, false)); }
  // Init comes first so that repeated calls give the same stock instead of adding to what an
  // earlier case left.
  static void Rich() {
    g_Player.Init();
    g_Player.AddMoney(5000000, false);
    g_Player.AddWorkers(90);
    g_Player.AddTechs(90);
    g_Player.AddMaterials(500000);
  }
  // The selected lot carries a house of model 1 of the owner in the state.
  static void SetHouse(int owner, int state, bool rundown = false) {
    g_MapMgr.InitPlotHouse(0, 1, owner, rundown, false);
    Selected().SetStateSpecial(state);
  }
  // Sets only the track and level, which decide the layout. Whether the tutorial is running is a
  // separate flag in g_TipMgr, which a test sets itself when it needs it.
  static void SetTutorial(bool tutorial) {
    g_nTrack = tutorial ? 1 : 2;
    g_LevelMgr.SetLevel(tutorial ? 1 : 5, 0, g_nTrack);
  }
  CBarMenuBase* Menu() { return g_Bar.GetMenuMgr().GetCurMenu(); }
  // Clears the log first, so afterwards it holds only what this hover drew. The pointer then
  // leaves the bar, so that the next menu opens with nothing hovered. A missing control ends Hover
  // alone, not the calling test.
  void Hover(int id) {
    PlateLog().Clear();
    CFenGuiCtrl* c = Control(id);
    ASSERT_NE(c, nullptr) << id;
    MovePointer(c->GetCenterX(), 704);
    Menu()->Update();
    MovePointer(-100, -100);
  }

  BarMenuQueue queue;
  // Menu types asked for through the queue, in the order they arrived; filled only after
  // StartQueue, when the posted messages are pumped.
  std::vector<int> posted;
};

TEST_F(BarMenuHouseTest, TheFourLayoutsPlaceTheirButtonsAndEnableThemByState) {
  // Ids listed as disabled must be disabled and the others enabled. Neighbouring buttons stand 84
  // apart, but Demolish stands 124 from the one before it: in the full row Saver is at 820 and
  // Demolish at 944, and in the damaged row Repair is at 573 and Demolish at 697.
  struct {
    const char* name;
    int owner, state;
    bool rundown, tutorial, poor;
    std::vector<std::pair<int, int>> buttons;  // id, centre x
    std::vector<int> disabled;
  } const cases[] = {
      {"town's, tutorial", 0, kPlotForSale, false, true, false, {{kBuy, 633}}, {}},
      {"town's for sale", 0, kPlotForSale, false, false, false, {{kBuy, 549}, {kOfferLess, 633}, {kLowBall, 717}}, {}},
      {"town's not for sale", 0, 0, false, false, false, {{kBuy, 549}, {kOfferLess, 633}, {kLowBall, 717}},
       {kBuy, kOfferLess, kLowBall}},
      {"player's damaged", 1, 1, false, false, false, {{kRepair, 573}, {kDemolish, 697}}, {}},
      {"player's, tutorial", 1, 0, false, true, false, {{kSell, 531}, {kUpgrade, 615}, {kDemolish, 739}}, {}},
      // Inspection needs a workshop and landscaping a garden center, which the town lacks.
      {"player's", 1, 0, false, false, false,
       {{kSell, 400}, {kUpgrade, 484}, {kPaint, 568}, {kInspect, 652}, {kLandscape, 736}, {kSaver, 820},
        {kDemolish, 944}},
       {kInspect, kLandscape}},
      {"player's, penniless", 1, 0, false, false, true,
       {{kSell, 400}, {kUpgrade, 484}, {kPaint, 568}, {kInspect, 652}, {kLandscape, 736}, {kSaver, 820},
        {kDemolish, 944}},
       {kUpgrade, kPaint, kInspect, kLandscape, kSaver, kDemolish}},
      {"player's for sale", 1, kPlotForSale, false, false, false,
       {{kUnlist, 400}, {kUpgrade, 484}, {kPaint, 568}, {kInspect, 652}, {kLandscape, 736}, {kSaver, 820},
        {kDemolish, 944}},
       {kUpgrade, kPaint, kInspect, kLandscape, kSaver}},
      {"player's run-down", 1, 18, true, false, false, {{kSell, 489}, {kRestore, 573}, {kDemolish, 697}}, {}},
      {"player's run-down, tutorial", 1, 18, true, true, false, {{kSell, 531}, {kRestore, 615}, {kDemolish, 739}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The level is set before the menu opens, because the layout is chosen by it: the same house
    // for sale shows one button in the tutorial and three outside it.
    SetTutorial(c.tutorial);
    g_Player.Init();
    if (!c.poor) Rich();
    SetHouse(c.owner, c.state, c.rundown);
    // Comes after SetHouse, which lays the house that takes the damage. Here only state 1 stands
    // for a damaged house.
    if (c.state == 1) Selected().SetHouseDamage(1, 1);
    ASSERT_TRUE(g_Bar.SetMenu(13, false));
    // Catches a button too many, which the loop over the expected ids would not notice.
    EXPECT_EQ(gui.GetNumControls(), int(c.buttons.size()));
    for (const auto& [id, x] : c.buttons) {
      ASSERT_NE(Control(id), nullptr) << id;
      EXPECT_EQ(CenterX(id), x) << id;
      const bool disabled = std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
      EXPECT_EQ(Control(id)->IsDisabled(), disabled) << id;
    }
  }
  // Without a selected plot there is no menu.
  g_MapMgr.ClearSelectedPlot();
  EXPECT_FALSE(g_Bar.SetMenu(13, false));
}

TEST_F(BarMenuHouseTest, EachHoverChoosesItsPlateAndButtonText) {
  // A hover of 0 means the pointer touches no button and the plate of the opening is checked. One
  // button can lead to several plates: Upgrade shows FIS_HOUSE_22 when it can be done, 18 while
  // the house is for sale and 19 when the player is short of stock.
  struct {
    const char* name;
    int owner, state;
    bool rundown, poor;
    int hover;
    const char* key;
  } const cases[] = {
      {"default, player's", 1, 0, false, false, 0, "FIS_HOUSE_3"},
      {"default, town's for sale", 0, kPlotForSale, false, false, 0, "FIS_HOUSE_4"},
      {"buy, town's for sale", 0, kPlotForSale, false, false, kBuy, "FIS_HOUSE_7"},
      {"buy, too dear", 0, kPlotForSale, false, true, kBuy, "FIS_HOUSE_8"},
      {"buy, not for sale", 0, 0, false, false, kBuy, "FIS_HOUSE_9"},
      {"offer less", 0, kPlotForSale, false, false, kOfferLess, "FIS_HOUSE_52"},
      {"low ball, too dear", 0, kPlotForSale, false, true, kLowBall, "FIS_HOUSE_53"},
      {"sell", 1, 0, false, false, kSell, "FIS_HOUSE_11"},
      {"unlist", 1, kPlotForSale, false, false, kUnlist, "FIS_HOUSE_13"},
      {"upgrade", 1, 0, false, false, kUpgrade, "FIS_HOUSE_22"},
      {"upgrade, for sale", 1, kPlotForSale, false, false, kUpgrade, "FIS_HOUSE_18"},
      {"upgrade, short of both", 1, 0, false, true, kUpgrade, "FIS_HOUSE_19"},
      {"paint", 1, 0, false, false, kPaint, "FIS_PAINT_4"},
      {"inspect", 1, 0, false, false, kInspect, "FIS_HOUSE_38"},
      {"landscape without a garden center", 1, 0, false, false, kLandscape, "FIS_HOUSE_64"},
      {"saver", 1, 0, false, false, kSaver, "FIS_HOUSE_82"},
      {"repair", 1, 1, false, false, kRepair, "FIS_HOUSE_25"},
      {"restore", 1, 18, true, false, kRestore, "FIS_HOUSE_69"},
      {"demolish", 1, 0, false, false, kDemolish, "FIS_HOUSE_32"},
      {"demolish, no workers", 1, 0, false, true, kDemolish, "FIS_HOUSE_31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_Player.Init();
    if (!c.poor) Rich();
    SetHouse(c.owner, c.state, c.rundown);
    // Needed for the cases without a hover, which read what SetMenu draws; Hover clears the log
    // again for the rest.
    PlateLog().Clear();
    ASSERT_TRUE(g_Bar.SetMenu(13, false));
    if (c.hover) Hover(c.hover);
    EXPECT_TRUE(PlateLog().HasKey(c.key)) << PlateLog().Joined();
    // The frame picture sits on every plate.
    EXPECT_TRUE(PlateLog().HasImage("GAME_BAR_MENUS_HOUSE:3@589,61"));
  }
}

TEST_F(BarMenuHouseTest, CommandsCallTheModelAndAStaleOneChangesNothing) {
  StartQueue();
  struct {
    const char* name;
    int owner, state, id;
    bool stale;   // the player lost everything after the buttons were built
    bool job;     // a job starts (and the job menu is asked for)
    int owner2;   // the owner afterwards
  } const cases[] = {
      {"buy", 0, kPlotForSale, kBuy, false, false, 1},
      {"buy after the money went", 0, kPlotForSale, kBuy, true, false, 0},
      {"upgrade", 1, 0, kUpgrade, false, true, 1},
      {"upgrade after the stock went", 1, 0, kUpgrade, true, false, 1},
      {"demolish", 1, 0, kDemolish, false, true, 1},
      {"saver after the stock went", 1, 0, kSaver, true, false, 1},
      {"paint after the stock went", 1, 0, kPaint, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Refills the stock that a stale case before this one took away.
    Rich();
    SetHouse(c.owner, c.state);
    ASSERT_TRUE(g_Bar.SetMenu(13, false));
    // Without an enabled button at this point, a stale case would not show that the command tests
    // again by itself.
    ASSERT_FALSE(Control(c.id)->IsDisabled());
    // The menu is already built with its button enabled, so from here on only the command's own
    // test can stop the action.
    if (c.stale) g_Player.Init();
    // Read after the Init above, so a stale case compares against the emptied purse.
    const int money = g_Player.GetMoney();
    posted.clear();
    // True means that the menu took the id, not that anything happened: stale commands return it
    // too.
    EXPECT_TRUE(g_Bar.OnCommand(c.id));
    // Menu requests are deferred, so posted stays empty until the messages are pumped.
    WinMessage_PumpPosted();
    EXPECT_EQ(Selected().IsJobInProgress(), c.job);
    EXPECT_EQ(Selected().GetOwner(), c.owner2);
    if (c.stale) {
      EXPECT_EQ(g_Player.GetMoney(), money);
      EXPECT_TRUE(posted.empty());
    } else {
      EXPECT_EQ(posted.size(), 1u);
    }
    Selected().TermJob();
  }
  // Paint opens the paint menu, deferred; an id of another menu is not taken.
  Rich();
  SetHouse(1, 0);
  ASSERT_TRUE(g_Bar.SetMenu(13, false));
  posted.clear();
  EXPECT_TRUE(g_Bar.OnCommand(kPaint));
  WinMessage_PumpPosted();
  EXPECT_EQ(posted, std::vector<int>{20});
  EXPECT_FALSE(Menu()->OnCommand(3041));
}

TEST_F(BarMenuHouseTest, DisabledClicksSayWhyAndNothingDuringTheTutorial) {
  // A null topic means that the worker must stay silent. The first and last rows differ only in
  // the running tutorial, and that alone turns Worker_HouseNotForSale into silence.
  struct {
    const char* name;
    int owner, state;
    bool damaged, tutorialRunning;
    int id;
    const char* topic;
  } const cases[] = {
      {"town's not for sale", 0, 0, false, false, kBuy, "Worker_HouseNotForSale"},
      {"town's too dear", 0, kPlotForSale, false, false, kOfferLess, "Worker_CantAffordHouse"},
      {"player's for sale", 1, kPlotForSale, false, false, kUpgrade, "Worker_CantPerformActionBecauseHouseIsForSale"},
      {"player's damaged", 1, 0, true, false, kPaint, "Worker_CantPerformActionBecauseHouseIsDamaged"},
      {"repair of an undamaged house", 1, 0, false, false, kRepair, "Worker_HouseNotDamaged"},
      {"upgrade", 1, 0, false, false, kUpgrade, "Worker_CantUpgradeHouse"},
      {"landscape", 1, 0, false, false, kLandscape, "Worker_CantLandscapeHouse"},
      {"saver", 1, 0, false, false, kSaver, "Worker_CantSaverHouse"},
      {"sell", 1, 0, false, false, kSell, nullptr},
      {"tutorial running", 0, 0, false, true, kBuy, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the topic of the case before, since the check compares the whole list.
    ResetWorker();
    // No stock is added after Init, so in each case the player can afford nothing.
    g_Player.Init();
    SetTutorial(c.tutorialRunning);
    g_TipMgr.SetTutorialActive(c.tutorialRunning);
    SetHouse(c.owner, c.state);
    if (c.damaged) Selected().SetHouseDamage(1, 1);
    ASSERT_TRUE(g_Bar.SetMenu(13, false));
    // Calls the menu directly, so the button need not be disabled or even present: Sell is enabled
    // here, and the layout of an undamaged house has no Repair.
    EXPECT_TRUE(Menu()->OnDisabledButtonClick(c.id));
    if (c.topic) {
      EXPECT_EQ(WorkerTopics(), std::vector<std::string>{c.topic});
    } else {
      EXPECT_TRUE(WorkerTopics().empty());
    }
  }
}

// ---- paint ----

TEST_F(BarMenuHouseTest, PaintOffersEveryColourButTheHousesOwnAndNamesItLowered) {
  // A colour word of another language: its capital passes through whole, ASCII letters are lowered.
  g_FenInfo.Clear();
  // The escape \x84 ends at Q because Q is not a hex digit. A letter from A to F in that place
  // would be read as part of the escape.
  const std::string strings =
      "[string]\nID=FIS_COLOR_BLUE\nval=\xC3\x84QUA BLAU\n[string]\nID=FIS_PAINT_6\nval=Already %s.\n";
  ASSERT_TRUE(g_FenInfo.LoadFromBuf(strings.data(), int32_t(strings.size())));
  SetHouse(1, 0);
  // Colours count from 1 and the button ids from 3411, so colour 4 belongs to 3414, the button
  // with i == 3 below.
  Selected().GetHouse()->SetPaintColor(4);
  ASSERT_TRUE(g_Bar.SetMenu(20, false));
  const int xs[] = {415, 499, 583, 667, 751, 835};
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(Control(3411 + i), nullptr);
    EXPECT_EQ(CenterX(3411 + i), xs[i]);
    EXPECT_EQ(Control(3411 + i)->IsDisabled(), i == 3) << i;
  }
  // The back button, one step of 84 to the right of the last colour.
  EXPECT_EQ(CenterX(3354), 919);
  Hover(3414);
  EXPECT_NE(PlateLog().Joined().find("Already \xC3\x84qua blau."), std::string::npos) << PlateLog().Joined();
  EXPECT_TRUE(PlateLog().HasKey("FIS_PAINT_6"));
  EXPECT_TRUE(Menu()->OnDisabledButtonClick(3414));
  EXPECT_EQ(WorkerTopics(), std::vector<std::string>{"Worker_AlreadyPaintedThatColor"});
  // The texts are global, so these two are dropped before another test reads them.
  g_FenInfo.Clear();
}

TEST_F(BarMenuHouseTest, PaintCommandsStartTheJobOrGoBackAndTheOwnColourIsRefused) {
  StartQueue();
  // Every click asks for exactly one menu: 16, the job menu, when painting starts, and 13, the
  // house menu, when it does not, be it for want of stock, for the same colour or for going back.
  // A current colour of 0 matches none of the six buttons.
  struct {
    const char* name;
    int current, id;
    bool poor, job;
    int menu;  // asked for afterwards
  } const cases[] = {
      {"red", 0, 3411, false, true, 16},
      {"red without stock", 0, 3411, true, false, 13},
      {"its own colour", 4, 3414, false, false, 13},
      {"back", 0, 3354, false, false, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_Player.Init();
    if (!c.poor) Rich();
    SetHouse(1, 0);
    Selected().GetHouse()->SetPaintColor(c.current);
    ASSERT_TRUE(g_Bar.SetMenu(20, false));
    posted.clear();
    EXPECT_TRUE(g_Bar.OnCommand(c.id));
    WinMessage_PumpPosted();
    EXPECT_EQ(Selected().IsJobInProgress(), c.job);
    EXPECT_EQ(posted, std::vector<int>{c.menu});
    Selected().TermJob();
  }
}

// ---- respond ----

TEST_F(BarMenuHouseTest, RespondShowsTheIncidentsResponseAndPaysOnlyWhenItCan) {
  StartQueue();
  // The state of the lot selects the incident and with it the only button: 20 gives 3901, 24 gives
  // 3902 and 22 gives 3903. The enabled column also tells whether a job starts, money is paid and
  // a menu is asked for.
  struct {
    const char* name;
    int state, id, money;
    bool enabled;
    const char* key;
  } const cases[] = {
      {"fire", 20, 3901, 100000, true, "FIS_RESPOND_FIRE_CAN"},
      {"police, poor", 24, 3902, 5000, false, "FIS_RESPOND_POLICE_CANT"},
      {"medic, poor", 22, 3903, 19999, false, "FIS_RESPOND_MEDIC_CANT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_Player.Init();
    // The purse holds exactly this amount after Init, so anything below it later means that the
    // response was paid.
    g_Player.AddMoney(c.money, false);
    ResetWorker();
    SetHouse(1, c.state);
    PlateLog().Clear();
    ASSERT_TRUE(g_Bar.SetMenu(29, false));
    ASSERT_EQ(gui.GetNumControls(), 1);
    EXPECT_EQ(CenterX(c.id), 625);
    EXPECT_EQ(Control(c.id)->IsDisabled(), !c.enabled);
    // Without a hover the plate already tells the incident's response.
    EXPECT_TRUE(PlateLog().HasKey(c.key)) << PlateLog().Joined();
    posted.clear();
    // Sent even when the button is disabled: the menu takes the command, but must start no job,
    // pay nothing and ask for no menu.
    EXPECT_TRUE(g_Bar.OnCommand(c.id));
    WinMessage_PumpPosted();
    EXPECT_EQ(Selected().IsJobInProgress(), c.enabled);
    EXPECT_EQ(g_Player.GetMoney() < c.money, c.enabled);
    EXPECT_EQ(posted.size(), c.enabled ? 1u : 0u);
    if (!c.enabled) {
      // Said even while the tutorial runs.
      SetTutorial(true);
      g_TipMgr.SetTutorialActive(true);
      EXPECT_TRUE(Menu()->OnDisabledButtonClick(c.id));
      EXPECT_EQ(WorkerTopics().size(), 1u);
      // Both tutorial settings are undone so that the next case does not inherit them.
      SetTutorial(false);
      g_TipMgr.SetTutorialActive(false);
    }
    Selected().TermJob();
  }
}

// ---- offer and bid ----

TEST_F(BarMenuHouseTest, AnOfferIsAcceptedForItsPriceOrRefusedBackOntoTheMarket) {
  StartQueue();
  struct {
    const char* name;
    int id;
    int owner, state;  // afterwards
    int gained;
  } const cases[] = {{"accept", 3351, 0, kPlotOfferToBuy, 150000}, {"refuse", 3352, 1, kPlotForSale, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetHouse(1, kPlotOfferToBuy);
    // The plate has to show this amount grouped, as $150,000.
    Selected().GetHouse()->SetOfferInfo(150000, 0);
    PlateLog().Clear();
    ASSERT_TRUE(g_Bar.SetMenu(18, false));
    EXPECT_EQ(CenterX(3351), 592);
    EXPECT_EQ(CenterX(3352), 672);
    EXPECT_TRUE(PlateLog().HasKey("FIS_OFFER_1"));
    Hover(c.id);
    EXPECT_TRUE(PlateLog().HasKey(c.id == 3351 ? "FIS_OFFER_4" : "FIS_OFFER_7"));
    EXPECT_NE(PlateLog().Joined().find("$150,000"), std::string::npos) << PlateLog().Joined();
    // Taken anew in each case, because the stock is not reset between them and an accepted offer
    // leaves 150000 more.
    const int money = g_Player.GetMoney();
    posted.clear();
    EXPECT_TRUE(g_Bar.OnCommand(c.id));
    WinMessage_PumpPosted();
    EXPECT_EQ(g_Player.GetMoney(), money + c.gained);
    EXPECT_EQ(Selected().GetOwner(), c.owner);
    // The state is compared only while the player still owns the house; after a sale the new owner
    // and the money gained tell the result.
    if (c.owner == 1) {
      EXPECT_EQ(Selected().GetState(), c.state);
    }
    EXPECT_EQ(posted.size(), 1u);
  }
  // An answer the town refuses (the property is not the player's) asks for nothing.
  SetHouse(0, kPlotOfferToBuy);
  Selected().GetHouse()->SetOfferInfo(150000, 0);
  ASSERT_TRUE(g_Bar.SetMenu(18, false));
  posted.clear();
  EXPECT_TRUE(g_Bar.OnCommand(3351));
  WinMessage_PumpPosted();
  EXPECT_TRUE(posted.empty());
}

// Has the same name as the function in the other menu test, but the unnamed namespace keeps each
// private to its own source file.
int NoLogic(CDynamic*) { return 1; }

TEST_F(BarMenuHouseTest, TheBidStepsWithinItsBoundsAndARebuildKeepsOneDisplay) {
  // Registered before the bid menu opens and creates its number display.
  engine.vex.GetLogicMgr()->AddLogic(NoLogic, "DoNothing", 0);
  SetHouse(0, kPlotForSale);
  g_Player.Init();
  g_Player.AddMoney(1500, false);
  ASSERT_TRUE(g_Bar.SetMenu(17, false));
  // The cast relies on menu type 17 being a CBarMenuBuyHouse. The pointer is last used before the
  // rebuilds further down, so nothing depends on the menu object outliving them.
  auto* bid = static_cast<CBarMenuBuyHouse*>(Menu());
  ASSERT_EQ(engine.Count(kBarOfferNumberSpriteId), 1);
  // The bid starts at the money when the house is dearer.
  EXPECT_EQ(bid->GetOfferAmount(), 1500);
  const int step = bid->GetOfferStep();
  EXPECT_EQ(step, 1000);
  // One step up would be 1500 + 1000 = 2500, more than the 1500 held, so the bid stays. The
  // command still counts as taken.
  EXPECT_TRUE(g_Bar.OnCommand(3370));  // beyond the money
  EXPECT_EQ(bid->GetOfferAmount(), 1500);
  EXPECT_TRUE(g_Bar.OnCommand(3371));  // 500 is not above 999
  EXPECT_EQ(bid->GetOfferAmount(), 1500);
  // The player now holds 11500, so the step up to 2500 fits. The step back down lands on 1500,
  // which is above 999 and so allowed.
  g_Player.AddMoney(10000, false);
  EXPECT_TRUE(g_Bar.OnCommand(3370));
  EXPECT_EQ(bid->GetOfferAmount(), 2500);
  EXPECT_TRUE(g_Bar.OnCommand(3371));
  EXPECT_EQ(bid->GetOfferAmount(), 1500);
  // Two rebuilds leave one display on screen.
  for (int i = 0; i < 2; ++i) {
    g_Bar.OnDataChange();
    g_Bar.Update();
  }
  // Objects get an update pass before they are counted, here and after the menu closes, so that a
  // display already given up can leave the screen first.
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(engine.Count(kBarOfferNumberSpriteId), 1);
  // Confirming buys nothing.
  const int money = g_Player.GetMoney();
  EXPECT_TRUE(g_Bar.OnCommand(3372));
  EXPECT_EQ(g_Player.GetMoney(), money);
  EXPECT_EQ(Selected().GetOwner(), 0);
  // Closing the menu must take its number display along, which the count of 0 below confirms.
  ASSERT_TRUE(g_Bar.SetMenu(0, false));
  engine.vex.UpdateObjects(0);
  EXPECT_EQ(engine.Count(kBarOfferNumberSpriteId), 0);
}

}  // namespace
