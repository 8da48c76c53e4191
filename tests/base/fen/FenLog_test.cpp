// The log file: exact appended text, open and close rules, the kept line, and writers on two
// threads whose lines must never interleave.
#include "base/fen/FenLog.h"

#include "base/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace

TEST(FenLog, AppendsExactlyTheCallersTextToWhatWasThere) {
  for (bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "reopen after each write" : "one stream");
    TempFolder dir;
    dir.Put("ARDENVALE4.log", "earlier run\n");
    CFenLog log;
    ASSERT_TRUE(log.Init((dir / "ARDENVALE4.log").c_str(), reopen, false));
    EXPECT_TRUE(log.printf("CGameMgr::Init() - Enter\n"));
    EXPECT_TRUE(log.printf("%s - %d%%", "ERROR", 42));
    EXPECT_TRUE(log.printString(" then more\n"));
    EXPECT_TRUE(log.printf("%s", ""));  // formatting nothing is not an error
    log.Term();
    EXPECT_EQ(dir.Read("ARDENVALE4.log"),
              "earlier run\nCGameMgr::Init() - Enter\nERROR - 42% then more\n");
  }
}

TEST(FenLog, ReopeningLeavesEachWriteOnDiskAtOnce) {
  TempFolder dir;
  CFenLog log;
  ASSERT_TRUE(log.Init((dir / "a.log").c_str(), true, false));
  log.printf("Application started.\n");
  EXPECT_EQ(dir.Read("a.log"), "Application started.\n");
  log.printString("second\n");
  EXPECT_EQ(dir.Read("a.log"), "Application started.\nsecond\n");
  // A file removed under the log is made again by the next reopen.
  std::filesystem::remove(dir / "a.log");
  log.printf("x\n");
  log.printf("y\n");
  EXPECT_EQ(dir.Read("a.log"), "y\n");
}

TEST(FenLog, OpenAndCloseRules) {
  TempFolder dir;
  CFenLog log;
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(log.printf("closed\n"));
  EXPECT_FALSE(log.printString("closed\n"));
  log.Term();  // closing a closed log does nothing

  ASSERT_TRUE(log.Init((dir / "first.log").c_str(), false, false));
  // A second Init changes nothing: no new file, and writes still go to the first one.
  EXPECT_FALSE(log.Init((dir / "second.log").c_str(), true, true));
  EXPECT_EQ(log.GetLastLine(), nullptr);
  EXPECT_TRUE(log.printString("one\n"));
  EXPECT_FALSE(log.printString(""));
  log.Term();
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(Exists(dir / "second.log"));
  EXPECT_FALSE(log.printf("after\n"));
  EXPECT_EQ(dir.Read("first.log"), "one\n");

  ASSERT_TRUE(log.Init((dir / "first.log").c_str(), false, false));
  log.printString("two\n");
  log.Term();
  EXPECT_EQ(dir.Read("first.log"), "one\ntwo\n");
}

TEST(FenLog, LogWithoutAFileStillOpens) {
  TempFolder dir;
  const std::string unreachable = dir / "missing-folder/a.log";
  for (const char* path : {static_cast<const char*>(nullptr), unreachable.c_str()}) {
    SCOPED_TRACE(path ? path : "null path");
    CFenLog log;
    ASSERT_TRUE(log.Init(path, true, true));
    EXPECT_TRUE(log.IsOpen());
    EXPECT_TRUE(log.printf("kept %d\n", 1));  // the file is skipped, formatting worked
    EXPECT_STREQ(log.GetLastLine(), "kept 1\n");
    EXPECT_FALSE(log.printString("nowhere to go\n"));
    log.Term();
  }
  EXPECT_FALSE(Exists(unreachable));
}

TEST(FenLog, LongPathIsCutTo255Characters) {
  TempFolder dir;
  const std::string prefix = dir.path() + "/";
  ASSERT_LT(prefix.size(), 200u);
  // The whole 300-character name is too long for a file name; its first 255 characters are not.
  const std::string full = prefix + std::string(300 - prefix.size(), 'n');
  CFenLog log;
  ASSERT_TRUE(log.Init(full.c_str(), false, false));
  EXPECT_TRUE(log.printString("cut\n"));
  log.Term();
  EXPECT_EQ(dir.Read(full.substr(prefix.size(), 255 - prefix.size())), "cut\n");
}

TEST(FenLog, KeptLineHoldsTheLastFormattedTextCut) {
  TempFolder dir;
  CFenLog log;
  ASSERT_TRUE(log.Init((dir / "k.log").c_str(), false, true));
  ASSERT_NE(log.GetLastLine(), nullptr);
  EXPECT_STREQ(log.GetLastLine(), "");
  log.printf("value %d\n", 7);
  EXPECT_STREQ(log.GetLastLine(), "value 7\n");
  log.printString("not kept\n");
  EXPECT_STREQ(log.GetLastLine(), "value 7\n");

  const std::string big(20000, 'b');
  EXPECT_TRUE(log.printf("%s", big.c_str()));
  EXPECT_EQ(std::string(log.GetLastLine()), big.substr(0, CFenLog::kLineCopySize - 1));
  log.Term();
  EXPECT_EQ(log.GetLastLine(), nullptr);
  // The file gets the whole text; only the copy is cut.
  EXPECT_EQ(dir.Read("k.log"), "value 7\nnot kept\n" + big);
}

// Two writer threads, one through printf and one through printString, each with lines long
// enough to take several writes of the stream's buffer. Two logs on one file stand for the
// worst case: only a lock shared by every log keeps their lines whole.
TEST(FenLog, TwoThreadsNeverTearALine) {
  struct Case {
    const char* name;
    bool reopen;
    bool twoLogs;
    size_t length;
  };
  const Case cases[] = {
      {"one log, one stream", false, false, 300},
      {"one log, reopened", true, false, 300},
      {"one log, reopened, long lines", true, false, 9000},
      {"two logs on one file, reopened, long lines", true, true, 9000},
  };
  constexpr int kLines = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir / "t.log";
    CFenLog first, second;
    ASSERT_TRUE(first.Init(path.c_str(), c.reopen, true));
    CFenLog& other = c.twoLogs ? second : first;
    if (c.twoLogs) {
      ASSERT_TRUE(second.Init(path.c_str(), c.reopen, true));
    }

    const std::string fillA(c.length, 'a'), fillB(c.length, 'b');
    std::thread a([&] {
      for (int i = 0; i < kLines; ++i) first.printf("A %04d %s\n", i, fillA.c_str());
    });
    std::thread b([&] {
      for (int i = 0; i < kLines; ++i) {
        char head[16];
        std::snprintf(head, sizeof head, "B %04d ", i);
        other.printString((head + fillB + "\n").c_str());
      }
    });
    a.join();
    b.join();
    first.Term();
    second.Term();

    std::istringstream in(dir.Read("t.log"));
    std::map<char, std::vector<int>> seen;
    std::string line;
    int torn = 0;
    while (std::getline(in, line)) {
      const char who = line.empty() ? '?' : line[0];
      const std::string& fill = who == 'A' ? fillA : fillB;
      if ((who != 'A' && who != 'B') || line.size() != 7 + c.length ||
          line.compare(7, std::string::npos, fill) != 0) {
        ++torn;
        continue;
      }
      seen[who].push_back(std::stoi(line.substr(2, 4)));
    }
    EXPECT_EQ(torn, 0);
    // Each thread's lines arrive whole, all of them, in the order it wrote them.
    std::vector<int> expected(kLines);
    for (int i = 0; i < kLines; ++i) expected[i] = i;
    EXPECT_EQ(seen['A'], expected);
    EXPECT_EQ(seen['B'], expected);
  }
}
