// The save-game file's byte layout: a snapshot in the scrambler's letter form followed by the
// version and play-mode marker bytes, composed and checked here without touching any global so the
// game manager can change its snapshot globals only once a whole file has been accepted.
#pragma once

#include <cstddef>
#include <string>

#include "base/platform/WinTypes.h"

inline constexpr size_t kSaveFileSize = 218000;
inline constexpr size_t kSaveVersionOffset = 217905;
inline constexpr size_t kSaveModeOffset = 217910;
inline constexpr BYTE kSaveFileVersion = 42;
// The longest snapshot whose letters and end byte stay in front of the version byte.
inline constexpr DWORD kSaveMaxSnapshot = 108951;

// Fills out (kSaveFileSize bytes) with the file for the snapshot of n bytes and the play mode.
// False, with out untouched, for an empty snapshot, one longer than kSaveMaxSnapshot or a mode
// other than 0 or 1.
bool SaveFile_Compose(const BYTE* snapshot, DWORD n, int mode, BYTE* out);

// Checks a file of size bytes and decodes its snapshot into scratch (room for kSaveFileSize
// bytes). On success sets length and mode; on failure returns false with the log line (without a
// line break) in error, and length and mode untouched. The letter text is read only within the
// bytes before the version byte and must end there.
bool SaveFile_Decode(const BYTE* file, size_t size, BYTE* scratch, DWORD& length, int& mode, std::string& error);
