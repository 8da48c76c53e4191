// The score-display behaviours on the headless engine: splash grids and random splashes, the rising
// fade and the glide, and a number written as digit pictures.
#include "game/online/ScoreLogics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "game/GameEngine.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/MultiSprite.h"
#include "vex/Sprite.h"

namespace {

// Steps the score effects by hand: a test adds sprites, sets g_dwGameTime, calls UpdateLogic and
// reads back place, alpha, flags or state, so nothing depends on real time. The fixture starts an
// engine for each test, registers the pictures and puts the game clock at 5000, from which the
// tests count their start and end times. Sprites are found again by their id through the manager;
// those marked for removal are still listed there and have to be skipped.
std::vector<CSprite*> SpritesWithID(DWORD id) {
  std::vector<CSprite*> found;
  CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
  for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite())
    if (d->GetID() == id && !d->IsFlagSet(OBJF_REMOVE)) found.push_back(static_cast<CSprite*>(d));
  return found;
}

class ScoreLogicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CImageMgr* images = g_Vex.GetImageMgr();
    for (const char* set : {"GAME_SPLASH", "GAME_SPLASH_GREEN"})
      for (int f = 1; f <= 6; ++f) images->AddImage(16, 16, set, f, 0);
    // Each digit picture has its own width, 10 pixels plus its frame number. Frame 13 is used
    // below as the symbol of a negative amount.
    for (int f : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13}) images->AddImage(10 + f, 20, "DIGITS", f, 0);
    g_dwGameTime = 5000;
  }
  GameEngineScope engine;
};

}  // namespace

TEST_F(ScoreLogicsTest, RectangleSplashGrid) {
  // The edges are inclusive and the points spread evenly between them. Three columns over 100 to
  // 199 are 49.5 apart, giving 100, 150 and 199. A single row or column sits in the middle, 149.5
  // taken as 150.
  const RECT rect{100, 100, 199, 199};
  const struct {
    int rows, columns;
    std::set<std::pair<int, int>> points;
  } cases[] = {
      {2, 3, {{100, 100}, {150, 100}, {199, 100}, {100, 199}, {150, 199}, {199, 199}}},
      {1, 1, {{150, 150}}},
      {0, 3, {}},
      {3, 0, {}},
  };
  for (const auto& c : cases) {
    g_Vex.GetDynamicMgr()->RemoveAll();
    Score_AddRectangleSplash(rect, c.rows, c.columns);
    std::set<std::pair<int, int>> points;
    for (CSprite* s : SpritesWithID(kScoreSplashSpriteID)) points.insert({s->GetX(), s->GetY()});
    EXPECT_EQ(c.points, points) << c.rows << "x" << c.columns;
  }
}

TEST_F(ScoreLogicsTest, RandomSplashesStayInsideAndWait) {
  // A fixed seed makes the random places and delays repeat from run to run.
  std::srand(7);
  const RECT rect{10, 20, 30, 25};
  Score_AddRandomRectangleSplash_Green(rect, 40, 100, 300);
  const auto sprites = SpritesWithID(kScoreSplashSpriteID);
  ASSERT_EQ(40u, sprites.size());
  for (CSprite* s : sprites) {
    EXPECT_GE(s->GetX(), 10);
    EXPECT_LE(s->GetX(), 30);
    EXPECT_GE(s->GetY(), 20);
    EXPECT_LE(s->GetY(), 25);
    // A splash stays hidden while its delay, drawn from 100 to 300 ms, has not passed.
    EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_HIDDEN));
    EXPECT_GE(s->GetLogic()->GetTimeDelay(), 100u);
    EXPECT_LE(s->GetLogic()->GetTimeDelay(), 300u);
  }
}

TEST_F(ScoreLogicsTest, RisingFadeAndGlide) {
  CSprite* up = Score_AddAlphaUpItem(50, 100, 10, "GAME_SPLASH", 2, 40, 5100, 5700);
  CSprite* glide = Score_AddAlphaDestItem(0, 0, 10, "GAME_SPLASH", 1, 100, 200, 5000, 6000);
  ASSERT_NE(nullptr, up);
  ASSERT_NE(nullptr, glide);
  // Alpha 0 is fully shown and 255 invisible. The glide covers its 1000 ms evenly and drops
  // fractions: at 5250 a quarter is done, so 63 of 255, 25 of 100 and 50 of 200. The rising item
  // at 5550 is halfway from 5400 to its end at 5700, so it has climbed 30 of its 60 pixels, to 70.
  // At 5999 it rests at its last values.
  const struct {
    DWORD time;
    int upAlpha, upY;
    bool upShown;
    int glideAlpha, glideX, glideY;
  } steps[] = {
      {5050, -1, 100, false, 12, 5, 10},     // before its start the rising item waits hidden
      {5250, 128, 100, true, 63, 25, 50},   // fading in
      {5400, 0, 100, true, 102, 40, 80},     // fully in at start + 300 ms
      {5550, 127, 70, true, 140, 55, 110},   // rising while fading out
      {5999, 255, 40, true, 254, 99, 199},
  };
  for (const auto& s : steps) {
    g_dwGameTime = s.time;
    up->UpdateLogic();
    glide->UpdateLogic();
    // A hidden item's alpha is not checked; -1 marks that.
    if (s.upAlpha >= 0) { EXPECT_EQ(s.upAlpha, up->GetAlphaValue()) << s.time; }
    EXPECT_EQ(s.upY, up->GetY()) << s.time;
    EXPECT_EQ(s.upShown, !up->IsDrawFlagSet(DRAWF_HIDDEN)) << s.time;
    EXPECT_EQ(s.glideAlpha, glide->GetAlphaValue()) << s.time;
    EXPECT_EQ(s.glideX, glide->GetX()) << s.time;
    EXPECT_EQ(s.glideY, glide->GetY()) << s.time;
  }
  g_dwGameTime = 6000;
  up->UpdateLogic();
  glide->UpdateLogic();
  EXPECT_TRUE(up->IsFlagSet(OBJF_REMOVE));
  EXPECT_TRUE(glide->IsFlagSet(OBJF_REMOVE));
}

TEST_F(ScoreLogicsTest, NumberAsDigitPictures) {
  // Puts the symbol before the digits; the order of frames expected below depends on it.
  g_bCurrencySymbolAtEnd = false;
  ASSERT_TRUE(Score_AddAlphaUpNumber(200, 300, 5, "DIGITS", -45, 250, 5000, 6000, true));
  std::vector<int> frames;
  for (CSprite* s : SpritesWithID(kScoreAlphaSpriteID)) frames.push_back(s->GetImageIndex());
  // "$45", the symbol of a negative amount being frame 13.
  EXPECT_EQ((std::vector<int>{13, 4, 5}), frames);
  EXPECT_FALSE(Score_AddAlphaUpNumber(0, 0, 5, "NO_SUCH_SET", 1, 0, 0, 1, false));
}

TEST_F(ScoreLogicsTest, SpinningNumberGivesEachDigitItsPlaceAndSpinsFromTheFirstChange) {
  CLogic pattern(&g_Vex, 0, 0);
  ASSERT_TRUE(pattern.Init(ScoreNumberLogic, 0));
  CMultiSprite* number = g_Vex.GetDynamicMgr()->AddMultiSprite(600, 100, 50, 1000, &pattern, 0);
  ASSERT_NE(nullptr, number);
  // m_nParam1 is the value and m_nParam2 the number of digits, so 407 in four places reads 0407.
  // In a digit's own logic they hold the digit and its place.
  number->GetLogic()->m_nParam1 = 407;
  number->GetLogic()->m_nParam2 = 4;
  number->UpdateLogic();
  std::vector<std::pair<int, int>> digits;  // (place, digit)
  for (CSprite* c = number->GetFirstSprite(); c; c = number->GetNextSprite())
    digits.push_back({c->GetLogic()->m_nParam2, c->GetLogic()->m_nParam1});
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {1, 4}, {2, 0}, {3, 7}}), digits);

  // 0407 -> 0417: the digits from the first that changed wait their turn, 150 ms apart, and the
  // first of them starts spinning at once.
  number->GetLogic()->m_nParam1 = 417;
  number->UpdateLogic();
  std::vector<DWORD> states;
  for (CSprite* c = number->GetFirstSprite(); c; c = number->GetNextSprite()) states.push_back(c->GetLogic()->GetState());
  // Places 0 and 1 are unchanged and stay at rest in 90002. Place 2 went from 0 to 1 and spins,
  // 20002. Place 3 waits in 20001 although its 7 is the same, because it comes after the first
  // change.
  EXPECT_EQ((std::vector<DWORD>{90002, 90002, 20002, 20001}), states);

  number->GetLogic()->SetState(29);  // removing: the shared text goes with the number
  number->UpdateLogic();
  EXPECT_EQ(nullptr, number->GetLogic()->m_pData1);
}
