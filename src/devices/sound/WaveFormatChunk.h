// Little-endian field reads of RIFF WAVE data and the decoding of a "fmt " chunk's content, shared by
// the in-memory WAV reader and the archive stream reader so both read a format the same way.
#pragma once

#include "base/platform/WinTypes.h"
#include "devices/sound/DSoundTypes.h"

namespace wave_chunk {

// Assembled byte by byte, so the host's order never matters.
inline DWORD ReadU32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
inline WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The format held by a "fmt " chunk's content of `size` bytes (at least 16 readable); the extra-size
// field counts only when the chunk is long enough to hold it.
inline WAVEFORMATEX FormatFromChunk(const BYTE* p, DWORD size) {
  WAVEFORMATEX fmt{};
  fmt.wFormatTag = ReadU16(p);
  fmt.nChannels = ReadU16(p + 2);
  fmt.nSamplesPerSec = ReadU32(p + 4);
  fmt.nAvgBytesPerSec = ReadU32(p + 8);
  fmt.nBlockAlign = ReadU16(p + 12);
  fmt.wBitsPerSample = ReadU16(p + 14);
  fmt.cbSize = size >= 18 ? ReadU16(p + 16) : 0;
  return fmt;
}

}  // namespace wave_chunk
