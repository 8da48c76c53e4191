// Writer of resource archives: a tree of named, typed items (or a folder of loose files) to archive bytes.
//
// The same tree always gives the same bytes: directories and items are sorted by name,
// every time is 0, and the header's free bytes are zero. Layout: the header, then every
// directory block in pre-order, then the items' data directory by directory in block
// order, so each directory's data is one run and the directory-contiguous flag holds.
#pragma once

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

struct CRezPackItem {
  std::string name;         // without extension
  DWORD dwType = 0;         // type code of the extension, 0 for none
  std::string sourcePath;   // data read from this file when not empty ...
  std::string data;         // ... else these bytes
  ULONGLONG size = 0;       // size of the source file, checked again when it is copied
};

struct CRezPackDir {
  std::string name;
  std::vector<CRezPackDir> dirs;
  std::vector<CRezPackItem> items;
};

// Scans a folder as a folder archive shows it: directory names in upper case, a file
// NAME.EXT becomes item NAME of type EXT (upper case). Entries whose names start with
// '.' are left out. Names that could not be looked up by path (characters outside
// space to '.', digits and letters, or 1023 characters and more), extensions of more
// than four characters and names that clash once upper-cased are refused with `error`.
bool RezPack_ScanFolder(const std::string& folder, CRezPackDir& root, std::string& error);

// Builds the whole archive in memory.
bool RezPack_Build(const CRezPackDir& root, const char* title, std::vector<BYTE>& out, std::string& error);

// Writes the archive to `path` through a temporary file beside it and a rename, so a
// failure never leaves a partial archive under the final name.
bool RezPack_WriteFile(const CRezPackDir& root, const char* title, const std::string& path, std::string& error);
