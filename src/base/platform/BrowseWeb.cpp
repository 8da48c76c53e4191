// Web addresses are checked here and handed to the desktop's opener (xdg-open), run with an
// argument vector, never through a shell.
#include "base/platform/BrowseWeb.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace {
std::atomic<UrlOpener> g_opener{nullptr};

// How long the opener's answer is waited for. A failure (no opener, no browser) comes within
// a fraction of it; an opener still running then has found something to open with.
constexpr int kOpenerAnswerMs = 1000;

// SDL_OpenURL reports success once it has started the opener, even when there is none or it
// finds no browser, and the player would click and see nothing happen. The opener runs in a
// grandchild; the child waits for its answer, and is itself waited for, a short while at most.
// Between fork and exec only calls that are safe there.
int DesktopOpen(const char* url) {
  char program[] = "xdg-open";
  char* const argv[] = {program, const_cast<char*>(url), nullptr};
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const pid_t opener = fork();
    if (opener < 0) _exit(1);
    if (opener == 0) {
      execvp(program, argv);
      _exit(127);
    }
    for (int waited = 0; waited < kOpenerAnswerMs; waited += 10) {
      int status = 0;
      const pid_t done = waitpid(opener, &status, WNOHANG);
      if (done == opener) _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
      if (done < 0 && errno != EINTR) _exit(1);
      const timespec tick{0, 10 * 1000 * 1000};
      nanosleep(&tick, nullptr);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

bool HasPrefix(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool AllVisible(const std::string& s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

std::string FileUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}
}  // namespace

std::string Utils_BrowsableURL(LPCSTR text) {
  if (!text || !text[0]) return {};
  const std::string s = text;
  if (s[0] == '/') {
    struct stat st;
    return (stat(s.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? FileUrl(s) : std::string();
  }
  if (!AllVisible(s)) return {};
  for (const char* scheme : {"http://", "https://"})
    if (HasPrefix(s, scheme)) return s.size() > std::strlen(scheme) ? s : std::string();
  if (HasPrefix(s, "mailto:")) return s.size() > 7 ? s : std::string();
  return {};
}

void Utils_SetUrlOpener(UrlOpener opener) { g_opener.store(opener); }

bool Utils_BrowseWeb(LPCSTR url) {
  const std::string checked = Utils_BrowsableURL(url);
  if (checked.empty()) return false;
  UrlOpener opener = g_opener.load();
  return (opener ? opener : DesktopOpen)(checked.c_str()) == 0;
}

bool Utils_BrowseWebFormal(LPCSTR) { return false; }
