// The built sample levels: the level count of every track, what the track-2 levels must contain
// (travel-order cities, advisors, maps, rain, low power, goal coverage), and the damaged fixture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "game/bar/BarMenuBase.h"
#include "game/play/PlayState.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapFiles.h"

namespace {

const std::string kArchive = ARDV_BINARY_DIR "/data/ARDENVALE4.rez";
const std::string kFixture = ARDV_BINARY_DIR "/fixtures/bad/LEVELMAPID0.FIF";

class ContentLevels : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(g_RezMgr.Open(kArchive.c_str(), true, false)); }
  void TearDown() override {
    g_RezMgr.Close();
    g_LevelMgr.Clear();
    g_nTrack = 1;
  }
  // The level file of the archive, parsed.
  static bool Parse(int track, int level, CFenInfo& info) {
    char path[64];
    std::snprintf(path, sizeof path, "MAPS_TRACKS_TRACK%i_LEVELS_LEVEL%02i", track, level);
    CRezItm* item = g_RezMgr.GetRezFromPath(path, CRezMgr::StrToType("FIF"));
    if (!item) return false;
    std::string data(item->GetSize(), '\0');
    return item->Get(data.data()) && info.LoadFromBuf(data.data(), int32_t(data.size()));
  }
  static bool ParseItem(const char* path, CFenInfo& info) {
    CRezItm* item = g_RezMgr.GetRezFromPath(path, CRezMgr::StrToType("FIF"));
    if (!item) return false;
    std::string data(item->GetSize(), '\0');
    return item->Get(data.data()) && info.LoadFromBuf(data.data(), int32_t(data.size()));
  }
  // The models the level's layout sets on its map at the start, placed as the map places them.
  static std::vector<SMapPlacement> StartingBuildings(int track, int level, int map) {
    char path[64];
    std::snprintf(path, sizeof path, "MAPS_PLOTS_PLOTS%02i", map);
    CFenInfo plotsInfo, layoutInfo;
    EXPECT_TRUE(ParseItem(path, plotsInfo)) << path;
    std::snprintf(path, sizeof path, "MAPS_TRACKS_TRACK%i_LAYOUTS_LAYOUT%02i", track, level);
    EXPECT_TRUE(ParseItem(path, layoutInfo)) << path;
    static SMapPlotsFile plots;
    plots = SMapPlotsFile{};
    MapFiles_ReadPlots(plotsInfo, plots);
    SMapLayoutFile layout;
    MapFiles_ReadLayout(layoutInfo, layout);
    int primes[kMapMaxPlots] = {};
    int sequence[kMapMaxPlots];
    std::vector<SMapPlacement> placed;
    MapFiles_PlanLayout(layout, plots.numPlots, primes,
                        [&](const SMapPlacement& p) {
                          placed.push_back(p);
                          return true;
                        },
                        sequence);
    return placed;
  }
};

TEST_F(ContentLevels, CountingTheLevelItemsOfEachTrack) {
  const int counts[][2] = {{1, 3}, {2, 45}, {3, 10}, {4, 10}, {5, 6}, {6, 0}, {7, 2}, {8, 0}};
  for (const auto& c : counts) EXPECT_EQ(CLevelMgr::CalculateNumLevelsForTrack(c[0]), c[1]) << c[0];
  CFenInfo info;
  EXPECT_TRUE(Parse(3, 30, info));  // past the gap, for the typed code that jumps there
}

TEST_F(ContentLevels, TrackTwoFollowsTheTravelOrder) {
  const int cities[46] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 1, 2, 2, 6, 6, 3, 3, 3, 4, 4, 5, 5, 1,
                          6, 6, 6, 7, 7, 7, 1, 3, 8, 8, 6, 6, 5, 2, 8, 7, 4, 9, 9, 9, 9, 9};
  g_nTrack = 2;
  for (int level = 1; level <= 45; ++level) {
    SCOPED_TRACE(level);
    g_LevelMgr.Init(level, 0, 2);
    EXPECT_EQ(g_LevelMgr.GetCityID(), cities[level]);
    EXPECT_EQ(g_LevelMgr.GetPersonID(), (level - 1) % 15 + 1);
    EXPECT_EQ(g_LevelMgr.GetMapID(), (level - 1) % 6 + 1);
    EXPECT_GT(g_LevelMgr.GetLevelTimer(), 0u);
    EXPECT_GT(g_LevelMgr.GetPlayerStartMoney(), 0);
    EXPECT_GT(g_LevelMgr.GetHoodID(), 0);
    EXPECT_EQ(g_LevelMgr.IsMapRain(), level == 6);
    EXPECT_EQ(g_LevelMgr.GetPowerStart() < 1000, level == 12);
  }
  // Files without event timings take the computed defaults; L20 sets its own.
  g_LevelMgr.Init(3, 0, 2);
  EXPECT_EQ(g_LevelMgr.GetSellFirstTimeMillis(), 45000u);
  g_LevelMgr.Init(20, 0, 2);
  EXPECT_EQ(g_LevelMgr.GetSellFirstTimeMillis(), 40000u);
}

TEST_F(ContentLevels, TrackTwoUsesEveryGoalType) {
  std::set<int> types;
  for (int level = 1; level <= 45; ++level) {
    CFenInfo info;
    ASSERT_TRUE(Parse(2, level, info)) << level;
    for (int g = 1; g <= 5; ++g) {
      char key[32];
      std::snprintf(key, sizeof key, "Goal%i_Type", g);
      if (info.GetVal("Goals", nullptr, nullptr, key, nullptr)) types.insert(info.GetValInt("Goals", nullptr, nullptr, key, -1));
      std::snprintf(key, sizeof key, "TriggerGoal%i_Type", g);
      if (info.GetVal("Triggers", nullptr, nullptr, key, nullptr))
        types.insert(info.GetValInt("Triggers", nullptr, nullptr, key, -1));
    }
  }
  std::set<int> wanted;
  for (int t = 0; t <= 34; ++t) wanted.insert(t);
  for (int t = 101; t <= 104; ++t) wanted.insert(t);
  for (int t = 201; t <= 209; ++t) wanted.insert(t);
  for (int t = 301; t <= 306; ++t) wanted.insert(t);
  for (int t : wanted) EXPECT_TRUE(types.count(t)) << "goal type " << t;
}

// A level starts with its lights on: the power it starts with covers every house and building its
// layout sets on the map (only the main track's blackout level starts short), so a player is not
// met by a dark town and a blackout before the first click, in the career or on an endless map.
TEST_F(ContentLevels, EveryLevelStartsWithPowerForItsTown) {
  const int counts[] = {0, 3, 45, 10, 10, 6};
  for (int track = 1; track <= 5; ++track)
    for (int level = 1; level <= counts[track]; ++level) {
      g_nTrack = track;
      g_LevelMgr.Init(level, track == 5 ? 1 : 0, track);
      int used = 0;
      for (const SMapPlacement& p : StartingBuildings(track, level, g_LevelMgr.GetMapID()))
        if (HD_GetTypeFromModel(p.model) != 5) used += HD_GetPowerForModel(p.model);
      if (track == 2 && level == 12) {
        EXPECT_LT(g_LevelMgr.GetPowerStart(), used);
      } else {
        EXPECT_GE(g_LevelMgr.GetPowerStart(), used) << "track " << track << " level " << level;
      }
    }
}

// What a main-track goal asks for can be had in its level: an upgrade or energy-saver goal names a
// house (those goals count exactly the model named), a model's appeal goal names a model the player
// can build there or the layout sets on the map, and no goal asks for a building permit, which no
// level offers.
TEST_F(ContentLevels, TrackTwoGoalsAskForWhatTheLevelOffers) {
  g_nTrack = 2;
  for (int level = 1; level <= 45; ++level) {
    SCOPED_TRACE(level);
    g_nLevel = level;
    g_LevelMgr.Init(level, 0, 2);
    std::set<int> onMap;
    for (const SMapPlacement& p : StartingBuildings(2, level, g_LevelMgr.GetMapID())) onMap.insert(p.model);
    for (int g = 0; g < 5; ++g) {
      int type = 0, d1 = 0, d2 = 0;
      g_LevelMgr.GetPlayerGoalInfo(g, &type, &d1, &d2, nullptr, nullptr);
      if (type == 15 || type == 32 || (type >= 101 && type <= 104)) {
        EXPECT_TRUE(d2 >= 1 && d2 <= 6) << "goal " << g + 1 << " type " << type;
      }
      if (type >= 301 && type <= 306) {
        const int model = type - 300;
        EXPECT_TRUE(onMap.count(model) || !CBarMenuBase::IsBarMenuButtonLocked(3060 + model))
            << "goal " << g + 1 << " type " << type;
      }
      EXPECT_NE(type, 12) << "goal " << g + 1 << ": permits are never offered";
    }
  }
}

// A level's own goal label ("FIS_GOAL_<goal>_LEVEL_<level>") stands for that goal on every career
// track, so each track's level of that number asks for the same kind of goal in that place.
TEST_F(ContentLevels, ALevelsOwnGoalLabelFitsTheGoalOnEveryTrack) {
  std::ifstream in(ARDV_SOURCE_DIR "/content/archive/INFO/LANG-ENGLISH.FIF", std::ios::binary);
  const std::string strings((std::istreambuf_iterator<char>(in)), {});
  const std::regex key("ID=FIS_GOAL_([0-9]+)_LEVEL_([0-9]+)");
  int labels = 0;
  for (std::sregex_iterator it(strings.begin(), strings.end(), key), end; it != end; ++it, ++labels) {
    const int goal = std::stoi((*it)[1]), level = std::stoi((*it)[2]);
    std::set<int> types;
    for (int track = 1; track <= 4; ++track) {
      if (level > CLevelMgr::CalculateNumLevelsForTrack(track)) continue;
      g_nTrack = track;
      g_LevelMgr.Init(level, 0, track);
      int type = 0;
      g_LevelMgr.GetPlayerGoalInfo(goal - 1, &type, nullptr, nullptr, nullptr, nullptr);
      types.insert(type);
    }
    EXPECT_EQ(types.size(), 1u) << (*it)[0];
  }
  EXPECT_GT(labels, 0);
}

TEST_F(ContentLevels, OtherTracksAndTheDamagedFixture) {
  g_LevelMgr.Init(1, 0, 7);
  EXPECT_EQ(g_LevelMgr.GetMapID(), 6);
  EXPECT_EQ(g_LevelMgr.GetPlayerStartMoney(), 99999999);
  EXPECT_EQ(g_LevelMgr.GetPlayerStartWorkers(), 99);
  EXPECT_EQ(g_LevelMgr.GetPlayerStartTechs(), 99);
  EXPECT_EQ(g_LevelMgr.GetPlayerStartMaterials(), 999999);
  EXPECT_EQ(g_LevelMgr.GetLevelTimer(), 3600000u);
  g_LevelMgr.Init(2, 0, 7);
  EXPECT_EQ(g_LevelMgr.GetMapID(), 5);  // the whole hand-written file
  for (int level = 1; level <= 6; ++level) {
    g_LevelMgr.Init(level, 1, 5);
    EXPECT_EQ(g_LevelMgr.GetMapID(), level);
    int type = 0, data = 0;
    g_LevelMgr.GetPlayerGoalInfo(0, &type, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, 1);
    g_LevelMgr.GetPlayerGoalInfo(1, &type, &data, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, 22);
  }
  std::ifstream in(kFixture, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  CFenInfo info;
  ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size())));
  g_LevelMgr.SetLevel(1, 0, 2);
  g_LevelMgr.LoadExternalLevelData_FromFenInfo(info);
  EXPECT_EQ(g_LevelMgr.GetMapID(), 0);
  EXPECT_GT(g_LevelMgr.GetLevelTimer(), 0u);
}

}  // namespace
