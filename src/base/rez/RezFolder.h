// Folder listing and name resolution for folders that stand in for archives.
//
// Names from data use backslashes and were matched without regard to case; here a
// backslash is a folder separator, each component is matched ignoring ASCII case, and
// a name is never allowed to lead out of the folder it is looked up in.
#pragma once

#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

struct CRezFolderEntry {
  std::string name;
  bool bDir = false;
  ULONGLONG size = 0;
  LONGLONG mtime = 0;  // seconds since 1970
};

// The entries of a folder sorted by name (byte order), without "." and "..". A link
// to a folder is left out, so a scan can never loop. False when the folder cannot be read.
bool RezFolder_List(const std::string& folder, std::vector<CRezFolderEntry>& entries);

bool RezFolder_IsDirectory(const std::string& path);

// Resolves `name` (components split at '\' or '/') inside `folder`: each component
// must exist, matched exactly or else ignoring ASCII case (the first in sorted order).
// Empty, "." and ".." components, absolute names and anything whose real location
// lies outside the folder are refused. On success `out` is the path on disk.
bool RezFolder_Resolve(const std::string& folder, const char* name, std::string& out);

// Joins a folder path and an entry name with exactly one '/'.
std::string RezFolder_Join(const std::string& folder, const std::string& name);
