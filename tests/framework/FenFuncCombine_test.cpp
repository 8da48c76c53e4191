// Chains of curves and the rotation that follows another curve in a chain; the polar conversions.
#include "framework/FenFuncCombine.h"
#include "framework/FenFuncPointList.h"
#include "framework/FenFuncRotate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265;

// Moves the position by (dx, dy) and counts its own deletion.
class CShift : public CFenFuncBaseTXYDouble {
 public:
  using CFenFuncBaseTXYDouble::GetPos;
  CShift(double dx, double dy, int* deleted = nullptr) : m_dx(dx), m_dy(dy), m_deleted(deleted) {}
  ~CShift() override {
    if (m_deleted) ++*m_deleted;
  }
  bool GetPos(double, double& x, double& y) override {
    x += m_dx;
    y += m_dy;
    return true;
  }

 private:
  double m_dx, m_dy;
  int* m_deleted;
};

}  // namespace

TEST(FenFuncRotate, PolarConversions) {
  const struct {
    double x, y, angle, length;
  } rows[] = {
      {0, 0, kPi / 2, 0},  // the zero vector points up
      {-1, 0, kPi, 1},  // within the truncated constants
      {2, 0, 0, 2},
      {0, 3, kPi / 2, 3},
      {0, -2, 3 * kPi / 2, 2},
      {1, 1, std::atan(1.0), std::sqrt(2.0)},
      {1, -1, 3 * kPi / 2 + std::atan(1.0), std::sqrt(2.0)},
  };
  for (const auto& r : rows) {
    double angle = -1, length = -1;
    Rotate_VecRectToPolar(r.x, r.y, angle, length);
    EXPECT_NEAR(angle, r.angle, 1e-8) << r.x << "," << r.y;
    EXPECT_NEAR(length, r.length, 1e-12) << r.x << "," << r.y;
    double x = 0, y = 0;
    Rotate_VecPolarToRect(angle, length, x, y);
    EXPECT_NEAR(x, r.x, 1e-7);
    EXPECT_NEAR(y, r.y, 1e-7);
  }
}

TEST(FenFuncRotate, TurnsTheIncomingPosition) {
  // A quarter turn per second about (100, 100), starting an eighth of a turn on.
  const struct {
    bool forward;
    double t, x, y;
  } rows[] = {
      {true, 0, 100, 110},      // (110, 100) turned by the start angle alone (a quarter)
      {true, 1000, 90, 100},
      {true, 2000, 100, 90},
      {false, 1000, 110, 100},  // backward: the time's turn undoes the start angle
      {false, 2000, 100, 90},
  };
  for (const auto& r : rows) {
    CFenFuncRotate rot;
    ASSERT_TRUE(rot.Init(100, 100, 4000, 0, kPi / 2, r.forward));
    double x = 110, y = 100;
    ASSERT_TRUE(rot.GetPos(r.t, x, y));
    EXPECT_NEAR(x, r.x, 1e-6) << r.forward << " " << r.t;
    EXPECT_NEAR(y, r.y, 1e-6) << r.forward << " " << r.t;
  }
}

TEST(FenFuncRotate, Refusals) {
  CFenFuncRotate rot;
  double x = 1, y = 2;
  EXPECT_FALSE(rot.GetPos(0.0, x, y));
  EXPECT_FALSE(rot.Init(0, 0, 0, 0, 0, true));
  EXPECT_FALSE(rot.Init(0, 0, -1, 0, 0, true));
  EXPECT_FALSE(rot.GetPos(0.0, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}

TEST(FenFuncCombine, PathFollowedByRotationTurnsThePath) {
  // The path runs from (200, 100) to (300, 100) in 1 s; the rotation turns it about (100, 100)
  // a quarter turn per second.
  auto* path = new CFenFuncPointList;
  ASSERT_TRUE(path->Init(0, 0, false, 2));
  ASSERT_TRUE(path->AddPoint(0, 200, 100));
  ASSERT_TRUE(path->AddPoint(1000, 300, 100));
  auto* rot = new CFenFuncRotate;
  ASSERT_TRUE(rot->Init(100, 100, 4000, 0, 0, true));
  CFenFuncCombine chain;
  ASSERT_TRUE(chain.Init(10, true));
  ASSERT_TRUE(chain.AddFunc(path));
  ASSERT_TRUE(chain.AddFunc(rot));
  const struct {
    double t, x, y;
  } rows[] = {{0, 200, 100}, {500, 100 + 150 * std::cos(kPi / 4), 100 + 150 * std::sin(kPi / 4)}, {1000, 100, 300}};
  for (const auto& r : rows) {
    double x = 0, y = 0;
    ASSERT_TRUE(chain.GetPos(r.t, x, y));
    EXPECT_NEAR(x, r.x, 1e-5) << r.t;
    EXPECT_NEAR(y, r.y, 1e-5) << r.t;
  }
  int ix = 0, iy = 0;
  ASSERT_TRUE(chain.GetPos(500, ix, iy));
  EXPECT_EQ(ix, 206);  // 206.07, truncated
  EXPECT_EQ(iy, 206);
}

TEST(FenFuncCombine, EmptyChainPassesThePositionThrough) {
  CFenFuncCombine uninitialised, empty;
  ASSERT_TRUE(empty.Init(1, false));
  for (CFenFuncCombine* chain : {&uninitialised, &empty}) {
    int x = 5, y = -7;
    EXPECT_TRUE(chain->GetPos(123, x, y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -7);
  }
}

TEST(FenFuncCombine, AddFuncRefusals) {
  CFenFuncCombine chain;
  CShift a(1, 0), b(0, 1), c(1, 1);
  EXPECT_FALSE(chain.AddFunc(&a));  // not initialised
  EXPECT_FALSE(chain.Init(0, false));
  ASSERT_TRUE(chain.Init(2, false));
  EXPECT_FALSE(chain.AddFunc(nullptr));
  EXPECT_FALSE(chain.AddFunc(&chain));  // would recurse for ever
  ASSERT_TRUE(chain.AddFunc(&a));
  EXPECT_FALSE(chain.AddFunc(&a));  // would be run, and freed, twice
  ASSERT_TRUE(chain.AddFunc(&b));
  EXPECT_FALSE(chain.AddFunc(&c));  // full
  double x = 0, y = 0;
  ASSERT_TRUE(chain.GetPos(0.0, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
}

TEST(FenFuncCombine, OwnedCurvesAreDeleted) {
  int deleted = 0;
  {
    CFenFuncCombine chain;
    ASSERT_TRUE(chain.Init(3, true));
    ASSERT_TRUE(chain.AddFunc(new CShift(1, 1, &deleted)));
    ASSERT_TRUE(chain.AddFunc(new CShift(1, 1, &deleted)));
    // Initialising again ends the first chain.
    ASSERT_TRUE(chain.Init(3, true));
    EXPECT_EQ(deleted, 2);
    ASSERT_TRUE(chain.AddFunc(new CShift(1, 1, &deleted)));
  }
  EXPECT_EQ(deleted, 3);  // the destructor too

  CShift kept(1, 1, &deleted);
  {
    CFenFuncCombine chain;
    ASSERT_TRUE(chain.Init(3, false));
    ASSERT_TRUE(chain.AddFunc(&kept));
  }
  EXPECT_EQ(deleted, 3);

  // Deleted through the base, as a behaviour deletes its curve.
  CFenFuncBaseTXY* curve = new CFenFuncCombine;
  ASSERT_TRUE(static_cast<CFenFuncCombine*>(curve)->Init(1, true));
  ASSERT_TRUE(static_cast<CFenFuncCombine*>(curve)->AddFunc(new CShift(0, 0, &deleted)));
  delete curve;
  EXPECT_EQ(deleted, 4);
}
