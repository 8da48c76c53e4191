// Bounded copy and append into fixed character arrays: never write past the size, always terminate.
#pragma once

#include <cstddef>

// Copies src into dst (size bytes, terminator included); at most size-1 characters, dst[size-1]
// is always zero, and a shorter source zero-fills the rest of the size bytes. A null src copies
// the empty text; size 0 writes nothing. Returns dst.
char* fen_strncpy(char* dst, const char* src, size_t size);

// Appends src to the terminated text in dst (size bytes, terminator included); the result is cut
// to size-1 characters and terminated, and nothing is written at or beyond dst[size]. Returns dst.
char* fen_strncat(char* dst, const char* src, size_t size);
