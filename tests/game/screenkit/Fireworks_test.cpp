// The mirrored projectile, the exploding picture pieces, the inside-out particles and the
// firework launcher on the memory display and the hand-moved game clock.
#include "game/screenkit/Fireworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "ThreadAllocations.h"
#include "base/fen/FenRand.h"
#include "game/screenkit/FenFuncSimpProjectileYFlip.h"
#include "game/screenkit/LogicFixture.h"
#include "game/screenkit/Particles.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/VexObj.h"

namespace {

TEST(ProjectileYFlipTest, MirrorsTheUpwardArcIntoScreenPixels) {
  CFenFuncSimpProjectileYFlip path;
  int x = 7, y = 9;
  EXPECT_FALSE(path.GetPos(0, x, y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);

  // From (100, 700) up to (300, 300), its highest point at screen y 200: 500 px above its start.
  ASSERT_TRUE(path.Init_g(768, 1000, 100, 700, 300, 300, 2000, 200, true, false));
  EXPECT_EQ(path.GetHeight(), 768);
  CFenFuncSimpProjectile upward;
  ASSERT_TRUE(upward.Init_g(1000, 100, 68, 300, 468, 2000, 500, 100, true, false));
  int top = INT_MAX;
  for (int t = 0; t <= 3200; ++t) {
    int ux = 0, uy = 0;
    ASSERT_TRUE(path.GetPos(t, x, y));
    upward.GetPos(t, ux, uy);
    EXPECT_EQ(x, ux) << t;
    EXPECT_EQ(y, 768 - uy) << t;
    top = std::min(top, y);
  }
  EXPECT_NEAR(top, 200, 1);  // the arc's integer positions truncate
  struct Case {
    int t, x, y;
  } const ends[] = {{0, 100, 700}, {1000, 100, 700}, {3000, 300, 300}};
  for (const Case& c : ends) {
    path.GetPos(c.t, x, y);
    EXPECT_EQ(x, c.x) << c.t;
    EXPECT_EQ(y, c.y) << c.t;
  }
  // The other forms go through the mirrored one.
  double dx = 0, dy = 0;
  ASSERT_TRUE(path.GetPos(3000.0, dx, dy));
  EXPECT_EQ(dy, 300.0);
}

class FireworksTest : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    Fen_Randomize(3);
    for (const char* ball : {"GAME_FIREWORKS_F", "GAME_FIREWORKS_L", "GAME_FIREWORKS_I", "GAME_FIREWORKS_P"}) {
      AddSet(ball, 1, 2, 32, 32);
      AddSet((std::string(ball) + "_BREAKUP01").c_str(), 1, 16, 8, 8);
    }
    AddSet("PIECES", 1, 3, 10, 6);
    AddSet("DOT", 1, 4, 4, 4);
  }
  static int Count(DWORD id) { return Utils_GetNumSpritesWithID(id); }

  static constexpr int kXs[4] = {0, 10, 20, 30};
  static constexpr int kXs16[16] = {0, 7, 16, 17, 0, 9, 12, 18, 0, 5, 14, 21, 0, 2, 14, 21};
  static constexpr int kYs16[16] = {0, 0, 1, 0, 6, 9, 0, 6, 11, 11, 10, 14, 23, 18, 23, 18};
  static constexpr int kYs[4] = {0, 2, 4, 6};
};

TEST_F(FireworksTest, ExplodingPiecesRefuseBadArgumentsAndCreateNothing) {
  struct Case {
    const char* what;
    SExplodePieces pieces;
    int riseMin, riseMax, fallMin, fallMax, spreadMin, spreadMax;
  } const cases[] = {
      {"no set", {nullptr, kXs, kYs, 3}, 50, 100, 75, 150, 25, 100},
      {"empty set name", {"", kXs, kYs, 3}, 50, 100, 75, 150, 25, 100},
      {"no x offsets", {"PIECES", nullptr, kYs, 3}, 50, 100, 75, 150, 25, 100},
      {"no y offsets", {"PIECES", kXs, nullptr, 3}, 50, 100, 75, 150, 25, 100},
      {"no pieces", {"PIECES", kXs, kYs, 0}, 50, 100, 75, 150, 25, 100},
      {"rise reversed", {"PIECES", kXs, kYs, 3}, 100, 50, 75, 150, 25, 100},
      {"fall reversed", {"PIECES", kXs, kYs, 3}, 50, 100, 150, 75, 25, 100},
      {"spread reversed", {"PIECES", kXs, kYs, 3}, 50, 100, 75, 150, 100, 25},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ExplodeImagePieces(c.pieces, 500, 400, 10, 40, 12, c.riseMin, c.riseMax, c.fallMin, c.fallMax,
                                    c.spreadMin, c.spreadMax, 750, 0, 600, 1202, 0, 0))
        << c.what;
    EXPECT_EQ(Count(1202), 0) << c.what;
  }
}

TEST_F(FireworksTest, PiecesFlyFromTheirPlaceInThePictureFadeLateAndFreeTheirCurves) {
  // Four offsets but three frames: the missing fourth piece is skipped.
  ASSERT_TRUE(ExplodeImagePieces({"PIECES", kXs, kYs, 4}, 500, 400, 10, 40, 12, 50, 100, 75, 150, 25, 100, 750, 100,
                                 600, 1202, 0, 0));
  std::vector<CSprite*> pieces = Sprites(1202);
  ASSERT_EQ(pieces.size(), 3u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Corner (480, 394) + offsets + half the 10 x 6 piece.
    EXPECT_EQ(pieces[i]->GetX(), 480 + kXs[i] + 5) << i;
    EXPECT_EQ(pieces[i]->GetY(), 394 + kYs[i] + 3) << i;
    EXPECT_EQ(pieces[i]->GetImageIndex(), int(i) + 1);
    EXPECT_EQ(pieces[i]->GetZ(), 10);
  }
  std::vector<int> startX, startY;
  for (CSprite* p : pieces) startX.push_back(p->GetX()), startY.push_back(p->GetY());

  // Held at its start through the delay, then on an arc that first rises 45..100 px.
  Frame(100);
  std::vector<int> highest(startY);
  for (int ms = 0; ms < 740; ms += 20) {
    Frame(20);
    for (size_t i = 0; i < pieces.size(); ++i) highest[i] = std::min(highest[i], pieces[i]->GetY());
    if (ms < 580) {
      for (CSprite* p : pieces) EXPECT_EQ(p->GetAlphaValue(), 0) << ms;
    }
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(highest[i], startY[i] - 45) << i;
    EXPECT_GE(highest[i], startY[i] - 101) << i;
    const int spread = std::abs(pieces[i]->GetX() - startX[i]);
    EXPECT_GE(spread, 20) << i;
    EXPECT_LE(spread, 101) << i;
    EXPECT_GT(pieces[i]->GetAlphaValue(), 200) << i;
    EXPECT_TRUE(pieces[i]->IsDrawFlagSet(DRAWF_ALPHA));
  }
  Frame(20);
  EXPECT_EQ(Count(1202), 0);

  // Removed by others before their first call: their curves are freed all the same.
  ASSERT_TRUE(ExplodeImagePieces({"PIECES", kXs, kYs, 3}, 500, 400, 10, 40, 12, 50, 100, 75, 150, 25, 100, 750, 0,
                                 600, 1202, 0, 0));
  EXPECT_EQ(Utils_RemoveSpriteID(1202, true), 3);
}

// The curves of landed pieces are kept for later bursts: a burst after others have landed flies
// and fades exactly as the first one did, whatever the pieces before it left behind.
TEST_F(FireworksTest, LaterBurstsFlyAndFadeAsTheFirst) {
  // Each burst: every piece's place and transparency, frame by frame, until all have landed.
  const auto burst = [&](int fadeStartMs) {
    Fen_Randomize(11);
    EXPECT_TRUE(ExplodeImagePieces({"PIECES", kXs, kYs, 3}, 500, 400, 10, 40, 12, 50, 100, 75, 150, 25, 100, 750, 0,
                                   fadeStartMs, 1202, 0, 0));
    std::vector<int> seen;
    for (int ms = 0; ms <= 760; ms += 20) {
      for (CSprite* p : Sprites(1202)) seen.insert(seen.end(), {p->GetX(), p->GetY(), int(p->GetAlphaValue())});
      Frame(20);
    }
    EXPECT_EQ(Count(1202), 0);
    return seen;
  };
  const std::vector<int> first = burst(600);
  ASSERT_FALSE(first.empty());
  // In between, pieces that fade later land (a kept curve that still held their points would hold
  // these at full sight until 700 ms), and others are removed before they fly.
  burst(700);
  ASSERT_TRUE(ExplodeImagePieces({"PIECES", kXs, kYs, 3}, 500, 400, 10, 40, 12, 50, 100, 75, 150, 25, 100, 750, 0,
                                 300, 1202, 0, 0));
  EXPECT_EQ(Utils_RemoveSpriteID(1202, true), 3);
  EXPECT_EQ(burst(600), first);
}

TEST_F(FireworksTest, ParticlesFlyOutwardsFromTheInnerRectangle) {
  const RECT inner{400, 300, 600, 400}, outer{0, 0, 1000, 700};
  EXPECT_EQ(Particles_AddRandomInToOut(5, 0, 10, inner, outer, 0, 0, "DOT", 2, false, true), 0);
  ASSERT_EQ(Particles_AddRandomInToOut(200, 500, 10, inner, outer, 0, 300, "DOT", 2, true, true), 200);
  for (CSprite* p : Sprites(201)) {
    const CLogic* l = p->GetLogic();
    EXPECT_TRUE(l->m_nX1 >= 400 && l->m_nX1 <= 600 && l->m_nY1 >= 300 && l->m_nY1 <= 400);
    // Near the centre: the middle half of the outer span; off it: the band on its side.
    if (std::abs(l->m_nX1 - 500) <= 50) {
      EXPECT_TRUE(l->m_nX2 >= 250 && l->m_nX2 <= 750) << l->m_nX1 << " " << l->m_nX2;
    } else if (l->m_nX1 < 500) {
      EXPECT_TRUE(l->m_nX2 >= 0 && l->m_nX2 <= 400) << l->m_nX1 << " " << l->m_nX2;
    } else {
      EXPECT_TRUE(l->m_nX2 >= 600 && l->m_nX2 <= 1000) << l->m_nX1 << " " << l->m_nX2;
    }
    if (std::abs(l->m_nY1 - 350) <= 25) {
      EXPECT_TRUE(l->m_nY2 >= 175 && l->m_nY2 <= 525);
    } else if (l->m_nY1 < 350) {
      EXPECT_TRUE(l->m_nY2 >= 0 && l->m_nY2 <= 300);
    } else {
      EXPECT_TRUE(l->m_nY2 >= 400 && l->m_nY2 <= 700);
    }
    EXPECT_LE(l->m_dwTime1 - g_dwGameTime, 300u);
    EXPECT_EQ(l->m_dwTime2 - l->m_dwTime1, DWORD((std::abs(l->m_nX2 - l->m_nX1) + std::abs(l->m_nY2 - l->m_nY1)) * 2));
    EXPECT_EQ(l->m_nData1, 1);
    EXPECT_EQ(l->m_nData2, 1);
    EXPECT_EQ(l->m_nParam1, 0);
  }
  // The longest flight is 2 ms a pixel over at most 1000 + 700 pixels.
  for (int ms = 0; ms <= 300 + 3400; ms += 100) Frame(100);
  EXPECT_EQ(Count(201), 0);
}

TEST_F(FireworksTest, ABallRisesAndBurstsIntoSixteenPiecesAtItsBurstTime) {
  CFireworks launcher;
  ASSERT_TRUE(launcher.Init(0));
  launcher.Start();
  // Launched once the chance builds up: after the first frame and well within a minute.
  int ms = 0;
  while (Count(kFireworkBallId) == 0 && ms < 60000) {
    launcher.Update();
    Advance(100);
    ms += 100;
  }
  ASSERT_EQ(Count(kFireworkBallId), 1);
  const DWORD launched = g_dwGameTime - 100;
  CSprite* ball = Sprites(kFireworkBallId)[0];
  const int burstHeight = ball->GetLogic()->m_nY2;
  EXPECT_TRUE(burstHeight >= 30 && burstHeight <= 275);
  EXPECT_EQ(ball->GetLogic()->m_dwTime2, launched + 1215);
  At(launched);
  Run(ball);
  EXPECT_EQ(s_nNumFireworks, 1);
  EXPECT_TRUE(ball->GetY() >= 700 && ball->GetY() <= 900);
  At(launched + 1214);
  Run(ball);
  EXPECT_FALSE(Removed(ball));
  EXPECT_GE(ball->GetY(), burstHeight);
  EXPECT_EQ(Count(kFireworkPieceId), 0);
  At(launched + 1215);
  Run(ball);
  EXPECT_TRUE(Removed(ball));
  EXPECT_EQ(Count(kFireworkPieceId), 16);
  g_Vex.UpdateObjects(0);
  EXPECT_EQ(s_nNumFireworks, 0);
  EXPECT_EQ(Count(kFireworkBallId), 0);
  EXPECT_FALSE(launcher.IsFinished());
}

TEST_F(FireworksTest, AtMostFiveBallsFlyAndStoppingEndsThemAtOnceOrLetsThemFinish) {
  for (bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "stop" : "stop without removing");
    CFireworks launcher;
    ASSERT_TRUE(launcher.Init(0));
    launcher.Start();
    int most = 0;
    // Balls held below the burst: none bursts, so the launcher meets its limit.
    for (int i = 0; i < 3000; ++i) {
      launcher.Update();
      for (CSprite* b : Sprites(kFireworkBallId)) b->GetLogic()->m_dwTime2 = g_dwGameTime + 100000;
      Frame(10);
      for (CSprite* b : Sprites(kFireworkBallId)) b->GetLogic()->m_nY2 = -1000;
      most = std::max(most, Count(kFireworkBallId));
    }
    EXPECT_EQ(most, 5);
    EXPECT_EQ(s_nNumFireworks, 5);
    ASSERT_TRUE(ExplodeImagePieces({"PIECES", kXs, kYs, 3}, 500, 400, 10, 40, 12, 50, 100, 75, 150, 25, 100, 750,
                                   0, 600, kFireworkPieceId, 0, 0));
    EXPECT_FALSE(launcher.IsFinished());
    if (remove) {
      launcher.Stop();
      EXPECT_EQ(Count(kFireworkBallId) + Count(kFireworkPieceId), 0);
      EXPECT_EQ(s_nNumFireworks, 0);
      EXPECT_TRUE(launcher.IsFinished());
    } else {
      launcher.StopNoRemove();
      launcher.Update();
      Frame(10);
      EXPECT_EQ(Count(kFireworkBallId), 5);
      EXPECT_FALSE(launcher.IsFinished());
      // Left to burst and fade: no ball is launched meanwhile.
      for (CSprite* b : Sprites(kFireworkBallId)) b->GetLogic()->m_dwTime2 = g_dwGameTime;
      for (int i = 0; i < 100 && !launcher.IsFinished(); ++i) {
        launcher.Update();
        Frame(20);
      }
      EXPECT_TRUE(launcher.IsFinished());
      EXPECT_EQ(s_nNumFireworks, 0);
    }
  }
}

TEST_F(FireworksTest, TheLauncherRunsOnlyOnceStartedAndStopsAfterItsDuration) {
  CFireworks launcher;
  EXPECT_FALSE(launcher.Init(-1));
  launcher.Start();
  EXPECT_FALSE(launcher.IsRunning());
  ASSERT_TRUE(launcher.Init(2.5));
  launcher.Start();
  EXPECT_TRUE(launcher.IsRunning());
  // Updates at 0, 100 .. 2400 ms; the one at 2500 ms ends it.
  for (int i = 0; i < 25; ++i) {
    launcher.Update();
    Frame(100);
  }
  EXPECT_FALSE(launcher.IsStopping());
  launcher.Update();
  EXPECT_TRUE(launcher.IsStopping());
  EXPECT_EQ(Count(kFireworkBallId) + Count(kFireworkPieceId), 0);
  EXPECT_TRUE(launcher.IsFinished());
}

// A started launcher takes the room for its pieces: with balls rising and bursting and bursts
// thrown beside them, a frame allocates nothing while fewer pieces are in the air than it took
// room for. A throw of far more pieces than that does go to the heap (the count counts).
TEST_F(FireworksTest, AStartedLauncherFramesAndBurstsAllocateNothing) {
  if (!ThreadAllocations::Available()) GTEST_SKIP() << "allocations are counted in the sanitizer build";
  // The town is there before the celebration and has had a frame, as in play.
  ASSERT_NE(Add("AlphaCycle"), nullptr);
  Frame(25);
  CFireworks launcher;
  ASSERT_TRUE(launcher.Init(0));
  launcher.Start();
  const auto burst = [] {
    return ExplodeImagePieces({"GAME_FIREWORKS_F_BREAKUP01", kXs16, kYs16, 16}, Fen_GetRandom(200, 800),
                              Fen_GetRandom(100, 400), 1990, 32, 32, 50, 100, 75, 150, 25, 100, 750, 0, 600,
                              kFireworkPieceId, 0, 0);
  };
  long allocations = 0;
  int most = 0;
  {
    const ThreadAllocations counted;
    for (int frame = 0; frame < 400; ++frame) {
      launcher.Update();
      if (frame % 4 == 0) { ASSERT_TRUE(burst()); }  // 16 pieces every 100 ms, each flying 750 ms
      Frame(25);
      most = std::max(most, Count(kFireworkPieceId));
    }
    allocations = counted.Count();
  }
  EXPECT_GE(most, 112);
  EXPECT_GT(s_nNumFireworks + Count(kFireworkPieceId), 0);
  EXPECT_EQ(allocations, 0);
  const ThreadAllocations counted;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(burst());
  EXPECT_GT(counted.Count(), 0);
  launcher.Stop();
}

}  // namespace
