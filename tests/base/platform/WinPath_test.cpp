// Path splitting, the resource folder and the other folders of the Windows-style interface.
#include "base/platform/WinPath.h"

#include "base/platform/ByteOrder.h"
#include "base/platform/WinConst.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// The first separator ends the drive, the last one ends the folder, and the last dot after that
// starts the extension. In "vol:folder:file.txt" that gives "vol:", "folder:", "file" and ".txt".
// Only one kind of separator counts per path, so in "a/b\\c.x" the backslash stays in the name.
TEST(SplitPath, Table) {
  struct Row { const char *path, *drive, *dir, *fname, *ext; };
  const Row rows[] = {
      {"GAME\\IMAGES\\TIPS.PCX", "GAME\\", "IMAGES\\", "TIPS", ".PCX"},
      {"a.b/c", "a.b/", "", "c", ""},                  // the dot lies in the folder, not the name
      {"/a/b/c.d.e", "", "/a/b/", "c.d", ".e"},        // begins with the separator: no drive
      {"noext", "(untouched)", "", "noext", ""},       // no separator: drive left alone
      {"vol:folder:file.txt", "vol:", "folder:", "file", ".txt"},
      {"a/b\\c.x", "a/", "", "b\\c", ".x"},            // "/" wins over the backslash
      {"dir/", "dir/", "", "", ""},
      {".hidden", "(untouched)", "", "", ".hidden"},
      {"", "(untouched)", "", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    // Only the drive is pre-filled, because a path without a separator must leave it as it was.
    // The other three start uninitialised, so the split has to write them even for an empty path.
    char drive[_MAX_DRIVE] = "(untouched)", dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(r.path, drive, dir, fname, ext);
    EXPECT_STREQ(r.drive, drive);
    EXPECT_STREQ(r.dir, dir);
    EXPECT_STREQ(r.fname, fname);
    EXPECT_STREQ(r.ext, ext);
  }
}

TEST(SplitPath, EveryOutputIsBoundedAndOptional) {
  const std::string longDrive(400, 'd'), longDir(400, 'p'), longName(400, 'n'), longExt(400, 'e');
  const std::string path = longDrive + "/" + longDir + "/" + longName + "." + longExt;
  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath(path.c_str(), drive, dir, fname, ext);
  EXPECT_EQ(255u, std::strlen(drive));  // the drive is bounded too
  EXPECT_EQ(255u, std::strlen(dir));
  EXPECT_EQ(255u, std::strlen(fname));
  EXPECT_EQ(255u, std::strlen(ext));

  char small[4];
  char tiny[1];
  // One buffer serves as both drive and name. The drive "abc/" is cut to "abc" and then
  // overwritten by "ghi", so the name must be written after the drive. A one-byte buffer has room
  // for the terminator alone, which turns the folder "def/" into "".
  _splitpath_s("abc/def/ghi.jkl", small, sizeof small, tiny, sizeof tiny, small, sizeof small, nullptr, 0);
  EXPECT_STREQ("ghi", small);
  EXPECT_STREQ("", tiny);
  _splitpath(nullptr, nullptr, nullptr, nullptr, nullptr);
}

class PathFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("ardv_path_" + std::to_string(getpid()));
    fs::create_directories(root / "data" / "sub");
    std::ofstream(root / "data" / "GAME.REZ") << "x";
  }
  void TearDown() override {
    // Environment variables last for the whole process, so a leftover value would point later
    // tests at a deleted folder.
    unsetenv("ARDENVALE4_DATA");
    fs::remove_all(root);
  }
  fs::path root;
};

TEST_F(PathFolders, ResourcePathEndsInSlashAndFindsEntries) {
  setenv("ARDENVALE4_DATA", (root / "data").c_str(), 1);
  char buf[900];
  ASSERT_TRUE(GetResourcePath(nullptr, buf, sizeof buf));
  EXPECT_EQ((root / "data").string() + "/", buf);
  ASSERT_TRUE(GetResourcePath("GAME.REZ", buf, sizeof buf));
  EXPECT_EQ((root / "data" / "GAME.REZ").string(), buf);
  EXPECT_FALSE(GetResourcePath("MISSING.REZ", buf, sizeof buf));

  // For a folder such as "/tmp/x/data" with 11 characters, 13 bytes are needed: 12 must be refused
  // and 13 accepted.
  const size_t need = (root / "data").string().size() + 2;  // path, "/" and terminator
  EXPECT_FALSE(GetResourcePath(nullptr, buf, static_cast<DWORD>(need - 1)));
  EXPECT_TRUE(GetResourcePath(nullptr, buf, static_cast<DWORD>(need)));
  // Which folder is chosen when the variable names none is the bundle-folder rule's (Path_test).
}

TEST_F(PathFolders, FileSystemSpecs) {
  FSSpec spec;
  const std::string file = (root / "data" / "GAME.REZ").string();
  EXPECT_EQ(noErr, PathToFSSpec(file.c_str(), &spec));
  char buf[512];
  ASSERT_TRUE(FSSpecToFullPath(&spec, buf, sizeof buf));
  EXPECT_EQ(file, buf);
  EXPECT_FALSE(FSSpecToFullPath(&spec, buf, 4));
  EXPECT_EQ(fnfErr, PathToFSSpec((root / "gone").c_str(), &spec));
  EXPECT_EQ(fnfErr, FSpLocationFromFullPath(0, (root / "gone" / "deeper").c_str(), &spec));
  // A null path is reported as -1, distinct from the fnfErr of a path that does not exist.
  EXPECT_EQ(-1, PathToFSSpec(nullptr, &spec));
}

TEST_F(PathFolders, CurrentFolderAndFullPathName) {
  // The current folder belongs to the process and must be put back before TearDown removes root.
  // The checks in between are EXPECTs, which carry on after a failure, so the restoring line is
  // still reached.
  const fs::path old = fs::current_path();
  fs::current_path(root);
  // Read back rather than taken from root, since the system may report the folder with symbolic
  // links resolved.
  const std::string cwd = fs::current_path().string();
  char buf[1024];
  EXPECT_EQ(cwd.size(), GetCurrentDirectory(sizeof buf, buf));
  EXPECT_EQ(cwd, buf);

  char* filePart = nullptr;
  // Success returns the length without the terminator, a shortage the room needed with it. With a
  // 40-character folder, success gives 40 + 1 + 8 = 49, while the 42-byte buffer below gives 50.
  EXPECT_EQ(cwd.size() + 9, GetFullPathName("file.txt", sizeof buf, buf, &filePart));
  EXPECT_EQ(cwd + "/file.txt", buf);
  EXPECT_STREQ("file.txt", filePart);
  // The folder alone fills the buffer: nothing more is written, the room needed is hinted.
  EXPECT_EQ(cwd.size() + 2 + 8, GetFullPathName("file.txt", static_cast<DWORD>(cwd.size() + 2), buf, &filePart));
  fs::current_path(old);
}

TEST_F(PathFolders, TempAndAppSupportFolders) {
  char buf[1024];
  setenv("TMPDIR", root.c_str(), 1);
  EXPECT_EQ(root.string().size() + 1, GetTempPath(sizeof buf, buf));
  EXPECT_EQ(root.string() + "/", buf);
  unsetenv("TMPDIR");

  // Copied into a string because the setenv below may invalidate the pointer that getenv returned.
  const std::string old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  // Neither "share" nor "deep" exists yet, so the call has to create both levels.
  setenv("XDG_DATA_HOME", (root / "share" / "deep").c_str(), 1);
  EXPECT_EQ((root / "share" / "deep").string().size(), GetAppSupportPath(buf, sizeof buf));
  EXPECT_TRUE(fs::is_directory(root / "share" / "deep"));
  EXPECT_EQ(0u, GetAppSupportPath(buf, 3));
  if (old.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", old.c_str(), 1);
}

TEST(ByteOrder, LittleEndianValuesToHostOrder) {
  const unsigned char bytes[4] = {0x78, 0x56, 0x34, 0x12};
  DWORD raw;
  // Copying the bytes gives raw whatever value the host's byte order makes of them. The swap
  // functions must turn that into the little-endian meaning, whereas ByteSwap32 and ByteSwap16
  // reverse the bytes unconditionally.
  std::memcpy(&raw, bytes, 4);
  EXPECT_EQ(0x12345678u, swap4bytes(raw));
  WORD raw16;
  std::memcpy(&raw16, bytes, 2);
  EXPECT_EQ(0x5678, swap2bytes(raw16));
  EXPECT_EQ(0x78563412u, ByteSwap32(0x12345678u));
  EXPECT_EQ(0x3412, ByteSwap16(0x1234));
}
