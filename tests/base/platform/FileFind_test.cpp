// Folder search: the wildcard rule, listing a real folder, and the catalogue look-up.
#include "base/platform/FileFind.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "base/platform/TempFolder.h"
// Included beside FileFind.h on purpose: both once defined the same status codes.
#include "base/platform/WinConst.h"

TEST(FileFind, WildcardFit) {
  struct Case {
    const char* name;
    const char* pattern;
    bool fits;
  } cases[] = {
      {"A.REZ", "*.*", true},
      {"README", "*.*", true},   // "*.*" also fits names without a dot
      {".hidden", "*.*", true},
      {"A.REZ", "*.REZ", true},
      {"A.B.REZ", "*.REZ", false},  // the "*" stops at the first full stop
      {"a.rez", "*.REZ", false},    // case counts
      {"ABC", "ABC", true},
      {"ABCD", "ABC", false},
      {"AB", "ABC", false},
      {"anything", "*", true},
      {"TIPS.PCX", "T*.PCX", true},
      {"TIPS.PCX", "*S.PCX", true},
      {"BASS.PCX", "*S.PCX", false},  // "*" stops at the first S, leaving "S.PCX" against ".PCX"
      {"README", "*.*X", false},      // only a final "*.*" fits a name that has run out
      {"", "*", true},
      {"", "", true},
      {"A", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(checkWildcardFit(c.name, c.pattern), c.fits) << c.name << " ~ " << c.pattern;
}

TEST(FileFind, ListsEveryFittingItemOnceInSortedOrder) {
  TempFolder tmp;
  tmp.Put("game/b.fif", "b");
  tmp.Put("game/A.REZ", "rez");
  tmp.Put("game/README");
  tmp.Put("game/.hidden");
  tmp.Put("game/IMAGES/x.pcx");
  const std::string folder = tmp / "game/";

  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.*", {".hidden", "A.REZ", "b.fif", "IMAGES", "README"}},
      {"*.REZ", {"A.REZ"}},
      {"IMAGES", {"IMAGES"}},
      {"*.none", {}},
  };
  for (const Case& c : cases) {
    CFileFind find;
    ASSERT_TRUE(find.FindFile((folder + c.pattern).c_str())) << c.pattern;
    std::vector<std::string> names;
    while (find.FindNextFile()) {
      char name[CFileFind::kMaxName + 1];
      names.push_back(find.GetFileName(name));
      EXPECT_EQ(find.IsDirectory() != 0, names.back() == "IMAGES") << names.back();
      EXPECT_EQ(std::string(find.GetFilePath()), folder + names.back());
    }
    EXPECT_EQ(names, c.names) << c.pattern;
    EXPECT_FALSE(find.FindNextFile());  // stays at the end
  }
}

TEST(FileFind, FilePathIntoABuffer) {
  TempFolder tmp;
  tmp.Put("f/name.bin");
  CFileFind find;
  ASSERT_TRUE(find.FindFile((tmp / "f/*.*").c_str()));
  ASSERT_TRUE(find.FindNextFile());
  const std::string full = tmp / "f/name.bin";
  std::vector<char> buf(full.size() + 1, 'x');
  EXPECT_EQ(std::string(find.GetFilePath(buf.data(), static_cast<int>(buf.size()))), full);
  // One byte short: a cut path would name another file, so nothing is given.
  EXPECT_STREQ(find.GetFilePath(buf.data(), static_cast<int>(full.size())), "");
}

TEST(FileFind, FindFileFailures) {
  TempFolder tmp;
  tmp.MakeFolder("empty");
  tmp.Put("full/a");
  const std::string longPattern(CFileFind::kMaxPattern + 1, '*');
  const std::string longFolder = "/" + std::string(CFileFind::kMaxFolder, 'd') + "/*.*";
  for (const std::string& path : {std::string("/*.*"), std::string("*.*"), std::string(""), tmp / "missing/*.*",
                                  tmp / "empty/*.*", tmp / "full/" + longPattern, longFolder}) {
    CFileFind find;
    EXPECT_FALSE(find.FindFile(path.c_str())) << path;
    EXPECT_FALSE(find.FindNextFile()) << path;
    EXPECT_FALSE(find.IsDirectory());
  }
  CFileFind find;
  EXPECT_FALSE(find.FindFile(nullptr));
  // A failed search forgets the items of an earlier one.
  ASSERT_TRUE(find.FindFile((tmp / "full/*.*").c_str()));
  EXPECT_FALSE(find.FindFile((tmp / "empty/*.*").c_str()));
  EXPECT_FALSE(find.FindNextFile());
}

TEST(FileFind, CatInfo) {
  TempFolder tmp;
  tmp.Put("dir/file.bin", "12345");
  const std::string dir = tmp / "dir";
  const timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/file.bin").c_str(), times, 0), 0);

  CatInfo info;
  ASSERT_EQ(GetCatInfoNoName(dir.c_str(), "file.bin", &info), noErr);
  EXPECT_FALSE(info.isDirectory);
  EXPECT_EQ(info.dataSize, 5u);
  EXPECT_EQ(info.modifiedTime, 1234567890);

  for (const char* self : {static_cast<const char*>(nullptr), ""}) {
    CatInfo folder;
    ASSERT_EQ(GetCatInfoNoName(dir.c_str(), self, &folder), noErr);
    EXPECT_TRUE(folder.isDirectory);
    EXPECT_EQ(folder.dataSize, 0u);
  }
  EXPECT_EQ(GetCatInfoNoName(dir.c_str(), "FILE.BIN", &info), fnfErr);  // names as listed, never folded
  EXPECT_EQ(GetCatInfoNoName((tmp / "missing").c_str(), nullptr, &info), fnfErr);
  EXPECT_EQ(GetCatInfoNoName(nullptr, "x", &info), paramErr);
  EXPECT_EQ(GetCatInfoNoName(dir.c_str(), "x", nullptr), paramErr);
}
