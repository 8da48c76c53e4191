// The demolition picture and its explosion on the memory display device: the picture waits for
// the blast to clear the plot's cell, the frames follow the job with model 1's shared rubble
// frames for the other buildings, and a demolition loaded past its blast shows at once.
#include "game/mapview/HouseDemolishLogics.h"

#include <gtest/gtest.h>

#include <string>

#include "PlotOverlayFixture.h"
#include "../sound/SoundLog.h"
#include "game/mapview/MapDisplay.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/House.h"
#include "game/town/MapGlobals.h"
#include "game/talk/TipMgr.h"
#include "game/talk/MailMgr.h"

namespace {

constexpr DWORD kExploId = 5509;

class HouseDemolish : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    ASSERT_TRUE(g_MapMgr.GetMapDisplay()->Init("BACKGROUND01", "normal"));
    for (int model : {1, 5, 21})
      for (int n = 1; n <= 8; ++n)
        ASSERT_NE(g_Vex.GetImageMgr()->AddImage(8, 8, Set(model).c_str(), n, 0), nullptr);
    g_MailMgr.Term();
    g_MapPostedCommands.clear();
  }
  void TearDown() override {
    g_MapMgr.GetMapDisplay()->Term();
    PlotOverlayFixture::TearDown();
  }
  static std::string Set(int model) { return "MAPS_HOUSES_NORMAL_HOUSE" + std::to_string(model) + "_DEMOLISH"; }
  static void StartDemolition(int model, DWORD elapsed) {
    ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, model, 1));
    CHouseJob* job = Plot(0)->GetJob();
    job->Clear();
    ASSERT_TRUE(job->Init(0, kJobDemolish, 0, 10000, 1, 0, false));
    job->StartJob();
    job->SetTime(elapsed);
  }
};

TEST_F(HouseDemolish, WaitsForTheBlastThenRunsItsFramesWithSharedRubble) {
  SoundLog sounds;
  AddSet("GAME_HOUSES_EXPLO", 9);
  StartDemolition(5, 0);
  CSprite* s = AddOverlay(5508, 35, "HouseDemolishLogic", 0);
  Run(100);
  EXPECT_TRUE(Utils_ExistSpriteID(kExploId));
  EXPECT_FALSE(Shown(s)) << "the blast has not cleared the cell yet";
  EXPECT_EQ(sounds.Count("GAME_HOUSE_DEMOLISHEXPLO"), 1);
  Run(350);
  EXPECT_TRUE(Shown(s)) << "shown from the cell's redraw on";
  EXPECT_STREQ(SetName(s), Set(5).c_str());
  Run(1000);
  EXPECT_FALSE(Utils_ExistSpriteID(kExploId)) << "the blast lasts a second";

  // Percent -> frame of 1..7 for model 5, frames 4 on from model 1's set; own set throughout for
  // models 1 (frames 1..8) and 21.
  struct Case {
    int model, percent, frame, setModel;
  };
  const Case cases[] = {{5, 30, 2, 5}, {5, 60, 4, 1}, {5, 95, 7, 1}, {1, 60, 5, 1},
                        {1, 100, 8, 1}, {21, 60, 4, 21}, {21, 95, 7, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + " at " + std::to_string(c.percent));
    StartDemolition(c.model, 0);
    CSprite* d = AddOverlay(5508, 35, "HouseDemolishLogic", 0);
    Run(500);
    Plot(0)->GetJob()->SetTime(DWORD(c.percent) * 100);
    Run(50);
    EXPECT_TRUE(Shown(d));
    EXPECT_EQ(d->GetImageIndex(), DWORD(c.frame));
    EXPECT_EQ(SetName(d), Set(c.setModel));
    d->Remove();
    Run(1000);
  }
}

TEST_F(HouseDemolish, LoadedPastItsBlastShowsAtOnce) {
  SoundLog sounds;
  AddSet("GAME_HOUSES_EXPLO", 9);
  StartDemolition(5, 1500);  // 15 %
  CSprite* s = AddOverlay(5508, 35, "HouseDemolishLogic", 0);
  Run(100);
  EXPECT_FALSE(Utils_ExistSpriteID(kExploId));
  EXPECT_EQ(sounds.Count("GAME_HOUSE_DEMOLISHEXPLO"), 0);
  EXPECT_TRUE(Shown(s));

  // Without its own set a model takes model 1's.
  StartDemolition(7, 4000);
  CSprite* other = AddOverlay(5508, 35, "HouseDemolishLogic", 0);
  Run(100);
  EXPECT_EQ(SetName(other), Set(1));
  EXPECT_TRUE(Shown(other));
}

TEST_F(HouseDemolish, BlastWithoutItsPictureRetriesAndHoldsThePicture) {
  StartDemolition(5, 0);
  CSprite* s = AddOverlay(5508, 35, "HouseDemolishLogic", 0);
  Run(500);
  EXPECT_TRUE(Utils_ExistSpriteID(kExploId));
  EXPECT_FALSE(Shown(s));
  AddSet("GAME_HOUSES_EXPLO", 9);
  Run(400);
  EXPECT_TRUE(Shown(s));
}

}  // namespace
