// Small archives for the manager tests: a tree of named files packed in memory, a back-end that
// counts what it reads, and a dump of a manager's tree for comparing two of them.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/platform/WinTypes.h"
#include "base/rez/BaseRezFile.h"
#include "base/rez/RezPack.h"
#include "RezPackTree.h"

class CRezDir;

// An archive image holding the given files.
std::vector<BYTE> RezTest_Pack(std::initializer_list<std::pair<std::string, std::string>> files,
                               const char* title = "");

// A memory image that counts the bytes read from it.
class RezCountingMemory : public CRezFileMemory {
 public:
  explicit RezCountingMemory(CRezDiskErrorSink* mgr = nullptr) : CRezFileMemory(mgr) {}
  DWORD Read(DWORD position, DWORD offset, DWORD count, void* buffer) override {
    const DWORD n = CRezFileMemory::Read(position, offset, count, buffer);
    bytesRead += n;
    ++reads;
    return n;
  }
  unsigned long long bytesRead = 0;
  int reads = 0;
};

// Every item below the directory as "PATH\NAME.TYPE size data", sorted.
std::vector<std::string> RezTest_Dump(CRezDir* dir);
