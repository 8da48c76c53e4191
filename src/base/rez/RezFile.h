// Disk-file archive back-end: an archive opened read-only is read through one mapping of the whole
// file; one opened for writing through a C stream that seeks only when a read does not continue the
// last one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/rez/BaseRezFile.h"

// The archive's offsets and sizes are 32-bit: a longer file is not one.
inline constexpr uint64_t kRezMaxArchiveBytes = 0xFFFFFFFFull;

class CRezFile : public CBaseRezFile {
 public:
  explicit CRezFile(CRezDiskErrorSink* manager) : CBaseRezFile(manager) {}
  ~CRezFile() override;

  DWORD Read(DWORD position, DWORD offset, DWORD count, void* buffer) override;
  DWORD Write(DWORD position, DWORD offset, DWORD count, const void* data) override;
  // Creating together with read-only is refused. Opening again closes the earlier stream.
  bool Open(const char* path, bool readOnly, bool create) override;
  bool Close() override;
  bool Flush() override;
  bool VerifyFileOpen() override;
  bool GetLength(ULONGLONG& length) override;

  const char* GetPath() const { return m_sPath.c_str(); }
  // Why the last Open failed ("<path>: a named pipe, ..."); empty after a successful one.
  const std::string& GetOpenError() const { return m_sOpenError; }
  bool IsOpen() const { return m_pFile != nullptr; }

 private:
  bool SeekTo(ULONGLONG target);
  // Maps the whole file read-only; false (and nothing mapped) when it cannot, and the stream is
  // read instead.
  bool Map();
  void Unmap();
  // The mapped file is shorter now than the span asked for (cut short since it was mapped):
  // touching the span's pages would be a fault, not a failed read.
  bool MappedSpanGone(ULONGLONG end) const;

  FILE* m_pFile = nullptr;
  const BYTE* m_pMap = nullptr;
  size_t m_nMapLength = 0;
  std::string m_sPath;
  std::string m_sOpenError;
  bool m_bReadOnly = true;
  LONGLONG m_nPos = -1;  // where the stream stands, -1 when not known
};
