// Path splitting and the folders of the Windows-style interface, over POSIX.
#include "base/platform/WinPath.h"

#include "base/platform/Path.h"
#include "base/platform/WinConst.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Paths are built or read as POSIX strings and then copied into caller buffers under two different
// policies. The splitting functions go through CopyPart, which cuts a part to fit, while most
// folder and record functions go through CopyWhole, which refuses a text that does not fit.
// GetCurrentDirectory cuts its copy but reports the uncut length, and GetFullPathName relies on
// that to notice a folder too long for the buffer.
constexpr size_t kSplitMax = 255;

void CopyPart(LPSTR dst, size_t size, const char* src, size_t len) {
  if (!dst || size == 0) return;
  // The size - 1 bound keeps a byte for the terminator; size is at least 1 here, so it cannot
  // wrap.
  const size_t n = std::min({len, kSplitMax, size - 1});
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// Copies text and terminator when they fit; false otherwise (the buffer is left alone).
bool CopyWhole(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer || text.size() + 1 > size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}
}  // namespace

void _splitpath_s(LPCSTR path, LPSTR drive, size_t driveSize, LPSTR dir, size_t dirSize,
                  LPSTR fname, size_t fnameSize, LPSTR ext, size_t extSize) {
  if (!path) path = "";
  // One separator is chosen for the whole path, so in "C:/x\y" the backslash is an ordinary
  // character of the name.
  const char sep = std::strchr(path, '/') ? '/' : std::strchr(path, '\\') ? '\\' : ':';

  const char* rest = path;
  if (path[0] == sep) {
    CopyPart(drive, driveSize, "", 0);
  } else if (const char* first = std::strchr(path, sep)) {
    CopyPart(drive, driveSize, path, static_cast<size_t>(first + 1 - path));
    rest = first + 1;
  }

  // One pass finds the start of the last component and the last dot. For "C:\dir\a.b.txt" the
  // drive is "C:\", the folder "dir\", the name "a.b" and the extension ".txt".
  const char* name = rest;
  const char* dot = nullptr;
  for (const char* p = rest; *p; ++p) {
    if (*p == sep) name = p + 1;
    if (*p == '.') dot = p;
  }
  CopyPart(dir, dirSize, rest, static_cast<size_t>(name - rest));
  const size_t nameLen = std::strlen(name);
  // A dot before the name belongs to a folder, so "/a.d/file" has no extension. A dot that starts
  // the name counts: ".profile" gives an empty name and the extension ".profile".
  if (dot && dot >= name) {
    CopyPart(fname, fnameSize, name, static_cast<size_t>(dot - name));
    CopyPart(ext, extSize, dot, std::strlen(dot));
  } else {
    CopyPart(fname, fnameSize, name, nameLen);
    CopyPart(ext, extSize, "", 0);
  }
}

void _splitpath(LPCSTR path, LPSTR drive, LPSTR dir, LPSTR fname, LPSTR ext) {
  _splitpath_s(path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT);
}

BOOL GetResourcePath(LPCSTR name, LPSTR buffer, DWORD size) {
  std::string path;
  if (!Path_GetBundleDataFolder(path)) return FALSE;
  if (name) {
    // The name is appended directly, so the data folder must already end with "/".
    path += name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return FALSE;
    if (S_ISDIR(st.st_mode)) path = WithSlash(path);
  }
  return CopyWhole(path, buffer, size) ? TRUE : FALSE;
}

LONG FSpLocationFromFullPath(LONG, LPCSTR path, FSSpec* spec) {
  if (!path || !spec) return -1;
  struct stat st;
  if (stat(path, &st) != 0) return (errno == ENOENT || errno == ENOTDIR) ? fnfErr : -1;
  // Checked before the copy, because strcpy has no bound of its own; on every failure the record
  // is left unchanged.
  if (std::strlen(path) + 1 > sizeof spec->path) return -1;
  std::strcpy(spec->path, path);
  return noErr;
}

LONG PathToFSSpec(LPCSTR path, FSSpec* spec) {
  const LONG status = FSpLocationFromFullPath(0, path, spec);
  return (status == noErr || status == fnfErr) ? status : -1;
}

BOOL FSSpecToFullPath(const FSSpec* spec, LPSTR buffer, DWORD size) {
  if (!spec) return FALSE;
  // strnlen keeps the read inside the array even when the record holds no terminator.
  return CopyWhole(std::string(spec->path, strnlen(spec->path, sizeof spec->path)), buffer, size)
             ? TRUE
             : FALSE;
}

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return 0;
  const std::string path = std::string(cwd).substr(0, 511);
  if (buffer && size > 0) {
    const size_t n = std::min<size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
  }
  // This is the folder's length before cutting to the buffer, so a result of size or more means
  // the copy was shortened.
  return static_cast<DWORD>(path.size());
}

DWORD GetFullPathName(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart) {
  if (!name || !buffer || size == 0) return 0;
  const DWORD folderLen = GetCurrentDirectory(size, buffer);
  if (folderLen == 0) return 0;
  const size_t nameLen = std::strlen(name);
  // Leaves early when the folder, "/" and terminator leave no room for a name character; the
  // unsigned subtraction below could otherwise wrap. The buffer then holds the folder, possibly
  // cut, and filePart is not set.
  if (folderLen + 2 >= size) return static_cast<DWORD>(size + nameLen);
  buffer[folderLen] = '/';
  // With size 20 and a folder of 10 characters, room is 8: the name fills 11 to 18 and the
  // terminator lands at 19.
  const size_t room = size - folderLen - 2;
  const size_t n = std::min(nameLen, room);
  std::memcpy(buffer + folderLen + 1, name, n);
  buffer[folderLen + 1 + n] = '\0';
  if (filePart) *filePart = buffer + folderLen + 1;
  return static_cast<DWORD>(folderLen + 1 + n);
}

DWORD GetTempPath(DWORD size, LPSTR buffer) {
  const char* env = std::getenv("TMPDIR");
  const std::string path = WithSlash((env && env[0] == '/') ? env : "/tmp");
  return CopyWhole(path, buffer, size) ? static_cast<DWORD>(path.size()) : 0;
}

DWORD GetAppSupportPath(LPSTR buffer, DWORD size) {
  std::string path;
  if (!Path_GetAppSupportFolder(path)) return 0;
  // Drops the last character without looking at it, so the folder must arrive with its trailing
  // "/". The length test keeps a bare "/" from becoming empty.
  if (path.size() > 1) path.pop_back();  // callers append "/" and a name themselves
  return CopyWhole(path, buffer, size) ? static_cast<DWORD>(path.size()) : 0;
}
