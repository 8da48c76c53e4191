// The archive manager: one tree of directories, types and items merged from every open archive.
//
// The main archive opens first; further archives (files, memory images or folders standing
// in for archives) merge over it, replacing same-named items of the same type when asked to.
// Item data is read only on demand. Damage met while a tree is read never stops an open:
// what could be read is kept, and the manager records and logs that its tree is incomplete.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/platform/WinTypes.h"
#include "base/rez/BaseRezFile.h"
#include "base/rez/RezFormat.h"
#include "base/rez/RezHash.h"

class CRezMgr;
class CRezDir;
class CRezTyp;
class CRezItm;
class CRezFileDirectoryEmulation;

template <>
struct CRezHashKey<CRezDir> {
  static const char* Name(const CRezDir& owner);
};

// One item: a named, typed piece of data in one archive file.
class CRezItm {
 public:
  static constexpr DWORD kCurrentPos = 0xFFFFFFFFu;  // Read position argument: go on from the read position

  CRezItm() { m_HashElement.SetRezItm(this); }
  ~CRezItm() { TermRezItm(); }
  CRezItm(const CRezItm&) = delete;
  CRezItm& operator=(const CRezItm&) = delete;

  const char* GetName() const { return m_sName.c_str(); }
  DWORD GetType() const;
  CRezTyp* GetRezTyp() const { return m_pType; }
  DWORD GetSize() const { return m_dwSize; }
  DWORD GetSeekPos() const { return m_dwCurPos; }
  DWORD GetTime() const { return m_dwTime; }
  DWORD GetFilePos() const { return m_dwFilePos; }
  // The name of the item's directory.
  const char* GetDir() const;
  CRezDir* GetParentDir() const { return m_pDir; }
  CBaseRezFile* GetRezFile() const { return m_pFile; }
  void SetTime(DWORD time) { m_dwTime = time; }

  // The whole data in memory, kept until UnLoad; null for an empty item or a failed read.
  BYTE* Load();
  void UnLoad();
  bool IsLoaded() const { return m_pData != nullptr; }

  void Seek(DWORD position) { m_dwCurPos = position; }
  // Up to count bytes from `position` (kCurrentPos: the read position); the read position
  // then stands after them. 0 at the end or on a failed read (the position is kept then).
  DWORD Read(void* buffer, DWORD count, DWORD position = kCurrentPos);
  bool EndOfRes() const { return m_dwCurPos >= m_dwSize; }
  // The next byte, 0 at the end.
  BYTE GetChar();
  // Exactly count bytes at offset; false when they are not all inside the item or not read.
  bool Get(void* buffer, DWORD offset, DWORD count);
  bool Get(void* buffer) { return Get(buffer, 0, m_dwSize); }
  // The path of the item's directory: "\" before each name from the top ("\" for the root).
  // False (buffer emptied when it has room) when it does not fit.
  bool GetPath(char* buffer, DWORD size) const;

  void InitRezItm(CRezDir* dir, const char* name, CRezTyp* type, DWORD time, DWORD size, DWORD filePos,
                  CBaseRezFile* file);
  void TermRezItm();

 private:
  friend class CRezDir;
  friend class CRezTyp;
  friend class CRezMgr;
  // Where the bytes come from, in the order the item prefers them.
  const BYTE* Memory() const;

  std::string m_sName;
  CRezTyp* m_pType = nullptr;
  DWORD m_dwTime = 0;
  DWORD m_dwSize = 0;
  CRezDir* m_pDir = nullptr;
  DWORD m_dwFilePos = 0;
  DWORD m_dwCurPos = 0;
  CRezItmHashByName m_HashElement;  // in its type's table, or in the free pool
  CBaseRezFile* m_pFile = nullptr;
  BYTE* m_pData = nullptr;
};

// The items of one type code in one directory.
class CRezTyp {
 public:
  CRezTyp(DWORD type, CRezDir* dir, DWORD itemBins);
  ~CRezTyp();  // returns its items to the manager's pool
  CRezTyp(const CRezTyp&) = delete;
  CRezTyp& operator=(const CRezTyp&) = delete;

  DWORD GetType() const { return m_dwType; }
  CRezDir* GetDir() const { return m_pDir; }
  CRezItm* Find(const char* name) const { return m_HashTableByName.Find(name, true); }

 private:
  friend class CRezDir;
  DWORD m_dwType;
  CRezTypeHash m_HashElement;
  CRezItmHashTableByID m_HashTableByID;
  CRezItmHashTableByName m_HashTableByName;
  CRezDir* m_pDir;
};

// One directory of the merged tree; it owns its sub-directories and types.
class CRezDir {
 public:
  CRezDir(CRezMgr* mgr, CRezDir* parent, const char* name, DWORD pos, DWORD size, DWORD time, DWORD dirBins,
          DWORD typeBins);
  ~CRezDir();
  CRezDir(const CRezDir&) = delete;
  CRezDir& operator=(const CRezDir&) = delete;

  const char* GetDirName() const { return m_sName.c_str(); }
  const char* GetName() const { return m_sName.c_str(); }
  CRezMgr* GetParentMgr() const { return m_pRezMgr; }
  CRezDir* GetParentDir() const { return m_pParentDir; }
  DWORD GetDirPos() const { return m_dwPos; }
  DWORD GetDirSize() const { return m_dwSize; }
  DWORD GetTime() const { return m_dwTime; }
  DWORD GetItemsSize() const { return m_dwItemsSize; }

  CRezDir* GetDir(const char* name) const;
  CRezDir* GetDirFromPath(const char* path);
  CRezItm* GetRezFromPath(const char* path, DWORD type);
  CRezItm* GetRezFromDosPath(const char* path);
  CRezItm* GetRezFromDosName(const char* fileName);
  CRezItm* GetRez(const char* name, DWORD type) const;
  CRezTyp* GetRezTyp(DWORD type) const { return m_TypeHash.Find(type); }
  CRezTyp* GetOrMakeTyp(DWORD type);

  // Walking in hash-table order; each answers null at the end.
  CRezDir* GetFirstSubDir() const;
  CRezDir* GetNextSubDir(CRezDir* dir) const;
  CRezTyp* GetFirstType() const;
  CRezTyp* GetNextType(CRezTyp* type) const;
  CRezItm* GetFirstItem(CRezTyp* type) const;
  CRezItm* GetNextItem(CRezItm* item) const;

  CRezDir* CreateDir(const char* name);
  CRezItm* CreateRez(DWORD id, const char* name, DWORD type);
  CRezItm* CreateRezInternal(DWORD id, const char* name, CRezTyp* type, CBaseRezFile* file);
  void RemoveRezInternal(CRezTyp* type, CRezItm* item);

  // Reads a block and, below it, every sub-directory it names, with a fresh guard; the
  // problems met go to the manager's report and log. False when any block failed.
  bool ReadAllDirs(CBaseRezFile* file, DWORD pos, DWORD size, bool overwrite);
  bool ReadDirBlock(CBaseRezFile* file, DWORD pos, DWORD size, bool overwrite);

  // Whole-directory preload (and its release); only for a single, contiguous archive.
  bool Load(bool recursive);
  void UnLoad(bool recursive);
  bool IsPreloaded() const { return m_pMemBlock != nullptr; }

  static bool IsGoodChar(char c, const char* separators);

 private:
  friend class CRezMgr;
  friend class CRezItm;
  bool ReadAllDirsGuarded(CBaseRezFile* file, DWORD pos, DWORD size, bool overwrite, CRezBlockGuard& guard,
                          int depth, CRezReadReport& report);
  bool ReadDirBlockGuarded(CBaseRezFile* file, DWORD pos, DWORD size, bool overwrite, CRezBlockGuard* guard,
                           int depth, CRezReadReport& report);
  bool IsGood(char c) const;
  CRezItm* AddItem(const char* name, CRezTyp* type, DWORD time, DWORD size, DWORD filePos, CBaseRezFile* file);

  std::string m_sName;
  DWORD m_dwPos;
  DWORD m_dwSize;
  DWORD m_dwItemsPos = 0xFFFFFFFFu;  // smallest item data position
  DWORD m_dwItemsSize = 0;
  DWORD m_dwTime;
  CRezMgr* m_pRezMgr;
  CRezDir* m_pParentDir;
  CRezDirHash m_HashElement;
  CRezDirHashTable m_HashTableSubDirs;
  CRezTypeHashTable m_TypeHash;
  BYTE* m_pMemBlock = nullptr;
  DWORD m_dwMemBlockSize = 0;
};

inline const char* CRezHashKey<CRezDir>::Name(const CRezDir& owner) { return owner.GetName(); }

class CRezMgr : public CRezDiskErrorSink {
 public:
  static constexpr DWORD kItemsPerChunk = 100;
  static constexpr size_t kMaxPath = 1024;

  CRezMgr();
  CRezMgr(const char* path, bool readOnly, bool create);
  virtual ~CRezMgr();
  CRezMgr(const CRezMgr&) = delete;
  CRezMgr& operator=(const CRezMgr&) = delete;

  virtual void* Alloc(size_t) { return nullptr; }
  virtual void Free(void*) {}
  bool DiskError() override { return false; }

  // The main archive: a file or a folder, read-only. A bare name (no '/' or ':') names an
  // entry of the game's data folder. True once the archive opened, even with part of its
  // tree unreadable: IsTreeComplete() and the log tell.
  bool Open(const char* path, bool readOnly, bool create);
  // An image of `length` bytes; the manager neither copies nor frees it.
  bool OpenFromMemory(const void* image, size_t length);
  // The main archive through a back-end already open, which the manager takes over (and
  // deletes, even on failure); for sources of the caller's own kind.
  bool OpenFromBackEnd(CBaseRezFile* file, const char* shown);
  // NAME.REZ of the data folder read whole into memory (kept until Close).
  bool OpenFromResource(HINSTANCE instance, const char* name, void* extra);
  bool OpenAdditional(const char* path, bool overwrite);
  bool OpenAdditionalFromMemory(const void* image, size_t length, bool overwrite);
  bool OpenAdditionalFromResource(HINSTANCE instance, const char* name, bool overwrite, void* extra);
  bool Close(bool flag = false);
  bool Reset();

  bool IsOpen() const { return m_bIsOpen; }
  CRezDir* GetRootDir() const { return m_pRootDir; }
  bool GetLowerCaseUsed() const { return m_bLowerCaseUsed; }
  CRezDir* GetDirFromPath(const char* path) { return m_pRootDir ? m_pRootDir->GetDirFromPath(path) : nullptr; }
  CRezItm* GetRezFromPath(const char* path, DWORD type) {
    return m_pRootDir ? m_pRootDir->GetRezFromPath(path, type) : nullptr;
  }
  CRezItm* GetRezFromDosPath(const char* path) { return m_pRootDir ? m_pRootDir->GetRezFromDosPath(path) : nullptr; }
  bool IsDirectory(const char* path) const;
  static DWORD StrToType(const char* text) { return RezFormat_StrToType(text); }
  static void TypeToStr(DWORD code, char* buffer) { RezFormat_TypeToStr(code, buffer); }
  static DWORD GetCurTime();
  bool VerifyFileOpen();

  CRezItm* AllocateRezItm();
  void DeAllocateRezItm(CRezItm* item);
  size_t GetNumChunks() const { return m_Chunks.size(); }

  bool ReadEmulationDirectory(CRezFileDirectoryEmulation* folderFile, CRezDir* dir, const char* folderPath,
                              bool overwrite);

  void SetDirSeparators(const char* separators);
  const char* GetDirSeparators() const { return m_sSeparators.empty() ? nullptr : m_sSeparators.c_str(); }
  void SetHashTableBins(DWORD itemsByName, DWORD itemsById, DWORD subDirectories, DWORD types);
  void SetUserTitle(const char* title);
  const char* GetUserTitle() const { return m_szUserTitle; }
  bool GetDirContiguous() const { return m_bDirContiguous; }
  const char* GetPath() const { return m_sPath.c_str(); }
  DWORD GetMaxDirNameLength() const { return m_dwMaxDirName; }
  DWORD GetMaxItemNameLength() const { return m_dwMaxItemName; }
  CBaseRezFile* GetMainFile() const { return m_pPrimaryRezFile; }
  DWORD GetNumFiles() const { return m_dwNumFiles; }

  // False once any archive read since the last Open left part of its tree out.
  bool IsTreeComplete() const { return m_Report.bComplete; }
  const CRezReadReport& GetReadReport() const { return m_Report; }

 private:
  friend class CRezDir;
  friend class CRezItm;
  bool ResolvePath(const char* path, std::string& out) const;
  void AddFile(CBaseRezFile* file, bool main);
  void DropFile(CBaseRezFile* file);  // a merged file that failed to open
  bool OpenMainFile(CBaseRezFile* file, const char* shown);
  bool MergeFile(CBaseRezFile* file, bool overwrite, const char* shown);
  bool ReadResourceImage(const char* name, std::unique_ptr<BYTE[]>& image, size_t& length) const;
  bool ScanFolder(CRezFileDirectoryEmulation* folderFile, CRezDir* dir, const std::string& folderPath,
                  bool overwrite, int depth);
  void Publish(const char* what, const char* shown, CRezReadReport& report);
  void RaiseMaxima(const CRezHeader& h);

  std::string m_sSeparators;
  bool m_bDirContiguous = true;
  bool m_bIsOpen = false;
  CBaseRezFileList m_FileList;
  DWORD m_dwNumFiles = 0;
  CBaseRezFile* m_pPrimaryRezFile = nullptr;
  DWORD m_dwMaxOpenFilesInEmulatedDir = 3;
  DWORD m_dwRootPos = 0, m_dwRootSize = 0, m_dwRootTime = 0, m_dwNextWritePos = 0, m_dwVersion = 1;
  DWORD m_dwArchiveValue = 0;
  bool m_bReadOnly = true;
  CRezDir* m_pRootDir = nullptr;
  DWORD m_dwMaxSize1 = 0, m_dwMaxDirName = 0, m_dwMaxItemName = 0, m_dwMaxSize2 = 0;
  std::string m_sPath;
  bool m_bLowerCaseUsed = false;
  [[maybe_unused]] bool m_bItemByIdUsed = false;
  DWORD m_dwItemByNameBins = 19, m_dwItemByIdBins = 19, m_dwDirBins = 5, m_dwTypeBins = 9;
  CRezItmHashTableByName m_FreePool{1};
  std::vector<std::unique_ptr<CRezItm[]>> m_Chunks;
  char m_szUserTitle[kRezTitleSize + 1] = {};
  std::vector<std::unique_ptr<BYTE[]>> m_Images;  // images read by OpenFromResource
  CRezReadReport m_Report;
};

// The game's one manager.
extern CRezMgr g_RezMgr;
