// The earnings flight on the memory display device with the game clock stepped by hand: the
// display waits for its two start times, flies for the plot's map y + 200 ms to the earnings
// counter, adds the value once, and nothing is left behind, also when its digits are missing.
#include "game/mapview/HouseEarningsLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PlotOverlayFixture.h"
#include "game/play/PlayState.h"
#include "game/screenkit/SpriteNum.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/House.h"
#include "game/app/User.h"
#include "vex/LogicMgr.h"

namespace {

class HouseEarnings : public PlotOverlayFixture {
 protected:
  void SetUp() override {
    PlotOverlayFixture::SetUp();
    ASSERT_TRUE(Plot(0)->GetHouse()->Init(0, 1, 1));
    // Career play above level 3, where earnings count.
    m_PlayMode = g_nPlayMode;
    m_Level = g_nLevel;
    g_nPlayMode = 0;
    g_nLevel = 5;
  }
  void TearDown() override {
    g_nPlayMode = m_PlayMode;
    g_nLevel = m_Level;
    PlotOverlayFixture::TearDown();
  }
  int m_PlayMode = 0;
  int m_Level = 0;
  // The flight of plot 0, fading in from `fadeIn` and flying from `fly` ms from now.
  static CSprite* AddFlight(DWORD fadeIn, DWORD fly) {
    CSprite* s = AddOverlay(6002, 1900, "HouseAddValueToEarningsLogic", 0);
    if (!s) return nullptr;
    s->GetLogic()->m_dwTime3 = g_dwGameTime + fadeIn;
    s->GetLogic()->m_dwTime4 = g_dwGameTime + fly;
    return s;
  }
  static CSpriteNum* DisplayOf(CSprite* s) { return static_cast<CSpriteNum*>(s->GetLogic()->m_pData2); }
  static int Displays() {
    int n = 0;
    CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
    for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite()) n += d->GetID() == 5510;
    return n;
  }
};

TEST_F(HouseEarnings, FliesToTheCounterAndAddsTheValueOnce) {
  AddSet("GAME_EARNINGS_NUMBERS", 15);
  const LONGLONG before = g_User.GetCareerEarnings();
  CSprite* flight = AddFlight(600, 1500);
  Run(50);
  CSpriteNum* display = DisplayOf(flight);
  ASSERT_NE(display, nullptr);
  EXPECT_FALSE(Shown(flight)) << "the flight sprite itself shows nothing";
  EXPECT_EQ(display->GetNumber(), Plot(0)->GetValue());
  EXPECT_EQ(display->GetSpacing(), -1);
  EXPECT_FALSE(display->IsFlagSet(kSpriteNumCurrency)) << "no money conversion";
  Run(500);  // not before its fade-in time
  EXPECT_EQ(flight->GetLogic()->GetState(), 12041u);
  Run(900);  // faded in, waiting for its flight time
  EXPECT_EQ(flight->GetLogic()->GetState(), 12057u);
  EXPECT_EQ(display->GetX(), 300);
  EXPECT_EQ(display->GetY(), 440);
  Run(400);  // a little over half of the 600 ms flight from map y 400
  EXPECT_LT(display->GetX(), 300);
  EXPECT_GT(display->GetX(), kEarningsX);
  EXPECT_GT(display->GetY(), kEarningsY);
  EXPECT_LT(display->GetY(), 400);
  EXPECT_EQ(g_User.GetCareerEarnings(), before);
  Run(300);
  EXPECT_EQ(display->GetX(), kEarningsX);
  EXPECT_EQ(display->GetY(), kEarningsY);
  EXPECT_EQ(g_User.GetCareerEarnings(), before + Plot(0)->GetValue());
  Run(400);  // faded out: flight and display gone
  EXPECT_EQ(Utils_GetNumSpritesWithID(6002), 0);
  EXPECT_EQ(Displays(), 0);
  EXPECT_EQ(g_User.GetCareerEarnings(), before + Plot(0)->GetValue());
}

TEST_F(HouseEarnings, MissingDigitsAreRetriedAndNothingIsLeftBehind) {
  CSprite* flight = AddFlight(0, 0);
  Run(200);
  EXPECT_EQ(DisplayOf(flight), nullptr);
  EXPECT_EQ(Utils_GetNumSpritesWithID(6002), 1);
  AddSet("GAME_EARNINGS_NUMBERS", 15);
  Run(50);
  ASSERT_NE(DisplayOf(flight), nullptr);
  g_Vex.GetDynamicMgr()->Remove(flight);
  Run(50);
  EXPECT_EQ(Displays(), 0) << "the display goes with its owner";

  // Without a plot the flight removes itself.
  ASSERT_NE(g_Vex.GetDynamicMgr()->AddSprite(6002, 0, 0, 1900, "HouseAddValueToEarningsLogic", 0), nullptr);
  Run(100);
  EXPECT_EQ(Utils_GetNumSpritesWithID(6002), 0);
}

// While the play screen ends, the engine's tear-down owns every sprite: the flight's removal leaves
// its display alone instead of reaching into a list being emptied.
TEST_F(HouseEarnings, WhileThePlayScreenEndsTheDisplayIsLeftToTheEngine) {
  AddSet("GAME_EARNINGS_NUMBERS", 15);
  CSprite* flight = AddFlight(0, 0);
  Run(50);
  ASSERT_NE(DisplayOf(flight), nullptr);
  g_bPlayStateTerm = true;
  g_Vex.GetDynamicMgr()->Remove(flight);
  Run(50);
  g_bPlayStateTerm = false;
  EXPECT_EQ(Displays(), 1);
}

}  // namespace

namespace {

// Four sparkles over the earnings counter, hidden until each one's start, 30..60 ms apart.
TEST_F(HouseEarnings, GlitterSparklesAtTheCounterOneAfterAnother) {
  AddSet("GAME_PARTICLES_SPARKLE", 3);
  AddEarningsGlitter();
  std::vector<DWORD> delays;
  CDynamicMgr* mgr = g_Vex.GetDynamicMgr();
  for (CDynamic* d = mgr->GetFirstSprite(); d; d = mgr->GetNextSprite()) {
    auto* s = static_cast<CSprite*>(d);
    if (s->GetID() != 1701) continue;
    EXPECT_GE(s->GetX(), 264 - 60);
    EXPECT_LE(s->GetX(), 264 + 60);
    EXPECT_GE(s->GetY(), 22 - 14);
    EXPECT_LE(s->GetY(), 22 + 14);
    EXPECT_EQ(s->GetZ(), 51);
    EXPECT_FALSE(Shown(s));
    EXPECT_STREQ(SetName(s), "GAME_PARTICLES_SPARKLE");
    EXPECT_EQ(s->GetLogic()->GetFunction(), g_Vex.GetLogicMgr()->GetLogic("AniCycleRemove")->GetFunction());
    delays.push_back(s->GetLogic()->GetTimeDelay());
  }
  ASSERT_EQ(delays.size(), 4u);
  std::sort(delays.begin(), delays.end());
  EXPECT_EQ(delays[0], 0u);
  for (size_t i = 1; i < delays.size(); ++i) {
    EXPECT_GE(delays[i] - delays[i - 1], 30u);
    EXPECT_LE(delays[i] - delays[i - 1], 60u);
  }
}

}  // namespace
