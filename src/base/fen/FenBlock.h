// Bounded cursors over save-block bytes: every block of a snapshot, save or record file is read
// and written one 32-bit little-endian field or fixed-size text field at a time through these, so
// no block copies a struct, writes a pointer-sized value or runs past the end of its buffer.
//
// The form every block follows:
//   BYTE* Save(BYTE* out, const BYTE* end) const;        // position after the block, or null
//   const BYTE* Load(const BYTE* in, const BYTE* end);   // position after the block, or null
// A Load reads into locals, validates them, and changes the object only when the whole block
// was read and accepted, so a refused block leaves the object as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/platform/WinTypes.h"

// Writes fields in order. The first field that does not fit fails the writer for good; later
// fields write nothing, and Pos() is null.
class CFenBlockWriter {
 public:
  CFenBlockWriter(BYTE* out, const BYTE* end) : m_p(out), m_end(end), m_bOk(out && end && out <= end) {}

  bool Dword(DWORD v);
  bool Int(int v) { return Dword(DWORD(v)); }
  // Booleans are written as 0 or 1.
  bool Bool(bool b) { return Dword(b ? 1u : 0u); }
  // The float's 32-bit pattern.
  bool Float(float f);
  // The text cut to field - 1 bytes and zero-filled to the end of its field (never stale bytes).
  bool Text(const char* text, size_t field);
  bool Bytes(const void* data, size_t n);
  bool Zeros(size_t n);

  bool Ok() const { return m_bOk; }
  BYTE* Pos() const { return m_bOk ? m_p : nullptr; }
  size_t Left() const { return m_bOk ? size_t(m_end - m_p) : 0; }

 private:
  BYTE* Take(size_t n);

  BYTE* m_p;
  const BYTE* m_end;
  bool m_bOk;
};

// Reads fields in order. Running short, or a field the caller refuses (Fail), fails the reader
// for good: later reads answer false and leave their output untouched, and Pos() is null.
class CFenBlockReader {
 public:
  CFenBlockReader(const BYTE* in, const BYTE* end) : m_p(in), m_end(end), m_bOk(in && end && in <= end) {}

  bool Dword(DWORD& v);
  bool Int(int& v);
  // True for any value other than 0.
  bool Bool(bool& b);
  bool Float(float& f);
  // An integer that must lie within lo..hi; anything else fails the reader.
  bool IntIn(int& v, int lo, int hi);
  // A text field of `field` bytes that must hold its terminator within the field; the text is
  // copied to out (room for `field` bytes).
  bool Text(char* out, size_t field);
  bool Bytes(void* out, size_t n);
  bool Skip(size_t n);
  // Marks the block refused, for checks the reader cannot make itself.
  bool Fail() { m_bOk = false; return false; }

  bool Ok() const { return m_bOk; }
  const BYTE* Pos() const { return m_bOk ? m_p : nullptr; }
  size_t Left() const { return m_bOk ? size_t(m_end - m_p) : 0; }

 private:
  const BYTE* Take(size_t n);

  const BYTE* m_p;
  const BYTE* m_end;
  bool m_bOk;
};
