// rezpack: packs a folder tree into a resource archive, or lists an archive's tree.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/rez/RezFile.h"
#include "base/rez/RezFormat.h"
#include "base/rez/RezPack.h"

namespace {

// Packing scans the folder into a tree in memory and writes the archive from it; listing reads an
// archive's tree back and prints it depth first. The exit code is 0 for success, 1 for a failed
// job and 2 for a bad command line.
int Usage() {
  std::fprintf(stderr,
               "usage: rezpack [--title TEXT] FOLDER ARCHIVE   pack FOLDER into ARCHIVE\n"
               "       rezpack --list ARCHIVE                  print the tree of ARCHIVE\n");
  return 2;
}

// The root's path is empty, so an item A.TXT in folder MAPS prints as \MAPS\A.TXT.
void Print(const CRezTreeDir& dir, const std::string& path) {
  for (const CRezTreeItem& i : dir.items) {
    char type[5];
    RezFormat_TypeToStr(i.dwType, type);
    std::printf("%s\\%s%s%s  %u bytes at %u\n", path.c_str(), i.name.c_str(), *type ? "." : "", type,
                static_cast<unsigned>(i.dwSize), static_cast<unsigned>(i.dwPos));
  }
  for (const CRezTreeDir& d : dir.dirs) Print(d, path + "\\" + d.name);
}

int List(const char* archive) {
  CRezFile file(nullptr);
  if (!file.Open(archive, true, false)) {
    std::fprintf(stderr, "rezpack: %s: cannot open\n", archive);
    return 1;
  }
  CRezHeader header;
  CRezTreeDir root;
  CRezReadReport report;
  const bool ok = RezArchive_ReadTree(file, true, header, root, report);
  // Printed before the result is tested, so a failed read still shows its problems.
  for (const std::string& p : report.problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (!ok) return 1;
  std::printf("title \"%s\"\n", header.szTitle);
  Print(root, "");
  // An incomplete tree is still listed, but the exit code reports it.
  return report.bComplete ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* title = "";
  int i = 1;
  if (argc == 3 && std::strcmp(argv[1], "--list") == 0) return List(argv[2]);
  if (argc > 2 && std::strcmp(argv[1], "--title") == 0) {
    title = argv[2];
    i = 3;
  }
  // Exactly two arguments must remain: argc is 3 without a title, 5 with one.
  if (argc - i != 2) return Usage();
  CRezPackDir root;
  std::string error;
  // A failed scan stops here, before the archive is written.
  if (!RezPack_ScanFolder(argv[i], root, error) || !RezPack_WriteFile(root, title, argv[i + 1], error)) {
    std::fprintf(stderr, "rezpack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
