// Tests of the resource menus on a headless play screen: package buttons by limits, money, running
// orders and the tutorial; discount twins; hovered texts; commands tested again when they arrive;
// disabled-click talk; the purchase menus' meter, texts and single hand-back; the money menu's
// rent lines, campaign line and goal list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BarMenuFixture.h"
#include "BarMenuQueue.h"
#include "FixedGoal.h"
#include "ThreadAllocations.h"
#include "base/fen/FenInfoLoad.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "game/bar/BarMenuMoney.h"
#include "game/bar/BarMenuPurchase.h"
#include "game/bar/BarMenuResources.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/sound/SoundsEngine.h"
#include "game/town/HouseData.h"
#include "vex/DynamicMgr.h"
#include "vex/FixedMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

namespace {

// Menus are opened straight on g_Bar and read back through the fixture's control helpers and the
// plate log. A purchase runs as command, posted menu change, pump: Click sends the id to the bar,
// and once StartQueue has run the queue records the change asked for and sets that menu. Money,
// tutorial level and strings live in globals, so the tests put them into a known state themselves
// before they open a menu.
class BarResourceMenusTest : public BarMenuTest {
 protected:
  void SetUp() override {
    BarMenuTest::SetUp();
    // Three kinds, six numbers and two twins make 36 button names, for example
    // GAME_BAR_RES_BUTTONS_WORKERS_WORK1_DISCOUNT. The twin differs by its suffix alone, which is
    // what the tests look for in ButtonSet.
    for (const char* kind : {"WORKERS_WORK", "TECHS_TECH", "MATERIALS_MAT"})
      for (int i = 1; i <= 6; ++i)
        for (const char* twin : {"", "_DISCOUNT"})
          AddButton((std::string("GAME_BAR_RES_BUTTONS_") + kind + std::to_string(i) + twin).c_str());
    for (const char* kind : {"MONEY", "WORKERS", "MATERIALS", "TECHS"})
      AddFrames((std::string("GAME_BAR_METERS_") + kind).c_str(), 2, 200, 16);
    // The blank first entry of kTabs lets the tab numbers 1 to 4 index the names directly.
    for (int tab : {1, 2, 3, 4}) {
      static const char* const kTabs[] = {"", "MONEY", "WORKERS", "MATERIALS", "TECHS"};
      const std::string set = std::string("GAME_BAR_TABS_") + kTabs[tab];
      AddFrames(set.c_str(), 1, 1024, 134);
      // Frames 2 to 4 are smaller than frame 1 of the same set, so they are added one by one. A
      // failed assertion here ends SetUp, and gtest then skips the test body.
      for (int frame = 2; frame <= 4; ++frame)
        ASSERT_NE(engine.vex.GetImageMgr()->AddImage(172, 48, set.c_str(), frame, 0), nullptr);
    }
    SetMoney(1000000);
  }
  void TearDown() override {
    // The queue's handler writes into posted and calls g_Bar, so it is removed before the base
    // fixture takes the play screen down. The goal manager is a global as well; goals left in it
    // would show up in the next test's money menu.
    queue.Stop();
    g_GoalMgr.Term();
    BarMenuTest::TearDown();
  }

  void StartQueue() { ASSERT_TRUE(queue.Start(&posted, true)); }
  // Sends the id to the bar without the pointer or the button, so a disabled button does not hold
  // it back. The pump then delivers what the command posted, so posted and the current menu are up
  // to date on return.
  void Click(int id) {
    g_Bar.OnCommand(id);
    WinMessage_PumpPosted();
  }
  CBarMenuBase* Menu() { return g_Bar.GetMenuMgr().GetCurMenu(); }
  // The log is cleared first, so what it holds afterwards comes from the hovered plate and not
  // from the menu's opening. Update is what lets the menu notice the moved pointer. The assertion
  // leaves this helper alone, not the calling test.
  void Hover(int id) {
    PlateLog().Clear();
    CFenGuiCtrl* c = Control(id);
    ASSERT_NE(c, nullptr) << id;
    MovePointer(c->GetCenterX(), 704);
    Menu()->Update();
  }
  // Takes the whole balance away before adding, so the purse ends at exactly the given sum:
  // 1,000,000 goes to 0 and then to 60,000.
  static void SetMoney(int money) {
    g_Player.SubMoney(g_Player.GetMoney());
    g_Player.AddMoney(money, false);
  }
  // The two flags are separate because the menus treat them differently: the tutorial level locks
  // packages, while a running tutorial silences the worker. The tutorial level is level 1 on track
  // 1, the ordinary one level 5 on track 2.
  static void SetTutorial(bool tutorial, bool running) {
    g_nTrack = tutorial ? 1 : 2;
    g_LevelMgr.SetLevel(tutorial ? 1 : 5, 0, g_nTrack);
    g_TipMgr.SetTutorialActive(running);
  }
  // Loads strings as the language file would hold them.
  static void LoadStrings(const std::string& text) {
    // Strings of an earlier load are dropped, so a test sees just the ones it gives. The table is
    // global, which is why the tests that load strings clear it again at their end.
    g_FenInfo.Clear();
    ASSERT_TRUE(g_FenInfo.LoadFromBuf(text.data(), int32_t(text.size())));
  }
  // Holds a pointer to posted, which is declared later and so destroyed earlier. The Stop in
  // TearDown ends the handler before that happens.
  BarMenuQueue queue;
  // Menu types delivered since the last clear, in order. Comparing the whole vector shows both
  // which menu was asked for and that it was asked for once.
  std::vector<int> posted;
};

// The order is workers, materials, technicians; the package test maps menus 2, 3 and 33 to the
// indexes 0, 1 and 2.
const SBarPackageFamily* const kFamilies[] = {&kBarWorkersPackages, &kBarMaterialsPackages, &kBarTechsPackages};
const int kPackageMenus[] = {2, 3, 33};

// ---- package menus ----

TEST_F(BarResourceMenusTest, PackageButtonsFollowLimitsMoneyRunningOrdersAndTheTutorial) {
  // The rows sit right at the limits. With 98 workers the package of one makes 99 and is allowed,
  // while two make 100 and are not; 97 technicians still take two but not three. Materials of
  // 998,000 take the fourth package's 1,000, but the sixth's 5,000 would make 1,003,000. A purse
  // of 60,000 pays for the first workers package at 50,000 and no larger one.
  struct {
    const char* name;
    int menu;
    int money;
    int holding;     // workers, materials or technicians already held
    bool ordering;   // an order of the resource is running
    bool tutorial;
    // One flag for each package in the family's order. The loop below indexes it up to numPackages
    // without a bounds check, so a row must have as many flags as its menu has packages: three for
    // workers and technicians, six for materials.
    std::vector<bool> enabled;
  } const cases[] = {
      {"workers, rich", 2, 1000000, 0, false, false, {true, true, true}},
      {"workers, 98 held", 2, 1000000, 98, false, false, {true, false, false}},
      {"workers, 60,000", 2, 60000, 0, false, false, {true, false, false}},
      {"workers, ordering", 2, 1000000, 0, true, false, {false, false, false}},
      {"materials, rich", 3, 1000000, 0, false, false, {true, true, true, true, true, true}},
      {"materials, 40,000", 3, 40000, 0, false, false, {true, true, true, false, false, false}},
      {"materials near the limit", 3, 1000000, 998000, false, false, {true, true, true, true, false, false}},
      {"materials, tutorial level", 3, 1000000, 0, false, true, {true, false, false, false, false, false}},
      {"technicians, rich", 33, 1000000, 0, false, false, {true, true, true}},
      {"technicians, 97 held", 33, 1000000, 97, false, false, {true, true, false}},
      {"technicians, ordering", 33, 1000000, 0, true, false, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the holdings and the running order of the row before, which would otherwise disable
    // this row's buttons.
    g_Player.Init();
    SetTutorial(c.tutorial, false);
    // Pays for the order that some rows start. The row's own sum is set after that, so the price
    // of the order does not distort it.
    SetMoney(10000000);
    // Set for workers and technicians rows. A materials row with this flag would start a
    // technicians' order here and leave its own menu unaffected.
    if (c.ordering) {
      ASSERT_TRUE(c.menu == 2 ? g_Player.StartGetWorkers(0) : g_Player.StartGetTechs(0));
    }
    SetMoney(c.money);
    if (c.menu == 2) g_Player.AddWorkers(c.holding);
    if (c.menu == 3) g_Player.AddMaterials(c.holding);
    if (c.menu == 33) g_Player.AddTechs(c.holding);
    // Comes after all the state above, since the buttons are enabled or disabled from the state
    // found when the menu opens.
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    const SBarPackageFamily& f = *kFamilies[c.menu == 2 ? 0 : c.menu == 3 ? 1 : 2];
    ASSERT_EQ(gui.GetNumControls(), f.numPackages);
    for (int i = 0; i < f.numPackages; ++i) {
      ASSERT_NE(Control(f.ids[i]), nullptr) << i;
      EXPECT_EQ(CenterX(f.ids[i]), f.xs[i]) << i;
      EXPECT_EQ(Control(f.ids[i])->IsDisabled(), !c.enabled[size_t(i)]) << i;
      // No discount building stands on the map in this test, so the plain art must be in use.
      EXPECT_EQ(ButtonSet(f.ids[i]).find("_DISCOUNT"), std::string::npos);
    }
  }
}

TEST_F(BarResourceMenusTest, TheDiscountBuildingSwapsTheButtonsAddsTheBodyTextAndHalvesTheCost) {
  struct {
    int menu;
    // Materials have two such buildings. Each model gets its own round on a fresh map, so one
    // cannot stand in for the other.
    std::vector<int> models;  // any one of them gives the discount
    int firstId;
    const char* addition;
    const char* fullCost;  // the first package
    const char* halfCost;
  } const cases[] = {
      {2, {kModelWorkshop}, 3004, "FIS_WORKERS_2", "$50,000", "$25,000"},
      {3, {kModelSawmill, kModelRecycling}, 3008, "FIS_MATERIALS_2", "$10,000", "$5,000"},
      {33, {kModelTechCenter}, 4301, "FIS_TECHS_2", "$50,000", "$25,000"},
  };
  for (const auto& c : cases) {
    for (int model : c.models) {
      SCOPED_TRACE(std::to_string(c.menu) + " model " + std::to_string(model));
      // Removes the building of the round before; otherwise the opening checks for full price
      // would meet a discount.
      ResetMap();
      ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
      EXPECT_EQ(ButtonSet(c.firstId).find("_DISCOUNT"), std::string::npos);
      Hover(c.firstId);
      EXPECT_NE(PlateLog().Joined().find(c.fullCost), std::string::npos) << PlateLog().Joined();
      // Owned but still being built: no discount.
      ASSERT_TRUE(g_MapMgr.InitPlotHouse(5, model, 1, false, false));
      // A construction job on the plot marks the building as unfinished. The menu opened next must
      // still show the plain buttons although the house is already the player's.
      ASSERT_TRUE(g_MapMgr.GetPlotAtIndex(5)->GetJob()->Init(5, kJobConstruct, model, 10000, 1, 0, false));
      ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
      EXPECT_EQ(ButtonSet(c.firstId).find("_DISCOUNT"), std::string::npos);
      // With the job gone the same house counts as finished. The menu has to be opened again for
      // that to reach the buttons.
      g_MapMgr.GetPlotAtIndex(5)->TermJob();
      // The addition belongs to the default plate, so the pointer must be off the package hovered
      // above when the menu opens. Clearing the log ties the key found below to this opening.
      MovePointer(-100, -100);
      PlateLog().Clear();
      ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
      EXPECT_NE(ButtonSet(c.firstId).find("_DISCOUNT"), std::string::npos);
      EXPECT_TRUE(PlateLog().HasKey(c.addition));
      Hover(c.firstId);
      EXPECT_NE(PlateLog().Joined().find(c.halfCost), std::string::npos) << PlateLog().Joined();
      MovePointer(-100, -100);
    }
  }
}

TEST_F(BarResourceMenusTest, HoveredPackagesShowSingularPluralGroupedAndNotBuyableTexts) {
  // Tops up to 98 whatever the player starts with. One more worker still fits, so 3004 shows its
  // buyable text, while the two of 3005 would pass 99 and bring out the not buyable one.
  g_Player.AddWorkers(98 - g_Player.GetTotalWorkers());
  struct {
    int menu, id;
    const char* key;
    // The number checks cover plural counts and the grouping of thousands, as in 1,000 and 5,000.
    // Packages of one use a text of their own, so their rows have no number to look for.
    const char* part;  // a piece of the drawn text, or null
  } const cases[] = {
      {2, 3004, "FIS_WORKERS_5", nullptr},   {2, 3005, "FIS_WORKERS_8", "2"},
      {33, 4301, "FIS_TECHS_5", nullptr},    {33, 4303, "FIS_TECHS_6", "3"},
      {3, 3011, "FIS_MATERIALS_5", "1,000"}, {3, 3013, "FIS_MATERIALS_5", "5,000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Keeps the pointer of the previous row from hovering a button of the new menu before Hover
    // clears the log.
    MovePointer(-100, -100);
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    Hover(c.id);
    EXPECT_EQ(Menu()->GetMouseID(), c.id);
    EXPECT_TRUE(PlateLog().HasKey(c.key)) << PlateLog().Joined();
    if (c.part) {
      EXPECT_NE(PlateLog().Joined().find(c.part), std::string::npos) << PlateLog().Joined();
    }
  }
  // Without hover: the first package's buyable text, or the other one once nothing can be bought.
  MovePointer(-100, -100);
  ASSERT_TRUE(g_Bar.SetMenu(2, false));
  EXPECT_TRUE(PlateLog().HasKey("FIS_WORKERS_3"));
  SetMoney(0);
  PlateLog().Clear();
  ASSERT_TRUE(g_Bar.SetMenu(2, false));
  EXPECT_TRUE(PlateLog().HasKey("FIS_WORKERS_4"));
}

TEST_F(BarResourceMenusTest, APackageClickStartsTheOrderAndAsksOnceForThePurchaseMenu) {
  StartQueue();
  // Each row orders a different resource, so an order left running by one row does not disable the
  // button of the next. The purchase menus are 6 for workers, 7 for materials and 34 for
  // technicians.
  struct {
    int menu, id, purchase;
  } const cases[] = {{2, 3005, 6}, {3, 3010, 7}, {33, 4301, 34}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    posted.clear();
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    // Any drop in money will do here; the prices themselves are checked on the hovered plates of
    // the discount test.
    const int money = g_Player.GetMoney();
    Click(c.id);
    EXPECT_LT(g_Player.GetMoney(), money);
    EXPECT_EQ(posted, std::vector<int>{c.purchase});
    // Holds because the queue was started to set menus as they arrive; the click itself just posts
    // the change.
    EXPECT_EQ(g_Bar.GetCurMenuType(), c.purchase);
  }
}

TEST_F(BarResourceMenusTest, AStaleCommandBuysNothingAndAsksForNoMenu) {
  StartQueue();
  struct {
    const char* name;
    int menu, id;
    // Runs between the opening of the menu and the command. It is a plain function pointer, so the
    // lambdas cannot capture anything and work on globals. The materials row must stay last: after
    // the loop a workers id is sent to the menu left open, and a workers menu would take it.
    void (*change)();
  } const cases[] = {
      {"money gone", 2, 3004, [] { SetMoney(100); }},
      {"order started meanwhile", 33, 4302, [] { ASSERT_TRUE(g_Player.StartGetTechs(0)); }},
      {"limit reached meanwhile", 2, 3006, [] { g_Player.AddWorkers(99); }},
      {"tutorial lock", 3, 3009, [] { SetTutorial(true, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the earlier row's change, be it an empty purse, a running order, a full staff or the
    // tutorial lock, so the button starts out enabled.
    g_Player.Init();
    SetMoney(1000000);
    SetTutorial(false, false);
    posted.clear();
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    // Shows that the button was built as buyable. Without it the row could pass on a button that
    // was disabled from the start.
    ASSERT_FALSE(Control(c.id)->IsDisabled());
    c.change();
    // Read after the change, because the change may itself alter money or orders. In the
    // technicians row an order is already running, so it is the unchanged money that shows no
    // second one was paid for.
    const int money = g_Player.GetMoney();
    const bool workers = g_Player.IsGettingWorkers(), materials = g_Player.IsGettingMaterials();
    // The command counts as taken even though it buys nothing; refusal shows in the state and in
    // the empty list of posted menus.
    EXPECT_TRUE(g_Bar.OnCommand(c.id));
    WinMessage_PumpPosted();
    EXPECT_EQ(g_Player.GetMoney(), money);
    EXPECT_EQ(g_Player.IsGettingWorkers(), workers);
    EXPECT_EQ(g_Player.IsGettingMaterials(), materials);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(g_Bar.GetCurMenuType(), c.menu);
  }
  // Ids that are not the menu's own are not taken.
  EXPECT_FALSE(Menu()->OnCommand(3004));
}

TEST_F(BarResourceMenusTest, DisabledClicksSayTheTopicOrPlayTheBadClickAndAreSilentInTheTutorial) {
  struct {
    const char* name;
    int menu, id;
    bool tutorialLevel, tutorialRunning, talking;
    // On the tutorial level the locked package 3010 has a topic of its own, while 3008, the one
    // package open there, is refused for lack of money and gets the ordinary topic.
    const char* topic;  // null: nothing said
  } const cases[] = {
      {"workers", 2, 3004, false, false, false, "Worker_CantBuyWorkers"},
      {"technicians", 33, 4302, false, false, false, "Worker_CantBuyTechs"},
      {"materials", 3, 3008, false, false, false, "Worker_CantBuyMaterials"},
      {"materials locked by the tutorial level", 3, 3010, true, false, false, "Worker_CantBuyMaterialsOnTutorial"},
      {"first materials package on the tutorial level", 3, 3008, true, false, false, "Worker_CantBuyMaterials"},
      {"during the tutorial", 3, 3010, true, true, false, nullptr},
      {"worker already talking", 2, 3005, false, false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the topic of the row before; a worker still busy with it could not take this one.
    ResetWorker();
    if (c.talking) WorkerBusy();
    SetTutorial(c.tutorialLevel, c.tutorialRunning);
    // An empty purse disables every package, including those that the tutorial level leaves open.
    SetMoney(0);
    ASSERT_TRUE(g_Bar.SetMenu(c.menu, false));
    ASSERT_TRUE(Control(c.id)->IsDisabled());
    std::vector<std::string> sounds;
    // The recorder holds a reference to the local sounds, so it is taken off again right after the
    // click and before the vector goes out of scope.
    Sounds_SetRecorder([&](const SSoundsEvent& e) { sounds.push_back(e.name); });
    EXPECT_TRUE(Menu()->OnDisabledButtonClick(c.id));
    Sounds_SetRecorder(nullptr);
    if (c.topic) {
      EXPECT_EQ(WorkerTopics(), std::vector<std::string>{c.topic});
    } else {
      EXPECT_TRUE(WorkerTopics().empty());
    }
    // The bad-click cue is asked for exactly when the worker could not take the topic.
    const bool badClick = c.talking;
    EXPECT_EQ(sounds, badClick ? std::vector<std::string>{"GAME_BADBARBUTTONCLICK"} : std::vector<std::string>{});
  }
}

TEST_F(BarResourceMenusTest, APlotHeaderClickWithTheWorkersMenuOpenBuysNothing) {
  StartQueue();
  ASSERT_TRUE(g_Bar.Init(1, 1));
  ASSERT_TRUE(g_Bar.SetMenu(2, false));
  ASSERT_FALSE(Control(3004)->IsDisabled());
  // One pass runs with the button up, so the click that follows reaches a screen that has already
  // been updated once.
  engine.vex.UpdateObjects(0);
  const int money = g_Player.GetMoney();
  g_xCursor = 10;
  g_yCursor = 613;
  // The click stays down over two passes at the header's position. The pump afterwards delivers
  // anything it posted, so a purchase started by mistake would show in the money, the order flag
  // and the menu type.
  g_bLeftClick = true;
  engine.vex.UpdateObjects(0);
  engine.vex.UpdateObjects(0);
  g_bLeftClick = false;
  WinMessage_PumpPosted();
  EXPECT_EQ(g_Player.GetMoney(), money);
  EXPECT_FALSE(g_Player.IsGettingWorkers());
  EXPECT_EQ(g_Bar.GetCurMenuType(), 2);
}

TEST_F(BarResourceMenusTest, TheBodyTextWithItsAdditionStaysWithinItsRoomOnACharacterBoundary) {
  // 120 bytes of body, then an addition of two-byte letters that passes the room.
  std::string body(120, 'b');
  std::string addition;
  // The bytes C3 A4 are one letter in UTF-8, so the addition is 40 bytes long. Body, blank and
  // addition make 161 bytes for a room of 126. After 121 bytes at most 5 are left, which hold two
  // whole letters, so the text can reach 125 bytes; a sixth byte would split nothing but pass the
  // room.
  for (int i = 0; i < 20; ++i) addition += "\xC3\xA4";
  LoadStrings("[string]\nID=FIS_WORKERS_1\nval=" + body + "\n[string]\nID=FIS_WORKERS_2\nval=" + addition + "\n");
  // The finished workshop gives the discount, and with it the addition FIS_WORKERS_2 joins the
  // body.
  ASSERT_TRUE(g_MapMgr.InitPlotHouse(5, kModelWorkshop, 1, false, false));
  ASSERT_TRUE(g_Bar.SetMenu(2, false));
  std::string drawn;
  // Finds the drawn text by its body, since the plate logs other texts too.
  for (const std::string& t : PlateLog().texts)
    if (t.rfind(body, 0) == 0) drawn = t;
  ASSERT_FALSE(drawn.empty()) << PlateLog().Joined();
  EXPECT_LE(drawn.size(), 126u);
  // 120 + blank + whole two-byte letters only.
  EXPECT_EQ((drawn.size() - 121) % 2, 0u);
  EXPECT_EQ(drawn.substr(121), addition.substr(0, drawn.size() - 121));
  g_FenInfo.Clear();
}

// ---- purchase menus ----

TEST_F(BarResourceMenusTest, PurchaseMenusShowTheCountComingAndAMeterOnTheOrder) {
  struct {
    int purchase;
    // Starts the order that the menu is to show. The index picks the package: for workers 0 brings
    // one and 2 brings three, which decides between the singular and the plural key.
    bool (*start)();
    const char* key;
    const char* part;
    DWORD meter;
    // Taken when the table is built, before Init runs in the loop. The comparison with the meter's
    // data therefore relies on the player keeping the same order objects through Init.
    CPlrResGet* order;
  } const cases[] = {
      {6, [] { return g_Player.StartGetWorkers(0); }, "FIS_WORKERS_HIRE_1", nullptr, 40002, g_Player.GetWorkersResGet()},
      {6, [] { return g_Player.StartGetWorkers(2); }, "FIS_WORKERS_HIRE_2", "3", 40002, g_Player.GetWorkersResGet()},
      {7, [] { return g_Player.StartGetMaterials(3); }, "FIS_MATERIALS_DELIVER_1", "1,000", 40003,
       g_Player.GetMaterialsResGet()},
      {34, [] { return g_Player.StartGetTechs(0); }, "FIS_TECHS_HIRE_1", nullptr, 40005, g_Player.GetTechsResGet()},
      {34, [] { return g_Player.StartGetTechs(1); }, "FIS_TECHS_HIRE_2", "2", 40005, g_Player.GetTechsResGet()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    g_Player.Init();
    SetMoney(1000000);
    ASSERT_TRUE(c.start());
    PlateLog().Clear();
    ASSERT_TRUE(g_Bar.SetMenu(c.purchase, false));
    EXPECT_TRUE(PlateLog().HasKey(c.key)) << PlateLog().Joined();
    if (c.part) {
      EXPECT_NE(PlateLog().Joined().find(c.part), std::string::npos) << PlateLog().Joined();
    }
    // A purchase menu offers no buttons, just its text and the meter.
    EXPECT_EQ(gui.GetNumControls(), 0);
    ASSERT_EQ(engine.Count(c.meter), 1);
    auto* meter = engine.vex.GetDynamicMgr()->GetDynamicFromID(c.meter);
    ASSERT_NE(meter, nullptr);
    // The meter's logic reads its progress through this pointer, so a wrong one would show another
    // resource's order.
    EXPECT_EQ(meter->GetLogic()->m_pData1, c.order);
    EXPECT_EQ(meter->GetX(), 635);
    EXPECT_EQ(meter->GetY(), 715);
    ASSERT_TRUE(g_Bar.SetMenu(0, false));
    // The sprites are counted after an engine pass, so a removal that waits for the next update is
    // included.
    engine.vex.UpdateObjects(0);
    EXPECT_EQ(engine.Count(c.meter), 0);
  }
}

TEST_F(BarResourceMenusTest, AnEndedOrderAsksForTheResourceMenuOnceWhileTheChangeIsPending) {
  ASSERT_TRUE(g_Player.StartGetMaterials(0));
  // Opened before the queue starts, so posted holds only what the updates ask for.
  ASSERT_TRUE(g_Bar.SetMenu(7, false));
  StartQueue();
  g_Player.GetMaterialsResGet()->Term();  // delivered
  // The order has ended in all five updates, but the change asked for in the first is still
  // pending, so the others must not post it again.
  for (int frame = 0; frame < 5; ++frame) g_Bar.Update();
  EXPECT_EQ(g_Bar.GetPendingMenu(), 3);
  WinMessage_PumpPosted();
  EXPECT_EQ(posted, std::vector<int>{3});
  EXPECT_EQ(g_Bar.GetCurMenuType(), 3);
  // A purchase menu opened with no order asks at its first update.
  posted.clear();
  ASSERT_TRUE(g_Bar.SetMenu(34, false));
  g_Bar.Update();
  WinMessage_PumpPosted();
  EXPECT_EQ(posted, std::vector<int>{33});
}

// ---- money menu ----

TEST_F(BarResourceMenusTest, TheMoneyMenuListsVisibleGoalsWithTheirMarksAndNamesTheCampaign) {
  // The repeated piece is 15 bytes long because its accented letter takes two, and 14 pieces give
  // 210 bytes. Eight pieces end at byte 120, so byte 127 is the first half of the ninth such
  // letter. A plain cut at 127 would split it; a correct one ends at 126 or sooner.
  std::string longLabel;
  while (longLabel.size() < 200) longLabel += "Build \xC3\xA4 house ";
  const std::string labels[] = {"Collect rent", "Buy a lot", "Secret", longLabel, "Earn %s%n money"};
  // Goals 0 and 3 are met and goal 2 is hidden, so the four visible marks run met, unmet, met,
  // unmet. That gives the frames 2, 1, 2, 1 expected below, at heights 23, 44, 65 and 86.
  const bool met[] = {true, false, false, true, false};
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(g_GoalMgr.AddGoal(new FixedGoal(labels[i], met[i], i == 2)));
  // The campaign name carries conversions on purpose. It fills the %s of FIS_MONEY_4, and used as
  // a format itself its %s and %n would read arguments that were not passed.
  LoadStrings(
      "[string]\nID=FIS_MONEY_4\nval=%s - level %i\n"
      "[string]\nID=FIS_MONEY_CAMPAIGN_NAME_2\nval=Hills %s %n\n"
      "[string]\nID=FIS_MONEY_1\nval=Now: %s\n[string]\nID=FIS_MONEY_2\nval=Potential: %s\n");
  ASSERT_TRUE(g_Bar.SetMenu(1, false));
  const std::string joined = PlateLog().Joined();
  // The campaign name goes in as an argument: its own conversions stay text.
  EXPECT_NE(joined.find("Hills %s %n - level 5|"), std::string::npos) << joined;
  // The labels too, the hidden one left out; the long one cut to 127 bytes on a character boundary.
  EXPECT_NE(joined.find("|Earn %s%n money|"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("Secret"), std::string::npos);
  bool sawLong = false;
  for (const std::string& t : PlateLog().texts)
    if (t.rfind("Build", 0) == 0) {
      sawLong = true;
      EXPECT_LE(t.size(), 127u);
      EXPECT_EQ(longLabel.compare(0, t.size(), t), 0);
      // C3 is the first byte of the two-byte letter, so a text ending in it was cut in the middle
      // of a character.
      EXPECT_NE(static_cast<unsigned char>(t.back()), 0xC3);
    }
  EXPECT_TRUE(sawLong);
  // Marks at the left of each visible goal: met frame 2, unmet frame 1, one line apart without a
  // font to wrap them.
  for (const char* image : {"GAME_BAR_ICONS_GOALS:2@511,23", "GAME_BAR_ICONS_GOALS:1@511,44",
                            "GAME_BAR_ICONS_GOALS:2@511,65", "GAME_BAR_ICONS_GOALS:1@511,86"})
    EXPECT_TRUE(PlateLog().HasImage(image)) << image;
  EXPECT_NE(joined.find("Now: $0|Potential: $0|"), std::string::npos) << joined;
  // The rent meter follows the player's rent cycle.
  auto* meter = engine.vex.GetDynamicMgr()->GetDynamicFromID(40001);
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->GetLogic()->m_pData1, g_Player.GetMoneyResGet());
  EXPECT_EQ(meter->GetX(), 330);
  EXPECT_EQ(meter->GetY(), 699);

  // A track without a name gives the empty name; no goals leave the other lines.
  g_GoalMgr.Term();
  // No name is loaded for track 7, so the name part stays empty and the line starts right at its
  // blank and dash.
  g_LevelMgr.SetLevel(3, 0, 7);
  PlateLog().Clear();
  ASSERT_TRUE(g_Bar.SetMenu(1, false));
  EXPECT_NE(PlateLog().Joined().find("| - level 3|"), std::string::npos) << PlateLog().Joined();
  EXPECT_EQ(PlateLog().Joined().find("GOALS"), std::string::npos);
  g_FenInfo.Clear();
}

// The money plate is drawn again, every text laid out anew, whenever the pointer moves onto another
// of its buttons or the menu's figures change. With its font loaded and goals of the level's kinds
// in the list, a plate drawn again with new money takes no memory once every figure's glyphs have
// been drawn: not the texts' layout, not the goal labels, not the stamp that puts it on screen.
TEST_F(BarResourceMenusTest, TheMoneyPlateDrawnAgainWithNewMoneyTakesNoMemory) {
  if (!ThreadAllocations::Available()) GTEST_SKIP() << "allocations are counted under the address sanitizer";
  CFenTextFont* font = g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Primary", false, 0,
                                          true, false, 3000);
  ASSERT_NE(font, nullptr);
  // The goals come both from a fixed label and from raw level data, so the label building of real
  // goal kinds is part of what is counted.
  ASSERT_TRUE(g_GoalMgr.AddGoal(new FixedGoal("Collect rent of every house on the hill", false, false)));
  ASSERT_TRUE(g_GoalMgr.AddGoalFromRawData(15, 3, 1, 2, 0));  // houses upgraded to two stars
  ASSERT_TRUE(g_GoalMgr.AddGoalFromRawData(26, 2, 1, 5, 0));  // houses of an appeal
  LoadStrings(
      "[string]\nID=FIS_MONEY_4\nval=%s - level %i\n"
      "[string]\nID=FIS_MONEY_CAMPAIGN_NAME_2\nval=Hills\n"
      "[string]\nID=FIS_MONEY_1\nval=Now: %s\n[string]\nID=FIS_MONEY_2\nval=Potential: %s\n"
      "[string]\nID=FIS_GENERAL_MONEY_AND_GOALS\nval=Money and goals\n");
  ASSERT_TRUE(g_Bar.SetMenu(1, false));
  CBarMenuBase::SetProbes(nullptr, nullptr, nullptr);  // the test's log of texts takes memory of its own
  CBarMenuBase* menu = Menu();
  ASSERT_NE(menu, nullptr);
  CFixedMgr* stamps = engine.vex.GetFixedMgr();
  ASSERT_NE(stamps, nullptr);
  // The figures run from one to eight digits and between them use all ten digits, 0 from the
  // first, 1 to 7 from the second, 8 and 9 from the third. One pass over them therefore draws all
  // the number glyphs the counted pass needs.
  const int moneys[] = {1000000, 1234567, 98765, 5, 24681357};
  auto drawWith = [&](int money) {
    SetMoney(money);
    menu->Draw();
    stamps->Draw(nullptr, nullptr);  // the frame that puts the plate on screen and drops its stamp
  };
  // The uncounted pass, in which glyphs and buffers may still take memory. The counted pass
  // repeats the same figures, so nothing is new to it.
  for (int money : moneys) drawWith(money);
  long allocations = 0;
  for (int money : moneys) {
    SetMoney(money);
    // Created after SetMoney, so the count covers just the drawing of the plate and the frame that
    // shows it.
    const ThreadAllocations counted;
    menu->Draw();
    stamps->Draw(nullptr, nullptr);
    allocations += counted.Count();
  }
  EXPECT_EQ(allocations, 0);
  // A stamp left behind by each drawing would pile up without showing in the allocation count.
  EXPECT_EQ(stamps->GetCount(), 0);
  g_FenInfo.Clear();
  // Taken out of g_FenText first and freed afterwards, so the text manager does not keep a pointer
  // to a deleted font.
  g_FenText.Delete(font);
  delete font;
}

}  // namespace
