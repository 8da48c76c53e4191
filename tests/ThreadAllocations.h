// Counts the heap allocations (malloc and operator new alike) the calling thread makes while an
// object of it lives, through the address sanitizer's allocation hooks: for tests that a steady
// frame allocates nothing. Available() is false in a build without the sanitizer; such a test then
// skips.
#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARDV_ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ARDV_ALLOCATION_HOOKS)
#define ARDV_ALLOCATION_HOOKS 1
#endif

#ifdef ARDV_ALLOCATION_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

class ThreadAllocations {
 public:
  static bool Available() {
#ifdef ARDV_ALLOCATION_HOOKS
    // Hooks stay once installed: they count only on a thread with a counter open.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) != 0;
    return installed;
#else
    return false;
#endif
  }

  ThreadAllocations() : m_outer(Current()) {
    Available();
    Current() = this;
  }
  ~ThreadAllocations() { Current() = m_outer; }
  ThreadAllocations(const ThreadAllocations&) = delete;
  ThreadAllocations& operator=(const ThreadAllocations&) = delete;

  long Count() const { return m_count; }

 private:
  static ThreadAllocations*& Current() {
    static thread_local ThreadAllocations* current = nullptr;
    return current;
  }
  static void OnAllocate(const volatile void*, std::size_t) {
    for (ThreadAllocations* counter = Current(); counter; counter = counter->m_outer) ++counter->m_count;
  }
  static void OnFree(const volatile void*) {}

  ThreadAllocations* m_outer;
  long m_count = 0;
};
