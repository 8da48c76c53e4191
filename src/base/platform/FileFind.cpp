// Folder search over the sorted listings of the path resolver, and the catalogue look-up over stat.
#include "base/platform/FileFind.h"

#include <sys/stat.h>

#include <cstring>

#include "base/fen/FenStrnCopy.h"

// Uses stat, which follows symbolic links, so a link to a folder counts as a folder. Every stat
// failure comes back as fnfErr, whatever its cause, and *info is written only on success.
int32_t GetCatInfoNoName(const char* folderPath, const char* name, CatInfo* info) {
  if (!folderPath || !info) return paramErr;
  const std::string path = (name && name[0]) ? Path_Join(folderPath, name) : std::string(folderPath);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return fnfErr;
  info->isDirectory = S_ISDIR(st.st_mode);
  info->dataSize = info->isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
  info->modifiedTime = static_cast<int64_t>(st.st_mtime);
  return noErr;
}

// Walks name and pattern together without backtracking. "a.txt" fits "*.txt": the star absorbs
// "a", the dot ends it, and "txt" matches literally. "a.b.txt" does not, because the star ends at
// the first dot and "b" then meets "t".
bool checkWildcardFit(const char* name, const char* pattern) {
  const char* n = name;
  const char* p = pattern;
  while (*n) {
    if (*n == *p) {
      ++n;
      ++p;
    } else if (*p != '*') {
      return false;
    } else {
      // Skips the star and the character that ended it, since that character of the name is
      // consumed here too. After a trailing star p[1] is the terminator, which no name character
      // equals, so p stays on the star.
      if (*n == p[1]) p += 2;
      ++n;
    }
  }
  if (*p == 0) return true;
  if (p[0] == '*' && p[1] == 0) return true;
  // A name without a dot, such as "README", leaves p at the start of "*.*".
  return p[0] == '*' && p[1] == '.' && p[2] == '*' && p[3] == 0;
}

CFileFind::CFileFind() : m_nCurrent(-1) {
  m_szCurrentName[0] = 0;
  m_szPattern[0] = 0;
}

// Clears the previous search before any check, so after a failure FindNextFile finds no items and
// returns FALSE.
BOOL CFileFind::FindFile(const char* path) {
  m_nCurrent = -1;
  m_items.clear();
  m_folder.clear();
  m_szCurrentName[0] = 0;
  if (!path) return FALSE;
  const char* slash = strrchr(path, '/');
  if (!slash || slash == path) return FALSE;
  const size_t folderLength = static_cast<size_t>(slash - path) + 1;
  const char* pattern = slash + 1;
  if (folderLength > static_cast<size_t>(kMaxFolder) || strlen(pattern) > static_cast<size_t>(kMaxPattern))
    return FALSE;
  std::string folder(path, folderLength);
  std::vector<PathEntry> items;
  if (!Path_ListFolder(folder, items) || items.empty()) return FALSE;
  m_items = std::move(items);
  m_folder = std::move(folder);
  fen_strncpy(m_szPattern, pattern, sizeof m_szPattern);
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  while (m_nCurrent + 1 < static_cast<int32_t>(m_items.size())) {
    ++m_nCurrent;
    m_szCurrentName[0] = 0;
    const std::string& name = m_items[static_cast<size_t>(m_nCurrent)].name;
    // A name too long for the name buffer cannot be handed out whole: skip it like a nameless item.
    if (name.empty() || name.size() > static_cast<size_t>(kMaxName)) continue;
    GetFileName(m_szCurrentName);
    if (checkWildcardFit(m_szCurrentName, m_szPattern)) return TRUE;
  }
  // Parks the index past the end, so IsDirectory and GetFilePath see no current item and further
  // calls keep returning FALSE.
  m_nCurrent = static_cast<int32_t>(m_items.size());
  m_szCurrentName[0] = 0;
  return FALSE;
}

BOOL CFileFind::IsDirectory() const {
  if (m_nCurrent < 0 || m_nCurrent >= static_cast<int32_t>(m_items.size())) return FALSE;
  return m_items[static_cast<size_t>(m_nCurrent)].isDirectory ? TRUE : FALSE;
}

// Leaves the buffer untouched when there is no current item or its name is too long, so a caller
// that needs an empty result must clear it first, as FindNextFile does.
char* CFileFind::GetFileName(char* buffer) const {
  if (!buffer) return buffer;
  if (m_nCurrent < 0 || m_nCurrent >= static_cast<int32_t>(m_items.size())) return buffer;
  const std::string& name = m_items[static_cast<size_t>(m_nCurrent)].name;
  if (name.size() > static_cast<size_t>(kMaxName)) return buffer;
  fen_strncpy(buffer, name.c_str(), kMaxName + 1);
  return buffer;
}

char* CFileFind::GetFilePath(char* buffer, int size) const {
  if (!buffer || size <= 0) return buffer;
  buffer[0] = 0;
  const CString path = GetFilePath();
  // Strictly less, to leave room for the terminator: a size of 12 takes at most 11 characters.
  if (path.GetLength() < size) fen_strncpy(buffer, path, static_cast<size_t>(size));
  return buffer;
}

CString CFileFind::GetFilePath() const {
  if (m_nCurrent < 0 || m_nCurrent >= static_cast<int32_t>(m_items.size())) return CString();
  const std::string path = m_folder + m_items[static_cast<size_t>(m_nCurrent)].name;
  return CString(path.c_str(), static_cast<int>(path.size()));
}
