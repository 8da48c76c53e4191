// CFile over a buffered C-library stream.
#include "base/platform/File.h"

#include "base/platform/InputFile.h"

#include <cstdint>

CFile::CFile() : m_pStream(nullptr), m_lastOp(LastOp::None) {}

CFile::~CFile() { Close(); }

LONG CFile::GetPosition() const {
  if (!m_pStream) return -1;
  const long pos = ftell(m_pStream);
  return (pos < 0 || pos > INT32_MAX) ? -1 : static_cast<LONG>(pos);
}

CString CFile::GetFileName() const { return m_strFileName; }

BOOL CFile::Open(const char* path, UINT flags, void* /*error*/) {
  Close();
  m_strFileName = path;
  if (!path || !path[0]) return FALSE;
  // Without creating, the file is outside data: never a pipe or device, and no longer than the
  // 32-bit positions reach.
  if ((flags & modeWrite) && (flags & modeCreate))
    m_pStream = fopen(path, "wb");
  else
    m_pStream = InputFile_OpenStream(path, INT32_MAX, nullptr, (flags & modeWrite) != 0);
  m_lastOp = LastOp::None;
  return m_pStream ? TRUE : FALSE;
}

LONG CFile::Seek(LONG offset, UINT origin) {
  if (!m_pStream) return -1;
  int whence;
  switch (origin) {
    case begin: whence = SEEK_SET; break;
    case current: whence = SEEK_CUR; break;
    case end: whence = SEEK_END; break;
    default: return -1;
  }
  if (fseek(m_pStream, offset, whence) != 0) return -1;
  m_lastOp = LastOp::None;
  return GetPosition();
}

DWORD CFile::GetLength() const {
  if (!m_pStream) return 0;
  const long here = ftell(m_pStream);
  if (here < 0 || fseek(m_pStream, 0, SEEK_END) != 0) return 0;
  const long length = ftell(m_pStream);
  fseek(m_pStream, here, SEEK_SET);
  return (length < 0 || length > static_cast<long>(UINT32_MAX)) ? 0 : static_cast<DWORD>(length);
}

UINT CFile::Read(void* buffer, UINT count) {
  if (!m_pStream || !buffer || count == 0) return 0;
  Switch(LastOp::Read);
  return static_cast<UINT>(fread(buffer, 1, count, m_pStream));
}

UINT CFile::Write(const void* data, UINT count) {
  if (!m_pStream || !data || count == 0) return 0;
  Switch(LastOp::Write);
  return static_cast<UINT>(fwrite(data, 1, count, m_pStream));
}

// A C stream open for update must be repositioned between a read and a following write (and the
// other way round); callers here mix them freely, so the stream is repositioned in place for them.
void CFile::Switch(LastOp next) {
  if (m_lastOp != LastOp::None && m_lastOp != next) fseek(m_pStream, 0, SEEK_CUR);
  m_lastOp = next;
}

void CFile::Close() {
  if (m_pStream) {
    fclose(m_pStream);
    m_pStream = nullptr;
  }
}
