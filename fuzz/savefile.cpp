// Fuzzes the save file's checks: raw bytes as a save file, with and without a valid letter text
// in front. A refused file must leave the caller's length and mode alone; an accepted one must
// decode to a snapshot within the limit that composes and decodes again to the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/play/SaveFile.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static std::vector<BYTE> file(kSaveFileSize + 1), scratch(kSaveFileSize), again(kSaveFileSize),
      scratch2(kSaveFileSize);
  // The first byte picks the form: the raw bytes as the whole file, or a file of the right length
  // with the bytes as its text and its marker bytes taken from the input's start.
  const BYTE form = data[0];
  const BYTE* body = data + 1;
  size_t n = size - 1;
  size_t fileSize;
  if (form % 2 == 0) {
    fileSize = n < file.size() ? n : file.size();
    std::memcpy(file.data(), body, fileSize);
  } else {
    fileSize = kSaveFileSize;
    std::memset(file.data(), 0, file.size());
    std::memcpy(file.data(), body, n < kSaveVersionOffset ? n : kSaveVersionOffset);
    file[kSaveVersionOffset] = form & 4 ? 42 : BYTE(form);
    file[kSaveModeOffset] = BYTE((form >> 3) & 3);
  }
  DWORD length = 12345;
  int mode = -7;
  std::string error;
  if (!SaveFile_Decode(file.data(), fileSize, scratch.data(), length, mode, error)) {
    Check(length == 12345 && mode == -7 && !error.empty());
    return 0;
  }
  Check(length >= 1 && length <= kSaveMaxSnapshot && (mode == 0 || mode == 1));
  Check(SaveFile_Compose(scratch.data(), length, mode, again.data()));
  DWORD length2 = 0;
  int mode2 = 0;
  Check(SaveFile_Decode(again.data(), kSaveFileSize, scratch2.data(), length2, mode2, error));
  Check(length2 == length && mode2 == mode && std::memcmp(scratch.data(), scratch2.data(), length) == 0);
  return 0;
}
