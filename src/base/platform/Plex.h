// The common ground of the containers: the CObject root, the POSITION cursor and CPlex node blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// Root of every container and of the objects kept in CObList; it holds nothing and has no
// virtual operations.
class CObject {};

// An opaque iteration cursor: a list node or a map association; null ends an iteration.
struct ArdvPosition;
typedef ArdvPosition* POSITION;

// The start position of a map iteration, standing before the first association.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(~static_cast<uintptr_t>(0)))

// Header of one block of container nodes; the nodes follow it directly in the same allocation.
struct CPlex {
  CPlex* pNext;

  void* data() { return this + 1; }

  // Allocates a block of nMax elements of cbElement bytes and links it in front of head.
  static CPlex* Create(CPlex*& head, size_t nMax, size_t cbElement);

  // Frees this block and every block chained behind it.
  void FreeDataChain();
};
