// The application's preference store: one flat map of text keys to text values, kept in
// one file and rewritten through a temporary file and an atomic rename on every change. A copy
// of every file written is kept beside it, so a file damaged later on the disk is read back
// from the copy, or as far as its entries still read.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class CPrefStore {
 public:
  // The store kept in the file the provider names (asked again on every call, so a
  // changed $XDG_CONFIG_HOME takes effect at once).
  explicit CPrefStore(std::function<std::string()> pathProvider);

  // The game's store: $XDG_CONFIG_HOME/ardenvale4/preferences (~/.config by default).
  static CPrefStore& Application();
  static std::string DefaultPath();

  // True and the value when the key is stored. Sees every earlier Set of this process
  // and, once its file changed, the writes of other processes.
  bool Get(const std::string& key, std::string* value);
  // Stores the value and rewrites the file; true when it reached the disk. A failed
  // write keeps the value for this process and records the reason in LastError.
  bool Set(const std::string& key, const std::string& value);
  // Removes the key and rewrites the file; true when the file holds the change (also when
  // the key was not stored).
  bool Remove(const std::string& key);
  // Every stored key (with the changes of an open batch), in sorted order.
  std::vector<std::string> Keys();

  // Between BeginBatch and the matching EndBatch, Set and Remove only collect their changes
  // (Get already sees them); EndBatch writes them all in one rewrite of the file, merged into
  // what the file holds then. Batches nest; only the outermost EndBatch writes. EndBatch
  // answers as Set does.
  void BeginBatch();
  bool EndBatch();

  // Why the last load or write failed (a damaged file, a folder that cannot be made);
  // empty when it did not.
  std::string LastError() const;
  // The reason the last write failed ("cannot write <path>: No space left on device"); empty once
  // a write succeeds. Unlike LastError, a file that could not be read is not a write failure.
  std::string LastWriteError() const;
  std::string Path() const;
  // Where the copy of the last good file is kept: the store's file with ".last-good" added.
  static std::string CopyPathOf(const std::string& path);

  // How the last load of a damaged file got its values: whole from the kept copy, or the entries
  // of the damaged file (or of a damaged copy) that still read. Told once: Take clears it.
  struct Recovery {
    enum Kind { kNone, kFromCopy, kSalvaged, kNothing };
    Kind kind = kNone;
    size_t entries = 0;      // the values the store now holds
    std::string keptAside;   // where the damaged file went once the store wrote again; else empty
  };
  Recovery TakeRecovery();

  // The file form of a map, and back. Parse answers false for a damaged text.
  static std::string Serialize(const std::map<std::string, std::string>& values);
  static bool Parse(const std::string& text, std::map<std::string, std::string>* values,
                    std::string* error);
  // The entries of a damaged text that still read: every whole entry line before the closing
  // line whose key and value unescape and whose key names a section ("Section:Key"). The count.
  static size_t Salvage(const std::string& text, std::map<std::string, std::string>* values);

 private:
  struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const FileId&) const = default;
  };
  static FileId Identify(const std::string& path);
  void RefreshLocked();
  // Applies the changes (a missing value removes the key) to the file under its lock.
  bool CommitLocked(const std::map<std::string, std::optional<std::string>>& changes);
  bool WriteLocked();  // m_values to m_path; the caller holds both locks
  // Once per store file, on its first use: removes the temporaries that killed writers left,
  // when no writer holds the file lock.
  void SweepOnOpen();
  void SetError(std::string error);

  std::function<std::string()> m_pathProvider;
  mutable std::mutex m_mutex;
  std::string m_path;
  std::string m_sweptPath;  // the store file whose stale temporaries are gone
  FileId m_loadedId;
  bool m_loaded = false;
  bool m_damaged = false;  // the file on disk could not be read: keep it aside before replacing
  Recovery m_recovery;
  std::map<std::string, std::string> m_values;
  std::string m_error;
  std::string m_writeError;
  int m_nBatchDepth = 0;
  std::map<std::string, std::optional<std::string>> m_pending;  // the open batch's changes
};

// Holds a batch of the store open for its scope.
class CPrefBatch {
 public:
  explicit CPrefBatch(CPrefStore& store) : m_store(store) { m_store.BeginBatch(); }
  ~CPrefBatch() { m_store.EndBatch(); }
  CPrefBatch(const CPrefBatch&) = delete;
  CPrefBatch& operator=(const CPrefBatch&) = delete;

 private:
  CPrefStore& m_store;
};
