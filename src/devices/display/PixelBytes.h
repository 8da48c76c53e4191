// Unaligned loads and stores of 16- and 32-bit pixels in host order, for blend loops that walk
// surface rows byte by byte (rows of odd pitch or offset leave pixels unaligned).
#pragma once

#include <cstdint>
#include <cstring>

#include "base/platform/WinTypes.h"

namespace pixel_bytes {

inline uint32_t Load32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(void* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline WORD Load16(const void* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(void* p, WORD v) { std::memcpy(p, &v, 2); }

}  // namespace pixel_bytes
