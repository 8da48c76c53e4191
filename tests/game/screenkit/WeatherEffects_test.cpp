// Rain, snow and spotlights on the memory display and the hand-moved game clock: the counts,
// stopping and starting again, the fall of one drop and one flake, and the spotlights' spacing.
#include "game/screenkit/WeatherEffects.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/fen/FenRand.h"
#include "game/screenkit/LogicFixture.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/VexObj.h"

namespace {

class WeatherTest : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    Fen_Randomize(7);
    AddSet("GAME_SPECIALFX_RAIN", 1, 3, 4, 16);
    AddSet("GAME_SPECIALFX_SNOWFLAKES", 1, 3, 6, 6);
    AddSet("GAME_SPOTLIGHT", 1, 4, 64, 64);
  }
  void TearDown() override {
    g_bStopRain = g_bStopSnow = false;
    LogicFixture::TearDown();
  }
  // Frames of 20 ms until no sprite of the id is left; the milliseconds it took (past the limit: not gone).
  static DWORD FramesUntilGone(DWORD id, DWORD limit) {
    DWORD ms = 0;
    while (Utils_ExistSpriteID(id) && ms <= limit) {
      Frame(20);
      ms += 20;
    }
    return ms;
  }
};

TEST_F(WeatherTest, RainAndSnowStartFullOnceStopAtTheEndOfTheirFallAndStartAgain) {
  struct Case {
    const char* what;
    DWORD id;
    int full;
    int (*add)();
    void (*stop)();
    int (*remove)();
    bool (*exist)();
    bool* stopSwitch;
    DWORD longestFall;  // the longest wait and fall of one particle, ms
  } const cases[] = {
      {"rain", kRainDropId, kRainDrops, Effects_AddRain, Effects_StopRain, Effects_RemoveRain, Effects_ExistRain,
       &g_bStopRain, 1000 + 1179},
      // The slowest flake, 0.02 px/ms from the top of the map to below its bottom.
      {"snow", kSnowFlakeId, kSnowFlakes, Effects_AddSnow, Effects_StopSnow, Effects_RemoveSnow, Effects_ExistSnow,
       &g_bStopSnow, 500 + (641 + 16) * 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.exist());
    EXPECT_EQ(c.add(), c.full);
    EXPECT_EQ(c.add(), c.full);  // a second start adds nothing
    EXPECT_EQ(Utils_GetNumSpritesWithID(c.id), c.full);
    for (int i = 0; i < 50; ++i) Frame(20);
    EXPECT_EQ(Utils_GetNumSpritesWithID(c.id), c.full);

    // Stopped and started again within a fall: the shower tops up and nothing ends.
    c.stop();
    for (int i = 0; i < 50; ++i) Frame(20);
    EXPECT_EQ(c.add(), c.full);
    EXPECT_FALSE(*c.stopSwitch);
    EXPECT_GT(FramesUntilGone(c.id, c.longestFall + 200), c.longestFall + 200);
    EXPECT_EQ(Utils_GetNumSpritesWithID(c.id), c.full);

    // Stopped: it exists until the last particle's fall has ended, then is gone.
    c.stop();
    c.stop();
    Frame(20);
    EXPECT_TRUE(c.exist());
    const DWORD gone = FramesUntilGone(c.id, c.longestFall + 200);
    EXPECT_LE(gone, c.longestFall + 20);
    EXPECT_GT(gone, 100u);
    EXPECT_FALSE(c.exist());

    // Removed: all at once, by the engine's next pass.
    EXPECT_EQ(c.add(), c.full);
    EXPECT_EQ(c.remove(), c.full);
    Frame(20);
    EXPECT_FALSE(c.exist());
    EXPECT_EQ(c.remove(), 0);
  }
}

TEST_F(WeatherTest, WithoutARunningEngineNothingStartsOrExists) {
  g_pTownEngine = nullptr;
  EXPECT_EQ(Effects_AddRain(), 0);
  EXPECT_EQ(Effects_AddSnow(), 0);
  EXPECT_EQ(AddSpotlights(3), 0);
  EXPECT_FALSE(Effects_ExistRain());
  EXPECT_EQ(Effects_RemoveSnow(), 0);
  g_pTownEngine = &g_Vex;
}

TEST_F(WeatherTest, ADropFallsAtOneAndAHalfMillisecondsAPixelInsideTheMapAndStartsAnew) {
  Effects_AddRain();
  std::vector<CSprite*> drops = Sprites(kRainDropId);
  ASSERT_EQ(drops.size(), size_t(kRainDrops));
  for (CSprite* d : drops) Run(d);
  for (CSprite* d : drops) {
    const CLogic* l = d->GetLogic();
    ASSERT_EQ(State(d), 15u);
    EXPECT_TRUE(Hidden(d));
    EXPECT_EQ(d->GetClipRect().top, 41);
    EXPECT_EQ(d->GetClipRect().bottom, 636);
    EXPECT_EQ(d->GetImageSet(), g_Vex.GetImageMgr()->GetImageSet("GAME_SPECIALFX_RAIN"));
    const int fall = l->m_nY2 - l->m_nY1;
    EXPECT_TRUE(l->m_nX1 >= -35 && l->m_nX1 <= 1024 && l->m_nY1 >= -100 && l->m_nY1 <= 0);
    EXPECT_TRUE(l->m_nY2 >= 141 && l->m_nY2 <= 686);
    EXPECT_TRUE(l->m_nX2 >= l->m_nX1 + 20 && l->m_nX2 <= l->m_nX1 + fall / 5 + 20);
    EXPECT_TRUE(l->m_nParam1 >= 50 && l->m_nParam1 <= 180);
    EXPECT_LE(l->m_dwTime1 - g_dwGameTime, 1000u);
    EXPECT_EQ(l->m_dwTime2 - l->m_dwTime1, DWORD(1.5 * fall));
  }

  // The longest fall: from y -100 to 686 over 1179 ms, drifting right by 20 to 177 pixels.
  CSprite* d = drops[0];
  CLogic* l = d->GetLogic();
  l->m_nX1 = 300, l->m_nY1 = -100, l->m_nX2 = 400, l->m_nY2 = 686, l->m_nParam1 = 90;
  l->m_dwTime1 = g_dwGameTime + 100;
  l->m_dwTime2 = l->m_dwTime1 + 1179;
  Advance(99);
  Run(d);
  EXPECT_TRUE(Hidden(d));
  Advance(1 + 1179 / 3);
  Run(d);
  EXPECT_FALSE(Hidden(d));
  EXPECT_EQ(d->GetX(), 333);
  EXPECT_EQ(d->GetY(), 162);
  EXPECT_TRUE(d->IsDrawFlagSet(DRAWF_ALPHA));
  EXPECT_EQ(d->GetAlphaValue(), 90);
  Advance(1179 - 1179 / 3);
  Run(d);
  EXPECT_EQ(d->GetY(), 686);
  EXPECT_TRUE(Hidden(d));
  EXPECT_EQ(State(d), 0u);
  EXPECT_FALSE(Removed(d));
  Run(d);  // a new drop from above the map
  EXPECT_LE(d->GetY(), 0);
  EXPECT_EQ(State(d), 15u);
}

TEST_F(WeatherTest, ASlowFlakeCarriesItsFractionAndFadesTowardsTheBottom) {
  Effects_AddSnow();
  CSprite* f = Sprites(kSnowFlakeId)[0];
  Run(f);
  CLogic* l = f->GetLogic();
  ASSERT_EQ(State(f), 15u);
  EXPECT_EQ(l->m_dwTime1, 0u);  // a flake placed on the map falls at once
  EXPECT_TRUE(f->GetY() >= 41 && f->GetY() <= 636);
  EXPECT_TRUE(l->m_nParam1 >= 0 && l->m_nParam1 <= 16 && l->m_nParam2 >= 96 && l->m_nParam2 <= 150);
  EXPECT_TRUE(l->m_fVal4 >= 0.02f && l->m_fVal4 <= 0.06f);

  struct Case {
    const char* what;
    float speed;
    DWORD frame;
    int frames;
    int fall;  // pixels after the frames
  } const cases[] = {
      {"0.02 px/ms in 10 ms frames: a pixel every five frames", 0.02f, 10, 20, 4},
      {"0.06 px/ms in 100 ms frames", 0.06f, 100, 10, 60},
      {"a frame of no time still creeps on", 0.02f, 0, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f->SetY(100);
    l->m_fVal4 = c.speed;
    l->m_fVal1 = 0;
    l->m_nParam1 = 0, l->m_nParam2 = 150;
    for (int i = 0; i < c.frames; ++i) {
      Advance(c.frame);
      Run(f);
    }
    EXPECT_EQ(f->GetY(), 100 + c.fall);
    if (c.frame == 0) {
      EXPECT_FLOAT_EQ(l->m_fVal1, 0.1f);
    }
  }
  // Fainter towards the bottom: alpha from the top value at y 0 to the bottom value at y 636.
  f->SetY(318);
  Advance(0);
  Run(f);
  EXPECT_EQ(f->GetAlphaValue(), 75);

  // Below the map it starts again above the top after a short wait.
  f->SetY(645);
  l->m_fVal4 = 0.06f;
  Advance(100);
  Run(f);
  EXPECT_EQ(State(f), 23u);
  EXPECT_TRUE(Hidden(f));
  Run(f);
  EXPECT_TRUE(f->GetY() >= -16 && f->GetY() <= 36);
  EXPECT_TRUE(l->m_dwTime1 - g_dwGameTime >= 100 && l->m_dwTime1 - g_dwGameTime <= 500);
}

TEST_F(WeatherTest, ThreeSpotlightsShareOneFigureEightAThirdOfAPeriodApartAndFreeTheirCurves) {
  EXPECT_EQ(AddSpotlights(3), 3);
  std::vector<CSprite*> lights = Sprites(kSpotlightId);
  ASSERT_EQ(lights.size(), 3u);
  std::vector<std::pair<int, int>> now;
  for (CSprite* s : lights) {
    EXPECT_EQ(State(s), 15u);
    EXPECT_FALSE(Hidden(s));
    EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ADDITIVE));
    EXPECT_EQ(s->GetClipRect().bottom, 128);
    EXPECT_NE(s->GetLogic()->m_pData1, nullptr);
    now.emplace_back(s->GetX(), s->GetY());
  }
  EXPECT_EQ(g_nSpotlightCounter, 3);
  // The curve's centre is the sprite's place when built: x 50..650, y 68 - 75 .. 68 + 75.
  for (auto [x, y] : now) EXPECT_TRUE(x >= 50 && x <= 650 && y >= -8 && y <= 144) << x << " " << y;
  // The third runs the same way two spacings behind; the second runs the other way.
  const DWORD start = g_dwGameTime;
  At(start + 2 * (7000 / 3));
  Run(lights[0]);
  EXPECT_EQ(lights[0]->GetX(), now[2].first);
  EXPECT_EQ(lights[0]->GetY(), now[2].second);
  At(start + 7000 / 3);
  Run(lights[0]);
  EXPECT_FALSE(lights[0]->GetX() == now[1].first && lights[0]->GetY() == now[1].second);

  // Removed by id: each frees its curve in its last call.
  EXPECT_EQ(Utils_RemoveSpriteID(kSpotlightId, true), 3);
  EXPECT_FALSE(Utils_ExistSpriteID(kSpotlightId));
}

TEST_F(WeatherTest, APausedSpotlightFadesInAndASpinningOneFadesOutAndPausesAgain) {
  AddSpotlights(1);
  CSprite* s = Sprites(kSpotlightId)[0];
  Lum_SetPaused(s, g_dwGameTime + 500, 91002);
  Advance(499);
  Run(s);
  EXPECT_EQ(State(s), 91001u);
  Advance(1);
  Run(s);
  EXPECT_EQ(State(s), 91002u);
  EXPECT_EQ(s->GetAlphaValue(), 255);
  Advance(333);
  Run(s);
  EXPECT_EQ(State(s), 15u);
  EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA | DRAWF_HIDDEN));

  Lum_SetSpinning(s, g_dwGameTime + 1000);
  for (int i = 0; i < 200 && State(s) == 90013u; ++i) {
    Advance(20);
    Run(s);
  }
  EXPECT_EQ(State(s), 91001u);
  EXPECT_TRUE(Hidden(s));
  const DWORD pause = s->GetLogic()->m_dwTime1 - g_dwGameTime;
  EXPECT_TRUE(pause >= 1000 && pause <= 2500) << pause;
  EXPECT_EQ(s->GetLogic()->m_nData1, 91002);
}

}  // namespace
