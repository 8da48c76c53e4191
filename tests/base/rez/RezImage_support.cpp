// Builder of hand-made archive images for the archive tests.
#include "base/rez/RezImage_support.h"

#include <cstring>

// Builds archive images from a blank 168-byte header, followed by entries whose numbers are
// written lowest byte first. Entries take the position and size they are given unchecked, so tests
// can describe damage or patch the fields later through Set32, which overwrites and needs its four
// bytes to exist already.
RezImage::RezImage() : bytes(168, 0) {
  bytes[0] = 0x0D;
  bytes[63] = 0x0A;
  std::memset(bytes.data() + 64, ' ', 60);
  bytes[126] = 0x1A;
  Set32(127, 1);
  Set32(143, 168);
}

void RezImage::U32(DWORD v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void RezImage::Str(const char* s) {
  bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
}

void RezImage::Set32(DWORD at, DWORD v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
}

DWORD RezImage::Dir(const char* name, DWORD pos, DWORD size, DWORD time) {
  const DWORD at = Here();
  U32(1);
  U32(pos);
  U32(size);
  U32(time);
  Str(name);
  return at;
}

// "A" with two keys takes 28 + 2 + 1 + 8 = 39 bytes.
DWORD RezImage::Item(const char* name, DWORD type, DWORD pos, DWORD size, const char* desc,
                     std::initializer_list<DWORD> keys) {
  const DWORD at = Here();
  U32(0);
  U32(pos);
  U32(size);
  U32(0);
  U32(0);
  U32(type);
  U32(static_cast<DWORD>(keys.size()));
  Str(name);
  Str(desc);
  for (DWORD k : keys) U32(k);
  return at;
}
