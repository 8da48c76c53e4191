// Parsing and building archive headers and directory entries, and the checked tree walk.
#include "base/rez/RezFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_set>

#include "base/rez/BaseRezFile.h"
#include "base/rez/RezHash.h"

// Converts archive headers between bytes and structs, decodes directory entries, and reads a whole
// directory tree into memory. RezArchive_ReadTree reads the header, then ReadDir handles each
// directory: the guard admits its block, RezFormat_ReadBlock loads it, the parser steps through
// its entries, and sub-directories follow last. One guard and one report serve the whole walk, so
// blocks are checked against each other across directories. Trouble below the header is reported
// and passed over instead of ending the walk.
void RezFormat_ParseHeader(const BYTE* b, CRezHeader& h) {
  h.bMarkCR = b[0];
  h.bMarkLF = b[63];
  h.bMarkEOF = b[126];
  h.dwVersion = RezLE_Get32(b + 127);
  h.dwRootPos = RezLE_Get32(b + 131);
  h.dwRootSize = RezLE_Get32(b + 135);
  h.dwRootTime = RezLE_Get32(b + 139);
  h.dwNextWritePos = RezLE_Get32(b + 143);
  h.dwArchiveValue = RezLE_Get32(b + 147);
  h.dwMaxSize1 = RezLE_Get32(b + 151);
  h.dwMaxDirName = RezLE_Get32(b + 155);
  h.dwMaxItemName = RezLE_Get32(b + 159);
  h.dwMaxSize2 = RezLE_Get32(b + 163);
  h.bDirContiguous = b[167];
  std::memcpy(h.szTitle, b + 64, kRezTitleSize);
  // The title field carries no terminator of its own, so one is set before strlen looks for the
  // end.
  h.szTitle[kRezTitleSize] = 0;
  // A zero byte inside the title ends it as any C string would.
  size_t n = std::strlen(h.szTitle);
  while (n > 0 && h.szTitle[n - 1] == ' ') h.szTitle[--n] = 0;
}

void RezFormat_BuildHeader(const CRezHeader& h, BYTE* b) {
  std::memset(b, 0, kRezHeaderSize);
  b[0] = h.bMarkCR;
  b[63] = h.bMarkLF;
  // Spaces fill the field behind a short title. RezFormat_ParseHeader trims them, so a title's own
  // trailing spaces do not survive a round trip.
  std::memset(b + 64, ' ', kRezTitleSize);
  std::memcpy(b + 64, h.szTitle, strnlen(h.szTitle, kRezTitleSize));
  b[126] = h.bMarkEOF;
  RezLE_Put32(b + 127, h.dwVersion);
  RezLE_Put32(b + 131, h.dwRootPos);
  RezLE_Put32(b + 135, h.dwRootSize);
  RezLE_Put32(b + 139, h.dwRootTime);
  RezLE_Put32(b + 143, h.dwNextWritePos);
  RezLE_Put32(b + 147, h.dwArchiveValue);
  RezLE_Put32(b + 151, h.dwMaxSize1);
  RezLE_Put32(b + 155, h.dwMaxDirName);
  RezLE_Put32(b + 159, h.dwMaxItemName);
  RezLE_Put32(b + 163, h.dwMaxSize2);
  b[167] = h.bDirContiguous;
}

bool RezFormat_IsMainHeader(const CRezHeader& h) {
  return h.bMarkCR == 0x0D && h.bMarkLF == 0x0A && h.bMarkEOF == 0x1A && h.dwVersion == 1;
}

// Packs at most four characters, each new one shifting the earlier ones up a byte: "ab" becomes
// 0x6162. Further characters are ignored, and null or empty text gives 0.
DWORD RezFormat_StrToType(const char* text) {
  DWORD code = 0;
  if (!text) return 0;
  for (int i = 0; i < 4 && text[i]; ++i) code = code << 8 | static_cast<BYTE>(text[i]);
  return code;
}

// Undoes RezFormat_StrToType by skipping leading zero bytes: 0x6162 becomes "ab" and 0 becomes an
// empty string. The buffer needs room for five characters, four plus the terminator.
void RezFormat_TypeToStr(DWORD code, char* text) {
  if (!text) return;
  int n = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(code >> shift & 0xFF);
    if (c != 0 || n > 0) text[n++] = c;
  }
  text[n] = 0;
}

// The first range runs from the space through the dot and stops just short of the slash, so
// neither '/' nor '\' can be part of a name.
bool RezFormat_IsNameChar(char c) {
  return (c >= 0x20 && c <= 0x2E) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Returns a pointer into the block, valid only while the block lives, and moves the offset past
// the terminator. The search is limited to the bytes left; without a terminator there it returns
// null and the offset stays put.
const char* CRezBlockParser::TakeString() {
  const DWORD left = m_dwSize - m_dwOffset;
  const void* end = std::memchr(m_pBlock + m_dwOffset, 0, left);
  if (!end) return nullptr;
  const char* s = reinterpret_cast<const char*>(m_pBlock + m_dwOffset);
  m_dwOffset += static_cast<DWORD>(static_cast<const BYTE*>(end) - (m_pBlock + m_dwOffset)) + 1;
  return s;
}

// Decodes the entry at the current offset and advances past it. The entry may be half filled after
// kMalformed, so use it only after kEntry. A failure is final, because without a valid entry
// length the start of the next one is unknown.
CRezBlockParser::EResult CRezBlockParser::Next(CRezEntry& e) {
  if (m_dwOffset == m_dwSize) return kEnd;
  if (m_dwOffset > m_dwSize) return kMalformed;
  auto fail = [&] {
    // Park past the end so every later call answers the same.
    m_dwFailedAt = m_dwEntryStart;
    m_dwOffset = m_dwSize + 1;
    return kMalformed;
  };
  m_dwEntryStart = m_dwOffset;
  if (m_dwSize - m_dwOffset < kRezDirEntryFixed) return fail();
  const BYTE* p = m_pBlock + m_dwOffset;
  // Starting from a fresh entry keeps the id, type and keys of an earlier item from showing up in
  // a directory entry.
  e = CRezEntry();
  e.dwKind = RezLE_Get32(p);
  e.dwPos = RezLE_Get32(p + 4);
  e.dwSize = RezLE_Get32(p + 8);
  e.dwTime = RezLE_Get32(p + 12);
  if (e.IsDir()) {
    m_dwOffset += kRezDirEntryFixed;
    if (!(e.pszName = TakeString())) return fail();
    return kEntry;
  }
  // The offset still stands at the start of the entry, so the item's fixed size includes the four
  // fields already read.
  if (m_dwSize - m_dwOffset < kRezItemEntryFixed) return fail();
  e.dwId = RezLE_Get32(p + 16);
  e.dwType = RezLE_Get32(p + 20);
  e.dwKeyCount = RezLE_Get32(p + 24);
  m_dwOffset += kRezItemEntryFixed;
  if (!(e.pszName = TakeString())) return fail();
  if (!(e.pszDesc = TakeString())) return fail();
  // The product is taken in 64 bits: 0x40000000 keys need 0x100000000 bytes, which 32 bits would
  // turn into 0 and let pass.
  const ULONGLONG keyBytes = 4ull * e.dwKeyCount;
  if (keyBytes > m_dwSize - m_dwOffset) return fail();
  e.pKeys = m_pBlock + m_dwOffset;
  m_dwOffset += static_cast<DWORD>(keyBytes);
  return kEntry;
}

// Adds one line to the report and marks the read incomplete. Text beyond 511 characters is cut
// off.
void CRezReadReport::Problem(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  problems.emplace_back(line);
  bComplete = false;
}

namespace {

const char* Shown(const char* name) { return name && *name ? name : "(root)"; }

}  // namespace

// Accepts a block for reading and remembers its span, or reports why not and remembers nothing.
// Accepted spans never overlap, so a directory pointing back at its own or a parent's block is
// refused, which ends any cycle.
bool CRezBlockGuard::Admit(DWORD pos, DWORD size, int depth, const char* dirName, CRezReadReport& report) {
  if (depth > kRezMaxDirDepth) {
    report.Problem("ERROR - CRezBlockGuard::Admit() - directory %s nests deeper than %d levels; not read",
                   Shown(dirName), kRezMaxDirDepth);
    return false;
  }
  const ULONGLONG start = pos, end = start + size;
  if (start < kRezHeaderSize) {
    report.Problem("ERROR - CRezBlockGuard::Admit() - block of directory %s at %u lies inside the header; not read",
                   Shown(dirName), static_cast<unsigned>(pos));
    return false;
  }
  // With no archive length to compare against, this limit is what bounds the buffer for a block.
  if (!m_bLengthKnown && size > kRezMaxBlockOfUnknownLength) {
    report.Problem("ERROR - CRezBlockGuard::Admit() - block of directory %s at %u is too large (%u bytes); not read",
                   Shown(dirName), static_cast<unsigned>(pos), static_cast<unsigned>(size));
    return false;
  }
  if (m_bLengthKnown && end > m_nLength) {
    report.Problem(
        "ERROR - CRezBlockGuard::Admit() - block of directory %s at %u, %u bytes, runs past the end of the "
        "archive (%llu bytes); not read",
        Shown(dirName), static_cast<unsigned>(pos), static_cast<unsigned>(size),
        static_cast<unsigned long long>(m_nLength));
    return false;
  }
  auto at = std::lower_bound(m_Blocks.begin(), m_Blocks.end(), start,
                             [](const Span& s, ULONGLONG v) { return s.start < v; });
  // The spans are sorted and disjoint, so checking the two neighbours is enough. With 200-300 and
  // 400-500 stored, 280-350 is refused because the previous span ends at 300, while 300-400 only
  // touches both and is accepted.
  const bool overlapsNext = at != m_Blocks.end() && at->start < end;
  const bool overlapsPrev = at != m_Blocks.begin() && std::prev(at)->end > start;
  if (overlapsNext || overlapsPrev) {
    report.Problem(
        "ERROR - CRezBlockGuard::Admit() - block of directory %s at %u, %u bytes, overlaps a block already "
        "read; not read",
        Shown(dirName), static_cast<unsigned>(pos), static_cast<unsigned>(size));
    return false;
  }
  m_Blocks.insert(at, Span{start, end});
  return true;
}

bool CRezBlockGuard::ItemFits(const CRezEntry& item, const char* dirName, CRezReadReport& report) const {
  if (item.dwSize == 0) return true;  // no data is ever read for it
  const ULONGLONG end = static_cast<ULONGLONG>(item.dwPos) + item.dwSize;
  if (m_bLengthKnown && end > m_nLength) {
    report.Problem(
        "ERROR - CRezBlockGuard::ItemFits() - item %s in directory %s: data at %u, %u bytes, runs past the end "
        "of the archive (%llu bytes); item skipped",
        item.pszName, Shown(dirName), static_cast<unsigned>(item.dwPos), static_cast<unsigned>(item.dwSize),
        static_cast<unsigned long long>(m_nLength));
    return false;
  }
  return true;
}

bool RezFormat_ReadBlock(CBaseRezFile& file, DWORD pos, DWORD size, const char* dirName, std::vector<BYTE>& out,
                         CRezReadReport& report) {
  try {
    // The size comes from the archive, so a failed allocation is reported like a bad block and the
    // walk can go on with other directories.
    out.resize(size);
  } catch (const std::bad_alloc&) {
    report.Problem("ERROR - RezFormat_ReadBlock() - no memory for the %u-byte block of directory %s",
                   static_cast<unsigned>(size), Shown(dirName));
    return false;
  }
  if (size == 0) return true;
  if (file.Read(pos, 0, size, out.data()) != size) {
    report.Problem("ERROR - RezFormat_ReadBlock() - short read of the block of directory %s at %u, %u bytes",
                   Shown(dirName), static_cast<unsigned>(pos), static_cast<unsigned>(size));
    return false;
  }
  return true;
}

const CRezTreeDir* CRezTreeDir::FindDir(const char* dirName) const {
  for (const CRezTreeDir& d : dirs)
    if (RezHash_NamesEqual(d.name.c_str(), dirName, true)) return &d;
  return nullptr;
}

// The type must match exactly and the name ignoring case, so items sharing a name but not a type
// stay distinct. The result points into items and is null when nothing matches.
const CRezTreeItem* CRezTreeDir::FindItem(const char* itemName, DWORD type) const {
  for (const CRezTreeItem& i : items)
    if (i.dwType == type && RezHash_NamesEqual(i.name.c_str(), itemName, true)) return &i;
  return nullptr;
}

namespace {

// Builds a key that is equal for names differing only in ASCII case. The type takes a fixed four
// bytes in front, so type and name cannot run into each other.
std::string ItemKey(const char* name, DWORD type) {
  std::string key(4, '\0');
  RezLE_Put32(reinterpret_cast<BYTE*>(key.data()), type);
  for (const char* c = name; *c; ++c) key += (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 32) : *c;
  return key;
}

void ReadDir(CBaseRezFile& file, CRezBlockGuard& guard, CRezTreeDir& dir, int depth, CRezReadReport& report) {
  if (dir.dwSize == 0) return;
  // The root is exempt: at position 0 it goes on to Admit, which reports a block inside the
  // header.
  if (dir.dwPos == 0 && depth > 0) return;  // a sub-directory without a block is empty
  if (!guard.Admit(dir.dwPos, dir.dwSize, depth, dir.name.c_str(), report)) return;
  std::vector<BYTE> block;
  if (!RezFormat_ReadBlock(file, dir.dwPos, dir.dwSize, dir.name.c_str(), block, report)) return;

  std::unordered_set<std::string> seen;
  CRezBlockParser parser(block.data(), dir.dwSize);
  CRezEntry e;
  CRezBlockParser::EResult r;
  while ((r = parser.Next(e)) == CRezBlockParser::kEntry) {
    if (e.IsDir()) {
      CRezTreeDir* sub = nullptr;
      for (CRezTreeDir& d : dir.dirs)
        if (RezHash_NamesEqual(d.name.c_str(), e.pszName, true)) sub = &d;
      if (!sub) {
        dir.dirs.emplace_back();
        sub = &dir.dirs.back();
        sub->name = e.pszName;
      }
      // A repeated directory name overwrites the earlier values, so the last entry counts, whereas
      // for items the first one does.
      sub->dwPos = e.dwPos;
      sub->dwSize = e.dwSize;
      sub->dwTime = e.dwTime;
      continue;
    }
    // This check comes before the duplicate test so that an item that does not fit cannot claim
    // its name; a later entry of the same name and type can still be kept.
    if (!guard.ItemFits(e, dir.name.c_str(), report)) continue;
    if (!seen.insert(ItemKey(e.pszName, e.dwType)).second) continue;  // the first of a name and type wins
    dir.items.push_back(CRezTreeItem{e.pszName, e.dwType, e.dwPos, e.dwSize, e.dwTime});
  }
  if (r == CRezBlockParser::kMalformed)
    report.Problem(
        "ERROR - RezArchive_ReadTree() - malformed entry at byte %u of the block of directory %s; rest of the "
        "block ignored",
        static_cast<unsigned>(parser.GetFailedAt()), Shown(dir.name.c_str()));
  // The block is released before descending, so a deep tree does not hold one block per level. The
  // tree has its own copies of the names by now; the parser and the entry must not be used any
  // more.
  block.clear();
  block.shrink_to_fit();
  // Descent waits for the whole block, since a later duplicate entry may still change where a
  // sub-directory lies.
  for (CRezTreeDir& sub : dir.dirs) ReadDir(file, guard, sub, depth + 1, report);
}

}  // namespace

bool RezArchive_ReadTree(CBaseRezFile& file, bool mainArchive, CRezHeader& header, CRezTreeDir& root,
                         CRezReadReport& report) {
  root = CRezTreeDir();
  BYTE bytes[kRezHeaderSize];
  if (file.Read(0, 0, kRezHeaderSize, bytes) != kRezHeaderSize) {
    report.Problem("ERROR - RezArchive_ReadTree() - the archive is shorter than its %u-byte header",
                   static_cast<unsigned>(kRezHeaderSize));
    return false;
  }
  RezFormat_ParseHeader(bytes, header);
  // The marks and version are checked only for a main archive; any other header is taken as it
  // comes.
  if (mainArchive && !RezFormat_IsMainHeader(header)) {
    report.Problem("ERROR - RezArchive_ReadTree() - not an archive: header marks or version %u wrong",
                   static_cast<unsigned>(header.dwVersion));
    return false;
  }
  ULONGLONG length = 0;
  const bool known = file.GetLength(length);
  CRezBlockGuard guard(known, length);
  root.dwPos = header.dwRootPos;
  root.dwSize = header.dwRootSize;
  root.dwTime = header.dwRootTime;
  ReadDir(file, guard, root, 0, report);
  // True means the header was accepted; directories may still have been skipped, which shows in
  // the report's bComplete.
  return true;
}
