// Bounded copy and append into fixed character arrays.
#include "base/fen/FenStrnCopy.h"

#include <cstring>

char* fen_strncpy(char* dst, const char* src, size_t size) {
  if (dst == nullptr || size == 0) return dst;
  if (src == nullptr) src = "";
  const size_t len = strnlen(src, size - 1);
  memmove(dst, src, len);
  memset(dst + len, 0, size - len);
  return dst;
}

char* fen_strncat(char* dst, const char* src, size_t size) {
  if (dst == nullptr || size == 0) return dst;
  // A destination without a terminator inside its size is cut to size-1 characters, so that the
  // result is terminated whatever the caller handed in.
  const size_t used = strnlen(dst, size);
  if (used >= size - 1) {
    dst[size - 1] = '\0';
    return dst;
  }
  if (src == nullptr) return dst;
  const size_t room = size - 1 - used;
  const size_t len = strnlen(src, room);
  memmove(dst + used, src, len);
  dst[used + len] = '\0';
  return dst;
}
