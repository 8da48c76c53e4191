// The badges beside a building on the memory display device with the game clock stepped by hand:
// where each stands in the column, when it shows, which picture it takes, and its fades.
#include "game/mapview/HouseBadgeLogics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "PlotOverlayFixture.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/House.h"

namespace {

// Tests the badge logics by putting a house, its plot and its job into a state, adding a badge
// sprite, stepping the clock and reading back visibility, picture, frame and position. Positions
// are offsets from the plot's own point, 300,400 for plot 0 and 600,60 for plot 1. House state is
// renewed through Model, while job and prime mark sit on the plot and outlive it, so a test that
// reuses a plot has to reset them itself.
class HouseBadge : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    for (const char* set : {"GAME_HOUSES_ICONS_INSPECTED", "GAME_HOUSES_ICONS_STATIONED", "GAME_HOUSES_ICONS_PERMIT",
                            "GAME_HOUSES_ICONS_DONATE", "GAME_HOUSES_ICONS_LIGHTNING", "GAME_HOUSES_ICONS_APPEAL_POS_RING",
                            "GAME_HOUSES_ICONS_APPEAL_NEG_RING", "GAME_HOUSES_ICONS_PRIME"})
      AddSet(set, 0);
    // The number passed matches the highest frame expected from a set: 19 is reached by appeal 95,
    // and 5 in the sets below by the medic job. Sets added with 0 are only expected to show frame
    // 0.
    for (const char* set : {"GAME_HOUSES_ICONS_APPEAL_POS", "GAME_HOUSES_ICONS_APPEAL_NEG"}) AddSet(set, 19);
    for (const char* set : {"GAME_HOUSES_ICONS_UPGRADES", "GAME_HOUSES_ICONS_SAVERS"}) AddSet(set, 4);
    for (const char* set : {"GAME_HOUSES_ICONS_WORKERS", "GAME_HOUSES_ICONS_TECHS", "GAME_HOUSES_ICONS_DRIVE",
                            "GAME_HOUSES_ICONS_WORKERS_LIGHTNING", "GAME_HOUSES_ICONS_TECHS_LIGHTNING"})
      AddSet(set, 5);
  }
  static CHouse* House() { return Plot(0)->GetHouse(); }
  // Starts the house afresh, so setups call it before setting flags. The cases without appeal or
  // speed-up rely on it to drop what an earlier case left on the same house.
  static void Model(int model) { ASSERT_TRUE(House()->Init(0, model, 1)); }
};

TEST_F(HouseBadge, FadingBadgesTakeTheirSlotAndShowWhileTheirConditionHolds) {
  struct Case {
    const char* what;
    const char* logic;
    std::function<void()> setup;
    bool shown;
    const char* set;  // when shown
    int frame, dx, dy;
  };
  // Slots in the column are 26 apart: dy 55 is the lowest, then 29, then 3. An inspected badge
  // moves from 55 to 3 when both appeal and prime lie below it. The donation badge starts at 29
  // even with no other state set. Appeal frames step by 5 points of its size: 37 gives 7, 4 gives
  // 0 and 95 gives 19.
  const Case cases[] = {
      {"inspected", "HouseInspectedLogic", [] { Model(1); House()->SetInspected(); }, true,
       "GAME_HOUSES_ICONS_INSPECTED", 0, -60, 55},
      {"inspected below prime and appeal", "HouseInspectedLogic",
       [] { Model(1); House()->SetInspected(); House()->SetAppeal(10); Plot(0)->SetPrime(1); }, true,
       "GAME_HOUSES_ICONS_INSPECTED", 0, -60, 3},
      {"power plant staffed", "HouseInspectedLogic", [] { Model(37); House()->SetHasTechs(true); }, true,
       "GAME_HOUSES_ICONS_STATIONED", 0, -60, 55},
      {"power plant inspected but not staffed", "HouseInspectedLogic", [] { Model(37); House()->SetInspected(); }, false, nullptr, 0, 0, 0},
      {"inspected while knocked down", "HouseInspectedLogic",
       [] { Model(1); House()->SetInspected(); StartJob(0, kJobDemolish, true); }, false, nullptr, 0, 0, 0},
      {"permit", "HousePermitLogic", [] { Model(1); House()->SetHasPermit(); }, true, "GAME_HOUSES_ICONS_PERMIT", 0,
       -60, 55},
      {"permit, inspected and prime", "HousePermitLogic",
       [] { Model(1); House()->SetHasPermit(); House()->SetInspected(); Plot(0)->SetPrime(1); }, true,
       "GAME_HOUSES_ICONS_PERMIT", 0, -60, 3},
      {"permit, inspected only", "HousePermitLogic",
       [] { Model(1); House()->SetHasPermit(); House()->SetInspected(); }, true, "GAME_HOUSES_ICONS_PERMIT", 0, -60,
       29},
      {"donating", "HouseDonateLogic", [] { Model(7); House()->SetDonating(); }, true, "GAME_HOUSES_ICONS_DONATE", 0,
       -60, 29},
      {"donating on a prime lot", "HouseDonateLogic", [] { Model(7); House()->SetDonating(); Plot(0)->SetPrime(1); },
       true, "GAME_HOUSES_ICONS_DONATE", 0, -60, 3},
      {"appeal -37", "HouseAppealLogic", [] { Model(1); House()->SetAppeal(-37); }, true,
       "GAME_HOUSES_ICONS_APPEAL_NEG", 7, -47, 55},
      {"appeal 4", "HouseAppealLogic", [] { Model(1); House()->SetAppeal(4); }, true, "GAME_HOUSES_ICONS_APPEAL_POS",
       0, -47, 55},
      {"appeal on a prime lot", "HouseAppealLogic", [] { Model(1); House()->SetAppeal(95); Plot(0)->SetPrime(1); },
       true, "GAME_HOUSES_ICONS_APPEAL_POS", 19, -47, 29},
      {"no appeal", "HouseAppealLogic", [] { Model(1); }, false, nullptr, 0, 0, 0},
      {"ring of a building", "HouseAppealRingLogic", [] { Model(7); House()->SetAppeal(20); Plot(0)->SetPrime(1); },
       true, "GAME_HOUSES_ICONS_APPEAL_POS_RING", 0, -57, 55},
      {"no ring on a house", "HouseAppealRingLogic", [] { Model(1); House()->SetAppeal(20); }, false, nullptr, 0, 0, 0},
      {"worker speed-up", "HouseLightningLogic", [] { Model(1); House()->SetWorkerLightning(); }, true,
       "GAME_HOUSES_ICONS_LIGHTNING", 0, -58, 55},
      {"tech speed-up below prime", "HouseLightningLogic",
       [] { Model(1); House()->SetTechLightning(); Plot(0)->SetPrime(1); }, true, "GAME_HOUSES_ICONS_LIGHTNING", 0,
       -58, 29},
      {"no speed-up", "HouseLightningLogic", [] { Model(1); }, false, nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The demolition and prime cases leave their state on the plot, which would hide or shift the
    // badges of later cases.
    Plot(0)->GetJob()->Clear();
    Plot(0)->SetPrime(0);
    c.setup();
    CSprite* badge = AddOverlay(5520, 105, c.logic, 0);
    ASSERT_NE(badge, nullptr);
    // Long enough for the first hidden call and the whole 200 ms fade in, so a shown badge must
    // already have its alpha flag cleared.
    Run(300);
    EXPECT_EQ(Shown(badge), c.shown);
    // Hidden cases carry a null set and zero offsets as fillers, so picture and place are compared
    // only for shown badges.
    if (c.shown) {
      EXPECT_FALSE(badge->IsDrawFlagSet(DRAWF_ALPHA));
      EXPECT_STREQ(SetName(badge), c.set);
      EXPECT_EQ(badge->GetImageIndex(), c.frame);
      EXPECT_EQ(badge->GetX(), 300 + c.dx);
      EXPECT_EQ(badge->GetY(), 400 + c.dy);
    }
    // The clock runs on after the removal so that the old badge is gone before the next case adds
    // one with the same ID.
    badge->Remove();
    Run(50);
  }
}

// Follows one badge through a full cycle. Alpha counts transparency here: a fade in ends at 0, and
// the draw flag is set only while a fade runs.
TEST_F(HouseBadge, FadesInWhenTheConditionComesAndOutWhenItGoes) {
  Model(1);
  CSprite* badge = AddOverlay(5520, 105, "HouseLightningLogic", 0);
  Run(100);
  EXPECT_FALSE(Shown(badge));
  House()->SetWorkerLightning();
  Run(50);  // counted as shown, still hidden for this call
  EXPECT_FALSE(Shown(badge));
  Run(100);  // half of the 200 ms fade in
  EXPECT_TRUE(Shown(badge));
  EXPECT_TRUE(badge->IsDrawFlagSet(DRAWF_ALPHA));
  EXPECT_GT(badge->GetAlphaValue(), 0);
  EXPECT_LT(badge->GetAlphaValue(), 255);
  // With the 100 ms before, 250 ms have passed, more than the 200 ms the fade in takes.
  Run(150);
  EXPECT_FALSE(badge->IsDrawFlagSet(DRAWF_ALPHA));
  EXPECT_EQ(badge->GetAlphaValue(), 0);

  House()->ClearWorkerLightning();
  Run(300);  // the fade out takes 500 ms: still on screen
  EXPECT_TRUE(Shown(badge));
  EXPECT_GT(badge->GetAlphaValue(), 0);
  // 600 ms in total passes the 500 ms fade out, after which the sprite is hidden and the alpha
  // flag dropped again.
  Run(300);
  EXPECT_FALSE(Shown(badge));
  EXPECT_FALSE(badge->IsDrawFlagSet(DRAWF_ALPHA));

  // The clock wrapping past zero in the middle of a fade ends it on time.
  g_dwGameTime = 0xFFFFFFFFu - 60;
  // The clock reaches zero 61 ms from here, inside the fade. A fade begun at 0xFFFFFFC3 ends 200
  // ms later at 0x8B, so its progress must come from an unsigned difference, not from comparing
  // times directly.
  House()->SetWorkerLightning();
  Run(300);
  EXPECT_TRUE(Shown(badge));
  EXPECT_FALSE(badge->IsDrawFlagSet(DRAWF_ALPHA));
}

// These overlays appear without a fade, so a single 50 ms run is enough before each check.
TEST_F(HouseBadge, LevelBadgesWorkersAndPrimeMark) {
  Model(1);
  CSprite* upgrade = AddOverlay(5501, 100, "HouseUpgradeLogic", 0);
  CSprite* saver = AddOverlay(5525, 98, "HouseSaverLogic", 0);
  Run(50);
  for (CSprite* s : {upgrade, saver}) {
    EXPECT_TRUE(Shown(s));
    EXPECT_EQ(s->GetImageIndex(), 0);  // level 0 shows frame 0
    EXPECT_EQ(s->GetX(), 300 - 9);
  }
  EXPECT_EQ(upgrade->GetY(), 400 + 72);
  EXPECT_EQ(saver->GetY(), 400 + 57);
  House()->SetUpgradeActive(0, true);
  House()->SetUpgradeActive(1, true);
  Run(50);
  EXPECT_EQ(upgrade->GetImageIndex(), House()->GetUpgradeLevel());
  // Rules out a pass in which the level and the frame both stayed at 0.
  EXPECT_GT(upgrade->GetImageIndex(), 0);
  StartJob(0, kJobDemolish, false);
  Run(50);
  EXPECT_TRUE(Shown(upgrade)) << "the crew has not arrived";
  // Only a started demolition hides the level badges; the job's mere presence does not.
  Plot(0)->GetJob()->StartJob();
  Run(50);
  EXPECT_FALSE(Shown(upgrade));
  EXPECT_FALSE(Shown(saver));

  // The workers icon: what the job sends, never hidden.
  struct Case {
    int type, workers, techs;
    bool speedUp, arrived;
    const char* set;
    int frame;
  } cases[] = {{kJobNone, 0, 0, false, false, "GAME_HOUSES_ICONS_WORKERS", 0},
               {kJobRepair, 2, 0, false, true, "GAME_HOUSES_ICONS_WORKERS", 2},
               {kJobRepair, 2, 0, true, true, "GAME_HOUSES_ICONS_WORKERS_LIGHTNING", 2},
               {kJobUpgrade, 0, 3, false, true, "GAME_HOUSES_ICONS_TECHS", 3},
               {kJobUpgrade, 0, 3, true, true, "GAME_HOUSES_ICONS_TECHS_LIGHTNING", 3},
               {kJobFire, 1, 0, false, false, "GAME_HOUSES_ICONS_WORKERS", 0},
               {kJobFire, 1, 0, false, true, "GAME_HOUSES_ICONS_DRIVE", 3},
               {kJobPolice, 1, 0, false, true, "GAME_HOUSES_ICONS_DRIVE", 4},
               {kJobMedic, 1, 0, false, true, "GAME_HOUSES_ICONS_DRIVE", 5}};
  // One icon serves all cases, so set and frame have to change both ways. Normally the frame is
  // the number sent, 2 workers giving frame 2, and a speed-up swaps only the set. Fire, police and
  // medic jobs use the drive set's frames 3, 4 and 5 once arrived; before that the fire job shows
  // workers frame 0.
  CSprite* workers = AddOverlay(5504, 105, "HouseWorkersLogic", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.techs * 10 + c.speedUp);
    CHouseJob* job = Plot(0)->GetJob();
    job->Clear();
    if (c.type != kJobNone) {
      ASSERT_TRUE(job->Init(0, c.type, 0, 10000, c.workers, c.techs, c.speedUp));
      if (c.arrived) job->StartJob();
      // The displayed counts are raised separately from the crew numbers given to Init, here to
      // the same values.
      for (int i = 0; i < c.workers; ++i) job->IncNumDisplayWorkers();
      for (int i = 0; i < c.techs; ++i) job->IncNumDisplayTechs();
    }
    Run(50);
    EXPECT_TRUE(Shown(workers));
    EXPECT_STREQ(SetName(workers), c.set);
    EXPECT_EQ(workers->GetImageIndex(), c.frame);
    EXPECT_EQ(workers->GetX(), 300 + 50);
    EXPECT_EQ(workers->GetY(), 400 + 62);
  }

  // The prime mark stays only on a prime lot.
  ASSERT_NE(AddOverlay(5511, 105, "HousePrimeLogic", 0), nullptr);
  // Plot 0 is not prime, so its mark removes itself. Having none left also makes the count of 1
  // below mean plot 1's mark alone.
  Run(50);
  EXPECT_EQ(Utils_GetNumSpritesWithID(5511), 0);
  Plot(1)->SetPrime(1);
  CSprite* prime = AddOverlay(5511, 105, "HousePrimeLogic", 1);
  Run(50);
  ASSERT_EQ(Utils_GetNumSpritesWithID(5511), 1);
  EXPECT_TRUE(Shown(prime));
  EXPECT_STREQ(SetName(prime), "GAME_HOUSES_ICONS_PRIME");
  EXPECT_EQ(prime->GetX(), 600 - 57);
  EXPECT_EQ(prime->GetY(), 60 + 55);
}

// Sprites added straight to the manager, not through AddOverlay, have no plot. Their logics must
// stay in state 0 and leave the sprite at its own x of 10 instead of moving it into a column.
TEST_F(HouseBadge, WithoutAPlotNothingHappens) {
  for (const char* logic : {"HouseUpgradeLogic", "HouseWorkersLogic", "HousePrimeLogic", "HouseInspectedLogic",
                            "HouseAppealRingLogic"}) {
    SCOPED_TRACE(logic);
    CSprite* s = g_Vex.GetDynamicMgr()->AddSprite(5530, 10, 20, 105, logic, 0);
    ASSERT_NE(s, nullptr);
    Run(100);
    EXPECT_EQ(s->GetLogic()->GetState(), 0u);
    EXPECT_EQ(s->GetX(), 10);
    s->Remove();
    Run(50);
  }
}

}  // namespace
