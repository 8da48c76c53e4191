// The three tutorial levels played from their start to the hand-over and on to the pass on the
// headless play screen: the shipped talk files, layouts and level rows, the real bar menus, and a
// player who only does what the advisor has unlocked. Each step's line and arrow are checked as it
// comes, the nags are left to repeat once; after the hand-over nothing is locked, the deadline
// runs, the level's goals still ask for the player's own work, and meeting them passes the level.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "base/platform/WinMessage.h"
#include "framework/FenFont.h"
#include "framework/FenGuiCtrl.h"
#include "framework/FenGuiMgr.h"
#include "framework/FenText.h"
#include "game/bar/Bar.h"
#include "game/app/GameMgr.h"
#include "game/app/User.h"
#include "game/bar/BarMenuBase.h"
#include "game/bar/BarReach.h"
#include "game/bar/BarTab.h"
#include "game/goals/GoalBase.h"
#include "game/town/GameStats.h"
#include "game/town/House.h"
#include "game/goals/GoalMgr.h"
#include "game/play/Person.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/talk/SignMgr.h"
#include "game/talk/TalkMgr.h"
#include "game/town/TownScenario.h"
#include "vex/DynamicMgr.h"

namespace tutorial_walk {

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(ARDV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The level file of a track-1 row of content/levels/track1.tsv: every filled column as a key of the
// goals section, and "Goal1" = "3(2)" as a goal's type and data.
std::string LevelFileFromRow(int level) {
  std::istringstream tsv(ReadSource("content/levels/track1.tsv"));
  std::string line;
  std::vector<std::string> header;
  auto split = [](const std::string& s) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(s);
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    return cells;
  };
  while (std::getline(tsv, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = split(line);
    if (header.empty()) {
      header = cells;
      continue;
    }
    if (cells.empty() || cells[0] != std::to_string(level)) continue;
    std::string fif = "[Goals]\n";
    for (size_t i = 1; i < cells.size() && i < header.size(); ++i) {
      if (cells[i].empty()) continue;
      const std::string& key = header[i];
      if (key.rfind("Goal", 0) == 0 && key.size() == 5) {
        const size_t open = cells[i].find('(');
        fif += key + "_Type=" + cells[i].substr(0, open) + "\n";
        if (open == std::string::npos) continue;
        std::istringstream data(cells[i].substr(open + 1, cells[i].find(')') - open - 1));
        std::string value;
        for (int d = 1; std::getline(data, value, ','); ++d) fif += key + "_Data" + std::to_string(d) + "=" + value + "\n";
      } else if (key.rfind("Trigger", 0) != 0) {
        fif += key + "=" + cells[i] + "\n";
      }
    }
    return fif;
  }
  return "";
}

class TutorialWalk : public TownScenario {
 protected:
  void SetUp() override {
    TownScenario::SetUp();
    FakeBarMenus::Uninstall();  // the real menus, with their buttons
    CPlayState::s_pfnPostCommand = [](DWORD id, LONG value) { Posted().emplace_back(id, value); };
    ASSERT_TRUE(WinMessage_Init());
    WinMessage_SetApplicationHandler([](const WinEvent& e) {
      if (e.message == WM_COMMAND) Posted().emplace_back(DWORD(e.wParam & 0xFFFF), LONG(e.lParam));
      return true;
    });
    AddLogics(&g_Vex);
    AddArt();
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    if (!g_FenText.GetFont("Comic")) {
      ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false,
                                   3000),
                nullptr);
    }
    CRezPackDir root;
    RezTest_Add(root, "MAPS/PLOTS/PLOTS01.FIF", ReadSource("content/archive/MAPS/PLOTS/PLOTS01.FIF"));
    RezTest_Add(root, "MAPS/IMAGES/BACKGROUNDS/BACKGROUND01.PNG", Background());
    for (int level = 1; level <= 3; ++level) {
      char path[96];
      std::snprintf(path, sizeof path, "MAPS/TRACKS/TRACK1/LAYOUTS/LAYOUT%02i.FIF", level);
      RezTest_Add(root, path, ReadSource(std::string("content/archive/") + path));
      std::snprintf(path, sizeof path, "MAPS/TRACKS/TRACK1/LEVELS/LEVEL%02i.FIF", level);
      const std::string row = LevelFileFromRow(level);
      ASSERT_FALSE(row.empty()) << level;
      RezTest_Add(root, path, row);
      std::snprintf(path, sizeof path, "TALKS/TRACKS/TRACK1/LEVELS/LEVEL%02i.FIF", level);
      RezTest_Add(root, path, ReadSource(std::string("content/archive/") + path));
    }
    for (const char* talk : {"TALKS/GENERAL.FIF", "TALKS/WORKER.FIF", "TALKS/GLOBER.FIF", "TALKS/HOODS/HOOD1.FIF",
                             "TALKS/PEOPLE/PERSON1.FIF"})
      RezTest_Add(root, talk, ReadSource(std::string("content/archive/") + talk));
    std::string error;
    ASSERT_TRUE(RezPack_Build(root, "", archive, error)) << error;
    ASSERT_TRUE(g_RezMgr.OpenFromMemory(archive.data(), archive.size()));
    CFenGuiMgr* gui = CPlayState::GetFenGui();
    gui->Term();
    ASSERT_TRUE(gui->Init(nullptr, nullptr));
    g_pPlayGui = gui;
    g_pPlayState = &play;
    ASSERT_TRUE(g_Bar.Init(1, 1));
    CBarMenuBase::SetPointerQuery(PointerAt);
    Hover(0);
    g_User.ResetTipsFlags();
    g_nTrack = 1;
    g_nPlayMode = 0;
    g_dwGameTime = 1000;
  }
  void TearDown() override {
    CPlayState::s_pfnPostCommand = nullptr;
    CBarMenuBase::SetPointerQuery(nullptr);
    WinMessage_SetApplicationHandler({});
    WinMessage_Term();
    g_SignMgr.Term();
    g_Bar.Term();
    CPlayState::GetFenGui()->Term();
    g_pPlayGui = nullptr;
    if (g_pPlayState == &play) g_pPlayState = nullptr;
    g_TipMgr.Term();
    g_Person.Term();
    g_Worker.Term();
    g_TalkMgr.Term();
    g_GoalMgr.Term();
    g_User.ResetTipsFlags();
    TownScenario::TearDown();
  }

  static std::deque<std::pair<DWORD, LONG>>& Posted() {
    static std::deque<std::pair<DWORD, LONG>> q;
    return q;
  }

  // Blank pictures for everything the level, its menus, the characters and the arrows show.
  static void Frames(const std::string& set, int first, int last, int w, int h) {
    for (int frame = first; frame <= last; ++frame)
      ASSERT_NE(g_Vex.GetImageMgr()->AddImage(w, h, set.c_str(), frame, 0), nullptr) << set;
  }
  static void AddArt() {
    Frames("GAME_BAR_MENUS_PLATES", 1, 1, 1002, 120);
    Frames("GAME_BAR_TABS_PLOT", 1, 4, 1024, 134);
    for (const char* b : {"BUY", "BUYLOWBALL", "BUYOFFERLESS", "SELL", "UNLIST", "UPGRADE", "REPAIR", "DEMOLISH",
                          "BACK", "CONSTRUCTHOUSE", "CONSTRUCTBUILDING", "CONSTRUCTSHOP", "CONSTRUCTLANDMARK",
                          "CONSTRUCTPOWER", "HOUSE01", "HOUSE02", "HOUSE03", "HOUSE04", "HOUSE05", "HOUSE06",
                          "HOUSE01_LOCKED", "HOUSE02_LOCKED", "HOUSE03_LOCKED", "HOUSE04_LOCKED", "HOUSE05_LOCKED",
                          "HOUSE06_LOCKED", "ACCEPT", "REJECT"})
      Frames(std::string("GAME_BAR_BUTTONS_") + b, 1, 4, 60, 40);
    Frames("GAME_BAR_METERS_CONSTRUCTING", 1, 2, 200, 16);
    Frames("GAME_BAR_METERS", 1, 2, 200, 16);
    Frames("GAME_BAR_OPP_BUBBLES_SMALL", 0, 0, 268, 90);
    Frames("GAME_BAR_OPP_BUBBLES_LARGE", 0, 0, 364, 130);
    Frames("GAME_BAR_OPP_BUBBLES_WORKER", 0, 0, 364, 100);
    for (int d : {1, 2, 3, 4, 6, 7, 8, 9}) Frames("GAME_POPUPS_ARROWS_DIR" + std::to_string(d), 1, 1, 48, 48);
    Frames("PLAY_BUTTONS_SKIPENTIRETUTORIAL", 1, 4, 94, 72);
    for (const char* res : {"WORKERS_WORK", "MATERIALS_MAT", "TECHS_TECH"})
      for (int n = 1; n <= 6; ++n) Frames(std::string("GAME_BAR_RES_BUTTONS_") + res + std::to_string(n), 1, 4, 60, 40);
    for (const char* plate : {"GAME_BAR_MENUS_WORKERS", "GAME_BAR_MENUS_MATERIALS", "GAME_BAR_MENUS_TECHS"})
      Frames(plate, 1, 1, 1002, 120);
  }

  // Starts a tutorial level and runs it into play.
  void StartLevel(int level) {
    g_nLevel = level;
    ASSERT_TRUE(play.SetSubState(1));
    for (int i = 0; i < 200 && play.GetSubState() != 2; ++i) {
      if (g_SignMgr.IsSignActive()) play.OnCommand(kSignCmdIntroContinue, 0);
      Tick();
    }
    ASSERT_EQ(play.GetSubState(), 2);
    ASSERT_TRUE(g_TipMgr.IsTutorialActive());
  }

  // One 100 ms frame of the game manager: the clock, the play screen, then the posted commands.
  void Tick(DWORD dt = 100) {
    g_dwDeltaTime = dt;
    g_dwGameTime += dt;
    play.OnUpdate();
    for (int round = 0; round < 4; ++round) {
      WinMessage_PumpPosted();
      while (!Posted().empty()) {
        const auto [id, value] = Posted().front();
        Posted().pop_front();
        play.OnCommand(id, value);
      }
    }
  }

  // Runs frames until the advisor starts saying the topic; false when it does not within the time.
  bool UntilSaid(const char* topic, DWORD limitMs = 60000) {
    for (DWORD t = 0; t < limitMs; t += 100) {
      if (g_Person.IsTalking() && Said() == topic) return true;
      Tick();
    }
    return Said() == topic;
  }
  static std::string Said() { return g_Person.IsTalking() ? g_Person.GetTopicName() : ""; }
  // The player clicks the bubble away.
  static void Dismiss() { g_Person.DoTalkClick(); }
  // Says the topic, is clicked away at once, and the same line comes again a second later.
  void ExpectNag(const char* topic) {
    ASSERT_TRUE(UntilSaid(topic, 3000)) << "the nag " << topic << " never came; said " << Said();
    Dismiss();
    for (int i = 0; i < 50 && g_Person.IsTalking(); ++i) Tick();
    ASSERT_FALSE(g_Person.IsTalking()) << "the bubble went";
    DWORD gap = 0;
    while (gap < 5000 && !(g_Person.IsTalking() && Said() == topic)) {
      Tick();
      gap += 100;
    }
    EXPECT_EQ(Said(), topic) << "the nag comes again";
    EXPECT_GT(gap, 1000u) << "not before a second of silence";
    EXPECT_LE(gap, 1800u);
  }

  static int Arrows() { return g_Vex.GetDynamicMgr()->GetNumIDs(CTipMgr::kArrowSpriteId); }

  // ---- the player, who can only use what is unlocked ----
  // The bar's tabs and buttons lock one by one; the bar's own ignore mark only keeps the advisor's
  // steps apart and is not what stops a click.

  static std::pair<int, int>& Pointer() {
    static std::pair<int, int> at;
    return at;
  }
  static bool PointerAt(int& x, int& y) {
    x = Pointer().first;
    y = Pointer().second;
    return true;
  }
  // The pointer rests on a bar button, or off the bar with id 0.
  static void Hover(int id) {
    CFenGuiCtrl* c = id ? g_pPlayGui->GetControlFromID(id) : nullptr;
    Pointer() = c ? std::make_pair(c->GetCenterX(), c->GetCenterY()) : std::make_pair(-100, -100);
    g_xCursor = Pointer().first;
    g_yCursor = Pointer().second;
  }

  static bool ButtonClickable(int id) {
    CFenGuiCtrl* c = g_pPlayGui->GetControlFromID(id);
    return c && !c->IsDisabled() && !c->IsFlagSet(kFenGuiIgnoreMouse);
  }
  void Press(int id) {
    ASSERT_TRUE(ButtonClickable(id)) << "button " << id << " is locked";
    g_Bar.OnCommand(id);
    Tick();
  }
  void OpenTab(int tab) {
    ASSERT_NE(g_Bar.GetTab(tab), nullptr);
    ASSERT_FALSE(g_Bar.GetTab(tab)->IsLocked()) << "tab " << tab << " is locked";
    ASSERT_TRUE(g_Bar.OnCommand(3000 + tab - 1));  // the tab's command, as its header sends it
    Tick();
  }
  void Select(CMapPlot* plot) {
    ASSERT_NE(plot, nullptr);
    ASSERT_FALSE(g_MapMgr.IsIgnoringMouseEvents()) << "the map is locked";
    ASSERT_FALSE(plot->IsNoSelect()) << "that plot cannot be selected";
    g_MapMgr.SetSelectedPlot(plot);
    g_MapMgr.SetBarMenuForPlot(plot, false);
    Tick();
  }
  static CMapPlot* FindPlot(int owner, int model, int state = -1) {
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
      CMapPlot* p = g_MapMgr.GetPlotAtIndex(i);
      if (p->GetOwner() == owner && p->GetHouseModel() == model && (state < 0 || p->GetState() == state)) return p;
    }
    return nullptr;
  }
  // Runs the town until no job is left, the trucks arriving as they come.
  void FinishJobs(DWORD limitMs = 600000) {
    for (DWORD t = 0; t < limitMs && g_MapMgr.GetNumTotalJobs() > 0; t += 100) Tick();
    ASSERT_EQ(g_MapMgr.GetNumTotalJobs(), 0);
  }

  static bool NothingLocked() {
    if (g_Bar.IsIgnoringMouseEvents() || g_MapMgr.IsIgnoringMouseEvents()) return false;
    for (int tab = 1; tab <= 5; ++tab)
      if (g_Bar.GetTab(tab) && g_Bar.GetTab(tab)->IsLocked()) return false;
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
      if (g_MapMgr.GetPlotAtIndex(i)->IsNoSelect()) return false;
    return true;
  }
  // After the hand-over: everything open, the deadline running, no skip button.
  void ExpectHandedOver() {
    EXPECT_FALSE(g_TipMgr.IsTutorialActive());
    EXPECT_TRUE(NothingLocked());
    const DWORD left = g_dwLevelTimer;
    // The button's fade runs on the engine's own clock, not the game's.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (g_pPlayGui->GetControlFromID(45251) && std::chrono::steady_clock::now() < giveUp) {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(g_pPlayGui->GetControlFromID(45251), nullptr) << "the skip button faded out";
    EXPECT_LT(g_dwLevelTimer, left) << "the deadline runs";
  }

  // After the hand-over: the level runs on, the player clicking lines away, until its goals are all
  // met and the pass board is up.
  void ExpectPassed(DWORD limitMs = 900000) {
    std::string states;
    for (DWORD t = 0; t < limitMs && !(play.GetSubState() == 7 && g_SignMgr.GetCurSignType() == 3); t += 100) {
      if (g_Person.IsTalking() && g_Person.GetTalkCurTime() > 500) Dismiss();
      const int before = play.GetSubState();
      Tick();
      if (play.GetSubState() != before) states += " " + std::to_string(play.GetSubState()) + "@" + std::to_string(t / 1000) + "s";
    }
    for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i) EXPECT_TRUE(g_GoalMgr.GetGoalAtIndex(i)->IsMet()) << "goal " << i;
    ASSERT_EQ(play.GetSubState(), 7) << "the level is passed; went through" << states;
    EXPECT_EQ(g_SignMgr.GetCurSignType(), 3) << "the pass board is up";
  }
  // Builds a Bungalow on the player's empty lot, as the bar offers it.
  void BuildOn(CMapPlot* lot) {
    Select(lot);
    Press(3045);
    ASSERT_EQ(g_Bar.GetCurMenuType(), 10);
    Press(3061);
    EXPECT_EQ(lot->GetState(), kPlotConstructing);
  }
  // The goals of the level as the player reads them: all met, or not yet.
  static bool GoalsMet() { return g_GoalMgr.AreAllGoalsMet(); }

  CPlayState play;
};

TEST_F(TutorialWalk, LevelOneFromTheFirstLineToTheHandOver) {
  StartLevel(1);
  const DWORD deadline = g_dwLevelTimer;
  EXPECT_TRUE(g_MapMgr.GetPlotAtIndex(0)->IsNoSelect()) << "no plot is selectable before the tutorial says so";
  ASSERT_TRUE(UntilSaid("Intro2"));
  // The skip button flashes once, with an arrow at it, a second and a half into the first line.
  for (int i = 0; i < 100 && g_TipMgr.GetLevelTip(25) == 0; ++i) Tick();
  ASSERT_EQ(g_TipMgr.GetLevelTip(25), 1);
  EXPECT_GT(g_Person.GetTalkCurTime(), 1500u);
  ASSERT_NE(g_pPlayGui->GetControlFromID(45251), nullptr);
  EXPECT_TRUE(g_pPlayGui->GetControlFromID(45251)->IsFlashing());
  Dismiss();
  ASSERT_TRUE(UntilSaid("TutYouOwnHouses"));
  EXPECT_GE(Arrows(), 2) << "arrows at the player's two houses";
  Dismiss();
  ASSERT_TRUE(UntilSaid("TutYouCollectRent"));
  EXPECT_FALSE(g_Bar.GetTab(1)->IsLocked());
  for (int tab = 2; tab <= 5; ++tab) {
    if (g_Bar.GetTab(tab)) {
      EXPECT_TRUE(g_Bar.GetTab(tab)->IsLocked()) << tab;
    }
  }
  Dismiss();
  ExpectNag("TutClickMoney");
  OpenTab(1);
  EXPECT_TRUE(g_Player.GetMoneyResGet()->IsValid()) << "the rent collection started";
  EXPECT_TRUE(g_Bar.IsIgnoringMouseEvents());
  ASSERT_TRUE(UntilSaid("TutMoneyMenu"));
  ASSERT_TRUE(UntilSaid("TutMoneyMenuGoals"));
  ASSERT_TRUE(UntilSaid("TutConstructHouse0"));
  EXPECT_GE(Arrows(), 2) << "arrows at the two empty lots";
  Dismiss();
  ExpectNag("TutConstructHouseClickLot");
  CMapPlot* lot = FindPlot(1, 0);
  EXPECT_TRUE(FindPlot(1, 1)->IsNoSelect()) << "only the empty lots are open";
  Select(lot);
  ASSERT_TRUE(UntilSaid("TutConstructHouse2"));
  EXPECT_TRUE(ButtonClickable(3045));
  EXPECT_FALSE(ButtonClickable(3042)) << "selling the lot stays locked";
  Dismiss();
  ExpectNag("TutConstructHouseClickConstructButton");
  Press(3045);
  ASSERT_EQ(g_Bar.GetCurMenuType(), 10);
  ASSERT_TRUE(UntilSaid("TutConstructHouse4"));
  Dismiss();
  ExpectNag("TutConstructHouseClickRamblerButton");
  Press(3061);
  EXPECT_EQ(lot->GetState(), kPlotConstructing);
  ASSERT_TRUE(UntilSaid("TutConstructHouse6", 120000)) << "said once the job is under way";
  ASSERT_TRUE(UntilSaid("TutConstructHouse8"));
  ASSERT_TRUE(UntilSaid("TutUpdatedGoals3"));
  EXPECT_EQ(g_dwLevelTimer, deadline) << "the deadline stood still through the tutorial";
  EXPECT_TRUE(NothingLocked()) << "the player may do anything now";
  EXPECT_TRUE(g_TipMgr.IsTutorialActive());
  Dismiss();
  Select(FindPlot(1, 0));
  for (int i = 0; i < 5 && g_TipMgr.IsTutorialActive(); ++i) Tick();
  ExpectHandedOver();
  EXPECT_EQ(g_TipMgr.GetLevelTip(29), 0) << "no skip to explain";
  // The tutorial's own house does not finish the level: the player builds on the last lot.
  FinishJobs();
  for (int i = 0; i < 50; ++i) Tick();
  EXPECT_FALSE(GoalsMet());
  EXPECT_EQ(play.GetSubState(), 2);
  BuildOn(FindPlot(1, 0));
  ExpectPassed();
  EXPECT_EQ(g_Player.GetNumHousesOwned(1), 4);
}

TEST_F(TutorialWalk, LevelTwoBuysAHouseAndUpgradesOne) {
  StartLevel(2);
  ASSERT_TRUE(UntilSaid("Intro2"));
  Dismiss();
  ASSERT_TRUE(UntilSaid("TutReviewGoals0"));
  EXPECT_FALSE(g_Bar.GetTab(1)->IsLocked());
  EXPECT_TRUE(g_Bar.GetTab(3)->IsLocked());
  Dismiss();
  ExpectNag("TutClickMoney");
  OpenTab(1);
  ASSERT_TRUE(UntilSaid("TutReviewGoals2"));
  ASSERT_TRUE(UntilSaid("TutBuyHouse0"));
  // The game puts a house up for sale by itself; the advisor points at it.
  ASSERT_TRUE(UntilSaid("TutBuyHouse2"));
  CMapPlot* forSale = FindPlot(0, 1, kPlotForSale);
  ASSERT_NE(forSale, nullptr);
  Dismiss();
  ExpectNag("TutBuyHouseClickHouse");
  Select(forSale);
  ASSERT_EQ(g_Bar.GetCurMenuType(), 13);
  ASSERT_TRUE(UntilSaid("TutBuyHouse4"));
  EXPECT_TRUE(ButtonClickable(3024));
  EXPECT_FALSE(ButtonClickable(3032)) << "no offer below the price in the tutorial";
  Dismiss();
  ExpectNag("TutBuyHouseClickBuyButton");
  Press(3024);
  EXPECT_EQ(forSale->GetOwner(), 1);
  ASSERT_TRUE(UntilSaid("TutBuyHouse6"));
  ASSERT_TRUE(UntilSaid("TutUpgradeHouse0"));
  ASSERT_TRUE(UntilSaid("TutUpgradeHouse1"));
  Dismiss();
  // Without the pointer on the upgrade button the reminder comes after 20 s off it.
  const DWORD off = g_dwGameTime;
  ASSERT_TRUE(UntilSaid("TutUpgradeHouse_HoverOverUpgrade", 30000));
  EXPECT_GE(g_dwGameTime - off, 20000u);
  Dismiss();
  Hover(3027);
  ASSERT_TRUE(UntilSaid("TutUpgradeHouse3", 10000));
  Hover(0);
  EXPECT_TRUE(ButtonClickable(3027));
  Dismiss();
  ExpectNag("TutUpgradeHouseClickUpgrade");
  Press(3027);
  EXPECT_GE(g_MapMgr.GetNumJobs(2), 1) << "the upgrade runs";
  ASSERT_TRUE(UntilSaid("TutUpgradeHouse5", 120000));
  ASSERT_TRUE(UntilSaid("TutUpgradeHouse7", 300000)) << "said when the upgrade is done";
  ASSERT_TRUE(UntilSaid("TutUpdatedGoals3"));
  EXPECT_TRUE(NothingLocked());
  Dismiss();
  CMapPlot* next = FindPlot(0, 1, kPlotForSale);
  ASSERT_NE(next, nullptr) << "another house for sale";
  Select(next);
  for (int i = 0; i < 5 && g_TipMgr.IsTutorialActive(); ++i) Tick();
  ExpectHandedOver();
  // One house bought and one upgraded by the tutorial; the player buys the next and upgrades a
  // Bungalow of the start.
  EXPECT_FALSE(GoalsMet());
  Press(3024);
  EXPECT_EQ(next->GetOwner(), 1);
  CMapPlot* plain = nullptr;
  for (int i = 0; i < g_MapMgr.GetNumPlots() && !plain; ++i) {
    CMapPlot* p = g_MapMgr.GetPlotAtIndex(i);
    if (p->GetOwner() == 1 && p->GetHouseModel() == 1 && p->GetState() == kPlotNormal && p->GetHouse() &&
        p->GetHouse()->GetUpgradeLevel() == 0 && p->CanStartUpgradeJob())
      plain = p;
  }
  ASSERT_NE(plain, nullptr);
  Select(plain);
  Press(3027);
  ExpectPassed();
}

TEST_F(TutorialWalk, LevelThreeBuildsWithBoughtMaterialsAndSellsAHouse) {
  StartLevel(3);
  ASSERT_TRUE(UntilSaid("Intro2"));
  Dismiss();
  ASSERT_TRUE(UntilSaid("TutReviewGoals0"));
  Dismiss();
  ExpectNag("TutClickMoney");
  OpenTab(1);
  ASSERT_TRUE(UntilSaid("TutReviewGoals2"));
  // A first house, with a pause over the model to read what it costs.
  ASSERT_TRUE(UntilSaid("TutConstructHouse0"));
  Dismiss();
  ExpectNag("TutConstructHouseClickLot");
  CMapPlot* lot = FindPlot(1, 0);
  Select(lot);
  ASSERT_TRUE(UntilSaid("TutConstructHouse2"));
  Dismiss();
  ExpectNag("TutConstructHouseClickConstructButton");
  Press(3045);
  ASSERT_TRUE(UntilSaid("TutConstructHouse4"));
  EXPECT_FALSE(ButtonClickable(3061)) << "the model is only to be looked at";
  Dismiss();
  const DWORD hoverFrom = g_dwGameTime;
  Hover(3061);
  ASSERT_TRUE(UntilSaid("TutConstructHouse6", 10000));
  EXPECT_GT(g_dwGameTime - hoverFrom, 6000u) << "the step lasts more than six seconds";
  Hover(0);
  Dismiss();
  ExpectNag("TutClickMaterialsTab");
  OpenTab(3);
  ASSERT_TRUE(UntilSaid("TutConstructHouse8"));
  EXPECT_TRUE(ButtonClickable(3008));
  EXPECT_FALSE(ButtonClickable(3009)) << "only the first package";
  Dismiss();
  ExpectNag("TutClickMaterialsButton");
  Press(3008);
  EXPECT_TRUE(g_Player.IsGettingMaterials());
  ASSERT_TRUE(UntilSaid("TutConstructHouse10"));
  Dismiss();
  ASSERT_TRUE(UntilSaid("TutConstructHouse12", 300000)) << "said once the delivery is in";
  Dismiss();
  ExpectNag("TutConstructHouseClickLot");
  Select(lot);
  ASSERT_TRUE(UntilSaid("TutConstructHouse14"));
  EXPECT_FALSE(ButtonClickable(3041)) << "the lot's other buttons stay off";
  Dismiss();
  ExpectNag("TutConstructHouseClickConstructButton");
  Press(3045);
  ASSERT_TRUE(UntilSaid("TutConstructHouse16"));
  Dismiss();
  ExpectNag("TutConstructHouseClickRamblerButton");
  Press(3061);
  EXPECT_EQ(lot->GetState(), kPlotConstructing);
  ASSERT_TRUE(UntilSaid("TutConstructHouse18", 120000));
  ASSERT_TRUE(UntilSaid("TutUpdatedGoals0", 300000));
  Dismiss();
  ExpectNag("TutClickMoney");
  OpenTab(1);
  ASSERT_TRUE(UntilSaid("TutUpdatedGoals2"));
  // Selling: the advisor picks one of the player's houses and opens only that one.
  ASSERT_TRUE(UntilSaid("TutSellHouse0"));
  Dismiss();
  ExpectNag("TutSellHouseClickHouse");
  CMapPlot* house = nullptr;
  for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
    CMapPlot* p = g_MapMgr.GetPlotAtIndex(i);
    if (p->GetOwner() == 1 && p->GetHouseModel() == 1 && !p->IsNoSelect()) house = p;
  }
  Select(house);
  ASSERT_TRUE(UntilSaid("TutSellHouse2"));
  EXPECT_TRUE(ButtonClickable(3025));
  EXPECT_FALSE(ButtonClickable(3027)) << "no upgrade while selling";
  Dismiss();
  ExpectNag("TutSellHouseClickSellButton");
  Press(3025);
  EXPECT_EQ(house->GetState(), kPlotForSale);
  ASSERT_TRUE(UntilSaid("TutSellHouse4"));
  Dismiss();
  ASSERT_TRUE(UntilSaid("TutSellHouse6", 300000)) << "said once a buyer makes an offer";
  EXPECT_EQ(house->GetState(), kPlotOfferToBuy);
  EXPECT_FALSE(ButtonClickable(3352)) << "the offer cannot be turned down";
  Dismiss();
  ExpectNag("TutSellHouseClickAcceptlButton");
  Press(3351);
  EXPECT_EQ(house->GetOwner(), 0) << "sold";
  ASSERT_TRUE(UntilSaid("TutFinalGoals0"));
  Dismiss();
  ExpectNag("TutClickMoney");
  OpenTab(1);
  ASSERT_TRUE(UntilSaid("TutFinalGoals2"));
  ASSERT_TRUE(UntilSaid("TutFinalGoals3"));
  EXPECT_TRUE(NothingLocked());
  Dismiss();
  Select(FindPlot(1, 0));
  for (int i = 0; i < 5 && g_TipMgr.IsTutorialActive(); ++i) Tick();
  ExpectHandedOver();
  EXPECT_EQ(g_TipMgr.GetLevelTip(43), 1) << "the sale is remembered for the sell reminder";
  // The tutorial built one house and sold one; the player builds the second on the other lot
  // (buying materials for it when short) and sells a second house.
  EXPECT_FALSE(GoalsMet());
  FinishJobs();
  if (!FindPlot(1, 0)->CanStartConstructJob(1)) {
    OpenTab(3);
    Press(3008);
    for (int i = 0; i < 3000 && g_Player.IsGettingMaterials(); ++i) Tick();
  }
  BuildOn(FindPlot(1, 0));
  CMapPlot* second = FindPlot(1, 1, kPlotNormal);
  ASSERT_NE(second, nullptr);
  Select(second);
  Press(3025);
  EXPECT_EQ(second->GetState(), kPlotForSale);
  for (int i = 0; i < 3000 && second->GetState() != kPlotOfferToBuy; ++i) Tick();
  ASSERT_EQ(second->GetState(), kPlotOfferToBuy);
  Select(second);
  Press(3351);
  EXPECT_EQ(second->GetOwner(), 0) << "sold";
  ExpectPassed();
}

// After the third level's hand-over, the sell reminder names the selling goal: it comes while that
// goal is open and never once the goal is met (the money goal met or not).
TEST_F(TutorialWalk, TheSellReminderComesOnlyWhileTheSellingGoalIsOpen) {
  struct {
    int sells;
    bool reminded;
  } cases[] = {{1, true}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sells);
    StartLevel(3);
    play.OnCommand(45233, 0);
    ASSERT_TRUE(UntilSaid("TutSkipTutorial", 5000));
    Dismiss();
    // Two houses built and the sales made since the hand-over; nothing for sale.
    g_LevelStats.Add(kStatConstructs, 2);
    g_LevelStats.Add(kStatSells, c.sells);
    g_TipMgr.SetLevelTip(43, c.sells);
    g_TipMgr.SetLevelTip(42, 1);  // the materials reminder given
    g_Player.SubMoney(g_Player.GetMoney() - 1000);  // the money goal open: the level goes on
    bool reminded = false;
    for (int i = 0; i < 100 && !reminded; ++i) {
      reminded = Said() == "TutSellReminder";
      if (g_Person.GetTalkCurTime() > 500) Dismiss();
      Tick();
    }
    EXPECT_EQ(reminded, c.reminded);
    EXPECT_EQ(play.GetSubState(), 2) << "still playing";
    g_LevelStats.Clear();
  }
}

// The skip button's confirmed command from points along the way: each ends in the hand-over and the
// skip's own line, with everything unlocked and the deadline running.
TEST_F(TutorialWalk, SkippingFromAnyPointHandsTheLevelOver) {
  struct Point {
    int level;
    const char* reached;  // the line the advisor is saying when the player skips
    bool opensMoney;      // the player opens the money tab when asked to
  };
  const Point points[] = {{1, "Intro2", false},         {1, "TutClickMoney", false},
                          {1, "TutConstructHouse0", true}, {2, "TutReviewGoals0", false},
                          {2, "TutBuyHouse0", true},    {3, "TutClickMoney", false},
                          {3, "TutConstructHouse0", true}};
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << "level " << p.level << " at " << p.reached);
    StartLevel(p.level);
    // The player clicks every held bubble away and opens nothing else.
    bool reached = false, opened = false;
    for (int i = 0; i < 600 && !reached; ++i) {
      reached = Said() == p.reached;
      if (!reached && p.opensMoney && !opened && Said() == "TutClickMoney") {
        OpenTab(1);
        opened = true;
      }
      if (!reached && g_Person.GetTalkCurTime() > 500) Dismiss();
      if (!reached) Tick();
    }
    ASSERT_TRUE(reached);
    play.OnCommand(45233, 0);
    EXPECT_FALSE(g_Person.IsTalking()) << "the advisor stops at once";
    ASSERT_TRUE(UntilSaid("TutSkipTutorial", 5000));
    ExpectHandedOver();
  }
}

}  // namespace tutorial_walk
