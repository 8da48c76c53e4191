// A career played by input alone on the sample archive: a profile made on the title screen, the
// first career level begun, the level saved and left through its menu, and a second run of the
// program (a process of its own) that continues it and finds the same town.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "GameByHand.h"
#include "GameTestEnv.h"
#include "ProgramRun.h"
#include "base/fen/GameGlobals.h"
#include "game/goals/GoalBase.h"
#include "game/goals/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/Player.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Screen ids the walk passes through.
constexpr DWORD kTitle = 3, kPlay = 4, kInGameMenu = 6, kQuitQuestion = 25, kProfileName = 29,
                 kProfileList = 30, kCampaigns = 52;

// Where the player clicks (the controls' centres).
constexpr int kChangeProfileX = 512, kChangeProfileY = 700;
constexpr int kNewProfileX = 400, kNewProfileY = 553;
constexpr int kPlayCareerX = 287, kPlayCareerY = 723;
constexpr int kTrack2X = 420, kTrack2PlayY = 455, kTrack2ContinueY = 435;
constexpr int kSignContinueX = 512, kSignContinueY = 548;
constexpr int kMenuX = 875, kMenuY = 650;
constexpr int kQuitAndSaveX = 512, kQuitAndSaveY = 262;
constexpr int kQuitToTitleX = 512, kQuitToTitleY = 439;

// What the player sees of the town: the track and level, the money, every plot's state, owner and
// house, and the goals met.
std::string TownSeen() {
  std::ostringstream out;
  out << "track " << g_nTrack << " level " << g_nLevel << " money " << g_Player.GetMoney() << "\n";
  for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i) {
    CMapPlot* plot = g_MapMgr.GetPlot(i);
    if (!plot) continue;
    out << "plot " << i << " state " << plot->GetState() << " owner " << plot->GetOwner() << " house "
        << plot->GetHouseType() << "/" << plot->GetHouseModel() << "\n";
  }
  for (int i = 0; i < g_GoalMgr.GetNumGoals(); ++i)
    if (const CGoalBase* goal = g_GoalMgr.GetGoalAtIndex(i)) out << "goal " << i << " met " << goal->IsMet() << "\n";
  return out.str();
}

// The intro sign of a level, once it has come down, clicked away.
void DismissTheIntro(GameByHand& game) {
  game.Frames(200);
  game.Click(kSignContinueX, kSignContinueY, 30);
}

// Menu, then Quit & Save: back on the title screen with the level saved; the town as it stood
// under the menu in seen.
void SaveAndQuitTheLevel(GameByHand& game, std::string* seen) {
  game.Click(kMenuX, kMenuY, 30);
  ASSERT_TRUE(game.Reach(kInGameMenu)) << "screen " << game.State();
  *seen = TownSeen();
  game.Click(kQuitAndSaveX, kQuitAndSaveY, 30);
  ASSERT_TRUE(game.Reach(kQuitQuestion)) << "screen " << game.State();
  game.Keep("play_through_quit_question");
  game.Click(kQuitToTitleX, kQuitToTitleY, 30);
  ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
}

TEST(PlayThrough, ALevelSavedAndLeftIsContinuedByASecondRunWithTheSameTown) {
  GameTestEnv env;
  fs::create_symlink(fs::path(ARDV_BINARY_DIR) / "data" / "ARDENVALE4.rez", env.root / "data" / "ARDENVALE4.rez");
  env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\n");
  const fs::path seen = env.root / "town-seen.txt";
  {
    GameByHand game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
    game.Frames(30);

    // A profile of one's own: Change Profile, New, a name, Enter.
    game.Click(kChangeProfileX, kChangeProfileY, 40);
    ASSERT_TRUE(game.Reach(kProfileList)) << "screen " << game.State();
    game.Click(kNewProfileX, kNewProfileY, 20);
    ASSERT_TRUE(game.Reach(kProfileName)) << "screen " << game.State();
    game.TypeKeys("kim");
    game.Key(SDLK_RETURN, SDL_SCANCODE_RETURN, 20);
    ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
    EXPECT_STREQ("kim", g_User.GetName());

    // The career's first level: Play Career, the main career's Play.
    game.Click(kPlayCareerX, kPlayCareerY, 30);
    ASSERT_TRUE(game.Reach(kCampaigns)) << "screen " << game.State();
    game.Click(kTrack2X, kTrack2PlayY, 20);
    ASSERT_TRUE(game.Reach(kPlay)) << "screen " << game.State();
    EXPECT_EQ(2, g_nTrack);
    EXPECT_EQ(1, g_nLevel);
    DismissTheIntro(game);
    game.Keep("play_through_level_begun");

    // Half a minute of the town running on a machine drawing ten frames a second.
    game.clock.msPerFrame = 100;
    game.Frames(300);
    game.clock.msPerFrame = 17;
    std::string town;
    ASSERT_NO_FATAL_FAILURE(SaveAndQuitTheLevel(game, &town));
    std::ofstream(seen) << town;
    EXPECT_TRUE(game.alerts.shown.empty()) << game.alerts.shown.front().text;
  }

  // The second run: a process of its own, on the same folders.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t child = ProgramRun_Start(
      self, {"--gtest_filter=PlayThroughSecondRun.*"}, env.root,
      {{"ARDV_PLAY_THROUGH_SEEN", seen.string()}, {"GTEST_OUTPUT", ""}});
  ASSERT_GT(child, 0);
  EXPECT_EQ(0, ProgramRun_Wait(child, 900s)) << "the second run failed: its own output above says why";
}

// The second run the play-through starts; skipped when run on its own.
TEST(PlayThroughSecondRun, ContinuesTheSavedLevel) {
  const char* seenPath = std::getenv("ARDV_PLAY_THROUGH_SEEN");
  if (!seenPath) GTEST_SKIP() << "run by the play-through as its second run of the program";
  std::ifstream in(seenPath);
  const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(seen.empty());

  GameByHand game;
  ASSERT_TRUE(game.Start());
  ASSERT_TRUE(game.Reach(kTitle)) << "screen " << game.State();
  game.Frames(30);
  EXPECT_STREQ("kim", g_User.GetName());
  game.Click(kPlayCareerX, kPlayCareerY, 30);
  ASSERT_TRUE(game.Reach(kCampaigns)) << "screen " << game.State();
  game.Click(kTrack2X, kTrack2ContinueY, 20);
  ASSERT_TRUE(game.Reach(kPlay)) << "screen " << game.State();
  game.Frames(5);
  game.Keep("play_through_continued");
  EXPECT_EQ(seen, TownSeen());
  EXPECT_TRUE(game.alerts.shown.empty()) << game.alerts.shown.front().text;
}

}  // namespace
