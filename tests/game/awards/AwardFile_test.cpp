// The award file: a round trip of everything the manager keeps, damaged files moved aside and
// never overwritten, failed writes that leave the old file whole, and the awards following the
// current profile through switches and deletions.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AwardFixture.h"
#include "base/fen/FenBlock.h"
#include "base/platform/AtomicFile.h"
#include "base/platform/MessageBox.h"
#include "game/app/DlgFuncs.h"
#include "game/awards/AwardFamilies.h"

namespace {

namespace fs = std::filesystem;

// Awards 17 (appeal) met and given, 24 (techs) met, the no-blackouts streak at 2 and inside a
// level, some statistics and a running cooldown.
void EarnSome() {
  g_nAppeal = 500;
  g_Player.AddTechs(60);
  GameStats_Add(kStatPaints, 7);
  GameStats_CountConstruct(46);
  g_nPlaySubState = 3;  // no scheduling, so nothing is pending
  EXPECT_EQ(2, g_AwardMgr.Update());
  EXPECT_TRUE(g_AwardMgr.SetAwarded(17));
  auto* streak = static_cast<CAwardNoBlackouts*>(g_AwardMgr.GetAwardFromID(20));
  for (int level : {4, 5}) {
    g_nLevel = level;
    g_nPlaySubState = 2;
    streak->CheckIfMet();
    g_nPlaySubState = 6;
    streak->CheckIfMet();
  }
  g_nPlaySubState = 2;
  g_nLevel = 6;
  streak->CheckIfMet();
  g_AwardMgr.SetCooldown(1234);
}

TEST_F(AwardTest, RoundTripKeepsEverythingAndWritesTheFixedLayout) {
  EarnSome();
  ASSERT_TRUE(g_AwardMgr.Save());
  const std::string bytes = ReadFile(AwardPath());
  ASSERT_EQ(kAwardFileSize, bytes.size());
  EXPECT_EQ(123, WordAt(bytes, 0));
  EXPECT_EQ(24, WordAt(bytes, 620));
  EXPECT_EQ(1, WordAt(bytes, 632));  // award 1's id, then its record that repeats it
  EXPECT_EQ(1, WordAt(bytes, 636));
  EXPECT_EQ(std::string(kAwardFileSize - 1120, '\0'), bytes.substr(1120));
  EXPECT_EQ(24, WordAt(bytes, 1104));  // award 24's id and 12-byte record end at 1,120
  EXPECT_EQ(1, WordAt(bytes, 1112));  // ... met

  g_AwardMgr.Init();
  g_AwardStats.Clear();
  g_nAppeal = 0;
  ASSERT_TRUE(g_AwardMgr.Load());
  EXPECT_TRUE(g_AwardMgr.IsAwardAwarded(17));
  EXPECT_TRUE(g_AwardMgr.GetAwardFromID(24)->IsMet());
  EXPECT_FALSE(g_AwardMgr.GetAwardFromID(24)->IsAwarded());
  EXPECT_EQ(1, g_AwardMgr.GetNumAwardsAwarded());
  EXPECT_EQ(1, g_AwardMgr.GetNumAwardsReadyToAward());
  EXPECT_EQ(1234u, g_AwardMgr.GetCooldown());
  EXPECT_EQ(7, g_AwardStats.GetNumPaints());
  EXPECT_EQ(1, g_AwardStats.GetNumModelConstructs(46));
  auto* master = static_cast<CAwardMasterBase*>(g_AwardMgr.GetAwardFromID(6));
  EXPECT_EQ(3, master->GetKind());
  EXPECT_TRUE(master->IsFancy());
  EXPECT_EQ(13, static_cast<CAwardCountBase*>(g_AwardMgr.GetAwardFromID(11))->GetCount());
  // The streak and its in-level state came back: finishing level 6 clean makes it 3.
  auto* streak = static_cast<CAwardNoBlackouts*>(g_AwardMgr.GetAwardFromID(20));
  EXPECT_EQ(2, streak->GetStreak());
  g_nPlaySubState = 6;
  streak->CheckIfMet();
  EXPECT_EQ(3, streak->GetStreak());
}

TEST_F(AwardTest, LoadedRecordsKeepTheirSavedParameters) {
  ASSERT_TRUE(g_AwardMgr.Save());
  std::string bytes = ReadFile(AwardPath());
  // Award 8 (paint, threshold 50) sits after award 7's 12-byte record: 632 + 6 x 24 + 16 + 16.
  size_t at = 632;
  for (int id = 1; id < 8; ++id) at += 4 + (id <= 6 ? 20 : 12);
  ASSERT_EQ(8, WordAt(bytes, at));
  ASSERT_EQ(50, WordAt(bytes, at + 16));
  PutWord(bytes, at + 16, 3);
  WriteFile(AwardPath(), bytes);
  ASSERT_TRUE(g_AwardMgr.Load());
  GameStats_Add(kStatPaints, 3);
  g_nPlaySubState = 3;
  g_AwardMgr.Update();
  EXPECT_TRUE(g_AwardMgr.GetAwardFromID(8)->IsMet());
}

TEST_F(AwardTest, DamagedFilesAreKeptAsideAndNeverOverwritten) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"one byte short", [](std::string& b) { b.pop_back(); }},
      {"empty", [](std::string& b) { b.clear(); }},
      {"magic 122", [](std::string& b) { PutWord(b, 0, 122); }},
      {"count 200", [](std::string& b) { PutWord(b, 620, 200); }},
      {"count -1", [](std::string& b) { PutWord(b, 620, -1); }},
      {"count 25", [](std::string& b) { PutWord(b, 620, 25); }},
      {"id 0", [](std::string& b) { PutWord(b, 632, 0); PutWord(b, 636, 0); }},
      {"id 25", [](std::string& b) { PutWord(b, 632, 25); PutWord(b, 636, 25); }},
      {"duplicate id", [](std::string& b) { PutWord(b, 656, 1); PutWord(b, 660, 1); }},
      {"record disagrees with its id", [](std::string& b) { PutWord(b, 636, 2); }},
  };
  EarnSome();
  ASSERT_TRUE(g_AwardMgr.Save());
  const std::string good = ReadFile(AwardPath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(env.root / "share")) fs::remove(entry.path());
    std::string bad = good;
    c.damage(bad);
    WriteFile(AwardPath(), bad);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g_AwardMgr.Load());
    // The player is told the awards start afresh, and where the old file went.
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("could not be read"), std::string::npos) << told;
    EXPECT_NE(told.find(AwardPath() + ".bad"), std::string::npos) << told;
    EXPECT_FALSE(fs::exists(AwardPath()));
    EXPECT_EQ(bad, ReadFile(AwardPath() + ".bad"));
    EXPECT_EQ(24, g_AwardMgr.GetCount());
    EXPECT_EQ(0, g_AwardMgr.GetNumAwardsAwarded());
    EXPECT_EQ(0, g_AwardMgr.GetNumAwardsReadyToAward());
    EXPECT_EQ(0, g_AwardStats.GetNumPaints());
    EXPECT_EQ(0u, g_AwardMgr.GetCooldown());
    ASSERT_TRUE(g_AwardMgr.Save());
    EXPECT_EQ(bad, ReadFile(AwardPath() + ".bad"));
    EXPECT_EQ(kAwardFileSize, ReadFile(AwardPath()).size());
  }
  // A second damaged file goes beside the first, which stays as it was.
  const std::string first = ReadFile(AwardPath() + ".bad");
  WriteFile(AwardPath(), "x");
  EXPECT_FALSE(g_AwardMgr.Load());
  EXPECT_EQ(first, ReadFile(AwardPath() + ".bad"));
  EXPECT_EQ("x", ReadFile(AwardPath() + ".1.bad"));
}

// While the game runs, the player reads of a damaged award file in a box that names the kept file.
TEST_F(AwardTest, ADamagedFileIsToldInABox) {
  struct Recorder : IAlertBackend {
    int ShowAlert(const AlertRequest& request) override {
      shown.push_back(request.caption + "|" + request.text);
      return 1;
    }
    std::vector<std::string> shown;
  } alerts;
  MessageBox_SetBackend(&alerts);
  Dlg_EnableLossAlerts(true);
  WriteFile(AwardPath(), "not an award file");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(g_AwardMgr.Load());
  testing::internal::GetCapturedStderr();
  Dlg_EnableLossAlerts(false);
  MessageBox_SetBackend(nullptr);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_NE(alerts.shown[0].find("awards could not be read"), std::string::npos) << alerts.shown[0];
  EXPECT_NE(alerts.shown[0].find(fs::path(AwardPath()).filename().string() + ".bad"), std::string::npos)
      << alerts.shown[0];
}

// A file with fewer records keeps the awards it holds, in any order, and the others start fresh.
TEST_F(AwardTest, AFileOfFewerAwardsKeepsThemAndAddsTheRestFresh) {
  EarnSome();
  ASSERT_TRUE(g_AwardMgr.Save());
  const std::string full = ReadFile(AwardPath());
  // Each award's id word and its own record.
  auto entry = [](int id) {
    BYTE record[512] = {};
    CFenBlockWriter w(record, record + sizeof record);
    w.Int(id);
    const BYTE* after = g_AwardMgr.GetAwardFromID(id)->Save(w.Pos(), record + sizeof record);
    return std::string(reinterpret_cast<const char*>(record), after ? size_t(after - record) : 0);
  };
  std::string three = full.substr(0, 632) + entry(24) + entry(17) + entry(6);
  three.resize(kAwardFileSize, '\0');
  PutWord(three, 620, 3);
  WriteFile(AwardPath(), three);

  g_AwardMgr.Init();
  ASSERT_TRUE(g_AwardMgr.Load());
  EXPECT_FALSE(fs::exists(AwardPath() + ".bad"));
  EXPECT_EQ(24, g_AwardMgr.GetCount());
  for (int id = 1; id <= 24; ++id) EXPECT_NE(g_AwardMgr.GetAwardFromID(id), nullptr) << id;
  EXPECT_TRUE(g_AwardMgr.IsAwardAwarded(17));
  EXPECT_TRUE(g_AwardMgr.GetAwardFromID(24)->IsMet());
  EXPECT_EQ(3, static_cast<CAwardMasterBase*>(g_AwardMgr.GetAwardFromID(6))->GetKind());
  EXPECT_EQ(1, g_AwardMgr.GetNumAwardsAwarded());
  EXPECT_EQ(1, g_AwardMgr.GetNumAwardsReadyToAward());
  // An award the file lacked is won as a fresh one: the streak starts from nothing.
  EXPECT_EQ(0, static_cast<CAwardNoBlackouts*>(g_AwardMgr.GetAwardFromID(20))->GetStreak());
  EXPECT_EQ(7, g_AwardStats.GetNumPaints());
  ASSERT_TRUE(g_AwardMgr.Save());
  EXPECT_EQ(24, WordAt(ReadFile(AwardPath()), 620));
}

TEST_F(AwardTest, ALongerFileIsReadAndAMissingOneIsAPlainFreshStart) {
  EXPECT_FALSE(g_AwardMgr.Load());
  EXPECT_EQ(24, g_AwardMgr.GetCount());
  EXPECT_TRUE(fs::is_empty(env.root / "share"));

  EarnSome();
  ASSERT_TRUE(g_AwardMgr.Save());
  WriteFile(AwardPath(), ReadFile(AwardPath()) + "Z");
  ASSERT_TRUE(g_AwardMgr.Load());
  EXPECT_TRUE(g_AwardMgr.IsAwardAwarded(17));
  EXPECT_FALSE(fs::exists(AwardPath() + ".bad"));
}

TEST_F(AwardTest, AFailedWriteLeavesTheOldFileWhole) {
  ASSERT_TRUE(g_AwardMgr.Save());
  const std::string before = ReadFile(AwardPath());
  EarnSome();
  AtomicFile_FailWritesAfter(1000);
  EXPECT_FALSE(g_AwardMgr.Save());
  AtomicFile_FailWritesAfter(SIZE_MAX);
  EXPECT_EQ(before, ReadFile(AwardPath()));

  // The rename cannot replace a folder standing at the file's name.
  fs::remove(AwardPath());
  fs::create_directories(fs::path(AwardPath()) / "keep");
  EXPECT_FALSE(g_AwardMgr.Save());
  EXPECT_TRUE(fs::exists(fs::path(AwardPath()) / "keep"));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(env.root / "share")) ++files;
  EXPECT_EQ(1, files);  // no temporary file left beside it
}

TEST_F(AwardTest, NoFileWithoutAUsableProfileIdentifier) {
  g_User.Clear();  // no identifier: the name would end in "_Award_.sav"
  EXPECT_FALSE(g_AwardMgr.Save());
  g_sUserDataPath[0] = '\0';
  EXPECT_FALSE(g_AwardMgr.Load());
  EXPECT_TRUE(fs::is_empty(env.root / "share"));
}

TEST_F(AwardTest, AwardsFollowTheProfileThroughSwitchesAndDeletion) {
  ASSERT_FALSE(g_AwardMgr.Load());  // A, no file yet
  const std::string a = g_User.GetGuid();
  const std::string aPath = AwardPath();
  ASSERT_TRUE(g_UserMgr.AddUser("Bob", false));
  const std::string b = g_UserMgr.GetUserAt(1)->GetGuid();

  ASSERT_TRUE(g_AwardMgr.SetAwarded(5));
  g_User.Copy(*g_UserMgr.GetUserFromGuid(b.c_str()));
  EXPECT_FALSE(g_AwardMgr.Load());  // B starts fresh; A's award was saved on the way
  EXPECT_EQ(0, g_AwardMgr.GetNumAwardsAwarded());
  ASSERT_TRUE(g_AwardMgr.SetAwarded(9));

  g_User.Copy(*g_UserMgr.GetUserFromGuid(a.c_str()));
  ASSERT_TRUE(g_AwardMgr.Load());
  EXPECT_TRUE(g_AwardMgr.IsAwardAwarded(5));
  EXPECT_EQ(1, g_AwardMgr.GetNumAwardsAwarded());

  // Delete A before anything more of it is saved: its file is not written again.
  fs::remove(aPath);
  ASSERT_TRUE(g_AwardMgr.SetAwarded(6));
  ASSERT_TRUE(g_UserMgr.DeleteUser(a.c_str()));
  g_User.Copy(*g_UserMgr.GetUserFromGuid(b.c_str()));
  ASSERT_TRUE(g_AwardMgr.Load());
  EXPECT_TRUE(g_AwardMgr.IsAwardAwarded(9));
  EXPECT_FALSE(fs::exists(aPath));
}

}  // namespace
