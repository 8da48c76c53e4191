// Folder back-end: a folder of loose files stands in for an archive, one stream per item file.
#pragma once

#include <cstdio>
#include <string>

#include "base/rez/BaseRezFile.h"

class CRezFileSingleFile;

// The open and the closed item files of a folder.
class CRezFileSingleFileList : public CVirtBaseList {
 public:
  void VirtualFoo() override {}
  CRezFileSingleFile* GetFirst() const;
  CRezFileSingleFile* GetLast() const;
};

// The folder itself: it reads nothing, it keeps the item files and holds at most
// limit + 1 of their streams open at once.
class CRezFileDirectoryEmulation : public CBaseRezFile {
 public:
  CRezFileDirectoryEmulation(CRezDiskErrorSink* manager, DWORD openFileLimit)
      : CBaseRezFile(manager), m_dwOpenFileLimit(openFileLimit) {}
  ~CRezFileDirectoryEmulation() override;

  DWORD Read(DWORD, DWORD, DWORD, void*) override { return 0; }
  DWORD Write(DWORD, DWORD, DWORD, const void*) override { return 0; }
  // Keeps the flags and the folder path; false when the path is not a folder.
  bool Open(const char* path, bool readOnly, bool create) override;
  bool Close() override;  // closes every item stream
  bool Flush() override { return true; }
  bool VerifyFileOpen() override { return true; }
  bool GetLength(ULONGLONG&) override { return false; }

  const std::string& GetFolder() const { return m_sFolder; }
  DWORD GetNumOpenFiles() const { return m_dwNumOpen; }
  // Resolves a name from data ("Talks\General.fif") to a file (never a folder) inside this
  // folder, by the project's path rules; a link leading out of the folder is refused.
  bool FindFile(const char* name, std::string& path) const;

 private:
  friend class CRezFileSingleFile;
  CRezFileSingleFileList m_OpenFiles;    // most recently opened first
  CRezFileSingleFileList m_ClosedFiles;
  DWORD m_dwNumOpen = 0;
  DWORD m_dwOpenFileLimit;
  bool m_bReadOnly = true;
  bool m_bCreate = false;
  std::string m_sFolder;
};

// One loose file of the folder, read from position 0. It opens on its first read and
// may be closed again to make room; the next read reopens it.
class CRezFileSingleFile : public CBaseRezFile {
 public:
  // Joins the folder's closed list; the folder owns and deletes it.
  CRezFileSingleFile(CRezDiskErrorSink* manager, const char* path, CRezFileDirectoryEmulation* folder);
  ~CRezFileSingleFile() override;

  DWORD Read(DWORD position, DWORD offset, DWORD count, void* buffer) override;
  DWORD Write(DWORD position, DWORD offset, DWORD count, const void* data) override;
  bool Open(const char*, bool, bool) override { return false; }
  bool Close() override { return false; }
  bool Flush() override;
  bool VerifyFileOpen() override { return false; }
  bool GetLength(ULONGLONG& length) override;

  bool ReallyOpen();
  bool ReallyClose();
  bool IsReallyOpen() const { return m_pFile != nullptr; }
  const char* GetPath() const { return m_sPath.c_str(); }
  CRezFileSingleFile* Next() const { return static_cast<CRezFileSingleFile*>(CVirtBaseListItem::Next()); }

 private:
  bool SeekTo(ULONGLONG target);

  std::string m_sPath;
  FILE* m_pFile = nullptr;
  CRezFileDirectoryEmulation* m_pFolder;
};

inline CRezFileSingleFile* CRezFileSingleFileList::GetFirst() const {
  return static_cast<CRezFileSingleFile*>(CVirtBaseList::GetFirst());
}
inline CRezFileSingleFile* CRezFileSingleFileList::GetLast() const {
  return static_cast<CRezFileSingleFile*>(CVirtBaseList::GetLast());
}
