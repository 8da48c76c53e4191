// Deterministic archive writer: layout of blocks and data, header, and the atomic file write.
#include "base/rez/RezPack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include "base/platform/InputFile.h"
#include "base/platform/Path.h"
#include "base/rez/RezFile.h"
#include "base/rez/RezFormat.h"

namespace {

constexpr size_t kMaxNameLength = 1022;  // a name of 1023 characters cannot be addressed

// Only the bytes a to z change, 'a' (97) becoming 'A' (65), so the result does not depend on the
// locale.
std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

// ScanInto and Prepare both call this, because a tree handed to RezPack_Build or RezPack_WriteFile
// need not come from a scan.
bool CheckName(const std::string& name, const std::string& where, std::string& error) {
  if (name.empty()) {
    error = where + ": empty name";
    return false;
  }
  if (name.size() > kMaxNameLength) {
    error = where + ": name longer than " + std::to_string(kMaxNameLength) + " characters";
    return false;
  }
  for (char c : name)
    if (!RezFormat_IsNameChar(c)) {
      error = where + ": the name holds a character that separates path components; use only letters, digits, "
                      "space and !\"#$%&'()*+,-.";
      return false;
    }
  return true;
}

bool ScanInto(const std::string& folder, const std::string& shown, CRezPackDir& dir, int depth,
              std::string& error) {
  // The root has depth 0, so folders up to kRezMaxDirDepth levels below it are accepted.
  if (depth > kRezMaxDirDepth) {
    error = shown + ": folders nest too deeply";
    return false;
  }
  std::vector<PathEntry> entries;
  if (!Path_ListFolder(folder, entries)) {
    error = shown + ": cannot list the folder";
    return false;
  }
  // Both sets cover a single folder; the same name may appear again in another one.
  std::set<std::string> dirNames;
  std::set<std::pair<std::string, DWORD>> itemKeys;
  for (const PathEntry& e : entries) {
    if (e.name[0] == '.') continue;
    const std::string where = shown.empty() ? e.name : shown + "/" + e.name;
    const std::string path = Path_Join(folder, e.name);
    // Only real folders and regular files count: a link to a folder could make the scan loop.
    struct stat st, lst;
    // stat follows a link and lstat describes the link itself. An entry that fails either call,
    // such as a dangling link, is skipped without an error.
    if (stat(path.c_str(), &st) != 0 || lstat(path.c_str(), &lst) != 0) continue;
    if (S_ISDIR(st.st_mode) && S_ISLNK(lst.st_mode)) continue;
    // A link to a regular file gets this far and is packed with its target's contents and size.
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    if (S_ISDIR(st.st_mode)) {
      const std::string name = Upper(e.name);
      if (!CheckName(name, where, error)) return false;
      if (!dirNames.insert(name).second) {
        error = where + ": another folder has the same name once upper-cased";
        return false;
      }
      dir.dirs.emplace_back();
      dir.dirs.back().name = name;
      // The reference to the new child stays valid during the recursion, which adds only to the
      // child's own vectors.
      if (!ScanInto(path, where, dir.dirs.back(), depth + 1, error)) return false;
      continue;
    }
    // The last dot splits the name: "a.b.txt" gives item A.B with extension TXT. Without a dot,
    // substr(0, npos) keeps the whole name and the type is 0.
    const size_t dot = e.name.rfind('.');
    const std::string base = Upper(e.name.substr(0, dot));
    const std::string ext = dot == std::string::npos ? "" : Upper(e.name.substr(dot + 1));
    if (!CheckName(base, where, error)) return false;
    if (ext.size() > 4) {
      error = where + ": extension longer than four characters";
      return false;
    }
    CRezPackItem item;
    item.name = base;
    item.dwType = RezFormat_StrToType(ext.c_str());
    item.sourcePath = path;
    item.size = static_cast<ULONGLONG>(st.st_size);
    // The type is part of the key, so READ.TXT and READ.DAT can share a folder.
    if (!itemKeys.insert({base, item.dwType}).second) {
      error = where + ": another file has the same name and extension once upper-cased";
      return false;
    }
    dir.items.push_back(std::move(item));
  }
  return true;
}

// A sorted copy of the tree with the layout worked out.
struct Node {
  // Nodes point into the caller's tree, which must stay alive and unchanged until the data has
  // been emitted.
  const CRezPackDir* dir;
  std::vector<Node> dirs;
  std::vector<const CRezPackItem*> items;
  DWORD blockPos = 0, blockSize = 0;
  // Runs parallel to items: itemPos[k] is the archive position of items[k]'s data.
  std::vector<DWORD> itemPos;
};

// Checks the tree and works out each block's size from its own entries; positions have to wait for
// Layout, which needs every size first.
bool Prepare(const CRezPackDir& dir, Node& node, const std::string& shown, int depth, std::string& error) {
  if (depth > kRezMaxDirDepth) {
    error = shown + ": directories nest too deeply";
    return false;
  }
  node.dir = &dir;
  std::vector<const CRezPackDir*> dirs;
  for (const CRezPackDir& d : dir.dirs) dirs.push_back(&d);
  std::sort(dirs.begin(), dirs.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const CRezPackItem& i : dir.items) node.items.push_back(&i);
  std::sort(node.items.begin(), node.items.end(),
            [](auto* a, auto* b) { return a->name != b->name ? a->name < b->name : a->dwType < b->dwType; });
  ULONGLONG block = 0;
  for (size_t k = 0; k < dirs.size(); ++k) {
    const std::string where = shown + "\\" + dirs[k]->name;
    if (!CheckName(dirs[k]->name, where, error)) return false;
    if (k > 0 && Upper(dirs[k]->name) == Upper(dirs[k - 1]->name)) {
      error = where + ": directory named twice";
      return false;
    }
    // This must equal what Layout writes for the entry: four 32-bit fields, the name and its
    // terminating zero. A mismatch would make blocks overlap or leave gaps.
    block += kRezDirEntryFixed + dirs[k]->name.size() + 1;
  }
  for (size_t k = 0; k < node.items.size(); ++k) {
    const CRezPackItem* i = node.items[k];
    const std::string where = shown + "\\" + i->name;
    if (!CheckName(i->name, where, error)) return false;
    // The low byte of a type code is its last character. A code of 0 means no extension and
    // passes, while 0x54585400 is refused.
    if ((i->dwType & 0xFF) == 0 && i->dwType != 0) {
      error = where + ": type code with an empty last character";
      return false;
    }
    // Names that differ only in case can sort apart, as A, B, a do, so each item is compared with
    // all those before it.
    for (size_t j = 0; j < k; ++j)
      if (node.items[j]->dwType == i->dwType && Upper(node.items[j]->name) == Upper(i->name)) {
        error = where + ": item named twice";
        return false;
      }
    // The 2 covers two terminating zeros, one for the name and one for the empty description.
    block += kRezItemEntryFixed + i->name.size() + 2;
  }
  if (block > 0xFFFFFFFFull) {
    error = shown + ": directory block too large";
    return false;
  }
  node.blockSize = static_cast<DWORD>(block);
  node.dirs.resize(dirs.size());
  for (size_t k = 0; k < dirs.size(); ++k)
    if (!Prepare(*dirs[k], node.dirs[k], shown + "\\" + dirs[k]->name, depth + 1, error)) return false;
  return true;
}

// Parents come before their children. Layout and EmitData must share this order, since data is
// written without seeking and has to land at the positions already recorded.
void PreOrder(Node& node, const std::function<void(Node&)>& visit) {
  visit(node);
  for (Node& d : node.dirs) PreOrder(d, visit);
}

ULONGLONG ItemSize(const CRezPackItem& i) { return i.sourcePath.empty() ? i.data.size() : i.size; }

// Header and blocks (everything before the first item's data) plus the root of the layout.
bool Layout(const CRezPackDir& root, const char* title, Node& tree, std::vector<BYTE>& head, std::string& error) {
  // Works in passes: Prepare gives sizes, the first walk places blocks, the second places data and
  // the third writes entries. A parent's entry holds its child's position, so placing must finish
  // before writing starts.
  if (!Prepare(root, tree, "", 0, error)) return false;
  CRezHeader h;
  ULONGLONG cursor = kRezHeaderSize;
  PreOrder(tree, [&](Node& n) {
    // An empty directory takes no space and gets position 0. If the cast drops high bits, cursor
    // is already past 4 GB and Layout fails below before the position is used.
    n.blockPos = n.blockSize ? static_cast<DWORD>(cursor) : 0;
    cursor += n.blockSize;
  });
  const ULONGLONG blocksEnd = cursor;
  PreOrder(tree, [&](Node& n) {
    for (const CRezPackItem* i : n.items) {
      n.itemPos.push_back(static_cast<DWORD>(cursor));
      cursor += ItemSize(*i);
      if (cursor > 0xFFFFFFFFull) cursor = 0x100000000ull;  // reported below; keeps positions from wrapping
    }
  });
  if (cursor > 0xFFFFFFFFull) {
    error = "the archive would exceed 4 GB";
    return false;
  }
  head.assign(static_cast<size_t>(blocksEnd), 0);
  PreOrder(tree, [&](Node& n) {
    // For an empty root this points at the header, but there are no entries to write through it.
    BYTE* p = head.data() + n.blockPos;
    auto put32 = [&](DWORD v) {
      RezLE_Put32(p, v);
      p += 4;
    };
    auto putStr = [&](const std::string& s) {
      std::memcpy(p, s.c_str(), s.size() + 1);
      p += s.size() + 1;
    };
    for (const Node& d : n.dirs) {
      put32(kRezDirEntryKind);
      put32(d.blockPos);
      put32(d.blockSize);
      put32(0);
      putStr(d.dir->name);
      // The recorded maximum counts the terminating zero: a longest name of 8 characters gives 9.
      h.dwMaxDirName = std::max<DWORD>(h.dwMaxDirName, static_cast<DWORD>(d.dir->name.size() + 1));
    }
    for (size_t k = 0; k < n.items.size(); ++k) {
      const CRezPackItem& i = *n.items[k];
      put32(0);  // item kind
      put32(n.itemPos[k]);
      put32(static_cast<DWORD>(ItemSize(i)));
      put32(0);  // time
      put32(0);  // id
      put32(i.dwType);
      put32(0);  // no keys
      putStr(i.name);
      putStr("");  // no description
      h.dwMaxItemName = std::max<DWORD>(h.dwMaxItemName, static_cast<DWORD>(i.name.size() + 1));
    }
  });
  h.dwRootPos = tree.blockPos;
  h.dwRootSize = tree.blockSize;
  h.dwNextWritePos = static_cast<DWORD>(cursor);
  h.bDirContiguous = 1;
  if (title) std::strncpy(h.szTitle, title, kRezTitleSize);
  // Comes last because the walks above collect the header's values; it fills the space reserved by
  // starting cursor at kRezHeaderSize.
  RezFormat_BuildHeader(h, head.data());
  return true;
}

// Streams every item's data, in layout order, to `sink`.
bool EmitData(Node& tree, const std::function<bool(const void*, size_t)>& sink, std::string& error) {
  bool ok = true;
  std::vector<char> buf(1 << 16);
  PreOrder(tree, [&](Node& n) {
    for (const CRezPackItem* i : n.items) {
      // PreOrder cannot be stopped early, so after a failure the remaining visits return here and
      // the first error is kept.
      if (!ok) return;
      if (i->sourcePath.empty()) {
        ok = sink(i->data.data(), i->data.size());
        if (!ok) error = "cannot write the data of " + i->name;
        continue;
      }
      std::string why;
      FILE* f = InputFile_OpenStream(i->sourcePath.c_str(), kRezMaxArchiveBytes, &why);
      if (!f) {
        error = "cannot open " + why;
        ok = false;
        return;
      }
      ULONGLONG copied = 0;
      size_t got;
      // A read error ends the loop just as end of file does; the size check after it catches the
      // shortfall.
      while (ok && (got = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
        copied += got;
        // Stops before the surplus is written. If a file recorded as 100 bytes now yields 150,
        // copied becomes 150, nothing from that read reaches the sink, and the size check reports
        // it.
        if (copied > i->size) break;
        ok = sink(buf.data(), got);
        if (!ok) error = "cannot write the data of " + i->sourcePath;
      }
      std::fclose(f);
      if (ok && copied != i->size) {
        error = i->sourcePath + ": the file changed size while it was packed";
        ok = false;
      }
    }
  });
  return ok;
}

}  // namespace

bool RezPack_ScanFolder(const std::string& folder, CRezPackDir& root, std::string& error) {
  root = CRezPackDir();
  if (!Path_IsFolder(folder)) {
    error = folder + ": not a folder";
    return false;
  }
  return ScanInto(folder, "", root, 0, error);
}

bool RezPack_Build(const CRezPackDir& root, const char* title, std::vector<BYTE>& out, std::string& error) {
  Node tree;
  // Layout replaces the contents of out with the header and blocks, so the data appended next
  // starts exactly at the first item's position.
  if (!Layout(root, title, tree, out, error)) return false;
  return EmitData(
      tree,
      [&](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
        return true;
      },
      error);
}

bool RezPack_WriteFile(const CRezPackDir& root, const char* title, const std::string& path, std::string& error) {
  Node tree;
  std::vector<BYTE> head;
  // Runs before the temporary file exists, so a refused tree leaves the disk untouched.
  if (!Layout(root, title, tree, head, error)) return false;
  std::string temp = path + ".tmpXXXXXX";
  // mkstemp overwrites the X characters in place, so temp then holds the real name for the later
  // rename or unlink.
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = path + ": cannot create a temporary file beside it";
    return false;
  }
  // mkstemp makes the file private; an archive gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  // With the common mask 022 this gives 0644.
  fchmod(fd, 0666 & ~mask);
  FILE* f = fdopen(fd, "wb");
  if (!f) {
    // Until fdopen succeeds the descriptor has no other owner; afterwards fclose closes it.
    close(fd);
    unlink(temp.c_str());
    error = path + ": cannot write";
    return false;
  }
  auto sink = [&](const void* p, size_t n) { return std::fwrite(p, 1, n, f) == n; };
  bool ok = sink(head.data(), head.size());
  if (!ok) error = path + ": cannot write";
  ok = ok && EmitData(tree, sink, error);
  // fflush hands the buffered bytes to the system and fsync pushes them to disk. Both precede the
  // rename, so the final name is not given to data still waiting to be written.
  if (ok && (std::fflush(f) != 0 || fsync(fileno(f)) != 0)) {
    error = path + ": cannot write";
    ok = false;
  }
  // The stream is closed even after a failure, and testing ok second keeps the earlier error
  // message.
  if (std::fclose(f) != 0 && ok) {
    error = path + ": cannot write";
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot replace";
    ok = false;
  }
  // After a successful rename the temporary name is gone. On failure only that file is removed,
  // and whatever was at path stays.
  if (!ok) unlink(temp.c_str());
  return ok;
}
