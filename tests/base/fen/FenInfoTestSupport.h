// Helpers of the info-store tests: an in-memory resource archive, a scratch data folder and a
// flat listing of a store's contents.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/FenRez.h"
#include "base/platform/TempFolder.h"

// Resources by exact name; records every name asked for.
class FakeRez : public CFenRez {
 public:
  std::map<std::string, std::string> items;
  std::vector<std::string> asked;

  bool Get(const char* name, void** data, LONG* size, char** foundName, int* foundNameSize) override {
    asked.push_back(name ? name : "(null)");
    if (foundName || foundNameSize) return false;  // the info store never asks for names
    auto it = items.find(name ? name : "");
    if (it == items.end()) return false;
    const std::string& bytes = it->second;
    if (!data) {
      if (size) *size = static_cast<LONG>(bytes.size());
      return true;
    }
    if (*data || !size) return false;
    if (bytes.empty()) {  // an empty item delivers nothing
      *size = 0;
      return true;
    }
    // Exactly the item's bytes, no terminator, so a read past the end is caught.
    char* copy = new char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    *data = copy;
    *size = static_cast<LONG>(bytes.size());
    return true;
  }
};

// A scratch folder standing in for the game's data folder while it lives.
class ScratchDataFolder : public TempFolder {
 public:
  ScratchDataFolder() { setenv("ARDENVALE4_DATA", path().c_str(), 1); }
  ~ScratchDataFolder() { unsetenv("ARDENVALE4_DATA"); }
};

// "type|name=value" per parameter and "type|" per section, in store order.
inline std::string Dump(const CFenInfo& info) {
  std::string out;
  for (const CFenInfoType* t = info.GetFirstType(); t; t = t->Next())
    for (const CFenInfoElem* e = t->GetFirstElem(); e; e = e->Next()) {
      out += std::string(t->GetTypeName()) + "|\n";
      for (const CFenInfoElemParam* p = e->GetFirstParam(); p; p = p->Next())
        out += std::string(t->GetTypeName()) + "|" + p->GetName() + "=" + p->GetVal("(null)") + "\n";
    }
  return out;
}

// Parses text (exactly its bytes, no terminator after them) into a fresh store.
inline std::string ParseAndDump(const std::string& text, const char* virtualName = nullptr, bool* ok = nullptr) {
  CFenInfo info;
  std::vector<char> bytes(text.begin(), text.end());
  const bool result = info.LoadFromBuf(bytes.data(), static_cast<int32_t>(bytes.size()), virtualName);
  if (ok) *ok = result;
  return Dump(info);
}
