// Opening files of outside or user data for reading (archives, info and level files, preferences,
// saves, award files, profiles, loose images and sounds). Whatever stands at the path, the open
// never waits and the read never runs on without end: a named pipe, a device such as /dev/zero, a
// socket or a folder is refused at once, a link loop fails as it would anyway, and a file larger
// than its format allows is refused before a byte of it is read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// No limit beyond the reader's own (for a reader that reads a bounded part of a file).
inline constexpr uint64_t kInputFile_AnySize = UINT64_MAX;

// Opens path for reading, or for reading and writing when writable: the descriptor, or -1 with
// errno set (EISDIR for a folder, EINVAL for another file that is not a regular file, EFBIG for
// one larger than maxBytes, else the open's own) and, when error is given, a sentence naming the
// path and the reason.
int InputFile_Open(const char* path, uint64_t maxBytes, std::string* error = nullptr, bool writable = false);

// The same as a buffered C stream ("rb", or "r+b" when writable); null on failure.
FILE* InputFile_OpenStream(const char* path, uint64_t maxBytes, std::string* error = nullptr, bool writable = false);

// Reads the whole file into *bytes; false (and *bytes left empty) on any failure, including a
// file that grows past maxBytes while it is read.
bool InputFile_ReadAll(const char* path, uint64_t maxBytes, std::string* bytes, std::string* error = nullptr);
