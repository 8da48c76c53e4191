// Node blocks shared by the lists and maps: one allocation per block, freed as a chain.
#include "base/platform/Plex.h"

#include <new>

static_assert(sizeof(CPlex) % alignof(void*) == 0, "elements behind the header stay pointer-aligned");

CPlex* CPlex::Create(CPlex*& head, size_t nMax, size_t cbElement) {
  void* block = ::operator new(sizeof(CPlex) + nMax * cbElement);
  CPlex* p = static_cast<CPlex*>(block);
  p->pNext = head;
  head = p;
  return p;
}

void CPlex::FreeDataChain() {
  CPlex* p = this;
  while (p != nullptr) {
    CPlex* next = p->pNext;
    ::operator delete(static_cast<void*>(p));
    p = next;
  }
}
