// Fixed-size records of engine save files: 32-bit little-endian words and zero-padded text
// fields at fixed offsets, never copied as structs.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/platform/WinTypes.h"

class BlockIO {
 public:
  explicit BlockIO(size_t size) : m_bytes(size, 0) {}
  BYTE* Data() { return m_bytes.data(); }
  DWORD Size() const { return DWORD(m_bytes.size()); }

  void Put(size_t offset, DWORD v) {
    for (int i = 0; i < 4; ++i) m_bytes[offset + i] = BYTE(v >> (8 * i));
  }
  void PutInt(size_t offset, int v) { Put(offset, DWORD(v)); }
  void PutFloat(size_t offset, float f) {
    DWORD v;
    std::memcpy(&v, &f, 4);
    Put(offset, v);
  }
  // The text is cut so that it fits the field with its terminating zero.
  void PutText(size_t offset, size_t field, const char* text) {
    if (!text) return;
    std::memcpy(&m_bytes[offset], text, std::min(std::strlen(text), field - 1));
  }
  DWORD Get(size_t offset) const {
    return DWORD(m_bytes[offset]) | DWORD(m_bytes[offset + 1]) << 8 | DWORD(m_bytes[offset + 2]) << 16 |
           DWORD(m_bytes[offset + 3]) << 24;
  }
  int GetInt(size_t offset) const { return int(Get(offset)); }
  float GetFloat(size_t offset) const {
    const DWORD v = Get(offset);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  // The field's text, always terminated, at most field - 1 characters.
  void GetText(size_t offset, size_t field, char* out) const {
    std::memcpy(out, &m_bytes[offset], field - 1);
    out[field - 1] = 0;
  }

 private:
  std::vector<BYTE> m_bytes;
};
