// The walk from the title into the first career level and through the screens a level opens, by
// input alone.
#include "game/walk/GameWalk.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"

namespace {

constexpr int kPlayCareer = 24201, kPlayFirstTrack = 46401;
constexpr int kMenuHelp = 42050, kMenuQuit = 44092;
constexpr int kBoardContinue = 19501;

class PlayWalk : public GameWalk {
 protected:
  void SetUp() override {
    GameWalk::SetUp();
    env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\nDO_LOGO_2=false\n");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Reach(3));
    Frames(30);
  }
  // The campaign picker's Play button of the first track: the picker lays its columns out from the
  // dialog's picture, a column for each track.
  void ClickPlayFirstTrack() {
    CImage* dialog = g_Vex.GetImageMgr()->GetImage("CAMPAIGNS_DIALOGS", 1);
    ASSERT_NE(dialog, nullptr);
    Click(512 - int(dialog->GetWidth()) / 2 + 101 + 2, 300 + 12 + 145);
  }
  // From the title into the first level of the first track, until the level is being played.
  void IntoFirstLevel() {
    ASSERT_TRUE(Press(kPlayCareer));
    ASSERT_TRUE(Reach(52));
    Frames(40);
    ASSERT_NO_FATAL_FAILURE(Shot("campaign_picker"));
    ASSERT_NO_FATAL_FAILURE(ClickPlayFirstTrack());
    std::vector<DWORD> seen;
    ASSERT_TRUE(FramesUntil(
        [&] {
          if (seen.empty() || seen.back() != Current()) seen.push_back(Current());
          return Current() == 4;
        },
        1500))
        << ::testing::PrintToString(seen);
  }
};

// The first level opens with its board, whose Continue starts the play; the Escape key opens the
// level's menu, whose Help shows the how-to-play pages and whose Quit asks what to do.
TEST_F(PlayWalk, TheFirstLevelItsBoardMenuHowToPlayAndQuit) {
  ASSERT_NO_FATAL_FAILURE(IntoFirstLevel());
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kBoardContinue) != nullptr; }, 400));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("play_board"));
  ASSERT_TRUE(Press(kBoardContinue));
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kBoardContinue) == nullptr; }, 400));
  Frames(60);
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

}  // namespace
