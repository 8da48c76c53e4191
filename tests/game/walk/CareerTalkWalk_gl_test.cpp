// The main career's first level (the fixture level that stands in for it) and a level in the middle
// of the career played by input, with every line the advisor and the worker say kept as the player
// reads it: none may show an internal topic name, none may be empty, and the first level's power
// hints come as its level rules promise. What was said is written beside the walk's pictures
// (walk/career_talk.txt) for reading.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "game/bar/Bar.h"
#include "game/bar/BarTab.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/walk/AdvisorWatch.h"
#include "game/walk/GameWalk.h"

// Named as well: the walk's files are compiled together, and their constants share names.
namespace career_talk_walk {
namespace {

constexpr DWORD kPlay = 4, kAwardCeremony = 51, kCampaigns = 52;
constexpr int kPlayCareer = 24201, kIntroContinue = 19501, kAwardContinue = 42032;
constexpr int kBuyLot = 3041, kConstructPower = 3052, kWindFarm = 4201, kMaterials250 = 3009;
constexpr int kPlaying = 2;
constexpr DWORD kTravel = 50;
constexpr int kTravelPlay = 45237;

struct SSaid {
  int level;
  std::string who, topic, line;
};

class CareerTalkWalk : public SteppedGameWalk {
 protected:
  // On the career's first two levels every line is looked at against the screen as well.
  void SetUp() override {
    SteppedGameWalk::SetUp();
    afterFrame = [this] {
      if (g_nTrack == 2 && g_nLevel <= 2) watch.Look();
    };
  }
  void TearDown() override {
    afterFrame = nullptr;
    // Where the advisor stands over a lot is printed, not failed: the lots for sale come at random,
    // and its three places do not always leave them all clear (the career start walk writes these
    // down too). Every other fault of what it says fails.
    std::string said;
    std::istringstream faults(watch.faults);
    for (std::string line; std::getline(faults, line);)
      if (line.find("the advisor hides") != std::string::npos)
        std::printf("%s\n", line.c_str());
      else
        said += line + "\n";
    EXPECT_EQ(said, "") << "what the advisor said against the screen";
    SteppedGameWalk::TearDown();
  }
  advisor_watch::AdvisorWatch watch;
  // Each new line the advisor or the worker starts, once.
  void Listen() {
    for (CPerson* who : {&g_Person, &g_Worker}) {
      if (!who->IsTalking()) continue;
      const std::string topic = who->GetTopicName(), line = who->GetLine().GetString();
      const std::string key = topic + "|" + line + "|" + std::to_string(who->GetTalkStartTime());
      if (!heard.insert(key).second) continue;
      said.push_back({g_nLevel, who == &g_Worker ? "worker" : "advisor", topic, line});
    }
  }
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      Frame();
      Listen();
      if (Current() == kAwardCeremony && ButtonFor(kAwardContinue)) {
        Press(kAwardContinue);
        Reach(kPlay, 600);
      }
    }
  }
  bool Select(CMapPlot* plot) {
    for (int tries = 0; tries < 6 && g_MapMgr.GetSelectedPlot() != plot; ++tries) {
      Click(plot->GetMapX(), plot->GetMapY());
      Play(8);
    }
    return g_MapMgr.GetSelectedPlot() == plot;
  }
  bool PressLit(int command) {
    for (int i = 0; i < 10 && !Enabled(command); ++i) Play(1);
    if (!Enabled(command) || !Press(command)) return false;
    Play(6);
    return true;
  }
  bool OpenTab(int type) {
    CBarTab* tab = g_Bar.GetTab(type);
    for (int tries = 0; tab && tries < 4 && g_Bar.GetCurrentTabType() != type; ++tries) {
      Click(tab->GetHeaderX(), tab->GetHeaderY());
      Play(8);
    }
    return g_Bar.GetCurrentTabType() == type;
  }
  CMapPlot* OwnEmptyLot() {
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
      if (CMapPlot* p = g_MapMgr.GetPlot(i); p->GetOwner() == 1 && p->IsEmpty() && p->GetState() == kPlotNormal) return p;
    return nullptr;
  }
  // Frames until the talk of the topic given has begun (or has been said already).
  bool Hear(const std::string& topic, int most) {
    auto done = [&] {
      for (const SSaid& s : said)
        if (s.topic == topic) return true;
      return false;
    };
    for (int i = 0; i < most && !done(); ++i) Play(1);
    return done();
  }
  // The travel map passed with its Play when it comes, then the level's board read and passed.
  void PastTheBoard(const std::string& shot) {
    ASSERT_TRUE(FramesUntil(
        [this] {
          if (Current() == kTravel && ButtonFor(kTravelPlay)) Press(kTravelPlay);
          return ButtonFor(kIntroContinue) != nullptr;
        },
        1500))
        << "on " << Current();
    Play(60);
    ASSERT_NO_FATAL_FAILURE(Shot(shot));
    ASSERT_TRUE(Press(kIntroContinue));
    ASSERT_TRUE(FramesUntil([] { return SubState() == kPlaying; }, 600)) << "sub-state " << SubState();
  }

  std::set<std::string> heard;
  std::vector<SSaid> said;
};

TEST_F(CareerTalkWalk, TheFirstLevelAndAMiddleLevelSayTheirLinesInWords) {
  ASSERT_NO_FATAL_FAILURE(NewProfileFromTheTitle("Kim"));
  ASSERT_TRUE(Press(kPlayCareer));
  ASSERT_TRUE(Reach(kCampaigns));
  Frames(40);
  ASSERT_NO_FATAL_FAILURE(ClickPlayOnTrackColumn(1));
  ASSERT_TRUE(Reach(kPlay, 1500));
  ASSERT_EQ(2, g_nTrack);
  ASSERT_EQ(1, g_nLevel);
  clock.msPerFrame = 100;
  ASSERT_NO_FATAL_FAILURE(PastTheBoard("career_level1_board"));

  // The first level is about power: on an empty lot of the player's the advisor points at the
  // power button; in its menu, short of materials, at the materials tab. Bought, the Wind Farm
  // goes up and the power meter is explained.
  // The player starts with two houses: a lot is bought as soon as one is for sale.
  CMapPlot* lot = nullptr;
  for (int i = 0; i < 3000 && !lot; ++i) {
    Play(1);
    for (int j = 0; j < g_MapMgr.GetNumPlots() && !lot; ++j)
      if (CMapPlot* p = g_MapMgr.GetPlot(j); p->GetOwner() != 1 && p->IsEmpty() && p->CanPlayerBuyPlot()) lot = p;
  }
  ASSERT_NE(lot, nullptr) << "no lot came up for sale";
  ASSERT_TRUE(Select(lot));
  ASSERT_TRUE(PressLit(kBuyLot));
  Play(20);
  ASSERT_EQ(lot, OwnEmptyLot());
  Click(512, 400);  // elsewhere, so that choosing the lot again opens its menu afresh
  Play(10);
  ASSERT_TRUE(Select(lot));
  EXPECT_TRUE(Hear("ClickConstructPower", 600));
  Play(25);
  ASSERT_NO_FATAL_FAILURE(Shot("career_level1_lot"));
  ASSERT_TRUE(PressLit(kConstructPower));
  EXPECT_TRUE(Hear("NeedMoreMaterialsPower", 600));
  Play(25);
  ASSERT_NO_FATAL_FAILURE(Shot("career_level1_power_menu"));
  ASSERT_TRUE(OpenTab(kBarTabMaterials));
  ASSERT_TRUE(PressLit(kMaterials250));
  Play(100);
  ASSERT_TRUE(Select(lot));
  ASSERT_TRUE(PressLit(kConstructPower));
  ASSERT_TRUE(PressLit(kWindFarm));
  EXPECT_TRUE(Hear("ExplainPower", 1200));
  Play(10);
  ASSERT_NO_FATAL_FAILURE(Shot("career_level1_power_explained"));
  Play(1200);
  ASSERT_EQ(kPlay, Current());

  // On to the middle of the track level by level (a typed code of the tester's), and a few
  // minutes of play there.
  while (g_nLevel < 20) {
    const int before = g_nLevel;
    ASSERT_TRUE(hands.TypeKeys("FOLKMARDUSE"));
    ASSERT_TRUE(FramesUntil([before] { return g_nLevel != before; }, 600)) << "level " << g_nLevel;
    ASSERT_GT(g_nLevel, before);
    if (g_nLevel >= 20) break;
    ASSERT_NO_FATAL_FAILURE(PastTheBoard("career_board_passing"));
    Play(20);
  }
  ASSERT_NO_FATAL_FAILURE(PastTheBoard("career_middle_board"));
  Play(1800);
  ASSERT_NO_FATAL_FAILURE(Shot("career_middle_play"));

  std::ofstream out(std::string(ARDV_BINARY_DIR) + "/walk/career_talk.txt");
  std::set<std::string> topics;
  for (const SSaid& s : said) {
    out << "level " << s.level << "\t" << s.who << "\t" << s.topic << "\t" << s.line << "\n";
    topics.insert(s.topic);
    EXPECT_FALSE(s.line.empty()) << s.topic;
    EXPECT_NE(s.line.find_first_not_of(' '), std::string::npos) << s.topic;
    EXPECT_EQ(s.line.find(s.topic), std::string::npos) << s.topic << ": " << s.line;
  }
  EXPECT_TRUE(alerts.shown.empty()) << alerts.shown.front().text;
}

}  // namespace
}  // namespace career_talk_walk
