// The built sample levels as every good career has them, whatever its levels ask for: the level
// count of every track, cities that follow the travel map's routes, a start a level can be played
// from, power for the starting town, goals that build and ask for what the level offers, and a
// level's own goal label that fits its goal; the endless maps' records; the tests' fixture levels
// laid over the archive; and the damaged fixture. Which goal types, trigger forms and refused goals
// the levels use is not the career's business: the fixture levels cover them (tests/game/goals).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "FixtureLevels.h"
#include "base/fen/FenInfo.h"
#include "base/fen/GameGlobals.h"
#include "base/rez/RezMgr.h"
#include "game/bar/BarMenuBase.h"
#include "game/frontend/TravelMgr.h"
#include "game/goals/GoalMgr.h"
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

// The travel map between career levels draws its routes from a table of its own: a level with a
// route is in the city the route arrives at, and any other level in the city of the level before.
TEST_F(ContentLevels, CareerCitiesFollowTheTravelMapsRoutes) {
  g_TravelMgr.Init();
  int city = 0;
  for (int level = 1; level <= 45; ++level) {
    SCOPED_TRACE(level);
    if (CTravelPath* route = g_TravelMgr.GetPathAtIndex(level); route && route->IsValid()) {
      int arrives = 0;
      for (int spot = 1; spot < CTravelMgr::kNumSpots; ++spot)
        if (const CTravelSpot* s = g_TravelMgr.GetSpotAtIndex(spot);
            s->GetPathX() == route->GetEndX() && s->GetPathY() == route->GetEndY())
          arrives = spot;
      ASSERT_GT(arrives, 0);
      city = arrives;
    }
    EXPECT_EQ(CLevelMgr::GetCareerCityID(2, level), city);
  }
  g_TravelMgr.Term();
}

// Every level of the tracks a player plays can be started: it has a time, start money, a map of
// the six, an advisor of the fifteen faces and a neighbourhood.
TEST_F(ContentLevels, EveryCareerLevelCanBeStarted) {
  for (int track : {1, 2, 3, 4, 7})
    for (int level = 1; level <= CLevelMgr::CalculateNumLevelsForTrack(track); ++level) {
      SCOPED_TRACE(testing::Message() << "track " << track << " level " << level);
      g_nTrack = track;
      g_LevelMgr.Init(level, 0, track);
      EXPECT_GT(g_LevelMgr.GetLevelTimer(), 0u);
      EXPECT_GT(g_LevelMgr.GetPlayerStartMoney(), 0);
      EXPECT_GE(g_LevelMgr.GetMapID(), 1);
      EXPECT_LE(g_LevelMgr.GetMapID(), 6);
      EXPECT_GE(g_LevelMgr.GetPersonID(), 1);
      EXPECT_LE(g_LevelMgr.GetPersonID(), 15);
      EXPECT_GT(g_LevelMgr.GetHoodID(), 0);
    }
}

// Every career level sets goals, and at least one of them is a goal the game builds from its words
// (a level whose goals all fell away would be passed at its first frame).
TEST_F(ContentLevels, EveryCareerLevelHasAGoalTheGameBuilds) {
  for (int track : {1, 2, 3, 4, 7})
    for (int level = 1; level <= CLevelMgr::CalculateNumLevelsForTrack(track); ++level) {
      SCOPED_TRACE(testing::Message() << "track " << track << " level " << level);
      g_nTrack = track;
      g_LevelMgr.Init(level, 0, track);
      g_GoalMgr.Term();
      for (int g = 0; g < kLevelNumGoals; ++g) {
        int type = 0, d[4] = {};
        g_LevelMgr.GetPlayerGoalInfo(g, &type, &d[0], &d[1], &d[2], &d[3]);
        g_GoalMgr.AddGoalFromRawData(type, d[0], d[1], d[2], d[3]);
      }
      EXPECT_GT(g_GoalMgr.GetNumGoals(), 0);
      g_GoalMgr.Term();
    }
}

// A level starts with its lights on: the power it starts with covers every house and building its
// layout sets on the map, so a player is not met by a dark town and a blackout before the first
// click, in the career or on an endless map. The main track may have one level that starts short
// on purpose, to teach blackouts.
TEST_F(ContentLevels, EveryLevelStartsWithPowerForItsTown) {
  std::vector<int> shortOfPower;
  for (int track : {1, 2, 3, 4, 5, 7})
    for (int level = 1; level <= CLevelMgr::CalculateNumLevelsForTrack(track); ++level) {
      g_nTrack = track;
      g_LevelMgr.Init(level, track == 5 ? 1 : 0, track);
      int used = 0;
      for (const SMapPlacement& p : StartingBuildings(track, level, g_LevelMgr.GetMapID()))
        if (HD_GetTypeFromModel(p.model) != 5) used += HD_GetPowerForModel(p.model);
      if (g_LevelMgr.GetPowerStart() >= used) continue;
      if (track == 2) {
        shortOfPower.push_back(level);
      } else {
        ADD_FAILURE() << "track " << track << " level " << level << " starts in the dark";
      }
    }
  EXPECT_LE(shortOfPower.size(), 1u) << "main-track levels that start short of power: " << testing::PrintToString(shortOfPower);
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
      if (type == 15 || type == 32) EXPECT_TRUE(d2 >= 1 && d2 <= 6) << "goal " << g + 1 << " type " << type;
      if (type >= 101 && type <= 104) EXPECT_TRUE(d2 >= 1 && d2 <= 6) << "goal " << g + 1 << " type " << type;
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

// The endless maps copy the built-in records: map id = level, a money goal and an appeal goal.
TEST_F(ContentLevels, EndlessMapsFollowTheBuiltInRecords) {
  for (int level = 1; level <= 6; ++level) {
    g_LevelMgr.Init(level, 1, 5);
    EXPECT_EQ(g_LevelMgr.GetMapID(), level);
    int type = 0, data = 0;
    g_LevelMgr.GetPlayerGoalInfo(0, &type, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, 1);
    g_LevelMgr.GetPlayerGoalInfo(1, &type, &data, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, 22);
  }
}

// Laid over the archive, the tests' fixture levels replace the career's files of the same names
// and leave the others (and the level count) as they were.
TEST_F(ContentLevels, TheFixtureLevelsLayOverTheCareer) {
  const int last = CLevelMgr::CalculateNumLevelsForTrack(2);
  const std::vector<int> fixtures = FixtureLevels_Numbers(2);
  ASSERT_FALSE(fixtures.empty());
  ASSERT_LT(fixtures.back(), last);
  g_nTrack = 2;
  g_LevelMgr.Init(last, 0, 2);
  const LevelDesc career = *g_LevelMgr.GetLevelDesc();
  ASSERT_TRUE(FixtureLevels_LayOver(g_RezMgr));
  EXPECT_EQ(CLevelMgr::CalculateNumLevelsForTrack(2), last);
  for (int level : fixtures) {
    SCOPED_TRACE(level);
    char item[64];
    std::snprintf(item, sizeof item, "MAPS/TRACKS/TRACK2/LEVELS/LEVEL%02i.FIF", level);
    const std::string text = FixtureLevels_Text(item);
    CFenInfo info;
    ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size())));
    g_LevelMgr.Init(level, 0, 2);
    EXPECT_EQ(g_LevelMgr.GetLevelSeed(), info.GetValInt("Goals", nullptr, nullptr, "LevelSeed", -1));
    EXPECT_EQ(g_LevelMgr.GetPlayerStartMoney(), info.GetValInt("Goals", nullptr, nullptr, "PlayerStartMoney", -1));
    int type = 0;
    g_LevelMgr.GetPlayerGoalInfo(0, &type, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, info.GetValInt("Goals", nullptr, nullptr, "Goal1_Type", -1));
    CFenInfo layout;
    std::snprintf(item, sizeof item, "MAPS_TRACKS_TRACK2_LAYOUTS_LAYOUT%02i", level);
    EXPECT_TRUE(ParseItem(item, layout));
  }
  g_LevelMgr.Init(last, 0, 2);
  EXPECT_EQ(0, std::memcmp(&career, g_LevelMgr.GetLevelDesc(), sizeof career)) << "a level the fixtures lack";
}

TEST_F(ContentLevels, TheDamagedFixture) {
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
