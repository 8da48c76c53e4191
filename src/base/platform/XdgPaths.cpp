// XDG base folders and recursive folder creation.
#include "base/platform/XdgPaths.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Each folder comes from its environment variable when that holds an absolute path, and otherwise
// from a fallback below the home folder. An unset, empty or relative value is reported here as an
// empty string, which the callers take as the signal to fall back.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && v[0] == '/') ? std::string(v) : std::string();
}
}  // namespace

std::string Xdg_HomeDir() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[4096];
  // getpwuid_r also returns 0 when the user has no entry, leaving found null, so both are tested.
  // The result is copied into a string before buf goes away.
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

std::string Xdg_ConfigHome() {
  std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
  if (!dir.empty()) return dir;
  const std::string home = Xdg_HomeDir();
  return home.empty() ? home : home + "/.config";
}

std::string Xdg_DataHome() {
  std::string dir = AbsoluteEnv("XDG_DATA_HOME");
  if (!dir.empty()) return dir;
  const std::string home = Xdg_HomeDir();
  return home.empty() ? home : home + "/.local/share";
}

bool Xdg_MakeDirs(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  // Starting at 1 skips the root: "/a/b" creates "/a", then "/a/b".
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    // EEXIST also covers a plain file of that name, which is why the final stat checks for a
    // folder.
    if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
