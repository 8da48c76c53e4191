// Helpers of the manager tests: packing small trees, dumping a merged tree.
#include "base/rez/RezMgrTree_support.h"

#include <algorithm>

#include "base/rez/RezFormat.h"
#include "base/rez/RezMgr.h"

void RezTest_Add(CRezPackDir& root, const std::string& path, const std::string& data) {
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

std::vector<BYTE> RezTest_Pack(std::initializer_list<std::pair<std::string, std::string>> files, const char* title) {
  CRezPackDir root;
  for (const auto& f : files) RezTest_Add(root, f.first, f.second);
  std::vector<BYTE> image;
  std::string error;
  RezPack_Build(root, title, image, error);
  return image;
}

namespace {

void DumpInto(CRezDir* dir, const std::string& path, std::vector<std::string>& out) {
  char type[5];
  for (CRezTyp* t = dir->GetFirstType(); t; t = dir->GetNextType(t)) {
    CRezMgr::TypeToStr(t->GetType(), type);
    for (CRezItm* i = dir->GetFirstItem(t); i; i = dir->GetNextItem(i)) {
      std::string data(i->GetSize(), '\0');
      if (!i->Get(data.data())) data = "(unreadable)";
      out.push_back(path + "\\" + i->GetName() + "." + type + " " + std::to_string(i->GetSize()) + " " + data);
    }
  }
  for (CRezDir* sub = dir->GetFirstSubDir(); sub; sub = dir->GetNextSubDir(sub))
    DumpInto(sub, path + "\\" + sub->GetDirName(), out);
}

}  // namespace

std::vector<std::string> RezTest_Dump(CRezDir* dir) {
  std::vector<std::string> out;
  if (dir) DumpInto(dir, "", out);
  std::sort(out.begin(), out.end());
  return out;
}
