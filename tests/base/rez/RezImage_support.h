// Hand-made archive images for tests: a valid header and entries placed byte by byte.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

struct RezImage {
  std::vector<BYTE> bytes;

  RezImage();  // a main header: marks, version 1, blank title, empty root
  DWORD Here() const { return static_cast<DWORD>(bytes.size()); }
  void U32(DWORD v);
  void Str(const char* s);
  void Raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void Set32(DWORD at, DWORD v);
  void SetRoot(DWORD pos, DWORD size) {
    Set32(131, pos);
    Set32(135, size);
  }
  // Each returns the entry's offset; its position field is at +4, its size at +8.
  DWORD Dir(const char* name, DWORD pos, DWORD size, DWORD time = 0);
  DWORD Item(const char* name, DWORD type, DWORD pos, DWORD size, const char* desc = "",
             std::initializer_list<DWORD> keys = {});
  // Points the entry at `offset` at the block [pos, Here()).
  void Close(DWORD entry, DWORD pos) {
    Set32(entry + 4, pos);
    Set32(entry + 8, Here() - pos);
  }
};
