// Byte layout of resource archives: header, directory entries, type codes, and the checks a reader makes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/platform/WinTypes.h"

class CBaseRezFile;

constexpr DWORD kRezHeaderSize = 168;
constexpr DWORD kRezTitleSize = 60;
constexpr DWORD kRezDirEntryKind = 1;
constexpr DWORD kRezDirEntryFixed = 16;   // kind, position, size, time
constexpr DWORD kRezItemEntryFixed = 28;  // kind, position, size, time, id, type, key count
// Directories nest far less deeply than this in any real archive; the limit keeps a
// damaged tree from recursing without end.
constexpr int kRezMaxDirDepth = 128;
// A source that cannot tell its length gets no block larger than this.
constexpr DWORD kRezMaxBlockOfUnknownLength = 64u << 20;

inline DWORD RezLE_Get32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

inline void RezLE_Put32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
}

// The header's fields as numbers; the marks are kept so a main archive can be tested.
struct CRezHeader {
  BYTE bMarkCR = 0x0D;       // offset 0
  BYTE bMarkLF = 0x0A;       // offset 63
  BYTE bMarkEOF = 0x1A;      // offset 126
  DWORD dwVersion = 1;       // 127
  DWORD dwRootPos = 0;       // 131
  DWORD dwRootSize = 0;      // 135
  DWORD dwRootTime = 0;      // 139
  DWORD dwNextWritePos = kRezHeaderSize;  // 143
  DWORD dwArchiveValue = 0;  // 147
  DWORD dwMaxSize1 = 0;      // 151
  DWORD dwMaxDirName = 0;    // 155, terminator included
  DWORD dwMaxItemName = 0;   // 159, terminator included
  DWORD dwMaxSize2 = 0;      // 163
  BYTE bDirContiguous = 0;   // 167
  char szTitle[kRezTitleSize + 1] = {};  // 64..123, trailing spaces removed
};

// Reads the 168 header bytes at `bytes`.
void RezFormat_ParseHeader(const BYTE* bytes, CRezHeader& header);
// Writes 168 bytes: marks, zero free bytes, the title padded with spaces, the numbers.
void RezFormat_BuildHeader(const CRezHeader& header, BYTE* bytes);
// The test a main archive must pass: the three marks and version 1.
bool RezFormat_IsMainHeader(const CRezHeader& header);

// Type codes: up to four characters, the first most significant. Only the first four
// characters of a longer text count. Null or empty text gives 0.
DWORD RezFormat_StrToType(const char* text);
// Writes the code's nonzero bytes, most significant first, and a terminator; `text`
// must hold 5 characters.
void RezFormat_TypeToStr(DWORD code, char* text);
// Characters that may stand in a name reachable by path: space to '.', digits, ASCII letters.
bool RezFormat_IsNameChar(char c);

// One entry of a directory block. The strings point into the block's bytes.
struct CRezEntry {
  DWORD dwKind = 0;
  DWORD dwPos = 0;
  DWORD dwSize = 0;
  DWORD dwTime = 0;
  DWORD dwId = 0;       // items only
  DWORD dwType = 0;     // items only
  DWORD dwKeyCount = 0; // items only
  const char* pszName = nullptr;
  const char* pszDesc = nullptr;  // items only
  const BYTE* pKeys = nullptr;    // items only, 4 * key count bytes
  bool IsDir() const { return dwKind == kRezDirEntryKind; }
};

// Walks the entries packed in one block, never reading past its end.
class CRezBlockParser {
 public:
  enum EResult { kEntry, kEnd, kMalformed };
  CRezBlockParser(const BYTE* block, DWORD size)
      : m_pBlock(block), m_dwSize(size), m_dwOffset(0), m_dwEntryStart(0), m_dwFailedAt(0) {}
  // kMalformed when an entry does not fit in what is left of the block; the walk
  // then stays stopped there.
  EResult Next(CRezEntry& entry);
  DWORD GetOffset() const { return m_dwOffset; }
  // Where the malformed entry began.
  DWORD GetFailedAt() const { return m_dwFailedAt; }

 private:
  const char* TakeString();
  const BYTE* m_pBlock;
  DWORD m_dwSize;
  DWORD m_dwOffset;
  DWORD m_dwEntryStart;
  DWORD m_dwFailedAt;
};

// What went wrong while a tree was read. Reading goes on past damage, so an archive
// can open with part of its tree; `bComplete` says whether anything was left out.
struct CRezReadReport {
  bool bComplete = true;
  std::vector<std::string> problems;  // one log line each, "WARNING - ..." or "ERROR - ..."
  void Problem(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Guards the blocks of one archive while its tree is read: each block must lie after
// the header and inside the archive, may not overlap a block already read (which
// would let a damaged archive loop or share one block many times), and the nesting
// stays under kRezMaxDirDepth.
class CRezBlockGuard {
 public:
  CRezBlockGuard(bool lengthKnown, ULONGLONG length) : m_bLengthKnown(lengthKnown), m_nLength(length) {}
  // True when the block may be read; a refusal is logged in the report.
  bool Admit(DWORD pos, DWORD size, int depth, const char* dirName, CRezReadReport& report);
  // True when the item's data lies inside the archive; a refusal is logged.
  bool ItemFits(const CRezEntry& item, const char* dirName, CRezReadReport& report) const;
  bool LengthKnown() const { return m_bLengthKnown; }
  ULONGLONG GetLength() const { return m_nLength; }

 private:
  struct Span {
    ULONGLONG start, end;
  };
  bool m_bLengthKnown;
  ULONGLONG m_nLength;
  std::vector<Span> m_Blocks;  // sorted by start, disjoint
};

// Reads one whole block into `out`; false (and a report line) when the read is short
// or memory runs out.
bool RezFormat_ReadBlock(CBaseRezFile& file, DWORD pos, DWORD size, const char* dirName, std::vector<BYTE>& out,
                         CRezReadReport& report);

// A plain copy of an archive's tree, for tools, checks and tests.
struct CRezTreeItem {
  std::string name;
  DWORD dwType = 0;
  DWORD dwPos = 0;
  DWORD dwSize = 0;
  DWORD dwTime = 0;
};

struct CRezTreeDir {
  std::string name;
  DWORD dwPos = 0;
  DWORD dwSize = 0;
  DWORD dwTime = 0;
  std::vector<CRezTreeDir> dirs;    // in the order first named
  std::vector<CRezTreeItem> items;  // in block order
  const CRezTreeDir* FindDir(const char* dirName) const;
  const CRezTreeItem* FindItem(const char* itemName, DWORD type) const;
};

// Reads the header and the whole tree of an archive with the format's rules: within a
// directory the first item of a name and type wins, a directory named twice is read
// from its last entry's block. A main archive must pass the header test. False when
// the header cannot be read or fails its test; otherwise true, with whatever part of
// the tree could be read and the damage listed in `report`.
bool RezArchive_ReadTree(CBaseRezFile& file, bool mainArchive, CRezHeader& header, CRezTreeDir& root,
                         CRezReadReport& report);
