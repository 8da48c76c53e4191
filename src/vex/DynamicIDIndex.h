// The listed objects of an engine filed by id: an open-addressed table from each id to a chain of
// the objects that carry it, kept as objects join and leave the list, so that a look-up by id
// reads the few objects with that id instead of walking the whole list.
#pragma once

#include <cstddef>
#include <vector>

#include "base/platform/WinTypes.h"

class CDynamic;

class CDynamicIDIndex {
 public:
  CDynamicIDIndex() = default;
  ~CDynamicIDIndex();
  CDynamicIDIndex(const CDynamicIDIndex&) = delete;
  CDynamicIDIndex& operator=(const CDynamicIDIndex&) = delete;

  // Files the object under its id now; an object filed already (here or in another index) is
  // taken out of its old place first.
  void Add(CDynamic* object);
  // Takes the object out; nothing when it is not filed here.
  void Remove(CDynamic* object);
  // The chain of the objects filed under the id, in no particular order.
  CDynamic* First(DWORD id) const;
  static CDynamic* Next(const CDynamic* object);
  // Room for `count` different ids in all without an allocation.
  void Reserve(size_t count);

 private:
  struct Slot {
    DWORD id = 0;
    CDynamic* head = nullptr;  // null: the slot is free
  };
  size_t Home(DWORD id) const;
  // The slot that holds the id, or the free slot where it would go.
  size_t Find(DWORD id) const;
  void Rebuild(size_t slots);
  void FreeSlot(size_t at);

  std::vector<Slot> m_slots;  // a power of two of them, at most half in use
  size_t m_nUsed = 0;
};
