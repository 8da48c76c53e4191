// The world manager without a world: view rectangle, resolution, sizes and the save block.
#include <gtest/gtest.h>

#include "MemArchiver.h"
#include "vex/Vex.h"
#include "vex/WorldMgr.h"

namespace {

// Drives a world manager that has no world loaded. One test takes it from construction through
// Init to Term and checks its view and sizes on the way; the other calls Archive to save and then
// to load, where the name block goes through although the call as a whole fails.
TEST(WorldManager, HoldsTheViewRectangleAndDefaultSizes) {
  CVex vex;
  CWorldMgr world(&vex, 0, 0);
  EXPECT_FALSE(world.IsValid()) << "not valid before Init";
  ASSERT_TRUE(world.Init(1024, 768));
  EXPECT_TRUE(world.IsValid());
  RECT view = world.GetViewRect();
  EXPECT_EQ(view.right, 1023);
  EXPECT_EQ(view.bottom, 767);
  EXPECT_EQ(world.SetResolution(0, 600), 0);
  EXPECT_EQ(world.GetViewRect().right, 1023) << "a refused resolution changes nothing";
  EXPECT_EQ(world.SetResolution(800, 600), 1);
  EXPECT_EQ(world.GetViewRect().bottom, 599);
  EXPECT_EQ(world.GetBigActivationSize().cx, 2560);
  EXPECT_EQ(world.GetSmallSectorSize().cy, 125);
  EXPECT_EQ(world.GetMainPlane(), nullptr);
  // Without a main plane there is no scroll offset to subtract, so the point must come back as it
  // went in.
  int x = 5, y = -6;
  world.WorldToLocal(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -6);
  EXPECT_EQ(world.DeactivateObjects(), 0);
  world.Term();
  EXPECT_FALSE(world.IsValid());
}

TEST(WorldManager, SaveBlockIsWrittenButTheArchiveFailsWithoutAPlane) {
  CVex vex;
  CWorldMgr world(&vex, 0, 0);
  world.Init(64, 48);
  MemArchiver out(false);
  EXPECT_EQ(world.Archive(&out, 4, 0, 0), 0);
  EXPECT_EQ(out.bytes.size(), 128u) << "the name block is written first";
  // No zero byte is left in the block, so the reader has to end the name itself.
  std::fill(out.bytes.begin(), out.bytes.end(), BYTE('n'));
  out.Rewind(true);
  EXPECT_EQ(world.Archive(&out, 7, 0, 0), 0);
  EXPECT_EQ(std::string(world.GetName()), std::string(63, 'n')) << "a long name is cut to its field";
  EXPECT_EQ(world.Archive(nullptr, 3, 0, 0), 0);
}

}  // namespace
