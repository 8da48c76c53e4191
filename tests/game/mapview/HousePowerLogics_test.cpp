// The power-plant pictures on the memory display device with the game clock stepped by hand: when
// a plant counts as down, the ON and OFF sets of solar and hydro plants, the nuclear plant's fades,
// the wind turbine's blades, and the sprite hidden on other buildings and during a demolition.
#include "game/mapview/HousePowerLogics.h"

#include <gtest/gtest.h>

#include "PlotOverlayFixture.h"
#include "game/mapview/MapDisplay.h"
#include "game/town/House.h"
#include "vex/VexObj.h"

namespace {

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
  Run(1000);  // faded in over 950 ms
  EXPECT_TRUE(Shown(s));
  EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA));
  Plot(0)->SetStateSpecial(kPlotFixing);
  Run(250);
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA)) << "fading out over 500 ms";
  EXPECT_EQ(SetName(s), Set(40, "ON"));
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

namespace {

// The wind turbine's blades run on delays between calls, so the engine is told of the time.
class WindTurbine : public HousePower {
 protected:
  void TearDown() override {
    CVexObj::s_timeDelta = 0;
    g_dwDeltaTime = 0;
    HousePower::TearDown();
  }
  static void Tick(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 10) {
      g_dwGameTime += 10;
      CVexObj::s_timeDelta = 10;
      g_dwDeltaTime = 10;
      g_Vex.UpdateObjects(0);
    }
  }
};

TEST_F(WindTurbine, SpeedsUpWandersAndSlowsToAStopWhenThePowerGoes) {
  AddSet(Set(37, "ON").c_str(), 4);
  AddSet(Set(37, "OFF").c_str(), 1);
  ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 37, 1));
  Plot(0)->SetStateSpecial(0);
  CSprite* s = AddOverlay(5523, 10, "HousePowerLogic", 0);
  CLogic* logic = s->GetLogic();
  Tick(150);
  EXPECT_TRUE(Shown(s));
  EXPECT_EQ(SetName(s), Set(37, "ON"));
  EXPECT_EQ(logic->GetState(), 38013u);
  EXPECT_GE(logic->GetTimeDelay() + 10, 85u) << "about 100 ms a frame at the start";
  Tick(700);
  EXPECT_LT(logic->GetTimeDelay(), 75u) << "faster towards 50";
  Tick(600);
  EXPECT_EQ(logic->GetState(), 38017u) << "up to speed";
  EXPECT_EQ(logic->m_nParam3, 50);
  Tick(5000);
  EXPECT_GE(logic->m_nParam2, 25);
  EXPECT_LE(logic->m_nParam2, 70);

  // Down: slows to 100 ms a frame over 350 ms and stops on the first frame with the OFF set.
  Plot(0)->SetStateSpecial(kPlotFixing);
  Tick(200);
  EXPECT_EQ(logic->GetState(), 38015u);
  EXPECT_EQ(SetName(s), Set(37, "ON"));
  Tick(800);
  EXPECT_EQ(SetName(s), Set(37, "OFF"));
  EXPECT_EQ(logic->GetState(), 38019u);

  // Power back: the ON set speeds up again.
  Plot(0)->SetStateSpecial(0);
  Tick(100);
  EXPECT_EQ(SetName(s), Set(37, "ON"));
  EXPECT_EQ(logic->GetState(), 38013u);
}

}  // namespace
