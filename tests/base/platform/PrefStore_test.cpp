// The preference store: the ini and registry calls, the file under $XDG_CONFIG_HOME,
// damage detection, and writes that survive other processes and sudden death.
#include "base/platform/PrefStore.h"
#include "base/platform/PrivateProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Every test gets its own configuration folder; the real home is never touched.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("ardv_prefs_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    setenv("HOME", root.c_str(), 1);
    file = root / "ardenvale4" / "preferences";
  }
  void TearDown() override { fs::remove_all(root); }

  // A store reading the same file afresh, as another run of the game would.
  static std::string ReadBack(const std::string& key) {
    CPrefStore other(&CPrefStore::DefaultPath);
    std::string value;
    return other.Get(key, &value) ? value : "(missing)";
  }

  fs::path root, file;
};
}  // namespace

TEST_F(PrefStoreTest, IniCallsShareOneStoreWhateverTheFile) {
  WritePrivateProfileInt("Audio", "MusicVolume", 80, "one.ini");
  EXPECT_EQ(80, GetPrivateProfileInt("Audio", "MusicVolume", 100, "other.ini"));
  EXPECT_EQ("80", ReadBack("Audio:MusicVolume"));  // on disk after every change
  EXPECT_EQ(file.string(), CPrefStore::Application().Path());
}

TEST_F(PrefStoreTest, IntegerReads) {
  WritePrivateProfileString("Misc", "Text", "abc", nullptr);
  WritePrivateProfileString("Misc", "Prefix", "12abc", nullptr);
  WritePrivateProfileString("Misc", "Negative", "-42", nullptr);
  WritePrivateProfileString("Misc", "Huge", "99999999999", nullptr);
  WritePrivateProfileString("Misc", "Spaced", " 5", nullptr);
  WritePrivateProfileInt64("Misc", "Big", 6000000000LL, nullptr);
  struct Row { const char* key; INT asInt; LONGLONG asInt64; };
  const Row rows[] = {
      {"Never", 7, 7},
      {"Text", 7, 7},
      {"Prefix", 7, 12},          // the 64-bit read takes a leading number
      {"Negative", -42, -42},
      {"Huge", 7, 99999999999LL},  // out of int range: the default
      {"Spaced", 7, 5},
      {"Big", 7, 6000000000LL},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.asInt, GetPrivateProfileInt("Misc", r.key, 7, nullptr)) << r.key;
    EXPECT_EQ(r.asInt64, GetPrivateProfileInt64("Misc", r.key, 7, nullptr)) << r.key;
  }
}

TEST_F(PrefStoreTest, StringReadsFallBackToTheDefaultWhenTheValueDoesNotFit) {
  WritePrivateProfileString("User0", "Name", "0123456789", nullptr);
  char buf[16];
  EXPECT_EQ(10u, GetPrivateProfileString("User0", "Name", "d", buf, sizeof buf, nullptr));
  EXPECT_STREQ("0123456789", buf);
  EXPECT_EQ(10u, GetPrivateProfileString("User0", "Name", "d", buf, 11, nullptr));
  EXPECT_EQ(3u, GetPrivateProfileString("User0", "Name", "defaults", buf, 4, nullptr));
  EXPECT_STREQ("def", buf);  // the stored text is never cut: the default is, to size - 1
  EXPECT_EQ(0u, GetPrivateProfileString("User0", "Missing", nullptr, buf, sizeof buf, nullptr));
  EXPECT_STREQ("", buf);
  EXPECT_EQ(0u, GetPrivateProfileString("User0", "Name", "d", buf, 0, nullptr));
}

TEST_F(PrefStoreTest, KeysThatCannotBeMadeStoreNothing) {
  const std::string section(40, 's'), key(22, 'k'), longer(23, 'k');  // 63 and 64 with the colon
  WritePrivateProfileInt(section.c_str(), key.c_str(), 1, nullptr);
  EXPECT_EQ(1, GetPrivateProfileInt(section.c_str(), key.c_str(), 0, nullptr));
  // Cutting the longer key to 63 characters would land on the key above.
  WritePrivateProfileInt(section.c_str(), (key + "k").c_str(), 2, nullptr);
  EXPECT_EQ(1, GetPrivateProfileInt(section.c_str(), key.c_str(), 0, nullptr));
  EXPECT_EQ(9, GetPrivateProfileInt(section.c_str(), longer.c_str(), 9, nullptr));
  WritePrivateProfileString(nullptr, "Key", "x", nullptr);
  WritePrivateProfileString("Sec", "Key", nullptr, nullptr);
  EXPECT_EQ("(missing)", ReadBack("Sec:Key"));
  EXPECT_TRUE(WritePrivateProfileString("Sec", "Key", nullptr, nullptr));
}

TEST_F(PrefStoreTest, RegistryCallsUseFolderColonName) {
  const char* folder = "Software\\Sunward\\Ardenvale4";
  EXPECT_TRUE(Utils_SetRegString("Version", folder, "1.0.3"));
  char buf[32];
  GetPrivateProfileString(folder, "Version", "", buf, sizeof buf, nullptr);
  EXPECT_STREQ("1.0.3", buf);

  EXPECT_TRUE(Utils_GetRegString("ChannelID", folder, buf, sizeof buf));  // missing: true, empty
  EXPECT_STREQ("", buf);
  EXPECT_FALSE(Utils_GetRegString(nullptr, folder, buf, sizeof buf));
  EXPECT_FALSE(Utils_GetRegString("ChannelID", folder, nullptr, 0));
  EXPECT_FALSE(Utils_SetRegString("Version", folder, nullptr));

  EXPECT_TRUE(Utils_SetRegInt("VersionMajor", folder, 4));
  EXPECT_EQ(4, Utils_GetRegInt("VersionMajor", folder, 9));
  EXPECT_EQ(0, Utils_GetRegInt("Missing", folder, 9));  // missing reads as 0, not the default
  EXPECT_EQ(9, Utils_GetRegInt(nullptr, folder, 9));
}

TEST_F(PrefStoreTest, AnyBytesRoundTripThroughTheFile) {
  const std::string odd = "a=b\\c\nd\r\x01\x7f\xff=";
  WritePrivateProfileString("Net", "Odd", odd.c_str(), nullptr);
  WritePrivateProfileString("end 1 00000000", "x", "looks like the closing line", nullptr);
  EXPECT_EQ(odd, ReadBack("Net:Odd"));
  EXPECT_EQ("looks like the closing line", ReadBack("end 1 00000000:x"));
}

// What is kept of a damaged file: each whole entry line that reads and names a section.
TEST(PrefStoreFormat, SalvageKeepsTheEntriesThatStillRead) {
  const std::map<std::string, std::string> values = {
      {"Audio:Music", "80"}, {"Misc:NumUsers", "1"}, {"User0:Name", "Ann=B"}};
  const std::string text = CPrefStore::Serialize(values);
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> keys;
  } rows[] = {
      {"closing line gone", text.substr(0, text.rfind("end ")), {"Audio:Music", "Misc:NumUsers", "User0:Name"}},
      {"header damaged", replaced("preferences 1", "prefarences 1"), {"Audio:Music", "Misc:NumUsers", "User0:Name"}},
      {"bad escape", replaced("Ann\\=B", "Ann\\qB"), {"Audio:Music", "Misc:NumUsers"}},
      {"key without a section", replaced("Misc:NumUsers", "MiscNumUsers"), {"Audio:Music", "User0:Name"}},
      // The last line without its end may be cut anywhere.
      {"cut in an entry", text.substr(0, text.find("User0:Name=A") + 12), {"Audio:Music", "Misc:NumUsers"}},
      {"not a store", "junk\nmore junk\n", {}},
      {"empty", "", {}},
  };
  for (const auto& row : rows) {
    std::map<std::string, std::string> got;
    EXPECT_EQ(row.keys.size(), CPrefStore::Salvage(row.text, &got)) << row.name;
    std::vector<std::string> keys;
    for (const auto& [key, value] : got) {
      keys.push_back(key);
      EXPECT_EQ(values.at(key), value) << row.name;
    }
    EXPECT_EQ(row.keys, keys) << row.name;
  }
}

TEST(PrefStoreFormat, EveryCutOrFlippedFileIsRecognisedAsDamaged) {
  const std::map<std::string, std::string> values = {{"Audio:Music", "80"}, {"User0:Name", "Ann"}};
  const std::string text = CPrefStore::Serialize(values);
  std::map<std::string, std::string> got;
  std::string error;
  ASSERT_TRUE(CPrefStore::Parse(text, &got, &error)) << error;
  EXPECT_EQ(values, got);
  for (size_t cut = 0; cut < text.size(); ++cut)
    EXPECT_FALSE(CPrefStore::Parse(text.substr(0, cut), &got, &error)) << "cut at " << cut;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string flipped = text;
    flipped[i] ^= 0x04;
    EXPECT_FALSE(CPrefStore::Parse(flipped, &got, &error)) << "flipped at " << i;
  }
  EXPECT_FALSE(CPrefStore::Parse(text + "x=y\n", &got, &error));
}

// Without a copy beside it, a damaged file gives the entries that still read; the next write keeps
// the damaged file aside and writes what was kept.
TEST_F(PrefStoreTest, ADamagedFileKeepsWhatStillReadsAndIsKeptAsideOnTheNextWrite) {
  const std::string good = CPrefStore::Serialize({{"Audio:Music", "80"}});
  const std::string damaged = good.substr(0, good.size() - 5);
  WriteFile(file, damaged);
  CPrefStore store(&CPrefStore::DefaultPath);
  std::string value;
  EXPECT_TRUE(store.Get("Audio:Music", &value));
  EXPECT_EQ("80", value);
  EXPECT_NE(std::string::npos, store.LastError().find("unreadable"));

  EXPECT_TRUE(store.Set("Audio:Sound", "50"));
  EXPECT_EQ("", store.LastError());
  EXPECT_EQ(damaged, ReadFile(file.string() + ".damaged"));  // nothing is lost
  EXPECT_EQ("50", ReadBack("Audio:Sound"));
  EXPECT_EQ("80", ReadBack("Audio:Music"));
  const CPrefStore::Recovery recovery = store.TakeRecovery();
  EXPECT_EQ(CPrefStore::Recovery::kSalvaged, recovery.kind);
  EXPECT_EQ(1u, recovery.entries);
  EXPECT_EQ(file.string() + ".damaged", recovery.keptAside);
  EXPECT_EQ(CPrefStore::Recovery::kNone, store.TakeRecovery().kind);  // told once

  // Nothing that reads, in the file or its copy: the store starts empty.
  WriteFile(file, "junk");
  WriteFile(CPrefStore::CopyPathOf(file.string()), "junk too");
  EXPECT_FALSE(store.Get("Audio:Sound", &value));
  EXPECT_EQ(CPrefStore::Recovery::kNothing, store.TakeRecovery().kind);
  EXPECT_TRUE(store.Set("Audio:Sound", "60"));
  EXPECT_EQ("junk", ReadFile(file.string() + ".damaged.1"));  // an earlier copy is kept too
}

// Every write leaves a copy beside the file; a bit flipped in the file later (on the disk) reads
// every value back from the copy, the flipped one as it was written.
TEST_F(PrefStoreTest, AFileDamagedOnTheDiskIsReadBackFromTheCopyKeptBesideIt) {
  ASSERT_TRUE(CPrefStore::Application().Set("User0:Guid", "1284C164-D3BD"));
  ASSERT_TRUE(CPrefStore::Application().Set("Misc:NumUsers", "1"));
  ASSERT_TRUE(CPrefStore::Application().Set("Scores:casual_2", "wozapxpswslzxp"));
  const std::string written = ReadFile(file);
  EXPECT_EQ(written, ReadFile(CPrefStore::CopyPathOf(file.string())));
  std::string flipped = written;
  const size_t at = flipped.find("wozapx") + 4;
  flipped[at] ^= 0x40;  // 'p' becomes '0'
  WriteFile(file, flipped);

  CPrefStore store(&CPrefStore::DefaultPath);
  std::string value;
  ASSERT_TRUE(store.Get("Scores:casual_2", &value));
  EXPECT_EQ("wozapxpswslzxp", value);
  ASSERT_TRUE(store.Get("User0:Guid", &value));
  EXPECT_EQ("1284C164-D3BD", value);
  EXPECT_EQ(CPrefStore::Recovery::kFromCopy, store.TakeRecovery().kind);
  EXPECT_NE(std::string::npos, store.LastError().find("copy"));

  ASSERT_TRUE(store.Set("Misc:NumRuns", "2"));
  EXPECT_EQ(flipped, ReadFile(file.string() + ".damaged"));
  EXPECT_EQ("wozapxpswslzxp", ReadBack("Scores:casual_2"));
  EXPECT_EQ(ReadFile(file), ReadFile(CPrefStore::CopyPathOf(file.string())));
}

// A change to what the file already holds writes nothing.
TEST_F(PrefStoreTest, ASetOfTheStoredValueWritesNothing) {
  CPrefStore store(&CPrefStore::DefaultPath);
  ASSERT_TRUE(store.Set("Audio:Music", "80"));
  struct stat before {};
  ASSERT_EQ(0, stat(file.c_str(), &before));
  EXPECT_TRUE(store.Set("Audio:Music", "80"));
  EXPECT_TRUE(store.Remove("Audio:Never"));
  struct stat after {};
  ASSERT_EQ(0, stat(file.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);  // every write renames a new file over it
  EXPECT_TRUE(store.Set("Audio:Music", "81"));
  ASSERT_EQ(0, stat(file.c_str(), &after));
  EXPECT_NE(before.st_ino, after.st_ino);
}

TEST_F(PrefStoreTest, AFailedWriteIsReportedAndKeptForThisProcess) {
  WriteFile(root / "not-a-folder", "x");
  setenv("XDG_CONFIG_HOME", (root / "not-a-folder").c_str(), 1);
  CPrefStore store(&CPrefStore::DefaultPath);
  EXPECT_FALSE(store.Set("Misc:Runs", "3"));
  EXPECT_NE("", store.LastError());
  EXPECT_EQ(store.LastError(), store.LastWriteError());
  std::string value;
  EXPECT_TRUE(store.Get("Misc:Runs", &value));
  EXPECT_EQ("3", value);
}

// A folder the player may not write into is reported with its own reason, not with whatever a
// later call left in errno; the write is reported as a write failure. Run in a child process
// without privileges, since an administrator may write anywhere.
TEST_F(PrefStoreTest, AReadOnlyFolderIsReportedWithItsOwnReason) {
  const fs::path locked = root / "locked";
  fs::create_directories(locked);
  fs::permissions(root, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    setenv("XDG_CONFIG_HOME", locked.c_str(), 1);
    CPrefStore store(&CPrefStore::DefaultPath);
    const bool written = store.Set("Misc:Runs", "3");
    const std::string error = store.LastWriteError();
    const bool told = error.find("Permission denied") != std::string::npos;
    if (!told) std::fprintf(stderr, "error was [%s]\n", error.c_str());
    _exit(written ? 1 : told ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: written, 2: wrong reason, 3: could not drop privileges";
  fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(PrefStoreTest, AnotherProcessSeesTheWritesAndWritesBack) {
  WritePrivateProfileInt("Misc", "Runs", 1, nullptr);
  EXPECT_EQ(1, GetPrivateProfileInt("Misc", "Runs", 0, nullptr));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool sawParent = GetPrivateProfileInt("Misc", "Runs", 0, nullptr) == 1;
    WritePrivateProfileInt("Misc", "Runs", 2, nullptr);
    WritePrivateProfileString("Misc", "Child", "yes", nullptr);
    _exit(sawParent ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(2, GetPrivateProfileInt("Misc", "Runs", 0, nullptr));
  char buf[8];
  GetPrivateProfileString("Misc", "Child", "", buf, sizeof buf, nullptr);
  EXPECT_STREQ("yes", buf);
}

TEST_F(PrefStoreTest, AWriterKilledMidWriteLeavesTheOldOrTheNewContent) {
  // Large values make each rewrite long enough to be caught in the middle.
  const std::string a(200000, 'a'), b(300000, 'b');
  WritePrivateProfileString("Big", "Value", a.c_str(), nullptr);
  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) WritePrivateProfileString("Big", "Value", (i % 2 ? a : b).c_str(), nullptr);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    CPrefStore reader(&CPrefStore::DefaultPath);
    std::string value;
    ASSERT_TRUE(reader.Get("Big:Value", &value)) << reader.LastError();
    EXPECT_TRUE(value == a || value == b);
    EXPECT_EQ("", reader.LastError());
  }
}

// Names in the store's folder other than the store and its lock file.
std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name != "preferences" && name != ".preferences.lock") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PrefStoreTest, TemporariesOfKilledWritersGoWhenTheStoreIsNextOpened) {
  const std::string big(300000, 'b');
  WritePrivateProfileString("Big", "Value", "a", nullptr);
  // Writers killed at many moments; some die between making their temporary and the rename.
  for (int round = 0; round < 12; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CPrefStore store(&CPrefStore::DefaultPath);
      for (int i = 0;; ++i) store.Set("Big:Value", i % 2 ? "a" : big);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + 3 * round));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  // What earlier builds left: temporaries named "preferences.XXXXXX", empty or cut short.
  WriteFile(file.string() + ".a8Rz0Q", "");
  WriteFile(file.string() + ".Kd93mX", "ardenvale4 pref");
  // The user's own files of like names stay.
  WriteFile(file.string() + ".backup", "ardenvale4 preferences 1\n");
  WriteFile(file.string() + ".Xy12Ab", "my notes");
  WriteFile(file.string() + ".damaged", "junk");
  const std::vector<std::string> kept = {"preferences.Xy12Ab", "preferences.backup", "preferences.damaged",
                                         "preferences.last-good"};

  // While a writer holds the store's lock its temporary is live: a reader leaves it alone.
  const int lockFd = open((file.parent_path() / ".preferences.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(lockFd, 0);
  ASSERT_EQ(0, flock(lockFd, LOCK_EX));
  {
    CPrefStore reader(&CPrefStore::DefaultPath);
    std::string value;
    EXPECT_TRUE(reader.Get("Big:Value", &value));
    EXPECT_GT(Leftovers(file.parent_path()).size(), kept.size()) << "nothing is removed under a live writer";
  }
  close(lockFd);

  CPrefStore reader(&CPrefStore::DefaultPath);
  std::string value;
  ASSERT_TRUE(reader.Get("Big:Value", &value)) << reader.LastError();
  EXPECT_TRUE(value == "a" || value == big);
  EXPECT_EQ(Leftovers(file.parent_path()), kept);
}

TEST_F(PrefStoreTest, WritersOnTwoThreadsLoseNothing) {
  auto writer = [](const char* section) {
    for (int i = 0; i < 40; ++i)
      WritePrivateProfileInt(section, ("K" + std::to_string(i)).c_str(), i, nullptr);
  };
  std::thread t1(writer, "Scores"), t2(writer, "Levels");
  t1.join();
  t2.join();
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(std::to_string(i), ReadBack("Scores:K" + std::to_string(i)));
    EXPECT_EQ(std::to_string(i), ReadBack("Levels:K" + std::to_string(i)));
  }
}

// A batch reaches the file in one rewrite at its end, merged with what another run wrote
// meanwhile; removals go with it.
TEST_F(PrefStoreTest, BatchWritesOnceAtItsEndAndRemovesKeys) {
  CPrefStore store(&CPrefStore::DefaultPath);
  ASSERT_TRUE(store.Set("User3:Name", "Old"));
  ASSERT_TRUE(store.Set("Misc:Keep", "1"));
  {
    CPrefBatch batch(store);
    EXPECT_TRUE(store.Set("Audio:MusicVolume", "40"));
    EXPECT_TRUE(store.Remove("User3:Name"));
    std::string value;
    EXPECT_TRUE(store.Get("Audio:MusicVolume", &value));
    EXPECT_EQ("40", value);
    EXPECT_FALSE(store.Get("User3:Name", &value));
    EXPECT_EQ((std::vector<std::string>{"Audio:MusicVolume", "Misc:Keep"}), store.Keys());
    // Nothing on disk yet; another run writes a key of its own meanwhile.
    EXPECT_EQ("(missing)", ReadBack("Audio:MusicVolume"));
    EXPECT_EQ("Old", ReadBack("User3:Name"));
    CPrefStore other(&CPrefStore::DefaultPath);
    ASSERT_TRUE(other.Set("Misc:Other", "2"));
  }
  EXPECT_EQ("40", ReadBack("Audio:MusicVolume"));
  EXPECT_EQ("(missing)", ReadBack("User3:Name"));
  EXPECT_EQ("1", ReadBack("Misc:Keep"));
  EXPECT_EQ("2", ReadBack("Misc:Other"));
  EXPECT_TRUE(store.Remove("Misc:Keep"));
  EXPECT_EQ("(missing)", ReadBack("Misc:Keep"));
}
