// The id index of an engine's listed objects: linear probing with backward-shift deletion, so a
// table that has once held its ids takes and gives them back without allocating.
#include "vex/DynamicIDIndex.h"

#include <algorithm>
#include <cstdint>

#include "vex/Dynamic.h"

CDynamicIDIndex::~CDynamicIDIndex() {
  for (Slot& slot : m_slots)
    for (CDynamic* o = slot.head; o;) {
      CDynamic* next = o->m_pSameIDNext;
      o->m_pSameIDPrev = o->m_pSameIDNext = nullptr;
      o->m_pIDIndex = nullptr;
      o = next;
    }
}

size_t CDynamicIDIndex::Home(DWORD id) const {
  // Ids are often small and close together: a multiplicative hash spreads them over the table.
  return size_t((uint64_t(id) * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
}

size_t CDynamicIDIndex::Find(DWORD id) const {
  const size_t mask = m_slots.size() - 1;
  size_t at = Home(id);
  while (m_slots[at].head && m_slots[at].id != id) at = (at + 1) & mask;
  return at;
}

void CDynamicIDIndex::Rebuild(size_t slots) {
  std::vector<Slot> old(slots);
  old.swap(m_slots);
  for (const Slot& slot : old)
    if (slot.head) m_slots[Find(slot.id)] = slot;
}

void CDynamicIDIndex::Reserve(size_t count) {
  size_t slots = std::max<size_t>(m_slots.size(), 16);
  while (slots < count * 2) slots *= 2;
  if (slots != m_slots.size()) Rebuild(slots);
}

void CDynamicIDIndex::Add(CDynamic* object) {
  if (object->m_pIDIndex) object->m_pIDIndex->Remove(object);
  if ((m_nUsed + 1) * 2 > m_slots.size()) Reserve(m_nUsed + 1);
  const DWORD id = object->GetID();
  Slot& slot = m_slots[Find(id)];
  if (!slot.head) {
    slot.id = id;
    ++m_nUsed;
  } else {
    slot.head->m_pSameIDPrev = object;
  }
  object->m_pSameIDPrev = nullptr;
  object->m_pSameIDNext = slot.head;
  slot.head = object;
  object->m_dwIndexedID = id;
  object->m_pIDIndex = this;
}

void CDynamicIDIndex::Remove(CDynamic* object) {
  if (object->m_pIDIndex != this) return;
  CDynamic* prev = object->m_pSameIDPrev;
  CDynamic* next = object->m_pSameIDNext;
  if (next) next->m_pSameIDPrev = prev;
  if (prev) {
    prev->m_pSameIDNext = next;
  } else {
    const size_t at = Find(object->m_dwIndexedID);
    m_slots[at].head = next;
    if (!next) FreeSlot(at);
  }
  object->m_pSameIDPrev = object->m_pSameIDNext = nullptr;
  object->m_pIDIndex = nullptr;
}

// Moves back every later entry of the probe run that may not stay behind the freed slot.
void CDynamicIDIndex::FreeSlot(size_t at) {
  const size_t mask = m_slots.size() - 1;
  for (size_t next = (at + 1) & mask; m_slots[next].head; next = (next + 1) & mask) {
    const size_t home = Home(m_slots[next].id);
    const bool staysPut = at <= next ? (at < home && home <= next) : (at < home || home <= next);
    if (staysPut) continue;
    m_slots[at] = m_slots[next];
    at = next;
  }
  m_slots[at] = Slot{};
  --m_nUsed;
}

CDynamic* CDynamicIDIndex::First(DWORD id) const {
  if (m_slots.empty()) return nullptr;
  return m_slots[Find(id)].head;
}

CDynamic* CDynamicIDIndex::Next(const CDynamic* object) { return object->m_pSameIDNext; }
