// The walk from start-up through the title screen's own dialogs, by input alone.
#include "game/walk/GameWalk.h"

namespace {


constexpr int kPlayEndlessLocked = 24203;

class FrontWalk : public GameWalk {};

// Start-up shows the two logos (each skipped by a click or a key, as a player would) and the title.
// The loading screen lives only inside start-up, before the first turn of the loop, and clears the
// screen as it ends: nothing of it is left for a walk to see.
TEST_F(FrontWalk, StartUpShowsTheLogosAndTheTitle) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Reach(1));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("logo"));
  Click(512, 384);
  ASSERT_TRUE(Reach(2));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("logo2"));
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE);
  ASSERT_TRUE(Reach(3));
  Frames(60);
  ASSERT_NO_FATAL_FAILURE(Shot("title"));
  EXPECT_TRUE(alerts.shown.empty());
}

class TitleWalk : public GameWalk {
 protected:
  void SetUp() override {
    GameWalk::SetUp();
    env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\nDO_LOGO_2=false\n");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Reach(3));
    Frames(30);  // the title settles
  }
};

// The title's Options button opens the options, whose Cancel goes back.
TEST_F(TitleWalk, OptionsOpenAndClose) {
  ASSERT_TRUE(Press(40014));
  ASSERT_TRUE(Reach(7));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("options"));
  ASSERT_TRUE(Press(kMessageBoxCancel));
  EXPECT_TRUE(Reach(3));
  EXPECT_TRUE(alerts.shown.empty());
}

// The profile list opens from the title; New asks for a name, typed on the keyboard; the new
// profile is then the one the title greets.
TEST_F(TitleWalk, ANewProfileIsNamedFromTheKeyboard) {
  ASSERT_TRUE(Press(44075));
  ASSERT_TRUE(Reach(30));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("profiles"));
  ASSERT_TRUE(Press(44073));
  ASSERT_TRUE(Reach(29));
  ASSERT_TRUE(hands.TypeKeys("Riley"));
  Frames(10);
  ASSERT_NO_FATAL_FAILURE(Shot("name_entry"));
  Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
  ASSERT_TRUE(Reach(3));
  Frames(10);
  EXPECT_STREQ(g_User.GetName(), "Riley");
  EXPECT_TRUE(alerts.shown.empty());
}

// Endless play is locked for a new profile: its button says so in a message box, which OK closes.
TEST_F(TitleWalk, LockedEndlessPlaySaysSoInAMessageBox) {
  ASSERT_TRUE(Press(kPlayEndlessLocked));
  ASSERT_TRUE(Reach(5));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("message_box"));
  ASSERT_TRUE(Press(kMessageBoxOK));
  EXPECT_TRUE(Reach(3));
}

}  // namespace
