// The block recycler: blocks of its size come back for the next object, other sizes and blocks
// beyond what it keeps go to the heap.
#include "base/fen/FenRecycler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(FenRecyclerTest, ReusesBlocksOfItsSizeLastGivenFirstTaken) {
  CFenRecycler blocks(48, 8);
  void* a = blocks.Take(48);
  void* b = blocks.Take(48);
  ASSERT_NE(a, b);
  blocks.Give(a, 48);
  blocks.Give(b, 48);
  EXPECT_EQ(blocks.GetSpareCount(), 2u);
  EXPECT_EQ(blocks.Take(48), b);
  EXPECT_EQ(blocks.Take(48), a);
  EXPECT_EQ(blocks.GetSpareCount(), 0u);
  // The block is the caller's whole again.
  auto* bytes = static_cast<unsigned char*>(a);
  for (int i = 0; i < 48; ++i) bytes[i] = 0xA5;
  blocks.Give(a, 48);
  blocks.Give(b, 48);
  blocks.Give(nullptr, 48);  // as delete of a null pointer: nothing
  EXPECT_EQ(blocks.GetSpareCount(), 2u);
  blocks.FreeSpare();
  EXPECT_EQ(blocks.GetSpareCount(), 0u);
  void* fresh = blocks.Take(48);  // from the heap
  EXPECT_NE(fresh, nullptr);
  ::operator delete(fresh);
}

TEST(FenRecyclerTest, OtherSizesAndBlocksBeyondWhatItKeepsGoToTheHeap) {
  CFenRecycler blocks(32, 3);
  // A derived object larger than the class the recycler serves.
  void* larger = blocks.Take(40);
  blocks.Give(larger, 40);
  EXPECT_EQ(blocks.GetSpareCount(), 0u);

  std::vector<void*> taken;
  for (int i = 0; i < 5; ++i) taken.push_back(blocks.Take(32));
  for (void* block : taken) blocks.Give(block, 32);
  EXPECT_EQ(blocks.GetSpareCount(), 3u);
  // The three kept are the first three given; the last two were freed.
  EXPECT_EQ(blocks.Take(32), taken[2]);
  EXPECT_EQ(blocks.Take(32), taken[1]);
  EXPECT_EQ(blocks.Take(32), taken[0]);
  EXPECT_EQ(blocks.GetSpareCount(), 0u);
  for (int i = 0; i < 3; ++i) blocks.Give(taken[size_t(i)], 32);
  blocks.FreeSpare();
}

// A recycler that keeps nothing passes every block through.
TEST(FenRecyclerTest, KeepingNoneFreesEveryBlock) {
  CFenRecycler blocks(16, 0);
  void* block = blocks.Take(16);
  blocks.Give(block, 16);
  EXPECT_EQ(blocks.GetSpareCount(), 0u);
}

// A reserve tops the spare blocks up to the count asked, never beyond what the recycler keeps, and
// the blocks it took are handed out and taken back like any other.
TEST(FenRecyclerTest, ReserveTopsUpTheSpareBlocksToWhatItKeepsAtMost) {
  struct Case {
    std::size_t keep, spareBefore, reserve, spareAfter;
  } const cases[] = {
      {8, 0, 5, 5}, {3, 0, 5, 3}, {8, 4, 2, 4}, {8, 2, 6, 6}, {0, 0, 4, 0}, {8, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keep " << c.keep << ", " << c.spareBefore << " spare, reserve " << c.reserve);
    CFenRecycler blocks(24, c.keep);
    std::vector<void*> given;
    for (std::size_t i = 0; i < c.spareBefore; ++i) given.push_back(blocks.Take(24));
    for (void* block : given) blocks.Give(block, 24);
    ASSERT_EQ(blocks.GetSpareCount(), c.spareBefore);
    blocks.Reserve(c.reserve);
    EXPECT_EQ(blocks.GetSpareCount(), c.spareAfter);
    std::vector<void*> taken;
    for (std::size_t i = 0; i < c.spareAfter; ++i) {
      taken.push_back(blocks.Take(24));
      std::fill_n(static_cast<unsigned char*>(taken.back()), 24, 0x5A);  // whole and the caller's
    }
    EXPECT_EQ(blocks.GetSpareCount(), 0u);
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end()) << "a block handed out twice";
    for (void* block : taken) blocks.Give(block, 24);
    blocks.FreeSpare();
  }
}

}  // namespace
