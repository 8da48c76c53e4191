// An archiver over a byte vector, for the save-record tests.
#pragma once

#include <cstring>
#include <vector>

#include "vex/Archiver.h"

// Write() appends to bytes, and after Rewind(true) Read() returns them from pos onwards, so one
// object can carry a record from save to load.
class MemArchiver : public CArchiver {
 public:
  explicit MemArchiver(bool reading) : m_bReading(reading) {}
  BOOL IsReading() const override { return m_bReading; }
  DWORD Read(void* buffer, DWORD size) override {
    // Near the end a read is shortened, down to 0, and the returned count tells the caller.
    const DWORD n = DWORD(std::min<size_t>(size, bytes.size() - pos));
    if (n) std::memcpy(buffer, bytes.data() + pos, n);
    pos += n;
    return n;
  }
  DWORD Write(const void* data, DWORD size) override {
    const BYTE* p = static_cast<const BYTE*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return size;
  }
  void Rewind(bool reading) {
    m_bReading = reading;
    pos = 0;
  }

  std::vector<BYTE> bytes;
  size_t pos = 0;

 private:
  bool m_bReading;
};
