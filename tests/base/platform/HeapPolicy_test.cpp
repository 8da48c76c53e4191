// The allocator policy: large blocks come from the heap and stay there once freed; beyond the
// largest heap block the allocator maps memory of its own, as before.
#include "base/platform/HeapPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARDV_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ARDV_OWN_ALLOCATOR 1
#endif

namespace {

TEST(HeapPolicy, LargeBlocksComeFromTheHeapAndStayThereWhenFreed) {
#if defined(ARDV_OWN_ALLOCATOR) || !defined(__GLIBC__)
  GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
  ASSERT_TRUE(HeapPolicy_KeepLargeBlocks());
  struct Case {
    size_t bytes;
    bool mapped;  // a mapping of its own rather than heap
  } const cases[] = {{1 << 20, false}, {8 << 20, false}, {30 << 20, false}, {48 << 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const struct mallinfo2 before = mallinfo2();
    void* block = std::malloc(c.bytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, c.bytes);
    const struct mallinfo2 held = mallinfo2();
    EXPECT_EQ(held.hblks, before.hblks + (c.mapped ? 1 : 0));
    std::free(block);
    const struct mallinfo2 after = mallinfo2();
    // Freed heap blocks are kept for the next (the driver's next batch), not trimmed away.
    if (!c.mapped) { EXPECT_GE(after.arena, held.arena); }
  }
#endif
}

}  // namespace
