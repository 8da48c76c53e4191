// The allocator settings, where the C library has them.
#include "base/platform/HeapPolicy.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's own headers

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool HeapPolicy_KeepLargeBlocks() {
#if defined(__GLIBC__)
  constexpr int kLargestHeapBlock = 32 << 20;  // the most the allocator accepts
  constexpr int kFreeTopKept = 64 << 20;
  // Setting either fixes both, so both are set.
  return mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 1 && mallopt(M_TRIM_THRESHOLD, kFreeTopKept) == 1;
#else
  return false;
#endif
}
