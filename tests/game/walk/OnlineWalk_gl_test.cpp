// The walk through the title's online features with no network: every step ends in its notice and
// the game goes on offline. The hosts are the shipped settings, which never resolve.
#include "game/walk/GameWalk.h"

namespace {

constexpr int kMoreGames = 42094, kTellFriend = 45165;

class OnlineWalk : public GameWalk {
 protected:
  void SetUp() override {
    GameWalk::SetUp();
    // The shipped build settings as they stand: they switch both buttons on.
    ASSERT_NO_FATAL_FAILURE(StartPastTheLogos());
  }
};

// The more-games link checks the network first; unreachable, it says so and offers to try anyway;
// No goes back to the title.
TEST_F(OnlineWalk, TheMoreGamesLinkEndsInTheNoNetworkNotice) {
  ASSERT_TRUE(Press(kMoreGames, 600));
  ASSERT_TRUE(Reach(12));
  Frames(5);
  ASSERT_NO_FATAL_FAILURE(Shot("network_check"));
  ASSERT_TRUE(Reach(13, 4000));
  Frames(10);
  ASSERT_NO_FATAL_FAILURE(Shot("no_network"));
  ASSERT_TRUE(Press(kMessageBoxNo));
  EXPECT_TRUE(Reach(3));
  EXPECT_TRUE(alerts.shown.empty());
}

// Tell-a-friend takes the addresses from the keyboard; sending shows the working box, which ends
// in the title's notice that the message could not be sent.
TEST_F(OnlineWalk, TellAFriendEndsInItsCannotSendNotice) {
  ASSERT_TRUE(Press(kTellFriend, 600));
  ASSERT_TRUE(Reach(43));
  Frames(5);
  for (const char* field : {"Kim", "kim@example.invalid", "lee@example.invalid"}) {
    ASSERT_TRUE(hands.TypeKeys(field));
    Key(SDLK_TAB, SDL_SCANCODE_TAB);
    Frame();
  }
  Frames(5);
  ASSERT_NO_FATAL_FAILURE(Shot("tell_a_friend"));
  Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
  ASSERT_TRUE(Reach(44));
  Frames(5);
  ASSERT_NO_FATAL_FAILURE(Shot("tell_a_friend_working"));
  ASSERT_TRUE(Reach(5, 4000));
  Frames(10);
  ASSERT_NO_FATAL_FAILURE(Shot("tell_a_friend_not_sent"));
  ASSERT_TRUE(Press(kMessageBoxOK));
  EXPECT_TRUE(Reach(3));
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
