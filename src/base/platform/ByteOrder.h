// Little-endian file values to host order, for the readers of archives, sounds and animations.
#pragma once

#include "base/platform/WinTypes.h"

#include <bit>

constexpr WORD ByteSwap16(WORD v) { return static_cast<WORD>((v >> 8) | (v << 8)); }
constexpr DWORD ByteSwap32(DWORD v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// A 16- or 32-bit value stored little-endian, in host order.
constexpr WORD swap2bytes(WORD v) {
  return std::endian::native == std::endian::little ? v : ByteSwap16(v);
}
constexpr DWORD swap4bytes(DWORD v) {
  return std::endian::native == std::endian::little ? v : ByteSwap32(v);
}
