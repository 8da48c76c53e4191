// Bounded copy and append: results are cut and terminated, and no byte past the given size moves.
#include "base/fen/FenStrnCopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A destination of `size` bytes inside a larger block filled with a canary, so a write past
// the size shows up.
struct Guarded {
  explicit Guarded(size_t size, const char* initial = "") : size(size), block(size + 16, '#') {
    if (size > 0) {
      const std::string s = std::string(initial).substr(0, size - 1);
      std::copy(s.begin(), s.end(), block.begin());
      block[s.size()] = '\0';
    }
  }
  char* dst() { return block.data(); }
  bool TailUntouched() const {
    for (size_t i = size; i < block.size(); ++i)
      if (block[i] != '#') return false;
    return true;
  }
  size_t size;
  std::vector<char> block;
};

}  // namespace

TEST(FenStrnCopy, CopyCutsTerminatesAndZeroFills) {
  struct Case {
    const char* src;
    size_t size;
    const char* want;
  } cases[] = {
      {"abc", 4, "abc"},      // exactly size-1 characters fit whole
      {"abcd", 4, "abc"},     // size characters: the last one is dropped
      {"abcdefgh", 4, "abc"},
      {"", 4, ""},
      {"abc", 1, ""},         // room for the terminator only
      {nullptr, 4, ""},
  };
  for (const Case& c : cases) {
    Guarded g(c.size, "zzzzzzzzzzzzzzz");
    EXPECT_EQ(fen_strncpy(g.dst(), c.src, c.size), g.dst());
    EXPECT_STREQ(g.dst(), c.want) << (c.src ? c.src : "(null)") << " size " << c.size;
    for (size_t i = std::string(c.want).size(); i < c.size; ++i) EXPECT_EQ(g.block[i], '\0') << i;
    EXPECT_TRUE(g.TailUntouched());
  }
}

TEST(FenStrnCopy, ZeroSizeWritesNothing) {
  Guarded g(0);
  fen_strncpy(g.dst(), "abc", 0);
  fen_strncat(g.dst(), "abc", 0);
  EXPECT_TRUE(g.TailUntouched());
}

TEST(FenStrnCopy, AppendCutsAndTerminates) {
  struct Case {
    const char* initial;
    const char* src;
    size_t size;
    const char* want;
  } cases[] = {
      {"ab", "cd", 8, "abcd"},
      {"ab", "cdefgh", 6, "abcde"},
      {"abcde", "xyz", 6, "abcde"},  // already full: unchanged
      {"", "abcdef", 4, "abc"},      // into an empty buffer: same as the copy
      {"ab", "", 8, "ab"},
      {"ab", nullptr, 8, "ab"},
  };
  for (const Case& c : cases) {
    Guarded g(c.size, c.initial);
    EXPECT_EQ(fen_strncat(g.dst(), c.src, c.size), g.dst());
    EXPECT_STREQ(g.dst(), c.want) << c.initial << " + " << (c.src ? c.src : "(null)");
    EXPECT_TRUE(g.TailUntouched());
  }
}

TEST(FenStrnCopy, AppendToUnterminatedBufferTerminatesInside) {
  Guarded g(4);
  for (int i = 0; i < 4; ++i) g.block[i] = 'q';
  fen_strncat(g.dst(), "abc", 4);
  EXPECT_STREQ(g.dst(), "qqq");
  EXPECT_TRUE(g.TailUntouched());
}
