// Atomic whole-file writes: the content lands whole, old files are replaced in one step, and a
// failed write leaves no trace.
#include "base/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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

// The sweep any writer may run: a temporary whose writer was killed goes, one a live writer still
// holds (in this process or another) stays, and so does anything not shaped like a temporary.
TEST(AtomicFile, StaleTemporariesGoAndLiveOnesStay) {
  TempFolder tmp;
  tmp.Put("save", "kept");
  for (const char* name : {"save.tmp-Stale1", "save.tmp-Held01", "save.tmp-Held02", "other.tmp-Stale2"})
    tmp.Put(name);
  // One held by this process through its own descriptor, one by a child that is still running.
  const int held = open((tmp / "save.tmp-Held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const int fd = open((tmp / "save.tmp-Held02").c_str(), O_RDONLY);
    const char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');

  EXPECT_EQ(AtomicFile_RemoveStaleTemporaries((tmp / "save").c_str()), 1);
  EXPECT_EQ(Names(tmp.path()),
            (std::vector<std::string>{"other.tmp-Stale2", "save", "save.tmp-Held01", "save.tmp-Held02"}));
  // Once their writers are gone, they are stale too.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(held);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(AtomicFile_RemoveStaleTemporaries((tmp / "save").c_str()), 2);
  EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"other.tmp-Stale2", "save"}));
  // A write sweeps nothing itself but leaves no temporary of its own.
  ASSERT_TRUE(AtomicFile_Write((tmp / "save").c_str(), "new", 3));
  EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"other.tmp-Stale2", "save"}));
}
