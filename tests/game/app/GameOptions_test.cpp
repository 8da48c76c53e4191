// The options: first-run defaults, the round trip through the preference store, the values the
// engine's absence keeps as they were, and the level and counter rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameTestEnv.h"
#include "base/fen/GameGlobals.h"
#include "base/platform/PrivateProfile.h"
#include "game/app/GameMgr.h"

namespace {

// The manager is never started here: the tests call its option methods directly, so no engine
// exists, while results land partly in the manager and partly in globals that outlive each test.
class GameOptionsTest : public ::testing::Test {
 protected:
  // Both globals would carry into the next test: a forced flag would override its stored setting,
  // and a leftover identifier would hide whether loading made a new one.
  void TearDown() override {
    g_bForceDisableInternetHighScores = false;
    g_sAppGuid[0] = '\0';
  }
  static void Put(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, "x");
  }
  // Declared before the manager, so the environment is set up first and torn down last.
  GameTestEnv env;
  CGameMgr mgr;
};

}  // namespace

TEST_F(GameOptionsTest, FirstRunDefaultsAndRoundTrip) {
  mgr.LoadOptions();
  EXPECT_TRUE(mgr.IsStartFullScreen());
  EXPECT_TRUE(g_bFullScreen32Bit);
  EXPECT_EQ(100, g_nMusicVolume);
  EXPECT_EQ(100, g_nTempEffectsVol);
  // Loading itself counts the run: nothing stored gives 0 + 1 = 1.
  EXPECT_EQ(1, mgr.GetNumRuns());
  EXPECT_EQ(20, mgr.GetLastLevel(0));
  EXPECT_EQ(20, mgr.GetMaxLevel(1));
  EXPECT_STREQ("", g_sLastVersionSuffix);
  const std::string guid = g_sAppGuid;
  EXPECT_FALSE(guid.empty());
  EXPECT_EQ(std::string::npos, guid.find('{'));

  // The value comes first and the mode second: level 5 for mode 0.
  mgr.SetLastLevel(5, 0);
  // 21 is used because a maximum only goes up; anything below the default of 20 would be ignored.
  mgr.SetMaxLevel(21, 1);
  mgr.IncModePlay(1);
  mgr.IncrementNumScoreSubmits();
  g_nMusicVolume = 35;
  mgr.SaveOptions();
  EXPECT_EQ(guid, GameTestEnv::Stored("Misc:AppGuid"));
  EXPECT_EQ("1", GameTestEnv::Stored("Misc:NumRuns"));
  EXPECT_EQ("v1.1.unl.linux", GameTestEnv::Stored("Info:Version"));
  EXPECT_EQ("Ardenvale 4: Sunward", GameTestEnv::Stored("Info:Game"));
  EXPECT_EQ("1", GameTestEnv::Stored("Software\\Velmoor\\Ardenvale4:VersionMajor"));
  // Without an engine, the values it owns stay as they were in the store.
  for (const char* key : {"Audio:MuteSound", "Audio:EffectsVolume", "Display:FullScreen"})
    EXPECT_EQ("(missing)", GameTestEnv::Stored(key)) << key;

  // A second manager on the same store plays the next run: the saved count of 1 loads as 2.
  CGameMgr next;
  next.LoadOptions();
  EXPECT_EQ(2, next.GetNumRuns());
  EXPECT_EQ(5, next.GetLastLevel(0));
  EXPECT_EQ(21, next.GetMaxLevel(1));
  EXPECT_EQ(1, next.GetNumModePlays(1));
  EXPECT_EQ(1, next.GetNumScoreSubmits());
  EXPECT_EQ(35, g_nMusicVolume);
  EXPECT_STREQ(guid.c_str(), g_sAppGuid);
  EXPECT_STREQ("unl.linux", g_sLastVersionSuffix);
}

TEST_F(GameOptionsTest, StoredValuesThatLoadingChanges) {
  Put("Audio", "MusicTrack", "2");
  Put("Audio", "ForceAudioDS", "1");
  Put("Misc", "DisableWorldRecords", "0");
  Put("Misc", "NumRuns", "not a number");
  Put("Misc", "VersionSuffix", std::string(40, 'v').c_str());
  // Must be set before loading, where it wins over the stored 0; saving then writes 1 back.
  g_bForceDisableInternetHighScores = true;
  mgr.LoadOptions();
  EXPECT_EQ(0, g_nMusicTrack);  // a run starts with no track chosen
  EXPECT_TRUE(g_bConvertSoundsTo8Bit);
  EXPECT_TRUE(g_bDisableRecordsServerCommunications);
  // Unreadable text counts as 0, so this run is the first.
  EXPECT_EQ(1, mgr.GetNumRuns());
  EXPECT_STREQ("", g_sLastVersionSuffix);  // too long to be a suffix: read as none
  mgr.SaveOptions();
  EXPECT_EQ("1", GameTestEnv::Stored("Misc:DisableWorldRecords"));
  EXPECT_EQ("0", GameTestEnv::Stored("Audio:MusicTrack"));
  // TearDown leaves these globals alone, so the test that changed them resets them.
  g_bForceAudioDS = g_bConvertSoundsTo8Bit = false;
  g_bDisableRecordsServerCommunications = false;
}

TEST_F(GameOptionsTest, LevelAndCounterRules) {
  mgr.LoadOptions();
  mgr.SetMaxLevel(3, 0);
  EXPECT_EQ(20, mgr.GetMaxLevel(0));
  mgr.SetMaxLevel(21, 0);
  EXPECT_EQ(21, mgr.GetMaxLevel(0));
  // Only modes 0 and 1 exist: writes to 2 or -1 are dropped, and reading mode 2 gives 0.
  mgr.SetLastLevel(5, 2);
  mgr.SetMaxLevel(50, -1);
  EXPECT_EQ(0, mgr.GetLastLevel(2));
  // Still the default, so the rejected write did not spill into the neighbouring mode.
  EXPECT_EQ(20, mgr.GetLastLevel(1));
  mgr.IncModePlay(2);
  EXPECT_EQ(0, mgr.GetNumModePlays(2));
  EXPECT_EQ(0, mgr.GetNumModePlays(0));
}
