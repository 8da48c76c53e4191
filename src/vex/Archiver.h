// The byte stream every participant of an engine save file writes to and reads from.
#pragma once

#include "base/platform/WinTypes.h"

class CArchiver {
 public:
  virtual ~CArchiver() = default;
  virtual BOOL IsReading() const = 0;
  BOOL IsWriting() const { return !IsReading(); }
  // Each returns the number of bytes moved; a short count is a failure.
  virtual DWORD Read(void* buffer, DWORD size) = 0;
  virtual DWORD Write(const void* data, DWORD size) = 0;

  // 32-bit little-endian values; false when the stream came short.
  bool ReadDword(DWORD& value) {
    BYTE b[4];
    if (Read(b, 4) != 4) return false;
    value = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
    return true;
  }
  bool WriteDword(DWORD value) {
    const BYTE b[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    return Write(b, 4) == 4;
  }
};

// Archive phases as every participant sees them.
enum : int {
  ARCHIVE_APP_SAVEFIRST = 1,
  ARCHIVE_APP_LOADFIRST = 2,
  ARCHIVE_PRESAVE = 3,
  ARCHIVE_SAVE = 4,
  ARCHIVE_POSTSAVE = 5,
  ARCHIVE_PRELOAD = 6,
  ARCHIVE_LOAD = 7,
  ARCHIVE_POSTLOAD = 8,
  ARCHIVE_MAKEUSEROBJECT = 9,
  ARCHIVE_MAKECUSTOMSPRITE = 10,
};
