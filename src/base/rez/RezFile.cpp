// Disk-file archive back-end over C streams; each failed step asks the manager whether to try again.
#include "base/rez/RezFile.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/platform/InputFile.h"

CRezFile::~CRezFile() {
  Unmap();
  if (m_pFile) std::fclose(m_pFile);
}

bool CRezFile::Map() {
  struct stat st;
  if (!m_pFile || fstat(fileno(m_pFile), &st) != 0 || st.st_size <= 0 ||
      static_cast<uint64_t>(st.st_size) > kRezMaxArchiveBytes)
    return false;
  void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fileno(m_pFile), 0);
  if (map == MAP_FAILED) return false;
  m_pMap = static_cast<const BYTE*>(map);
  m_nMapLength = static_cast<size_t>(st.st_size);
  return true;
}

void CRezFile::Unmap() {
  if (m_pMap) munmap(const_cast<BYTE*>(m_pMap), m_nMapLength);
  m_pMap = nullptr;
  m_nMapLength = 0;
}

bool CRezFile::MappedSpanGone(ULONGLONG end) const {
  struct stat st;
  return fstat(fileno(m_pFile), &st) != 0 || st.st_size < 0 || static_cast<ULONGLONG>(st.st_size) < end;
}

bool CRezFile::Open(const char* path, bool readOnly, bool create) {
  if (!path || (create && readOnly)) return false;
  FILE* f;
  for (;;) {
    // An existing archive is opened as outside data: never a pipe or device, and no larger than
    // its 32-bit offsets can address.
    f = create ? std::fopen(path, "w+b") : InputFile_OpenStream(path, kRezMaxArchiveBytes, &m_sOpenError, !readOnly);
    if (f) break;
    if (create) m_sOpenError = std::string(path) + ": " + std::strerror(errno);
    // What stands at the path will not change by asking again.
    if (errno == EISDIR || errno == EINVAL || errno == EFBIG || errno == ELOOP || !AskDiskError()) return false;
  }
  m_sOpenError.clear();
  Unmap();
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = f;
  m_bReadOnly = readOnly;
  m_sPath = path;
  m_nPos = -1;
  if (readOnly) Map();
  return true;
}

bool CRezFile::SeekTo(ULONGLONG target) {
  if (target > 0x7FFFFFFFFFFFFFFFull) return false;
  while (fseeko(m_pFile, static_cast<off_t>(target), SEEK_SET) != 0) {
    if (!AskDiskError()) {
      m_nPos = -1;
      return false;
    }
  }
  m_nPos = static_cast<LONGLONG>(target);
  return true;
}

DWORD CRezFile::Read(DWORD position, DWORD offset, DWORD count, void* buffer) {
  if (count == 0 || !m_pFile || !buffer) return 0;
  const ULONGLONG target = static_cast<ULONGLONG>(position) + offset;
  if (m_pMap) {
    // Past the end of the mapping is past the end of the file as it was opened: a short read.
    const ULONGLONG end = target + count;
    for (;;) {
      if (end <= m_nMapLength && !MappedSpanGone(end)) {
        std::memcpy(buffer, m_pMap + target, count);
        return count;
      }
      if (!AskDiskError()) return 0;
      // The file may have changed meanwhile: the retry maps it as it stands now, or reads the
      // stream when it cannot.
      Unmap();
      if (!Map()) break;
    }
  }
  for (;;) {
    if (m_nPos != static_cast<LONGLONG>(target) && !SeekTo(target)) return 0;
    if (std::fread(buffer, 1, count, m_pFile) == count) {
      m_nPos = static_cast<LONGLONG>(target + count);
      return count;
    }
    // A short read left the stream somewhere else: a retry seeks again.
    m_nPos = -1;
    std::clearerr(m_pFile);
    if (!AskDiskError()) return 0;
  }
}

DWORD CRezFile::Write(DWORD position, DWORD offset, DWORD count, const void* data) {
  m_nPos = -1;
  if (count == 0 || !m_pFile || !data || m_bReadOnly) return 0;
  const ULONGLONG target = static_cast<ULONGLONG>(position) + offset;
  for (;;) {
    if (!SeekTo(target)) return 0;
    m_nPos = -1;
    if (std::fwrite(data, 1, count, m_pFile) == count) return count;
    std::clearerr(m_pFile);
    if (!AskDiskError()) return 0;
  }
}

bool CRezFile::Close() {
  if (!m_pFile) return false;
  Unmap();
  // fclose releases the stream even when it fails, so it is never tried twice.
  const bool ok = std::fclose(m_pFile) == 0;
  m_pFile = nullptr;
  m_sPath.clear();
  m_nPos = -1;
  return ok;
}

bool CRezFile::Flush() {
  m_nPos = -1;
  if (!m_pFile) return false;
  while (std::fflush(m_pFile) != 0)
    if (!AskDiskError()) return false;
  return true;
}

bool CRezFile::VerifyFileOpen() {
  m_nPos = -1;
  if (!m_pFile) return false;
  if (ftello(m_pFile) >= 0) return true;
  const std::string path = m_sPath;
  return Open(path.c_str(), m_bReadOnly, false);
}

bool CRezFile::GetLength(ULONGLONG& length) {
  struct stat st;
  if (!m_pFile || fstat(fileno(m_pFile), &st) != 0 || st.st_size < 0) return false;
  length = static_cast<ULONGLONG>(st.st_size);
  return true;
}
