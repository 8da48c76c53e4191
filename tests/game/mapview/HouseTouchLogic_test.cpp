// The appeal-circle outline on the memory display device: shown on touched lots and houses with
// the frame of the centre's appeal sign, hidden on untouched plots, other buildings, the hovered
// plot and outside the playing sub-state, and following a construction's model.
#include "game/mapview/HouseTouchLogic.h"

#include <gtest/gtest.h>

#include <string>

#include "PlotOverlayFixture.h"
#include "game/play/PlayState.h"
#include "game/town/House.h"
#include "game/town/RadiusMgr.h"

namespace {

class HouseTouch : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    // Three plots: the second 100 px from the first, the third far away.
    const std::string text =
        "[Plots]\nNumPlots=3\n[Plot 1]\nxMap=300\nyMap=400\n[Plot 2]\nxMap=400\nyMap=400\n"
        "[Plot 3]\nxMap=900\nyMap=100\n";
    CFenInfo info;
    ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size())));
    g_MapMgr.Term();
    ASSERT_TRUE(g_MapMgr.InitPlotsFromInfo(info));
    for (int i = 0; i < 3; ++i) {
      Plot(i)->GetSprites()->Term();
      ASSERT_TRUE(Plot(i)->GetHouse()->Init(i, 0, 0));
    }
    g_Vex.UpdateObjects(0);
    for (int m : {0, 3, 7}) AddSet(("GAME_HOUSES_MOUSE_HOVER_HOUSE" + std::to_string(m)).c_str(), 3);
    g_nPlaySubState = 2;
  }
  void TearDown() override {
    g_RadiusMgr.Deactivate();
    g_MapMgr.ClearHoverPlot();
    g_nPlaySubState = 1;
    PlotOverlayFixture::TearDown();
  }
  static void Preview(int model) {
    g_RadiusMgr.SetHoverModel(model);
    ASSERT_TRUE(g_RadiusMgr.ActivateCenterPlot(Plot(0), 2));
  }
};

TEST_F(HouseTouch, ShowsOnTouchedLotsAndHousesWithTheAppealsFrame) {
  CSprite* near = AddOverlay(5512, 120, "HouseTouchLogic", 1);
  CSprite* far = AddOverlay(5512, 120, "HouseTouchLogic", 2);
  Run(100);
  EXPECT_FALSE(Shown(near)) << "no circle";

  Preview(26);  // +20
  ASSERT_TRUE(g_RadiusMgr.IsTouchedPlot(Plot(1)));
  ASSERT_FALSE(g_RadiusMgr.IsTouchedPlot(Plot(2)));
  Run(100);
  EXPECT_TRUE(Shown(near));
  EXPECT_FALSE(Shown(far));
  EXPECT_STREQ(SetName(near), "GAME_HOUSES_MOUSE_HOVER_HOUSE0");
  EXPECT_EQ(near->GetImageIndex(), 2u);
  EXPECT_EQ(near->GetX(), Plot(1)->GetMapX());

  g_RadiusMgr.Deactivate();
  Preview(7);  // -20
  Run(100);
  EXPECT_EQ(near->GetImageIndex(), 3u);

  // Hidden on the hovered plot and outside the playing sub-state.
  g_MapMgr.SetHoverPlot(Plot(1));
  Run(50);
  EXPECT_FALSE(Shown(near));
  g_MapMgr.ClearHoverPlot();
  Run(50);
  EXPECT_TRUE(Shown(near));
  g_nPlaySubState = 3;
  Run(100);
  EXPECT_FALSE(Shown(near));
  g_nPlaySubState = 2;
  Run(100);
  EXPECT_TRUE(Shown(near));

  // A started construction outlines the model being built.
  ASSERT_TRUE(Plot(1)->GetJob()->Init(1, kJobConstruct, 3, 10000, 1, 0, false));
  Plot(1)->GetJob()->StartJob();
  Run(50);
  EXPECT_STREQ(SetName(near), "GAME_HOUSES_MOUSE_HOVER_HOUSE3");

  // Neither a lot nor a house: hidden.
  Plot(1)->GetJob()->Clear();
  ASSERT_TRUE(Plot(1)->GetHouse()->Init(1, 7, 1));
  ASSERT_NE(Plot(1)->GetHouseType(), 0);
  ASSERT_NE(Plot(1)->GetHouseType(), 1);
  Run(100);
  EXPECT_FALSE(Shown(near));
}

}  // namespace
