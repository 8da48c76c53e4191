// The block recycler. Under the address sanitizer a spare block is poisoned whole, so a use of an
// object after its delete is still caught although its memory was not freed.
#include "base/fen/FenRecycler.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// The marks change no bytes; they only make the sanitizer report any access to the region until it
// is unpoisoned.
#define ARDV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARDV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARDV_POISON(p, n) ((void)(p), (void)(n))
#define ARDV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// The block kept last is handed out first. Other sizes skip the lock, since m_nSize never changes,
// and the heap call is made after the lock is released.
void* CFenRecycler::Take(std::size_t size) {
  if (size == m_nSize) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_nFree > 0) {
      void* block = m_pSpare[--m_nFree];
      // Must come before the block is returned, or building the new object in it would be
      // reported.
      ARDV_UNPOISON(block, m_nSize);
      return block;
    }
  }
  return ::operator new(size);
}

// The size must be the one passed to Take, as it alone decides whether the block may be kept for
// reuse.
void CFenRecycler::Give(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == m_nSize) {
    const std::lock_guard<std::mutex> hold(m_lock);
    // This function is noexcept, so a failed allocation must not throw; the array stays null and
    // the block goes to the heap.
    if (!m_pSpare && m_nKeep > 0) m_pSpare = new (std::nothrow) void*[m_nKeep];
    if (m_pSpare && m_nFree < m_nKeep) {
      m_pSpare[m_nFree++] = block;
      ARDV_POISON(block, m_nSize);
      return;
    }
  }
  ::operator delete(block);
}

void CFenRecycler::Reserve(std::size_t count) {
  const std::lock_guard<std::mutex> hold(m_lock);
  // The array has m_nKeep slots, so this cap also keeps the loop below inside it.
  if (count > m_nKeep) count = m_nKeep;
  if (count == 0) return;
  if (!m_pSpare) m_pSpare = new void*[m_nKeep];
  while (m_nFree < count) {
    // If this throws, m_nFree still counts just the blocks already stored.
    void* block = ::operator new(m_nSize);
    m_pSpare[m_nFree++] = block;
    ARDV_POISON(block, m_nSize);
  }
}

void CFenRecycler::FreeSpare() noexcept {
  const std::lock_guard<std::mutex> hold(m_lock);
  while (m_nFree > 0) {
    void* block = m_pSpare[--m_nFree];
    // The allocator gets the block back unmarked, as it was when first obtained.
    ARDV_UNPOISON(block, m_nSize);
    ::operator delete(block);
  }
  delete[] m_pSpare;
  // Null again, so a later Give or Reserve makes a new array.
  m_pSpare = nullptr;
}

std::size_t CFenRecycler::GetSpareCount() const {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_nFree;
}
