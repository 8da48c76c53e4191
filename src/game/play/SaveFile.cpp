// The save-game file's byte layout: composing a file from a snapshot and checking one on reading.
#include "game/play/SaveFile.h"

#include <cstdio>
#include <cstring>

#include "base/fen/FenEncrypt.h"

bool SaveFile_Compose(const BYTE* snapshot, DWORD n, int mode, BYTE* out) {
  if (!snapshot || !out || n < 1 || n > kSaveMaxSnapshot || (mode != 0 && mode != 1)) return false;
  std::memset(out, 0, kSaveFileSize);
  // 2 (n + 1) letters and their end byte: with n at most kSaveMaxSnapshot they end in front of the
  // version byte, which is stamped after them.
  if (!fenEncryptFromBuf(snapshot, int(n), reinterpret_cast<char*>(out), int(kSaveFileSize), 0)) {
    std::memset(out, 0, kSaveFileSize);
    return false;
  }
  out[kSaveVersionOffset] = kSaveFileVersion;
  out[kSaveModeOffset] = BYTE(mode);
  return true;
}

bool SaveFile_Decode(const BYTE* file, size_t size, BYTE* scratch, DWORD& length, int& mode, std::string& error) {
  if (!file || !scratch || size < kSaveFileSize) {
    error = "CGameMgr::LoadGame() - Unable to read all the data from the save file!";
    return false;
  }
  if (file[kSaveVersionOffset] != kSaveFileVersion) {
    char line[128];
    std::snprintf(line, sizeof line, "CGameMgr::LoadGame() - Save file version mismatch! (%i / %i)",
                  int(file[kSaveVersionOffset]), int(kSaveFileVersion));
    error = line;
    return false;
  }
  const BYTE modeByte = file[kSaveModeOffset];
  if (modeByte != 0 && modeByte != 1) {
    error = "CGameMgr::LoadGame() - Invalid game mode in save data!";
    return false;
  }
  // The text must end within the bytes before the version byte; it is handed to the unscrambler
  // only then, so no scan runs past that point.
  const void* textEnd = std::memchr(file, 0, kSaveVersionOffset);
  int decoded = 0;
  if (!textEnd || !fenDecryptToBuf(reinterpret_cast<const char*>(file), scratch, int(kSaveFileSize), &decoded, 0) ||
      decoded < 1 || DWORD(decoded) > kSaveMaxSnapshot) {
    error = "CGameMgr::LoadGame() - Unable to decrypt the save data!";
    return false;
  }
  length = DWORD(decoded);
  mode = modeByte;
  return true;
}
