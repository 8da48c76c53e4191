// Player profiles: the level rules, the round trip through the preference store (damaged values
// included), the list's choices of a current profile, and the file names built from the guid.
#include "game/app/User.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameTestEnv.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/PrivateProfile.h"
#include "game/app/GameMgr.h"

namespace {

// Gives each test empty global profile objects and an account source returning a fixed name, so
// the name of a profile made from the account can be predicted. The env member is built before
// SetUp and destroyed after TearDown, so it is there for both.
class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_UserMgr.Clear();
    g_User.Clear();
    CUserMgr::SetAccountNameSource([] { return std::string("Ada Lovelace"); });
  }
  void TearDown() override {
    CUserMgr::SetAccountNameSource(nullptr);
    g_UserMgr.Clear();
    g_User.Clear();
    // The folder is a global buffer that the file name test fills; emptied here, so no later test
    // builds file names on it.
    g_sUserDataPath[0] = '\0';
  }
  GameTestEnv env;
};

// Writes straight to the store, past CUser::Save, so a test can set up short, damaged or surplus
// values.
void Put(const char* section, const char* key, const char* value) {
  WritePrivateProfileString(section, key, value, "Ardenvale4.ini");
}

}  // namespace

// One profile goes through the whole test, so each expectation rests on the calls above it. The
// arguments are track, then level, then status.
TEST_F(UserTest, LevelStatusRules) {
  CUser user;
  ASSERT_TRUE(user.Init("Kim"));
  EXPECT_EQ(1, user.GetLevelStatus(2, 1));  // level 1 is always open
  // Level 50 and track 8 lie just past the ends: level 49 and track 7 are stored and read back in
  // the round trip test. Reading out of range gives 0, writing there gives false.
  EXPECT_EQ(0, user.GetLevelStatus(2, 50));
  EXPECT_EQ(0, user.GetLevelStatus(8, 3));
  EXPECT_FALSE(user.SetLevelStatus(0, 5, 2));
  EXPECT_FALSE(user.SetLevelStatus(2, 50, 2));
  EXPECT_TRUE(user.SetLevelStatus(2, 4, 3));
  EXPECT_TRUE(user.SetLevelStatusIfBetter(2, 4, 2));  // nothing to store counts as done
  EXPECT_EQ(3, user.GetLevelStatus(2, 4));
  EXPECT_FALSE(user.SetLevelStatusIfBetter(2, 0, 2));
  // Level 4 has status 3, but levels 2 and 3 are still 0, and the search does not jump that gap.
  // Once both are set below, the run from 1 to 4 is unbroken and the answer is 4.
  EXPECT_EQ(1, user.GetHighestUnlockedLevel(2));
  user.SetLevelStatus(2, 2, 1);
  user.SetLevelStatus(2, 3, 2);
  EXPECT_EQ(4, user.GetHighestUnlockedLevel(2));
  user.UnlockLevels(2);
  EXPECT_EQ(45, user.GetHighestUnlockedLevel(2));  // all open reads 45, not 49
  // Opening the track leaves the better status of level 4 as it was, unlike the casual unlock
  // further down.
  EXPECT_EQ(3, user.GetLevelStatus(2, 4));
  EXPECT_TRUE(user.AreAllTrackLevelsPlayed(2));
  EXPECT_FALSE(user.AreAllTrackLevelsPerfect(2));
  EXPECT_FALSE(user.IsTrackLocked(3));
  EXPECT_TRUE(user.IsTrackLocked(4));
  EXPECT_TRUE(user.IsTrackLocked(0));
  user.SetLevelStatus(5, 3, 2);
  user.UnlockCasualLevels();
  EXPECT_EQ(1, user.GetCasualLevelStatus(3));  // replaced, not raised
  user.SkipEntireTutorial();
  EXPECT_TRUE(user.IsLevelPerfect(1, 3));
  user.SetHouseConstructed(7);
  user.ResetForNewCareer();
  // The reset drops statuses and house flags but keeps the name. Track 1 was made perfect by the
  // tutorial skip, and its level 1 falls back to 1, the open state, not to 0.
  EXPECT_EQ(0, user.GetLevelStatus(2, 4));
  EXPECT_EQ(1, user.GetLevelStatus(1, 1));
  EXPECT_TRUE(user.IsFirstTimeHouseConstruction(7));
  EXPECT_STREQ("Kim", user.GetName());
}

// Each row first puts its start amount in the profile, then adds the second amount under the row's
// own mode and level, so the difference shows whether that mode and level count.
TEST_F(UserTest, CareerEarningsCountOnlyLaterCareerLevelsUpToTheCap) {
  // In the last two rows 999999999000 + 5000 would pass the cap and is cut to 999999999999, while
  // adding 999 lands exactly on it. Level 3 in mode 0 and level 10 in mode 1 add nothing.
  const struct {
    int mode, level;
    LONGLONG start, add, expected;
  } rows[] = {{0, 3, 0, 5000, 0},
              {1, 10, 0, 5000, 0},
              {0, 4, 0, 5000, 5000},
              {0, 4, 999999999000LL, 5000, 999999999999LL},
              {0, 4, 999999999000LL, 999, 999999999999LL}};
  for (const auto& row : rows) {
    CUser user;
    user.Init("Kim");
    // The start amount has to be added under a mode and level that count, otherwise it would be
    // dropped and the cap rows would start from 0.
    g_nPlayMode = 0;
    g_nLevel = 4;
    user.AddCareerEarnings(row.start);
    g_nPlayMode = row.mode;
    g_nLevel = row.level;
    user.AddCareerEarnings(row.add);
    EXPECT_EQ(row.expected, user.GetCareerEarnings()) << row.mode << "/" << row.level;
  }
  // The fixture does not reset these two globals, so the test puts them back itself.
  g_nPlayMode = 0;
  g_nLevel = 0;
}

TEST_F(UserTest, ProfileRoundTripsThroughTheStore) {
  CUser user;
  ASSERT_TRUE(user.Init("Kim"));
  user.SetScoreName("KimK");
  user.IncNumPlays();
  user.SetDisableTips(true);
  user.IncUserTip(0);
  user.IncUserTip(0);
  user.SetTipDisplayed(35);
  user.SetMusicMuted(true);
  user.SetHouseConstructed(49);
  user.SetHouseUpgradeDone(27);
  user.SetLevelStatus(7, 49, 3);
  user.SetLevelStatus(2, 45, 2);
  // Earnings count from level 4 on, so a later level is set just for this call. The amount does
  // not fit in 32 bits, which shows that the store keeps the full width.
  g_nLevel = 10;
  user.AddCareerEarnings(123456789012LL);
  g_nLevel = 0;
  ASSERT_TRUE(user.Save("User0", "x"));
  // A second, fresh object is loaded, so what it returns comes from the store and not from the
  // profile that was saved.
  CUser back;
  ASSERT_TRUE(back.Load("User0", "x"));
  EXPECT_STREQ("Kim", back.GetName());
  EXPECT_STREQ("KimK", back.GetScoreName());
  EXPECT_STREQ(user.GetGuid(), back.GetGuid());
  EXPECT_EQ(1, back.GetNumPlays());
  EXPECT_TRUE(back.IsDisableTips());
  EXPECT_EQ(2, back.GetUserTip(0));
  EXPECT_TRUE(back.IsTipDisplayed(35));
  EXPECT_TRUE(back.IsMusicMuted());
  EXPECT_FALSE(back.IsFirstTimeHouseConstruction(49));
  // Upgrade 27 was set and 26 was not, so a shift by one position in the stored text would show.
  EXPECT_FALSE(back.IsFirstHouseUpgrade(27));
  EXPECT_TRUE(back.IsFirstHouseUpgrade(26));
  EXPECT_EQ(3, back.GetLevelStatus(7, 49));
  EXPECT_EQ(2, back.GetLevelStatus(2, 45));
  EXPECT_EQ(123456789012LL, back.GetCareerEarnings());
  // Two characters for each of the 36 tips, numbered 0 to 35, make 72.
  EXPECT_EQ("72", std::to_string(GameTestEnv::Stored("User0:AllTips").size()));
  EXPECT_FALSE(back.Load(nullptr, "x"));
}

// Stored texts may be short, long or damaged; each reads as far as it makes sense.
TEST_F(UserTest, DamagedStoredValuesReadSafely) {
  Put("User0", "Name", "Kim");
  // The character at position n is the status of level n, position 0 being unused by these checks.
  // So "0123" gives 2 for level 2 and 3 for level 3, and level 4 lies past the end.
  Put("User0", "AllLevelStatus_Track2", "0123");                // short: the rest reads as 0
  Put("User0", "AllLevelStatus_Track3", "0x2a9z3");             // letters and a 9 are no status
  // Fifty characters fill positions 0 to 49, so level 49 reads the last one.
  Put("User0", "AllLevelStatus_Track4", std::string(50, '2').c_str());
  Put("User0", "AllTips", "7");                                 // 3 characters wanted per 2 tips
  Put("User0", "AllHouseUpgrades", "1");
  Put("User0", "CareerEarnings", "-50");
  CUser user;
  ASSERT_TRUE(user.Load("User0", "x"));
  EXPECT_EQ(2, user.GetLevelStatus(2, 2));
  EXPECT_EQ(3, user.GetLevelStatus(2, 3));
  EXPECT_EQ(0, user.GetLevelStatus(2, 4));
  EXPECT_EQ(2, user.GetLevelStatus(3, 2));
  EXPECT_EQ(0, user.GetLevelStatus(3, 3));
  EXPECT_EQ(0, user.GetLevelStatus(3, 4));
  EXPECT_EQ(0, user.GetLevelStatus(3, 5));
  EXPECT_EQ(3, user.GetLevelStatus(3, 6));
  EXPECT_EQ(2, user.GetLevelStatus(4, 49));
  // The single "7" is taken as the tens digit and the missing units digit as 0, which gives 70.
  EXPECT_EQ(70, user.GetUserTip(0));
  EXPECT_FALSE(user.IsFirstHouseUpgrade(0));
  EXPECT_TRUE(user.IsFirstHouseUpgrade(1));
  EXPECT_EQ(0, user.GetCareerEarnings());
}

// The guid names the profile's files, so a stored one that is not an identifier is made anew.
TEST_F(UserTest, StoredGuidIsCheckedAndFileNamesFitTheirRoom) {
  const struct {
    const char* stored;
    bool kept;
  } rows[] = {{"{1A2B-3C}", true},
              {"9F-0-A", true},
              {"../../etc/passwd", false},
              {"{1A2B", false},
              {"", false},
              {"12 34", false},
              {"%s%s%n", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    Put("User0", "Guid", row.stored);
    // A new object for each row, so a guid from the row before cannot pass for the loaded one.
    CUser user;
    user.Load("User0", "x");
    EXPECT_TRUE(CUser::IsGuidWellFormed(user.GetGuid()));
    // A replaced guid is not known in advance, so for those rows only its form is checked, above.
    if (row.kept) {
      EXPECT_STREQ(row.stored, user.GetGuid());
    }
  }
  // The length limit from both sides: 79 characters are accepted, 80 are not.
  EXPECT_FALSE(CUser::IsGuidWellFormed(std::string(80, 'A').c_str()));
  EXPECT_TRUE(CUser::IsGuidWellFormed(std::string(79, 'A').c_str()));

  Put("User0", "Guid", "AB-12");
  CUser user;
  user.Load("User0", "x");
  char name[128];
  g_sUserDataPath[0] = '\0';  // no user data folder: nothing is named, so nothing is written
  EXPECT_FALSE(user.GetSaveFileName(name, sizeof name, 2));
  EXPECT_FALSE(user.GetAwardFileName(name, sizeof name));
  // The folder ends in a slash because the file name is joined on directly.
  std::strcpy(g_sUserDataPath, "/home/kim/share/ARDENVALE4/");
  ASSERT_TRUE(user.GetSaveFileName(name, sizeof name, 2));
  EXPECT_STREQ("/home/kim/share/ARDENVALE4/Ardenvale4_Track2_AB-12.sav", name);
  ASSERT_TRUE(user.GetAwardFileName(name, sizeof name));
  EXPECT_STREQ("/home/kim/share/ARDENVALE4/Ardenvale4_Award_AB-12.sav", name);
  // The whole name has 54 characters, so 40 bytes cannot hold it; the call returns false and
  // leaves an empty string in the buffer.
  EXPECT_FALSE(user.GetSaveFileName(name, 40, 2));  // cut names are refused, never used
  EXPECT_STREQ("", name);
  EXPECT_FALSE(user.GetSaveFileName(nullptr, 0, 2));
}

TEST_F(UserTest, ListLoadsAtMostFiveAndDeletesSectionsBeyondTheCount) {
  Put("Misc", "NumUsers", "7");
  for (int i = 0; i < 7; ++i) {
    const std::string section = "User" + std::to_string(i);
    Put(section.c_str(), "Name", ("P" + std::to_string(i)).c_str());
    Put(section.c_str(), "Guid", ("A-" + std::to_string(i)).c_str());
  }
  Put("Misc", "DefaultUserGuid", "A-3");
  EXPECT_EQ(5, g_UserMgr.Load("x"));
  EXPECT_STREQ("P3", g_User.GetName());
  EXPECT_TRUE(g_UserMgr.IsFull());
  EXPECT_FALSE(g_UserMgr.AddUser("P9", false));
  // Deleting P1 moves the later profiles down one place: P2 is now at index 1, P4 at index 3, and
  // index 4 gives null.
  ASSERT_TRUE(g_UserMgr.DeleteUser("A-1"));
  EXPECT_FALSE(g_UserMgr.DeleteUser("A-1"));
  EXPECT_STREQ("P2", g_UserMgr.GetUserAt(1)->GetName());
  EXPECT_EQ(nullptr, g_UserMgr.GetUserAt(4));
  EXPECT_NE(nullptr, g_UserMgr.GetUserFromName("p4"));
  EXPECT_EQ(4, g_UserMgr.Save("x", g_User.GetGuid()));
  EXPECT_EQ("P4", GameTestEnv::Stored("User3:Name"));
  // Four profiles are saved as User0 to User3. User4 is left over from before the deletion, and
  // User5 and User6 were never loaded into the list, yet their sections go too.
  for (const char* gone : {"User4:Name", "User5:Guid", "User6:Name"}) EXPECT_EQ("(missing)", GameTestEnv::Stored(gone));
  EXPECT_EQ("4", GameTestEnv::Stored("Misc:NumUsers"));
  EXPECT_EQ("A-3", GameTestEnv::Stored("Misc:DefaultUserGuid"));
  EXPECT_EQ(4, g_UserMgr.Load("x"));
}

TEST_F(UserTest, CurrentProfileIsAlwaysFound) {
  // An empty store: the account's name makes the first profile, which becomes current.
  EXPECT_EQ(0, g_UserMgr.Load("x"));
  // Loading an empty store creates nothing; it is this call that adds a profile and makes it
  // current.
  g_UserMgr.UpdateDefaultUser();
  EXPECT_EQ(1, g_UserMgr.GetNumUsers());
  EXPECT_STREQ("Ada Lovelace", g_User.GetName());
  EXPECT_STREQ("Ada Lovelace", g_User.GetScoreName());

  // Two stored profiles and "None" as current: the first is taken with an empty score name.
  g_UserMgr.AddUser("Bo", false);
  g_UserMgr.Save("x", nullptr);
  EXPECT_EQ("None", GameTestEnv::Stored("Misc:DefaultUserGuid"));
  EXPECT_EQ(2, g_UserMgr.Load("x"));
  // "None" matches no stored guid, so after Load there is no current profile until the next call
  // picks one.
  EXPECT_FALSE(g_User.IsValid());
  g_UserMgr.UpdateDefaultUser();
  EXPECT_STREQ("Ada Lovelace", g_User.GetName());
  EXPECT_STREQ("", g_User.GetScoreName());

  // Without an account name the guest name is used, without a score name.
  CUserMgr::SetAccountNameSource([] { return std::string(); });
  // Both are emptied first, because a profile still in the list would be taken instead of one
  // being made from the account name.
  g_UserMgr.Clear();
  g_User.Clear();
  g_UserMgr.UpdateDefaultUser();
  EXPECT_STREQ("Guest", g_User.GetName());
  EXPECT_STREQ("", g_User.GetScoreName());

  // A long account name is cut where a character ends, never inside one.
  CUserMgr::SetAccountNameSource([] { return std::string("Zoë Ångström-Ødegåård"); });
  g_UserMgr.Clear();
  g_User.Clear();
  g_UserMgr.UpdateDefaultUser();
  // In UTF-8 this text takes 23 bytes. The next å would need bytes 24 and 25, past the limit of
  // 24, so it is left out whole.
  EXPECT_STREQ("Zoë Ångström-Ødegå", g_User.GetName());
  EXPECT_LE(std::strlen(g_User.GetName()), 24u);
}

TEST_F(UserTest, NameStringsAndLookups) {
  EXPECT_FALSE(CUserMgr::IsNameStringValid(nullptr));
  EXPECT_FALSE(CUserMgr::IsNameStringValid(""));
  EXPECT_FALSE(CUserMgr::IsNameStringValid("   "));
  EXPECT_TRUE(CUserMgr::IsNameStringValid(" a "));
  EXPECT_FALSE(g_UserMgr.AddUser("", true));
  EXPECT_FALSE(g_UserMgr.AddUser(nullptr, true));
  ASSERT_TRUE(g_UserMgr.AddUser("Kim", true));
  EXPECT_TRUE(g_UserMgr.ExistUserName("KIM"));
  // Passing true to AddUser made the new profile current, so the guid in g_User leads back to the
  // list's first entry.
  EXPECT_EQ(g_UserMgr.GetUserAt(0), g_UserMgr.GetUserFromGuid(g_User.GetGuid()));
  EXPECT_EQ(nullptr, g_UserMgr.GetUserFromGuid(nullptr));
}

namespace {

// Puts a fixture of the content builder in place as the test's preference store.
void UseFixture(const GameTestEnv& env, const std::string& name) {
  // copy_file does not create folders, and without the overwrite option it throws when the target
  // exists, as it does from the second fixture of a test on.
  std::filesystem::create_directories(env.PrefsFile().parent_path());
  std::filesystem::copy_file(std::string(ARDV_BINARY_DIR) + "/fixtures/prefs/" + name, env.PrefsFile(),
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

TEST_F(UserTest, PreferenceFixturesLoad) {
  UseFixture(env, "profiles.preferences");
  // "NumUsers" 7 reads five sections, of which only three hold a profile.
  EXPECT_EQ(5, g_UserMgr.Load("x"));
  EXPECT_STREQ("Player 1", g_User.GetName());
  // A section without a profile still takes a place in the list, so the entry is not null and has
  // to be asked whether it is valid.
  EXPECT_FALSE(g_UserMgr.GetUserAt(3)->IsValid());
  const CUser* full = g_UserMgr.GetUserAt(0);
  EXPECT_EQ(3, full->GetLevelStatus(2, 49));
  EXPECT_EQ(36, full->GetUserTip(35));
  const CUser* shortText = g_UserMgr.GetUserAt(1);
  EXPECT_EQ(3, shortText->GetLevelStatus(2, 3));
  EXPECT_EQ(0, shortText->GetLevelStatus(2, 4));
  const CUser* letters = g_UserMgr.GetUserAt(2);
  EXPECT_EQ(0, letters->GetLevelStatus(2, 2));
  EXPECT_EQ(3, letters->GetLevelStatus(2, 3));

  const struct {
    const char* file;
    int users;
  } bad[] = {{"bad/longkey.preferences", 1},
             {"bad/numusers-negative.preferences", 0},
             {"bad/status-letters.preferences", 1},
             {"bad/tips-short.preferences", 1}};
  for (const auto& row : bad) {
    SCOPED_TRACE(row.file);
    UseFixture(env, row.file);
    EXPECT_EQ(row.users, g_UserMgr.Load("x"));
    // The negative count loads no profile, so there is no entry 0 to look at.
    if (row.users) {
      const CUser* user = g_UserMgr.GetUserAt(0);
      // Level 1 is left out because it is open whatever the text says.
      for (int level = 2; level < 50; ++level) EXPECT_EQ(0, user->GetLevelStatus(2, level)) << level;
      EXPECT_LE(user->GetUserTip(1), 99);
    }
  }
}
