// The level-end signs on the memory display and the hand-moved game clock: the slide in and
// out, the hint, dismissal by click or Space with the rating's cue, the game-over sign's
// command, the rating under the pointer, the star shower and the server-data and bonus signs.
#include "game/play/LevelEndSigns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fen/FenRand.h"
#include "game/screenkit/LogicFixture.h"
#include "game/sound/SoundsEngine.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/app/GameMgr.h"
#include "vex/VexObj.h"

namespace {

// Each test adds a sign sprite by its logic's name and moves the game clock by hand, either with
// whole frames or by setting a time and running one sprite. The pointer, mouse button and Space
// are plain variables the tests set, while sound cues and commands are collected in lists to
// compare. The rating, the star shower's stop flag and the play sub-state are globals shared with
// the signs, so each test starts from set values and TearDown puts them back.
class SignsTest : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    Fen_Randomize(5);
    AddSet("GAME_ENDLEVEL", 1, 2, 400, 300);
    AddSet("GAME_GAMEOVER", 1, 2, 400, 300);
    AddSet("GAME_RATINGS", 0, 5, 212, 40);
    AddSet("GAME_ENDLEVEL_STARS_GOLD", 1, 20, 16, 16);
    AddSet("GAME_LAYOUTS_PARTY_SIGNS", 1, 1, 200, 100);
    AddSet("GAME_LAYOUTS_PARTY_SIGNS_LIGHTS", 1, 2, 200, 20);
    AddSet("BONUS", 1, 8, 100, 100);
    Sounds_SetRecorder([this](const SSoundsEvent& e) {
      // Other kinds of sound event are dropped, so cues.back() is the last sound played.
      if (e.kind == SSoundsEvent::kPlay) cues.push_back(e.name);
    });
    // The hook is a plain function pointer, so the lambda can capture nothing; that is why
    // s_bSpace is static. Key 32 is Space.
    g_pfnSignKeyDown = [](int key) { return key == 32 && s_bSpace; };
    s_bSpace = false;
    g_bLeftClick = false;
    g_xCursor = g_yCursor = 0;
    g_nPlaySubState = 7;
  }
  void TearDown() override {
    // The recorder holds this fixture's address, so it must be unset before the fixture goes.
    Sounds_SetRecorder(nullptr);
    g_pfnSignKeyDown = nullptr;
    g_bLeftClick = false;
    g_nPlaySubState = 0;
    s_nRating = 0;
    s_bStopStars = false;
    LogicFixture::TearDown();
  }
  // The total is rounded up to whole steps: 490 runs 49 frames of 10 ms, while 495 would run 50.
  static void Frames(DWORD total, DWORD step = 10) {
    for (DWORD t = 0; t < total; t += step) Frame(step);
  }
  static CSprite* Find(DWORD id) { return g_Vex.GetDynamicMgr()->GetSpriteFromID(id); }
  static int Count(DWORD id) { return Utils_GetNumSpritesWithID(id); }

  std::vector<std::string> cues;
  static inline bool s_bSpace = false;
};

TEST_F(SignsTest, TheEndSignSlidesUpWaitsForAClickOrSpaceAndSlidesAwayPostingTheNextLevel) {
  struct Case {
    const char* what;
    bool click, space;
    int pointerX;  // over the rating picture, or 0 for off it
    const char* dismissCue;
  } const cases[] = {
      {"click without a rating", true, false, 0, "GAME_LEVELENDSIGNDISMISS"},
      {"Space without a rating", false, true, 0, "GAME_LEVELENDSIGNDISMISS"},
      {"click on the fourth star", true, false, 690, "GAME_LEVELENDSIGNDISMISSWITHSTARS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cues.clear();
    s_commands.clear();
    g_xCursor = g_yCursor = 0;
    CSprite* sign = Add("LevelEndSignLogic", kLevelEndSignId, 0, 0, 3000);
    // The times below count from here. Frame(0) runs a frame without moving the clock, so the two
    // setup frames do not shift them.
    const DWORD t0 = g_dwGameTime;
    Frame(0);
    EXPECT_EQ(sign->GetX(), 650);
    EXPECT_EQ(sign->GetY(), 1368);
    Frame(0);  // the slide is set up: from 250 to 1000 ms, and 60 stars come out after 850 ms
    EXPECT_EQ(Count(kLevelStarId), 60);
    // One millisecond before the slide begins there must be no cue; at 250 the cue plays.
    At(t0 + 249);
    Run(sign);
    EXPECT_TRUE(cues.empty());
    At(t0 + 250);
    Run(sign);
    EXPECT_EQ(cues, std::vector<std::string>{"GAME_BONUSSIGNUP"});
    At(t0 + 625);
    Run(sign);
    // The path from 1368 to 447 is -921. Half of it is -460.5, cut to -460, which gives 908.
    EXPECT_EQ(sign->GetY(), 908);  // half way, the step truncated toward zero
    At(t0 + 1000);
    Run(sign);
    EXPECT_EQ(sign->GetY(), 447);
    EXPECT_EQ(cues.back(), "GAME_LEVELENDSLIDEINSTOP");
    EXPECT_EQ(Count(kLevelEndRatingId), 1);

    // It rests 500 ms after the stop, when nothing dismisses it; then the hint shows.
    g_bLeftClick = true;
    Frames(490);
    g_bLeftClick = false;
    EXPECT_EQ(Count(kSignHintId), 0);
    EXPECT_EQ(cues.back(), "GAME_LEVELENDSLIDEINSTOP");
    Frames(20);
    ASSERT_EQ(Count(kSignHintId), 1);
    CSprite* hint = Find(kSignHintId);
    EXPECT_EQ(hint->GetY(), 447 + 224);
    EXPECT_EQ(hint->GetImageIndex(), 2);
    Frames(500);
    EXPECT_FALSE(Removed(sign));

    // The rating picture needs a frame to take up the pointer before the click, because the rating
    // decides the dismissal cue. At x 690 it is (690 - 552) / 40 = 3, so the fourth star.
    if (c.pointerX) g_xCursor = c.pointerX, g_yCursor = 611;
    Frame(10);
    g_bLeftClick = c.click;
    s_bSpace = c.space;
    Frame(10);
    g_bLeftClick = s_bSpace = false;
    EXPECT_EQ(cues.back(), c.dismissCue);
    EXPECT_EQ(Count(kSignHintId), 0);
    // 200 ms later it slides away over 750 ms, stopping the stars; then the next level.
    Frames(200);
    EXPECT_EQ(cues.back(), "GAME_BONUSSIGNDOWN");
    EXPECT_TRUE(s_bStopStars);
    EXPECT_EQ(Count(kLevelEndRatingId), 0);
    // 740 ms is just short of the 750 ms slide, so no command may be out yet; the next 20 ms cross
    // its end, where the sign goes and the command is posted.
    Frames(740);
    EXPECT_TRUE(s_commands.empty());
    EXPECT_LT(sign->GetY(), 1368);
    Frames(20);
    EXPECT_EQ(Count(kLevelEndSignId), 0);
    EXPECT_EQ(s_commands, (std::vector<std::pair<int, int>>{{45043, 0}}));
    // Stars already in flight are left to finish, so they get time to do so before the count.
    Frames(2000);
    EXPECT_EQ(Count(kLevelStarId), 0);
  }
}

TEST_F(SignsTest, TheEndSignWaitsForTheBonusAnimationAndFadesOutWhenAsked) {
  // While this animation is present the sign holds in state 18001 for about two seconds: still
  // there at 1990 ms, in 18002 by 2010 ms.
  Add("AniCycle", kLevelEndBonusAniId, 650, 447, 3001);
  CSprite* sign = Add("LevelEndSignLogic", kLevelEndSignId, 0, 0, 3000);
  Frame(0);
  Frames(1990);
  EXPECT_EQ(State(sign), 18001u);
  Frames(20);
  EXPECT_EQ(State(sign), 18002u);
  Frames(1020);
  EXPECT_EQ(sign->GetY(), 447);
  EXPECT_EQ(Count(kLevelEndBonusAniId), 0);  // the stop takes the bonus animation away

  Frames(600);
  // The state is set from outside, as a request to fade instead of slide. About half way through,
  // alpha is near 127; the command comes once the sign has gone.
  sign->GetLogic()->SetState(18013);
  Frame(10);
  EXPECT_EQ(cues.back(), "GAME_LEVELENDSIGNFADEOUT");
  EXPECT_EQ(Count(kLevelEndRatingId), 0);
  Frames(150);
  EXPECT_NEAR(sign->GetAlphaValue(), 127, 10);
  EXPECT_TRUE(s_commands.empty());
  Frames(160);
  EXPECT_EQ(Count(kLevelEndSignId), 0);
  EXPECT_EQ(s_commands, (std::vector<std::pair<int, int>>{{45043, 0}}));
}

TEST_F(SignsTest, TheGameOverSignAsksForTheFinalSubStateWhenDismissedOrWhenItGoes) {
  struct Case {
    const char* what;
    DWORD leave;  // 0: dismissed by Space; else the state that makes it go
    const char* cue;
  } const cases[] = {
      {"Space", 0, nullptr},
      {"slide out", 18005, "GAME_GAMEOVERSLIDEOUT"},
      {"fade out", 18013, "GAME_GAMEOVERFADEEOUT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cues.clear();
    s_commands.clear();
    CSprite* sign = Add("GameOverSignLogic", kGameOverSignId, 0, 0, 3000);
    const DWORD t0 = g_dwGameTime;
    Frame(0);
    Frame(0);
    // This sign starts its slide at 1000 ms and stops at 1750 ms, so it is still at its starting
    // height here.
    At(t0 + 1000);
    Run(sign);
    EXPECT_EQ(cues, std::vector<std::string>{"GAME_GAMEOVERSLIDEIN"});
    EXPECT_EQ(sign->GetY(), 1368);
    At(t0 + 1750);
    Run(sign);
    EXPECT_EQ(sign->GetY(), 447);
    EXPECT_EQ(cues.back(), "GAME_GAMEOVERSLIDEINSTOP");
    // Counts cannot be negative, so a zero sum means there are neither stars nor a rating.
    EXPECT_EQ(Count(kLevelStarId) + Count(kLevelEndRatingId), 0);
    Frames(800);
    ASSERT_EQ(Count(kSignHintId), 1);
    EXPECT_EQ(Find(kSignHintId)->GetY(), 447 + 190);
    if (c.leave == 0) {
      s_bSpace = true;
      Frame(10);
      s_bSpace = false;
      EXPECT_EQ(Count(kSignHintId), 0);
      // Space posts the command at once while the sign stays up, and later frames must not post it
      // again. The test then removes the sign itself.
      EXPECT_EQ(s_commands, (std::vector<std::pair<int, int>>{{42021, 14}}));
      Frames(100);
      EXPECT_EQ(s_commands.size(), 1u);
      Utils_RemoveSpriteID(kGameOverSignId, true);
      continue;
    }
    // Setting the state directly bypasses the Space dismissal, so the hint is cleared by hand
    // first.
    Utils_RemoveSpriteID(kSignHintId, true);
    sign->GetLogic()->SetState(c.leave);
    Frame(10);
    EXPECT_EQ(cues.back(), c.cue);
    Frames(800);
    EXPECT_EQ(Count(kGameOverSignId), 0);
    EXPECT_EQ(s_commands, (std::vector<std::pair<int, int>>{{42021, 14}}));
  }
}

TEST_F(SignsTest, TheRatingFollowsThePointerAcrossItsNarrowedPicture) {
  CSprite* rating = Add("LevelEndRatingLogic", kLevelEndRatingId, 0, 0, 3010);
  // The 212 x 40 picture centred on (652, 611): x 546..758, active 552..752, y 591..631.
  struct Case {
    int x, y, rating;
  } const cases[] = {
      {551, 611, 0}, {552, 611, 1}, {600, 611, 2}, {650, 600, 3}, {700, 611, 4}, {740, 611, 5},
      {751, 611, 5}, {752, 611, 0}, {650, 590, 0}, {650, 631, 0}, {650, 630, 3},
  };
  // The active 200 pixels split into five bands of 40: x 600 gives 1 + 48 / 40 = 2, and 751 gives
  // 1 + 199 / 40 = 5. The right and bottom ends are exclusive, so x 752 and y 631 give 0.
  for (const Case& c : cases) {
    g_xCursor = c.x, g_yCursor = c.y;
    Run(rating);
    EXPECT_EQ(s_nRating, c.rating) << c.x << "," << c.y;
    // The rating is also the frame number, with frame 0 for no rating, which is why this set
    // starts at 0.
    EXPECT_EQ(rating->GetImageIndex(), c.rating) << c.x << "," << c.y;
  }
  EXPECT_EQ(rating->GetX(), 652);
  EXPECT_EQ(rating->GetY(), 611);
}

TEST_F(SignsTest, StarsFlyOffTheScreenAndNeverOutliveTheShowerOrAReturnToPlay) {
  ASSERT_EQ(LevelAddStars(40, 100), 40);
  Frames(90);
  for (CDynamic* d = g_Vex.GetDynamicMgr()->GetFirstSprite(); d; d = g_Vex.GetDynamicMgr()->GetNextSprite())
    EXPECT_EQ(d->GetLogic()->GetState(), 0u);  // not called before their delay
  Frames(20);
  int offScreen = 0;
  for (CDynamic* d = g_Vex.GetDynamicMgr()->GetFirstSprite(); d; d = g_Vex.GetDynamicMgr()->GetNextSprite()) {
    const CLogic* l = d->GetLogic();
    ASSERT_EQ(l->GetState(), 15u);
    EXPECT_TRUE(l->m_nX1 >= 500 && l->m_nX1 <= 624 && l->m_nY1 >= 300 && l->m_nY1 <= 468);
    // A target lies 64 pixels beyond one edge of the 1024 x 768 screen: -64 or 1088 across, -64 or
    // 832 down.
    const bool off = l->m_nX2 == -64 || l->m_nX2 == 1088 || l->m_nY2 == -64 || l->m_nY2 == 832;
    offScreen += off;
    EXPECT_TRUE(l->m_nParam1 >= 128 && l->m_nParam1 <= 228);
    // The difference is unsigned, so a start time already past would wrap to a huge value and fail
    // too.
    EXPECT_LE(l->m_dwTime1 - g_dwGameTime, 1000u);
    const DWORD flight = l->m_dwTime2 - l->m_dwTime1;
    EXPECT_TRUE(flight >= 350 && flight <= 1200 && flight % 10 == 0) << flight;
  }
  EXPECT_EQ(offScreen, 40);
  // They keep flying while the board shows; a return to play ends each at its next flight.
  Frames(5000, 50);
  EXPECT_EQ(Count(kLevelStarId), 40);
  // The sub-state is read between flights, so the stars need time to finish the one they are on.
  g_nPlaySubState = 2;
  Frames(2500, 50);
  EXPECT_EQ(Count(kLevelStarId), 0);

  // Stopping the shower removes the stars still waiting for their flight at once.
  g_nPlaySubState = 7;
  LevelAddStars(10, 0);
  Frame(10);
  LevelStopStars();
  Frame(0);
  Frame(0);
  EXPECT_EQ(Count(kLevelStarId), 0);
  EXPECT_EQ(LevelAddStars(1, 0), 1);
  // Adding stars leaves the stop flag down, so a new shower can follow a stopped one.
  EXPECT_FALSE(s_bStopStars);
}

TEST_F(SignsTest, TheServerDataSignShowsItsLightsForItsTimeOrGoesAtOnce) {
  for (bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "quick" : "after its time");
    LevelAddRequestServerDataSign();
    // A second request while the sign is up adds no second sprite.
    LevelAddRequestServerDataSign();
    EXPECT_EQ(Count(kServerDataSignId), 1);
    Frame(0);
    CSprite* sign = Find(kServerDataSignId);
    EXPECT_EQ(sign->GetX(), 760);
    EXPECT_EQ(sign->GetY(), 412);
    Frames(190);
    EXPECT_EQ(Count(kServerDataLightsId), 0);
    Frames(20);
    ASSERT_EQ(Count(kServerDataLightsId), 1);
    EXPECT_EQ(Find(kServerDataLightsId)->GetX(), 759);
    EXPECT_EQ(Find(kServerDataLightsId)->GetY(), 449);
    // A quick removal takes the lights on the next frame; otherwise they stay for another second
    // or so before the fade begins.
    LevelRemoveRequestServerDataSign(quick);
    Frame(10);
    EXPECT_EQ(Count(kServerDataLightsId), quick ? 0 : 1);
    if (!quick) {
      Frames(1000);
      EXPECT_EQ(Count(kServerDataLightsId), 1);
      Frames(50);
      EXPECT_EQ(Count(kServerDataLightsId), 0);
    }
    LevelRemoveRequestServerDataSign(true);  // already fading: it goes on
    // In the slow case the fade began somewhere within the last 50 ms run above, so the wait
    // before the sign must still be there is shorter.
    Frames(quick ? 280 : 260);
    EXPECT_EQ(Count(kServerDataSignId), 1);
    Frames(30);
    EXPECT_EQ(Count(kServerDataSignId), 0);
  }
}

TEST_F(SignsTest, TheBonusSignPlaysItsPictureOnceAndLeavesItsCycleAnimation) {
  CSprite* bonus = Add("LevelEndBonusSignLogic", 605, 0, 0, 3000);
  bonus->SetImage("BONUS", 1);
  Frame(0);
  EXPECT_TRUE(Hidden(bonus));
  Frames(1240);
  EXPECT_TRUE(cues.empty());
  Frames(20);
  EXPECT_EQ(cues, std::vector<std::string>{"GAME_LEVELENDBONUSSIGNZOOMIN"});
  EXPECT_FALSE(Hidden(bonus));
  // Part way through the animation the frame lies strictly between 2 and 8; after the next 200 ms
  // it rests on the last frame, 8.
  Frames(170);
  EXPECT_GT(bonus->GetImageIndex(), 2);
  EXPECT_LT(bonus->GetImageIndex(), 8);
  Frames(200);
  EXPECT_EQ(cues.back(), "GAME_LEVELENDBONUSSIGNAWARD");
  EXPECT_EQ(bonus->GetImageIndex(), 8);
  ASSERT_EQ(Count(kLevelEndBonusAniId), 1);
  EXPECT_EQ(Find(kLevelEndBonusAniId)->GetX(), 647);
  EXPECT_EQ(Find(kLevelEndBonusAniId)->GetY(), 388);

  // Everything of the presentation goes at once.
  Add("LevelEndSignLogic", kLevelEndSignId, 0, 0, 3000);
  LevelRemoveAllSprites();
  Frame(0);
  EXPECT_EQ(Count(kLevelEndSignId) + Count(kLevelEndBonusAniId), 0);
}

}  // namespace
