// An archiver over a disk file. A written file appears whole when the archiver closes (it goes
// through a temporary file and a rename); a read file is taken into memory at open.
#pragma once

#include <string>
#include <vector>

#include "vex/Archiver.h"

class CFileArchiver : public CArchiver {
 public:
  CFileArchiver() = default;
  ~CFileArchiver() override { Close(); }

  BOOL Init(const char* path, int reading, DWORD flags);
  BOOL Open();
  // Writes the file when writing; 1 on success.
  BOOL Close();
  // Closes without writing: the file on disk stays as it was.
  void Discard() {
    m_bOpen = FALSE;
    m_bytes.clear();
  }
  BOOL IsReading() const override { return m_bReading; }
  DWORD Read(void* buffer, DWORD size) override;
  DWORD Write(const void* data, DWORD size) override;
  DWORD GetSize() const { return DWORD(m_bytes.size()); }
  DWORD GetPosition() const { return m_dwPosition; }
  // Moves the read position back or forth within the file; false past its end.
  BOOL Seek(DWORD position) {
    if (!m_bReading || position > m_bytes.size()) return 0;
    m_dwPosition = position;
    return 1;
  }
  const char* GetName() const { return m_sName.c_str(); }

 private:
  std::string m_sName;
  DWORD m_dwFlags = 0;
  BOOL m_bReading = FALSE;
  BOOL m_bOpen = FALSE;
  std::vector<BYTE> m_bytes;
  DWORD m_dwPosition = 0;
};
