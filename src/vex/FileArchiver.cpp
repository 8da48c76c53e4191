// Reading and writing engine save files through memory.
#include "vex/FileArchiver.h"

#include <cstring>

#include "base/platform/AtomicFile.h"
#include "base/platform/File.h"

// Keeps the whole save file in memory between open and close. Init only records the name and the
// direction; Open must follow before Read or Write will move a byte, and for reading it loads
// everything at once. Written bytes reach the disk in Close, through AtomicFile_Write.
BOOL CFileArchiver::Init(const char* path, int reading, DWORD flags) {
  m_sName = path ? path : "";
  m_bReading = reading != 0;
  m_dwFlags = flags;
  return 1;
}

BOOL CFileArchiver::Open() {
  if (m_sName.empty()) return 0;
  m_bytes.clear();
  m_dwPosition = 0;
  if (m_bReading) {
    CFile file;
    if (!file.Open(m_sName.c_str(), 0)) return 0;
    m_bytes.resize(file.GetLength());
    if (!m_bytes.empty() && file.Read(m_bytes.data(), UINT(m_bytes.size())) != m_bytes.size()) {
      m_bytes.clear();
      return 0;
    }
  }
  m_bOpen = TRUE;
  return 1;
}

BOOL CFileArchiver::Close() {
  if (!m_bOpen) return 1;
  m_bOpen = FALSE;
  if (m_bReading) return 1;
  return AtomicFile_Write(m_sName.c_str(), m_bytes.data(), m_bytes.size()) ? 1 : 0;
}

DWORD CFileArchiver::Read(void* buffer, DWORD size) {
  // All or nothing: with 10 bytes loaded and the position at 8, a request for 4 returns 0 and the
  // position stays 8.
  if (!m_bOpen || !m_bReading || !buffer || size == 0 || size > m_bytes.size() - m_dwPosition) return 0;
  std::memcpy(buffer, m_bytes.data() + m_dwPosition, size);
  m_dwPosition += size;
  return size;
}

DWORD CFileArchiver::Write(const void* data, DWORD size) {
  if (!m_bOpen || m_bReading || !data || size == 0) return 0;
  const BYTE* p = static_cast<const BYTE*>(data);
  m_bytes.insert(m_bytes.end(), p, p + size);
  m_dwPosition += size;
  return size;
}
