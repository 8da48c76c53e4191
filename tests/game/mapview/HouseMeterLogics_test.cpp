// The job meter and its fill bar on the memory display device with the game clock stepped by hand:
// when they show, their fades, the bar's cut at the job's completion and the meter's screen limit.
#include "game/mapview/HouseMeterLogics.h"

#include <gtest/gtest.h>

#include "PlotOverlayFixture.h"
#include "game/screenkit/SpriteUtils.h"

namespace {

class HouseMeter : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    for (int n = 1; n <= 2; ++n) ASSERT_NE(g_Vex.GetImageMgr()->AddImage(100, 12, "GAME_HOUSES_METERS_REPAIR", n, 0), nullptr);
  }
  // The meter of plot i at its map point, as the overlay set makes it.
  CSprite* AddMeter(int i) { return AddOverlay(5502, 100, "HouseJobLogic", i); }
  static CSprite* Bar() { return g_Vex.GetDynamicMgr()->GetSpriteFromID(kJobBarSpriteId); }
};

TEST_F(HouseMeter, ShowsOnlyWhileACrewWorksAtAJobWithAMeter) {
  struct Case {
    int type;
    bool crewArrived;
    bool shown;
  } cases[] = {{kJobNone, false, false},
               {kJobRepair, false, false},  // waiting for the crew
               {kJobRepair, true, true},
               {kJobInterest, true, false},  // continuous jobs never show
               {kJobProfit, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.crewArrived);
    g_MapMgr.GetPlotAtIndex(0)->GetJob()->Clear();
    if (c.type != kJobNone) StartJob(0, c.type, c.crewArrived);
    CSprite* meter = AddMeter(0);
    Run(400);
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Shown(meter), c.shown);
    EXPECT_EQ(Shown(Bar()), c.shown);
    Utils_RemoveSpriteID(5502, true);
    Run(50);  // the bar follows its meter
    EXPECT_EQ(Bar(), nullptr);
  }
}

TEST_F(HouseMeter, FadesInAndOutAndCutsTheBarAtTheCompletion) {
  StartJob(0, kJobRepair, true);
  CSprite* meter = AddMeter(0);
  Run(100);
  // Half way into the fade: partly see-through.
  EXPECT_TRUE(meter->IsDrawFlagSet(DRAWF_ALPHA));
  EXPECT_GT(meter->GetAlphaValue(), 0);
  EXPECT_LT(meter->GetAlphaValue(), 255);
  Run(300);
  EXPECT_FALSE(meter->IsDrawFlagSet(DRAWF_ALPHA));
  EXPECT_EQ(meter->GetImageIndex(), 1);
  EXPECT_EQ(Bar()->GetImageIndex(), 2);
  EXPECT_EQ(Bar()->GetY(), meter->GetY() + 8);
  CHouseJob* job = g_MapMgr.GetPlotAtIndex(0)->GetJob();
  for (int percent : {0, 37, 100}) {
    job->SetTime(DWORD(percent) * 100);
    Run(50);
    EXPECT_EQ(Bar()->GetClipRect().right, 300 - 50 + percent) << percent;
  }
  // The job ends: both fade out over 250 ms and hide.
  job->Clear();
  Run(100);
  EXPECT_TRUE(Shown(meter));
  EXPECT_TRUE(meter->IsDrawFlagSet(DRAWF_ALPHA));
  Run(250);
  EXPECT_FALSE(Shown(meter));
  EXPECT_FALSE(Shown(Bar()));
  EXPECT_FALSE(meter->IsDrawFlagSet(DRAWF_ALPHA));
}

TEST_F(HouseMeter, StandsAboveTheBuildingButNeverAboveTheTopLimit) {
  EXPECT_EQ(GetBarAdjust(nullptr), 0);
  EXPECT_EQ(GetBarAdjust(g_MapMgr.GetPlotAtIndex(0)), 32);  // an empty lot
  EXPECT_EQ(GetBarLimitAdjust(0, 40), 12);
  EXPECT_EQ(GetBarLimitAdjust(0, 53), 0);
  StartJob(0, kJobRepair, true);
  StartJob(1, kJobRepair, true);
  CSprite* low = AddMeter(0);
  Run(50);
  EXPECT_EQ(low->GetY(), 400 - 32);
  Utils_RemoveSpriteID(5502, true);
  Run(50);
  CSprite* high = AddMeter(1);  // 60 - 32 would be above the limit
  Run(50);
  EXPECT_EQ(high->GetY(), 52);
}

}  // namespace
