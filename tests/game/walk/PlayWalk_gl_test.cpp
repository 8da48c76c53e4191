// The walk from the title into the first career level and through the screens a level opens, by
// input alone.
#include "game/online/ScoreNameState.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/walk/GameWalk.h"

namespace {

constexpr int kPlayCareer = 24201, kPlayFirstTrack = 46401;
constexpr int kMenuHelp = 42050, kMenuQuit = 44092;
constexpr int kBoardContinue = 19501, kSkipTutorial = 45251, kAwardContinue = 42032, kCabinetClose = 53401;
constexpr int kMenuPassport = 45257, kPassContinue = 19502, kPlayEndless = 24202;
constexpr int kHighScores = 24104, kNewEndless = 24103;
constexpr int kQuitToTitle = 44088;

class PlayWalk : public GameWalk {
 protected:
  void SetUp() override {
    GameWalk::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle());
  }
  // From the title into the first level of the first track, until the level is being played.
  void IntoFirstLevel() {
    ASSERT_TRUE(Press(kPlayCareer));
    ASSERT_TRUE(Reach(52));
    Frames(40);
    ASSERT_NO_FATAL_FAILURE(Shot("campaign_picker"));
    ASSERT_NO_FATAL_FAILURE(ClickPlayOnTrackColumn(0));
    ASSERT_TRUE(Follow(4, 1500));
  }
  // Frames until the screen given is current; on failure, the screens passed on the way.
  ::testing::AssertionResult Follow(DWORD state, int most) {
    std::vector<DWORD> seen;
    if (FramesUntil(
            [&] {
              if (seen.empty() || seen.back() != Current()) seen.push_back(Current());
              return Current() == state;
            },
            most))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "screen " << state << " not reached; passed " << ::testing::PrintToString(seen);
  }
  // Waits for the level's board and starts the play with its Continue.
  void PastTheBoard(const char* shot) {
    ASSERT_TRUE(FramesUntil([] { return ButtonFor(kBoardContinue) != nullptr; }, 600));
    Frames(60);
    if (shot) { ASSERT_NO_FATAL_FAILURE(Shot(shot)); }
    ASSERT_TRUE(Press(kBoardContinue));
    ASSERT_TRUE(FramesUntil([] { return ButtonFor(kBoardContinue) == nullptr; }, 400));
    Frames(60);
  }
};

// The first level opens with its board, whose Continue starts the play; the Escape key opens the
// level's menu, whose Help shows the how-to-play pages and whose Quit asks what to do.
TEST_F(PlayWalk, TheFirstLevelItsBoardMenuHowToPlayAndQuit) {
  ASSERT_NO_FATAL_FAILURE(IntoFirstLevel());
  ASSERT_NO_FATAL_FAILURE(PastTheBoard("play_board"));
  ASSERT_NO_FATAL_FAILURE(Shot("play"));

  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(6));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("menu"));
  ASSERT_TRUE(Press(kMenuHelp));
  ASSERT_TRUE(Reach(21));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("how_to_play"));
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(4));
  Frames(20);

  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(6));
  Frames(20);
  ASSERT_TRUE(Press(kMenuQuit));
  ASSERT_TRUE(Reach(25));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("quit"));
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(4));
  Frames(20);

  EXPECT_TRUE(alerts.shown.empty());
}

// The tutorial's Skip button asks first and then starts the second track, whose top bar has the
// award button: it opens the cabinet. A typed code hands out an award with its ceremony; the
// level's menu has the level chooser; the developer's keys bring mail (read in the mail reader)
// and pass the level, which unlocks the endless screens.
class CareerWalk : public PlayWalk {};

TEST_F(CareerWalk, PastTheTutorialToTheCabinetCeremonyLevelChooserMailAndEndlessScreens) {
  ASSERT_NO_FATAL_FAILURE(IntoFirstLevel());
  ASSERT_NO_FATAL_FAILURE(PastTheBoard(nullptr));
  ASSERT_TRUE(Press(kSkipTutorial));
  ASSERT_TRUE(Reach(5));
  ASSERT_TRUE(Press(kMessageBoxYes));
  ASSERT_TRUE(Reach(4));
  ASSERT_NO_FATAL_FAILURE(PastTheBoard(nullptr));

  Click(493, 28);
  ASSERT_TRUE(Reach(53));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("award_cabinet"));
  ASSERT_TRUE(Press(kCabinetClose));
  ASSERT_TRUE(Reach(4, 600));
  Frames(20);

  ASSERT_TRUE(hands.TypeKeys("TOLBYNQUEX"));
  ASSERT_TRUE(Reach(51));
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kAwardContinue) != nullptr; }, 1200));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("award_ceremony"));
  ASSERT_TRUE(Press(kAwardContinue));
  ASSERT_TRUE(Reach(4, 600));
  Frames(20);

  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(6));
  ASSERT_TRUE(Press(kMenuPassport));
  ASSERT_TRUE(Follow(49, 400));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("level_chooser"));
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Follow(4, 600));
  Frames(20);

  // In developer mode a key sends a letter to one of the player's houses; a click on the house
  // opens the mail reader.
  ASSERT_TRUE(hands.TypeKeys("DRAWMELTUS"));
  Frames(5);
  ASSERT_TRUE(hands.TypeKeys("M"));
  CMapPlot* mail = nullptr;
  ASSERT_TRUE(FramesUntil(
      [&] {
        for (int i = 0; i < g_MapMgr.GetNumPlots() && !mail; ++i)
          if (g_MapMgr.GetPlot(i)->GetState() == kPlotMailWaiting) mail = g_MapMgr.GetPlot(i);
        return mail != nullptr;
      },
      100));
  // A click while the advisor talks moves the talk on instead: the player clicks again.
  int tries = 0;
  ASSERT_TRUE(FramesUntil(
      [&] {
        if (Current() == 48) return true;
        if (tries++ % 20 == 0) Click(mail->GetMapX(), mail->GetMapY());
        return false;
      },
      600))
      << "on " << Current();
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("mail_reader"));
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(4, 400));
  Frames(20);

  // Another developer key ends the level as met: the board of a passed level. The way back to the
  // title is the level's menu and its quit box.
  ASSERT_TRUE(hands.TypeKeys("E"));
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kPassContinue) != nullptr; }, 600));
  Frames(30);
  ASSERT_NO_FATAL_FAILURE(Shot("level_passed_board"));
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Reach(6));
  ASSERT_TRUE(Press(kMenuQuit));
  ASSERT_TRUE(Reach(25));
  ASSERT_TRUE(Press(kQuitToTitle));
  ASSERT_TRUE(Follow(3, 600));
  Frames(30);

  // The passed level has unlocked endless play: its mode box, the score name box (whose score
  // fetch ends in its no-network notice), the score tables and the endless picker.
  ASSERT_TRUE(Press(kPlayEndless));
  ASSERT_TRUE(Reach(27));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("mode"));
  ASSERT_TRUE(Press(kHighScores));
  ASSERT_TRUE(Follow(8, 200));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("score_name"));
  Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
  auto box = [] { return dynamic_cast<CScoreNameState*>(g_StateMgr.GetCurState()); };
  // The fetch fails within a few frames: the working box is pictured as soon as it is up.
  ASSERT_TRUE(FramesUntil([&] { return box() && box()->IsWorking(); }, 100));
  ASSERT_NO_FATAL_FAILURE(Shot("score_name_working"));
  const uint32_t workingBox = ShownAt(512, 250);
  ASSERT_TRUE(FramesUntil([&] { return box() && box()->IsErrorShown(); }, 4000));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("score_name_no_network"));
  // Its check box and OK button stand inside the box's picture, not across its edge.
  ASSERT_NE(CurrentControls(), nullptr);
  EXPECT_EQ(ControlsOutside(box()->GetBoxRect()), "");
  // The notice replaces the working box on screen (their pictures differ in colour).
  EXPECT_NE(ShownAt(512, 250), workingBox);
  Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
  ASSERT_TRUE(Follow(9, 400));
  Frames(30);
  ASSERT_NO_FATAL_FAILURE(Shot("scores"));
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Follow(3, 400));
  Frames(30);
  ASSERT_TRUE(Press(kPlayEndless));
  ASSERT_TRUE(Reach(27));
  ASSERT_TRUE(Press(kNewEndless));
  ASSERT_TRUE(Follow(47, 400));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("endless_picker"));
  // Both columns of map cards, and the Menu button, lie whole on the screen.
  EXPECT_EQ(ControlsOutside(RECT{0, 0, 1024, 768}), "");
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
