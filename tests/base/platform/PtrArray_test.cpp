// CPtrArray: growth steps, insertion and removal, and the storage it keeps or gives back.
#include "base/platform/PtrArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the addresses matter: the tests compare pointers into this array and don't read the ints.
// Arguments to P must stay within 0 to 15, hence the i % 16 in the growth test.
int items[16];
void* P(int i) { return &items[i]; }

// Turns each stored pointer back into its index by subtracting items, with -1 for null, so a whole
// array compares with a plain list.
std::vector<int> Contents(const CPtrArray& a) {
  std::vector<int> out;
  for (int32_t i = 0; i < a.GetSize(); ++i)
    out.push_back(a.GetAt(i) == nullptr ? -1 : static_cast<int>(static_cast<int*>(a.GetAt(i)) - items));
  return out;
}

}  // namespace

TEST(PtrArray, GrowsByFourThenByAnEighth) {
  CPtrArray a;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 70; ++i) {
    EXPECT_EQ(a.Add(P(i % 16)), i);
    if (capacities.empty() || capacities.back() != a.GetCapacity()) capacities.push_back(a.GetCapacity());
  }
  // The first Add allocates exactly 1. After that the step is an eighth of the size but at least
  // 4: 37 / 8 = 4 gives 41, then 41 / 8 = 5 gives 46, and 64 / 8 = 8 gives 72.
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72}));
  EXPECT_EQ(a.GetAt(69), P(69 % 16));
}

TEST(PtrArray, GrowthStepLimits) {
  CPtrArray big;
  big.SetSize(8200);
  EXPECT_EQ(big.GetCapacity(), 8200);  // the first storage is exact
  // An eighth of 8200 is 1025, just over the largest step, so the array grows by 1024.
  big.Add(P(0));
  EXPECT_EQ(big.GetCapacity(), 8200 + 1024);

  CPtrArray stepped;
  stepped.SetSize(1, 10);
  stepped.Add(P(0));
  EXPECT_EQ(stepped.GetCapacity(), 11);
  // One step from 11 would reach only 21.
  stepped.SetSize(30);  // a size beyond the step is taken whole
  EXPECT_EQ(stepped.GetCapacity(), 30);
}

TEST(PtrArray, ShrinkingThenGrowingShowsNoStalePointers) {
  CPtrArray a;
  for (int i = 0; i < 4; ++i) a.Add(P(i));
  a.SetSize(1);
  // Slots 1 and 2 held P(1) and P(2) before the shrink, and must read as null once the array
  // covers them again.
  a.SetSize(3);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, -1, -1}));
  a.SetAtGrow(5, P(9));
  EXPECT_EQ(Contents(a), (std::vector<int>{0, -1, -1, -1, -1, 9}));
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(PtrArray, InsertAndRemove) {
  CPtrArray a;
  for (int i = 0; i < 4; ++i) a.Add(P(i));
  a.InsertAt(1, P(9), 2);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 9, 9, 1, 2, 3}));
  a.InsertAt(8, P(7));  // past the end: the gap is null
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 9, 9, 1, 2, 3, -1, -1, 7}));

  const int32_t capacity = a.GetCapacity();
  a.RemoveAt(1, 2);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 1, 2, 3, -1, -1, 7}));
  a.RemoveAt(6);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 1, 2, 3, -1, -1}));
  EXPECT_EQ(a.GetCapacity(), capacity);
  a.FreeExtra();
  EXPECT_EQ(a.GetCapacity(), 6);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 1, 2, 3, -1, -1}));

  // Ranges outside the array are refused rather than moving memory that is not there.
  a.RemoveAt(-1);
  // 4 + 3 passes the size of 6, so the whole call is refused; the two elements that do exist stay.
  a.RemoveAt(4, 3);
  a.InsertAt(-1, P(1));
  a.InsertAt(0, P(1), 0);
  a.SetSize(-4);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 1, 2, 3, -1, -1}));

  a.RemoveAt(0, 6);
  a.FreeExtra();  // empty: the storage goes
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(PtrArray, WholeArrays) {
  CPtrArray a, b, empty;
  a.Add(P(0));
  a.Add(P(1));
  b.Add(P(5));
  b.Add(P(6));

  a.InsertAt(1, &b);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 5, 6, 1}));
  a.InsertAt(0, &empty);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a.Append(b), 4);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 5, 6, 1, 5, 6}));

  // The elements after index 1 shift while the same array is being read, so the source values must
  // survive the move.
  b.InsertAt(1, &b);  // into itself
  EXPECT_EQ(Contents(b), (std::vector<int>{5, 5, 6, 6}));
  // Append returns the index of the first added element, here the old size.
  EXPECT_EQ(b.Append(b), 4);
  EXPECT_EQ(Contents(b), (std::vector<int>{5, 5, 6, 6, 5, 5, 6, 6}));

  CPtrArray c;
  c.Copy(a);
  EXPECT_EQ(Contents(c), Contents(a));
  c.Copy(empty);
  EXPECT_EQ(c.GetSize(), 0);
  a.Copy(a);
  EXPECT_EQ(a.GetSize(), 6);
}
