// The vector row kernels of the 32-bit blends give byte for byte what their per-pixel forms give:
// every transparency level at the ends and the middle, keyed and unkeyed, rows of every length
// around the vector width, unaligned rows, destinations of alpha 0, source pixels of key colour,
// and sources whose alpha is only 0 or 255 beside ones with alphas in between.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "devices/display/BlendRows.h"

namespace {

using namespace blend_rows;

constexpr uint32_t kKey = 0x00FF00FF;  // bytes 0-2 of the key colour: magenta
constexpr int kWidths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 64, 67};
constexpr int kGuard = 8;  // bytes past the row that must stay untouched

enum class Alphas { Any, CutOut };  // any alpha, or only 0 and 255

// A row of random pixels with plenty of the cases that take their own path: destination alpha
// 0, source of key colour (with any alpha), source alpha 0 and 255.
struct Rows {
  std::vector<BYTE> dst, src;
  BYTE* d;
  const BYTE* s;
  Rows(std::mt19937& rng, int width, int offset, Alphas alphas) {
    dst.resize(size_t(width) * 4 + offset + kGuard);
    src.resize(size_t(width) * 4 + offset);
    for (BYTE& b : dst) b = BYTE(rng());
    for (BYTE& b : src) b = BYTE(rng());
    d = dst.data() + offset;
    s = src.data() + offset;
    for (int x = 0; x < width; ++x) {
      BYTE* dp = d + x * 4;
      BYTE* sp = src.data() + offset + size_t(x) * 4;
      if (rng() % 4 == 0) dp[3] = 0;
      if (rng() % 5 == 0) sp[0] = 0xFF, sp[1] = 0x00, sp[2] = 0xFF;
      const unsigned pick = alphas == Alphas::CutOut ? rng() % 2 : rng() % 3;  // 2: the random alpha stays
      if (pick < 2) sp[3] = pick ? 255 : 0;
    }
  }
};

TEST(BlendRows, ConstantTransparencyMatchesThePerPixelForm) {
  std::mt19937 rng(2024);
  for (int t : {0, 1, 2, 3, 63, 64, 127, 128, 129, 200, 254, 255})
    for (int width : kWidths)
      for (bool keyed : {false, true})
        for (int offset : {0, 1, 3}) {
          Rows rows(rng, width, offset, Alphas::Any);
          std::vector<BYTE> expected = rows.dst;
          ConstantAlpha32Scalar(expected.data() + offset, rows.s, width, BYTE(t), keyed, kKey);
          ConstantAlpha32(rows.d, rows.s, width, BYTE(t), keyed, kKey);
          ASSERT_EQ(rows.dst, expected) << "t " << t << " width " << width << " keyed " << keyed << " offset "
                                        << offset;
        }
}

TEST(BlendRows, CopyBySourceAlphaMatchesThePerPixelForm) {
  std::mt19937 rng(77);
  for (Alphas alphas : {Alphas::Any, Alphas::CutOut})
    for (int width : kWidths)
      for (bool keyed : {false, true})
        for (int offset : {0, 2}) {
          Rows rows(rng, width, offset, alphas);
          std::vector<BYTE> expected = rows.dst;
          SourceAlphaCopy32Scalar(expected.data() + offset, rows.s, width, keyed, kKey);
          SourceAlphaCopy32(rows.d, rows.s, width, keyed, kKey);
          ASSERT_EQ(rows.dst, expected) << "cut-out " << (alphas == Alphas::CutOut) << " width " << width
                                        << " keyed " << keyed << " offset " << offset;
        }
}

// Every source alpha over every destination value of one channel, in both kernels' vector parts.
TEST(BlendRows, CopyBySourceAlphaMatchesForEveryAlphaAndValue) {
  std::vector<BYTE> src, dst;
  for (int a = 0; a < 256; ++a)
    for (int v = 0; v < 256; ++v) {
      const BYTE sp[4] = {BYTE(v), BYTE(255 - v), BYTE(v ^ 0x5A), BYTE(a)};
      const BYTE dp[4] = {BYTE(255 - v), BYTE(v), BYTE(v / 3), BYTE(v ^ a)};
      src.insert(src.end(), sp, sp + 4);
      dst.insert(dst.end(), dp, dp + 4);
    }
  const int count = int(src.size() / 4);
  for (bool keyed : {false, true}) {
    std::vector<BYTE> expected = dst, actual = dst;
    SourceAlphaCopy32Scalar(expected.data(), src.data(), count, keyed, kKey);
    SourceAlphaCopy32(actual.data(), src.data(), count, keyed, kKey);
    ASSERT_EQ(actual, expected) << "keyed " << keyed;
  }
  for (int t : {0, 1, 3, 63, 127, 128, 254, 255}) {
    std::vector<BYTE> expected = dst, actual = dst;
    ConstantAlpha32Scalar(expected.data(), src.data(), count, BYTE(t), false, 0);
    ConstantAlpha32(actual.data(), src.data(), count, BYTE(t), false, 0);
    ASSERT_EQ(actual, expected) << "t " << t;
  }
}

}  // namespace
