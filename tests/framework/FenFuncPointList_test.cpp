// The key-point path: sorted insertion, the relative forms, interpolation, looping and the end.
#include "framework/FenFuncPointList.h"

#include <gtest/gtest.h>

#include "ThreadAllocations.h"

namespace {

struct At {
  double t, x, y;
};

void ExpectPath(CFenFuncPointList& path, std::initializer_list<At> rows) {
  for (const At& r : rows) {
    double x = -1, y = -1;
    ASSERT_TRUE(path.GetPos(r.t, x, y)) << "t=" << r.t;
    EXPECT_DOUBLE_EQ(x, r.x) << "t=" << r.t;
    EXPECT_DOUBLE_EQ(y, r.y) << "t=" << r.t;
  }
}

// (0, 0) at 0, (100, 50) at 1000, (100, 150) at 2000, starting at startTime.
void MakeCorner(CFenFuncPointList& path, double startTime, bool loop) {
  ASSERT_TRUE(path.Init(startTime, 0, loop, 10));
  ASSERT_TRUE(path.AddPoint(0, 0, 0));
  ASSERT_TRUE(path.AddPoint(1000, 100, 50));
  ASSERT_TRUE(path.AddPoint(2000, 100, 150));
}

}  // namespace

TEST(FenFuncPointList, StraightBetweenPointsAndHeldAfterTheLast) {
  CFenFuncPointList path;
  MakeCorner(path, 5000, false);
  ExpectPath(path, {{4000, 0, 0}, {5000, 0, 0}, {5500, 50, 25}, {6000, 100, 50}, {6500, 100, 100},
                    {7000, 100, 150}});
  EXPECT_FALSE(path.Done());  // on the last point is not past it
  ExpectPath(path, {{7001, 100, 150}});
  EXPECT_TRUE(path.Done());
  // Walking back down still answers, and stays done.
  ExpectPath(path, {{5250, 25, 12.5}, {4999, 0, 0}, {6750, 100, 125}});
  EXPECT_TRUE(path.Done());
}

TEST(FenFuncPointList, LoopingRepeatsTheSpan) {
  CFenFuncPointList path;
  MakeCorner(path, 0, true);
  ExpectPath(path, {{2500, 50, 25}, {3000, 100, 50}, {4000, 100, 150}, {10500, 50, 25},
                    // a jump of many laps at once
                    {2000000500, 50, 25}});
  EXPECT_FALSE(path.Done());
}

TEST(FenFuncPointList, OnePointHoldsIt) {
  for (bool loop : {false, true}) {
    CFenFuncPointList path;
    ASSERT_TRUE(path.Init(0, 0, loop, 1));
    ASSERT_TRUE(path.AddPoint(100, 7, 9));
    ExpectPath(path, {{0, 7, 9}, {100, 7, 9}, {5000, 7, 9}});
    EXPECT_EQ(path.Done(), !loop);
  }
}

TEST(FenFuncPointList, AddPointKeepsTimesSortedAndUnique) {
  CFenFuncPointList path;
  ASSERT_TRUE(path.Init(0, 0, false, 4));
  ASSERT_TRUE(path.AddPoint(0, 0, 0));
  ASSERT_TRUE(path.AddPoint(2000, 200, 0));
  ASSERT_TRUE(path.AddPoint(1000, 0, 100));  // between the two
  EXPECT_FALSE(path.AddPoint(1000, 5, 5));   // that time is taken
  EXPECT_FALSE(path.AddPoint(0, 5, 5));
  ASSERT_TRUE(path.AddPoint(-1000, 0, -100));  // before all
  EXPECT_FALSE(path.AddPoint(3000, 0, 0));     // full
  ExpectPath(path, {{-1000, 0, -100}, {-500, 0, -50}, {0, 0, 0}, {500, 0, 50}, {1000, 0, 100}, {1500, 100, 50},
                    {2000, 200, 0}});
}

TEST(FenFuncPointList, TimeBaseIsTakenOffEveryTime) {
  CFenFuncPointList path;
  ASSERT_TRUE(path.Init(1000, 300, false, 4));
  ASSERT_TRUE(path.AddPoint(300, 0, 0));
  ASSERT_TRUE(path.AddPoint(1300, 10, 0));
  ExpectPath(path, {{1000, 0, 0}, {1500, 5, 0}, {2000, 10, 0}});
}

TEST(FenFuncPointList, RelativeForms) {
  CFenFuncPointList path;
  ASSERT_TRUE(path.Init(0, 0, false, 20));
  // Nothing to be relative to yet.
  EXPECT_FALSE(path.AddPointTRel(10, 0, 0));
  EXPECT_FALSE(path.AddPointRel(10, 0, 0));
  EXPECT_FALSE(path.AddPointRelTRel(10, 0, 0));
  EXPECT_FALSE(path.AddPointVel(1, 5, 5));
  EXPECT_FALSE(path.AddPointRelVel(1, 5, 5));
  EXPECT_FALSE(path.AddPause(10));

  ASSERT_TRUE(path.AddPoint(0, 10, 20));
  ASSERT_TRUE(path.AddPointTRel(500, 30, 20));       // (30, 20) at 500
  ASSERT_TRUE(path.AddPointRel(1000, 0, 10));        // (30, 30) at 1000
  ASSERT_TRUE(path.AddPointRelTRel(1000, -30, 0));   // (0, 30) at 2000
  ASSERT_TRUE(path.AddPause(500));                   // (0, 30) at 2500
  ASSERT_TRUE(path.AddPointVel(0.1, 0, 80));         // 50 away: (0, 80) at 3000
  ASSERT_TRUE(path.AddPointRelVel(0.5, 30, 40));     // 50 away: (30, 120) at 3100
  EXPECT_FALSE(path.AddPointVel(0, 0, 0));
  EXPECT_FALSE(path.AddPointVel(-1, 0, 0));
  EXPECT_FALSE(path.AddPointVel(1, 30, 120));        // no distance
  EXPECT_FALSE(path.AddPointRelVel(1, 0, 0));
  EXPECT_FALSE(path.AddPause(0));
  ExpectPath(path, {{250, 20, 20}, {500, 30, 20}, {1000, 30, 30}, {1500, 15, 30}, {2250, 0, 30}, {2750, 0, 55},
                    {3050, 15, 100}, {3100, 30, 120}});
}

TEST(FenFuncPointList, RefusalsAndReinit) {
  CFenFuncPointList path;
  double x = 3, y = 4;
  EXPECT_FALSE(path.GetPos(0.0, x, y));
  EXPECT_FALSE(path.AddPoint(0, 0, 0));
  EXPECT_FALSE(path.Init(0, 0, false, 0));
  EXPECT_FALSE(path.Init(0, 0, false, -3));
  ASSERT_TRUE(path.Init(0, 0, false, 3));
  EXPECT_FALSE(path.GetPos(0.0, x, y));  // no points yet
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);

  MakeCorner(path, 0, false);
  ExpectPath(path, {{3000, 100, 150}});
  ASSERT_TRUE(path.Done());
  // A refused Init leaves the path; a new one starts afresh.
  EXPECT_FALSE(path.Init(0, 0, false, 0));
  EXPECT_TRUE(path.Done());
  ASSERT_TRUE(path.Init(0, 0, false, 3));
  EXPECT_FALSE(path.Done());
  EXPECT_FALSE(path.GetPos(0.0, x, y));
}

TEST(FenFuncPointList, IntFormTruncates) {
  CFenFuncPointList path;
  MakeCorner(path, 0, false);
  int x = 0, y = 0;
  ASSERT_TRUE(path.GetPos(15, x, y));  // (1.5, 0.75)
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
}

// The room for a path's points is taken when it is made: adding them, in any order, allocates
// nothing, and neither does making it again with as many points (the curves of short-lived
// sprites are made again every frame).
TEST(FenFuncPointList, AddingUpToItsCapacityAllocatesNothing) {
  if (!ThreadAllocations::Available()) GTEST_SKIP() << "allocations are counted in the sanitizer build";
  for (int capacity : {1, 3, 64}) {
    SCOPED_TRACE(capacity);
    CFenFuncPointList path;
    ASSERT_TRUE(path.Init(0, 0, false, capacity));
    for (int round = 0; round < 2; ++round) {
      const ThreadAllocations counted;
      if (round == 1) { ASSERT_TRUE(path.Init(5, 0, false, capacity)); }
      // Out of order: each point goes in before some of those already there.
      for (int i = 0; i < capacity; ++i) ASSERT_TRUE(path.AddPoint(double((i * 37) % capacity), i, -i));
      EXPECT_FALSE(path.AddPoint(capacity, 0, 0));  // full
      EXPECT_EQ(counted.Count(), 0) << "round " << round;
    }
  }
}
