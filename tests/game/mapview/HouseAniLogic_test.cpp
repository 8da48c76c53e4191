// The house animation on the memory display device: the model's set, hidden while work replaces
// the picture, and on a shop the decoration fading in with the fancy-shop job at its own depth.
#include "game/mapview/HouseAniLogic.h"

#include <gtest/gtest.h>

#include <string>

#include "PlotOverlayFixture.h"
#include "game/mapview/MapDisplay.h"
#include "game/town/House.h"
#include "game/town/HouseData.h"

namespace {

// Puts one animation sprite on plot 0 and checks it after short clock runs, while the job's type,
// start and elapsed time are set by hand. SetUp opens the map display and adds the animation sets
// of the two models the tests build; TearDown closes that display before the base fixture goes.
class HouseAni : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    ASSERT_TRUE(g_MapMgr.GetMapDisplay()->Init("BACKGROUND01", "normal"));
    for (int model : {2, 16}) AddSet(Set(model).c_str(), 4);
  }
  void TearDown() override {
    g_MapMgr.GetMapDisplay()->Term();
    PlotOverlayFixture::TearDown();
  }
  static std::string Set(int model) { return "MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(model) + "_ANI"; }
  // Type 0 leaves the plot without a job. Every other job gets a length of 10000, so elapsed / 100
  // is the percentage done: 300 is 3 %. A failed ASSERT here ends only this helper, not the
  // calling test.
  static void SetJob(int type, bool started, DWORD elapsed) {
    CHouseJob* job = Plot(0)->GetJob();
    job->Clear();
    if (!type) return;
    ASSERT_TRUE(job->Init(0, type, 0, 10000, 1, 0, false));
    if (started) job->StartJob();
    job->SetTime(elapsed);
  }
};

TEST_F(HouseAni, HiddenWhileWorkReplacesThePicture) {
  ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 2, 1));
  CSprite* s = AddOverlay(5521, 10, "HouseAniLogic", 0);
  struct Case {
    int type;
    bool started, shown;
  } cases[] = {{0, false, true},
               {kJobConstruct, false, false},
               {kJobConstruct, true, false},
               {kJobDemolish, false, true},
               {kJobDemolish, true, false},
               {kJobPaint, true, true}};
  // One sprite lives through all cases, so it must also come back after being hidden, as when an
  // unstarted demolition follows a started construction.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.started);
    SetJob(c.type, c.started, 0);
    Run(50);
    EXPECT_EQ(Shown(s), c.shown);
    EXPECT_EQ(SetName(s), Set(2));
    EXPECT_EQ(s->GetZ(), 10);
  }
}

TEST_F(HouseAni, ShopDecorationFadesInWithTheFancyJobAndStays) {
  ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 16, 1));
  ASSERT_EQ(Plot(0)->GetHouseType(), kHouseTypeShop);
  CSprite* s = AddOverlay(5521, 10, "HouseAniLogic", 0);
  Run(100);
  EXPECT_EQ(s->GetZ(), 4);
  EXPECT_FALSE(Shown(s)) << "no decoration before the job";
  EXPECT_EQ(SetName(s), Set(16));

  SetJob(kJobFancyShop, true, 0);
  Run(100);
  EXPECT_TRUE(Shown(s));
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA));
  EXPECT_EQ(s->GetAlphaValue(), 255);
  // Alpha falls from 255 to 0 as the decoration appears. It follows the job's time, not the clock:
  // 5000 of 10000 gives 128.
  Plot(0)->GetJob()->SetTime(5000);
  Run(50);
  EXPECT_EQ(s->GetAlphaValue(), 128) << "half way in";
  SetJob(0, false, 0);
  Run(50);
  EXPECT_TRUE(Shown(s));
  EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA));

  // A started demolition hides it from 4 % on.
  SetJob(kJobDemolish, true, 300);
  Run(50);
  EXPECT_TRUE(Shown(s));
  Plot(0)->GetJob()->SetTime(400);
  Run(50);
  EXPECT_FALSE(Shown(s));
}

}  // namespace
