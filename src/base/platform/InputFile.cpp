// Reading outside data without blocking: the open is non-blocking, the file kind and size are
// checked on the open descriptor (so nothing can be swapped in between), then the descriptor is
// made blocking again for ordinary reads.
#include "base/platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Building the message may change errno, so callers save it before calling and set it again
// afterwards.
void Fail(std::string* error, const char* path, const std::string& reason) {
  if (error) *error = std::string(path ? path : "(no path)") + ": " + reason;
}

}  // namespace

// On success the caller owns the descriptor and must close it; every refusal after the open closes
// it here.
int InputFile_Open(const char* path, uint64_t maxBytes, std::string* error, bool writable) {
  if (!path || !path[0]) {
    errno = ENOENT;
    Fail(error, path, "no file name");
    return -1;
  }
  // O_NONBLOCK lets a named pipe open for reading without waiting for a writer, O_NOCTTY keeps a
  // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
  // started by exec.
  const int fd = open(path, (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int saved = errno;
    Fail(error, path, std::strerror(saved));
    errno = saved;
    return -1;
  }
  struct stat st;
  int refused = 0;
  if (fstat(fd, &st) != 0) {
    refused = errno;
    Fail(error, path, std::strerror(refused));
  } else if (!S_ISREG(st.st_mode)) {
    refused = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    // KindOf is asked only once the file is known not to be regular, hence its catch-all last
    // answer.
    Fail(error, path, std::string(KindOf(st.st_mode)) + ", not a file that can be read");
  } else if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) {
    // The sign is tested before the cast to unsigned. A file of exactly maxBytes passes.
    refused = EFBIG;
    Fail(error, path,
         std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " such a file may hold");
  } else {
    // Clears O_NONBLOCK alone and keeps the other status flags.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      refused = errno;
      Fail(error, path, std::strerror(refused));
    }
  }
  if (refused) {
    close(fd);
    // Set after close, which may itself change errno.
    errno = refused;
    return -1;
  }
  return fd;
}

FILE* InputFile_OpenStream(const char* path, uint64_t maxBytes, std::string* error, bool writable) {
  const int fd = InputFile_Open(path, maxBytes, error, writable);
  if (fd < 0) return nullptr;
  // On success the stream takes over the descriptor and fclose closes it; on failure it still
  // belongs to this function. The mode has to agree with the access the descriptor was opened
  // with.
  FILE* f = fdopen(fd, writable ? "r+b" : "rb");
  if (!f) {
    const int saved = errno;
    close(fd);
    Fail(error, path, std::strerror(saved));
    errno = saved;
  }
  return f;
}

bool InputFile_ReadAll(const char* path, uint64_t maxBytes, std::string* bytes, std::string* error) {
  if (!bytes) return false;
  bytes->clear();
  const int fd = InputFile_Open(path, maxBytes, error, false);
  if (fd < 0) return false;
  char buf[65536];
  int failed = 0;
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data arrived, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed = errno;
      Fail(error, path, std::strerror(failed));
      break;
    }
    if (n == 0) break;
    // Checked before appending, so *bytes never exceeds the limit. With maxBytes 100000, a read of
    // 65536 followed by one of 34465 makes 100001 and is refused.
    if (uint64_t(bytes->size()) + uint64_t(n) > maxBytes) {
      failed = EFBIG;
      Fail(error, path, "grew past the " + std::to_string(maxBytes) + " bytes such a file may hold");
      break;
    }
    bytes->append(buf, size_t(n));
  }
  close(fd);
  if (failed) {
    // Drops what was read so far, so a caller never takes part of a file for the whole.
    bytes->clear();
    errno = failed;
    return false;
  }
  return true;
}
