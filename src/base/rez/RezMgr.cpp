// The archive manager: opening and merging archives, the tree's look-ups, item data on demand.
#include "base/rez/RezMgr.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "base/fen/FenLog.h"
#include "base/platform/InputFile.h"
#include "base/platform/Path.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinPath.h"
#include "base/rez/RezFile.h"
#include "base/rez/RezFileDirectoryEmulation.h"

// Reads resource archives, or plain folders treated like archives, into one tree of directories,
// types and items, and fetches item bytes on demand. Opening adds a back-end file to the manager's
// list, reads its header and walks the directory blocks under a shared guard and report; merging
// repeats the walk over the same tree with another file. Items remember the file and position of
// their data, so the files must live as long as the tree is in use. The manager owns the files,
// the root directory and the pool of item records, and closing deletes the files first and then
// the tree.
CRezMgr g_RezMgr;

namespace {

// Longest directory name taken from a path in one piece, terminator not counted. SplitItemPath
// also refuses whole item paths of this length or more.
constexpr size_t kMaxComponent = 1023;

void UpperAscii(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

const char* Shown(const char* name) { return name && *name ? name : "(root)"; }

}  // namespace

// ---------------------------------------------------------------- CRezItm

DWORD CRezItm::GetType() const { return m_pType ? m_pType->GetType() : 0; }

const char* CRezItm::GetDir() const { return m_pDir ? m_pDir->GetDirName() : ""; }

// The record must be fresh or already cleared by TermRezItm: m_pData is overwritten here without
// being freed.
void CRezItm::InitRezItm(CRezDir* dir, const char* name, CRezTyp* type, DWORD time, DWORD size, DWORD filePos,
                         CBaseRezFile* file) {
  m_sName = name ? name : "";
  m_pType = type;
  m_dwTime = time;
  m_dwSize = size;
  m_pDir = dir;
  m_dwFilePos = filePos;
  m_dwCurPos = 0;
  m_pFile = file;
  m_pData = nullptr;
}

// Frees the item's own data copy and blanks the record for reuse. The file is forgotten but not
// closed, since many items can share it. The hash link is left alone, so the caller has to unlink
// the item.
void CRezItm::TermRezItm() {
  delete[] m_pData;
  m_pData = nullptr;
  m_sName.clear();
  m_sName.shrink_to_fit();
  m_pType = nullptr;
  m_pDir = nullptr;
  m_pFile = nullptr;
  m_dwSize = m_dwFilePos = m_dwCurPos = m_dwTime = 0;
}

// Looks first in the directory's block, then at the item's own copy, and gives null when neither
// holds the bytes. With a 250-byte block that starts at file position 1000, a 50-byte item at 1200
// lies at offset 200 and just fits, as 200 + 50 = 250. The sum is done in 64 bits so that a huge
// size cannot wrap round and pass.
const BYTE* CRezItm::Memory() const {
  // A preloaded directory holds every item's bytes at its distance from the smallest position.
  if (m_pDir && m_pDir->m_pMemBlock && m_dwFilePos >= m_pDir->m_dwItemsPos &&
      static_cast<ULONGLONG>(m_dwFilePos - m_pDir->m_dwItemsPos) + m_dwSize <= m_pDir->m_dwMemBlockSize)
    return m_pDir->m_pMemBlock + (m_dwFilePos - m_pDir->m_dwItemsPos);
  return m_pData;
}

// The item or its directory owns the returned bytes: callers must not delete them, and the pointer
// ends when the holder is unloaded. Null can mean an empty item as well as a failed allocation or
// a short read, and a partly read copy is not kept.
BYTE* CRezItm::Load() {
  if (const BYTE* mem = Memory()) return const_cast<BYTE*>(mem);
  if (m_dwSize == 0 || !m_pFile) return nullptr;
  BYTE* data = new (std::nothrow) BYTE[m_dwSize];
  if (!data) return nullptr;
  if (m_pFile->Read(m_dwFilePos, 0, m_dwSize, data) != m_dwSize) {
    delete[] data;
    return nullptr;
  }
  m_pData = data;
  return m_pData;
}

void CRezItm::UnLoad() {
  delete[] m_pData;
  m_pData = nullptr;
}

// Reads from `position`, or from the current position when kCurrentPos is passed, and advances by
// the bytes delivered. In a 10-byte item at position 8, a request for 5 is cut to 2 and leaves the
// position at 10, where the next read returns 0. A failed file read also returns 0 but does not
// advance.
DWORD CRezItm::Read(void* buffer, DWORD count, DWORD position) {
  if (position != kCurrentPos) m_dwCurPos = position;
  if (!buffer || m_dwCurPos >= m_dwSize) return 0;
  count = std::min(count, m_dwSize - m_dwCurPos);
  if (count == 0) return 0;
  if (const BYTE* mem = Memory()) {
    std::memcpy(buffer, mem + m_dwCurPos, count);
  } else if (!m_pFile || m_pFile->Read(m_dwFilePos, m_dwCurPos, count, buffer) != count) {
    return 0;
  }
  m_dwCurPos += count;
  return count;
}

// A 0 may be a real zero byte or the end of the data; a caller that must tell them apart needs
// Read and its count.
BYTE CRezItm::GetChar() {
  BYTE c = 0;
  return Read(&c, 1) == 1 ? c : 0;
}

// Copies the whole range or reports failure, and leaves the read position alone, unlike Read. The
// 64-bit sum matters: offset 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and pass the size
// test.
bool CRezItm::Get(void* buffer, DWORD offset, DWORD count) {
  if (!buffer || static_cast<ULONGLONG>(offset) + count > m_dwSize) return false;
  if (count == 0) return true;
  if (const BYTE* mem = Memory()) {
    std::memcpy(buffer, mem + offset, count);
    return true;
  }
  return m_pFile && m_pFile->Read(m_dwFilePos, offset, count, buffer) == count;
}

// Gives the path of the directory holding the item, without the item's name. Parents are collected
// from the inside out, so they are joined in reverse, and the nameless root is skipped. An item in
// B under A gives "\A\B", which needs 5 bytes; an item in the root gives a single backslash. A
// buffer that is too small receives an empty string.
bool CRezItm::GetPath(char* buffer, DWORD size) const {
  if (!buffer || size == 0) return false;
  std::vector<const CRezDir*> chain;
  for (const CRezDir* d = m_pDir; d && d->GetParentDir(); d = d->GetParentDir()) chain.push_back(d);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path += '\\';
    path += (*it)->GetDirName();
  }
  if (path.empty()) path.push_back('\\');
  if (path.size() + 1 > size) {
    buffer[0] = 0;
    return false;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

// ---------------------------------------------------------------- CRezTyp

CRezTyp::CRezTyp(DWORD type, CRezDir* dir, DWORD itemBins) : m_dwType(type), m_HashTableByName(itemBins), m_pDir(dir) {
  m_HashElement.SetRezTyp(this);
}

// Items live in the manager's chunks, so they go back to its pool instead of being deleted. Each
// is unlinked first because the same link that holds it in this table holds it in the pool
// afterwards.
CRezTyp::~CRezTyp() {
  CRezMgr* mgr = m_pDir ? m_pDir->GetParentMgr() : nullptr;
  while (CRezItmHashByName* link = m_HashTableByName.GetFirst()) {
    CRezItm* item = link->GetRezItm();
    m_HashTableByName.Delete(link);
    item->TermRezItm();
    if (mgr) mgr->DeAllocateRezItm(item);
  }
}

// ---------------------------------------------------------------- CRezDir

CRezDir::CRezDir(CRezMgr* mgr, CRezDir* parent, const char* name, DWORD pos, DWORD size, DWORD time, DWORD dirBins,
                 DWORD typeBins)
    : m_sName(name ? name : ""),
      m_dwPos(pos),
      m_dwSize(size),
      m_dwTime(time),
      m_pRezMgr(mgr),
      m_pParentDir(parent),
      m_HashTableSubDirs(dirBins),
      m_TypeHash(typeBins) {
  m_HashElement.SetRezDir(this);
}

// Each link is a member of the object it leads to, so it must leave the table before that object
// is deleted. The types have to go while this directory still exists, because their destructor
// asks it for the manager.
CRezDir::~CRezDir() {
  while (CRezDirHash* link = m_HashTableSubDirs.GetFirst()) {
    CRezDir* sub = link->GetRezDir();
    m_HashTableSubDirs.Delete(link);
    delete sub;
  }
  while (CRezTypeHash* link = m_TypeHash.GetFirst()) {
    CRezTyp* typ = link->GetRezTyp();
    m_TypeHash.Delete(link);
    delete typ;
  }
  delete[] m_pMemBlock;
}

// With a separator list, every character outside the list belongs to a name; without one, the
// archive's own set of name characters decides. The terminator never counts as good, which is what
// stops the scanning loops at the end of a path.
bool CRezDir::IsGoodChar(char c, const char* separators) {
  if (c == 0) return false;
  if (separators) return std::strchr(separators, c) == nullptr;
  return RezFormat_IsNameChar(c);
}

bool CRezDir::IsGood(char c) const { return IsGoodChar(c, m_pRezMgr ? m_pRezMgr->GetDirSeparators() : nullptr); }

CRezDir* CRezDir::GetDir(const char* name) const {
  if (!name) return nullptr;
  return m_HashTableSubDirs.Find(name, !(m_pRezMgr && m_pRezMgr->GetLowerCaseUsed()));
}

// Walks down one component at a time and gives null at the first name not found. For "\A\B" the
// leading backslash is skipped, A is found here, the next separator is passed over and B is looked
// up in A. Runs of separators between names and separators at the end do no harm.
CRezDir* CRezDir::GetDirFromPath(const char* path) {
  if (!path) return nullptr;
  CRezDir* dir = this;
  const char* p = path;
  char component[kMaxComponent + 1];
  for (;;) {
    // Only one leading separator is skipped, and only when something follows it, so a path that is
    // just a separator yields an empty component and null.
    if (p[0] && p[1] && !IsGood(p[0])) ++p;
    size_t n = 0;
    while (n < kMaxComponent && IsGood(p[n])) ++n;
    std::memcpy(component, p, n);
    component[n] = 0;
    p += n;
    if (n == 0) return nullptr;
    dir = dir->GetDir(component);
    if (!dir) return nullptr;
    while (*p && !dir->IsGood(*p)) ++p;
    if (!*p) return dir;
  }
}

namespace {

// Splits a path for the item look-ups; false when it finds nothing. `dirPart` is empty when the
// item is looked up in the starting directory.
bool SplitItemPath(const CRezDir& dir, const char* path, std::string& dirPart, const char*& name) {
  if (!path) return false;
  const size_t len = std::strlen(path);
  if (len == 0 || len >= kMaxComponent) return false;
  if (len > 1 && !CRezDir::IsGoodChar(path[0], dir.GetParentMgr() ? dir.GetParentMgr()->GetDirSeparators() : nullptr))
    ++path;
  const char* seps = dir.GetParentMgr() ? dir.GetParentMgr()->GetDirSeparators() : nullptr;
  const char* last = nullptr;
  for (const char* c = path; *c; ++c)
    if (!CRezDir::IsGoodChar(*c, seps)) last = c;
  // The text after the last separator is the name, and the text before it the directory part.
  // "\AB\CD.TXT" has lost its first backslash by now and splits into "AB" and "CD.TXT".
  name = last ? last + 1 : path;
  dirPart.clear();
  if (last && last - path >= 2) dirPart.assign(path, last);
  return true;
}

}  // namespace

CRezItm* CRezDir::GetRezFromPath(const char* path, DWORD type) {
  std::string dirPart;
  const char* name = nullptr;
  if (!SplitItemPath(*this, path, dirPart, name)) return nullptr;
  CRezDir* dir = dirPart.empty() ? this : GetDirFromPath(dirPart.c_str());
  return dir ? dir->GetRez(name, type) : nullptr;
}

CRezItm* CRezDir::GetRezFromDosPath(const char* path) {
  std::string dirPart;
  const char* name = nullptr;
  if (!SplitItemPath(*this, path, dirPart, name)) return nullptr;
  CRezDir* dir = dirPart.empty() ? this : GetDirFromPath(dirPart.c_str());
  return dir ? dir->GetRezFromDosName(name) : nullptr;
}

// The extension becomes the type code and is raised to capitals first, so "LOGO.bmp" looks for
// LOGO under type BMP. A name without an extension is looked up under type 0.
CRezItm* CRezDir::GetRezFromDosName(const char* fileName) {
  if (!fileName) return nullptr;
  char fname[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath_s(fileName, nullptr, 0, nullptr, 0, fname, sizeof fname, ext, sizeof ext);
  std::string code = ext[0] == '.' ? ext + 1 : ext;
  UpperAscii(code);
  return GetRez(fname, RezFormat_StrToType(code.c_str()));
}

CRezItm* CRezDir::GetRez(const char* name, DWORD type) const {
  if (!name) return nullptr;
  CRezTyp* typ = GetRezTyp(type);
  return typ ? typ->m_HashTableByName.Find(name, !(m_pRezMgr && m_pRezMgr->GetLowerCaseUsed())) : nullptr;
}

// Gives null only when memory runs out. The new type belongs to this directory through m_TypeHash
// and is deleted with it.
CRezTyp* CRezDir::GetOrMakeTyp(DWORD type) {
  if (CRezTyp* typ = GetRezTyp(type)) return typ;
  CRezTyp* typ = new (std::nothrow) CRezTyp(type, this, m_pRezMgr ? m_pRezMgr->m_dwItemByNameBins : 19);
  if (!typ) return nullptr;
  m_TypeHash.Insert(&typ->m_HashElement);
  return typ;
}

CRezDir* CRezDir::GetFirstSubDir() const {
  CRezDirHash* link = m_HashTableSubDirs.GetFirst();
  return link ? link->GetRezDir() : nullptr;
}

CRezDir* CRezDir::GetNextSubDir(CRezDir* dir) const {
  CRezDirHash* link = dir ? dir->m_HashElement.Next() : nullptr;
  return link ? link->GetRezDir() : nullptr;
}

CRezTyp* CRezDir::GetFirstType() const {
  CRezTypeHash* link = m_TypeHash.GetFirst();
  return link ? link->GetRezTyp() : nullptr;
}

CRezTyp* CRezDir::GetNextType(CRezTyp* type) const {
  CRezTypeHash* link = type ? type->m_HashElement.Next() : nullptr;
  return link ? link->GetRezTyp() : nullptr;
}

CRezItm* CRezDir::GetFirstItem(CRezTyp* type) const {
  CRezItmHashByName* link = type ? type->m_HashTableByName.GetFirst() : nullptr;
  return link ? link->GetRezItm() : nullptr;
}

// The step is taken from the item's own link, so fetch the next item before removing the current
// one: a removed item's link sits in the manager's pool.
CRezItm* CRezDir::GetNextItem(CRezItm* item) const {
  CRezItmHashByName* link = item ? item->m_HashElement.Next() : nullptr;
  return link ? link->GetRezItm() : nullptr;
}

// Gives null for a name that is already taken, so callers that accept an existing directory try
// GetDir first, as ScanFolder does.
CRezDir* CRezDir::CreateDir(const char* name) {
  if (!name || GetDir(name)) return nullptr;
  CRezMgr* mgr = m_pRezMgr;
  CRezDir* dir = new (std::nothrow) CRezDir(mgr, this, name, 0, 0, CRezMgr::GetCurTime(), mgr ? mgr->m_dwDirBins : 5,
                                            mgr ? mgr->m_dwTypeBins : 9);
  if (!dir) return nullptr;
  m_HashTableSubDirs.Insert(&dir->m_HashElement);
  const DWORD len = static_cast<DWORD>(std::strlen(name));
  // The maximum counts the terminator: a name of 8 characters against a maximum of 8 raises it to
  // 9.
  if (mgr && len >= mgr->m_dwMaxDirName) mgr->m_dwMaxDirName = len + 1;
  return dir;
}

// Makes no check for duplicates; callers look the name up beforehand. It also keeps the
// directory's total item size and smallest data position up to date.
CRezItm* CRezDir::AddItem(const char* name, CRezTyp* type, DWORD time, DWORD size, DWORD filePos,
                          CBaseRezFile* file) {
  if (!m_pRezMgr || !type) return nullptr;
  CRezItm* item = m_pRezMgr->AllocateRezItm();
  if (!item) return nullptr;
  item->InitRezItm(this, name, type, time, size, filePos, file);
  type->m_HashTableByName.Insert(&item->m_HashElement);
  m_dwItemsSize += size;
  if (filePos < m_dwItemsPos) m_dwItemsPos = filePos;
  return item;
}

CRezItm* CRezDir::CreateRez(DWORD id, const char* name, DWORD type) {
  if (!name || GetRez(name, type) || !m_pRezMgr) return nullptr;
  CRezTyp* typ = GetOrMakeTyp(type);
  return CreateRezInternal(id, name, typ, m_pRezMgr->m_pPrimaryRezFile);
}

// The new item starts with size 0 and position 0, so a caller that knows the real values must set
// them afterwards and add the size to the directory's total itself.
CRezItm* CRezDir::CreateRezInternal(DWORD, const char* name, CRezTyp* type, CBaseRezFile* file) {
  if (!name || !type) return nullptr;
  CRezItm* item = AddItem(name, type, CRezMgr::GetCurTime(), 0, 0, file);
  const DWORD len = static_cast<DWORD>(std::strlen(name));
  if (item && len >= m_pRezMgr->m_dwMaxItemName) m_pRezMgr->m_dwMaxItemName = len + 1;
  return item;
}

void CRezDir::RemoveRezInternal(CRezTyp* type, CRezItm* item) {
  if (!type || !item) return;
  type->m_HashTableByName.Delete(&item->m_HashElement);
  // The total is reset at the start of each block read, so during a merge an item from an earlier
  // archive may not be counted in it. Removing a 500-byte item from a total of 0 then takes off 0
  // instead of wrapping round. This must come before TermRezItm, which clears the size.
  m_dwItemsSize -= std::min(m_dwItemsSize, item->m_dwSize);
  item->TermRezItm();
  if (m_pRezMgr) {
    m_pRezMgr->DeAllocateRezItm(item);
    m_pRezMgr->m_bDirContiguous = false;
  }
}

// One guard serves the whole walk, so a block that overlaps any block read earlier in the tree is
// refused, however deep it is.
bool CRezDir::ReadAllDirs(CBaseRezFile* file, DWORD pos, DWORD size, bool overwrite) {
  if (!file) return false;
  ULONGLONG length = 0;
  const bool known = file->GetLength(length);
  CRezBlockGuard guard(known, length);
  CRezReadReport report;
  const bool ok = ReadAllDirsGuarded(file, pos, size, overwrite, guard, 0, report);
  if (m_pRezMgr) m_pRezMgr->Publish("CRezDir::ReadAllDirs()", GetDirName(), report);
  return ok;
}

// Reads this directory's block alone, without going down into subdirectories. The null guard makes
// the reader set up one that lasts for this block only.
bool CRezDir::ReadDirBlock(CBaseRezFile* file, DWORD pos, DWORD size, bool overwrite) {
  if (!file) return false;
  CRezReadReport report;
  const bool ok = ReadDirBlockGuarded(file, pos, size, overwrite, nullptr, 0, report);
  if (m_pRezMgr) m_pRezMgr->Publish("CRezDir::ReadDirBlock()", GetDirName(), report);
  return ok;
}

bool CRezDir::ReadAllDirsGuarded(CBaseRezFile* file, DWORD pos, DWORD size, bool overwrite, CRezBlockGuard& guard,
                                 int depth, CRezReadReport& report) {
  if (size == 0) return true;
  // Position 0 marks a subdirectory as not named by the coming block. Without this, a merge would
  // follow subdirectories left by an earlier archive, using positions that belong to another file.
  // No real block can start at 0, because the header is there.
  for (CRezDir* sub = GetFirstSubDir(); sub; sub = GetNextSubDir(sub)) sub->m_dwPos = 0;
  if (!ReadDirBlockGuarded(file, pos, size, overwrite, &guard, depth, report)) return false;
  // A subdirectory that fails makes the result false, but its siblings are still read.
  bool ok = true;
  for (CRezDir* sub = GetFirstSubDir(); sub; sub = GetNextSubDir(sub))
    if (sub->m_dwPos != 0 &&
        !sub->ReadAllDirsGuarded(file, sub->m_dwPos, sub->m_dwSize, overwrite, guard, depth + 1, report))
      ok = false;
  return ok;
}

bool CRezDir::ReadDirBlockGuarded(CBaseRezFile* file, DWORD pos, DWORD size, bool overwrite, CRezBlockGuard* guard,
                                  int depth, CRezReadReport& report) {
  // These totals describe the block about to be read; AddItem builds them up again from the
  // entries that are accepted.
  m_dwItemsSize = 0;
  m_dwItemsPos = 0xFFFFFFFFu;
  ULONGLONG length = 0;
  const bool known = file->GetLength(length);
  CRezBlockGuard single(known, length);
  if (!guard) guard = &single;
  if (!guard->Admit(pos, size, depth, GetDirName(), report)) return false;
  std::vector<BYTE> block;
  if (!RezFormat_ReadBlock(*file, pos, size, GetDirName(), block, report)) return false;
  CRezBlockParser parser(block.data(), size);
  CRezEntry e;
  CRezBlockParser::EResult r;
  while ((r = parser.Next(e)) == CRezBlockParser::kEntry) {
    if (e.IsDir()) {
      // A directory that already exists is reused, so merged archives share one tree and a name
      // given twice in a block keeps the last position. Only the place is recorded here; the block
      // itself is read later by ReadAllDirsGuarded.
      if (CRezDir* sub = GetDir(e.pszName)) {
        sub->m_dwPos = e.dwPos;
        sub->m_dwSize = e.dwSize;
        sub->m_dwTime = e.dwTime;
        continue;
      }
      CRezDir* sub = new (std::nothrow)
          CRezDir(m_pRezMgr, this, e.pszName, e.dwPos, e.dwSize, e.dwTime, m_pRezMgr ? m_pRezMgr->m_dwDirBins : 5,
                  m_pRezMgr ? m_pRezMgr->m_dwTypeBins : 9);
      if (!sub) {
        report.Problem("ERROR - CRezDir::ReadDirBlock() - no memory for directory %s in %s", e.pszName,
                       Shown(GetDirName()));
        continue;
      }
      m_HashTableSubDirs.Insert(&sub->m_HashElement);
      continue;
    }
    if (!guard->ItemFits(e, GetDirName(), report)) continue;
    CRezTyp* typ = GetOrMakeTyp(e.dwType);
    if (!typ) {
      report.Problem("ERROR - CRezDir::ReadDirBlock() - no memory for item %s in %s", e.pszName, Shown(GetDirName()));
      continue;
    }
    // The look-up ignores case whatever the manager's setting, so "Logo" and "LOGO" of one type
    // clash here. Without overwrite the item already present stays, whether it came from this
    // block or an earlier archive; with overwrite the later one replaces it.
    if (CRezItm* old = typ->m_HashTableByName.Find(e.pszName, true)) {
      if (!overwrite) continue;
      RemoveRezInternal(typ, old);
    }
    if (!AddItem(e.pszName, typ, e.dwTime, e.dwSize, e.dwPos, file))
      report.Problem("ERROR - CRezDir::ReadDirBlock() - no memory for item %s in %s", e.pszName, Shown(GetDirName()));
  }
  if (r == CRezBlockParser::kMalformed)
    report.Problem(
        "ERROR - CRezDir::ReadDirBlock() - malformed entry at byte %u of the block of directory %s; rest of the "
        "block ignored",
        static_cast<unsigned>(parser.GetFailedAt()), Shown(GetDirName()));
  // A malformed entry still ends in true: the entries before it are kept and the damage stands in
  // the report. False means that the block could not be read at all.
  return true;
}

bool CRezDir::Load(bool recursive) {
  if (m_pMemBlock) return true;
  // One block can serve the items only if their positions all refer to the same file, hence the
  // refusal once a second file has been added.
  if (!m_pRezMgr || !m_pRezMgr->m_bDirContiguous || m_pRezMgr->m_dwNumFiles > 1 || !m_pRezMgr->m_pPrimaryRezFile)
    return false;
  // The span from the first item's data to the last one's end: the same as the total for a
  // contiguous directory, and never too small when the archive's contiguous flag is wrong.
  ULONGLONG first = 0xFFFFFFFFull, end = 0;
  for (CRezTyp* t = GetFirstType(); t; t = GetNextType(t))
    for (CRezItm* i = GetFirstItem(t); i; i = GetNextItem(i)) {
      // Empty items have no bytes to fetch, and their positions must not stretch the span.
      if (i->m_dwSize == 0) continue;
      first = std::min<ULONGLONG>(first, i->m_dwFilePos);
      end = std::max<ULONGLONG>(end, static_cast<ULONGLONG>(i->m_dwFilePos) + i->m_dwSize);
    }
  // Items of 200 bytes at 1000 and 50 bytes at 1200 give first 1000, end 1250 and a span of 250.
  // When no item has data, nothing is read and the call still succeeds.
  if (end > first) {
    const DWORD span = static_cast<DWORD>(std::min<ULONGLONG>(end - first, 0xFFFFFFFFull));
    BYTE* block = new (std::nothrow) BYTE[span];
    if (!block) return false;
    if (m_pRezMgr->m_pPrimaryRezFile->Read(static_cast<DWORD>(first), 0, span, block) != span) {
      delete[] block;
      return false;
    }
    m_pMemBlock = block;
    m_dwMemBlockSize = span;
    // Memory() subtracts this value from an item's position, so it must be the file position of
    // the block's first byte.
    m_dwItemsPos = static_cast<DWORD>(first);
  }
  // Results from subdirectories are not passed on: true speaks for this directory only.
  if (recursive)
    for (CRezDir* sub = GetFirstSubDir(); sub; sub = GetNextSubDir(sub)) sub->Load(true);
  return true;
}

// Pointers obtained from items served by the block become invalid here. Without a block, each
// item's own copy is freed instead.
void CRezDir::UnLoad(bool recursive) {
  if (m_pMemBlock) {
    delete[] m_pMemBlock;
    m_pMemBlock = nullptr;
    m_dwMemBlockSize = 0;
  } else {
    for (CRezTyp* t = GetFirstType(); t; t = GetNextType(t))
      for (CRezItm* i = GetFirstItem(t); i; i = GetNextItem(i)) i->UnLoad();
  }
  if (recursive)
    for (CRezDir* sub = GetFirstSubDir(); sub; sub = GetNextSubDir(sub)) sub->UnLoad(true);
}

// ---------------------------------------------------------------- CRezMgr

CRezMgr::CRezMgr() {}

CRezMgr::CRezMgr(const char* path, bool readOnly, bool create) { Open(path, readOnly, create); }

// The order matters: deleting the tree sends its item records back to the pool, so the pool can be
// emptied only after that, and the chunks holding the records go last.
CRezMgr::~CRezMgr() {
  if (m_bIsOpen) Close();
  while (CBaseRezFile* f = m_FileList.GetFirst()) {
    m_FileList.Delete(f);
    delete f;
  }
  delete m_pRootDir;
  m_pRootDir = nullptr;
  // Records still in the pool are unlinked before their chunks go.
  while (CRezItmHashByName* link = m_FreePool.GetFirst()) m_FreePool.Delete(link);
  m_Chunks.clear();
}

DWORD CRezMgr::GetCurTime() { return static_cast<DWORD>(std::time(nullptr)); }

// Takes a record from the pool and refills the pool with a whole chunk when it is empty. Chunks
// are kept until the manager is destroyed, so records are reused from one archive to the next.
CRezItm* CRezMgr::AllocateRezItm() {
  if (!m_FreePool.GetFirst()) {
    CRezItm* chunk = new (std::nothrow) CRezItm[kItemsPerChunk];
    if (!chunk) return nullptr;
    m_Chunks.emplace_back(chunk);
    for (DWORD i = 0; i < kItemsPerChunk; ++i) m_FreePool.Insert(&chunk[i].m_HashElement);
  }
  CRezItmHashByName* link = m_FreePool.GetFirst();
  m_FreePool.Delete(link);
  return link->GetRezItm();
}

void CRezMgr::DeAllocateRezItm(CRezItm* item) {
  if (item) m_FreePool.Insert(&item->m_HashElement);
}

void CRezMgr::SetDirSeparators(const char* separators) { m_sSeparators = separators ? separators : ""; }

// Bin counts are read when a table is built, so tables that already exist keep theirs. The minimum
// of 1 gives every name or code a bin to go to.
void CRezMgr::SetHashTableBins(DWORD itemsByName, DWORD itemsById, DWORD subDirectories, DWORD types) {
  m_dwItemByNameBins = std::max<DWORD>(itemsByName, 1);
  m_dwItemByIdBins = itemsById;
  m_dwDirBins = std::max<DWORD>(subDirectories, 1);
  m_dwTypeBins = std::max<DWORD>(types, 1);
}

void CRezMgr::SetUserTitle(const char* title) {
  std::memset(m_szUserTitle, 0, sizeof m_szUserTitle);
  if (title) std::memcpy(m_szUserTitle, title, strnlen(title, kRezTitleSize));
}

bool CRezMgr::IsDirectory(const char* path) const { return path && Path_IsFolder(path); }

// The loop goes on after a failure so that each file gets its turn.
bool CRezMgr::VerifyFileOpen() {
  bool ok = true;
  for (CBaseRezFile* f = m_FileList.GetFirst(); f; f = f->Next())
    if (!f->VerifyFileOpen()) ok = false;
  return ok;
}

// A path containing '/' or ':' is used as given; a bare name such as "GAME.REZ" is looked up
// through GetResourcePath.
bool CRezMgr::ResolvePath(const char* path, std::string& out) const {
  if (!path || !*path) return false;
  if (std::strlen(path) >= kMaxPath) return false;
  if (std::strchr(path, '/') || std::strchr(path, ':')) {
    out = path;
    return true;
  }
  char buffer[kMaxPath];
  if (!GetResourcePath(path, buffer, sizeof buffer)) return false;
  out = buffer;
  return true;
}

// The list owns the file from here on. Files are added before they are opened, so a failed open is
// undone by Close for the main file and by DropFile for an additional one.
void CRezMgr::AddFile(CBaseRezFile* file, bool main) {
  m_FileList.InsertFirst(file);
  ++m_dwNumFiles;
  if (main) m_pPrimaryRezFile = file;
}

void CRezMgr::DropFile(CBaseRezFile* file) {
  m_FileList.Delete(file);
  --m_dwNumFiles;
  delete file;
}

// Does nothing for a complete read. Otherwise the lines go to the log and are added to m_Report,
// which gathers the problems of the main archive and of those merged later.
void CRezMgr::Publish(const char* what, const char* shown, CRezReadReport& report) {
  if (report.bComplete) return;
  for (const std::string& line : report.problems) {
    g_Log.printf("%s\n", line.c_str());
    m_Report.problems.push_back(line);
  }
  m_Report.bComplete = false;
  g_Log.printf("WARNING - %s - archive %s: %u problem(s); the tree is incomplete\n", what, Shown(shown),
               static_cast<unsigned>(report.problems.size()));
}

void CRezMgr::RaiseMaxima(const CRezHeader& h) {
  m_dwMaxSize1 = std::max(m_dwMaxSize1, h.dwMaxSize1);
  m_dwMaxDirName = std::max(m_dwMaxDirName, h.dwMaxDirName);
  m_dwMaxItemName = std::max(m_dwMaxItemName, h.dwMaxItemName);
  m_dwMaxSize2 = std::max(m_dwMaxSize2, h.dwMaxSize2);
}

// Expects a file that is already open and in the list. Each failure calls Close, which deletes
// `file`, so callers must not touch it after false.
bool CRezMgr::OpenMainFile(CBaseRezFile* file, const char* shown) {
  BYTE bytes[kRezHeaderSize];
  if (file->Read(0, 0, kRezHeaderSize, bytes) != kRezHeaderSize) {
    g_Log.printf("ERROR - CRezMgr::Open() - archive %s is shorter than its header\n", shown);
    Close();
    return false;
  }
  CRezHeader h;
  RezFormat_ParseHeader(bytes, h);
  m_dwRootPos = h.dwRootPos;
  m_dwRootSize = h.dwRootSize;
  m_dwRootTime = h.dwRootTime;
  m_dwNextWritePos = h.dwNextWritePos;
  m_dwArchiveValue = h.dwArchiveValue;
  m_dwVersion = h.dwVersion;
  m_dwMaxSize1 = h.dwMaxSize1;
  m_dwMaxDirName = h.dwMaxDirName;
  m_dwMaxItemName = h.dwMaxItemName;
  m_dwMaxSize2 = h.dwMaxSize2;
  m_bDirContiguous = h.bDirContiguous != 0;
  SetUserTitle(h.szTitle);
  if (!RezFormat_IsMainHeader(h)) {
    g_Log.printf("ERROR - CRezMgr::Open() - %s is not an archive: header marks or version %u wrong\n", shown,
                 static_cast<unsigned>(h.dwVersion));
    Close();
    return false;
  }
  m_pRootDir = new (std::nothrow) CRezDir(this, nullptr, "", h.dwRootPos, h.dwRootSize, h.dwRootTime, m_dwDirBins,
                                          m_dwTypeBins);
  if (!m_pRootDir) {
    Close();
    return false;
  }
  ULONGLONG length = 0;
  const bool known = file->GetLength(length);
  CRezBlockGuard guard(known, length);
  CRezReadReport report;
  // The result is not used: an archive with a damaged tree still opens, and what was left out
  // stands in the report.
  m_pRootDir->ReadAllDirsGuarded(file, h.dwRootPos, h.dwRootSize, false, guard, 0, report);
  Publish("CRezMgr::Open()", shown, report);
  return true;
}

// Only read-only opening is supported. An archive that is already open is closed before the path
// is resolved, so a path that cannot be resolved leaves nothing open.
bool CRezMgr::Open(const char* path, bool readOnly, bool create) {
  m_bReadOnly = readOnly;
  if (!readOnly) return false;
  if (m_bIsOpen) Close();
  std::string resolved;
  if (!ResolvePath(path, resolved)) return false;
  m_sPath = resolved;
  m_Report = CRezReadReport();
  if (IsDirectory(resolved.c_str())) {
    auto* folder = new CRezFileDirectoryEmulation(this, m_dwMaxOpenFilesInEmulatedDir);
    AddFile(folder, true);
    if (!folder->Open(resolved.c_str(), readOnly, create)) {
      Close();
      return false;
    }
    m_bIsOpen = true;
    m_pRootDir = new CRezDir(this, nullptr, "", 0, 0, GetCurTime(), m_dwDirBins, m_dwTypeBins);
    ReadEmulationDirectory(folder, m_pRootDir, resolved.c_str(), false);
    return true;
  }
  auto* file = new CRezFile(this);
  AddFile(file, true);
  if (!file->Open(resolved.c_str(), readOnly, create)) {
    // The reason is copied before Close deletes the file. Close leaves m_Report alone, so the line
    // added after it survives for the caller.
    const std::string why = file->GetOpenError();
    Close();
    if (!why.empty()) m_Report.Problem("ERROR - cannot open the archive %s", why.c_str());
    return false;
  }
  m_bIsOpen = true;
  return OpenMainFile(file, resolved.c_str());
}

// The image is not freed here. OpenFromResource keeps its image in m_Images for as long as the
// archive is open.
bool CRezMgr::OpenFromMemory(const void* image, size_t length) {
  if (!image) return false;
  if (m_bIsOpen) Close();
  m_sPath.clear();
  m_Report = CRezReadReport();
  auto* mem = new CRezFileMemory(this);
  AddFile(mem, true);
  if (!mem->Open(image, length)) {
    Close();
    return false;
  }
  m_bIsOpen = true;
  return OpenMainFile(mem, "(memory image)");
}

// Takes ownership of `file`, on failure too. No Open is called on it, so the caller must hand it
// over ready to read.
bool CRezMgr::OpenFromBackEnd(CBaseRezFile* file, const char* shown) {
  if (!file) return false;
  if (m_bIsOpen) Close();
  m_sPath.clear();
  m_Report = CRezReadReport();
  AddFile(file, true);
  m_bIsOpen = true;
  return OpenMainFile(file, shown ? shown : "(back-end)");
}

bool CRezMgr::ReadResourceImage(const char* name, std::unique_ptr<BYTE[]>& image, size_t& length) const {
  // The 5 covers the four characters of ".REZ" and the terminator.
  if (!name || std::strlen(name) + 5 >= kMaxPath) return false;
  const std::string file = std::string(name) + ".REZ";
  char buffer[kMaxPath];
  if (!GetResourcePath(file.c_str(), buffer, sizeof buffer)) return false;
  FILE* f = InputFile_OpenStream(buffer, kRezMaxArchiveBytes);
  if (!f) return false;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || st.st_size < 0) {
    std::fclose(f);
    return false;
  }
  length = static_cast<size_t>(st.st_size);
  // An empty file still gets one byte, so that a null image can only mean that memory ran out.
  image.reset(new (std::nothrow) BYTE[length ? length : 1]);
  const bool ok = image && std::fread(image.get(), 1, length, f) == length;
  std::fclose(f);
  if (!ok) image.reset();
  return ok;
}

bool CRezMgr::OpenFromResource(HINSTANCE instance, const char* name, void*) {
  if (!instance || !name) return false;
  std::unique_ptr<BYTE[]> image;
  size_t length = 0;
  if (!ReadResourceImage(name, image, length)) return false;
  if (!OpenFromMemory(image.get(), length)) return false;
  // The image is stored only after the open succeeds, because OpenFromMemory may call Close, which
  // empties m_Images. Moving the pointer does not move the bytes, so the address already handed
  // over stays valid.
  m_Images.push_back(std::move(image));
  m_sPath.clear();
  return true;
}

// True even when the header is short or the tree damaged; the report tells the difference. The
// marks and version are not tested, as that rule is for main archives. The stored maxima are only
// raised, never lowered, so they cover all merged archives.
bool CRezMgr::MergeFile(CBaseRezFile* file, bool overwrite, const char* shown) {
  BYTE bytes[kRezHeaderSize];
  CRezReadReport report;
  if (file->Read(0, 0, kRezHeaderSize, bytes) != kRezHeaderSize) {
    report.Problem("ERROR - CRezMgr::OpenAdditional() - archive %s is shorter than its header; nothing merged",
                   shown);
  } else {
    CRezHeader h;
    RezFormat_ParseHeader(bytes, h);
    RaiseMaxima(h);
    ULONGLONG length = 0;
    const bool known = file->GetLength(length);
    CRezBlockGuard guard(known, length);
    m_pRootDir->ReadAllDirsGuarded(file, h.dwRootPos, h.dwRootSize, overwrite, guard, 0, report);
  }
  Publish("CRezMgr::OpenAdditional()", shown, report);
  return true;
}

bool CRezMgr::OpenAdditional(const char* path, bool overwrite) {
  if (!m_bReadOnly || !m_bIsOpen || !m_pRootDir) return false;
  std::string resolved;
  if (!ResolvePath(path, resolved)) return false;
  // Items of one directory may now come from different files, so preloading a directory as a
  // single block is ruled out, and stays so even if this call fails later.
  m_bDirContiguous = false;
  if (IsDirectory(resolved.c_str())) {
    auto* folder = new CRezFileDirectoryEmulation(this, m_dwMaxOpenFilesInEmulatedDir);
    AddFile(folder, false);
    if (!folder->Open(resolved.c_str(), true, false)) {
      DropFile(folder);
      return false;
    }
    ReadEmulationDirectory(folder, m_pRootDir, resolved.c_str(), overwrite);
    return true;
  }
  auto* file = new CRezFile(this);
  AddFile(file, false);
  if (!file->Open(resolved.c_str(), true, false)) {
    DropFile(file);
    return false;
  }
  return MergeFile(file, overwrite, resolved.c_str());
}

bool CRezMgr::OpenAdditionalFromMemory(const void* image, size_t length, bool overwrite) {
  if (!image || !m_bIsOpen || !m_pRootDir) return false;
  m_bDirContiguous = false;
  auto* mem = new CRezFileMemory(this);
  AddFile(mem, false);
  if (!mem->Open(image, length)) {
    DropFile(mem);
    return false;
  }
  return MergeFile(mem, overwrite, "(memory image)");
}

bool CRezMgr::OpenAdditionalFromResource(HINSTANCE instance, const char* name, bool overwrite, void*) {
  if (!instance || !name || !m_bIsOpen) return false;
  std::unique_ptr<BYTE[]> image;
  size_t length = 0;
  if (!ReadResourceImage(name, image, length)) return false;
  if (!OpenAdditionalFromMemory(image.get(), length, overwrite)) return false;
  m_Images.push_back(std::move(image));
  return true;
}

// The result is that of closing the main file, and false when there was none. Items still point to
// deleted files until the tree goes, which is harmless because tearing down the tree only clears
// those pointers.
bool CRezMgr::Close(bool) {
  bool result = false;
  if (m_pPrimaryRezFile) {
    result = m_pPrimaryRezFile->Close();
    m_FileList.Delete(m_pPrimaryRezFile);
    delete m_pPrimaryRezFile;
    m_pPrimaryRezFile = nullptr;
  }
  while (CBaseRezFile* f = m_FileList.GetFirst()) {
    f->Close();
    m_FileList.Delete(f);
    delete f;
  }
  m_dwNumFiles = 0;
  delete m_pRootDir;
  m_pRootDir = nullptr;
  // The images may go only now that the files opened on them are deleted.
  m_Images.clear();
  m_sPath.clear();
  m_bIsOpen = false;
  return result;
}

// The path is copied first because Close clears m_sPath. Only the main archive is opened again;
// additional ones have to be merged anew.
bool CRezMgr::Reset() {
  if (!m_bIsOpen) return false;
  const std::string path = m_sPath;
  Close();
  return Open(path.c_str(), true, false);
}

bool CRezMgr::ReadEmulationDirectory(CRezFileDirectoryEmulation* folderFile, CRezDir* dir, const char* folderPath,
                                     bool overwrite) {
  if (!folderFile || !dir || !folderPath) return false;
  return ScanFolder(folderFile, dir, folderPath, overwrite, 0);
}

bool CRezMgr::ScanFolder(CRezFileDirectoryEmulation* folderFile, CRezDir* dir, const std::string& folderPath,
                         bool overwrite, int depth) {
  std::vector<PathEntry> entries;
  // A folder that cannot be listed counts as empty and does not fail the scan.
  if (!Path_ListFolder(folderPath, entries)) return true;
  for (const PathEntry& e : entries) {
    const std::string path = Path_Join(folderPath, e.name);
    if (e.isDirectory) {
      // A link to a folder could lead the scan round in a circle, so only real folders count.
      struct stat lst;
      if (lstat(path.c_str(), &lst) != 0 || !S_ISDIR(lst.st_mode)) continue;
      if (depth >= kRezMaxDirDepth) {
        m_Report.Problem("ERROR - CRezMgr::ReadEmulationDirectory() - folder %s nests too deeply; not read",
                         path.c_str());
        g_Log.printf("%s\n", m_Report.problems.back().c_str());
        continue;
      }
      std::string name = e.name;
      // Directory names are raised to capitals only while lower case is not in use, whereas the
      // item names and types below are always raised.
      if (!m_bLowerCaseUsed) UpperAscii(name);
      CRezDir* sub = dir->GetDir(name.c_str());
      if (!sub) sub = dir->CreateDir(name.c_str());
      if (sub) ScanFolder(folderFile, sub, path, overwrite, depth + 1);
      continue;
    }
    struct stat st;
    // stat follows links, so a link to a regular file becomes an item, unlike a link to a folder
    // above.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Item sizes are 32-bit, so a larger file would be recorded with a false, smaller size.
    if (static_cast<ULONGLONG>(st.st_size) > 0xFFFFFFFFull) {
      m_Report.Problem("ERROR - CRezMgr::ReadEmulationDirectory() - %s is too large for an item; left out",
                       path.c_str());
      g_Log.printf("%s\n", m_Report.problems.back().c_str());
      continue;
    }
    const size_t dot = e.name.rfind('.');
    // "icon.png" becomes ICON of type PNG. Without a dot the whole name is the base and the type
    // is 0; with several, the last one splits, so "a.b.txt" gives A.B of type TXT.
    std::string base = e.name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : e.name.substr(dot + 1);
    UpperAscii(base);
    UpperAscii(ext);
    CRezTyp* typ = dir->GetOrMakeTyp(RezFormat_StrToType(ext.c_str()));
    if (!typ) continue;
    if (CRezItm* old = typ->Find(base.c_str())) {
      if (!overwrite) continue;
      dir->RemoveRezInternal(typ, old);
    }
    // Each item gets a back-end of its own for its disk file, which is why its data position is 0.
    auto* single = new CRezFileSingleFile(this, path.c_str(), folderFile);
    CRezItm* item = dir->CreateRezInternal(0, base.c_str(), typ, single);
    if (!item) continue;
    item->m_dwTime = static_cast<DWORD>(st.st_mtime);
    item->m_dwSize = static_cast<DWORD>(st.st_size);
    item->m_dwFilePos = 0;
    // The item was created with size 0, so AddItem added nothing to the total and the real size is
    // added here.
    dir->m_dwItemsSize += item->m_dwSize;
  }
  return true;
}
