// Web addresses are checked here and handed to SDL_OpenURL, which runs the desktop's
// opener with an argument vector, never through a shell.
#include "base/platform/BrowseWeb.h"

#include <SDL.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace {
std::atomic<UrlOpener> g_opener{nullptr};

int SdlOpen(const char* url) { return SDL_OpenURL(url); }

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
  return (opener ? opener : SdlOpen)(checked.c_str()) == 0;
}

bool Utils_BrowseWebFormal(LPCSTR) { return false; }
