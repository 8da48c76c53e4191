// The work pictures of construction, restoration and landscaping on the memory display device:
// hidden until the crew arrives, the frame by the job's completion (the last from 95 %), hidden
// again when the job ends, a missing set leaving the sprite without a picture, and landscaping
// kept above the paint work of the two models that need it.
#include <gtest/gtest.h>

#include <string>

#include "PlotOverlayFixture.h"
#include "game/mapview/HousePictureLogics.h"
#include "game/mapview/MapDisplay.h"
#include "game/town/House.h"

namespace {

class HouseWorkPicture : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    ASSERT_TRUE(g_MapMgr.GetMapDisplay()->Init("BACKGROUND01", "normal"));
    for (int n = 1; n <= 8; ++n) {
      ASSERT_NE(g_Vex.GetImageMgr()->AddImage(8, 8, "MAPS_HOUSES_NORMAL_HOUSE2_CONSTRUCT", n, 0), nullptr);
      ASSERT_NE(g_Vex.GetImageMgr()->AddImage(8, 8, "MAPS_HOUSES_NORMAL_HOUSE1_RESTORE", n, 0), nullptr);
    }
  }
  void TearDown() override {
    g_MapMgr.GetMapDisplay()->Term();
    PlotOverlayFixture::TearDown();
  }
  static void StartWork(int type, int data, bool arrived) {
    CHouseJob* job = Plot(0)->GetJob();
    job->Clear();
    ASSERT_TRUE(job->Init(0, type, data, 10000, 1, 0, false));
    if (arrived) job->StartJob();
  }
};

TEST_F(HouseWorkPicture, FollowsTheJobsCompletion) {
  struct Case {
    const char* logic;
    int type, data;
    const char* set;
  } cases[] = {{"HouseConstructLogic", kJobConstruct, 2, "MAPS_HOUSES_NORMAL_HOUSE2_CONSTRUCT"},
               {"HouseRestoreLogic", kJobRestore, 0, "MAPS_HOUSES_NORMAL_HOUSE1_RESTORE"}};
  ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 1, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logic);
    StartWork(c.type, c.data, false);
    CSprite* s = AddOverlay(5507, 40, c.logic, 0);
    Run(100);
    EXPECT_FALSE(Shown(s)) << "the crew has not arrived";
    EXPECT_EQ(s->GetClipRect().bottom, 636);
    Plot(0)->GetJob()->StartJob();
    // Completion percent -> frame of 1..8, the last from 95 %.
    for (auto [percent, frame] : {std::pair{0, 1}, {50, 4}, {94, 7}, {95, 8}, {100, 8}}) {
      Plot(0)->GetJob()->SetTime(DWORD(percent) * 100);
      Run(50);
      EXPECT_TRUE(Shown(s)) << percent;
      EXPECT_STREQ(SetName(s), c.set);
      EXPECT_EQ(s->GetImageIndex(), frame) << percent;
    }
    Plot(0)->GetJob()->Clear();
    Run(50);
    EXPECT_FALSE(Shown(s));
    s->Remove();
    Run(50);
  }

  // A job of another kind, or a model without a landscaping set: nothing shows.
  StartWork(kJobRepair, 0, true);
  CSprite* construct = AddOverlay(5507, 40, "HouseConstructLogic", 0);
  StartWork(kJobLandscape, 0, true);
  CSprite* land = AddOverlay(5518, 12, "HouseLandscapeLogic", 0);
  Run(100);
  EXPECT_FALSE(Shown(construct));
  EXPECT_FALSE(Shown(land));
}

// The paint wipe: the new colour's frame, revealed from the picture's left edge by the job's
// completion (all of it at 97 %), the trims of model 1 taken off.
TEST_F(HouseWorkPicture, PaintIsWipedInWithTheJob) {
  AddHouse(1, true);
  AddHouse(2, true);
  int left = -1, right = -1;
  GetPaintClipAdjustmentsForHouseModel(1, &left, &right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 9);
  GetPaintClipAdjustmentsForHouseModel(2, &left, &right);
  EXPECT_EQ(right, 0);
  struct Case {
    int model, percent, clipRight;  // the picture is 10 wide, half width 5, at x 300
  } cases[] = {{2, 0, 295}, {2, 50, 300}, {2, 97, 305}, {2, 100, 305}, {1, 50, 295}, {1, 97, 296}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model * 1000 + c.percent);
    ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, c.model, 1));
    StartWork(kJobPaint, 4, true);
    CSprite* s = AddOverlay(5517, 10, "HousePaintLogic", 0);
    Plot(0)->GetJob()->SetTime(DWORD(c.percent) * 100);
    Run(100);
    EXPECT_TRUE(Shown(s));
    EXPECT_STREQ(SetName(s), ("GAME_HOUSES_MODELS_COMMON_HOUSE" + std::to_string(c.model) + "_PAINT").c_str());
    EXPECT_EQ(s->GetImageIndex(), 4) << "the new colour";
    EXPECT_EQ(s->GetClipRect().right, c.clipRight);
    EXPECT_EQ(s->GetClipRect().bottom, 767);
    Plot(0)->GetJob()->Clear();
    Run(50);
    EXPECT_FALSE(Shown(s));
    s->Remove();
    Run(50);
  }
}

// Painting a landscaped model 4 or 6 keeps its finished landscaping above the paint work until
// the job ends; other models, or an unlandscaped house, leave it to the map picture.
TEST_F(HouseWorkPicture, LandscapingStaysAbovePaintOnModelsFourAndSix) {
  struct Case {
    int model;
    bool landscaped, above;
  } cases[] = {{4, true, true}, {6, true, true}, {5, true, false}, {4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model * 10 + c.landscaped);
    const std::string set = "MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(c.model) + "_LANDSCAPE";
    if (!g_Vex.GetImageMgr()->GetImageSet(set.c_str())) {
      for (int n = 1; n <= 5; ++n) ASSERT_NE(g_Vex.GetImageMgr()->AddImage(8, 8, set.c_str(), n, 0), nullptr);
    }
    ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, c.model, 1));
    Plot(0)->GetHouse()->SetLandscaped(c.landscaped);
    StartWork(kJobPaint, 3, true);
    CSprite* land = AddOverlay(5518, 12, "HouseLandscapeLogic", 0);
    Run(100);
    EXPECT_EQ(Shown(land), c.above);
    if (c.above) {
      EXPECT_EQ(SetName(land), set);
      EXPECT_EQ(land->GetImageIndex(), 5) << "the finished landscaping";
    }
    Plot(0)->GetJob()->SetTime(5000);
    Run(100);
    EXPECT_EQ(Shown(land), c.above) << "through the whole job";
    Plot(0)->GetJob()->Clear();
    Run(100);
    EXPECT_FALSE(Shown(land));
    EXPECT_EQ(Plot(0)->GetHouse()->IsLandscaped(), c.landscaped);
    land->Remove();
    Run(50);
  }
}

}  // namespace
