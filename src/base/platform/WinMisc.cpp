// String resources, the cursor flag and thread ids of the Windows-style interface.
#include "base/platform/WinMisc.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Keeps two independent pieces of process-wide state: a string table, locked for both registration
// and lookup, and an atomic cursor flag that spares SDL repeated calls.
std::mutex g_stringMutex;
std::map<UINT, std::string> g_strings;
std::atomic<bool> g_cursorShown{true};
}  // namespace

void SetStringResource(UINT id, LPCSTR text) {
  std::lock_guard<std::mutex> lock(g_stringMutex);
  if (text)
    g_strings[id] = text;
  else
    g_strings.erase(id);
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::lock_guard<std::mutex> lock(g_stringMutex);
  const auto it = g_strings.find(id);
  // The terminator counts towards the size: a text of 5 characters needs 6 bytes. A text that does
  // not fit leaves the buffer untouched.
  if (it == g_strings.end() || it->second.size() + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
  return static_cast<int>(it->second.size());
}

int ShowCursor(BOOL show) {
  const bool want = show != FALSE;
  // The exchange stores the request and yields the old state in one step, so of several equal
  // requests one reaches SDL. The flag starts as shown, so a first request to show makes no SDL
  // call.
  if (g_cursorShown.exchange(want) != want) SDL_ShowCursor(want ? SDL_ENABLE : SDL_DISABLE);
  return want ? 1 : 0;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
