// CObList and CPtrList: order of every insertion, node pooling in blocks, and no ownership.
#include "base/platform/MFCLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sees the block chain, to show when node blocks are taken and given back.
struct PeekPtrList : CPtrList {
  int Blocks() const {
    int n = 0;
    for (CPlex* p = m_pBlocks; p != nullptr; p = p->pNext) ++n;
    return n;
  }
};

int items[8];
void* P(int i) { return &items[i]; }

// The elements walked from the head, checked against the walk from the tail.
std::vector<int> Contents(const CPtrList& list) {
  std::vector<int> forward, backward;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    forward.push_back(static_cast<int*>(list.GetNext(pos)) - items);
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
    backward.insert(backward.begin(), static_cast<int*>(list.GetPrev(pos)) - items);
  EXPECT_EQ(forward, backward) << "links disagree";
  EXPECT_EQ(static_cast<int>(forward.size()), list.GetCount());
  return forward;
}

}  // namespace

TEST(PtrList, InsertionsKeepOrderAndLinks) {
  CPtrList list;
  list.AddTail(P(2));
  list.AddHead(P(1));
  list.AddTail(P(3));
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3}));

  list.InsertBefore(nullptr, P(0));  // null: at the front
  list.InsertAfter(nullptr, P(4));   // null: at the back
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 3, 4}));

  POSITION two = list.Find(P(2));
  list.InsertBefore(two, P(5));
  list.InsertAfter(two, P(6));
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 5, 2, 6, 3, 4}));
  list.InsertBefore(list.GetHeadPosition(), P(7));
  list.InsertAfter(list.GetTailPosition(), P(7));
  EXPECT_EQ(Contents(list), (std::vector<int>{7, 0, 1, 5, 2, 6, 3, 4, 7}));

  list.RemoveAt(list.GetHeadPosition());
  list.RemoveAt(list.GetTailPosition());
  list.RemoveAt(list.Find(P(2)));
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 5, 6, 3, 4}));
  EXPECT_EQ(list.RemoveHead(), P(0));
  EXPECT_EQ(list.RemoveTail(), P(4));
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 5, 6, 3}));
  EXPECT_EQ(list.GetHead(), P(1));
  EXPECT_EQ(list.GetTail(), P(3));
}

TEST(PtrList, RemovingFromAnEmptyListAnswersNull) {
  CPtrList list;
  EXPECT_EQ(list.RemoveHead(), nullptr);
  EXPECT_EQ(list.RemoveTail(), nullptr);
  list.AddTail(P(1));
  EXPECT_EQ(list.RemoveTail(), P(1));
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.GetTailPosition(), nullptr);
  list.AddHead(P(2));  // usable again after emptying
  EXPECT_EQ(Contents(list), (std::vector<int>{2}));
}

TEST(PtrList, AddingWholeLists) {
  CPtrList front, back, list;
  front.AddTail(P(0));
  front.AddTail(P(1));
  front.AddTail(P(2));
  back.AddTail(P(4));
  back.AddTail(P(5));
  list.AddTail(P(3));
  list.AddHead(&front);  // keeps a, b, c in front of d
  list.AddTail(&back);
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Contents(front), (std::vector<int>{0, 1, 2}));

  front.AddTail(&front);  // a list added to itself ends
  EXPECT_EQ(Contents(front), (std::vector<int>{0, 1, 2, 0, 1, 2}));
  back.AddHead(&back);
  EXPECT_EQ(Contents(back), (std::vector<int>{4, 5, 4, 5}));
}

TEST(PtrList, FindingByIndexAndValue) {
  CPtrList list;
  for (int i : {0, 1, 2, 1}) list.AddTail(P(i));
  EXPECT_EQ(list.FindIndex(-1), nullptr);
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(0), list.GetHeadPosition());
  EXPECT_EQ(list.FindIndex(3), list.GetTailPosition());
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), P(2));

  POSITION first = list.Find(P(1));
  EXPECT_EQ(first, list.FindIndex(1));
  EXPECT_EQ(list.Find(P(1), first), list.FindIndex(3));  // searches behind the position
  EXPECT_EQ(list.Find(P(1), list.FindIndex(3)), nullptr);
  EXPECT_EQ(list.Find(P(7)), nullptr);
}

TEST(PtrList, NodesComeFromBlocksOfTenAndGoBackWhenEmpty) {
  PeekPtrList list;
  for (int i = 0; i < 10; ++i) list.AddTail(P(i % 8));
  EXPECT_EQ(list.Blocks(), 1);
  list.AddTail(P(0));
  EXPECT_EQ(list.Blocks(), 2);

  // Removed nodes are reused before a new block is taken.
  for (int i = 0; i < 5; ++i) list.RemoveHead();
  for (int i = 0; i < 9; ++i) list.AddHead(P(1));
  EXPECT_EQ(list.Blocks(), 2);
  EXPECT_EQ(list.GetCount(), 15);
  for (int i = 0; i < 5; ++i) list.AddHead(P(1));
  EXPECT_EQ(list.Blocks(), 2);  // 20 nodes fill both blocks
  list.AddHead(P(1));
  EXPECT_EQ(list.Blocks(), 3);

  while (!list.IsEmpty()) list.RemoveTail();
  EXPECT_EQ(list.Blocks(), 0);
}

TEST(ObList, NeverOwnsItsElements) {
  struct Sprite : CObject {
    int alive = 1;
  } a, b;
  {
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    CObList other;
    other.AddTail(list.GetHead());  // the same object in two lists
    list.AddHead(&other);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), &a);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
  }
  // Destroying the lists touched neither object (stack objects: a delete would be caught).
  EXPECT_EQ(a.alive + b.alive, 2);
}

// Room taken ahead: the blocks a reserve adds, and adding up to what was reserved takes no more.
TEST(PtrList, ReservedRoomTakesBlocksAtOnceAndKeepsTheElements) {
  struct Case {
    int held, reserve, blocksAfterReserve, added, blocksAfterAdding;
  } const cases[] = {
      {0, 0, 0, 0, 0},    {0, 1, 1, 10, 1},    // an empty list takes a block for one
      {3, 7, 1, 7, 1},    {3, 8, 2, 8, 2},     // seven free nodes in the first block count
      {3, 25, 3, 25, 3},  {3, 25, 3, 28, 4},   // beyond the reserve, a block as before
      {12, 5, 2, 5, 2},                        // already enough room
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " held, " << c.reserve << " reserved");
    PeekPtrList list;
    std::vector<int> expected;
    for (int i = 0; i < c.held; ++i) {
      list.AddTail(P(i % 8));
      expected.push_back(i % 8);
    }
    list.Reserve(c.reserve);
    EXPECT_EQ(list.Blocks(), c.blocksAfterReserve);
    EXPECT_EQ(Contents(list), expected);
    for (int i = 0; i < c.added; ++i) {
      list.AddHead(P(i % 8));
      expected.insert(expected.begin(), i % 8);
    }
    EXPECT_EQ(list.Blocks(), c.blocksAfterAdding);
    EXPECT_EQ(Contents(list), expected);
  }
}
