// Path resolver and well-known folders over POSIX directory calls.
#include "base/platform/Path.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Works on unsigned bytes and ignores the locale, so bytes from 0x80 up pass through unchanged.
unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool IsFolder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts and a dangling link does not.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty path would become the root folder, so callers pass only non-empty ones.
std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The item of `folder` that `component` names: an exact match first (cheap, and the only answer
// on a case-insensitive disk), else the first match without regard to case in listing order.
// With wantFolder, only folders qualify.
bool FindComponent(const std::string& folder, const std::string& component, bool wantFolder,
                   std::string& found) {
  const std::string exact = Path_Join(folder, component);
  struct stat st;
  // A file with the exact name does not end the search when a folder is wanted; a folder spelled
  // in another case may still match below.
  if (stat(exact.c_str(), &st) == 0 && (!wantFolder || S_ISDIR(st.st_mode))) {
    found = component;
    return true;
  }
  std::vector<PathEntry> entries;
  if (!Path_ListFolder(folder, entries)) return false;
  // The listing is sorted, so the choice is repeatable: with "SAVE.dat" and "Save.dat" on disk,
  // "save.dat" finds "SAVE.dat", as 'A' sorts before 'a'.
  for (const PathEntry& e : entries) {
    if ((!wantFolder || e.isDirectory) && Path_NameEqualNoCase(e.name, component)) {
      found = e.name;
      return true;
    }
  }
  return false;
}

// Walks every component of the name but the last from the folder, returning the folder reached
// and the last component as given.
bool ResolveParents(std::string_view folder, std::string_view name, std::string& parent,
                    std::string& last) {
  std::vector<std::string> parts;
  if (!Path_SplitSafe(name, parts)) return false;
  parent.assign(folder);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string found;
    if (!FindComponent(parent, parts[i], true, found)) return false;
    // The path grows with the spelling found on disk: "INFO\x.fif" in "data" gives the parent
    // "data/info" when the disk holds "info".
    parent = Path_Join(parent, found);
  }
  // Path_SplitSafe succeeds only with at least one component, so there is a last one to take.
  last = parts.back();
  return true;
}

// An XDG base folder: the variable's value when it is an absolute path (a relative one is invalid
// and ignored), else the fallback inside the home folder.
bool FindXdgFolder(const char* value, const char* home, const char* fallback, std::string& out) {
  // Null and empty values fail this test too, and so count as unset.
  if (value && value[0] == '/') {
    out = WithTrailingSlash(value);
    return true;
  }
  if (home && home[0] == '/') {
    out = WithTrailingSlash(Path_Join(home, fallback));
    return true;
  }
  return false;
}

}  // namespace

bool Path_NameEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool Path_NameLess(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = FoldAscii(static_cast<unsigned char>(a[i]));
    const unsigned char cb = FoldAscii(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  // Reached when one name is a prefix of the other apart from case; the shorter comes first, so
  // "Ab" precedes "abc".
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // same letters in another case: byte order keeps the order total
}

bool Path_ListFolder(const std::string& folder, std::vector<PathEntry>& out) {
  out.clear();
  // An empty folder means the current one, in line with Path_Join, which then returns the bare
  // name as a relative path.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  for (;;) {
    errno = 0;  // readdir reports its errors only through errno; the stat below may set it too
    dirent* d = readdir(dir);
    if (!d) break;
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    PathEntry entry;
    entry.name = name;
    // The entry type usually spares a stat; only links and file systems that report no type need
    // one.
    if (d->d_type == DT_DIR) {
      entry.isDirectory = true;
    } else if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      entry.isDirectory = IsFolder(Path_Join(folder, name));
    }
    out.push_back(std::move(entry));
  }
  // Read before closedir, which may change errno. The loop ends right after a readdir that began
  // with errno at 0, so a nonzero value here is a read error and not the end of the folder.
  const bool failed = errno != 0;
  closedir(dir);
  if (failed) {
    // A partial listing is dropped, so a caller cannot take a missing name for an absent item.
    out.clear();
    return false;
  }
  std::sort(out.begin(), out.end(),
            [](const PathEntry& a, const PathEntry& b) { return Path_NameLess(a.name, b.name); });
  return true;
}

bool Path_SplitSafe(std::string_view name, std::vector<std::string>& out) {
  out.clear();
  if (name.empty() || name.front() == '/' || name.front() == '\\' ||
      name.find('\0') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  // The bound includes the end, where a trailing separator yields one more empty part. "a//b/"
  // gives "a", "", "b" and "", of which "a" and "b" are kept.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    // Refused even where the name would end up inside again, as in "a/../b". Only the exact
    // component counts, so "..." is an ordinary name.
    if (part == "..") {
      out.clear();
      return false;
    }
    if (!part.empty() && part != ".") out.emplace_back(part);
    start = end + 1;
  }
  return !out.empty();
}

// Leading slashes of the name are dropped, so it cannot replace the folder. "/" and "x" give "/x";
// an empty folder adds no slash, which would make the path absolute.
std::string Path_Join(std::string_view folder, std::string_view name) {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

bool Path_Resolve(std::string_view folder, std::string_view name, std::string& out) {
  std::string parent, last, found;
  if (!ResolveParents(folder, name, parent, last)) return false;
  if (!FindComponent(parent, last, false, found)) return false;
  out = Path_Join(parent, found);
  return true;
}

bool Path_ResolveForWrite(std::string_view folder, std::string_view name, std::string& out) {
  std::string parent, last, found;
  if (!ResolveParents(folder, name, parent, last)) return false;
  // No match is not a failure here: the item is new and keeps the spelling given. Missing parent
  // folders still fail above, since nothing is created.
  if (!FindComponent(parent, last, false, found)) found = last;
  out = Path_Join(parent, found);
  return true;
}

bool Path_ResolveInside(std::string_view folder, std::string_view name, std::string& out) {
  std::string path;
  if (!Path_Resolve(folder, name, path)) return false;
  // realpath allocates both results, which are freed below on every outcome. A null from either
  // leaves the item counted as outside.
  char* realFolder = realpath(std::string(folder).c_str(), nullptr);
  char* realItem = realpath(path.c_str(), nullptr);
  bool inside = false;
  if (realFolder && realItem) {
    std::string prefix = realFolder;
    // The slash makes the comparison stop at a component boundary: without it "/data/info2/x"
    // would pass for the folder "/data/info". The root already ends in one, and "//" would match
    // nothing.
    if (prefix != "/") prefix += '/';
    inside = std::string_view(realItem).substr(0, prefix.size()) == prefix;
  }
  std::free(realFolder);
  std::free(realItem);
  if (!inside) return false;
  // The caller gets the path as resolved by name, with its links still in it, not the real
  // location.
  out = path;
  return true;
}

bool Path_IsFolder(const std::string& path) { return !path.empty() && IsFolder(path); }

bool Path_MakeFolders(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return false;
  // The search starts at 1 to skip the root's slash. For "/a/b/c" this loop makes "/a" and "/a/b",
  // and the call after it makes the last folder.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    const std::string prefix = path.substr(0, pos);
    // EEXIST is accepted because most parents are already there, or another process may have just
    // made them.
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // EEXIST also comes back for a plain file of that name, so the result is checked to be a folder.
  return IsFolder(path);
}

bool Path_GetHomeFolder(std::string& out) {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    out = WithTrailingSlash(home);
    return true;
  }
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[4096];
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested. The
  // strings it fills in live in buf and must be copied out before returning.
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    out = WithTrailingSlash(found->pw_dir);
    return true;
  }
  return false;
}

bool Path_FindAppSupportFolder(const char* xdgDataHome, const char* home, std::string& out) {
  return FindXdgFolder(xdgDataHome, home, ".local/share", out);
}

bool Path_FindConfigFolder(const char* xdgConfigHome, const char* home, std::string& out) {
  return FindXdgFolder(xdgConfigHome, home, ".config", out);
}

bool Path_FindBundleDataFolder(const char* dataVariable, const std::string& executablePath,
                               std::string& out) {
  if (dataVariable && dataVariable[0] && IsFolder(dataVariable)) {
    out = WithTrailingSlash(dataVariable);
    return true;
  }
  const size_t slash = executablePath.rfind('/');
  // An empty path, which stands for an unknown executable, ends here as well.
  if (slash == std::string::npos) return false;
  const std::string exeFolder = executablePath.substr(0, slash + 1);
  // For "/usr/bin/game" this tries "/usr/bin/data/" and then "/usr/bin/../share/ardenvale4/",
  // which is under "/usr/share".
  for (const char* candidate : {"data/", "../share/ardenvale4/"}) {
    const std::string path = exeFolder + candidate;
    if (IsFolder(path)) {
      out = path;
      return true;
    }
  }
  return false;
}

bool Path_GetExecutablePath(std::string& out) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return false;
    // readlink cuts a long path without reporting it and adds no terminator. A result that fills
    // the buffer may therefore be cut, so it is read again at twice the size, from 256 up to 65536
    // bytes.
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      out = buffer;
      return true;
    }
    if (buffer.size() >= 65536) return false;
    buffer.resize(buffer.size() * 2);
  }
}

bool Path_GetAppSupportFolder(std::string& out) {
  std::string home, folder;
  // An unknown home is not yet a failure, as XDG_DATA_HOME alone can be enough; it is passed on as
  // null.
  if (!Path_GetHomeFolder(home)) home.clear();
  if (!Path_FindAppSupportFolder(std::getenv("XDG_DATA_HOME"), home.empty() ? nullptr : home.c_str(),
                                 folder))
    return false;
  if (!Path_MakeFolders(folder)) return false;
  out = folder;
  return true;
}

bool Path_GetConfigFolder(std::string& out) {
  std::string home;
  if (!Path_GetHomeFolder(home)) home.clear();
  return Path_FindConfigFolder(std::getenv("XDG_CONFIG_HOME"), home.empty() ? nullptr : home.c_str(),
                               out);
}

bool Path_GetUserDataFolder(std::string& out) {
  std::string support;
  if (!Path_GetAppSupportFolder(support)) return false;
  // The support folder already ends with "/", so the name is appended directly.
  const std::string folder = support + kPathUserDataFolderName;
  if (!Path_MakeFolders(folder)) return false;
  out = folder + '/';
  return true;
}

bool Path_GetBundleDataFolder(std::string& out) {
  std::string exe;
  // Without the executable's path the environment variable can still name the folder; only the
  // candidates beside the program are lost.
  if (!Path_GetExecutablePath(exe)) exe.clear();
  return Path_FindBundleDataFolder(std::getenv("ARDENVALE4_DATA"), exe, out);
}
