// Tests of the lot road's menus on a headless play screen: the lot menu's buttons, plates,
// commands and the worker's word on disabled buttons; the house construction menus' models,
// locks and reasons; the job menu's meter and hand-back; and the whole road from an empty lot to
// a built house through the window queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BarMenuFixture.h"
#include "base/fen/Utils.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "game/bar/BarLogics.h"
#include "game/bar/BarMenuConstructHouse.h"
#include "game/bar/BarMenuJobInProgress.h"
#include "game/town/MapPlot.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

namespace {

// Fixture for the lot, house and job menus. It adds a window queue to the base fixture's headless
// bar, but only for tests that call StartQueue. The other tests open menus directly with SetMenu
// and read the controls, the plate log and the worker's topics.
class BarMenusTest : public BarMenuTest {
 protected:
  void SetUp() override {
    BarMenuTest::SetUp();
    AddLotRoadArt();
  }
  // The queue stops before the base fixture goes down, because its handler still calls g_Bar and
  // writes to this object.
  void TearDown() override {
    StopQueue();
    BarMenuTest::TearDown();
  }

  // The play screen's side of deferred changes: the change command comes back through the
  // window queue and sets the menu at once.
  void StartQueue() {
    // A failure here leaves only this method, with queueRunning still false, so StopQueue will not
    // end a queue that never began.
    ASSERT_TRUE(WinMessage_Init());
    queueRunning = true;
    WinMessage_SetApplicationHandler([this](const WinEvent& e) {
      // The low 16 bits of wParam carry the command id and lParam carries the menu type that was
      // asked for.
      if (e.message == WM_COMMAND && (e.wParam & 0xFFFF) == 45223) {
        // Every requested type is kept in order of arrival, so a test can check how many changes
        // were asked for as well as which menu came last.
        posted.push_back(int(e.lParam));
        g_Bar.SetMenu(int(e.lParam), false);
      }
      return true;
    });
  }
  void StopQueue() {
    if (!queueRunning) return;
    // The handler holds a pointer to this fixture, so it is replaced by an empty one before the
    // queue ends.
    WinMessage_SetApplicationHandler({});
    WinMessage_Term();
    queueRunning = false;
  }
  // A click on a bar button: the command, then the events the window queue holds.
  void Click(int id) {
    // The command goes straight to the bar and not through the control, so it arrives even when
    // the button is disabled or no longer exists. The tests of late commands depend on this.
    g_Bar.OnCommand(id);
    WinMessage_PumpPosted();
  }
  void Frame() {
    g_Bar.Update();
    WinMessage_PumpPosted();
  }
  CBarMenuBase* Menu() { return g_Bar.GetMenuMgr().GetCurMenu(); }
  // Rests the pointer on a button and lets the menu recompose its plate. The log is emptied first,
  // so what is read afterwards belongs to this hover and not to the opening of the menu. The
  // control must exist in the current menu; if not, the failure ends only this helper and the
  // calling test goes on.
  void Hover(int id) {
    PlateLog().Clear();
    CFenGuiCtrl* c = Control(id);
    ASSERT_NE(c, nullptr) << id;
    MovePointer(c->GetCenterX(), 704);
    Menu()->Update();
  }

  // Makes lot 0 an empty lot (model 0) of the given owner, 0 for the town and 1 for the player.
  // The state goes to the selected lot, so lot 0 must be the selected one when this is called.
  static void SetLot(int owner, int state) {
    g_MapMgr.InitPlotHouse(0, 0, owner, false, false);
    Selected().SetStateSpecial(state);
  }
  // Takes away the whole balance before adding, so the player ends with exactly this amount
  // whatever an earlier case left.
  static void SetMoney(int money) {
    g_Player.SubMoney(g_Player.GetMoney());
    g_Player.AddMoney(money, false);
  }

  bool queueRunning = false;
  std::vector<int> posted;
};

// ---- the lot menu ----

TEST_F(BarMenusTest, TheLotMenuLaysOutItsButtonsByOwnerSaleStateAndTutorial) {
  // The purchase buttons stand 84 apart, and the tutorial keeps only Buy, in the middle place at
  // 633. With $20,000 the full price of $25,000 and the lower offer of $21,250 are out of reach
  // but the low bid of $17,500 is not, so 3041 and 3047 are disabled and 3048 stays enabled. On
  // the player's lot 3042 and 3043 share the place at 380, depending on whether the lot is for
  // sale.
  struct {
    const char* name;
    int owner, state;
    bool tutorial;
    int money;
    std::vector<std::pair<int, int>> buttons;  // id, centre x
    std::vector<int> disabled;
  } const cases[] = {
      {"town's for sale", 0, kPlotForSale, false, 100000, {{3041, 549}, {3047, 633}, {3048, 717}}, {}},
      {"town's for sale, short of money", 0, kPlotForSale, false, 20000, {{3041, 549}, {3047, 633}, {3048, 717}},
       {3041, 3047}},
      {"town's not for sale", 0, 0, false, 100000, {{3041, 549}, {3047, 633}, {3048, 717}}, {3041, 3047, 3048}},
      {"tutorial", 0, kPlotForSale, true, 100000, {{3041, 633}}, {}},
      {"player's", 1, 0, false, 100000,
       {{3042, 380}, {3045, 483}, {3052, 601}, {3046, 719}, {3050, 837}, {3049, 955}}, {}},
      {"player's for sale", 1, kPlotForSale, false, 100000,
       {{3043, 380}, {3045, 483}, {3052, 601}, {3046, 719}, {3050, 837}, {3049, 955}},
       {3045, 3052, 3046, 3050, 3049}},
      {"player's in another state", 1, kPlotReserved, false, 100000,
       {{3042, 380}, {3045, 483}, {3052, 601}, {3046, 719}, {3050, 837}, {3049, 955}},
       {3042, 3045, 3052, 3046, 3050, 3049}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLot(c.owner, c.state);
    SetMoney(c.money);
    g_nTrack = c.tutorial ? 1 : 2;
    g_LevelMgr.SetLevel(1, 0, g_nTrack);
    ASSERT_TRUE(g_Bar.SetMenu(9, false));
    // The loop below looks only at the expected ids, so the exact count is what catches a button
    // that should not be there.
    EXPECT_EQ(gui.GetNumControls(), int(c.buttons.size()));
    for (const auto& [id, x] : c.buttons) {
      EXPECT_EQ(CenterX(id), x) << id;
      const bool disabled = std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
      ASSERT_NE(Control(id), nullptr) << id;
      EXPECT_EQ(Control(id)->IsDisabled(), disabled) << id;
    }
  }
  // Without a selected lot the menu does not open.
  g_MapMgr.ClearSelectedPlot();
  // The refused opening also closes the menu left from the last case: the current type becomes 0,
  // not 9.
  EXPECT_FALSE(g_Bar.SetMenu(9, false));
  EXPECT_EQ(g_Bar.GetCurMenuType(), 0);
}

TEST_F(BarMenusTest, TheLotPlateFollowsTheHoveredButton) {
  // The key tells which text was chosen and the text tells which price went into it. Both reduced
  // bids share keys 19 and 20, so only the price tells them apart: $21,250 is 85 percent of
  // $25,000 and $17,500 is 70 percent.
  struct {
    const char* name;
    int owner, state, money, hover;
    const char* key;
    const char* text;  // a part of the button text, or null
  } const cases[] = {
      {"default, town's for sale", 0, kPlotForSale, 100000, 0, "FIS_PLOT_3", "$25,000"},
      {"default, not for sale", 0, 0, 100000, 0, "FIS_PLOT_4", nullptr},
      {"buy", 0, kPlotForSale, 100000, 3041, "FIS_PLOT_6", "$25,000"},
      {"buy, short", 0, kPlotForSale, 1000, 3041, "FIS_PLOT_7", nullptr},
      {"buy, not for sale", 0, 0, 100000, 3041, "FIS_PLOT_8", nullptr},
      {"offer less", 0, kPlotForSale, 100000, 3047, "FIS_PLOT_19", "$21,250"},
      {"offer less, short", 0, kPlotForSale, 1000, 3047, "FIS_PLOT_20", "$21,250"},
      // The low bid's refusal names the low bid's price, not an empty text.
      {"low ball, short", 0, kPlotForSale, 1000, 3048, "FIS_PLOT_20", "$17,500"},
      {"low ball", 0, kPlotForSale, 100000, 3048, "FIS_PLOT_19", "$17,500"},
      {"sell", 1, 0, 100000, 3042, "FIS_PLOT_9", nullptr},
      {"unlist", 1, kPlotForSale, 100000, 3043, "FIS_PLOT_11", nullptr},
      {"house, player's", 1, 0, 100000, 3045, "FIS_PLOT_13", nullptr},
      {"house, for sale", 1, kPlotForSale, 100000, 3045, "FIS_PLOT_12", nullptr},
      {"power", 1, 0, 100000, 3052, "FIS_PLOT_28", nullptr},
      {"building", 1, 0, 100000, 3046, "FIS_PLOT_16", nullptr},
      {"park", 1, 0, 100000, 3050, "FIS_PLOT_22", nullptr},
      {"shop", 1, 0, 100000, 3049, "FIS_PLOT_25", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLot(c.owner, c.state);
    SetMoney(c.money);
    ASSERT_TRUE(g_Bar.SetMenu(9, false));
    // Rows with hover 0 check the plate composed by the opening itself. They come first, before a
    // Hover in this test has moved the pointer onto a button.
    if (c.hover) {
      Hover(c.hover);
      EXPECT_EQ(Menu()->GetMouseID(), c.hover);
    }
    EXPECT_TRUE(PlateLog().HasKey(c.key)) << PlateLog().Joined();
    EXPECT_TRUE(PlateLog().HasKey("FIS_GENERAL_LOT_VALUE"));
    if (c.text) {
      EXPECT_NE(PlateLog().Joined().find(c.text), std::string::npos) << PlateLog().Joined();
    }
  }
}

TEST_F(BarMenusTest, DisabledLotButtonsLetTheWorkerSayWhyOrStaySilent) {
  // The first and last rows use the same lot and button and differ only in the tutorial, which
  // shows that the running tutorial silences the worker.
  struct {
    const char* name;
    int owner, state, money, id;
    bool tutorialRunning;
    const char* topic;  // null: silent
  } const cases[] = {
      {"not for sale", 0, 0, 100000, 3041, false, "Worker_LotNotForSale"},
      {"low bid, not for sale", 0, 0, 100000, 3048, false, "Worker_LotNotForSale"},
      {"short of money", 0, kPlotForSale, 1000, 3047, false, "Worker_CantAffordLot"},
      {"player's for sale", 1, kPlotForSale, 100000, 3045, false, "Worker_CantPerformActionBecauseLotIsForSale"},
      {"player's in another state", 1, kPlotReserved, 100000, 3045, false, nullptr},
      {"tutorial running", 0, 0, 100000, 3041, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLot(c.owner, c.state);
    SetMoney(c.money);
    g_nTrack = c.tutorialRunning ? 1 : 2;
    g_LevelMgr.SetLevel(1, 0, g_nTrack);
    g_TipMgr.SetTutorialActive(c.tutorialRunning);
    ResetWorker();
    ASSERT_TRUE(g_Bar.SetMenu(9, false));
    Hover(c.id);
    ASSERT_TRUE(Control(c.id)->IsDisabled());
    // The menu notices a click on a disabled button through this raw flag during Update, using the
    // control under the pointer. The flag is cleared straight afterwards, or the Update inside the
    // next case's Hover would count as another click.
    g_bRawLeftClick = true;
    Menu()->Update();
    g_bRawLeftClick = false;
    if (c.topic) {
      // Comparing the whole list requires the topic to be said once, with no other topic beside
      // it.
      EXPECT_EQ(WorkerTopics(), std::vector<std::string>{c.topic});
    } else {
      EXPECT_TRUE(WorkerTopics().empty());
    }
  }
  // The last case leaves the global tip manager with an active tutorial, which would otherwise
  // reach later tests.
  g_TipMgr.SetTutorialActive(false);
}

TEST_F(BarMenusTest, ALotCommandIsCheckedAgainWhenItArrives) {
  StartQueue();
  SetLot(0, kPlotForSale);
  ASSERT_TRUE(g_Bar.SetMenu(9, false));
  // The button has to be enabled at this point, or the refusal below would not show that the
  // command makes its own check.
  ASSERT_FALSE(Control(3041)->IsDisabled());
  // The money drops between the rebuild and the click.
  SetMoney(1000);
  // The menu was not rebuilt after the loss, so the command itself must compare $1,000 with the
  // $25,000 price. The lot, the money and the queue all stay untouched.
  Click(3041);
  EXPECT_EQ(Selected().GetOwner(), 0);
  EXPECT_EQ(g_Player.GetMoney(), 1000);
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(g_Bar.GetLastMenuCommandClicked(), 3041);  // still a handled click
  // A lot that left state 0 since its buttons were built opens no construction menu.
  SetLot(1, 0);
  ASSERT_TRUE(g_Bar.SetMenu(9, false));
  // Only the lot changes here. The buttons still show state 0, where 3045 is enabled.
  Selected().SetStateSpecial(kPlotReserved);
  Click(3045);
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(g_Bar.GetCurMenuType(), 9);
  // Selling twice: the second arrives for a lot already for sale and does nothing.
  Selected().SetStateSpecial(0);
  // The sale asks for menu 9 again, and the rebuilt menu has 3043 in the place of 3042. The second
  // 3042 below is therefore a command whose button is already gone.
  Click(3042);
  EXPECT_EQ(Selected().GetState(), kPlotForSale);
  EXPECT_EQ(posted, std::vector<int>{9});
  Click(3042);
  EXPECT_EQ(posted, std::vector<int>{9});
  // Ids of other menus are not handled.
  EXPECT_FALSE(Menu()->OnCommand(3061));
}

// ---- the house construction menus ----

TEST_F(BarMenusTest, HouseModelsAreLockedByTheScheduleAndDisabledByTheLot) {
  SetLot(1, 0);
  g_nTrack = 2;
  g_nLevel = 2;  // models 1 and 2 are open
  ASSERT_TRUE(g_Bar.SetMenu(10, false));
  const int xs[] = {400, 484, 568, 652, 736, 820};
  for (int model = 1; model <= 6; ++model) {
    // Models 1 to 6 have the ids 3061 to 3066, at places 84 apart. The back button continues the
    // row at 820 + 84 = 904.
    const int id = 3060 + model;
    EXPECT_EQ(CenterX(id), xs[model - 1]);
    const bool locked = model > 2;
    char set[48];
    // At level 2, model 2 expects GAME_BAR_BUTTONS_HOUSE02 and model 3 expects
    // GAME_BAR_BUTTONS_HOUSE03_LOCKED.
    std::snprintf(set, sizeof set, locked ? "GAME_BAR_BUTTONS_HOUSE%02i_LOCKED" : "GAME_BAR_BUTTONS_HOUSE%02i", model);
    EXPECT_EQ(ButtonSet(id), set);
    SConstructNeeds needs;
    ASSERT_TRUE(BarMenu_GetConstructNeeds(model, needs));
    // A button is disabled for either of two reasons, the schedule's lock or needs that are not
    // met. The needs are asked from the game, so the check follows the stock the fixture gives the
    // player.
    EXPECT_EQ(Control(id)->IsDisabled(), locked || !needs.canStart) << model;
  }
  EXPECT_EQ(CenterX(3354), 904);
  // In a tutorial level the back button is missing and only the first model is open.
  g_nTrack = 1;
  g_LevelMgr.SetLevel(1, 0, 1);
  ASSERT_TRUE(g_Bar.SetMenu(10, false));
  EXPECT_EQ(Control(3354), nullptr);
  EXPECT_EQ(ButtonSet(3061), "GAME_BAR_BUTTONS_HOUSE01");
  EXPECT_EQ(ButtonSet(3062), "GAME_BAR_BUTTONS_HOUSE02_LOCKED");
}

TEST_F(BarMenusTest, AModelPlateSaysWhyTheModelCanOrCannotBeBuilt) {
  SConstructNeeds needs;
  SetLot(1, 0);
  // The needs of model 6 are read first, so the cases can sit exactly on the limit and one below
  // it. Having exactly enough must count as enough.
  ASSERT_TRUE(BarMenu_GetConstructNeeds(6, needs));
  const int workers = needs.workers, materials = needs.materials;
  // The reason and the icons are judged separately: a locked model and a lot that is not the
  // player's both refuse the building while showing both needs as met.
  struct {
    const char* name;
    int owner, level, workers, materials;
    const char* key;
    bool workersMet, materialsMet;
  } const cases[] = {
      {"exactly enough", 1, 50, workers, materials, "FIS_CONSTRUCT_HOUSE_2", true, true},
      {"locked", 1, 30, workers, materials, "FIS_CONSTRUCT_HOUSE_21", true, true},
      {"both short", 1, 50, workers - 1, materials - 1, "FIS_CONSTRUCT_HOUSE_4", false, false},
      {"workers short", 1, 50, workers - 1, materials, "FIS_CONSTRUCT_HOUSE_5", false, true},
      {"materials short", 1, 50, workers, materials - 1, "FIS_CONSTRUCT_HOUSE_6", true, false},
      {"not the player's", 0, 50, workers, materials, "FIS_CONSTRUCT_HOUSE_7", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLot(1, 0);
    g_nLevel = c.level;
    // The stock is emptied and refilled, so each case holds exactly its own numbers.
    g_Player.SubWorkers(g_Player.GetTotalWorkers());
    g_Player.AddWorkers(c.workers);
    g_Player.SubMaterials(g_Player.GetMaterials());
    g_Player.AddMaterials(c.materials);
    ASSERT_TRUE(g_Bar.SetMenu(10, false));
    // The menu was opened on the player's lot and the owner changes only now. Hover must therefore
    // recompose the plate from the lot as it stands, not as it was at the opening.
    g_MapMgr.InitPlotHouse(0, 0, c.owner, false, false);
    Hover(3066);
    EXPECT_TRUE(PlateLog().HasKey(c.key)) << PlateLog().Joined();
    EXPECT_NE(PlateLog().Joined().find("Palace"), std::string::npos) << PlateLog().Joined();
    // Frame 2 is a met need and frame 3 an unmet one. With both short, the log must hold
    // GAME_BAR_ICONS_WORKERS:3@147,68 and the materials icon with frame 3 at 147,87.
    EXPECT_TRUE(PlateLog().HasImage(std::string("GAME_BAR_ICONS_WORKERS:") + (c.workersMet ? "2" : "3") + "@147,68"));
    EXPECT_TRUE(
        PlateLog().HasImage(std::string("GAME_BAR_ICONS_MATERIALS:") + (c.materialsMet ? "2" : "3") + "@147,87"));
  }
  // The back plate shows the lot's value, not a model's.
  ASSERT_TRUE(g_Bar.SetMenu(10, false));
  Hover(3354);
  EXPECT_TRUE(PlateLog().HasKey("FIS_CONSTRUCT_HOUSE_17"));
  EXPECT_NE(PlateLog().Joined().find("$25,000"), std::string::npos) << PlateLog().Joined();
}

TEST_F(BarMenusTest, DisabledModelClicksNameTheLockOrTheLotAndAreSilentInTheTutorial) {
  // The last two rows differ only in whether the tutorial is active, so the silence follows the
  // running tutorial and not the track number.
  struct {
    int track, level, id;
    bool tutorialActive;
    const char* topic;
  } const cases[] = {
      {2, 2, 3063, false, "Worker_CantConstructHouseLocked"},
      {2, 50, 3066, false, "Worker_CantConstructHouse"},  // too few workers below
      {1, 1, 3062, true, nullptr},
      {1, 1, 3062, false, "Worker_CantConstructHouseLocked"},
  };
  // One worker is too few for model 6, so at level 50, where the model is open, its button is
  // disabled by the needs and not by the lock.
  g_Player.SubWorkers(g_Player.GetTotalWorkers());
  g_Player.AddWorkers(1);
  for (const auto& c : cases) {
    SetLot(1, 0);
    g_nTrack = c.track;
    g_nLevel = c.level;
    g_LevelMgr.SetLevel(c.level, 0, c.track);
    g_TipMgr.SetTutorialActive(c.tutorialActive);
    ResetWorker();
    ASSERT_TRUE(g_Bar.SetMenu(10, false));
    Hover(c.id);
    ASSERT_TRUE(Control(c.id)->IsDisabled()) << c.id;
    g_bRawLeftClick = true;
    Menu()->Update();
    g_bRawLeftClick = false;
    if (c.topic) {
      EXPECT_EQ(WorkerTopics(), std::vector<std::string>{c.topic}) << c.id;
    } else {
      EXPECT_TRUE(WorkerTopics().empty());
    }
  }
  g_TipMgr.SetTutorialActive(false);
}

TEST_F(BarMenusTest, AModelCommandAfterTheMaterialsWentStartsNothing) {
  StartQueue();
  SetLot(1, 0);
  ASSERT_TRUE(g_Bar.SetMenu(10, false));
  // The button was enabled when the menu was built. The materials go afterwards, so only the
  // command's own check can stop the job.
  ASSERT_FALSE(Control(3061)->IsDisabled());
  g_Player.SubMaterials(g_Player.GetMaterials());
  Click(3061);
  EXPECT_FALSE(Selected().IsJobInProgress());
  EXPECT_EQ(g_Bar.GetCurMenuType(), 10);
  EXPECT_TRUE(posted.empty());
  // Back is deferred: the menu stays until the change command comes back.
  g_Bar.OnCommand(3354);
  EXPECT_EQ(g_Bar.GetCurMenuType(), 10);
  WinMessage_PumpPosted();
  EXPECT_EQ(g_Bar.GetCurMenuType(), 9);
}

TEST_F(BarMenusTest, TheReducedHouseMenuOffersTheTwoLargestModels) {
  SetLot(1, 0);
  ASSERT_TRUE(g_Bar.SetMenu(11, false));
  // The three buttons stand 70 apart here, closer than the 84 of the full menu.
  EXPECT_EQ(CenterX(3065), 428);
  EXPECT_EQ(CenterX(3066), 498);
  EXPECT_EQ(CenterX(3354), 568);
  EXPECT_EQ(gui.GetNumControls(), 3);
  Hover(3066);
  EXPECT_NE(PlateLog().Joined().find("CONSTRUCT HOUSE: PALACE"), std::string::npos) << PlateLog().Joined();
  EXPECT_NE(PlateLog().Joined().find("REQUIREMENTS"), std::string::npos);
  EXPECT_FALSE(Menu()->OnCommand(3356));
}

// ---- the job menu ----

TEST_F(BarMenusTest, TheJobMenuNeedsALotAndShowsTheModelBeingBuilt) {
  g_MapMgr.ClearSelectedPlot();
  EXPECT_FALSE(g_Bar.SetMenu(16, false));
  // A refused opening must not leave a meter sprite behind.
  EXPECT_EQ(engine.Count(kBarJobMeterSpriteId), 0);

  g_MapMgr.SetSelectedPlot(g_MapMgr.GetPlotAtIndex(0));
  SetLot(1, 0);
  ASSERT_TRUE(Selected().StartConstructJob(1));
  ASSERT_TRUE(g_Bar.SetMenu(16, false));
  EXPECT_EQ(engine.Count(kBarJobMeterSpriteId), 1);
  CSprite* meter = engine.vex.GetDynamicMgr()->GetSpriteFromID(kBarJobMeterSpriteId);
  ASSERT_NE(meter, nullptr);
  // The meter's logic carries the address of the selected lot, which ties the sprite to the job it
  // shows.
  EXPECT_EQ(meter->GetLogic()->m_pData1, &Selected());
  EXPECT_EQ(std::string(meter->GetImageSet()->GetName()), "GAME_BAR_METERS_CONSTRUCTING");
  EXPECT_TRUE(PlateLog().HasKey("FIS_JOB_IN_PROGRESS_3"));
  EXPECT_NE(PlateLog().Joined().find("BUNGALOW"), std::string::npos) << PlateLog().Joined();
  EXPECT_TRUE(PlateLog().HasKey("FIS_GENERAL_RENTAL_INCOME"));
  EXPECT_TRUE(PlateLog().HasKey("FIS_GENERAL_HOUSE_VALUE"));
  // The lot itself was set up with model 0, so this picture of model 1 has to come from the
  // running job.
  EXPECT_TRUE(PlateLog().HasImage("GAME_BAR_HOUSES_MODELS_HOUSE1:1@64,68"));
  // Leaving marks the meter for removal.
  g_Bar.SetMenu(0, false);
  // The sprite is only flagged and not yet deleted, which is why the pointer taken earlier can
  // still be read here.
  EXPECT_TRUE(meter->IsFlagSet(OBJF_REMOVE));
}

TEST_F(BarMenusTest, OnlyJobsThatEndOpenTheJobMenu) {
  // The Zori-Ruzu's interest runs for ever: its lot does not show the job menu.
  g_MapMgr.InitPlotHouse(0, kPlotModelZoriRuzu, 1, false, false);
  ASSERT_TRUE(Selected().StartInterestJob());
  // A job is running on this lot too, so a running job alone is not enough to bring up menu 16.
  EXPECT_NE(CMapMgr::GetBarMenuForPlot(Selected()), 16);
  // A construction on an empty lot does.
  g_MapMgr.InitPlotHouse(1, 0, 1, false, false);
  g_MapMgr.SetSelectedPlot(g_MapMgr.GetPlotAtIndex(1));
  ASSERT_TRUE(Selected().StartConstructJob(1));
  EXPECT_EQ(CMapMgr::GetBarMenuForPlot(Selected()), 16);
}

TEST_F(BarMenusTest, IncidentPlatesShareTheirMeterWordButNotTheirAppeal) {
  // The second number is the one passed to GetRent for the expected income: 5 for job 13, 10 for
  // job 14 and 0 for job 15. The meter's picture is the same for all three, so the rent is what
  // tells the plates apart.
  struct {
    int job;
    int extra;
  } const cases[] = {{13, 5}, {14, 10}, {15, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    g_MapMgr.InitPlotHouse(0, 2, 1, false, false);
    ASSERT_TRUE(Selected().GetJob()->Init(0, c.job, 0, 100000, 0, 0, false));
    ASSERT_TRUE(g_Bar.SetMenu(16, false)) << c.job;
    EXPECT_TRUE(PlateLog().HasImage("GAME_BAR_METERS_RESTORING:2@625,67"));
    char rent[64];
    // The expected text is made from the house's own rent with the game's formatter, so the test
    // does not fix an amount.
    Utils_FormatMoneyString(rent, sizeof rent, Selected().GetHouse()->GetRent(c.extra));
    EXPECT_NE(PlateLog().Joined().find(rent), std::string::npos) << PlateLog().Joined();
  }
}

// ---- the whole road ----

TEST_F(BarMenusTest, AnEmptyLotIsBoughtAndBuiltOnFromTheBar) {
  StartQueue();
  SetLot(0, kPlotForSale);
  // 1. Selecting the lot opens its menu.
  ASSERT_TRUE(g_MapMgr.SetBarMenuForPlot(&Selected(), false));
  ASSERT_EQ(g_Bar.GetCurMenuType(), 9);
  // 2. Buy: the lot's menu comes back through the queue, with the owner's buttons.
  Click(3041);
  EXPECT_EQ(Selected().GetOwner(), 1);
  EXPECT_EQ(posted, std::vector<int>{9});
  EXPECT_EQ(g_Bar.GetCurMenuType(), 9);
  ASSERT_NE(Control(3045), nullptr);
  // 3. Construct house: menu 10, deferred.
  g_Bar.OnCommand(3045);
  // The queue has not been pumped yet, so the old menu must still be open.
  EXPECT_EQ(g_Bar.GetCurMenuType(), 9);
  WinMessage_PumpPosted();
  EXPECT_EQ(g_Bar.GetCurMenuType(), 10);
  // 4. Model 1: the job starts and the job menu comes in the same event.
  g_Bar.OnCommand(3061);
  EXPECT_EQ(g_Bar.GetCurMenuType(), 16);
  EXPECT_EQ(Selected().GetJobType(), 3);
  // There is no third entry: menu 16 was set directly and did not pass through the queue.
  EXPECT_EQ(posted, (std::vector<int>{9, 10}));
  ASSERT_TRUE(Selected().StartJob());  // the crew arrives
  CSprite* meter = engine.vex.GetDynamicMgr()->GetSpriteFromID(kBarJobMeterSpriteId);
  ASSERT_NE(meter, nullptr);
  // The test calls the meter's logic by hand whenever the sprite should take up the job's
  // progress.
  BarMenuJobMeterLogic(meter);
  g_dwDeltaTime = 1000;
  g_MapMgr.Update();
  BarMenuJobMeterLogic(meter);
  // The right edge of the clip serves as the measure of progress. It must have grown after two
  // more updates.
  const int early = meter->GetClipRect().right;
  g_MapMgr.Update();
  g_MapMgr.Update();
  BarMenuJobMeterLogic(meter);
  EXPECT_GT(meter->GetClipRect().right, early);
  // 5. When the job completes the lot's ordinary menu is asked for once, deferred.
  for (int i = 0; i < 60 && Selected().IsJobInProgress(); ++i) g_MapMgr.Update();
  ASSERT_FALSE(Selected().IsJobInProgress());
  const size_t before = posted.size();
  // Three updates run before the queue is pumped, so a bar that asked again on each of them would
  // add three entries instead of one.
  g_Bar.Update();
  g_Bar.Update();
  g_Bar.Update();
  WinMessage_PumpPosted();
  ASSERT_EQ(posted.size(), before + 1);
  EXPECT_EQ(posted.back(), CMapMgr::GetBarMenuForPlot(Selected()));
  EXPECT_EQ(g_Bar.GetCurMenuType(), posted.back());
  // The time step is a global, so it goes back to 0 for the tests that follow.
  g_dwDeltaTime = 0;
}

}  // namespace
