// Abstract byte source of an archive and its memory-image back-end; disk and folder kinds build on it.
#pragma once

#include <cstddef>

#include "base/platform/WinTypes.h"
#include "base/rez/BaseList.h"

// Answers a back-end's stream failure: true tries the failed step again, false gives
// up. The archive manager is the one answerer in the game; null means give up at once.
class CRezDiskErrorSink {
 public:
  virtual ~CRezDiskErrorSink() {}
  virtual bool DiskError() { return false; }
};

// One archive source: a file, an image in memory, a folder or one file of a folder.
// A position is where an item or block lies, an offset a further distance from it.
class CBaseRezFile : public CVirtBaseListItem {
 public:
  explicit CBaseRezFile(CRezDiskErrorSink* manager) : m_pRezMgr(manager) {}
  void VirtualFoo() override {}
  ~CBaseRezFile() override {}
  CBaseRezFile(const CBaseRezFile&) = delete;
  CBaseRezFile& operator=(const CBaseRezFile&) = delete;

  // Copies count bytes at position + offset; the count, or 0 on failure (a short read fails).
  virtual DWORD Read(DWORD position, DWORD offset, DWORD count, void* buffer) = 0;
  virtual DWORD Write(DWORD position, DWORD offset, DWORD count, const void* data) = 0;
  virtual bool Open(const char* path, bool readOnly, bool create) = 0;
  virtual bool Close() = 0;
  virtual bool Flush() = 0;
  virtual bool VerifyFileOpen() = 0;
  // The archive's length in bytes, so every position read from it can be checked
  // before use; false when the source has no single length (a folder).
  virtual bool GetLength(ULONGLONG& length) = 0;

  CBaseRezFile* Next() const { return static_cast<CBaseRezFile*>(CVirtBaseListItem::Next()); }
  CRezDiskErrorSink* GetRezMgr() const { return m_pRezMgr; }

 protected:
  bool AskDiskError() const { return m_pRezMgr && m_pRezMgr->DiskError(); }

 private:
  CRezDiskErrorSink* m_pRezMgr;
};

// The manager's files, newest first.
class CBaseRezFileList : public CVirtBaseList {
 public:
  void VirtualFoo() override {}
  CBaseRezFile* GetFirst() const { return static_cast<CBaseRezFile*>(CVirtBaseList::GetFirst()); }
};

// An archive image held in memory; the back-end neither copies nor frees it and
// never reads past its length.
class CRezFileMemory : public CBaseRezFile {
 public:
  explicit CRezFileMemory(CRezDiskErrorSink* manager) : CBaseRezFile(manager), m_pImage(nullptr), m_nLength(0) {}
  DWORD Read(DWORD position, DWORD offset, DWORD count, void* buffer) override;
  DWORD Write(DWORD, DWORD, DWORD, const void*) override { return 0; }
  bool Open(const char*, bool, bool) override { return false; }
  bool Close() override;
  bool Flush() override { return true; }
  bool VerifyFileOpen() override { return m_pImage != nullptr; }
  bool GetLength(ULONGLONG& length) override;
  // An image of the given length; a null image is refused.
  virtual bool Open(const void* image, size_t length);

 private:
  const BYTE* m_pImage;
  size_t m_nLength;
};
