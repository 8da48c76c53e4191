// CFile: the byte stream over a C-library stream that every loader and saver reads and writes disk
// files through.
#pragma once

#include <cstdio>

#include "base/platform/MFCString.h"
#include "base/platform/WinTypes.h"

class CFile {
 public:
  // Open flags.
  enum : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeCreate = 0x1000,      // with modeWrite: create the file, or empty it when it exists
    modeNoTruncate = 0x2000,  // keep the contents
    typeText = 0x4000,        // no different from typeBinary here
    typeBinary = 0x8000,
  };
  // Seek origins, the C library's SEEK_SET, SEEK_CUR and SEEK_END.
  enum : UINT { begin = 0, current = 1, end = 2 };

  CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // The current position from the beginning; -1 when no file is open.
  virtual LONG GetPosition() const;
  // A copy of the path given to the last Open.
  virtual CString GetFileName() const;
  // Without modeWrite the file is read ("rb"); modeWrite with modeCreate creates or empties it
  // ("wb"); modeWrite alone writes into the existing file without emptying it ("r+b"). A file
  // already open is closed first. The error argument is not used.
  virtual BOOL Open(const char* path, UINT flags, void* error = nullptr);
  // The new position from the beginning; -1 when no file is open or the seek fails.
  virtual LONG Seek(LONG offset, UINT origin);
  // The length in bytes, leaving the position where it was; 0 when no file is open.
  virtual DWORD GetLength() const;
  // Bytes read, fewer at the end of the file; 0 when no file is open.
  virtual UINT Read(void* buffer, UINT count);
  // Bytes written; 0 when no file is open. Callers that keep no count may ignore it.
  virtual UINT Write(const void* data, UINT count);
  virtual void Close();
  virtual ~CFile();

  bool IsOpen() const { return m_pStream != nullptr; }

 protected:
  enum class LastOp { None, Read, Write };
  void Switch(LastOp next);

  FILE* m_pStream;  // null while no file is open
  CString m_strFileName;
  LastOp m_lastOp;  // the stream's last transfer since it was opened or positioned
};
