// The first track's tutorial levels played by input alone, from the intro board through the
// advisor's steps and the hand-over to the pass board, as a new player plays them: the player does
// what the advisor asks, as the bubble says it, but also strays (clicks what is locked, clicks lines
// away, picks another lot than the one pointed at) and, once the level is handed over, finishes its
// goals in an order of the player's own.
//
// The player reads the screen only: what the advisor is saying, which buttons are lit, what each
// lot holds and whether it may be clicked; and acts only by clicks.
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "base/fen/GameGlobals.h"
#include "game/app/User.h"
#include "game/bar/Bar.h"
#include "game/bar/BarTab.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/talk/SignMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/talk/TipMgr.h"
#include "game/town/House.h"
#include "game/town/MapGlobals.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"
#include "game/walk/AdvisorWatch.h"
#include "game/walk/GameWalk.h"

// Named as well: the walk's files are compiled together, and their constants share names.
namespace tutorial_pass_walk {
namespace {

constexpr DWORD kPlay = 4, kMenu = 6, kLevelChooser = 49, kAwardCeremony = 51;
constexpr int kPlayCareer = 24201, kMenuPassport = 45257;
constexpr int kIntroContinue = 19501, kPassContinue = 19502, kAwardContinue = 42032;
// The bottom bar's buttons.
constexpr int kConstructHouse = 3045, kBungalow = 3061, kFirstMaterials = 3008, kSell = 3025, kAcceptOffer = 3351,
              kBuy = 3024, kUpgrade = 3027;
// Play sub-states: playing, level passed, level failed.
constexpr int kPlaying = 2, kPassed = 7, kFailed = 8;

class TutorialPassWalk : public SteppedGameWalk {
 protected:
  void SetUp() override {
    SteppedGameWalk::SetUp();
    afterFrame = [this] { watch.Look(); };
  }
  void TearDown() override {
    afterFrame = nullptr;
    EXPECT_EQ(watch.faults, "") << "what the advisor said against the screen";
    SteppedGameWalk::TearDown();
  }
  advisor_watch::AdvisorWatch watch;

  // The line the advisor's bubble shows, by its topic; empty while it is silent.
  static std::string Said() { return g_Person.IsTalking() ? g_Person.GetTopicName() : ""; }
  static bool SaidOneOf(std::initializer_list<const char*> topics) {
    const std::string said = Said();
    for (const char* t : topics)
      if (said == t) return true;
    return false;
  }
  bool PressLit(int command) {
    if (!FramesUntil([command] { return Enabled(command); }, 20) || !Press(command)) return false;
    Frames(6);
    return true;
  }
  // Clicks the tab's header, again until the bar shows that tab (the first click may only end a line).
  bool OpenTab(int type) {
    CBarTab* tab = g_Bar.GetTab(type);
    for (int tries = 0; tab && tries < 4 && (tries == 0 || g_Bar.GetCurrentTabType() != type); ++tries) {
      Click(tab->GetHeaderX(), tab->GetHeaderY());
      Frames(8);
    }
    return g_Bar.GetCurrentTabType() == type;
  }
  // The first of the player's plots the condition picks, else null.
  static CMapPlot* Mine(const std::function<bool(CMapPlot&)>& wanted) {
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
      if (CMapPlot* p = g_MapMgr.GetPlot(i); p->GetOwner() == 1 && wanted(*p)) return p;
    return nullptr;
  }
  // The first of the game's plots the condition picks, else null.
  static CMapPlot* TheGames(const std::function<bool(CMapPlot&)>& wanted) {
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
      if (CMapPlot* p = g_MapMgr.GetPlot(i); p->GetOwner() == 0 && wanted(*p)) return p;
    return nullptr;
  }
  static CMapPlot* EmptyLot(bool clickable) {
    return Mine([clickable](CMapPlot& p) { return p.IsEmpty() && p.GetState() == kPlotNormal && (!clickable || !p.IsNoSelect()); });
  }
  // The advisor's bubble clicked away, as a player does who has read it.
  void ClickTheBubbleAway() {
    int x = 0, y = 0;
    g_Person.GetBubbleCentre(x, y);
    Click(x, y);
    Frames(4);
  }

  // From the title into the first track's first level, past its intro board.
  void IntoTheFirstLevel() {
    ASSERT_TRUE(Press(kPlayCareer));
    ASSERT_TRUE(Reach(52));
    Frames(40);
    ASSERT_NO_FATAL_FAILURE(ClickPlayOnTrackColumn(0));
    ASSERT_TRUE(Reach(kPlay, 1500));
    ASSERT_EQ(1, g_nTrack);
    ASSERT_NO_FATAL_FAILURE(PastTheIntroBoard());
  }
  void PastTheIntroBoard() {
    ASSERT_TRUE(FramesUntil([] { return ButtonFor(kIntroContinue) != nullptr; }, 600));
    Frames(60);
    ASSERT_TRUE(Press(kIntroContinue));
    ASSERT_TRUE(FramesUntil([] { return SubState() == kPlaying; }, 600)) << "sub-state " << SubState();
    clock.msPerFrame = 100;
  }

  // One step of the player through the tutorial: what the bubble asks, done as it asks; false when
  // it asks nothing the player acts on.
  bool FollowTheAdvisor() {
    if (SaidOneOf({"TutYouCollectRent", "TutClickMoney", "TutReviewGoals0", "TutUpdatedGoals0", "TutFinalGoals0"}))
      return OpenTab(kBarTabMoney);
    if (SaidOneOf({"TutConstructHouse0", "TutConstructHouseClickLot", "TutConstructHouse12", "TutFinalGoals3"}) ||
        (g_nLevel == 1 && Said() == "TutUpdatedGoals3")) {
      // Not the lot the first arrow stands at: the last of the two.
      CMapPlot* pick = nullptr;
      for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
        if (CMapPlot* p = g_MapMgr.GetPlot(i); p->GetOwner() == 1 && p->IsEmpty() && !p->IsNoSelect()) pick = p;
      return Select(pick);
    }
    if (SaidOneOf({"TutConstructHouse2", "TutConstructHouseClickConstructButton", "TutConstructHouse14"}))
      return PressLit(kConstructHouse);
    if (SaidOneOf({"TutConstructHouseClickRamblerButton", "TutConstructHouse16"}) ||
        (g_nLevel == 1 && Said() == "TutConstructHouse4"))
      return PressLit(kBungalow);
    if (SaidOneOf({"TutConstructHouse_HoverOverRambler"}) || (g_nLevel == 3 && Said() == "TutConstructHouse4")) {
      // Rests the pointer on the model to read what it needs.
      CFenGuiCtrl* model = ButtonFor(kBungalow);
      if (!model) return false;
      Point(model->GetCenterX(), model->GetCenterY());
      Frames(10);
      // The bar's panel tells of the model under the pointer at once, without a click.
      EXPECT_EQ(g_Bar.GetMenuMouseID(), kBungalow);
      if (!hoverShot) {
        hoverShot = true;
        Shot("tutorial_level3_bungalow_hover");
      }
      Frames(80);
      Point(20, 400);
      return true;
    }
    if (SaidOneOf({"TutClickMaterialsTab"}) || (g_nLevel == 3 && Said() == "TutConstructHouse6"))
      return OpenTab(kBarTabMaterials);
    if (SaidOneOf({"TutClickMaterialsButton"}) || (g_nLevel == 3 && Said() == "TutConstructHouse8"))
      return PressLit(kFirstMaterials);
    if (SaidOneOf({"TutBuyHouse2", "TutBuyHouseClickHouse"}) || (g_nLevel == 2 && Said() == "TutUpdatedGoals3"))
      return Select(TheGames([](CMapPlot& p) { return p.GetHouseModel() == 1 && p.IsForSale() && !p.IsNoSelect(); }));
    if (SaidOneOf({"TutBuyHouse4", "TutBuyHouseClickBuyButton"})) return PressLit(kBuy);
    if (SaidOneOf({"TutUpgradeHouse1", "TutUpgradeHouse_HoverOverUpgrade"})) {
      // Rests the pointer on the upgrade button to read what it costs.
      CFenGuiCtrl* upgrade = ButtonFor(kUpgrade);
      if (!upgrade) return false;
      Point(upgrade->GetCenterX(), upgrade->GetCenterY());
      Frames(45);
      Point(20, 400);
      return true;
    }
    if (SaidOneOf({"TutUpgradeHouse3", "TutUpgradeHouseClickUpgrade"})) return PressLit(kUpgrade);
    if (SaidOneOf({"TutSellHouse0", "TutSellHouseClickHouse"}))
      return Select(Mine([](CMapPlot& p) { return p.GetHouseType() == 1 && !p.IsNoSelect(); }));
    if (SaidOneOf({"TutSellHouse2", "TutSellHouseClickSellButton"})) return PressLit(kSell);
    if (SaidOneOf({"TutSellHouse6", "TutSellHouseClickAcceptlButton"})) {
      Select(Mine([](CMapPlot& p) { return p.GetState() == kPlotOfferToBuy; }));
      return PressLit(kAcceptOffer);
    }
    return false;
  }

  // Plays the tutorial up to its hand-over: the advisor's steps followed, a long line clicked away
  // now and then, and a click on what is locked before the first lot is picked.
  void ThroughTheTutorial() {
    bool strayed = false;
    int frames = 0;
    while (g_TipMgr.IsTutorialActive() && frames < 15000) {
      ASSERT_EQ(kPlay, Current());
      if (!strayed && Said() == "TutConstructHouse0") {
        // Off the path: the workers tab and a lot of the game's, both locked now.
        strayed = true;
        if (CBarTab* workers = g_Bar.GetTab(kBarTabWorkers)) Click(workers->GetHeaderX(), workers->GetHeaderY());
        Frames(6);
        if (CMapPlot* theirs = g_MapMgr.GetPlot(g_MapMgr.GetNumPlots() - 1)) Click(theirs->GetMapX(), theirs->GetMapY());
        Frames(6);
        log += "strayed\n";
      }
      const std::string said = Said();
      if (said == "TutYouOwnHouses" && !lotsShot) {
        // The arrows at the player's houses and lots stand clear of the advisor.
        lotsShot = true;
        Frames(15);
        ASSERT_NO_FATAL_FAILURE(Shot("tutorial_level1_your_lots"));
      }
      if (FollowTheAdvisor()) {
        log += "did " + said + "\n";
        frames += 20;
        continue;
      }
      if (!said.empty() && g_Person.GetTalkCurTime() > 3000 && frames % 7 == 0) ClickTheBubbleAway();
      Frames(5);
      frames += 5;
    }
    ASSERT_FALSE(g_TipMgr.IsTutorialActive()) << "no hand-over; said " << Said() << "\n" << log;
    EXPECT_EQ(SubState(), kPlaying) << "the tutorial's own steps do not end the level";
  }

  // After the hand-over, until the pass board is up; each turn the player's own move, if any.
  void OnToThePass(const std::function<bool()>& turn) {
    for (int frames = 0; frames < 15000 && !(SubState() == kPassed && ButtonFor(kPassContinue)); frames += 5) {
      if (Current() == kAwardCeremony) {
        ASSERT_TRUE(FramesUntil([] { return ButtonFor(kAwardContinue) != nullptr; }, 1200));
        Frames(10);
        ASSERT_TRUE(Press(kAwardContinue));
        ASSERT_TRUE(Reach(kPlay, 600));
        continue;
      }
      ASSERT_EQ(kPlay, Current());
      ASSERT_NE(SubState(), kFailed) << log;
      if (SubState() == kPlaying && turn()) continue;
      Frames(5);
    }
    ASSERT_EQ(SubState(), kPassed) << log;
    ASSERT_NE(ButtonFor(kPassContinue), nullptr);
    for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i) EXPECT_TRUE(g_GoalMgr.GetGoalAtIndex(i)->IsMet()) << "goal " << i;
  }

  std::string log;  // what the player did, for a failure's message
  bool hoverShot = false, lotsShot = false;
};

TEST_F(TutorialPassWalk, LevelOneThroughTheHandOverToThePassBoard) {
  ASSERT_NO_FATAL_FAILURE(IntoTheFirstLevel());
  ASSERT_EQ(1, g_nLevel);
  ASSERT_NO_FATAL_FAILURE(ThroughTheTutorial());
  // The player builds on the last lot and waits for the rent.
  bool built = false;
  ASSERT_NO_FATAL_FAILURE(OnToThePass([&] {
    if (built) return false;
    CMapPlot* lot = EmptyLot(true);
    if (!lot || !Select(lot) || !PressLit(kConstructHouse) || !PressLit(kBungalow)) return false;
    built = true;
    log += "built on the last lot\n";
    return true;
  }));
  EXPECT_TRUE(built);
  EXPECT_EQ(4, g_Player.GetNumHousesOwned(1));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("tutorial_pass_board"));
  EXPECT_TRUE(g_User.IsLevelPassed(1, 1));
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(TutorialPassWalk, LevelTwoThroughTheHandOverToThePassBoard) {
  // A profile that has passed the first tutorial level.
  ASSERT_TRUE(g_User.SetLevelStatus(1, 1, 2));
  ASSERT_TRUE(g_User.SetLevelStatus(1, 2, 1));
  ASSERT_NO_FATAL_FAILURE(IntoTheFirstLevel());
  // The level chooser from the level's menu, its second row.
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(kMenu));
  ASSERT_TRUE(Press(kMenuPassport));
  ASSERT_TRUE(Reach(kLevelChooser, 400));
  Frames(60);
  Click(512 - 217, 320 - 140 + 72);
  ASSERT_TRUE(FramesUntil([] { return Current() == kPlay && g_nLevel == 2 && ButtonFor(kIntroContinue) != nullptr; }, 1500))
      << "on screen " << Current() << ", level " << g_nLevel;
  ASSERT_NO_FATAL_FAILURE(PastTheIntroBoard());
  ASSERT_NO_FATAL_FAILURE(ThroughTheTutorial());
  EXPECT_TRUE(watch.heard.count("TutReviewGoals2"));
  // The player buys the next house for sale and upgrades another Bungalow.
  ASSERT_NO_FATAL_FAILURE(OnToThePass([&] {
    if (CMapPlot* forSale = TheGames([](CMapPlot& p) { return p.GetHouseModel() == 1 && p.IsForSale(); })) {
      if (Select(forSale) && PressLit(kBuy)) {
        log += "bought a house\n";
        return true;
      }
    }
    if (g_MapMgr.GetNumJobs(2) > 0) return false;
    CMapPlot* plain = Mine([](CMapPlot& p) {
      return p.GetHouseModel() == 1 && p.GetState() == kPlotNormal && p.GetHouse() && p.GetHouse()->GetUpgradeLevel() == 0;
    });
    if (plain && Select(plain) && PressLit(kUpgrade)) {
      log += "upgraded a house\n";
      return true;
    }
    return false;
  }));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("tutorial_level2_pass_board"));
  EXPECT_TRUE(g_User.IsLevelPassed(1, 2));
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(TutorialPassWalk, LevelThreeThroughTheHandOverToThePassBoard) {
  // A profile that has passed the first two tutorial levels.
  ASSERT_TRUE(g_User.SetLevelStatus(1, 1, 2));
  ASSERT_TRUE(g_User.SetLevelStatus(1, 2, 2));
  ASSERT_TRUE(g_User.SetLevelStatus(1, 3, 1));
  ASSERT_NO_FATAL_FAILURE(IntoTheFirstLevel());
  // The level chooser from the level's menu, its third row.
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(kMenu));
  ASSERT_TRUE(Press(kMenuPassport));
  ASSERT_TRUE(Reach(kLevelChooser, 400));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("tutorial_level_chooser"));
  Click(512 - 217, 320 - 140 + 72 * 2);
  ASSERT_TRUE(FramesUntil([] { return Current() == kPlay && g_nLevel == 3 && ButtonFor(kIntroContinue) != nullptr; }, 1500))
      << "on screen " << Current() << ", level " << g_nLevel;
  ASSERT_NO_FATAL_FAILURE(PastTheIntroBoard());
  ASSERT_NO_FATAL_FAILURE(ThroughTheTutorial());
  // The player sells a second house first, then builds on the other lot, buying materials when short.
  bool listed = false, built = false;
  ASSERT_NO_FATAL_FAILURE(OnToThePass([&] {
    if (CMapPlot* offer = Mine([](CMapPlot& p) { return p.GetState() == kPlotOfferToBuy; })) {
      if (Select(offer) && PressLit(kAcceptOffer)) {
        log += "accepted an offer\n";
        return true;
      }
    }
    if (!listed) {
      CMapPlot* house = Mine([](CMapPlot& p) { return p.GetHouseType() == 1 && p.GetState() == kPlotNormal; });
      if (house && Select(house) && PressLit(kSell)) {
        listed = true;
        log += "put a house up for sale\n";
        return true;
      }
    }
    if (built) return false;
    CMapPlot* lot = EmptyLot(true);
    if (!lot) return false;
    if (!lot->CanStartConstructJob(1)) {
      if (g_Player.IsGettingMaterials() || !OpenTab(kBarTabMaterials) || !PressLit(kFirstMaterials)) return false;
      log += "bought materials\n";
      return true;
    }
    if (!Select(lot) || !PressLit(kConstructHouse) || !PressLit(kBungalow)) return false;
    built = true;
    log += "built on the other lot\n";
    return true;
  }));
  EXPECT_TRUE(listed);
  EXPECT_TRUE(built);
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("tutorial_level3_pass_board"));
  EXPECT_TRUE(g_User.IsLevelPassed(1, 3));
  // The tutorial's end board says that the career comes next; the game is not finished.
  ASSERT_TRUE(Press(kPassContinue));
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kSignCmdNextCampaign) != nullptr; }, 1500));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("tutorial_end_board"));
  EXPECT_FALSE(g_User.DidFinishedGame());
  // Its level chooser marks the three levels passed, each status with a picture of its own.
  ASSERT_TRUE(Press(kSignCmdPassport));
  ASSERT_TRUE(Reach(kLevelChooser, 400));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("tutorial_level_chooser_passed"));
  for (int level = 1; level <= 3; ++level) EXPECT_EQ(g_User.GetLevelStatus(1, level), 2) << level;
  // The board's face, which stands out past the board, does not stand out past the dialog.
  auto* face = static_cast<CSprite*>(g_Vex.GetDynamicMgr()->GetSpriteFromID(kSignPersonId));
  EXPECT_TRUE(!face || face->IsDrawFlagSet(DRAWF_HIDDEN));
  // A status's mark is drawn over the box's tint: a box with a mark holds more colours than the
  // closed level's bare box, and no two statuses look alike.
  std::vector<std::set<uint32_t>> statuses;
  for (int status = 0; status <= 3; ++status) {
    CImage* picture = g_Vex.GetImageMgr()->GetImage("LEVEL_STATUS", status);
    ASSERT_NE(picture, nullptr) << status;
    std::set<uint32_t> colours;
    for (int y = 0; y < picture->GetHeight(); ++y)
      for (int x = 0; x < picture->GetWidth(); ++x) colours.insert(PixelAt(picture->GetSurface()->GetSurface(), x, y));
    if (status > 0) {
      EXPECT_GT(colours.size(), statuses[0].size() + 2) << "status " << status << " shows no mark";
    }
    for (size_t other = 0; other < statuses.size(); ++other) EXPECT_NE(statuses[other], colours) << other << " and " << status;
    statuses.push_back(colours);
  }
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
}  // namespace tutorial_pass_walk
