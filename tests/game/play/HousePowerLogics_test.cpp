// The power-plant pictures on the memory display device with the game clock stepped by hand: when
// a plant counts as down, the ON and OFF sets of solar and hydro plants, the nuclear plant's fades,
// and the sprite hidden on other buildings and during a started demolition.
#include "game/play/HousePowerLogics.h"

#include <gtest/gtest.h>

#include "PlotOverlayFixture.h"
#include "game/play/MapDisplay.h"
#include "game/town/House.h"

namespace {

// Each test puts a house model on plot 0, adds the power overlay sprite to it, changes the plot's
// special state or job, and runs the clock before looking at the sprite. The picture set's name
// tells which look was chosen, and the alpha draw flag tells whether a fade is under way. The map
// display is started after the base fixture and ended before it.
class HousePower : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    ASSERT_TRUE(g_MapMgr.GetMapDisplay()->Init("BACKGROUND01", "normal"));
    for (int model : {38, 39, 40})
      for (const char* kind : {"ON", "OFF"})
        AddSet(("MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(model) + "_POWER" + kind).c_str(), 3);
  }
  void TearDown() override {
    g_MapMgr.GetMapDisplay()->Term();
    PlotOverlayFixture::TearDown();
  }
  static std::string Set(int model, const char* kind) {
    return "MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(model) + "_POWER" + kind;
  }
};

TEST_F(HousePower, DownInABlackoutAfterTwoSecondsOfBreakdownAndWhileFixed) {
  EXPECT_FALSE(IsPlotPowerDown(nullptr));
  CMapPlot* plot = Plot(0);
  // The breakdown limit is exclusive: 2000 ms in the state still counts as running and 2001 ms as
  // down. Fixing counts as down from its first moment, with no such wait.
  struct Case {
    int state;
    DWORD inState;
    bool down;
  } cases[] = {{0, 0, false}, {kPlotBreakdown, 2000, false}, {kPlotBreakdown, 2001, true}, {kPlotFixing, 0, true}};
  for (const Case& c : cases) {
    plot->SetStateSpecial(c.state);
    plot->SetStateTime(c.inState);
    EXPECT_EQ(IsPlotPowerDown(plot), c.down) << c.state << " " << c.inState;
  }
}

TEST_F(HousePower, SolarAndHydroSwitchBetweenTheirSets) {
  for (int model : {38, 39}) {
    SCOPED_TRACE(model);
    ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, model, 1));
    Plot(0)->SetStateSpecial(0);
    CSprite* s = AddOverlay(5523, 10, "HousePowerLogic", 0);
    // The state changes above are seen by the sprite when its logic next runs, so time must pass
    // before each check.
    Run(100);
    EXPECT_TRUE(Shown(s));
    EXPECT_EQ(SetName(s), Set(model, "ON"));
    EXPECT_EQ(s->GetClipRect().bottom, 636);
    Plot(0)->SetStateSpecial(kPlotFixing);
    Run(100);
    EXPECT_TRUE(Shown(s));
    EXPECT_EQ(SetName(s), Set(model, "OFF"));
    Plot(0)->SetStateSpecial(0);
    Run(100);
    EXPECT_EQ(SetName(s), Set(model, "ON"));
    // A started demolition hides it.
    ASSERT_TRUE(Plot(0)->GetJob()->Init(0, kJobDemolish, 0, 10000, 1, 0, false));
    Plot(0)->GetJob()->StartJob();
    Run(50);
    EXPECT_FALSE(Shown(s));
    // Clearing the job and removing the sprite leaves plot 0 free for the next model in the loop.
    Plot(0)->GetJob()->Clear();
    s->Remove();
    Run(50);
  }
}

TEST_F(HousePower, NuclearFadesItsRunningPictureInAndOut) {
  ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 40, 1));
  CSprite* s = AddOverlay(5523, 10, "HousePowerLogic", 0);
  Run(100);
  EXPECT_EQ(SetName(s), Set(40, "ON"));
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA));
  // With the 100 ms already run this makes 1100 ms, past the end of the 950 ms fade, so the alpha
  // flag must be gone.
  Run(1000);  // faded in over 950 ms
  EXPECT_TRUE(Shown(s));
  EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA));
  Plot(0)->SetStateSpecial(kPlotFixing);
  // Half of the 500 ms fade: the ON picture is still the one shown, now with alpha, although the
  // plant is already down.
  Run(250);
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA)) << "fading out over 500 ms";
  EXPECT_EQ(SetName(s), Set(40, "ON"));
  // 650 ms after the change the fade has ended, and the OFF set stands there opaque.
  Run(400);
  EXPECT_TRUE(Shown(s));
  EXPECT_EQ(SetName(s), Set(40, "OFF"));
  EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA));
}

TEST_F(HousePower, OtherBuildingsHideIt) {
  ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 1, 1));
  CSprite* s = AddOverlay(5523, 10, "HousePowerLogic", 0);
  Run(100);
  EXPECT_FALSE(Shown(s));
  EXPECT_EQ(s->GetLogic()->m_nParam1, 1);
}

}  // namespace
