// Bounded save-block cursors: little-endian fields and zero-filled text fields with a sticky failure.
#include "base/fen/FenBlock.h"

#include <cstring>

// Moves bytes between objects and a bounded buffer through a writing and a reading cursor. Each
// field operation first asks Take for its whole width; Take either hands out the old position and
// advances, or clears m_bOk so that later requests get null. Bytes are touched after Take
// succeeds, so a field is not left half written. The numeric operations build on Dword, which
// fixes the byte order whatever the host uses.
BYTE* CFenBlockWriter::Take(size_t n) {
  if (!m_bOk) return nullptr;
  // Measuring the room left, rather than forming m_p + n, keeps a huge n from overflowing the
  // pointer.
  if (size_t(m_end - m_p) < n) {
    m_bOk = false;
    return nullptr;
  }
  BYTE* at = m_p;
  m_p += n;
  return at;
}

bool CFenBlockWriter::Dword(DWORD v) {
  BYTE* at = Take(4);
  if (!at) return false;
  // 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) at[i] = BYTE(v >> (8 * i));
  return true;
}

bool CFenBlockWriter::Float(float f) {
  DWORD v;
  std::memcpy(&v, &f, 4);
  return Dword(v);
}

bool CFenBlockWriter::Text(const char* text, size_t field) {
  // Answered before the scan below, where field - 1 would wrap around for 0.
  if (field == 0) return m_bOk;
  BYTE* at = Take(field);
  if (!at) return false;
  std::memset(at, 0, field);
  if (text) {
    size_t len = 0;
    while (len < field - 1 && text[len]) ++len;
    std::memcpy(at, text, len);
  }
  return true;
}

bool CFenBlockWriter::Bytes(const void* data, size_t n) {
  BYTE* at = Take(n);
  if (!at) return false;
  // With n at 0 data may be null, which memcpy does not allow.
  if (n) std::memcpy(at, data, n);
  return true;
}

bool CFenBlockWriter::Zeros(size_t n) {
  BYTE* at = Take(n);
  if (!at) return false;
  if (n) std::memset(at, 0, n);
  return true;
}

const BYTE* CFenBlockReader::Take(size_t n) {
  if (!m_bOk) return nullptr;
  if (size_t(m_end - m_p) < n) {
    m_bOk = false;
    return nullptr;
  }
  const BYTE* at = m_p;
  m_p += n;
  return at;
}

bool CFenBlockReader::Dword(DWORD& v) {
  const BYTE* at = Take(4);
  if (!at) return false;
  v = DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24;
  return true;
}

bool CFenBlockReader::Int(int& v) {
  DWORD d;
  if (!Dword(d)) return false;
  v = int(d);
  return true;
}

bool CFenBlockReader::Bool(bool& b) {
  DWORD d;
  if (!Dword(d)) return false;
  b = d != 0;
  return true;
}

bool CFenBlockReader::Float(float& f) {
  DWORD d;
  if (!Dword(d)) return false;
  std::memcpy(&f, &d, 4);
  return true;
}

bool CFenBlockReader::IntIn(int& v, int lo, int hi) {
  int got;
  if (!Int(got)) return false;
  if (got < lo || got > hi) return Fail();
  v = got;
  return true;
}

bool CFenBlockReader::Text(char* out, size_t field) {
  if (field == 0) return m_bOk;
  const BYTE* at = Take(field);
  if (!at) return false;
  // Tested before the copy, so a field without a terminator leaves out untouched.
  if (!std::memchr(at, 0, field)) return Fail();
  std::memcpy(out, at, field);
  return true;
}

bool CFenBlockReader::Bytes(void* out, size_t n) {
  const BYTE* at = Take(n);
  if (!at) return false;
  if (n) std::memcpy(out, at, n);
  return true;
}

bool CFenBlockReader::Skip(size_t n) { return Take(n) != nullptr; }
