// The travel map's model: the spot and route tables, the index rules, and the behaviours that
// announce a country, draw a route and raise or lower a flag, with the commands they post.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "game/GameEngine.h"
#include "game/frontend/TitlePost.h"
#include "game/frontend/TravelMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Sprite.h"
#include "vex/VexObj.h"

namespace {

// The poster lambda in SetUp captures nothing, so it reaches this log through the function. The
// static vector outlives each test, which is why SetUp has to clear it.
std::vector<std::pair<DWORD, LONG>>& RoutePosted() {
  static std::vector<std::pair<DWORD, LONG>> s_posted;
  return s_posted;
}

// Matches on the command alone and ignores the posted value. The log is never trimmed within a
// test, so every count is a running total since SetUp.
int Count(DWORD command) {
  return int(std::count_if(RoutePosted().begin(), RoutePosted().end(), [&](const auto& p) { return p.first == command; }));
}

class TravelMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine comes up before the images are registered, and the images before Init, so the
    // travel manager starts with its pictures in place.
    GameEngine_StartWithLogics(1024, 768);
    RoutePosted().clear();
    g_TitlePoster.post = [](DWORD command, LONG value) { RoutePosted().push_back({command, value}); };
    // A round, non-zero start time. The timed loops below write their limits as 100000 plus the
    // milliseconds since the start.
    g_dwGameTime = 100000;
    g_dwDeltaTime = 0;
    for (int n = 0; n <= 9; ++n) {
      g_Vex.GetImageMgr()->AddImage(40, 30, "TRAVEL_SPOTS", n, 0);
      g_Vex.GetImageMgr()->AddImage(40, 10, "TRAVEL_NAMES", n, 0);
    }
    // Frames 1 to 45 cover the highest route level in the table, 41. The frame number is the
    // level, just as the spot frames above run over spot IDs 0 to 9.
    for (int n = 1; n <= 45; ++n) g_Vex.GetImageMgr()->AddImage(60, 60, "TRAVEL_PATHS", n, 0);
    // Flag pictures exist here for Italy and England alone, so a test that raises a flag should
    // use spot 2 or spot 1, or register another picture first.
    g_Vex.GetImageMgr()->AddImage(20, 30, "TRAVEL_FLAGS_ITALY", 1, 0);
    g_Vex.GetImageMgr()->AddImage(20, 30, "TRAVEL_FLAGS_ENGLAND", 1, 0);
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    ASSERT_TRUE(g_TravelMgr.Init());
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the manager ends while the engine is still running, and the poster
    // goes back to its default so that later tests do not write to this log.
    g_TravelMgr.Term();
    g_TitlePoster = STitlePoster{};
    GameEngine_Stop();
    g_dwGameTime = 0;
    g_dwDeltaTime = 0;
  }
  // One engine frame ms later: every due behaviour runs.
  static void Frame(DWORD ms) {
    // The game clock and the object clock advance by the same amount before the update, so a
    // behaviour sees the same elapsed time whichever it reads.
    g_dwDeltaTime = ms;
    g_dwGameTime += ms;
    CVexObj::s_timeDelta = ms;
    CVexObj::s_timeCur += ms;
    g_Vex.UpdateObjects(0);
  }
  static CSprite* Sprite(DWORD id) {
    CSprite* s = g_Vex.GetDynamicMgr()->GetSpriteFromID(id);
    // A sprite already flagged for removal counts as gone, even though the manager can still find
    // it by ID.
    return s && !s->IsFlagSet(OBJF_REMOVE) ? s : nullptr;
  }
  static bool Hidden(const CSprite* s) { return s->IsDrawFlagSet(DRAWF_HIDDEN) != 0; }
};

TEST_F(TravelMgrTest, SpotTableWithFlagPointsAndNames) {
  struct Row {
    int id, x, y, pathX, pathY, nameX, nameY;
    const char* name;
  };
  const Row rows[] = {
      {0, -32, 242, -32, 315, -100, -100, nullptr}, {1, 382, 242, 412, 315, 416, 297, "England"},
      {2, 646, 557, 630, 527, 616, 509, "Italy"},   {3, 581, 436, 553, 432, 611, 429, "Switzerland"},
      {4, 98, 540, 110, 550, 112, 534, "Portugal"}, {5, 262, 543, 251, 610, 219, 559, "Spain"},
      {6, 287, 258, 301, 253, 301, 236, "Ireland"}, {7, 602, 347, 599, 365, 600, 349, "Germany"},
      {8, 423, 429, 422, 435, 425, 417, "France"},  {9, 911, 609, 869, 616, 872, 600, "Greece"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    CTravelSpot* spot = g_TravelMgr.GetSpotAtIndex(r.id);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetID(), r.id);
    EXPECT_EQ(spot->GetX(), r.x);
    EXPECT_EQ(spot->GetY(), r.y);
    EXPECT_EQ(spot->GetPathX(), r.pathX);
    EXPECT_EQ(spot->GetPathY(), r.pathY);
    EXPECT_EQ(spot->GetNameX(), r.nameX);
    EXPECT_EQ(spot->GetNameY(), r.nameY);
    // The flag always stands 19 right of and 37 above the route point.
    EXPECT_EQ(spot->GetFlagX(), r.pathX + 19);
    // Worked for England: route point (412, 315) gives flag point (431, 278), the position the
    // flag test expects of the sprite itself.
    EXPECT_EQ(spot->GetFlagY(), r.pathY - 37);
    EXPECT_EQ(spot->GetSpotSpriteID(), 8400u + r.id);
    EXPECT_EQ(spot->GetFlagSpriteID(), 8500u + r.id);
    EXPECT_EQ(spot->GetNameSpriteID(), 8600u + r.id);
    const char* name = spot->GetSpotInternalName();
    if (r.name) {
      EXPECT_STREQ(name, r.name);
    } else {
      // Spot 0 lies off the left edge at x -32 and has no name, so callers of the name lookup must
      // accept null even for a valid ID.
      EXPECT_EQ(name, nullptr);
    }
  }
  EXPECT_EQ(CTravelSpot::GetSpotInternalNameFromID(10), nullptr);
  EXPECT_EQ(CTravelSpot::GetSpotInternalNameFromID(-1), nullptr);
}

TEST_F(TravelMgrTest, RouteTableJoinsTheSpotsOfEachLevel) {
  struct Row {
    int level, x, y, from, to;
  };
  // The rows form one continuous journey: each route starts at the spot where the previous one
  // ended, from spot 0 to Greece. A changed destination therefore also means changing the next
  // row's start.
  const Row rows[] = {
      {1, 210, 315, 0, 1},  {4, 521, 421, 1, 2},  {7, 591, 480, 2, 3},  {9, 332, 491, 3, 4},  {11, 261, 433, 4, 1},
      {12, 521, 421, 1, 2}, {14, 465, 390, 2, 6}, {16, 427, 343, 6, 3}, {19, 332, 491, 3, 4}, {21, 181, 580, 4, 5},
      {23, 332, 463, 5, 1}, {24, 357, 284, 1, 6}, {27, 450, 309, 6, 7}, {30, 506, 340, 7, 1}, {31, 483, 374, 1, 3},
      {32, 488, 434, 3, 8}, {34, 362, 344, 8, 6}, {36, 276, 432, 6, 5}, {37, 440, 569, 5, 2}, {38, 526, 481, 2, 8},
      {39, 511, 400, 8, 7}, {40, 355, 458, 7, 4}, {41, 490, 583, 4, 9},
  };
  int valid = 0;
  // Dereferences every slot from 1 to 49, so levels without a route must still return an object.
  // The total of 23 catches a stray route that the row loop would not visit.
  for (int level = 1; level <= 49; ++level) valid += g_TravelMgr.GetPathAtIndex(level)->IsValid();
  EXPECT_EQ(valid, 23);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    CTravelPath* path = g_TravelMgr.GetPathAtIndex(r.level);
    ASSERT_TRUE(path && path->IsValid());
    EXPECT_EQ(path->GetID(), r.level);
    EXPECT_EQ(path->GetX(), r.x);
    EXPECT_EQ(path->GetY(), r.y);
    const CTravelSpot* from = g_TravelMgr.GetSpotAtIndex(r.from);
    const CTravelSpot* to = g_TravelMgr.GetSpotAtIndex(r.to);
    EXPECT_EQ(path->GetStartX(), from->GetPathX());
    EXPECT_EQ(path->GetStartY(), from->GetPathY());
    EXPECT_EQ(path->GetEndX(), to->GetPathX());
    EXPECT_EQ(path->GetEndY(), to->GetPathY());
    EXPECT_EQ(path->GetPathSpriteID(), 8700u + r.level);
  }
}

TEST_F(TravelMgrTest, IndexesOutsideTheTablesGiveNothing) {
  EXPECT_EQ(g_TravelMgr.GetPathAtIndex(0), nullptr);
  EXPECT_EQ(g_TravelMgr.GetPathAtIndex(50), nullptr);
  EXPECT_EQ(g_TravelMgr.GetPathAtIndex(-1), nullptr);
  EXPECT_EQ(g_TravelMgr.GetSpotAtIndex(10), nullptr);
  EXPECT_EQ(g_TravelMgr.GetSpotAtIndex(-1), nullptr);
  // Level 5 is a free slot within range, so the refusal comes from the spot index alone. The check
  // on slot 5 below shows that a refused call leaves it invalid.
  EXPECT_FALSE(g_TravelMgr.InitTravelPathForSpots(5, 0, 0, 1, 10));
  EXPECT_FALSE(g_TravelMgr.InitTravelPathForSpots(5, 0, 0, -1, 2));
  EXPECT_FALSE(g_TravelMgr.InitTravelPathForSpots(50, 0, 0, 1, 2));
  EXPECT_FALSE(g_TravelMgr.GetPathAtIndex(5)->IsValid());
  CTravelSpot spot;
  EXPECT_FALSE(spot.Init(-1, 0, 0, 0, 0, 0, 0));
  CTravelPath path;
  // Path IDs start at 1, unlike spot IDs, where 0 is valid.
  EXPECT_FALSE(path.Init(0, 0, 0, 0, 0, 0, 0));
  // A level between routes keeps a cleared slot: no sprite and no command.
  CTravelPath* none = g_TravelMgr.GetPathAtIndex(2);
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->IsValid());
  EXPECT_FALSE(none->DoPathAnimation(1000, 3000));
  // Runs one frame so that a behaviour started by mistake would get its chance to post.
  Frame(25);
  EXPECT_FALSE(Sprite(8702));
  EXPECT_TRUE(RoutePosted().empty());
}

TEST_F(TravelMgrTest, RoutePostsItsStartOnceAndItsArrivalAtTheEnd) {
  CTravelPath* path = g_TravelMgr.GetPathAtIndex(4);
  ASSERT_TRUE(path->DoPathAnimation(1000, 3000));
  EXPECT_FALSE(path->DoPathAnimation(1000, 3000)) << "one route sprite at a time";
  CSprite* s = Sprite(8704);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(Hidden(s));
  Frame(25);
  EXPECT_EQ(Count(45259), 1);
  EXPECT_TRUE(Hidden(s)) << "the route shows only from the window start";
  // With the frame above, 41 frames of 25 ms make 1025 ms, just past the 1000 ms delay.
  for (int t = 0; t < 40; ++t) Frame(25);
  EXPECT_FALSE(Hidden(s));
  EXPECT_EQ(Count(45259), 1);
  EXPECT_EQ(Count(45260), 0);
  // Half way the clip reaches half way between England and Italy.
  while (g_dwGameTime < 100000 + 2500) Frame(25);
  const RECT& clip = s->GetClipRect();
  // At 2500 ms, 1500 of the 3000 ms have passed, so the tip is near x 521, plus a margin of 8. One
  // frame moves it about 2 pixels, which the tolerance of 6 absorbs.
  EXPECT_NEAR(clip.right, (412 + 630) / 2 + 8, 6);
  EXPECT_EQ(clip.top, 315 - 8);
  while (g_dwGameTime < 100000 + 4025) Frame(25);
  EXPECT_EQ(Count(45260), 1);
  for (int t = 0; t < 10; ++t) Frame(25);
  EXPECT_EQ(Count(45260), 1);
  EXPECT_EQ(Count(45259), 1);
}

TEST_F(TravelMgrTest, ClipRectKeepsItsLeftEdgeOnScreen) {
  CSprite* s = g_Vex.GetDynamicMgr()->AddSprite(1, 0, 0, 1, "DoNothing", 0);
  // The rectangle spans both points with a margin of 8 on each side: top is 300 - 8, right 412 + 8
  // and bottom 315 + 8. Left would be -40 and is held at 0.
  SetPathSpriteClipRect(s, -32, 315, 412, 300);
  EXPECT_EQ(s->GetClipRect().left, 0);
  EXPECT_EQ(s->GetClipRect().top, 292);
  EXPECT_EQ(s->GetClipRect().right, 420);
  EXPECT_EQ(s->GetClipRect().bottom, 323);
  // Nothing is asserted: a null sprite must simply be tolerated.
  SetPathSpriteClipRect(nullptr, 0, 0, 1, 1);
}

TEST_F(TravelMgrTest, SpotFadeInAnnouncesOnceAndAgainAtOnceWhenItExists) {
  CTravelSpot* italy = g_TravelMgr.GetSpotAtIndex(2);
  ASSERT_TRUE(italy->DoFadeIn(2000, 1000));
  ASSERT_TRUE(Sprite(8402));
  ASSERT_TRUE(Sprite(8602)) << "the name comes with the fade-in";
  EXPECT_TRUE(Hidden(Sprite(8602)));
  Frame(25);
  EXPECT_EQ(Count(45258), 0);
  // Brings the total to 42 frames, or 1050 ms, by which time the announcement has been posted.
  for (int t = 0; t < 41; ++t) Frame(25);
  EXPECT_EQ(Count(45258), 1);
  // Asked again while its picture sprite exists: the announcement is posted at once.
  EXPECT_FALSE(italy->DoFadeIn(2000, 1000));
  // The false result above means no new fade was started, yet the command is still posted, so
  // callers waiting for it are not left hanging.
  EXPECT_EQ(Count(45258), 2);
  // The name fades in from 2 s to 3 s after it was asked for.
  while (g_dwGameTime < 100000 + 3100) Frame(25);
  EXPECT_FALSE(Hidden(Sprite(8602)));
}

TEST_F(TravelMgrTest, DrawStampsEverySpotNotFadingIn) {
  EXPECT_EQ(g_TravelMgr.DrawUnlockedSpots(), 10);
  EXPECT_TRUE(Sprite(8601)) << "a stamped spot shows its name at once";
  // Creating the picture sprite is enough to exclude the spot; no frame has to run first.
  g_TravelMgr.GetSpotAtIndex(3)->DoFadeIn(0, 0);
  EXPECT_EQ(g_TravelMgr.DrawUnlockedSpots(), 9) << "a spot with its picture sprite is left unstamped";
}

TEST_F(TravelMgrTest, FlagRisesFallsAndSpotZeroHasNone) {
  CTravelSpot* england = g_TravelMgr.GetSpotAtIndex(1);
  EXPECT_FALSE(g_TravelMgr.GetSpotAtIndex(0)->DoFlag(true));
  ASSERT_TRUE(england->DoFlag(true));
  EXPECT_FALSE(england->DoFlag(true)) << "one flag sprite per spot";
  CSprite* flag = Sprite(8501);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->GetX(), 431);
  EXPECT_EQ(flag->GetY(), 278);
  EXPECT_TRUE(Hidden(flag));
  for (int t = 0; t < 50; ++t) Frame(25);
  EXPECT_FALSE(Hidden(flag));
  EXPECT_EQ(flag->GetLogic()->GetState(), 12052u);
  EXPECT_TRUE(england->StopFlag());
  // 110 frames make 2750 ms, enough for the whole lowering. The same sprite pointer is read
  // afterwards, so a lowered flag must be hidden rather than destroyed.
  for (int t = 0; t < 110; ++t) Frame(25);
  EXPECT_TRUE(Hidden(flag)) << "lowered over 2.5 s";
  // Raised at once without the fade.
  ASSERT_TRUE(g_TravelMgr.GetSpotAtIndex(2)->DoFlag(false));
  // A single frame is enough without the fade, whereas the faded flag above is given 50.
  Frame(25);
  EXPECT_FALSE(Hidden(Sprite(8502)));
}

}  // namespace
