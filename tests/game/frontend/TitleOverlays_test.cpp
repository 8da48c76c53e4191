// The title plots' overlay sprites on the headless engine: the job pictures follow the job's
// percentage (and the demolition's change of set and its wait for the burst), the for-sale icon
// pops, settles and fades, the building animation and the power plants show when they should, and
// the landscaping of two models stays in front of a paint job.
#include <gtest/gtest.h>

#include <string>

#include "TitleSpritesFixture.h"
#include "game/frontend/TitleHouseLogics.h"

namespace {

using Row = CTitleHouseSprites::Row;

// Both prefixes are completed with a model number and a suffix, so kHouses + "5_CONSTRUCT" names
// the set MAPS_HOUSES_NORMAL_HOUSE5_CONSTRUCT.
const std::string kHouses = "MAPS_HOUSES_NORMAL_HOUSE";
const std::string kCommon = "GAME_HOUSES_MODELS_COMMON_HOUSE";

// Gives each test the same small picture sets. The last frames expected in the tests come from the
// frame ranges registered here, so changing a range means changing those expectations too.
class TitleOverlayTest : public TitleSpritesTest {
 protected:
  void SetUp() override {
    TitleSpritesTest::SetUp();
    AddSet(kHouses + "5_CONSTRUCT", 1, 20);
    // Model 7 gets no demolition set on purpose: its row in the job table checks the fallback to
    // model 1's pictures, and adding a set here would take that case away.
    for (int model : {1, 2, 37}) AddSet(kHouses + std::to_string(model) + "_DEMOLISH", 1, 10);
    for (int model : {3, 4, 6}) AddSet(kHouses + std::to_string(model) + "_LANDSCAPE", 1, 8);
    // The width of 100 is what the paint rows count on: a picture centred on x 300 spans 250 to
    // 350, the two ends of the wipe.
    for (int model : {1, 3, 4, 6}) AddSet(kCommon + std::to_string(model) + "_PAINT", 1, 5, 100, 80);
    AddSet("GAME_HOUSES_EXPLO", 1, 6);
  }
};

// Each row sets up one job on a fresh plot, brings it to an exact percentage and reads the overlay
// of that job once. The rows sit at the ends of the frame ranges and on both sides of the
// demolition's change of set, where a rounding change shows first.
TEST_F(TitleOverlayTest, JobPicturesFollowTheJobsPercentage) {
  struct Case {
    const char* name;
    int model;
    int job;
    int percent;  // -1: the truck has not arrived yet
    Row row;
    std::string set;  // empty: hidden
    int frame;
    int clipRight;  // 0: not checked
  } const cases[] = {
      {"construct before the truck", 0, kTitleJobConstruct, -1, Row::kConstruct, "", 0, 0},
      {"construct at 0%", 0, kTitleJobConstruct, 0, Row::kConstruct, kHouses + "5_CONSTRUCT", 1, 0},
      {"construct at 50%", 0, kTitleJobConstruct, 50, Row::kConstruct, kHouses + "5_CONSTRUCT", 11, 0},
      {"construct at 95%", 0, kTitleJobConstruct, 95, Row::kConstruct, kHouses + "5_CONSTRUCT", 20, 0},
      {"construct at 99%", 0, kTitleJobConstruct, 99, Row::kConstruct, kHouses + "5_CONSTRUCT", 20, 0},
      {"landscape at 0%", 3, kTitleJobLandscape, 0, Row::kLandscape, kHouses + "3_LANDSCAPE", 1, 0},
      {"landscape at 95%", 3, kTitleJobLandscape, 95, Row::kLandscape, kHouses + "3_LANDSCAPE", 8, 0},
      // Other models run to frame 7, from frame 4 on in model 1's set; model 1 runs to its end.
      {"demolish model 2 at 16%", 2, kTitleJobDemolish, 16, Row::kDemolish, kHouses + "2_DEMOLISH", 2, 0},
      {"demolish model 2 at 48%", 2, kTitleJobDemolish, 48, Row::kDemolish, kHouses + "1_DEMOLISH", 4, 0},
      {"demolish model 2 at 99%", 2, kTitleJobDemolish, 99, Row::kDemolish, kHouses + "1_DEMOLISH", 7, 0},
      {"demolish a power plant at 48%", 37, kTitleJobDemolish, 48, Row::kDemolish, kHouses + "37_DEMOLISH", 4, 0},
      {"demolish a power plant at 99%", 37, kTitleJobDemolish, 99, Row::kDemolish, kHouses + "37_DEMOLISH", 7, 0},
      {"demolish model 1 at 99%", 1, kTitleJobDemolish, 99, Row::kDemolish, kHouses + "1_DEMOLISH", 10, 0},
      {"demolish a model without its set", 7, kTitleJobDemolish, 16, Row::kDemolish, kHouses + "1_DEMOLISH", 2, 0},
      // The colour's frame, wiped in from the picture's left edge (x 300, half width 50); model 1
      // stops nine pixels short.
      {"paint model 3 at 0%", 3, kTitleJobPaint, 0, Row::kPaint, kCommon + "3_PAINT", 4, 250},
      {"paint model 3 at 97%", 3, kTitleJobPaint, 97, Row::kPaint, kCommon + "3_PAINT", 4, 350},
      {"paint model 1 at 97%", 1, kTitleJobPaint, 97, Row::kPaint, kCommon + "1_PAINT", 4, 341},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTitleMapPlot* plot = OnePlot(c.model);
    ASSERT_NE(plot, nullptr);
    // Landscaping is the fall-through of this chain, so a row with a new kind of job would start a
    // landscape job unless a branch is added for it.
    const bool started = c.job == kTitleJobConstruct ? plot->StartConstructJob(5)
                         : c.job == kTitleJobDemolish ? plot->StartDemolishJob()
                         : c.job == kTitleJobPaint    ? plot->StartPaintJob(4)
                                                      : plot->StartLandscapeJob();
    ASSERT_TRUE(started);
    // A percentage of -1 leaves the job set up but not started, which is the time the truck is
    // still on its way.
    if (c.percent >= 0) {
      ASSERT_TRUE(plot->StartJob());
      // An ASSERT inside the helper only returns from the helper; this wrapper makes its failure
      // end the test as well.
      ASSERT_NO_FATAL_FAILURE(RunJobTo(plot, c.percent));
      // The frames depend on the exact percentage, so a job that stopped elsewhere is reported
      // here and not as a wrong picture further down.
      ASSERT_EQ(plot->GetJobCompletionPercent(), c.percent);
    }
    // A frame of no length lets the overlay take up the job's state without moving the percentage
    // on.
    Frame(0);
    const CSprite* s = Overlay(plot, c.row);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Visible(s), !c.set.empty());
    // A hidden overlay has no picture to compare, so the name, frame and clip checks are left out
    // for it.
    if (c.set.empty()) continue;
    EXPECT_EQ(SetName(s), c.set);
    EXPECT_EQ(s->GetImageIndex(), c.frame);
    if (c.clipRight) {
      EXPECT_EQ(s->GetClipRect().right, c.clipRight);
    }
  }
}

TEST_F(TitleOverlayTest, ADemolitionShowsItsFramesOnlyOnceItsBurstHasRedrawnThePlot) {
  // The burst in time: the frames wait 300 ms for it, and it is gone after its second.
  CTitleMapPlot* plot = OnePlot(2);
  ASSERT_TRUE(plot->StartDemolishJob());
  ASSERT_TRUE(plot->StartJob());
  DWORD shown = 0;
  for (DWORD t = 25; t <= 1200; t += 25) {
    Frame(25);
    // Keeps only the first time the frames are seen; later passes leave it alone.
    if (!shown && Visible(Overlay(plot, Row::kDemolish))) shown = t;
    if (t == 250) {
      EXPECT_EQ(CountOf(5509), 1) << "the burst";
    }
  }
  // The upper bound allows three 25 ms frames beyond the 300 ms wait.
  EXPECT_GE(shown, 300u);
  EXPECT_LE(shown, 375u);
  EXPECT_EQ(CountOf(5509), 0) << "the burst removes itself";

  // A burst that comes when the job is past 10 percent goes at once, and the frames show.
  plot = OnePlot(2);
  ASSERT_TRUE(plot->StartDemolishJob());
  ASSERT_TRUE(plot->StartJob());
  // An eighth of the duration is 12.5 percent, just past the 10 percent limit; a job of 6000 ms
  // would move on by 750 ms.
  Tick(plot->GetJob()->GetDuration() / 8);
  // The burst made on one pass has its first call on the next; the frames show on the one after.
  for (int i = 0; i < 3; ++i) Frame(0);
  EXPECT_EQ(CountOf(5509), 0);
  EXPECT_TRUE(Visible(Overlay(plot, Row::kDemolish)));
}

// Follows one icon frame by frame through its whole life and notes the first time of each stage:
// top frame, resting frame, end of the listing, out of sight. Both owners go through the same
// stages and differ only in the picture set.
TEST_F(TitleOverlayTest, TheForSaleIconPopsSettlesAndFadesWhenTheListingLapses) {
  AddSet("GAME_HOUSES_ICONS_FORSALE_BLUE", 1, 20);
  AddSet("GAME_HOUSES_ICONS_FORSALE_RED", 1, 20);
  struct Case {
    int owner;
    const char* set;
  } const cases[] = {{1, "GAME_HOUSES_ICONS_FORSALE_BLUE"}, {0, "GAME_HOUSES_ICONS_FORSALE_RED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    CTitleMapPlot* plot = OnePlot(3);
    ASSERT_TRUE(plot->GetHouse()->SetOwner(c.owner));
    Frame(25);
    ASSERT_TRUE(plot->SetState(kTitlePlotForSale));
    // The pointer is taken once and read through the whole loop, so the overlay has to remain the
    // same sprite while it is hidden and shown.
    const CSprite* icon = Overlay(plot, Row::kState);
    DWORD top = 0, settled = 0, gone = 0, lapsed = 0;
    bool faded = false;
    // The listing lasts just over 10000 ms; running to 11000 leaves room for the 250 ms fade and
    // its slack.
    for (DWORD t = 25; t <= 11000; t += 25) {
      Frame(25);
      if (!top && Visible(icon) && icon->GetImageIndex() == 20) top = t;
      // Frame 12 counts only after frame 20 has been seen, because the icon may also pass it on
      // the way up.
      if (top && !settled && icon->GetImageIndex() == 12) settled = t;
      if (!lapsed && plot->GetState() != kTitlePlotForSale) lapsed = t;
      if (lapsed && !gone) {
        faded |= Visible(icon) && icon->IsDrawFlagSet(DRAWF_ALPHA) && icon->GetAlphaValue() > 0;
        if (!Visible(icon)) gone = t;
      }
    }
    EXPECT_EQ(SetName(icon), c.set);
    EXPECT_GT(top, 0u);
    EXPECT_LE(top, 375u) << "up to frame 20 within 300 ms";
    EXPECT_GT(settled, top);
    EXPECT_LE(settled, top + 175) << "back to frame 12 within 125 ms";
    EXPECT_GT(lapsed, 10000u);
    EXPECT_TRUE(faded);
    // Both times can be set in the same pass, so a strict comparison demands that the icon is
    // still visible in the frame in which the listing lapses.
    EXPECT_GT(gone, lapsed);
    EXPECT_LE(gone, lapsed + 300) << "faded out within 250 ms";
    EXPECT_FALSE(icon->IsDrawFlagSet(DRAWF_ALPHA)) << "blending off again";
  }
}

// The two rows at 2 and 3 percent pin the point at which a demolition takes the animation away;
// until then the building still moves, even with the job set up.
TEST_F(TitleOverlayTest, TheBuildingAnimationHidesWhileABuildingIsMadeOrBlownUp) {
  // Model 5 needs its set for the last part of the test, where the finished construction turns the
  // empty plot into that model.
  for (int model : {2, 5}) AddSet(kHouses + std::to_string(model) + "_ANI", 1, 4);
  struct Case {
    const char* name;
    int model;
    int job;
    int percent;  // -1: set up, the truck not yet there
    bool visible;
  } const cases[] = {
      {"no job", 2, 0, 0, true},
      {"a construction set up", 0, kTitleJobConstruct, -1, false},
      {"a demolition set up", 2, kTitleJobDemolish, -1, true},
      {"a demolition at 2%", 2, kTitleJobDemolish, 2, true},
      {"a demolition at 3%", 2, kTitleJobDemolish, 3, false},
      {"a paint job", 2, kTitleJobPaint, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTitleMapPlot* plot = OnePlot(c.model);
    // Job 0 stands for no job: such a row starts nothing, and the percentage it carries is ignored
    // below.
    if (c.job) {
      ASSERT_TRUE(c.job == kTitleJobConstruct ? plot->StartConstructJob(5)
                  : c.job == kTitleJobDemolish ? plot->StartDemolishJob()
                                               : plot->StartPaintJob(2));
    }
    if (c.percent >= 0 && c.job) {
      ASSERT_TRUE(plot->StartJob());
      ASSERT_NO_FATAL_FAILURE(RunJobTo(plot, c.percent));
    }
    Frame(0);
    EXPECT_EQ(Visible(Overlay(plot, Row::kAni)), c.visible);
  }
  // A finished construction shows the new building's animation.
  CTitleMapPlot* plot = OnePlot(0);
  ASSERT_TRUE(plot->StartConstructJob(5));
  ASSERT_TRUE(plot->StartJob());
  ASSERT_NO_FATAL_FAILURE(RunJobTo(plot, 100));
  // The model has changed by the end of the job; this pass lets the overlay pick up the new
  // model's set.
  Frame(0);
  EXPECT_EQ(plot->GetHouseModel(), 5);
  EXPECT_TRUE(Visible(Overlay(plot, Row::kAni)));
  EXPECT_EQ(SetName(Overlay(plot, Row::kAni)), kHouses + "5_ANI");
}

TEST_F(TitleOverlayTest, PowerPlantsShowTheirMovingPartsUntilTheyAreBlownUp) {
  // Model 39 has its pictures too, so its row proves that the model itself is left out and not
  // that a set is lacking.
  for (int model : {37, 38, 39, 40}) AddSet(kHouses + std::to_string(model) + "_POWERON", 1, 6);
  struct Case {
    const char* name;
    int model;
    bool demolish;
    bool visible;
  } const cases[] = {
      {"wind", 37, false, true},   {"solar", 38, false, true}, {"nuclear", 40, false, true},
      {"model 39", 39, false, false}, {"a house", 3, false, false}, {"wind being blown up", 37, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTitleMapPlot* plot = OnePlot(c.model);
    const CSprite* power = Overlay(plot, Row::kPower);
    if (c.demolish) {
      ASSERT_TRUE(plot->StartDemolishJob());
      ASSERT_TRUE(plot->StartJob());
    }
    bool hiddenFirst = false, fading = false;
    // Sixty frames of 25 ms make 1500 ms, enough for the fade to end, since the overlay is
    // expected to be opaque after the loop.
    for (int i = 0; i < 60; ++i) {
      Frame(25);
      if (i == 0) hiddenFirst = !Visible(power);
      // Gathers whether the overlay was ever visible while blended; a single such frame is enough.
      fading |= Visible(power) && power->IsDrawFlagSet(DRAWF_ALPHA) && power->GetAlphaValue() > 0;
    }
    EXPECT_EQ(Visible(power), c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(SetName(power), kHouses + std::to_string(c.model) + "_POWERON");
    EXPECT_FALSE(power->IsDrawFlagSet(DRAWF_ALPHA)) << "opaque once running";
    const RECT clip = power->GetClipRect();
    // RECT has no comparison of its own, so the four edges go into vectors, which also print in
    // full when they differ.
    EXPECT_EQ(std::vector<LONG>({clip.left, clip.top, clip.right, clip.bottom}), std::vector<LONG>({0, 41, 1023, 636}));
    // The nuclear plant alone comes in by a fade.
    EXPECT_EQ(hiddenFirst && fading, c.model == 40);
  }
}

TEST_F(TitleOverlayTest, AWindTurbinesFrameDelayStaysBetween25And100Ms) {
  AddSet(kHouses + "37_POWERON", 1, 6);
  CTitleMapPlot* plot = OnePlot(37);
  const CSprite* rotor = Overlay(plot, Row::kPower);
  // The limits start at opposite extremes, so the first delay read replaces both; last at -1 makes
  // the first picture count as a change.
  int last = -1, calls = 0, lo = 1000, hi = 0;
  // Small steps, so that the delay each call sets is read before it counts down.
  for (DWORD t = 0; t < 40000; t += 5) {
    Frame(5);
    // A new picture is the sign that the behaviour has run; passes without one are skipped, as the
    // delay is then already partly counted down.
    if (rotor->GetImageIndex() == last) continue;
    last = rotor->GetImageIndex();
    if (++calls < 3) continue;  // the first calls set the rotor up
    const int delay = int(rotor->GetLogic()->GetTimeDelay());
    lo = std::min(lo, delay);
    hi = std::max(hi, delay);
  }
  // With no delay above 100 ms, 40000 ms hold at least about 400 changes of picture, so a rotor
  // that stalls fails here.
  EXPECT_GT(calls, 400);
  EXPECT_GE(lo, 25);
  EXPECT_LE(hi, 100);
  EXPECT_LT(lo, 50) << "the rotor changes speed";
}

// Model 3 is the counter-example: it has a landscape set and is landscaped as well, yet its
// overlay has to stay hidden during the paint job.
TEST_F(TitleOverlayTest, TwoModelsKeepTheirLandscapingInFrontOfAPaintJob) {
  struct Case {
    int model;
    bool cover;
  } const cases[] = {{4, true}, {6, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    CTitleMapPlot* plot = OnePlot(c.model);
    // The mark has to be set before the paint job starts, or there would be no landscaping to keep
    // in front.
    plot->GetHouse()->SetLandscaped(true);
    ASSERT_TRUE(plot->StartPaintJob(3));
    ASSERT_TRUE(plot->StartJob());
    ASSERT_NO_FATAL_FAILURE(RunJobTo(plot, 50));
    const CSprite* landscape = Overlay(plot, Row::kLandscape);
    EXPECT_EQ(Visible(landscape), c.cover);
    if (c.cover) {
      EXPECT_EQ(SetName(landscape), kHouses + std::to_string(c.model) + "_LANDSCAPE");
      EXPECT_EQ(landscape->GetImageIndex(), 8) << "its last frame";
      // The higher Z is drawn in front, so this is what keeps the paint from covering the plants.
      EXPECT_GT(landscape->GetZ(), Overlay(plot, Row::kPaint)->GetZ());
    }
    EXPECT_TRUE(plot->GetHouse()->IsLandscaped()) << "the mark is back at once";
    // Running the same job on to its end checks that the cover goes and that the new colour has
    // reached the house.
    ASSERT_NO_FATAL_FAILURE(RunJobTo(plot, 100));
    Frame(0);
    EXPECT_FALSE(Visible(landscape)) << "gone with the paint job";
    EXPECT_EQ(plot->GetHouse()->GetPaintColor(), 3);
  }
}

}  // namespace
