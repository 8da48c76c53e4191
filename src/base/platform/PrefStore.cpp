// The preference file: a header line, one escaped "key=value" line per entry, and a
// closing line with the entry count and a CRC-32, so a damaged file is recognised.
#include "base/platform/PrefStore.h"

#include "base/platform/AtomicFile.h"
#include "base/platform/InputFile.h"
#include "base/platform/Path.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char kHeader[] = "ardenvale4 preferences 1\n";
const char kTrailer[] = "end ";

void Escape(const std::string& in, std::string* out) {
  static const char kHex[] = "0123456789abcdef";
  for (unsigned char c : in) {
    if (c == '\\' || c == '=') {
      out->push_back('\\');
      out->push_back(static_cast<char>(c));
    } else if (c < 0x20 || c == 0x7F) {
      out->append("\\x");
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 15]);
    } else {
      out->push_back(static_cast<char>(c));
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Unescapes up to an unescaped '=' (when stopAtEquals) or the end; false on a bad escape.
bool Unescape(const std::string& line, size_t* pos, bool stopAtEquals, std::string* out) {
  while (*pos < line.size()) {
    const char c = line[*pos];
    if (c == '=' && stopAtEquals) return true;
    if (c != '\\') {
      out->push_back(c);
      ++*pos;
      continue;
    }
    if (*pos + 1 >= line.size()) return false;
    const char e = line[*pos + 1];
    if (e == '\\' || e == '=') {
      out->push_back(e);
      *pos += 2;
    } else if (e == 'x' && *pos + 3 < line.size() && HexDigit(line[*pos + 2]) >= 0 &&
               HexDigit(line[*pos + 3]) >= 0) {
      out->push_back(static_cast<char>(HexDigit(line[*pos + 2]) * 16 + HexDigit(line[*pos + 3])));
      *pos += 4;
    } else {
      return false;
    }
  }
  return !stopAtEquals;
}

uint32_t Crc(const std::string& text, size_t length) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(length)));
}

// A preference file holds a few hundred short entries; one far larger is not one.
constexpr uint64_t kMaxStoreBytes = 16u << 20;

bool ReadWhole(const std::string& path, std::string* text, std::string* error) {
  if (InputFile_ReadAll(path.c_str(), kMaxStoreBytes, text, error)) return true;
  *error = "cannot read " + *error;
  return false;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Holds an exclusive lock on the store's lock file, so two processes never interleave
// their read-modify-write of the same store. Every writer holds it while its temporary
// file exists. Without wait, the lock is taken only when nobody holds it.
class FileLock {
 public:
  explicit FileLock(const std::string& path, bool wait = true) {
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd >= 0) m_held = flock(m_fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0;
  }
  ~FileLock() {
    if (m_fd >= 0) close(m_fd);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return m_held; }

 private:
  int m_fd = -1;
  bool m_held = false;
};

std::string LockPathOf(const std::string& path) { return FolderOf(path) + "/.preferences.lock"; }

// Earlier writers of the store named their temporaries "<file>.XXXXXX". One is told from a
// user's own file of a like name by mkstemp's mix of characters (not lower-case letters
// alone) and by its text, which is empty or begins as a store does.
bool IsOldTemporary(const std::string& folder, const std::string& name, const std::string& base) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  if (name.size() != base.size() + 7 || name.compare(0, base.size() + 1, base + ".") != 0) return false;
  const std::string random = name.substr(base.size() + 1);
  if (random.find_first_not_of(kChars) != std::string::npos ||
      random.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
    return false;
  struct stat st;
  const std::string full = folder + "/" + name;
  if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string text, error;
  if (!ReadWhole(full, &text, &error)) return false;
  const size_t n = std::min(text.size(), std::strlen(kHeader));
  return text.compare(0, n, kHeader, n) == 0;
}

// Removes what writers of the store at path left when they were killed before their rename.
// The caller holds the store's lock, so none of them is still writing.
void RemoveStaleTemporaries(const std::string& path) {
  AtomicFile_RemoveTemporaries(path.c_str());
  AtomicFile_RemoveTemporaries(CPrefStore::CopyPathOf(path).c_str());
  const std::string folder = FolderOf(path);
  const std::string base = path.substr(path.rfind('/') + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    if (IsOldTemporary(folder, e->d_name, base)) unlink((folder + "/" + e->d_name).c_str());
  }
  closedir(dir);
}
}  // namespace

CPrefStore::CPrefStore(std::function<std::string()> pathProvider)
    : m_pathProvider(std::move(pathProvider)) {}

std::string CPrefStore::DefaultPath() {
  std::string config;
  return Path_GetConfigFolder(config) ? config + "ardenvale4/preferences" : std::string();
}

CPrefStore& CPrefStore::Application() {
  static CPrefStore store(&CPrefStore::DefaultPath);
  return store;
}

std::string CPrefStore::Serialize(const std::map<std::string, std::string>& values) {
  std::string text = kHeader;
  for (const auto& [key, value] : values) {
    Escape(key, &text);
    text.push_back('=');
    Escape(value, &text);
    text.push_back('\n');
  }
  char trailer[64];
  std::snprintf(trailer, sizeof trailer, "%s%zu %08x\n", kTrailer, values.size(), Crc(text, text.size()));
  return text + trailer;
}

bool CPrefStore::Parse(const std::string& text, std::map<std::string, std::string>* values,
                       std::string* error) {
  values->clear();
  const size_t headerLen = std::strlen(kHeader);
  if (text.compare(0, headerLen, kHeader) != 0) {
    *error = "unknown or damaged header";
    return false;
  }
  size_t pos = headerLen;
  for (;;) {
    const size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) {
      *error = "file ends without its closing line (cut short?)";
      return false;
    }
    const std::string line = text.substr(pos, eol - pos);
    // Entry lines always hold an unescaped '='; the closing line never does.
    if (line.compare(0, std::strlen(kTrailer), kTrailer) == 0 && line.find('=') == std::string::npos) {
      size_t count = 0;
      unsigned crc = 0;
      char extra = 0;
      if (std::sscanf(line.c_str() + std::strlen(kTrailer), "%zu %8x%c", &count, &crc, &extra) != 2 ||
          eol + 1 != text.size()) {
        *error = "damaged closing line";
        return false;
      }
      if (count != values->size() || crc != Crc(text, pos)) {
        *error = "entry count or checksum does not match";
        return false;
      }
      return true;
    }
    size_t at = 0;
    std::string key, value;
    if (!Unescape(line, &at, true, &key) || (++at, !Unescape(line, &at, false, &value))) {
      *error = "damaged entry line";
      return false;
    }
    (*values)[key] = value;
    pos = eol + 1;
  }
}

size_t CPrefStore::Salvage(const std::string& text, std::map<std::string, std::string>* values) {
  values->clear();
  // The first line is the header, whatever became of it; a last line without its end may be cut.
  size_t pos = text.find('\n');
  while (pos != std::string::npos && pos + 1 < text.size()) {
    const size_t start = pos + 1;
    pos = text.find('\n', start);
    if (pos == std::string::npos) break;
    const std::string line = text.substr(start, pos - start);
    if (line.compare(0, std::strlen(kTrailer), kTrailer) == 0 && line.find('=') == std::string::npos) break;
    size_t at = 0;
    std::string key, value;
    if (!Unescape(line, &at, true, &key) || (++at, !Unescape(line, &at, false, &value))) continue;
    const size_t colon = key.find(':');
    if (colon == 0 || colon == std::string::npos || colon + 1 == key.size()) continue;
    (*values)[key] = value;
  }
  return values->size();
}

std::string CPrefStore::CopyPathOf(const std::string& path) { return path + ".last-good"; }

CPrefStore::FileId CPrefStore::Identify(const std::string& path) {
  FileId id;
  struct stat st;
  if (path.empty()) return id;
  if (stat(path.c_str(), &st) != 0) {
    // Something that cannot even be looked at (a link loop) is read, so its reason is reported.
    id.exists = errno != ENOENT && errno != ENOTDIR;
    return id;
  }
  id.exists = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  id.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return id;
}

void CPrefStore::SetError(std::string error) {
  if (!error.empty() && error != m_error)
    std::fprintf(stderr, "preferences: %s\n", error.c_str());
  m_error = std::move(error);
}

void CPrefStore::RefreshLocked() {
  const std::string path = m_pathProvider();
  const FileId id = Identify(path);
  if (m_loaded && path == m_path && id == m_loadedId) return;
  m_path = path;
  m_loadedId = id;
  m_loaded = true;
  m_damaged = false;
  m_values.clear();
  if (!id.exists) return;
  std::string text, error;
  if (ReadWhole(path, &text, &error) && Parse(text, &m_values, &error)) return;
  m_damaged = true;
  // The copy written beside the file holds what the file held when it was last written whole.
  std::string copyText, copyError;
  const bool copyRead = ReadWhole(CopyPathOf(path), &copyText, &copyError);
  std::map<std::string, std::string> copy;
  if (copyRead && Parse(copyText, &copy, &copyError)) {
    m_values = std::move(copy);
    m_recovery = {Recovery::kFromCopy, m_values.size(), {}};
    SetError(path + " is unreadable (" + error + "); its values are read from the copy " + CopyPathOf(path) +
             ", and the damaged file is kept aside on the next change");
    return;
  }
  // Without a good copy, whatever entries still read are kept: the damaged file's, else the copy's.
  if (Salvage(text, &m_values) == 0 && copyRead) Salvage(copyText, &m_values);
  m_recovery = {m_values.empty() ? Recovery::kNothing : Recovery::kSalvaged, m_values.size(), {}};
  SetError(path + " is unreadable (" + error + "); " +
           (m_values.empty() ? std::string("starting from empty preferences")
                             : std::to_string(m_values.size()) + " entries that still read are kept") +
           ", the file is kept aside on the next change");
}

bool CPrefStore::WriteLocked() {
  if (m_damaged) {
    // Keep the unreadable file for the user instead of overwriting it.
    std::string aside = m_path + ".damaged";
    for (int n = 1; access(aside.c_str(), F_OK) == 0 && n < 1000; ++n)
      aside = m_path + ".damaged." + std::to_string(n);
    if (std::rename(m_path.c_str(), aside.c_str()) != 0) {
      SetError("cannot keep the damaged " + m_path + " aside: " + std::strerror(errno));
      m_writeError = m_error;
      return false;
    }
    m_damaged = false;
    if (m_recovery.kind != Recovery::kNone) m_recovery.keptAside = aside;
  }
  const std::string text = Serialize(m_values);
  if (!AtomicFile_Write(m_path.c_str(), text.data(), text.size())) {
    SetError("cannot write " + m_path + ": " + std::strerror(errno));
    m_writeError = m_error;
    return false;
  }
  // The copy is only ever a file written whole; one that cannot be written now leaves the last.
  const std::string copy = CopyPathOf(m_path);
  if (!AtomicFile_Write(copy.c_str(), text.data(), text.size()))
    std::fprintf(stderr, "preferences: cannot write the copy %s: %s\n", copy.c_str(), std::strerror(errno));
  m_loadedId = Identify(m_path);
  m_error.clear();
  m_writeError.clear();
  return true;
}

void CPrefStore::SweepOnOpen() {
  const std::string path = m_pathProvider();
  if (path.empty() || path == m_sweptPath) return;
  // A reader does not wait for a writer: while one writes, the sweep waits for a later call.
  FileLock fileLock(LockPathOf(path), false);
  if (!fileLock.Held()) return;
  RemoveStaleTemporaries(path);
  m_sweptPath = path;
}

bool CPrefStore::Get(const std::string& key, std::string* value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SweepOnOpen();
  const auto pending = m_pending.find(key);
  if (pending != m_pending.end()) {
    if (!pending->second) return false;
    if (value) *value = *pending->second;
    return true;
  }
  RefreshLocked();
  const auto it = m_values.find(key);
  if (it == m_values.end()) return false;
  if (value) *value = it->second;
  return true;
}

bool CPrefStore::CommitLocked(const std::map<std::string, std::optional<std::string>>& changes) {
  const auto apply = [&] {
    for (const auto& [key, value] : changes) {
      if (value)
        m_values[key] = *value;
      else
        m_values.erase(key);
    }
  };
  const std::string path = m_pathProvider();
  if (path.empty()) {
    RefreshLocked();
    apply();
    SetError("no home folder: preferences are kept in memory only");
    return false;
  }
  const std::string folder = FolderOf(path);
  if (!Path_MakeFolders(folder)) {
    // The reason is the folder's: taken before the refresh below can change errno.
    const int why = errno;
    RefreshLocked();
    apply();
    SetError("cannot create " + folder + ": " + std::strerror(why));
    m_writeError = m_error;
    return false;
  }
  // A change to what the file already holds is no change: nothing is written.
  RefreshLocked();
  if (!m_damaged && m_loadedId.exists) {
    bool same = true;
    for (const auto& [key, value] : changes) {
      const auto it = m_values.find(key);
      same = same && (value ? it != m_values.end() && it->second == *value : it == m_values.end());
    }
    if (same) return true;
  }
  // Under the lock another process's write is either wholly before or wholly after ours.
  FileLock fileLock(LockPathOf(path));
  if (path != m_sweptPath) {
    RemoveStaleTemporaries(path);
    m_sweptPath = path;
  }
  RefreshLocked();
  apply();
  return WriteLocked();
}

bool CPrefStore::Set(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nBatchDepth > 0) {
    m_pending[key] = value;
    return true;
  }
  return CommitLocked({{key, value}});
}

bool CPrefStore::Remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nBatchDepth > 0) {
    m_pending[key] = std::nullopt;
    return true;
  }
  return CommitLocked({{key, std::nullopt}});
}

std::vector<std::string> CPrefStore::Keys() {
  std::lock_guard<std::mutex> lock(m_mutex);
  RefreshLocked();
  std::map<std::string, bool> present;
  for (const auto& entry : m_values) present[entry.first] = true;
  for (const auto& [key, value] : m_pending) present[key] = value.has_value();
  std::vector<std::string> keys;
  for (const auto& [key, here] : present)
    if (here) keys.push_back(key);
  return keys;
}

void CPrefStore::BeginBatch() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_nBatchDepth;
}

bool CPrefStore::EndBatch() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nBatchDepth == 0 || --m_nBatchDepth > 0) return true;
  if (m_pending.empty()) return true;
  std::map<std::string, std::optional<std::string>> changes;
  changes.swap(m_pending);
  return CommitLocked(changes);
}

std::string CPrefStore::LastError() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_error;
}

std::string CPrefStore::LastWriteError() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_writeError;
}

CPrefStore::Recovery CPrefStore::TakeRecovery() {
  std::lock_guard<std::mutex> lock(m_mutex);
  RefreshLocked();
  Recovery recovery = m_recovery;
  m_recovery = {};
  return recovery;
}

std::string CPrefStore::Path() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_path;
}
