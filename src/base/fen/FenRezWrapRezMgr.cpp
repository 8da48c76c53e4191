// Named-resource look-ups over the archive manager: plain and wildcard names, caller or new[] buffers.
#include "base/fen/FenRezWrapRezMgr.h"

#include <cstring>
#include <new>
#include <string>

#include "base/fen/FenStrFuncs.h"
#include "base/fen/FenStrnCopy.h"
#include "base/rez/RezMgr.h"

CFenRezWrapRezMgr g_FenRezWrapRezMgr(&g_RezMgr);
CFenRez* g_pFenRez = &g_FenRezWrapRezMgr;

namespace {

void UpperAscii(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

// The first item of the directory, in hash-table order, whose NAME.TYPE matches the pattern.
CRezItm* FindWild(CRezDir& dir, const std::string& pattern, std::string& candidate) {
  char type[5];
  for (CRezTyp* t = dir.GetFirstType(); t; t = dir.GetNextType(t)) {
    CRezMgr::TypeToStr(t->GetType(), type);
    for (CRezItm* i = dir.GetFirstItem(t); i; i = dir.GetNextItem(i)) {
      candidate = i->GetName();
      candidate += '.';
      candidate += type;
      UpperAscii(candidate);
      if (Fen_WildCompare(pattern.c_str(), candidate.c_str())) return i;
    }
  }
  return nullptr;
}

// Hands the found name to the caller: a new[] buffer when *foundName is null (then `allocated`
// is set), else the caller's buffer cut to its size. False only when allocation fails.
bool GiveName(const std::string& text, char** foundName, int* foundNameSize, bool& allocated) {
  if (!foundName) return true;
  if (!*foundName) {
    const size_t room = text.size() + 1;
    char* buffer = new (std::nothrow) char[room];
    if (!buffer) return false;
    std::memcpy(buffer, text.c_str(), room);
    *foundName = buffer;
    if (foundNameSize) *foundNameSize = static_cast<int>(room);
    allocated = true;
    return true;
  }
  if (foundNameSize && *foundNameSize > 0) fen_strncpy(*foundName, text.c_str(), static_cast<size_t>(*foundNameSize));
  return true;
}

void TakeBackName(char** foundName, int* foundNameSize, bool allocated) {
  if (!allocated) return;
  delete[] *foundName;
  *foundName = nullptr;
  if (foundNameSize) *foundNameSize = 0;
}

}  // namespace

bool CFenRezWrapRezMgr::Get(const char* name, void** data, LONG* size, char** foundName, int* foundNameSize) {
  if (!name || !m_pRezMgr) return false;
  bool allocatedName = false;
  CRezItm* item = nullptr;
  std::string shownName;
  if (std::strpbrk(name, "*?")) {
    const std::string text = name;
    const size_t sep = text.find_last_of("/\\:");
    if (sep == std::string::npos || sep == 0 || sep + 1 == text.size()) return false;
    const std::string dirPath = text.substr(0, sep);
    std::string pattern = text.substr(sep + 1);
    UpperAscii(pattern);
    CRezDir* dir = m_pRezMgr->GetDirFromPath(dirPath.c_str());
    if (!dir) return false;
    std::string candidate;
    item = FindWild(*dir, pattern, candidate);
    if (!item) return false;
    shownName = dirPath + "/" + candidate;
  } else {
    item = m_pRezMgr->GetRezFromDosPath(name);
    if (!item) return false;
    shownName = name;
  }
  if (!GiveName(shownName, foundName, foundNameSize, allocatedName)) return false;

  const DWORD itemSize = item->GetSize();
  if (!data || itemSize == 0) {
    if (size) *size = static_cast<LONG>(itemSize);
    return true;
  }
  const bool callerBuffer = *data != nullptr;
  // A caller's buffer must come with its room, and the room cannot be negative.
  if (callerBuffer && (!size || *size < 0)) {
    TakeBackName(foundName, foundNameSize, allocatedName);
    return false;
  }
  DWORD count = itemSize;
  if (size && *size >= 0 && static_cast<DWORD>(*size) < count) count = static_cast<DWORD>(*size);
  if (count == 0) return true;
  BYTE* buffer = callerBuffer ? static_cast<BYTE*>(*data) : new (std::nothrow) BYTE[count];
  if (!buffer) {
    TakeBackName(foundName, foundNameSize, allocatedName);
    return false;
  }
  if (item->Read(buffer, count, 0) != count) {
    if (!callerBuffer) delete[] buffer;
    TakeBackName(foundName, foundNameSize, allocatedName);
    return false;
  }
  if (!callerBuffer) *data = buffer;
  if (size) *size = static_cast<LONG>(count);
  return true;
}
