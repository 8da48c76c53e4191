// Test helper shared by every layer's tests that need an archive: adds a file by its slash-separated
// path to an in-memory pack tree, creating the folders on the way.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/rez/RezFormat.h"
#include "base/rez/RezPack.h"

// Adds the file "DIR/SUB/NAME.EXT" with its bytes to a pack tree.
inline void RezTest_Add(CRezPackDir& root, const std::string& path, const std::string& data) {
  CRezPackDir* dir = &root;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string name = path.substr(start, slash - start);
    auto it = std::find_if(dir->dirs.begin(), dir->dirs.end(), [&](const CRezPackDir& d) { return d.name == name; });
    if (it == dir->dirs.end()) {
      dir->dirs.emplace_back();
      dir->dirs.back().name = name;
      it = dir->dirs.end() - 1;
    }
    dir = &*it;
  }
  const std::string file = path.substr(start);
  const size_t dot = file.rfind('.');
  CRezPackItem item;
  item.name = file.substr(0, dot);
  // Type codes are stored upper case, as the packer's folder scan makes them.
  std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  item.dwType = RezFormat_StrToType(ext.c_str());
  item.data = data;
  dir->items.push_back(item);
}

// Literal trees for tests: rez_test::Dir("TITLE", {rez_test::Item("00", "PNG", png)}, {...}).
namespace rez_test {

inline CRezPackItem Item(const std::string& name, const char* type, std::string data) {
  CRezPackItem item;
  item.name = name;
  item.dwType = RezFormat_StrToType(type);
  item.data = std::move(data);
  return item;
}

inline CRezPackDir Dir(const std::string& name, std::vector<CRezPackItem> items, std::vector<CRezPackDir> dirs = {}) {
  CRezPackDir dir;
  dir.name = name;
  dir.items = std::move(items);
  dir.dirs = std::move(dirs);
  return dir;
}

}  // namespace rez_test
