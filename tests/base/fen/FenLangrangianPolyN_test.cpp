// Lagrange interpolation through integer samples and the x/y pair that holds two of them.
#include "base/fen/FenLangrangianPolyN.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <utility>

namespace {

// (node, value) pairs, in order.
void Fill(CFenLangrangianPolyN& p, std::initializer_list<std::pair<int, int>> samples) {
  ASSERT_TRUE(p.Init());
  for (const auto& [node, value] : samples) ASSERT_TRUE(p.AddNoCheck(value, node));
}

}  // namespace

TEST(FenLangrangianPolyN, Evaluates) {
  struct Case {
    std::initializer_list<std::pair<int, int>> samples;
    int t;
    int expect;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 100}}, 5, 50},
      {{{0, 0}, {10, 100}}, 15, 150},
      {{{0, 0}, {1, 1}, {2, 4}}, 3, 9},
      {{{0, 0}, {1, 1}, {2, 4}}, -2, 4},
      {{{0, 0}, {2, 1}}, 3, 1},   // 1.5 truncated
      {{{0, 0}, {2, 1}}, -1, 0},  // -0.5 truncated toward zero, not down
      {{{0, 0}, {2, 1}}, -3, -1},
      {{{0, 7}}, 1000, 7},
      {{{0, 0}, {1, 2000000000}}, 2, 2147483647},  // held at the 32-bit range
      {{{0, 0}, {1, -2000000000}}, 2, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    CFenLangrangianPolyN p;
    Fill(p, c.samples);
    EXPECT_EQ(p.F(c.t), c.expect) << "t = " << c.t;
  }
}

TEST(FenLangrangianPolyN, AddRules) {
  CFenLangrangianPolyN p;
  EXPECT_FALSE(p.AddNoCheck(1, 1));  // not initialised
  EXPECT_EQ(p.F(3), 0);

  ASSERT_TRUE(p.Init());
  EXPECT_TRUE(p.AddNoCheck(0, 0));
  EXPECT_TRUE(p.AddNoCheck(100, 10));
  EXPECT_FALSE(p.AddNoCheck(100, 10));  // the same pair again
  // Another value at a held node is taken; both samples at that node then drop out.
  EXPECT_TRUE(p.AddNoCheck(50, 10));
  EXPECT_EQ(p.GetCount(), 3);
  EXPECT_EQ(p.F(5), 0);

  ASSERT_TRUE(p.Init());  // starts over
  EXPECT_EQ(p.GetCount(), 0);
  for (int i = 0; i < CFenLangrangianPolyN::kMaxSamples; ++i) ASSERT_TRUE(p.AddNoCheck(i, i));
  EXPECT_FALSE(p.AddNoCheck(1000, 1000));
  EXPECT_EQ(p.GetCount(), 100);
}

TEST(FenLangrangianPolyN, PairInitAndTerm) {
  CFenLangrangianPolyN_TXY txy;
  for (const auto& [a, b, c] : {std::tuple{0, 1, 2}, std::tuple{1, 0, 2}, std::tuple{1, 2, 0}}) {
    EXPECT_FALSE(txy.Init(a, b, c));
    EXPECT_FALSE(txy.IsInitialised());
  }
  ASSERT_TRUE(txy.Init(3, -4, 5));
  EXPECT_TRUE(txy.IsInitialised());
  EXPECT_TRUE(txy.GetX().AddNoCheck(1, 1));
  EXPECT_TRUE(txy.GetY().AddNoCheck(2, 1));
  txy.Term();
  EXPECT_FALSE(txy.IsInitialised());
}
