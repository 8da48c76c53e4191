// CFileFind: lists the items of one disk folder that fit a wildcard pattern, for the archive code
// that reads a plain folder tree in place of an archive; with the catalogue look-up it needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/platform/MFCString.h"
#include "base/platform/Path.h"
#include "base/platform/StatusCodes.h"
#include "base/platform/WinTypes.h"

// Catalogue information of one folder item.
struct CatInfo {
  bool isDirectory = false;
  uint64_t dataSize = 0;     // length of the file's data in bytes; 0 for a folder
  int64_t modifiedTime = 0;  // last modification, seconds since 1970-01-01 UTC
};

// Information on the item of that name in the folder, or on the folder itself when the name is
// null or empty. The name is used as it stands (no case folding): callers pass names they listed.
// noErr, fnfErr when there is no such item, paramErr for a null folder or info.
int32_t GetCatInfoNoName(const char* folderPath, const char* name, CatInfo* info);

// True when the name fits the pattern. Case-sensitive; only "*" is special, and it absorbs name
// characters up to the first occurrence of the character that follows it. A pattern ending in
// "*" or "*.*" fits whatever is left, so "*.*" also fits names without a dot.
bool checkWildcardFit(const char* name, const char* pattern);

class CFileFind {
 public:
  static constexpr int kMaxName = 255;     // longest item name, terminator not counted
  static constexpr int kMaxPattern = 64;   // longest pattern
  static constexpr int kMaxFolder = 493;   // longest folder part of a search path

  CFileFind();

  // Lists the folder of a path of the form folder/pattern (e.g. "/data/GAME/*.*"). False for a
  // path without a folder part (no "/", or only a leading one), a folder or pattern that is too
  // long, a folder that cannot be read and an empty folder. Items are listed in Path_NameLess
  // order. The first FindNextFile then selects the first fitting item.
  BOOL FindFile(const char* path);
  // Advances to the next item whose name fits the pattern; false past the last one.
  BOOL FindNextFile();

  BOOL IsDirectory() const;
  // The current item's name (at most kMaxName characters and a terminator) into the buffer, which
  // must hold kMaxName + 1 bytes. Names are the file system's bytes, unchanged, so that the folder
  // and the name always join back into a path that opens.
  char* GetFileName(char* buffer) const;
  // The current item's full path into the buffer, at most size bytes with the terminator; the
  // buffer is left empty when the path does not fit, rather than naming some other file.
  char* GetFilePath(char* buffer, int size) const;
  CString GetFilePath() const;

 private:
  int32_t m_nCurrent;              // -1 before the first item
  std::vector<PathEntry> m_items;  // the folder's items
  std::string m_folder;            // the folder part of the search path, ending with "/"
  char m_szCurrentName[kMaxName + 1];
  char m_szPattern[kMaxPattern + 1];
};
