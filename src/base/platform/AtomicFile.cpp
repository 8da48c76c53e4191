// Whole-file replacement through a temporary file, fsync and rename.
#include "base/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace {

size_t g_nFailAfter = SIZE_MAX;

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  if (size > g_nFailAfter) {
    // A full disk: part of the data lands, then the write fails.
    const ssize_t n = write(fd, data, g_nFailAfter);
    (void)n;
    errno = ENOSPC;
    return false;
  }
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; file systems that cannot sync a folder are not an error.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void AtomicFile_FailWritesAfter(size_t bytes) { g_nFailAfter = bytes; }

bool AtomicFile_Write(const char* path, const void* data, size_t size) {
  if (!path || !path[0] || (!data && size > 0)) return false;
  const std::string target = path;
  if (target.back() == '/') return false;

  std::string temp = target + ".tmp-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;

  struct stat old;
  bool ok = true;
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ok = fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, static_cast<const unsigned char*>(data), size);
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int saved = errno;
    unlink(temp.c_str());
    errno = saved;
    return false;
  }
  SyncFolderOf(target);
  return true;
}
