// Helpers of the manager tests: packing small trees, dumping a merged tree.
#include "base/rez/RezMgrTree_support.h"

#include <algorithm>

#include "base/rez/RezFormat.h"
#include "base/rez/RezMgr.h"

// Packs pairs of path and text into an archive image, and turns a manager's tree into one line of
// text per item. The walk takes a directory's items type by type and then its sub-directories, and
// the lines are sorted at the end so that trees built in a different order compare equal.
std::vector<BYTE> RezTest_Pack(std::initializer_list<std::pair<std::string, std::string>> files, const char* title) {
  CRezPackDir root;
  for (const auto& f : files) RezTest_Add(root, f.first, f.second);
  std::vector<BYTE> image;
  std::string error;
  RezPack_Build(root, title, image, error);
  return image;
}

namespace {

// The path starts empty, so an item A.DAT in the root holding "a" becomes "\A.DAT 1 a".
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
