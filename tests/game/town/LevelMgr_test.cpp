// The level definition: built-in records and computed defaults, the level file from the archive
// and from the developer data folder, the level count of a track, the feature gates, the save block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RezPackTree.h"
#include "TownFixture.h"
#include "base/fen/FenInfo.h"
#include "base/platform/PrivateProfile.h"
#include "base/rez/RezMgr.h"
#include "game/app/DeveloperData.h"
#include "game/town/LevelMgr.h"

namespace {

namespace fs = std::filesystem;

// Drives the global level manager through level files that exist only for the test. OpenLevels
// packs path and text pairs into an in-memory archive and opens it in the global archive manager;
// Init then lays what the level's file sets over the built-in record and computed defaults, and
// the tests read the result through the getters or the descriptor. Tests that call only SetLevel
// look at the record and defaults themselves. The managers and developer flags are globals, so a
// test selects its level before checking it, and TearDown closes the archive and removes the
// temporary folder.
class LevelMgrTest : public TownTest {
 protected:
  void TearDown() override {
    // Closed here because m_Archive, whose bytes the archive was opened from, is destroyed only
    // after TearDown.
    g_RezMgr.Close();
    // m_Root stays empty in tests that never call MakeRoot, and then there is nothing to delete.
    if (!m_Root.empty()) fs::remove_all(m_Root);
    TownTest::TearDown();
  }
  // Opens an archive holding the given level files ("TRACK2/LEVELS/LEVEL01.FIF" -> text) below MAPS/TRACKS.
  void OpenLevels(const std::vector<std::pair<std::string, std::string>>& files) {
    // Paths are given from the track folder down; the prefix makes "TRACK2/LEVELS/LEVEL01.FIF"
    // into "MAPS/TRACKS/TRACK2/LEVELS/LEVEL01.FIF".
    CRezPackDir root;
    for (const auto& [path, text] : files) RezTest_Add(root, "MAPS/TRACKS/" + path, text);
    std::string error;
    // A failed assertion here returns from this helper only; the calling test records the failure
    // but runs on.
    ASSERT_TRUE(RezPack_Build(root, "", m_Archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(m_Archive.data(), m_Archive.size()));
  }
  // A fresh preference store and folder of this test.
  fs::path MakeRoot() {
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    m_Root = fs::temp_directory_path() / ("ardv_levelmgr_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a folder left by an aborted run is removed before the new one is
    // made.
    fs::remove_all(m_Root);
    fs::create_directories(m_Root);
    // Must be set before the test touches its preferences, so that they land in the temporary
    // folder and not in the user's own configuration.
    setenv("XDG_CONFIG_HOME", (m_Root / "config").c_str(), 1);
    return m_Root;
  }

  std::vector<BYTE> m_Archive;
  fs::path m_Root;
};

// One row of expected defaults in seconds, except helpMax, which is a number of events.
struct DefaultsCase {
  int level, mode;
  int sell, damageFirst, damageGame, damageHouse, compound, helpFirst, helpInterval, helpMax, parkFirst, parkInterval;
};

TEST_F(LevelMgrTest, ComputedDefaultsByModeAndLevel) {
  // Each value moves in a straight line between its first and last level: 44 steps in mode 0
  // (levels 1 to 45), 5 steps in mode 1 (levels 1 to 6). Level 4 of mode 1 is 3 steps in, so the
  // first damage time is 90 - 3 × 60 / 5 = 54 and the event maximum rises to 1 + 3 × 5 / 5 = 4.
  // Truncation applies to the step, not the result: the sell time at level 23 of mode 0 is 45 - 22
  // × 15 / 44 = 45 - 7 = 38.
  const DefaultsCase cases[] = {
      {1, 0, 45, 100, 60, 75, 45, 110, 300, 1, 120, 240},
      // 100 - 22 × 55 / 44 = 73 (integer arithmetic, truncated toward zero)
      {23, 0, 38, 73, 45, 65, 30, 90, 270, 3, 90, 180},
      {45, 0, 30, 45, 30, 55, 15, 70, 240, 5, 60, 120},
      {1, 1, 30, 90, 45, 90, 45, 90, 150, 1, 120, 120},
      {4, 1, 30, 54, 30, 63, 27, 78, 138, 4, 84, 84},
      {6, 1, 30, 30, 20, 45, 15, 70, 130, 6, 60, 60},
      // Past the table the ends hold.
      {99, 0, 30, 45, 30, 55, 15, 70, 240, 5, 60, 120},
      {50, 1, 30, 30, 20, 45, 15, 70, 130, 6, 60, 60},
  };
  for (const DefaultsCase& c : cases) {
    // The trace number is the level followed by the mode: 231 would be level 23 in mode 1.
    SCOPED_TRACE(c.level * 10 + c.mode);
    g_LevelMgr.SetLevel(c.level, c.mode, 2);
    const LevelDesc& d = *g_LevelMgr.GetLevelDesc();
    EXPECT_EQ(d.nSellFirstTimeSecs, c.sell);
    EXPECT_EQ(d.nDamageFirstTimeSecs, c.damageFirst);
    EXPECT_EQ(d.nDamageGameIntervalSecs, c.damageGame);
    EXPECT_EQ(d.nDamageHouseIntervalSecs, c.damageHouse);
    EXPECT_EQ(d.nDamageCompoundIntervalSecs, c.compound);
    EXPECT_EQ(d.nHelpWantedFirstTimeSecs, c.helpFirst);
    EXPECT_EQ(d.nHelpWantedIntervalSecs, c.helpInterval);
    EXPECT_EQ(d.nHelpWantedMaxEvents, c.helpMax);
    EXPECT_EQ(d.nParkDirtyFirstTimeSecs, c.parkFirst);
    EXPECT_EQ(d.nParkDirtyIntervalSecs, c.parkInterval);
    // The power cap is not interpolated: the first level of mode 1 has its own, the other rows
    // share 100000.
    EXPECT_EQ(g_LevelMgr.GetPowerMax(), c.mode == 1 && c.level == 1 ? 64000 : 100000);
    // The descriptor holds seconds and the getter gives milliseconds, so 45 becomes 45000.
    EXPECT_EQ(g_LevelMgr.GetSellFirstTimeMillis(), DWORD(c.sell) * 1000);
    // Breakdowns have no timing of their own in the descriptor's defaults; their getters give the
    // same times as damage.
    EXPECT_EQ(g_LevelMgr.GetBreakdownFirstTimeMillis(), g_LevelMgr.GetDamageFirstTimeMillis());
    EXPECT_EQ(g_LevelMgr.GetBreakdownGameIntervalMillis(), g_LevelMgr.GetDamageGameIntervalMillis());
  }
  g_LevelMgr.SetLevel(10, 2, 2);  // another mode gets no defaults but the power cap
  EXPECT_EQ(g_LevelMgr.GetLevelDesc()->nSellFirstTimeSecs, 0);
  EXPECT_EQ(g_LevelMgr.GetPowerMax(), 100000);
}

TEST_F(LevelMgrTest, BuiltInRecordsAndTheLevelRange) {
  g_LevelMgr.SetLevel(1, 0, 2);
  EXPECT_EQ(g_LevelMgr.GetLevelTimer(), 0u);
  EXPECT_EQ(g_LevelMgr.GetLevelExpertTimeInMillis(), 0u);
  EXPECT_EQ(g_LevelMgr.GetLevelSeed(), 0);  // the built-in career record replaces the seed too

  // Level 6 is the last level of mode 1 with a built-in record. Its expert time is half its level
  // time: 300000 of 600000 ms.
  g_LevelMgr.SetLevel(6, 1, 5);
  EXPECT_EQ(g_LevelMgr.GetLevelSeed(), 2986);
  EXPECT_EQ(g_LevelMgr.GetPlayerStartMoney(), 250000);
  EXPECT_EQ(g_LevelMgr.GetPlayerStartWorkers(), 8);
  EXPECT_EQ(g_LevelMgr.GetPlayerStartMaterials(), 1000);
  EXPECT_EQ(g_LevelMgr.GetLevelTimer(), 600000u);
  EXPECT_EQ(g_LevelMgr.GetLevelExpertTimeInMillis(), 300000u);
  EXPECT_EQ(g_LevelMgr.GetHoodID(), 6);
  EXPECT_STREQ(g_LevelMgr.GetMapTheme(), "Normal");
  // The start values differ from the expected ones, so a result that was never written cannot
  // pass; d2 starts at -1 because 0 is expected.
  int type = 0, d1 = 0, d2 = -1;
  ASSERT_TRUE(g_LevelMgr.GetPlayerGoalInfo(0, &type, &d1, &d2, nullptr, nullptr));
  EXPECT_EQ(type, 1);
  EXPECT_EQ(d1, 50000000);
  EXPECT_EQ(d2, 0);
  // Goal indices start at 0, and a null pointer skips a value the caller does not want.
  ASSERT_TRUE(g_LevelMgr.GetPlayerGoalInfo(1, &type, &d1, nullptr, nullptr, nullptr));
  EXPECT_EQ(type, 22);
  EXPECT_EQ(d1, 105);
  // There are five goals, 0 to 4; an index on either side is refused through the return value.
  EXPECT_FALSE(g_LevelMgr.GetPlayerGoalInfo(5, &type, &d1, &d2, nullptr, nullptr));
  EXPECT_FALSE(g_LevelMgr.GetPlayerGoalInfo(-1, &type, &d1, &d2, nullptr, nullptr));

  g_LevelMgr.SetLevel(1, 1, 5);
  EXPECT_EQ(g_LevelMgr.GetMapID(), 1);
  EXPECT_EQ(g_LevelMgr.GetPowerStart(), 8000);
  EXPECT_EQ(g_LevelMgr.GetPowerMax(), 64000);
  g_LevelMgr.SetLevel(3, 1, 5);
  EXPECT_STREQ(g_LevelMgr.GetMapTheme(), "Snow");

  // Levels are clamped to 1 to 99 rather than refused: 0 becomes 1 and 150 becomes 99.
  g_LevelMgr.SetLevel(0, 0, 2);
  EXPECT_EQ(g_LevelMgr.GetLevel(), 1);
  g_LevelMgr.SetLevel(150, 1, 1);
  EXPECT_EQ(g_LevelMgr.GetLevel(), 99);
  EXPECT_EQ(g_LevelMgr.GetLevelSeed(), 99);  // no built-in record: the seed is the level
  EXPECT_EQ(g_LevelMgr.GetPlayerStartMoney(), 0);
  // These are the same last levels at which the computed defaults stop changing.
  EXPECT_EQ(CLevelMgr::GetLastCustomLevel(0), 45);
  EXPECT_EQ(CLevelMgr::GetLastCustomLevel(1), 6);
}

TEST_F(LevelMgrTest, TheLevelFileOverridesWhatItSetsAndKeepsTheRest) {
  // Longer than the 128-byte text field, to show that the text is cut and not written past its
  // end.
  const std::string longText(200, 'x');
  OpenLevels({{"TRACK2/LEVELS/LEVEL23.FIF",
               "[Goals]\nLevelTimeSecs=900\nLevelSeed=77\nMapID=4\nMapRain=1\nPowerStart=500\nPowerMax=0\n"
               "DamageFirstTimeSecs=abc\nHelpWantedMaxEvents=9\nMapTheme=Snow\nMapPlotRez=" + longText + "\n"
               "PlayerStartMoney=123456\nPersonID=7\nCityID=1\nHoodID=3\n"
               "Goal1_Type=1\nGoal1_Data1=150000\nGoal2_Type=3\nGoal2_Data1=4\nGoal5_Data4=-8\n"
               "[Other]\nLevelSeed=5\n"}});
  ASSERT_TRUE(g_LevelMgr.Init(23, 0, 2));
  const LevelDesc& d = *g_LevelMgr.GetLevelDesc();
  EXPECT_EQ(d.nLevelTimeSecs, 900);
  EXPECT_EQ(d.nLevelExpertTimeSecs, 0);  // computed before the file was read: half of 0
  // The LevelSeed=5 under "Other" is ignored; only the "Goals" section counts.
  EXPECT_EQ(d.nLevelSeed, 77);
  EXPECT_EQ(g_LevelMgr.GetMapID(), 4);
  EXPECT_TRUE(g_LevelMgr.IsMapRain());
  // PowerMax=0 in the file does not leave the level without power: the cap reads as the default
  // 100000.
  EXPECT_EQ(g_LevelMgr.GetPowerMax(), 100000);
  EXPECT_EQ(d.nDamageFirstTimeSecs, 73);  // no digits: the computed value stays
  EXPECT_EQ(d.nSellFirstTimeSecs, 38);    // missing: the computed value stays
  EXPECT_EQ(g_LevelMgr.GetHelpWantedMaxEvents(), 9);
  EXPECT_STREQ(d.szMapTheme, "Snow");
  // 127 characters and the terminator fill the field.
  EXPECT_EQ(std::strlen(d.szMapPlotRez), 127u);
  EXPECT_STREQ(d.szMapImageRez, "");
  EXPECT_EQ(g_LevelMgr.GetPlayerStartMoney(), 123456);
  EXPECT_EQ(g_LevelMgr.GetPersonID(), 7);
  int type, d1, d4;
  // Keys count goals from 1 and the getter from 0, so Goal2 is index 1 and Goal5 is index 4.
  g_LevelMgr.GetPlayerGoalInfo(1, &type, &d1, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(d1, 4);
  g_LevelMgr.GetPlayerGoalInfo(4, &type, nullptr, nullptr, nullptr, &d4);
  EXPECT_EQ(d4, -8);

  // An endless level's texts are emptied by a file that does not set them.
  OpenLevels({{"TRACK5/LEVELS/LEVEL02.FIF", "[Goals]\nMapID=2\n"}});
  g_LevelMgr.Init(2, 1, 5);
  EXPECT_EQ(g_LevelMgr.GetMapID(), 2);
  EXPECT_STREQ(g_LevelMgr.GetMapTheme(), "");
  // Numbers behave differently from texts: the file does not set the starting money, so the
  // built-in amount stays.
  EXPECT_EQ(g_LevelMgr.GetPlayerStartMoney(), 100000);
}

// A value outside its key's range keeps what the level had before the file was read, so no sum or
// time built from it can overflow; the edge of each range is still taken.
TEST_F(LevelMgrTest, ValuesOutsideTheirRangeKeepTheBuiltInValue) {
  // The member pointer lets one loop check a different field per row. Expected is the file's value
  // where it is in range, otherwise the fallback for level 23 in mode 0, such as 300 - 22 × 60 /
  // 44 = 270 for the help wanted interval. Rows come close to both sides of a limit where it
  // matters: CityID 9 is taken and 10 refused, 86400 seconds is taken and 86401 refused. The
  // LevelSeed=5 rows set no level time at all, which gives 900 s and half of that, 450 s, as the
  // expert time.
  const struct {
    const char* line;
    int LevelDesc::*field;
    int expected;
  } cases[] = {
      {"PowerStart=-2147483648", &LevelDesc::nPowerStart, 0},
      {"PowerStart=99999999999", &LevelDesc::nPowerStart, 0},
      {"PowerStart=10000000", &LevelDesc::nPowerStart, 10000000},
      {"PowerMax=-1", &LevelDesc::nPowerMax, 100000},
      {"PowerMax=2147483647", &LevelDesc::nPowerMax, 100000},
      // A level time missing or refused is a playable one, never the 0 s that loses the level at once.
      {"LevelTimeSecs=2147483647", &LevelDesc::nLevelTimeSecs, 900},
      {"LevelTimeSecs=0", &LevelDesc::nLevelTimeSecs, 900},
      {"LevelTimeSecs=-60", &LevelDesc::nLevelTimeSecs, 900},
      {"LevelSeed=5", &LevelDesc::nLevelTimeSecs, 900},
      {"LevelSeed=5", &LevelDesc::nLevelExpertTimeSecs, 450},
      {"LevelTimeSecs=1", &LevelDesc::nLevelTimeSecs, 1},
      {"LevelTimeSecs=86400", &LevelDesc::nLevelTimeSecs, 86400},
      {"DamageFirstTimeSecs=-5", &LevelDesc::nDamageFirstTimeSecs, 73},
      {"HelpWantedIntervalSecs=86401", &LevelDesc::nHelpWantedIntervalSecs, 270},
      {"HelpWantedMaxEvents=-1", &LevelDesc::nHelpWantedMaxEvents, 3},
      {"PlayerStartMoney=2147483647", &LevelDesc::nPlayerStartMoney, 0},
      {"PlayerStartMoney=-1", &LevelDesc::nPlayerStartMoney, 0},
      {"PlayerStartWorkers=100", &LevelDesc::nPlayerStartWorkers, 0},
      {"PlayerStartMaterials=1000000", &LevelDesc::nPlayerStartMaterials, 0},
      {"PlayerStartTechs=-2147483648", &LevelDesc::nPlayerStartTechs, 0},
      {"MapID=100", &LevelDesc::nMapID, 0},
      {"CityID=10", &LevelDesc::nCityID, 0},
      {"CityID=9", &LevelDesc::nCityID, 9},
      {"PersonID=-3", &LevelDesc::nPersonID, 0},
      {"LevelSeed=-2147483648", &LevelDesc::nLevelSeed, INT32_MIN},  // any seed will do
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    OpenLevels({{"TRACK2/LEVELS/LEVEL23.FIF", std::string("[Goals]\n") + c.line + "\n"}});
    ASSERT_TRUE(g_LevelMgr.Init(23, 0, 2));
    EXPECT_EQ(g_LevelMgr.GetLevelDesc()->*c.field, c.expected);
  }
}

TEST_F(LevelMgrTest, AMissingOrBrokenFileKeepsTheBuiltInRecord) {
  // Level 1 empty, level 2 missing, level 3 garbage without a "Goals" section.
  OpenLevels({{"TRACK2/LEVELS/LEVEL01.FIF", ""}, {"TRACK2/LEVELS/LEVEL03.FIF", std::string("\x01\xff[[x\n\0=7", 10)}});
  // "read" is what LoadExternalLevelData reports. An empty file counts as not read, while garbage
  // counts as read but sets nothing; Init succeeds in each case.
  struct {
    int level;
    bool read;
  } const cases[] = {{1, false}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_TRUE(g_LevelMgr.Init(c.level, 0, 2));
    // Init has already tried the file, so this second load also shows that repeating it leaves the
    // record as it was.
    EXPECT_EQ(g_LevelMgr.LoadExternalLevelData(), c.read);
    EXPECT_EQ(g_LevelMgr.GetLevel(), c.level);
    EXPECT_EQ(g_LevelMgr.GetMapID(), 0);
    EXPECT_EQ(g_LevelMgr.GetPowerMax(), 100000);
    // Levels 2 and 3 still have the level 1 value because their steps, 15 / 44 and 30 / 44,
    // truncate to 0.
    EXPECT_EQ(g_LevelMgr.GetLevelDesc()->nSellFirstTimeSecs, 45);
  }
  g_RezMgr.Close();
  EXPECT_TRUE(g_LevelMgr.Init(2, 0, 2));  // no archive at all
  // 100 - 1 × 55 / 44 = 99, the computed default for level 2.
  EXPECT_EQ(g_LevelMgr.GetLevelDesc()->nDamageFirstTimeSecs, 99);
}

TEST_F(LevelMgrTest, TheLevelCountOfATrackIsTheRunFromLevelOne) {
  OpenLevels({{"TRACK1/LEVELS/LEVEL01.FIF", "[Goals]\n"},
              {"TRACK1/LEVELS/LEVEL02.FIF", "[Goals]\n"},
              {"TRACK1/LEVELS/LEVEL03.FIF", "[Goals]\n"},
              {"TRACK1/LEVELS/LEVEL05.FIF", "[Goals]\n"},
              {"TRACK3/LEVELS/LEVEL02.FIF", "[Goals]\n"},
              {"TRACK4/LEVELS/LEVEL01.PNG", "x"}});
  // Counting stops at the first gap: level 4 is missing, so level 5 does not count. Track 3 lacks
  // level 1 and therefore has none.
  EXPECT_EQ(CLevelMgr::CalculateNumLevelsForTrack(1), 3);
  EXPECT_EQ(CLevelMgr::CalculateNumLevelsForTrack(3), 0);
  EXPECT_EQ(CLevelMgr::CalculateNumLevelsForTrack(4), 0);  // not an info file
  EXPECT_EQ(CLevelMgr::CalculateNumLevelsForTrack(9), 0);
  g_LevelMgr.SetLevel(3, 0, 1);
  // The last level is taken from that same count, so level 3 is the last although a LEVEL05 file
  // exists.
  EXPECT_TRUE(g_LevelMgr.IsLastTrackLevel());
  g_LevelMgr.SetLevel(2, 0, 1);
  EXPECT_FALSE(g_LevelMgr.IsLastTrackLevel());
}

TEST_F(LevelMgrTest, TheLooseLevelFileComesOnlyFromTheDeveloperDataFolder) {
  const fs::path root = MakeRoot();
  const fs::path dev = root / "dev";
  fs::create_directories(dev / "maps" / "Tracks" / "TRACK2" / "levels");
  // The names on disk mix upper and lower case while the lookups use capitals, so finding the file
  // depends on matching without regard to case. The temporary stream is closed at the end of the
  // statement, which puts the text on disk before it is read.
  std::ofstream(dev / "maps" / "Tracks" / "TRACK2" / "levels" / "Level04.fif") << "[Goals]\nMapID=6\n";
  // The archive's copy has a different MapID, so the map number tells which source was used: 3 is
  // the archive, 6 the loose file.
  OpenLevels({{"TRACK2/LEVELS/LEVEL04.FIF", "[Goals]\nMapID=3\n"}});

  // Unset by default, and unread outside developer mode.
  g_bDevMode = true;
  EXPECT_EQ(GetDeveloperDataFolder(), "");
  WritePrivateProfileString("Internal", "DeveloperDataFolder", dev.c_str(), nullptr);
  EXPECT_EQ(GetDeveloperDataFolder(), dev.string());
  g_bDevMode = false;
  EXPECT_EQ(GetDeveloperDataFolder(), "");

  // The loose file needs both developer mode and the request. A successful load uses up the
  // request, so it serves one level only; outside developer mode the request stays set and the
  // archive is read.
  struct {
    bool devMode, request;
    int mapId;
    bool requestAfter;
  } const cases[] = {{false, true, 3, true}, {true, false, 3, false}, {true, true, 6, false}};
  for (const auto& c : cases) {
    g_bDevMode = c.devMode;
    g_bLoadLevelsFromFile = c.request;
    g_LevelMgr.Init(4, 0, 2);
    EXPECT_EQ(g_LevelMgr.GetMapID(), c.mapId) << c.devMode << c.request;
    EXPECT_EQ(g_bLoadLevelsFromFile, c.requestAfter);
  }
  // No loose file: the built-in record.
  g_bDevMode = true;
  g_bLoadLevelsFromFile = true;
  g_LevelMgr.Init(5, 0, 2);
  EXPECT_EQ(g_LevelMgr.GetMapID(), 0);
  std::string text;
  // From the developer folder this path leads back to the existing file, so the refusal comes from
  // the ".." and not from a missing file.
  EXPECT_FALSE(ReadDeveloperDataFile("../dev/maps/Tracks/TRACK2/levels/Level04.fif", text, 1000));
  EXPECT_TRUE(ReadDeveloperDataFile("MAPS/TRACKS/TRACK2/LEVELS/LEVEL04.FIF", text, 1000));
  // The last argument is a size limit: the file has 16 bytes, and one over the limit is refused,
  // not cut short.
  EXPECT_FALSE(ReadDeveloperDataFile("MAPS/TRACKS/TRACK2/LEVELS/LEVEL04.FIF", text, 5));
}

// Expected gates for one track and level; "others" stands for the six gates that open together.
struct GateCase {
  int track, level;
  bool damage, breakdown, compound, dirtyParks, helpWanted, fastTechs, others;
};

TEST_F(LevelMgrTest, FeatureGatesByTrackAndLevel) {
  // On track 2 the rows sit just below and at each threshold: damage opens at 5, breakdowns at 12,
  // dirty parks at 19, compound damage at 25, help wanted at 27 and fast techs at 33. Track 1
  // keeps these gates shut even at level 45, and tracks 3 and 5 have them open from level 1.
  const GateCase cases[] = {
      {1, 1, false, false, false, false, false, false, false},
      {1, 45, false, false, false, false, false, false, false},
      {2, 1, false, false, false, false, false, false, true},
      {2, 4, false, false, false, false, false, false, true},
      {2, 5, true, false, false, false, false, false, true},
      {2, 11, true, false, false, false, false, false, true},
      {2, 12, true, true, false, false, false, false, true},
      {2, 18, true, true, false, false, false, false, true},
      {2, 19, true, true, false, true, false, false, true},
      {2, 24, true, true, false, true, false, false, true},
      {2, 25, true, true, true, true, false, false, true},
      {2, 26, true, true, true, true, false, false, true},
      {2, 27, true, true, true, true, true, false, true},
      {2, 32, true, true, true, true, true, false, true},
      {2, 33, true, true, true, true, true, true, true},
      {3, 1, true, true, true, true, true, true, true},
      {5, 1, true, true, true, true, true, true, true},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.track * 100 + c.level);
    // The global track and the track given to SetLevel are kept equal, so a gate gives the same
    // answer whichever one it reads.
    g_nTrack = c.track;
    g_LevelMgr.SetLevel(c.level, 0, c.track);
    EXPECT_EQ(g_LevelMgr.IsDamageAvailable(), c.damage);
    EXPECT_EQ(g_LevelMgr.IsBreakdownAvailable(), c.breakdown);
    EXPECT_EQ(g_LevelMgr.IsCompoundDamageAvailable(), c.compound);
    EXPECT_EQ(g_LevelMgr.IsDirtyParksAvailable(), c.dirtyParks);
    EXPECT_EQ(g_LevelMgr.IsHelpWantedAvailable(), c.helpWanted);
    EXPECT_EQ(g_LevelMgr.IsFastTechsAvailable(), c.fastTechs);
    for (bool gate : {g_LevelMgr.IsFastWorkersAvailable(), g_LevelMgr.IsAssignTechsAvailable(),
                      g_LevelMgr.IsInspectionAvailable(), g_LevelMgr.IsPaintAvailable(),
                      g_LevelMgr.IsLandscapeAvailable(), g_LevelMgr.IsPrimeLotsAvailable()})
      EXPECT_EQ(gate, c.others);
    // These two gates stay shut in every row, whatever the track or level.
    EXPECT_FALSE(g_LevelMgr.IsPermitAvailable());
    EXPECT_FALSE(g_LevelMgr.IsMailAvailable());
    EXPECT_EQ(g_LevelMgr.IsTutorialLevel(), c.track == 1);
  }
}

TEST_F(LevelMgrTest, CityNeighbours) {
  g_LevelMgr.SetLevel(10, 0, 2);
  // Written straight into the descriptor, so the neighbours can be tested without a level file.
  // SetLevel must come first, since it fills the descriptor anew.
  g_LevelMgr.GetLevelDesc()->nCityID = 4;
  EXPECT_EQ(g_LevelMgr.GetNextCityLevel(), 11);
  EXPECT_EQ(g_LevelMgr.GetPrevCityLevel(), 9);
  EXPECT_TRUE(g_LevelMgr.IsLastHoodLevel());
  // City 8 has no next level and city 1 no previous one; -1 means there is none.
  g_LevelMgr.GetLevelDesc()->nCityID = 8;
  EXPECT_EQ(g_LevelMgr.GetNextCityLevel(), -1);
  g_LevelMgr.GetLevelDesc()->nCityID = 1;
  EXPECT_EQ(g_LevelMgr.GetPrevCityLevel(), -1);
  g_LevelMgr.SetLevel(44, 0, 2);
  EXPECT_EQ(g_LevelMgr.GetNextCityLevel(), -1);
  g_LevelMgr.SetLevel(3, 1, 5);
  EXPECT_EQ(g_LevelMgr.GetNextCityLevel(), -1);
  EXPECT_FALSE(g_LevelMgr.IsLastHoodLevel());
}

std::vector<BYTE> SaveLevel() {
  // The filler is a nonzero byte, so a text field that Save did not pad with zeros would show in
  // the checks.
  std::vector<BYTE> out(kLevelSaveSize, 0xEE);
  // Save returns the end of what it wrote, which must be exactly the end of the buffer. EXPECT is
  // used because ASSERT cannot return from a function that has a result.
  EXPECT_EQ(g_LevelMgr.Save(out.data(), out.data() + out.size()), out.data() + out.size());
  return out;
}

TEST_F(LevelMgrTest, SaveBlockRoundTripsAndDamagedBlocksAreRefused) {
  g_LevelMgr.SetLevel(4, 1, 5);
  // The last value of the last goal, made negative, checks both the end of the block and the sign.
  g_LevelMgr.GetLevelDesc()->goals[4].nData[3] = -77;
  const std::vector<BYTE> bytes = SaveLevel();
  // Reads a 32-bit little-endian integer. The block starts with level, mode and track, 12 bytes in
  // all, so the descriptor's offsets below are written as 12 + n.
  auto at = [&](int offset) { return int(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | bytes[offset + 3] << 24); };
  EXPECT_EQ(at(0), 4);
  EXPECT_EQ(at(4), 1);
  EXPECT_EQ(at(8), 5);
  EXPECT_EQ(at(12 + 12), 9888);                       // seed
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12 + 76])), "Normal");
  EXPECT_EQ(bytes[12 + 76 + 127], 0);                 // zero-filled text field
  EXPECT_EQ(at(12 + 588), 150000);                    // starting money
  EXPECT_EQ(at(12 + 616), 4);                         // hood
  EXPECT_EQ(at(12 + 620), 1);                         // goal 1 type
  // Goals take 20 bytes each, a type and four values: 620 + 4 × 20 + 4 + 3 × 4 = 716.
  EXPECT_EQ(at(12 + 716), -77);

  // Cleared first, so the block alone has to bring the level back; comparing a second save covers
  // every saved byte at once.
  g_LevelMgr.Clear();
  ASSERT_EQ(g_LevelMgr.Load(bytes.data(), bytes.data() + bytes.size()), bytes.data() + bytes.size());
  EXPECT_EQ(SaveLevel(), bytes);

  struct {
    const char* what;
    int offset;
    int value;
  } const cases[] = {{"level 0", 0, 0}, {"level 100", 0, 100}, {"mode 2", 4, 2}, {"track -1", 8, -1}};
  for (const auto& c : cases) {
    std::vector<BYTE> bad = bytes;
    // The conversion to DWORD makes the shifts unsigned, so -1 is stored as four 0xFF bytes.
    for (int i = 0; i < 4; ++i) bad[c.offset + i] = BYTE(DWORD(c.value) >> (8 * i));
    EXPECT_EQ(g_LevelMgr.Load(bad.data(), bad.data() + bad.size()), nullptr) << c.what;
    // A refused block must leave the current level untouched, so Load may not change anything
    // before the whole block has been checked.
    EXPECT_EQ(SaveLevel(), bytes) << c.what;
  }
  std::vector<BYTE> unterminated = bytes;
  // Fills the third text field, 76 + 2 × 128 = 332, to its last byte; without a terminator,
  // reading it as a string would run into the next field.
  std::memset(&unterminated[12 + 332], 'A', 128);
  EXPECT_EQ(g_LevelMgr.Load(unterminated.data(), unterminated.data() + unterminated.size()), nullptr);
  // The last goal value ends at 12 + 720 = 732, so 731 bytes cut it by one.
  EXPECT_EQ(g_LevelMgr.Load(bytes.data(), bytes.data() + 731), nullptr);
  EXPECT_EQ(SaveLevel(), bytes);
}

}  // namespace
