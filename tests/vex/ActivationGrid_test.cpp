// The activation grid: sector sizes, rectangle queries, and world objects waking and going back
// to sleep as the centre moves, with the removal and deactivation notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "VexTestUtil.h"
#include "vex/Sprite.h"
#include "vex/SuperObjMgr.h"
#include "vex/ThingMgr.h"

namespace {

// Tests the sector grid alone and then the grids inside CSuperObjMgr. CountingGrid records the
// entries a query hands to TakeThing, so a test can compare exactly which ones were hit. The
// Activation fixture lays its grids over a world of 1000 by 1000 pixels; sprites made by Sleeper
// rest there until ActivateObjects wakes them, and DeactivateObjects puts them back or destroys
// them. Awake reads the result as a sorted list of ids.
class CountingGrid : public CThingMgr {
 public:
  std::vector<CThingPoint*> taken;

 protected:
  void TakeThing(CThingPoint* thing) override { taken.push_back(thing); }
};

TEST(ThingGrid, SectorsArePowersOfTwoAndNeverEmpty) {
  CountingGrid grid;
  ASSERT_EQ(grid.Init(RECT{0, 0, 3199, 1599}, SIZE{500, 250}), 1);
  // Sizes are rounded down to a power of two: 500 gives 256 and 250 gives 128. The world is 3200
  // by 1600 pixels, so 12.5 sectors are needed each way, which rounds up to 13.
  EXPECT_EQ(grid.GetSectorSize().cx, 256);
  EXPECT_EQ(grid.GetSectorSize().cy, 128);
  EXPECT_EQ(grid.GetSectorsAcross(), 13);
  EXPECT_EQ(grid.GetSectorsDown(), 13);
  // A rectangle smaller than ten pixels gives one-pixel sectors, not sectors of size 0.
  ASSERT_EQ(grid.Init(RECT{5, 5, 0, 0}), 1);
  EXPECT_EQ(grid.GetSectorSize().cx, 1);
  EXPECT_EQ(grid.GetWorldRect().left, 0) << "reversed edges are swapped";
  // Both edges belong to the world: 0 to 5 is six pixels, hence six one-pixel sectors.
  EXPECT_EQ(grid.GetSectorsAcross(), 6);
  ASSERT_EQ(grid.Init(RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, SIZE{1 << 30, 1 << 30}), 1);
  // The width is 2^32 pixels, which would wrap to 0 in 32 bits; divided by 2^30 it gives 4.
  EXPECT_EQ(grid.GetSectorsAcross(), 4) << "a world as wide as the integers is measured in 64 bits";
  EXPECT_EQ(grid.Init(RECT{0, 0, 100000, 100000}, SIZE{1, 1}), 0) << "a grid too large to hold is refused";
}

TEST(ThingGrid, QueriesFindEntriesOnTheEdgeButNotBeyond) {
  CountingGrid grid;
  ASSERT_EQ(grid.Init(RECT{0, 0, 999, 999}, SIZE{100, 100}), 1);
  CThingPoint a, b, c;
  a.x = 50, a.y = 50;
  b.x = 51, b.y = 50;
  c.x = 300, c.y = 300;
  for (CThingPoint* p : {&a, &b, &c}) grid.Insert(p);
  EXPECT_EQ(grid.GetCount(), 3);
  // The requested 100 is rounded down to 64, so a and b share the first sector. Leaving out b at x
  // 51 therefore takes a comparison of positions, not just of sectors.
  EXPECT_EQ(grid.GetThings(RECT{0, 0, 50, 50}, 0), 1);
  EXPECT_EQ(grid.taken, std::vector<CThingPoint*>{&a});
  EXPECT_EQ(grid.GetThings(RECT{2000, 2000, 3000, 3000}, 0), 0) << "a rectangle outside the world";
  CThingIterator it;
  std::vector<CThingPoint*> walked;
  for (CThingPoint* p = it.First(&grid, 1); p; p = it.Next()) walked.push_back(p);
  EXPECT_EQ(walked.size(), 3u);
  EXPECT_EQ(grid.GetCount(), 0) << "a taking walk unlinks every entry";
  {
    CThingPoint gone;
    gone.x = gone.y = 10;
    grid.Insert(&gone);
  }
  EXPECT_EQ(grid.GetThings(RECT{0, 0, 999, 999}, 0), 0) << "a destroyed entry leaves its sector";
}

class Activation : public VexTest {
 protected:
  void SetUp() override {
    VexTest::SetUp();
    ASSERT_TRUE(Start());
    const SIZE sector{100, 100}, active{200, 200};
    const RECT world{0, 0, 999, 999};
    ASSERT_EQ(grids.Init(Objects(), &world, &sector, &sector, &sector, &active, &active, &active), 1);
  }
  void TearDown() override {
    // The grids were opened on the engine's object manager, so they are emptied and closed before
    // the base class tears down.
    grids.RemoveObjects();
    grids.Term();
    VexTest::TearDown();
  }
  // A sleeping world sprite.
  CSprite* Sleeper(DWORD id, int x, int y, DWORD flags = 0) {
    CSprite* s = new CSprite(&vex, id, 0);
    EXPECT_TRUE(s->Init(x, y, 0, vex.GetLogicMgr()->GetLogic("Script")));
    // The flags go on before AddObject, so that the object already carries its grid and activity
    // flags when the manager takes it.
    s->SetFlag(OBJF_WORLDCOORDS | flags);
    grids.AddObject(s);
    return s;
  }
  std::vector<DWORD> Awake() {
    std::vector<DWORD> ids = Order();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  CSuperObjMgr grids;
};

TEST_F(Activation, ObjectsWakeAndSleepAsTheCentreMoves) {
  Sleeper(1, 100, 100);
  Sleeper(2, 500, 500);
  Sleeper(3, 900, 100, OBJF_SMALLGRID);
  Sleeper(4, 200, 100, OBJF_ALWAYSACTIVE);
  struct Step {
    int x, y;
    std::vector<DWORD> awake;
  } steps[] = {
      {100, 100, {1, 4}},
      {500, 500, {2, 4}},  // 1 sleeps again; 4 never does
      {900, 150, {3, 4}},
      {150, 100, {1, 4}},
      {2000, 2000, {4}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    // Each step first puts to sleep what the old centre left behind, then wakes what lies around
    // the new one. Object 4 lies 100 pixels from the first centre, wakes there and stays in every
    // later list.
    grids.DeactivateObjects(s.x, s.y);
    grids.ActivateObjects(s.x, s.y);
    EXPECT_EQ(Awake(), s.awake);
  }
  // The manager remembers its last centre and does no work for the same one; Reset makes it look
  // again.
  EXPECT_EQ(grids.ActivateObjects(2000, 2000), 0) << "the same centre again";
  grids.Reset();
  EXPECT_EQ(grids.ActivateObjects(2000, 2000), 0) << "nothing lies there";
  grids.Reset();
  grids.DeactivateObjects(100, 100);
  // Only object 1 is counted, because object 4 is still awake.
  EXPECT_EQ(grids.ActivateObjects(100, 100), 1);
}

TEST_F(Activation, NoticesBeforeRemovalAndBeforeSleep) {
  CSprite* destroyed = Sleeper(1, 100, 100, OBJF_DESTROYONDEACTIVATE | OBJF_REMOVENOTICE);
  CSprite* sleeper = Sleeper(2, 110, 100, OBJF_DEACTIVATENOTICE);
  CSprite* far = Sleeper(3, 120, 100, OBJF_DESTROYWHENFAR);
  (void)destroyed;
  grids.ActivateObjects(100, 100);
  sleeper->GetLogic()->SetState(12);
  Script::calls.clear();
  // The count of 3 covers the destroyed object as well as the two that fall asleep. Object 3 also
  // only sleeps here, since (600, 600) is still inside the world.
  EXPECT_EQ(grids.DeactivateObjects(600, 600), 3);
  std::sort(Script::calls.begin(), Script::calls.end());
  // Each pair is an object's id and the state its logic was called with. Object 3 has no notice
  // flag and so makes no call.
  EXPECT_EQ(Script::calls, (std::vector<std::pair<DWORD, DWORD>>{{1, 29}, {2, 30}}));
  EXPECT_EQ(sleeper->GetLogic()->GetState(), 12u) << "the previous state comes back";
  EXPECT_TRUE(Awake().empty());
  EXPECT_EQ(Objects()->GetSpriteFromID(1), nullptr);
  EXPECT_EQ(grids.ActivateObjects(110, 100), 2) << "the destroyed object is gone from its grid";
  // The brand is fetched while the object exists; after the next call the pointer must not be
  // used.
  const DWORD farBrand = far->GetBrand();
  grids.DeactivateObjects(1400, 500);
  EXPECT_TRUE(Awake().empty());
  EXPECT_FALSE(Objects()->ExistDynamic(farBrand)) << "far outside the world it is destroyed, not put to sleep";
  EXPECT_TRUE(Objects()->ExistDynamic(sleeper->GetBrand()));
}

TEST_F(Activation, SleepingObjectsAreWalkedGridByGrid) {
  EXPECT_EQ(grids.GetFirstDynamic(), nullptr);
  CSprite* small = Sleeper(7, 10, 10, OBJF_SMALLGRID);
  EXPECT_EQ(grids.GetFirstDynamic(), small);
  EXPECT_EQ(grids.GetNextDynamic(), nullptr);
  CSprite* normal = Sleeper(8, 10, 10);
  CSprite* big = Sleeper(9, 10, 10, OBJF_BIGGRID);
  std::vector<CDynamic*> order;
  for (CDynamic* d = grids.GetFirstDynamic(); d; d = grids.GetNextDynamic()) order.push_back(d);
  // The sprites were added as small, normal, big, so this order comes from the walk over the grids
  // and not from insertion.
  EXPECT_EQ(order, (std::vector<CDynamic*>{normal, big, small}));
  // The function reaches objects while they sleep: x goes from 10 to 11.
  EXPECT_EQ(grids.ProcessObjects([](CDynamic* d) { d->AddX(1); }), 3);
  EXPECT_EQ(small->GetX(), 11);
  // None of the three carries OBJF_ALWAYSACTIVE, so they stay asleep until the next call wakes
  // them all.
  EXPECT_EQ(grids.ActivateAlwaysObjects(), 0);
  EXPECT_EQ(grids.ActivateAllObjects(), 3);
  EXPECT_EQ(grids.GetFirstDynamic(), nullptr);
}

}  // namespace
