// The folder back-end and its item files: streams opened on demand under the folder's limit.
#include "base/rez/RezFileDirectoryEmulation.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/platform/InputFile.h"
#include "base/platform/Path.h"
#include "base/rez/RezFile.h"

// Presents the loose files of a folder as archive sources, opening a stream only when a read or
// write needs one. An item file sits on its folder's open list while it holds a stream and on the
// closed list otherwise, and the folder's open count follows each move. Read and Write go through
// ReallyOpen, which may first close another file, then seek and transfer, with the error sink
// deciding on retries. The destructor's loops end because deleting an item also unlinks it from
// its list.
CRezFileDirectoryEmulation::~CRezFileDirectoryEmulation() {
  while (CRezFileSingleFile* f = m_OpenFiles.GetFirst()) delete f;
  while (CRezFileSingleFile* f = m_ClosedFiles.GetFirst()) delete f;
}

bool CRezFileDirectoryEmulation::Open(const char* path, bool readOnly, bool create) {
  if (!path || !Path_IsFolder(path)) return false;
  m_bReadOnly = readOnly;
  m_bCreate = create;
  m_sFolder = path;
  return true;
}

bool CRezFileDirectoryEmulation::Close() {
  // ReallyClose moves a file to the closed list even when its stream reports an error.
  while (CRezFileSingleFile* f = m_OpenFiles.GetFirst()) f->ReallyClose();
  return true;
}

bool CRezFileDirectoryEmulation::FindFile(const char* name, std::string& path) const {
  std::string found;
  if (m_sFolder.empty() || !name || !Path_ResolveInside(m_sFolder, name, found) || Path_IsFolder(found)) return false;
  path = found;
  return true;
}

CRezFileSingleFile::CRezFileSingleFile(CRezDiskErrorSink* manager, const char* path,
                                       CRezFileDirectoryEmulation* folder)
    : CBaseRezFile(manager), m_sPath(path ? path : ""), m_pFolder(folder) {
  if (m_pFolder) m_pFolder->m_ClosedFiles.InsertFirst(this);
}

CRezFileSingleFile::~CRezFileSingleFile() {
  if (m_pFile) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
    if (m_pFolder) {
      m_pFolder->m_OpenFiles.Delete(this);
      --m_pFolder->m_dwNumOpen;
    }
  } else if (m_pFolder) {
    m_pFolder->m_ClosedFiles.Delete(this);
  }
}

bool CRezFileSingleFile::ReallyOpen() {
  if (m_pFile) return true;
  if (!m_pFolder) return false;
  // Over the limit: close the file opened longest ago (use does not reorder).
  if (m_pFolder->m_dwNumOpen > m_pFolder->m_dwOpenFileLimit)
    if (CRezFileSingleFile* oldest = m_pFolder->m_OpenFiles.GetLast()) oldest->ReallyClose();
  const bool create = m_pFolder->m_bCreate;
  if (create && m_pFolder->m_bReadOnly) return false;
  FILE* f;
  for (;;) {
    // The folder was scanned earlier: what stands at the path now may no longer be a file.
    f = create ? std::fopen(m_sPath.c_str(), "w+b")
               : InputFile_OpenStream(m_sPath.c_str(), kRezMaxArchiveBytes, nullptr, !m_pFolder->m_bReadOnly);
    if (f) break;
    // errno is tested before AskDiskError is called, since the calls made there could change it.
    if (errno == EISDIR || errno == EINVAL || errno == EFBIG || errno == ELOOP || !AskDiskError()) return false;
  }
  m_pFile = f;
  // Only a successful open gets here; a failed one leaves the file on the closed list and the
  // count unchanged.
  m_pFolder->m_ClosedFiles.Delete(this);
  m_pFolder->m_OpenFiles.InsertFirst(this);
  // With a limit of 2, three files open without any closing; the fourth finds 3 open, closes the
  // oldest and brings the count back to 3.
  ++m_pFolder->m_dwNumOpen;
  return true;
}

bool CRezFileSingleFile::ReallyClose() {
  if (!m_pFile) return true;
  // fclose releases the stream even when it fails, so it is never tried twice.
  const bool ok = std::fclose(m_pFile) == 0;
  m_pFile = nullptr;
  // The folder needs no null check: only ReallyOpen sets m_pFile, and it refuses a file without a
  // folder.
  m_pFolder->m_OpenFiles.Delete(this);
  --m_pFolder->m_dwNumOpen;
  m_pFolder->m_ClosedFiles.InsertFirst(this);
  return ok;
}

bool CRezFileSingleFile::SeekTo(ULONGLONG target) {
  while (fseeko(m_pFile, static_cast<off_t>(target), SEEK_SET) != 0)
    if (!AskDiskError()) return false;
  return true;
}

DWORD CRezFileSingleFile::Read(DWORD position, DWORD offset, DWORD count, void* buffer) {
  if (count == 0 || !buffer || !ReallyOpen()) return 0;
  const ULONGLONG target = static_cast<ULONGLONG>(position) + offset;
  for (;;) {
    // Each pass seeks again, because a short read leaves the stream elsewhere and C requires a
    // repositioning between a write and a read on one stream.
    if (!SeekTo(target)) return 0;
    if (std::fread(buffer, 1, count, m_pFile) == count) return count;
    std::clearerr(m_pFile);
    if (!AskDiskError()) return 0;
  }
}

DWORD CRezFileSingleFile::Write(DWORD position, DWORD offset, DWORD count, const void* data) {
  if (count == 0 || !data || !ReallyOpen()) return 0;
  const ULONGLONG target = static_cast<ULONGLONG>(position) + offset;
  for (;;) {
    if (!SeekTo(target)) return 0;
    if (std::fwrite(data, 1, count, m_pFile) == count) return count;
    std::clearerr(m_pFile);
    if (!AskDiskError()) return 0;
  }
}

bool CRezFileSingleFile::Flush() {
  if (!m_pFile) return true;
  while (std::fflush(m_pFile) != 0)
    if (!AskDiskError()) return false;
  return true;
}

bool CRezFileSingleFile::GetLength(ULONGLONG& length) {
  struct stat st;
  // A closed file is measured by its path, so asking for a length neither opens a stream nor
  // pushes another file out.
  const int rc = m_pFile ? fstat(fileno(m_pFile), &st) : stat(m_sPath.c_str(), &st);
  if (rc != 0 || st.st_size < 0) return false;
  length = static_cast<ULONGLONG>(st.st_size);
  return true;
}
