// Memory blocks of one size kept for reuse once their objects are deleted: for the small objects
// made and destroyed every frame (sprites and their behaviours, the flights of particles), so that
// a steady frame does not go to the allocator. A class routes its own operator new and delete
// through one recycler of its size; objects of another size (a derived class with members of its
// own) take the ordinary heap.
#pragma once

#include <cstddef>
#include <mutex>

class CFenRecycler {
 public:
  // Blocks of `size` bytes; at most `keep` of them are held spare, the rest go back to the heap.
  constexpr CFenRecycler(std::size_t size, std::size_t keep) : m_nSize(size), m_nKeep(keep) {}
  CFenRecycler(const CFenRecycler&) = delete;
  CFenRecycler& operator=(const CFenRecycler&) = delete;

  // A spare block when `size` is the recycler's and one is held, else a new one from the heap.
  void* Take(std::size_t size);
  // Keeps a block of the recycler's size while fewer than `keep` are spare, else frees it.
  void Give(void* block, std::size_t size) noexcept;

  // Makes sure `count` blocks (at most what it keeps) are spare, taking the missing ones from the
  // heap now: for an effect about to make many objects at once, so that its peaks do not go to the
  // allocator in the middle of a frame.
  void Reserve(std::size_t count);

  std::size_t GetSpareCount() const;
  // Frees every spare block. A recycler is never destroyed with the blocks it keeps (those of the
  // classes live as long as the program, so objects deleted at its end still find them).
  void FreeSpare() noexcept;

 private:
  const std::size_t m_nSize;
  const std::size_t m_nKeep;
  mutable std::mutex m_lock;
  // The spare blocks, listed outside them (made at the first block kept), so that a spare block
  // holds nothing the leak checker must read.
  void** m_pSpare = nullptr;
  std::size_t m_nFree = 0;
};
