// Whole-file replacement through a temporary file, fsync and rename.
#include "base/platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <string>

namespace {

// The temporary beside a target is the target's name, this, and six characters from mkstemp.
constexpr char kTempInfix[] = ".tmp-";
constexpr size_t kTempRandom = 6;
constexpr char kTempChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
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

  // The temporary is locked for as long as this writer lives, so a sweep of stale temporaries
  // can tell it from one whose writer was killed (the lock goes with the process). A sweep that
  // removed it between its creation and the lock is seen by its missing link, and a new one made.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 3; ++attempt) {
    temp = target + kTempInfix + std::string(kTempRandom, 'X');
    fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat own;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &own) != 0 || own.st_nlink == 0) {
      close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    errno = EAGAIN;
    return false;
  }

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

int AtomicFile_RemoveTemporaries(const char* path) {
  if (!path || !path[0]) return 0;
  const std::string target = path;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + kTempInfix;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0 ||
        name.find_first_not_of(kTempChars, prefix.size()) != std::string::npos)
      continue;
    const std::string full = folder + "/" + name;
    struct stat st;
    if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(full.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

int AtomicFile_RemoveStaleTemporaries(const char* path) {
  if (!path || !path[0]) return 0;
  const std::string target = path;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + kTempInfix;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0 ||
        name.find_first_not_of(kTempChars, prefix.size()) != std::string::npos)
      continue;
    const std::string full = folder + "/" + name;
    const int fd = open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    // A live writer holds the lock; the file must still be the one under that name.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        lstat(full.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
        unlink(full.c_str()) == 0)
      ++removed;
    close(fd);
  }
  closedir(dir);
  return removed;
}
