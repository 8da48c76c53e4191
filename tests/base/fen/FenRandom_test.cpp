// Seeded draws, draw ranges and the no-repeat picker.
#include "base/fen/FenRand.h"
#include "base/fen/FenRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

std::vector<int> Draws(uint32_t seed, int n) {
  Fen_Randomize(seed);
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(Fen_GetRandom());
  return v;
}

std::set<int> Outcomes(int lo, int hi, int tries = 400) {
  std::set<int> seen;
  for (int i = 0; i < tries; ++i) seen.insert(Fen_GetRandom(lo, hi));
  return seen;
}

}  // namespace

TEST(FenRand, SeedReproducesTheSequence) {
  const auto a = Draws(1234, 50);
  EXPECT_EQ(a, Draws(1234, 50));
  EXPECT_NE(a, Draws(1235, 50));
  for (int v : a) EXPECT_TRUE(v >= 0 && v <= FEN_RAND_MAX) << v;
}

// Pinned so that a change of generator, which would reshuffle every seeded level and
// talk topic, cannot slip in unnoticed.
TEST(FenRand, SeededSequenceIsFixed) {
  Fen_Randomize(7);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(Fen_GetRandom(0, 99));
  EXPECT_EQ(got, (std::vector<int>{87, 4, 46, 3, 74, 5}));
}

TEST(FenRand, RangedDrawsStayInRangeAndReachBothEnds) {
  Fen_Randomize(99);
  EXPECT_EQ(Outcomes(3, 3), (std::set<int>{3}));
  EXPECT_EQ(Outcomes(-2, 2), (std::set<int>{-2, -1, 0, 1, 2}));
  // The empty range lo = hi + 1 answers lo or hi.
  EXPECT_EQ(Outcomes(5, 4), (std::set<int>{4, 5}));
  // A wider reversed range draws between its ends rather than past them.
  EXPECT_EQ(Outcomes(9, 6), (std::set<int>{6, 7, 8, 9}));
  for (int v : Outcomes(INT_MIN, INT_MAX, 50)) EXPECT_TRUE(v >= INT_MIN && v <= INT_MAX);
  const auto extremes = Outcomes(INT_MAX - 1, INT_MAX);
  EXPECT_EQ(extremes, (std::set<int>{INT_MAX - 1, INT_MAX}));

  std::set<int> one, minusOne;
  for (int i = 0; i < 200; ++i) {
    one.insert(Fen_GetRandom(1));
    minusOne.insert(Fen_GetRandom(-1));
  }
  EXPECT_EQ(one, (std::set<int>{0, 1}));
  EXPECT_EQ(minusOne, (std::set<int>{-1, 0}));
}

TEST(FenRand, RandomChance) {
  Fen_Randomize(5);
  int hits50 = 0;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_FALSE(Fen_IsRandomChance(0));
    EXPECT_FALSE(Fen_IsRandomChance(-10));
    EXPECT_TRUE(Fen_IsRandomChance(100));
    EXPECT_TRUE(Fen_IsRandomChance(250));
    hits50 += Fen_IsRandomChance(50);
  }
  EXPECT_GT(hits50, 350);
  EXPECT_LT(hits50, 650);
}

TEST(FenRandom, InitLimits) {
  CFenRandom r;
  EXPECT_FALSE(r.IsInitialized());
  EXPECT_TRUE(r.Init(1, 4096));
  EXPECT_TRUE(r.IsInitialized());
  // Too large a range fails and keeps the range set before.
  EXPECT_FALSE(r.Init(0, 4096));
  EXPECT_FALSE(r.Init(INT_MIN, INT_MAX));
  EXPECT_TRUE(r.IsInitialized());
  for (int i = 0; i < 100; ++i) {
    const int v = r.GetRandomValue();
    EXPECT_TRUE(v >= 1 && v <= 4096) << v;
  }
  // A reversed range is accepted but leaves the picker empty: only the default comes out.
  EXPECT_TRUE(r.Init(10, 5));
  EXPECT_FALSE(r.IsInitialized());
  EXPECT_EQ(r.GetUniqueValue(-7, true), -7);
  EXPECT_TRUE(r.Init(INT_MAX, INT_MIN));
  EXPECT_FALSE(r.IsInitialized());

  static CFenRandom zeroFilled;
  EXPECT_FALSE(zeroFilled.IsInitialized());
}

TEST(FenRandom, UniqueValuesWithoutReset) {
  CFenRandom r;
  ASSERT_TRUE(r.Init(1, 3));
  std::set<int> got;
  for (int i = 0; i < 3; ++i) got.insert(r.GetUniqueValue(-1, false));
  EXPECT_EQ(got, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(r.GetUniqueValue(-1, false), -1);
  EXPECT_EQ(r.GetUniqueValue(-1, false), -1);
  r.ResetUnique();
  EXPECT_NE(r.GetUniqueValue(-1, false), -1);
}

TEST(FenRandom, UniqueValuesStartOverWhenAllowed) {
  CFenRandom r;
  ASSERT_TRUE(r.Init(-2, 2));
  for (int round = 0; round < 3; ++round) {
    std::set<int> got;
    for (int i = 0; i < 5; ++i) got.insert(r.GetUniqueValue(99, true));
    EXPECT_EQ(got, (std::set<int>{-2, -1, 0, 1, 2})) << "round " << round;
  }
}

TEST(FenRandom, FullRangePermutation) {
  CFenRandom r;
  ASSERT_TRUE(r.Init(1000, 1000 + CFenRandom::kMaxValues - 1));
  std::set<int> got;
  for (int i = 0; i < CFenRandom::kMaxValues; ++i) got.insert(r.GetUniqueValue(-1, false));
  EXPECT_EQ(got.size(), static_cast<size_t>(CFenRandom::kMaxValues));
  EXPECT_EQ(*got.begin(), 1000);
  EXPECT_EQ(*got.rbegin(), 1000 + CFenRandom::kMaxValues - 1);
  EXPECT_EQ(r.GetUniqueValue(-1, false), -1);
}

// Seeding before shuffling must give the same order every time (sell order, talk topics).
TEST(FenRandom, SeededShuffleRepeats) {
  auto shuffle = [] {
    Fen_Randomize(31337);
    CFenRandom r;
    r.Init(0, 23);
    std::vector<int> order;
    for (int i = 0; i < 24; ++i) order.push_back(r.GetUniqueValue(-1, false));
    return order;
  };
  EXPECT_EQ(shuffle(), shuffle());
}
