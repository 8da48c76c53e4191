// The appeal circle: when it is shown, for which plot and sign, its preview for construction
// menus, its save record, and its sprite's pulse on a headless engine.
#include "TownScenario.h"
#include "framework/HeadlessVex.h"
#include "game/town/RadiusMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Sprite.h"

namespace {

class RadiusRules : public TownScenario {
 protected:
  void TearDown() override {
    g_RadiusMgr.Clear();
    TownScenario::TearDown();
  }
  void Select(int i) {
    g_MapMgr.SetSelectedPlot(Plot(i));
    g_RadiusMgr.Update();
  }
};

}  // namespace

TEST_F(RadiusRules, SelectedBuildingsWithAppealShowTheCircle) {
  Build(Section(0, 1) + Section(1, 40) + Section(2, 8) + Section(3, 44) + Section(4, 0) + Section(5, 21));
  g_MapMgr.CalculateNeighborhoodAppeal();
  struct {
    int plot;
    bool shown;
    int frame;
  } const cases[] = {{0, false, 0}, {1, true, 2}, {2, true, 2}, {3, true, 1}, {4, false, 0}, {5, false, 0}};
  for (const auto& c : cases) {
    Select(c.plot);
    EXPECT_EQ(g_RadiusMgr.IsActivated(), c.shown) << c.plot;
    EXPECT_EQ(g_RadiusMgr.GetAppealType(), c.frame) << c.plot;
    EXPECT_EQ(g_RadiusMgr.GetRadiusType(), c.shown ? 1 : 0);
  }
  // The reactor's circle touches its row neighbours, not itself.
  Select(1);
  EXPECT_TRUE(g_RadiusMgr.IsTouchedPlot(Plot(0)));
  EXPECT_TRUE(g_RadiusMgr.IsTouchedPlot(Plot(2)));
  EXPECT_FALSE(g_RadiusMgr.IsTouchedPlot(Plot(1)));
  EXPECT_FALSE(g_RadiusMgr.IsTouchedPlot(nullptr));
  // Selecting a house moves nothing; the circle goes as the selection leaves the centre.
  Select(0);
  EXPECT_FALSE(g_RadiusMgr.IsActivated());
}

TEST_F(RadiusRules, AConstructionMenuPreviewsAModelOnTheSelectedLot) {
  Build(Section(0, 1) + Section(1, 0) + Section(2, 1));
  Select(1);
  EXPECT_FALSE(g_RadiusMgr.IsActivated());
  // What the construction menu does on a park button.
  ASSERT_TRUE(g_RadiusMgr.ActivateCenterPlot(Plot(1), 2));
  g_RadiusMgr.SetHoverModel(36);
  EXPECT_EQ(g_RadiusMgr.GetAppealType(), 1);
  EXPECT_EQ(g_RadiusMgr.GetNumTouchedPlots(), 2);
  // Another park button: the same circle, only the model and frame change.
  ASSERT_TRUE(g_RadiusMgr.ActivateCenterPlot(Plot(1), 2));
  g_RadiusMgr.SetHoverModel(40);
  EXPECT_EQ(g_RadiusMgr.GetAppealType(), 2);
  g_RadiusMgr.Update();  // a preview stays while the selection stays
  EXPECT_EQ(g_RadiusMgr.GetRadiusType(), 2);
  // A house button: the menu deactivates.
  g_RadiusMgr.Deactivate();
  EXPECT_FALSE(g_RadiusMgr.IsActivated());
  EXPECT_EQ(g_RadiusMgr.GetHoverModel(), 0);
  EXPECT_FALSE(g_RadiusMgr.ActivateCenterPlot(Plot(0), 1));  // a house has no circle of its own
  EXPECT_FALSE(g_RadiusMgr.ActivateCenterPlot(nullptr, 2));
}

TEST_F(RadiusRules, SaveRecordRoundTripsAndRefusesDamage) {
  Build(Section(0, 1) + Section(1, 40) + Section(2, 1));
  g_MapMgr.CalculateNeighborhoodAppeal();
  Select(1);
  std::vector<BYTE> good(200);
  good.resize(size_t(g_RadiusMgr.Save(good.data(), good.data() + good.size()) - good.data()));
  ASSERT_EQ(good.size(), 20u + 4 * 2);
  g_RadiusMgr.Clear();
  ASSERT_NE(g_RadiusMgr.Load(good.data(), good.data() + good.size()), nullptr);
  EXPECT_EQ(g_RadiusMgr.GetCenterPlot(), Plot(1));
  EXPECT_TRUE(g_RadiusMgr.IsTouchedPlot(Plot(2)));
  std::vector<BYTE> again(200);
  again.resize(size_t(g_RadiusMgr.Save(again.data(), again.data() + again.size()) - again.data()));
  EXPECT_EQ(again, good);

  // A centre flag of 0 leaves no centre, whatever index is stored.
  std::vector<BYTE> noCenter = good;
  noCenter[8] = 0;
  ASSERT_NE(g_RadiusMgr.Load(noCenter.data(), noCenter.data() + noCenter.size()), nullptr);
  EXPECT_FALSE(g_RadiusMgr.IsActivated());

  struct {
    const char* what;
    size_t at;
    int value;
  } const damage[] = {{"type 3", 0, 3}, {"hover model 49", 4, 49}, {"centre beyond the plots", 12, 6},
                      {"count 25", 16, 25}, {"touched beyond the plots", 20, 9}};
  ASSERT_NE(g_RadiusMgr.Load(good.data(), good.data() + good.size()), nullptr);
  for (const auto& d : damage) {
    std::vector<BYTE> bad = good;
    for (int i = 0; i < 4; ++i) bad[d.at + i] = BYTE(DWORD(d.value) >> (8 * i));
    EXPECT_EQ(g_RadiusMgr.Load(bad.data(), bad.data() + bad.size()), nullptr) << d.what;
    EXPECT_EQ(g_RadiusMgr.GetCenterPlot(), Plot(1)) << d.what;
  }
  EXPECT_EQ(g_RadiusMgr.Load(good.data(), good.data() + good.size() - 1), nullptr);
}

// The circle's behaviour on the headless engine.
class RadiusCircle : public HeadlessVexTest {
 protected:
  void SetUp() override {
    HeadlessVexTest::SetUp();
    vex.GetLogicMgr()->AddLogic(RadiusCircleLogic, "RadiusCircleLogic", 0);
    g_LevelMgr.SetLevel(30, 0, 2);
    g_LevelMgr.SetDefaultValues();
    CFenInfo plots, layout;
    const std::string p = kRowPlots;
    const std::string l = "[Plot 1]\nModel=44\nOwner=1\n[Plot 2]\nModel=0\nOwner=1\n";
    ASSERT_TRUE(plots.LoadFromBuf(p.data(), int32_t(p.size())));
    ASSERT_TRUE(layout.LoadFromBuf(l.data(), int32_t(l.size())));
    g_MapMgr.Term();
    ASSERT_TRUE(g_MapMgr.InitPlotsFromInfo(plots));
    ASSERT_TRUE(g_MapMgr.InitLayoutFromInfo(layout));
    g_MapMgr.CalculateNeighborhoodAppeal();
    g_nPlaySubState = 2;
    g_dwGameTime = 1000;
    g_pTownEngine = &vex;
    ASSERT_TRUE(g_RadiusMgr.Init());
    circle = vex.GetDynamicMgr()->GetSpriteFromID(kRadiusCircleSpriteId);
    ASSERT_NE(circle, nullptr);
  }
  void TearDown() override {
    g_RadiusMgr.Term();
    EXPECT_TRUE(circle->IsFlagSet(OBJF_REMOVE));
    g_pTownEngine = nullptr;
    g_MapMgr.Term();
    HeadlessVexTest::TearDown();
  }
  void Advance(DWORD ms) {
    g_dwGameTime += ms;
    vex.UpdateObjects(ms);
  }
  bool Hidden() const { return circle->IsDrawFlagSet(DRAWF_HIDDEN) != 0; }

  CSprite* circle = nullptr;
};

TEST_F(RadiusCircle, PulsesOnTheCentreWhileActive) {
  Advance(0);
  Advance(0);
  EXPECT_TRUE(Hidden());  // nothing to show yet
  g_MapMgr.SetSelectedPlot(g_MapMgr.GetPlotAtIndex(0));
  g_RadiusMgr.Update();
  ASSERT_TRUE(g_RadiusMgr.IsActivated());
  Advance(0);  // idle sees the centre
  Advance(0);  // the first fade starts
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(circle->GetX(), 100);
  EXPECT_EQ(circle->GetY(), 300 + kAppealCenterDy);
  EXPECT_EQ(circle->GetLogic()->m_nParam4, 1);  // an Amphitheater: the positive frame
  EXPECT_EQ(circle->GetAlphaValue(), 0);
  Advance(250);
  EXPECT_EQ(circle->GetAlphaValue(), 50);
  Advance(250);  // the fade ends: on to the way back
  EXPECT_EQ(circle->GetAlphaValue(), 100);
  Advance(0);
  Advance(250);
  EXPECT_EQ(circle->GetAlphaValue(), 50);

  // Outside play the circle hides, and pulses from the start again when play resumes.
  g_nPlaySubState = 5;
  Advance(100);
  EXPECT_TRUE(Hidden());
  g_nPlaySubState = 2;
  Advance(0);
  Advance(0);
  EXPECT_EQ(circle->GetAlphaValue(), 0);

  // A preview on an empty lot sits 11 px lower.
  g_RadiusMgr.ActivateCenterPlot(g_MapMgr.GetPlotAtIndex(1), 2);
  g_RadiusMgr.SetHoverModel(40);
  Advance(10);
  EXPECT_EQ(circle->GetX(), 200);
  EXPECT_EQ(circle->GetY(), 300 + kAppealCenterDy + 11);
  EXPECT_EQ(circle->GetLogic()->m_nParam4, 2);
  g_RadiusMgr.Deactivate();
  Advance(10);
  EXPECT_TRUE(Hidden());
}
