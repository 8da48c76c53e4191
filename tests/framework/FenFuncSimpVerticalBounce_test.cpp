// The bouncing fall: landing times, the bounce segments, coming to rest.
#include "framework/FenFuncSimpVerticalBounce.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FenFuncSimpVerticalBounce, FindBounceTime) {
  struct Case {
    double vy, ay, y, floorY;
    bool lands;
    double t;
  };
  const Case cases[] = {
      {0, -200, 100, 0, true, 1},     // dropped
      {100, -200, 0, 0, true, 1},     // thrown up from the floor: the later root, not 0
      {-50, 0, 100, 0, true, 2},      // no gravity, falling steadily
      {50, 0, 100, 0, false, 0},      // no gravity, moving away
      {0, 0, 100, 0, false, 0},       // not moving at all
      {0, -200, -10, 0, false, 0},    // below the floor and falling: never reaches it
      {0, 200, -100, 0, true, 1},     // pushed up to a floor above
  };
  for (const Case& c : cases) {
    double t = -1;
    EXPECT_EQ(CFenFuncSimpVerticalBounce::FindBounceTime(c.vy, c.ay, c.y, c.floorY, t), c.lands)
        << c.vy << " " << c.ay << " " << c.y;
    if (c.lands) {
      EXPECT_DOUBLE_EQ(t, c.t);
    }
  }
}

namespace {

// Dropped from 100 onto 0 under 200 px/s², keeping a quarter of the energy (half the speed) per
// bounce: lands at 1 s, bounces 25 high until 2 s, 6.25 high until 2.5 s, then rests.
struct FenFuncSimpVerticalBounceDrop : ::testing::Test {
  CFenFuncSimpVerticalBounce fall;
  void SetUp() override { ASSERT_TRUE(fall.Init(0, 0, 100, 10000, 0, 0, -200000, 0, 1000, 250, 2)); }
  void Expect(int t, int x, int y) {
    int gx = -1, gy = -1;
    ASSERT_TRUE(fall.GetPos(t, gx, gy)) << t;
    EXPECT_EQ(gx, x) << t;
    EXPECT_EQ(gy, y) << t;
  }
};

}  // namespace

TEST_F(FenFuncSimpVerticalBounceDrop, TwoBouncesThenRest) {
  Expect(-500, 0, 100);  // before the start: the start point
  Expect(0, 0, 100);
  Expect(500, 5, 75);
  Expect(1500, 15, 25);   // top of the first bounce
  Expect(2250, 22, 6);    // top of the second
  Expect(2500, 25, 0);
  Expect(3000, 25, 0);    // resting: the horizontal motion stops too
  Expect(60000, 25, 0);
}

TEST_F(FenFuncSimpVerticalBounceDrop, Segments) {
  // The fall, two bounces and the rest on the floor.
  const struct {
    int t, segment;
  } rows[] = {{-1, 0}, {0, 1}, {999, 1}, {1000, 2}, {1999, 2}, {2000, 3}, {2499, 3}, {2500, 4}, {9000, 4}};
  for (const auto& r : rows) {
    EXPECT_EQ(fall.GetSegment(r.t), r.segment) << r.t;
    EXPECT_EQ(fall.LastSegment(r.t), r.segment == 4) << r.t;
  }
}

TEST(FenFuncSimpVerticalBounce, NothingLeftToBounceRestsOnTheFloor) {
  // Keeping no energy (or less than none) must not let the sprite sink through the floor.
  for (int kept : {0, -100}) {
    CFenFuncSimpVerticalBounce fall;
    ASSERT_TRUE(fall.Init(0, 0, 100, 0, 0, 0, -200000, 0, 1000, kept, 5));
    for (int t : {1000, 1500, 5000}) {
      int x = -1, y = -1;
      ASSERT_TRUE(fall.GetPos(t, x, y));
      EXPECT_EQ(y, 0) << kept << " " << t;
    }
    EXPECT_EQ(fall.GetSegment(5000), 2);
  }
}

TEST(FenFuncSimpVerticalBounce, FallThatNeverLandsFliesOn) {
  CFenFuncSimpVerticalBounce fall;
  ASSERT_TRUE(fall.Init(0, 0, -10, 0, 0, 0, -200000, 0, 1000, 500, 3));
  int x = 0, y = 0;
  ASSERT_TRUE(fall.GetPos(2000, x, y));
  EXPECT_EQ(y, -410);
  EXPECT_EQ(fall.GetSegment(2000), 1);
}

TEST(FenFuncSimpVerticalBounce, RefusalsAndTerm) {
  CFenFuncSimpVerticalBounce fall;
  int x = 7, y = 8;
  EXPECT_FALSE(fall.GetPos(0, x, y));
  EXPECT_TRUE(fall.LastSegment(0));  // no segments at all
  EXPECT_FALSE(fall.Init(0, 0, 100, 0, 0, 0, -200000, 0, 1000, 250, 0));
  EXPECT_FALSE(fall.Init(0, 0, 100, 0, 0, 0, -200000, 0, 0, 250, 2));
  EXPECT_FALSE(fall.GetPos(0, x, y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  ASSERT_TRUE(fall.Init(0, 0, 100, 0, 0, 0, -200000, 0, 1000, 250, 2));
  EXPECT_TRUE(fall.GetPos(0, x, y));
  fall.Term();
  EXPECT_FALSE(fall.GetPos(0, x, y));
  EXPECT_EQ(fall.GetSegment(5000), 0);
}

TEST(FenFuncSimpVerticalBounce, StartTimeAndThousandths) {
  // Thrown up at 100 px/s from 0 at t = 10 s under 200 px/s²: lands back on 0 at 11 s.
  CFenFuncSimpVerticalBounce fall;
  ASSERT_TRUE(fall.Init(10000, 50, 0, 0, 100000, 0, -200000, 0, 500, 1000, 1));
  int x = 0, y = 0;
  ASSERT_TRUE(fall.GetPos(10500, x, y));
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 25);
  EXPECT_EQ(fall.GetSegment(10999), 1);
  EXPECT_EQ(fall.GetSegment(11000), 2);
  // Keeping all the energy, the one bounce is as high as the throw.
  ASSERT_TRUE(fall.GetPos(11500, x, y));
  EXPECT_EQ(y, 25);
}
