// POSIX folder listing and the case-blind, contained path resolver for folder archives.
#include "base/rez/RezFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/rez/RezHash.h"

// Lists folders on disk and turns a name from data into a path, one component at a time. For each
// component RezFolder_Resolve lists the folder reached so far, picks an entry and joins its name
// as spelled on disk. Once the last component is found, it compares real locations to settle
// whether the path stays inside the folder.
bool RezFolder_IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RezFolder_Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool RezFolder_List(const std::string& folder, std::vector<CRezFolderEntry>& entries) {
  entries.clear();
  DIR* d = opendir(folder.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const std::string path = RezFolder_Join(folder, e->d_name);
    struct stat st, lst;
    // stat follows a link and lstat does not, so the pair tells a linked folder from a real one. A
    // dangling link fails stat and is skipped without failing the listing.
    if (stat(path.c_str(), &st) != 0 || lstat(path.c_str(), &lst) != 0) continue;
    if (S_ISDIR(st.st_mode) && S_ISLNK(lst.st_mode)) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    CRezFolderEntry entry;
    entry.name = e->d_name;
    entry.bDir = S_ISDIR(st.st_mode);
    entry.size = entry.bDir ? 0 : static_cast<ULONGLONG>(st.st_size);
    entry.mtime = static_cast<LONGLONG>(st.st_mtime);
    entries.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(entries.begin(), entries.end(),
            [](const CRezFolderEntry& a, const CRezFolderEntry& b) { return a.name < b.name; });
  return true;
}

namespace {

bool RealPath(const std::string& path, std::string& out) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return false;
  out = real;
  std::free(real);
  return true;
}

}  // namespace

bool RezFolder_Resolve(const std::string& folder, const char* name, std::string& out) {
  if (!name || !*name || name[0] == '/' || name[0] == '\\') return false;
  std::string path = folder;
  std::vector<CRezFolderEntry> entries;
  const char* p = name;
  for (;;) {
    const char* end = p;
    while (*end && *end != '/' && *end != '\\') ++end;
    const std::string component(p, end);
    if (component.empty() || component == "." || component == "..") return false;
    if (!RezFolder_List(path, entries)) return false;
    const CRezFolderEntry* hit = nullptr;
    for (const CRezFolderEntry& e : entries) {
      if (e.name == component) {
        hit = &e;
        break;
      }
      // The first case-blind match is kept while the search goes on for an exact one: for "abc"
      // among "ABC" and "abc", the second wins.
      if (!hit && RezHash_NamesEqual(e.name.c_str(), component.c_str(), true)) hit = &e;
    }
    if (!hit) return false;
    path = RezFolder_Join(path, hit->name);
    if (!*end) break;
    if (!hit->bDir) return false;
    p = end + 1;
  }
  // A link inside the folder may still point elsewhere: compare real locations.
  std::string realFolder, realPath;
  if (!RealPath(folder, realFolder) || !RealPath(path, realPath)) return false;
  // The added slash keeps siblings out: "/data/rezold/x" begins with "/data/rez" but not with
  // "/data/rez/".
  if (realFolder != "/") realFolder += '/';
  if (realPath.compare(0, realFolder.size(), realFolder) != 0) return false;
  out = path;
  return true;
}
