// Tests of the menus of special buildings and structures on a headless play screen: the building
// menu's buttons by model, track and level, its lightning paid before it is given, the bank meter
// shown on the default plate only, and the worker's word on disabled buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BarMenuFixture.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "game/bar/BarMenuBuilding.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"
#include "game/town/MapPlot.h"
#include "vex/DynamicMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"

namespace {

int NoLogic(CDynamic*) { return 1; }

class BarMenuStructuresTest : public BarMenuTest {
 protected:
  void SetUp() override {
    BarMenuTest::SetUp();
    engine.vex.GetLogicMgr()->AddLogic(NoLogic, "DoNothing", 0);
    AddLotRoadArt();
    for (const char* b : {"DEMOLISH", "LIGHTNING", "LIGHTNINGTECH"})
      AddButton(("GAME_BAR_BUTTONS_" + std::string(b)).c_str());
    AddFrames("GAME_BAR_METERS_MONEY", 2, 200, 16);
    g_Player.AddMoney(1000000, false);
    g_Player.AddWorkers(50);
  }
  void TearDown() override {
    if (queueRunning) {
      WinMessage_SetApplicationHandler({});
      WinMessage_Term();
    }
    BarMenuTest::TearDown();
  }
  void StartQueue() {
    ASSERT_TRUE(WinMessage_Init());
    queueRunning = true;
    WinMessage_SetApplicationHandler([this](const WinEvent& e) {
      if (e.message == WM_COMMAND && (e.wParam & 0xFFFF) == 45223) posted.push_back(int(e.lParam));
      return true;
    });
  }
  static void SetMoney(int money) {
    g_Player.SubMoney(g_Player.GetMoney());
    g_Player.AddMoney(money, false);
  }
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
  bool Hidden(DWORD id) {
    auto* s = static_cast<CSprite*>(engine.vex.GetDynamicMgr()->GetDynamicFromID(id));
    return s && (s->GetDrawFlags() & 1) != 0;
  }

  bool queueRunning = false;
  std::vector<int> posted;
};

TEST_F(BarMenuStructuresTest, BuildingButtonsFollowTheModelTheLevelAndTheMoney) {
  struct {
    const char* name;
    int model, owner, track, level, money;
    bool bought;
    std::vector<std::pair<int, int>> buttons;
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
    if (c.bought) Selected().GetHouse()->SetWorkerLightning();
    ASSERT_TRUE(g_Bar.SetMenu(15, false));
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
  SetLevel(2, 40);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_MapMgr.InitPlotHouse(0, c.model, 1, false, false);
    SetMoney(100000);
    ASSERT_TRUE(g_Bar.SetMenu(15, false));
    ASSERT_FALSE(Control(c.id)->IsDisabled());
    // The money went after the button was built.
    SetMoney(c.money);
    posted.clear();
    EXPECT_TRUE(g_Bar.OnCommand(c.id));
    WinMessage_PumpPosted();
    CHouse* house = Selected().GetHouse();
    EXPECT_EQ(c.id == 3365 ? house->IsWorkerLightning() : house->IsTechLightning(), c.given);
    EXPECT_EQ(g_Player.GetMoney(), c.given ? c.money - 75000 : c.money);
    EXPECT_EQ(posted.size(), c.given ? 1u : 0u);
  }
}

TEST_F(BarMenuStructuresTest, TheBankMeterShowsOnTheDefaultPlateOnly) {
  g_MapMgr.InitPlotHouse(0, kModelBank, 1, false, false);
  ASSERT_TRUE(Selected().StartInterestJob());
  ASSERT_TRUE(g_Bar.SetMenu(15, false));
  ASSERT_EQ(engine.Count(kBarIncomeMeterSpriteId), 1);
  ASSERT_EQ(engine.Count(kBarIncomeMeterBackSpriteId), 1);
  EXPECT_FALSE(Hidden(kBarIncomeMeterSpriteId));
  EXPECT_TRUE(PlateLog().HasKey("FIS_BUILDING_7"));
  Hover(3361);
  EXPECT_TRUE(Hidden(kBarIncomeMeterSpriteId));
  EXPECT_TRUE(Hidden(kBarIncomeMeterBackSpriteId));
  EXPECT_TRUE(PlateLog().HasKey("FIS_BUILDING_3"));
  MovePointer(-100, -100);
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
  g_MapMgr.InitPlotHouse(0, kModelWorkshop, 0, false, false);
  ASSERT_TRUE(g_Bar.SetMenu(15, false));
  ASSERT_TRUE(Control(3361)->IsDisabled());
  Hover(3361);
  EXPECT_TRUE(PlateLog().HasKey("FIS_BUILDING_4"));
  EXPECT_FALSE(PlateLog().HasKey("FIS_BUILDING_3"));
  EXPECT_TRUE(Menu()->OnDisabledButtonClick(3361));
  EXPECT_EQ(g_Worker.m_Topics, std::vector<std::string>{"Worker_CantDemolishBuilding"});
  // Silent while the tutorial runs.
  g_Worker.ResetStandIn();
  SetLevel(1, 1);
  g_TipMgr.m_bTutorialActive = true;
  EXPECT_TRUE(Menu()->OnDisabledButtonClick(3361));
  EXPECT_TRUE(g_Worker.m_Topics.empty());
}

}  // namespace
