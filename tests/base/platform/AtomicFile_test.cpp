// Atomic whole-file writes: the content lands whole, old files are replaced in one step, and a
// failed write leaves no trace.
#include "base/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "base/platform/TempFolder.h"

namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

TEST(AtomicFile, WritesAndReplaces) {
  TempFolder tmp;
  const std::string path = tmp / "prefs";
  ASSERT_TRUE(AtomicFile_Write(path.c_str(), "first", 5));
  EXPECT_EQ(tmp.Read("prefs"), "first");
  EXPECT_EQ(Mode(path), 0600u);  // user data is the user's own

  chmod(path.c_str(), 0644);
  ASSERT_TRUE(AtomicFile_Write(path.c_str(), "second, longer", 14));
  EXPECT_EQ(tmp.Read("prefs"), "second, longer");
  EXPECT_EQ(Mode(path), 0644u);  // an existing file keeps its permissions

  ASSERT_TRUE(AtomicFile_Write(path.c_str(), nullptr, 0));
  EXPECT_EQ(tmp.Read("prefs"), "");
  EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"prefs"});  // no temporary file left
}

TEST(AtomicFile, FailureLeavesNothingBehind) {
  TempFolder tmp;
  tmp.Put("target/keep", "kept");
  // A folder cannot be replaced by a file: the rename fails after the data was written.
  EXPECT_FALSE(AtomicFile_Write((tmp / "target").c_str(), "data", 4));
  EXPECT_EQ(tmp.Read("target/keep"), "kept");
  EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"target"});

  EXPECT_FALSE(AtomicFile_Write((tmp / "missing/file").c_str(), "data", 4));
  EXPECT_FALSE(AtomicFile_Write(nullptr, "data", 4));
  EXPECT_FALSE(AtomicFile_Write("", "data", 4));
  EXPECT_FALSE(AtomicFile_Write((tmp / "x").c_str(), nullptr, 4));
  EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"target"});
}

// A reader racing a writer sees one whole version or the other, never a mix or a short file.
TEST(AtomicFile, ReadersNeverSeeATornFile) {
  TempFolder tmp;
  const std::string path = tmp / "save";
  const std::string a(64 * 1024, 'a');
  const std::string b(64 * 1024, 'b');
  ASSERT_TRUE(AtomicFile_Write(path.c_str(), a.data(), a.size()));

  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      const std::string seen = tmp.Read("save");
      if (seen != a && seen != b) ++torn;
    }
  });
  for (int i = 0; i < 200; ++i) {
    const std::string& next = (i % 2) ? a : b;
    ASSERT_TRUE(AtomicFile_Write(path.c_str(), next.data(), next.size()));
  }
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

// Only names the writer itself makes for this target are taken for its temporaries.
TEST(AtomicFile, RemovesOnlyTheTargetsOwnTemporaries) {
  TempFolder tmp;
  tmp.Put("prefs", "kept");
  for (const char* ours : {"prefs.tmp-a8Rz0Q", "prefs.tmp-ZZZZZZ"}) tmp.Put(ours);
  const std::vector<std::string> alike = {"other.tmp-ABCDEF", "prefs.tmp-ab_def", "prefs.tmp-abc",
                                          "prefs.tmp-abcdefg", "prefs.tmp-folder"};
  for (const std::string& name : alike) {
    if (name == "prefs.tmp-folder") {
      std::filesystem::create_directory(tmp / name);
    } else {
      tmp.Put(name);
    }
  }
  EXPECT_EQ(AtomicFile_RemoveTemporaries((tmp / "prefs").c_str()), 2);
  std::vector<std::string> left = alike;
  left.push_back("prefs");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Names(tmp.path()), left);
}
