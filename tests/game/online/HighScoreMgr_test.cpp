// The score tables: order, making room on a full table, the stored form and its damage, the
// submission rules and counters against a loopback server, and adding a finished game.
#include "game/online/HighScoreMgr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "NetFixture.h"
#include "base/fen/FenEncrypt.h"
#include "base/fen/FenTime.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/PrefStore.h"
#include "base/platform/PrivateProfile.h"
#include "game/app/GameMgr.h"
#include "game/app/GameTestEnv.h"
#include "game/online/FenServerPost.h"
#include "game/online/NetRunLoop.h"
#include "game/town/Player.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times here are in the ticks of Fen_GetSystemTime, the same unit as CHighScoreMgr::kOneDayTicks,
// so the two can be subtracted directly.
int64_t Now() { return static_cast<int64_t>(Fen_GetSystemTime()); }

// Adds a row with fixed values for whatever a test does not care about. Only a negative gameEnd is
// replaced by the current time, so a test that passes 0 stores 0, while the default of -1 makes an
// entry that has just ended. The result is AddEntry's own, false when the row is refused.
bool Add(CHighScoreMgr& t, const char* name, int time, int workers = 1, int materials = 1, const char* guid = "g",
         int daily = 0, int allTime = 0, int64_t gameEnd = -1) {
  return t.AddEntry(name, time, workers, materials, guid, "inst", 11, 22, gameEnd < 0 ? Now() : gameEnd, false, daily,
                    allTime);
}

// Walks the table through its own first/next position, which takes no cursor from the caller, so
// do not call this from inside another walk of the same table.
std::vector<std::string> Names(CHighScoreMgr& t) {
  std::vector<std::string> names;
  for (CHighScoreEntry* e = t.GetFirstEntry(); e; e = t.GetNextEntry()) names.push_back(e->GetName());
  return names;
}

class HighScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals outlive a test, so each test starts from "no last game" and ranks of 0.
    g_pLastGameEntry = nullptr;
    g_nLastGameLocalRank = g_nLastGameDailyRank = g_nLastGameAllTimeRank = 0;
  }
  void TearDown() override {
    // g_pLastGameEntry points straight at a table row, so it is cleared together with the tables
    // and is not left pointing at a row that is gone.
    for (CHighScoreMgr& t : g_aryHighScoreMgrsRegularAll) t.Term();
    g_pLastGameEntry = nullptr;
  }
  // As a member it is built before SetUp and destroyed after TearDown, so the tables are ended
  // while the environment still exists.
  GameTestEnv env;
};

}  // namespace

TEST_F(HighScoreTest, EntriesKeepTheirOrder) {
  CHighScoreMgr t;
  ASSERT_TRUE(t.Init("casual_1", 25));
  // Time first, then fewer workers, then fewer materials.
  Add(t, "d", 500, 3, 9);
  Add(t, "b", 400, 2, 9);
  Add(t, "e", 900, 1, 1);
  Add(t, "a", 400, 1, 50);
  Add(t, "c", 400, 2, 10);
  // "a" has 50 materials but leads the three 400s because it used one worker, and workers are
  // compared before materials. "b" and "c" tie on workers, so 9 materials beat 10. "e" has the
  // lowest workers and materials of the five and still comes last, with its time of 900.
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e"}), Names(t));

  // Zero is a legal time and sorts ahead of everything else, while an empty name, a null name and
  // a negative time are refused without touching the table: five rows plus this one make the six
  // counted below.
  EXPECT_TRUE(Add(t, "0zero", 1));
  EXPECT_FALSE(Add(t, "", 1));
  EXPECT_FALSE(t.AddEntry(nullptr, 1, 1, 1, "g", "i", 0, 0, 0, false, 0, 0));
  EXPECT_FALSE(Add(t, "neg", -1));
  EXPECT_EQ(6, t.GetNumEntries());
  EXPECT_STREQ("0zero", t.GetEntryAtIndex(0)->GetName());
  EXPECT_EQ(nullptr, t.GetEntryAtIndex(6));
  EXPECT_EQ(nullptr, t.GetEntryAtIndex(-1));

  CHighScoreMgr small;
  ASSERT_TRUE(small.Init("x", 2));
  EXPECT_TRUE(Add(small, "a", 1));
  EXPECT_TRUE(Add(small, "b", 2));
  EXPECT_TRUE(small.IsFull());
  // A full table refuses even a better time, because AddEntry does not push a row out. Whoever
  // adds to a full table has to make room first.
  EXPECT_FALSE(Add(small, "c", 0));
  // IsHighScore judges rank and not room: the table is full, yet a result equal to its best row
  // counts. A time of 3 is slower than both rows, and zero workers and materials cannot make up
  // for it.
  EXPECT_TRUE(small.IsHighScore(1, 1, 1));
  EXPECT_FALSE(small.IsHighScore(3, 0, 0));
  // Swapping a row with itself succeeds, while index 2 is one past the end of a table of two.
  EXPECT_TRUE(small.SwapEntries(1, 1));
  EXPECT_FALSE(small.SwapEntries(0, 2));

  CHighScoreEntry a, b;
  a.Init("Ann", 10, 2, 3, "g1", "i", 0, 0, 0, false, 0, 0);
  b.Init("Ann", 10, 2, 3, "g2", "j", 5, 5, 5, false, 1, 1);
  // The two entries differ in game, install, times and post counters, yet they are the same score.
  // Identity rests on what a player would see, and the name is compared with its case.
  EXPECT_TRUE(a.IsSame(&b));
  b.Init("ann", 10, 2, 3, "g2", "j", 5, 5, 5, false, 1, 1);
  EXPECT_FALSE(a.IsSame(&b));
  EXPECT_FALSE(a.IsSame(nullptr));
}

TEST_F(HighScoreTest, FullLocalTableReplacesTheMostSubmittedHiddenEntry) {
  CHighScoreMgr& t = g_aryHighScoresLocal[1];
  ASSERT_TRUE(t.Init("casual_2", 25));
  // Rows 0 to 19 are the shown ones and 20 to 24 the hidden ones. Only hidden rows may be given up
  // for a new result.
  for (int i = 0; i < 25; ++i) {
    const std::string name = "p" + std::to_string(i);
    // Hidden rows 20..24: shares 1/6, 4/6, 4/6, 0, 2/6.
    const int daily[] = {1, 3, 2, 0, 1}, allTime[] = {0, 1, 2, 0, 1};
    // The shown rows get 3 + 3 posts, a share of 6/6 that is larger than any hidden row's. A
    // search that wrongly took in the shown rows would therefore drop one of them and not "p21".
    Add(t, name.c_str(), 1000 + i, 1, 1, "old", i >= 20 ? daily[i - 20] : 3, i >= 20 ? allTime[i - 20] : 3);
  }
  g_nPlayMode = 1;
  // Levels count from 1 and tables from 0, so level 2 goes to g_aryHighScoresLocal[1].
  g_nLevel = 2;
  g_dwLevelTime = 5;
  std::snprintf(g_sGameGuid, sizeof g_sGameGuid, "new-game");
  ASSERT_TRUE(Utils_AddScoreName("Newest", false));
  ASSERT_NE(nullptr, g_pLastGameEntry);
  EXPECT_STREQ("Newest", g_pLastGameEntry->GetName());
  // A time of 5 beats every stored time from 1000 up, so the new row lands at index 0, and the
  // global is the address of that row, not a copy.
  EXPECT_EQ(g_pLastGameEntry, t.GetEntryAtIndex(0));
  std::vector<std::string> names = Names(t);
  // Still 25 after the addition: one row went and one came. With "p21" gone, the other 24 old rows
  // must all still be there.
  ASSERT_EQ(25u, names.size());
  // The first of the two equal largest shares went.
  EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "p21"));
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "p22"));

  // No hidden entry was ever submitted: the new result is refused.
  CHighScoreMgr& u = g_aryHighScoresLocal[2];
  ASSERT_TRUE(u.Init("casual_3", 25));
  for (int i = 0; i < 25; ++i) Add(u, "q", 1000 + i, 1, 1, "old", i < 20 ? 3 : 0, i < 20 ? 3 : 0);
  g_nLevel = 3;
  // The call returns true although no row was added, and even though a time of 5 would have ranked
  // first. The null g_pLastGameEntry is what tells the caller; it still pointed at "Newest" before
  // this call, so it has to be cleared actively.
  EXPECT_TRUE(Utils_AddScoreName("Late", false));
  EXPECT_EQ(nullptr, g_pLastGameEntry);
  EXPECT_EQ(25, u.GetNumEntries());
}

TEST_F(HighScoreTest, AddScoreNameRules) {
  for (CHighScoreMgr* t = g_aryHighScoresLocal; t != g_aryHighScoresLocal + 6; ++t) ASSERT_TRUE(t->Init("c", 25));
  g_nPlayMode = 1;
  g_dwLevelTime = 777;
  // Taking away the current total first makes the count exactly 4, whatever the player started
  // with.
  g_Player.SubWorkers(g_Player.GetTotalWorkers());
  g_Player.AddWorkers(4);
  std::snprintf(g_sGameGuid, sizeof g_sGameGuid, "gg");
  std::snprintf(g_sAppGuid, sizeof g_sAppGuid, "aa");
  // Levels 1 and 6 are the two ends of the valid range, and 0 and 7 lie just outside it.
  const struct {
    int level;
    const char* name;
    bool ok;
  } cases[] = {{0, "A", false}, {7, "A", false}, {1, "", false}, {1, nullptr, false}, {1, "A", true}, {6, "B", true}};
  for (const auto& c : cases) {
    g_nLevel = c.level;
    // A leftover rank of 9 shows that a successful add resets it; otherwise the rank of an earlier
    // game would be shown for this one.
    g_nLastGameDailyRank = 9;
    EXPECT_EQ(c.ok, Utils_AddScoreName(c.name, true)) << c.level;
    if (!c.ok) continue;
    EXPECT_EQ(0, g_nLastGameDailyRank);
    ASSERT_NE(nullptr, g_pLastGameEntry);
    EXPECT_EQ(777, g_pLastGameEntry->GetCompletionTime());
    EXPECT_EQ(4, g_pLastGameEntry->GetWorkersEmployed());
    EXPECT_STREQ("aa", g_pLastGameEntry->GetInstallGuid());
    // The game was played with g_nPlayMode 1 but is looked up through mode 0: both modes lead to
    // the same local tables.
    EXPECT_EQ(Utils_GetScoresForMode(0, c.level)->GetEntryAtIndex(0), g_pLastGameEntry);
  }
  EXPECT_EQ(nullptr, Utils_GetScoresForMode(1, 0));
  EXPECT_EQ(nullptr, Utils_GetScoresForMode(1, 7));
  EXPECT_EQ(&g_aryHighScoresLocal[5], Utils_GetScoresForMode(1, 6));
  // Clearing removes the row that g_pLastGameEntry points at, so the pointer has to go with it.
  HighScores_ClearLocalTables();
  EXPECT_EQ(nullptr, g_pLastGameEntry);
  EXPECT_EQ(0, g_aryHighScoresLocal[0].GetNumEntries());
}

TEST_F(HighScoreTest, StoredTableRoundTrip) {
  {
    // The writing table lives only in this block, so what is read back below can come only from
    // the store.
    CHighScoreMgr t;
    ASSERT_TRUE(t.Init("casual_4", 25));
    // The name holds the characters "[", "]", "&" and "=" that the stored form uses to separate
    // its items, so they must survive escaping. The two large times differ by 1 and are beyond
    // what a double holds exactly (at this size its steps are 16), so any detour through floating
    // point would show.
    t.AddEntry("Zoë [1]&=", 600000, 12, 340, "game-1", "inst-1", -5, 130000000000000000LL, 130000000000000001LL,
               false, 1, 2);
    t.AddEntry("Velmoor", 1, 2, 3, "game-2", "inst-1", 0, 0, 0, true, 0, 0);
    // The file name plays no part in where the table goes: it is saved under one name and loaded
    // under another. The board name given to Init is the key.
    EXPECT_EQ(2, t.SaveEntries("ignored.ini"));
  }
  CHighScoreMgr back;
  ASSERT_TRUE(back.Init("casual_4", 25));
  ASSERT_EQ(2, back.LoadEntries("other.ini"));
  // The demo row has a time of 1 and sorts first, which puts this one at index 1.
  const CHighScoreEntry* e = back.GetEntryAtIndex(1);
  EXPECT_STREQ("Zoë [1]&=", e->GetName());
  EXPECT_EQ(600000, e->GetCompletionTime());
  EXPECT_EQ(12, e->GetWorkersEmployed());
  EXPECT_EQ(340, e->GetMaterialsUsed());
  EXPECT_STREQ("game-1", e->GetGameGuid());
  EXPECT_EQ(-5, e->GetProgramStart());
  EXPECT_EQ(130000000000000000LL, e->GetGameStart());
  EXPECT_EQ(130000000000000001LL, e->GetGameEnd());
  EXPECT_EQ(1, e->GetSuccessfulPostsDaily());
  EXPECT_EQ(2, e->GetSuccessfulPostsAllTime());
  EXPECT_TRUE(back.GetEntryAtIndex(0)->GetDemo());
}

TEST_F(HighScoreTest, DamagedStoredValuesLoadEmptyOrPartly) {
  // Makes a stored value the way the table does, so that the cases can damage the text inside the
  // scrambling. It uses EXPECT and not ASSERT because a fatal gtest assertion cannot be used in a
  // function that returns a value.
  auto scrambled = [](const std::string& text) {
    std::vector<char> out(2 * text.size() + 64);
    EXPECT_TRUE(fenEncryptToHTTPString(text.c_str(), out.data(), static_cast<int>(out.size()), 0));
    return std::string(out.data());
  };
  // Text that was not scrambled yields no rows even when its items are well formed. In the mixed
  // case "C" has no time, gets 0 and so sorts before "A" with 9, while "B" with -3 is dropped
  // alone. An index of 30 lies beyond the 25 rows, and a time too large for an int does not cost
  // "A" its row. A name of 31 characters fits; one of 200 does not.
  const struct {
    std::string stored;
    std::vector<std::string> names;
  } cases[] = {
      {"name[1]=Plain&completiontime[1]=5", {}},
      {"", {}},
      {"action=decrypt", {}},
      {scrambled("garbage without items"), {}},
      // No demo item: demo false; a negative time is skipped; a missing time is 0 and kept.
      {scrambled("name[1]=A&completiontime[1]=9&name[2]=B&completiontime[2]=-3&name[3]=C"), {"C", "A"}},
      {scrambled("name[1]=A&completiontime[1]=99999999999999&name[30]=Far&completiontime[30]=1"), {"A"}},
      // A name too long for a row is no name, never a cut one: that entry is skipped.
      {scrambled("name[2]=" + std::string(200, 'n') + "&completiontime[2]=4"), {}},
      {scrambled("name[2]=" + std::string(31, 'n') + "&completiontime[2]=4"), {std::string(31, 'n')}},
  };
  for (const auto& c : cases) {
    // Writes straight to the slot the table reads, section "Scores" with the board name as key,
    // bypassing SaveEntries.
    WritePrivateProfileString("Scores", "casual_5", c.stored.c_str(), "x");
    CHighScoreMgr t;
    ASSERT_TRUE(t.Init("casual_5", 25));
    EXPECT_EQ(static_cast<int>(c.names.size()), t.LoadEntries("x")) << c.stored;
    EXPECT_EQ(c.names, Names(t)) << c.stored;
    for (CHighScoreEntry* e = t.GetFirstEntry(); e; e = t.GetNextEntry()) EXPECT_FALSE(e->GetDemo());
  }
}

TEST_F(HighScoreTest, FailingPreferenceWriteKeepsThePreviousFile) {
  CHighScoreMgr t;
  ASSERT_TRUE(t.Init("casual_6", 25));
  Add(t, "Kept", 100);
  ASSERT_EQ(1, t.SaveEntries("x"));
  // Taken from the store after a good save; the check for "(missing)" keeps the later comparison
  // from passing on two absent values.
  const std::string before = GameTestEnv::Stored("Scores:casual_6");
  ASSERT_NE("(missing)", before);

  const auto dir = env.PrefsFile().parent_path();
  // Without write permission on the folder no file can be created in it or renamed into it,
  // whatever the permissions of the preference file itself.
  ASSERT_EQ(0, ::chmod(dir.c_str(), 0500));
  // Root can write regardless, so the failure cannot be provoked there. The permission is restored
  // before skipping, so that the folder can still be cleaned up.
  if (::access(dir.c_str(), W_OK) == 0) {
    ::chmod(dir.c_str(), 0700);
    GTEST_SKIP() << "running with rights that ignore folder permissions";
  }
  Add(t, "Lost", 50);
  {
    // The braces end the batch while the folder is still read-only, so whatever it writes on
    // closing fails as well.
    CPrefBatch batch(CPrefStore::Application());
    t.SaveEntries("x");
  }
  ::chmod(dir.c_str(), 0700);
  EXPECT_EQ(before, GameTestEnv::Stored("Scores:casual_6"));
  // A second store object has not seen the "Lost" row, so it shows that the file can still be
  // opened and read after the failed write.
  CPrefStore other(&CPrefStore::DefaultPath);
  std::string value;
  EXPECT_TRUE(other.Get("Scores:casual_6", &value));
}

TEST_F(HighScoreTest, GameManagerLoadsSavesAndClearsTheLocalTables) {
  {
    CGameMgr mgr;
    mgr.LoadOptions();
    for (int n = 0; n < 6; ++n) EXPECT_TRUE(g_aryHighScoresLocal[n].IsInitialized());
    Add(g_aryHighScoresLocal[2], "Map3", 123);
    mgr.SaveOptions();
    // SaveOptions also ends the tables, so they must be loaded again before further use.
    EXPECT_FALSE(g_aryHighScoresLocal[2].IsInitialized());
  }
  CGameMgr mgr;
  mgr.LoadOptions();
  // The tables were ended above, so this row has come back through the preferences.
  ASSERT_EQ(1, g_aryHighScoresLocal[2].GetNumEntries());
  EXPECT_STREQ("Map3", g_aryHighScoresLocal[2].GetEntryAtIndex(0)->GetName());
  EXPECT_EQ(0, g_aryHighScoresLocal[0].GetNumEntries());
  HighScores_ClearLocalTables();
  EXPECT_EQ(0, g_aryHighScoresLocal[2].GetNumEntries());
  mgr.SaveOptions();
}

TEST_F(HighScoreTest, StoredTableFixturesLoad) {
  const auto use = [&](const std::string& name) {
    std::filesystem::create_directories(env.PrefsFile().parent_path());
    // The removal is needed for the copy too: copy_file without options fails when the target
    // exists.
    std::filesystem::remove(env.PrefsFile());  // a new file, which the store reads again
    std::filesystem::copy_file(std::string(ARDV_BINARY_DIR) + "/fixtures/prefs/" + name, env.PrefsFile());
  };
  use("scores.preferences");
  HighScores_LoadLocalTables("x");
  CHighScoreMgr& stored = g_aryHighScoresLocal[2];
  ASSERT_EQ(12, stored.GetNumEntries());
  EXPECT_STREQ("Stored 01", stored.GetEntryAtIndex(0)->GetName());
  EXPECT_STREQ("Stored 12", stored.GetEntryAtIndex(11)->GetName());
  EXPECT_EQ(402500, stored.GetEntryAtIndex(0)->GetCompletionTime());
  EXPECT_EQ(133000000000000012LL, stored.GetEntryAtIndex(11)->GetGameEnd());
  EXPECT_EQ(2, stored.GetEntryAtIndex(1)->GetSuccessfulPostsDaily());
  EXPECT_EQ(1, stored.GetEntryAtIndex(2)->GetSuccessfulPostsAllTime());
  // The fixture holds a table for the third map only; a board with no stored value loads as empty.
  for (int n : {0, 1, 3, 4, 5}) EXPECT_EQ(0, g_aryHighScoresLocal[n].GetNumEntries()) << n;

  // A stored value that does not unscramble loads as an empty table.
  use("bad/scores-unscrambled.preferences");
  HighScores_LoadLocalTables("x");
  EXPECT_TRUE(g_aryHighScoresLocal[2].IsInitialized());
  // The table held 12 rows a moment ago. A load that fails must not leave the former rows
  // standing.
  EXPECT_EQ(0, g_aryHighScoresLocal[2].GetNumEntries());
}

// ---- Submission against a loopback server ----

namespace {

// Points the network layer at a local server, so a test decides every reply and can read what was
// sent.
class HighScoreServerTest : public HighScoreTest {
 protected:
  void SetUp() override {
    HighScoreTest::SetUp();
    // The server has to be listening before its address is handed on. A fatal failure here skips
    // the test body, but TearDown still runs.
    ASSERT_TRUE(server.Ok());
    FenNet_SetConnectTo(server.HostPort().c_str());
    ASSERT_TRUE(g_FenServerPost.Init());
    ASSERT_TRUE(table.Init("casual_1", 25));
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the table goes before the post object it sends
    // through, and the redirection is lifted last.
    table.Term();
    g_FenServerPost.Term();
    FenNet_SetConnectTo(nullptr);
    HighScoreTest::TearDown();
  }
  // Transfers only advance when CommUpdate is called, so this polls every 5 ms until the state is
  // no longer "working". On a timeout it returns HIGHSCORE_COMM_WORKING, which fails the caller's
  // comparison instead of hanging the test.
  int Run(CHighScoreMgr& t, double seconds = 15) {
    int r = t.CommUpdate();
    for (auto t0 = Clock::now();
         r == HIGHSCORE_COMM_WORKING && std::chrono::duration<double>(Clock::now() - t0).count() < seconds;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      r = t.CommUpdate();
    }
    return r;
  }
  // The unscrambled bodies the server received, by board.
  std::string BodyFor(const std::string& board) {
    // Returns the oldest matching request, so after several rounds to one board it still gives the
    // first.
    for (const auto& r : server.Requests()) {
      std::vector<char> out(r.body.size() + 16);
      std::string text(r.body.c_str());
      if (!fenDecryptFromHTTPString(text.c_str(), out.data(), static_cast<int>(out.size()), 0)) continue;
      std::string body = out.data();
      // The "&" on both sides makes the match exact: "casual_1" does not find "casual_1_daily".
      if (body.find("&board=" + board + "&") != std::string::npos) return body;
    }
    return "";
  }

  loopback::Server server;
  CHighScoreMgr table;
};

}  // namespace

TEST_F(HighScoreServerTest, SendLimitsAndCountersOnAcceptance) {
  // Older than the daily board accepts, but still good for the all-time board.
  const int64_t twoDaysAgo = Now() - 2 * CHighScoreMgr::kOneDayTicks;
  Add(table, "fresh", 10, 1, 1, "g-fresh");
  Add(table, "thrice", 20, 1, 1, "g-3", 3, 3);
  Add(table, "VELMOOR", 30, 1, 1, "g-v");
  Add(table, "old", 40, 1, 1, "g-old", 0, 2, twoDaysAgo);
  Add(table, "zero", 0, 1, 1, "g-0");
  // By time the rows are zero, fresh, thrice, the house name, old, at indexes 0 to 4. No row is
  // added later, so this pointer stays on its entry.
  CHighScoreEntry* fresh = table.GetEntryAtIndex(1);
  ASSERT_STREQ("fresh", fresh->GetName());
  g_pLastGameEntry = fresh;
  // Both boards get this same reply. "fresh" goes second to the daily board, after "zero", so its
  // rank there is rank[2] = 2; it goes first to the all-time board, so there it is rank[1] = 5.
  // Listing rank[2] first shows that items are found by number and not by position.
  server.SetReply(loopback::Body("retval=ok&rank[2]=2&rank[1]=5"));
  const int submitsBefore = g_GameMgr.GetNumScoreSubmits();

  // One call covers both the daily and the all-time board.
  ASSERT_TRUE(table.BeginPutEntriesToServer());
  EXPECT_FALSE(table.BeginPutEntriesToServer());  // one at a time
  EXPECT_FALSE(table.BeginGetEntriesFromServer());
  ASSERT_EQ(HIGHSCORE_COMM_DONE, Run(table));

  const std::string daily = BodyFor("casual_1_daily");
  const std::string allTime = BodyFor("casual_1_alltime");
  // Daily: "zero" (index 1, time 0 counts on the daily board) and "fresh".
  EXPECT_NE(std::string::npos, daily.find("name[1]=zero&")) << daily;
  EXPECT_NE(std::string::npos, daily.find("name[2]=fresh&completiontime[2]=10&")) << daily;
  EXPECT_EQ(std::string::npos, daily.find("name[3]")) << daily;
  EXPECT_NE(std::string::npos, daily.find("&numruns[2]=")) << daily;
  // All-time: "fresh" and "old"; never a zero time, the house name or an entry sent three times.
  EXPECT_NE(std::string::npos, allTime.find("name[1]=fresh&")) << allTime;
  EXPECT_NE(std::string::npos, allTime.find("name[2]=old&")) << allTime;
  EXPECT_EQ(std::string::npos, allTime.find("name[3]")) << allTime;
  EXPECT_EQ(2, g_nLastGameDailyRank);
  EXPECT_EQ(5, g_nLastGameAllTimeRank);

  EXPECT_EQ(1, fresh->GetSuccessfulPostsDaily());
  EXPECT_EQ(1, fresh->GetSuccessfulPostsAllTime());
  const CHighScoreEntry* old = table.GetEntryAtIndex(4);
  ASSERT_STREQ("old", old->GetName());
  // "old" was not sent to the daily board, yet its counter went from 0 to 4. A value past the
  // limit of three marks it as finished there, so it is not considered again.
  EXPECT_EQ(4, old->GetSuccessfulPostsDaily());
  // It started with two all-time posts, so this one was its last.
  EXPECT_EQ(3, old->GetSuccessfulPostsAllTime());
  EXPECT_EQ(3, table.GetEntryAtIndex(2)->GetSuccessfulPostsDaily());
  EXPECT_EQ(0, table.GetEntryAtIndex(3)->GetSuccessfulPostsDaily());  // the house name
  // Each entry counts once per board: zero and fresh on the daily one, fresh and old on the
  // all-time one.
  EXPECT_EQ(submitsBefore + 4, g_GameMgr.GetNumScoreSubmits());

  // Two more rounds use up "fresh"'s three sends.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(table.BeginPutEntriesToServer());
    ASSERT_EQ(HIGHSCORE_COMM_DONE, Run(table));
  }
  EXPECT_EQ(3, fresh->GetSuccessfulPostsDaily());
  EXPECT_EQ(3, table.GetEntryAtIndex(0)->GetSuccessfulPostsDaily());
  // Every entry has had its three sends to each board: nothing goes out.
  const size_t seen = server.Count();
  // Having nothing to send is not an error: the call returns true but leaves the table idle, so
  // true does not mean that a request is under way.
  ASSERT_TRUE(table.BeginPutEntriesToServer());
  EXPECT_FALSE(table.IsPutBusy());
  EXPECT_EQ(HIGHSCORE_COMM_IDLE, table.CommUpdate());
  EXPECT_EQ(seen, server.Count());
}

TEST_F(HighScoreServerTest, FailedSubmissionCountsNothingAndDoesNotBlockTheNext) {
  Add(table, "Ann", 10, 1, 1, "g1");
  const std::string closed = "127.0.0.1:" + std::to_string(loopback::Server::UnusedPort());
  FenNet_SetConnectTo(closed.c_str());
  // Starting succeeds even with nobody listening; the refused connection only shows up later,
  // through CommUpdate.
  ASSERT_TRUE(table.BeginPutEntriesToServer());
  EXPECT_EQ(HIGHSCORE_COMM_FAILED, Run(table));
  EXPECT_EQ(0, table.GetEntryAtIndex(0)->GetSuccessfulPostsDaily());
  EXPECT_EQ(0, table.GetEntryAtIndex(0)->GetSuccessfulPostsAllTime());

  FenNet_SetConnectTo(server.HostPort().c_str());
  ASSERT_TRUE(table.BeginPutEntriesToServer());
  EXPECT_EQ(HIGHSCORE_COMM_DONE, Run(table));
  // The counter is 1 and not 2: only an accepted post counts, so a failed attempt costs the entry
  // none of its three sends.
  EXPECT_EQ(1, table.GetEntryAtIndex(0)->GetSuccessfulPostsDaily());
}

TEST_F(HighScoreServerTest, FetchFillsAServerTable) {
  CHighScoreMgr& daily = g_aryHighScoresDaily[0];
  ASSERT_TRUE(daily.Init("casual_1_daily", 20));
  // With a time of 1 this row would lead the list if the fetch merged instead of replacing.
  Add(daily, "stale", 1);
  server.SetReply(loopback::Body(
      "retval=ok&name[2]=Bo&completiontime[2]=300&successfulpostsdaily[2]=9&name[1]=Al&completiontime[1]=400"));
  ASSERT_TRUE(daily.BeginGetEntriesFromServer());
  ASSERT_EQ(HIGHSCORE_COMM_DONE, Run(daily));
  // Rows are placed by time and not by their number in the reply: Bo has number 2 but 300 beats
  // 400.
  EXPECT_EQ((std::vector<std::string>{"Bo", "Al"}), Names(daily));
  // The reply claimed 9 posts for Bo. The counters belong to this machine's own sends, so a
  // fetched value is ignored.
  EXPECT_EQ(0, daily.GetEntryAtIndex(0)->GetSuccessfulPostsDaily());
  const std::string body = BodyFor("casual_1_daily");
  EXPECT_NE(std::string::npos, body.find("action=getscores&board=casual_1_daily&")) << body;
  // The range asked for follows the capacity of 20 given to Init.
  EXPECT_NE(std::string::npos, body.find("&start=1&end=20")) << body;

  server.SetReply(loopback::Body("retval=fail"));
  ASSERT_TRUE(daily.BeginGetEntriesFromServer());
  EXPECT_EQ(HIGHSCORE_COMM_FAILED, Run(daily));
  // A refused fetch leaves the table empty and does not bring Bo and Al back.
  EXPECT_EQ(0, daily.GetNumEntries());
  // The failed fetch does not keep the board from the next one.
  server.SetReply(loopback::Body("retval=ok&name[1]=Cy&completiontime[1]=5"));
  ASSERT_TRUE(daily.BeginGetEntriesFromServer());
  EXPECT_EQ(HIGHSCORE_COMM_DONE, Run(daily));
  EXPECT_EQ(1, daily.GetNumEntries());
}

TEST_F(HighScoreServerTest, FixtureBoardsFillEveryServerTable) {
  HighScores_InitServerTables();
  for (int n = 0; n < kNumScoreMaps; ++n)
    for (bool daily : {true, false}) {
      CHighScoreMgr& t = daily ? g_aryHighScoresDaily[n] : g_aryHighScoresAllTime[n];
      const std::string board = t.GetBoard();
      SCOPED_TRACE(board);
      server.SetReply(loopback::Body(NetFixture("getscores_" + board + ".txt")));
      ASSERT_TRUE(t.BeginGetEntriesFromServer());
      ASSERT_EQ(HIGHSCORE_COMM_DONE, Run(t));
      // Twenty of the board's 25 rows are kept, best first.
      ASSERT_EQ(CHighScoreMgr::kShownEntries, t.GetNumEntries());
      // The fixtures name their rows by kind, map and place, for example "Day 1-01", so a reply
      // that ended up in the wrong table would show here.
      const std::string first = std::string(daily ? "Day " : "Ever ") + std::to_string(n + 1) + "-01";
      EXPECT_EQ(first, t.GetEntryAtIndex(0)->GetName());
      for (int i = 1; i < t.GetNumEntries(); ++i)
        EXPECT_LT(t.GetEntryAtIndex(i - 1)->GetCompletionTime(), t.GetEntryAtIndex(i)->GetCompletionTime());
      EXPECT_TRUE(t.GetEntryAtIndex(6)->GetDemo());
      EXPECT_NE(std::string::npos, BodyFor(board).find("action=getscores&board=" + board + "&"));
    }
  HighScores_TermServerTables();
}

TEST_F(HighScoreServerTest, FixtureAddScoresReplyGivesEachBoardItsRank) {
  Add(table, "Ann", 10, 1, 1, "g1");
  // The ranks in a reply are taken over for the entry this points at, here the only one sent and
  // so number 1 on both boards.
  g_pLastGameEntry = table.GetEntryAtIndex(0);
  server.SetReply(loopback::Body(NetFixture("addscores.txt")));
  ASSERT_TRUE(table.BeginPutEntriesToServer());
  ASSERT_EQ(HIGHSCORE_COMM_DONE, Run(table));
  // Each board reads its own "rank[1]" from its reply, never the "dailyrank[1]" before it.
  EXPECT_EQ(3, g_nLastGameDailyRank);
  EXPECT_EQ(3, g_nLastGameAllTimeRank);
  EXPECT_EQ(1, table.GetEntryAtIndex(0)->GetSuccessfulPostsDaily());
}

TEST_F(HighScoreServerTest, DamagedFixtureRepliesFailTheFetchAndKeepNothing) {
  CHighScoreMgr& daily = g_aryHighScoresDaily[0];
  ASSERT_TRUE(daily.Init("casual_1_daily", CHighScoreMgr::kShownEntries));
  for (const char* file : {"odd_length.txt", "non_letters.txt", "wrong_check.txt", "retval_fail.txt", "empty.txt",
                           "huge.txt"}) {
    SCOPED_TRACE(file);
    // Put back on every pass, because each failed fetch empties the table; without it the count of
    // 0 would prove nothing.
    Add(daily, "stale", 1);
    server.SetReply(loopback::Body(NetFixture(std::string("bad/") + file)));
    ASSERT_TRUE(daily.BeginGetEntriesFromServer());
    EXPECT_EQ(HIGHSCORE_COMM_FAILED, Run(daily));
    EXPECT_EQ(0, daily.GetNumEntries());
  }
  // A board cut inside its third row keeps the two whole rows.
  server.SetReply(loopback::Body(NetFixture("bad/cut_in_name.txt")));
  ASSERT_TRUE(daily.BeginGetEntriesFromServer());
  // A reply that breaks off part way still counts as done, unlike the damaged ones above.
  ASSERT_EQ(HIGHSCORE_COMM_DONE, Run(daily));
  EXPECT_EQ((std::vector<std::string>{"Day 1-01", "Day 1-02"}), Names(daily));
  // And a good board after all of them is read whole.
  server.SetReply(loopback::Body(NetFixture("getscores_casual_1_daily.txt")));
  ASSERT_TRUE(daily.BeginGetEntriesFromServer());
  ASSERT_EQ(HIGHSCORE_COMM_DONE, Run(daily));
  EXPECT_EQ(CHighScoreMgr::kShownEntries, daily.GetNumEntries());
}
