// Small-buffer strings of every inline size: inline while the text fits, heap once it does not.
#include "base/fen/FenInfiniString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

template <typename T>
class FenInfiniString : public ::testing::Test {};

using AllSizes = ::testing::Types<CFenInfiniString16, CFenInfiniString32, CFenInfiniString64,
                                  CFenInfiniString128, CFenInfiniString256, CFenInfiniString1024,
                                  CFenInfiniString16384, CFenInfiniString65535>;
TYPED_TEST_SUITE(FenInfiniString, AllSizes);

namespace {

template <typename T>
bool IsInline(const T& s) {
  const char* p = s.Get();
  const char* begin = reinterpret_cast<const char*>(&s);
  return p >= begin && p < begin + sizeof(T);
}

std::string Text(size_t n, char first = 'a') {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 26);
  return s;
}

}  // namespace

TYPED_TEST(FenInfiniString, FullInlineTextStaysInline) {
  constexpr uint32_t kMax = TypeParam::kInlineSize - 1;
  const std::string text = Text(kMax);
  // The big members do not belong on the test's stack.
  auto s = std::make_unique<TypeParam>(text.c_str());
  EXPECT_TRUE(IsInline(*s));
  EXPECT_EQ(s->GetBufferSize(), kMax);
  EXPECT_EQ(s->Get(), text);
}

TYPED_TEST(FenInfiniString, OneMoreCharacterMovesToHeapAndStaysThere) {
  constexpr uint32_t kMax = TypeParam::kInlineSize - 1;
  const std::string text = Text(kMax + 1);
  auto s = std::make_unique<TypeParam>(text.c_str());
  EXPECT_FALSE(IsInline(*s));
  EXPECT_EQ(s->GetBufferSize(), kMax + 1);
  EXPECT_EQ(s->Get(), text);

  // A short text after a long one keeps the heap array and its size.
  const char* heap = s->Get();
  s->Set("xy");
  EXPECT_EQ(s->Get(), heap);
  EXPECT_STREQ(s->Get(), "xy");
  EXPECT_EQ(s->GetBufferSize(), kMax + 1);

  // A text of the inline size again still lives on the heap.
  const std::string again = Text(kMax, 'b');
  s->Set(again.c_str());
  EXPECT_FALSE(IsInline(*s));
  EXPECT_EQ(s->Get(), again);
}

TYPED_TEST(FenInfiniString, SetGrowsFromInlineWithoutLosingTerminator) {
  constexpr uint32_t kMax = TypeParam::kInlineSize - 1;
  auto s = std::make_unique<TypeParam>();
  EXPECT_STREQ(s->Get(), "");
  EXPECT_EQ(s->GetBufferSize(), kMax);
  for (uint32_t len : {kMax - 1, kMax, kMax + 1, kMax + 2, 2 * kMax + 7}) {
    const std::string text = Text(len, 'c');
    s->Set(text.c_str());
    EXPECT_EQ(s->Get(), text) << len;
    EXPECT_EQ(s->GetBufferSize(), std::max(len, kMax));  // lengths rise, so the buffer follows
  }
}

TYPED_TEST(FenInfiniString, EnsureBufferSizeKeepsText) {
  constexpr uint32_t kMax = TypeParam::kInlineSize - 1;
  auto s = std::make_unique<TypeParam>("keep me");
  const char* before = s->Get();
  EXPECT_EQ(s->EnsureBufferSize(kMax), kMax);  // nothing to do
  EXPECT_EQ(s->Get(), before);

  EXPECT_EQ(s->EnsureBufferSize(kMax + 10), kMax + 10);
  EXPECT_STREQ(s->Get(), "keep me");
  // The caller may now fill the whole buffer through the writable pointer.
  std::string full = Text(kMax + 10);
  memcpy(s->GetNoConst(), full.c_str(), full.size() + 1);
  EXPECT_EQ(s->Get(), full);

  EXPECT_EQ(s->EnsureBufferSize(kMax + 20), kMax + 20);  // heap to larger heap
  EXPECT_EQ(s->Get(), full);
}

TYPED_TEST(FenInfiniString, CapacityConstructor) {
  constexpr uint32_t kMax = TypeParam::kInlineSize - 1;
  auto small = std::make_unique<TypeParam>(kMax);
  EXPECT_TRUE(IsInline(*small));
  EXPECT_EQ(small->GetBufferSize(), kMax);
  auto big = std::make_unique<TypeParam>(kMax + 5);
  EXPECT_FALSE(IsInline(*big));
  EXPECT_EQ(big->GetBufferSize(), kMax + 5);
  EXPECT_STREQ(big->Get(), "");
}

TYPED_TEST(FenInfiniString, NullTextIsEmpty) {
  auto s = std::make_unique<TypeParam>(static_cast<const char*>(nullptr));
  EXPECT_STREQ(s->Get(), "");
  const std::string longText = Text(TypeParam::kInlineSize + 3);
  s->Set(longText.c_str());
  const uint32_t size = s->GetBufferSize();
  s->Set(nullptr);
  EXPECT_STREQ(s->Get(), "");
  EXPECT_EQ(s->GetBufferSize(), size);
}

TEST(FenInfiniStringSizes, InlineArraysAreAsDeclared) {
  EXPECT_EQ(CFenInfiniString65535().GetBufferSize(), 65534u);  // 65535 bytes, not 65536
  EXPECT_EQ(CFenInfiniString16().GetBufferSize(), 15u);
}

TEST(FenInfiniStringSizes, SetFromOwnTextTail) {
  CFenInfiniString16 s("hello world");
  s.Set(s.Get() + 6);
  EXPECT_STREQ(s.Get(), "world");
}
