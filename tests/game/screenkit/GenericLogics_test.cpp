// The generic behaviours: fades, cycles and splashes over time, flying objects and their commands,
// the blinking markers, the pop-up hints' closing rules and the menu button that yields to the worker.
#include "game/screenkit/GenericLogics.h"

#include <vector>

#include "LogicFixture.h"
#include "framework/FenFont.h"
#include "framework/FenFuncSimpProjectile.h"
#include "framework/FenText.h"
#include "framework/FenGuiCtrl.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayState.h"
#include "game/app/GameMgr.h"
#include "game/app/GameText.h"
#include "vex/FixedMgr.h"
#include "game/talk/TalkFixture.h"

namespace {

// Drives sprite behaviours, looked up by name, through time and input, and checks what they leave
// on the sprite: its flags, alpha, position, logic state, and the commands they post. A test adds
// a sprite, fills the slots of its logic, moves the shared game clock with At or Advance and then
// calls Run, so a change of clock or input has no effect on the sprite until the next Run. The
// clock, input flags, sub-state and worker are globals, which is why SetUp and TearDown reset them
// around the base fixture's engine. Removal is first just a flag on the sprite, so a removed
// sprite can still be inspected until the manager drops it.
class GenericLogics : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    ClearInput();
    // The hints can stay open in sub-state 2, whereas sub-state 5 closes them without input.
    g_nPlaySubState = 2;
  }
  void TearDown() override {
    ClearInput();
    g_nPlaySubState = 0;
    // The worker is ended while the engine still stands, because the base TearDown terminates
    // g_Vex.
    g_Worker.Term();
    LogicFixture::TearDown();
  }
  // The flags stay raised until someone clears them, so a test that sets one clears it again
  // before the Runs that should see no input.
  static void ClearInput() { g_bLeftClick = g_bRightClick = g_bKeyDown = g_bGuiButtonClick = g_bRawLeftClick = false; }
};

// One look at a sprite: at time offset t (from the creation time) after running the behaviour.
struct Probe {
  DWORD t;
  int alpha;  // -1: not checked
  bool hidden;
  // When true, the probe loop stops at this row and its hidden and alpha values are not compared.
  bool removed;
};

struct FadeCase {
  const char* logic;
  // One non-zero value is enough for both slots to be written: 400 and 0 give t0 + 400 and t0.
  DWORD time1, time2;  // creator's slots, as offsets from the creation time (both 0: left 0)
  std::vector<Probe> probes;
};

// The timed fades and removals, each driven from its creation through its phases.
TEST_F(GenericLogics, FadesAndTimedRemovalsFollowTheirPhases) {
  // Each case rewinds the clock to this one time. The step back wraps the unsigned frame time
  // (5000 ms back gives 4294962296), but the first At of the probe loop replaces it before Run.
  const DWORD t0 = g_dwGameTime;
  // Alpha works as transparency here: 0 is fully shown, 255 is gone. Halfway through, 255 / 2 is
  // cut to 127, so a rising alpha reads 127 and a falling one 255 - 127 = 128.
  const FadeCase cases[] = {
      // Starts at +100 for 200 ms: hidden before, 255 → 0, then shown for good.
      {"FadeInDoNothing", 100, 200, {{0, -1, true, false}, {50, -1, true, false}, {200, 128, false, false},
                                     {300, -1, false, false}, {5000, -1, false, false}}},
      {"DoNothingRemove", 400, 0, {{0, -1, false, false}, {399, -1, false, false}, {400, -1, false, true}}},
      // Defaults: now to now + 250, fading out.
      {"AlphaTrailLogic", 0, 0, {{0, 0, false, false}, {125, 127, false, false}, {250, -1, false, true}}},
      {"TileFadeInLogic", 0, 0, {{0, 255, false, false}, {375, 128, false, false}, {750, -1, false, true}}},
      {"AniAlphaForwardCustomLogic", 100, 300, {{100, 0, false, false}, {200, 127, false, false},
                                                {300, -1, false, true}}},
  };
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.logic);
    At(t0);
    CSprite* s = Add(c.logic);
    ASSERT_NE(s, nullptr);
    if (c.time1 || c.time2) {
      s->GetLogic()->m_dwTime1 = t0 + c.time1;
      // FadeInDoNothing takes a length in its second slot, the others an absolute end time: 200
      // stays 200 there, while 300 becomes t0 + 300. The std::string makes this a comparison of
      // text, not of pointers.
      s->GetLogic()->m_dwTime2 = c.logic == std::string("FadeInDoNothing") ? c.time2 : t0 + c.time2;
    }
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(p.t);
      At(t0 + p.t);
      Run(s);
      EXPECT_EQ(Removed(s), p.removed);
      if (p.removed) break;
      EXPECT_EQ(Hidden(s), p.hidden);
      if (p.alpha >= 0) {
        EXPECT_EQ(s->GetAlphaValue(), p.alpha);
      }
    }
    // Clears out the sprite of this case, which may still be alive, before the clock is rewound
    // for the next.
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
}

// Fades in over its creator's times, stays until a click or key, then fades out as long as it came in.
TEST_F(GenericLogics, FadeInOutSignWaitsForInputToLeave) {
  const DWORD t0 = g_dwGameTime;
  CSprite* s = Add("FadeInOutSignLogic");
  s->GetLogic()->m_dwTime1 = t0 + 100;
  s->GetLogic()->m_dwTime2 = t0 + 500;
  Run(s);
  EXPECT_TRUE(Hidden(s));
  // 200 of the 400 ms between the two times have passed, hence the 128 below.
  At(t0 + 300);
  Run(s);
  EXPECT_FALSE(Hidden(s));
  EXPECT_EQ(s->GetAlphaValue(), 128);
  At(t0 + 500);
  Run(s);
  EXPECT_EQ(State(s), 15u);
  EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA));
  At(t0 + 5000);
  Run(s);
  EXPECT_EQ(State(s), 15u) << "stays without input";
  // The way out is timed from the Run that sees the key, at t0 + 5000, and takes the same 400 ms
  // as the way in: still there at 5399, gone at 5400.
  g_bKeyDown = true;
  Run(s);
  ClearInput();
  At(t0 + 5399);
  Run(s);
  EXPECT_FALSE(Removed(s));
  At(t0 + 5400);
  Run(s);
  EXPECT_TRUE(Removed(s));
}

TEST_F(GenericLogics, AniAlphaForwardLastsSeventyFiveMsPerFrame) {
  struct {
    int frames;  // 0: no image set
    // Six frames give 6 * 75 = 450 ms; without an image the length is 300 ms.
    DWORD lasts;
  } cases[] = {{0, 300}, {6, 450}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    const DWORD t0 = g_dwGameTime;
    CSprite* s = Add("AniAlphaForwardLogic");
    if (c.frames) {
      // AddSet takes the last index inclusively, so 6 frames are 0..5.
      AddSet("SPLASH", 0, c.frames - 1);
      s->SetImage("SPLASH", 0);
    }
    Run(s);
    At(t0 + c.lasts - 1);
    Run(s);
    EXPECT_FALSE(Removed(s));
    At(t0 + c.lasts);
    Run(s);
    EXPECT_TRUE(Removed(s));
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
}

TEST_F(GenericLogics, TileFadeInLeavesItsPictureOnTheBackgroundLayer) {
  AddSet("TILE", 0, 0);
  CSprite* s = Add("TileFadeInLogic");
  s->SetImage("TILE", 0);
  // Counted before the first Run, so the check sees just what the behaviour itself adds.
  const int before = g_Vex.GetFixedMgr()->GetCount();
  Run(s);
  Advance(750);
  Run(s);
  EXPECT_TRUE(Removed(s));
  EXPECT_EQ(g_Vex.GetFixedMgr()->GetCount(), before + 1);
}

TEST_F(GenericLogics, AlphaCyclePulsesForever) {
  CSprite* s = Add("AlphaCycle");
  const DWORD t0 = g_dwGameTime;
  Run(s);
  EXPECT_EQ(s->GetAlphaValue(), 0);
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA));
  At(t0 + 375);
  Run(s);
  EXPECT_EQ(s->GetAlphaValue(), 127);
  At(t0 + 750);  // the end itself still belongs to the first phase
  Run(s);
  EXPECT_EQ(s->GetAlphaValue(), 255);
  At(t0 + 751);  // past it: the next phase fades back in from now
  // This call does the switch. The new phase is timed from it, not from t0 + 750, so the halfway
  // point is at 751 + 375.
  Run(s);
  At(t0 + 751 + 375);
  Run(s);
  EXPECT_EQ(s->GetAlphaValue(), 128);
  // 20 steps of 400 ms make 8000 ms, enough to pass through several 750 ms phases without the
  // sprite being removed.
  for (int i = 0; i < 20; ++i) {
    Advance(400);
    Run(s);
  }
  EXPECT_FALSE(Removed(s));
}

// A straight projectile from (100, 300) to (500, 300) over 1000 ms, with the command 9001/7.
CSprite* AddFlyer(DWORD t0, int endY = 300) {
  auto* curve = new CFenFuncSimpProjectile;
  curve->Init_g(int(t0), 100, 300, 500, endY, 1000, 0, 100, 0, 0);
  CSprite* s = g_Vex.GetDynamicMgr()->AddSprite(201, 100, 300, 10, "FlyingObjectLogic", 0);
  CLogic* l = s->GetLogic();
  // The sprite's logic takes over the curve, so callers must not delete it.
  l->m_pData1 = curve;
  // The period is given twice, to the curve in Init_g and to the logic here; the two must agree.
  l->m_dwTime1 = t0;
  l->m_dwTime2 = t0 + 1000;
  // The two parameters reach the recorder as the pair (9001, 7).
  l->m_nParam1 = 9001;
  l->m_nParam2 = 7;
  return s;
}

TEST_F(GenericLogics, FlyingObjectPostsOnceAtTheCurvesEnd) {
  const DWORD t0 = g_dwGameTime;
  CSprite* s = AddFlyer(t0);
  Run(s);
  At(t0 + 500);
  Run(s);
  EXPECT_GT(s->GetX(), 100);
  EXPECT_LT(s->GetX(), 500);
  EXPECT_TRUE(s_commands.empty());
  At(t0 + 1001);
  Run(s);
  // The sprite is flagged by now but still exists, so a second call can show whether the command
  // would be posted twice.
  Run(s);
  EXPECT_TRUE(Removed(s));
  ASSERT_EQ(s_commands.size(), 1u) << "one command however often it is called after the end";
  EXPECT_EQ(s_commands[0], std::make_pair(9001, 7));
  g_Vex.GetDynamicMgr()->RemoveAllFlagged();  // the curve is freed with the sprite (ASan watches)
}

TEST_F(GenericLogics, FlyingObjectFallingOffTheScreenPostsNothing) {
  const DWORD t0 = g_dwGameTime;
  CSprite* s = AddFlyer(t0, 1200);
  Run(s);
  // The last step is at 950 ms, before the curve's end, so arriving there cannot be what removes
  // the sprite.
  for (DWORD t = 0; t < 1000 && !Removed(s); t += 50) {
    At(t0 + t);
    Run(s);
  }
  EXPECT_TRUE(Removed(s));
  // 818 is 50 px below the 768 px high screen.
  EXPECT_GT(s->GetY(), 818);
  EXPECT_TRUE(s_commands.empty());
}

TEST_F(GenericLogics, FlyingObjectFramesAndTrail) {
  AddSet("FLY", 0, 4);
  struct {
    int forward, backward;
    int frameAtStart;
  } cases[] = {{1, 0, 0}, {0, 1, 4}, {1, 1, 4}};  // the backward switch wins
  for (const auto& c : cases) {
    const DWORD t0 = g_dwGameTime;
    CSprite* s = AddFlyer(t0);
    // Starting on frame 2 shows that the play switches move the sprite to the first or last frame
    // themselves.
    s->SetImage("FLY", 2);
    s->GetLogic()->m_nParam3 = c.forward;
    s->GetLogic()->m_nParam4 = c.backward;
    Run(s);
    EXPECT_EQ(s->GetImageIndex(), c.frameAtStart);
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
  const DWORD t0 = g_dwGameTime;
  CSprite* s = AddFlyer(t0);
  s->SetImage("FLY", 3);
  s->GetLogic()->m_nParam5 = 1;
  int trails = 0;
  // Ten calls leave four copies, so the trail is paced by time and not by the number of calls.
  for (DWORD t = 10; t <= 100; t += 10) {
    At(t0 + t);
    Run(s);
  }
  // The manager keeps the position of the walk, so another walk must not be started inside this
  // one.
  for (CDynamic* d = g_Vex.GetDynamicMgr()->GetFirstSprite(); d; d = g_Vex.GetDynamicMgr()->GetNextSprite())
    if (d->GetID() == 1701) {
      ++trails;
      EXPECT_EQ(static_cast<CSprite*>(d)->GetImageIndex(), 3);
      // One below the flyer's 10, so the copies have their own layer.
      EXPECT_EQ(d->GetZ(), 9);
    }
  EXPECT_EQ(trails, 4) << "one copy every 25 ms";
}

TEST_F(GenericLogics, DirectFlyerArrivesExactlyAndPostsItsCommand) {
  struct {
    int param1;
    size_t posted;
  } cases[] = {{9002, 1}, {0, 0}, {-5, 0}};
  // A command is posted for a positive id; 0 and negative ids post nothing.
  for (const auto& c : cases) {
    // The recorder is emptied per case, since the count below is absolute.
    s_commands.clear();
    const DWORD t0 = g_dwGameTime;
    CSprite* s = Add("DirectFlyingObjectLogic");
    CLogic* l = s->GetLogic();
    l->m_nX1 = 0, l->m_nY1 = 0, l->m_nX2 = 100, l->m_nY2 = -50;
    l->m_dwTime1 = t0;
    l->m_dwTime2 = t0 + 400;
    l->m_nData2 = 1;
    l->m_nParam1 = c.param1;
    // A quarter of the way: x is 100 / 4 = 25, y is -12.5 cut towards zero to -12, and alpha is
    // 63.75 cut to 63.
    At(t0 + 100);
    Run(s);
    EXPECT_EQ(s->GetX(), 25);
    EXPECT_EQ(s->GetY(), -12);
    EXPECT_EQ(s->GetAlphaValue(), 63);
    At(t0 + 400);
    Run(s);
    EXPECT_TRUE(Removed(s));
    // The final call puts the sprite exactly on its target as well as flagging it.
    EXPECT_EQ(s->GetX(), 100);
    EXPECT_EQ(s->GetY(), -50);
    EXPECT_EQ(s_commands.size(), c.posted);
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
}

// A flight that straddles the wrap of the 32-bit game clock still runs its whole length.
TEST_F(GenericLogics, TimedMovesRunAcrossTheClocksWrap) {
  const DWORD t0 = 0xFFFFFF00u;  // 256 ms before the wrap
  At(t0);
  CSprite* s = Add("DirectFlyingObjectLogic");
  CLogic* l = s->GetLogic();
  l->m_nX1 = 0, l->m_nX2 = 512;
  l->m_dwTime1 = t0;
  // The sum wraps to 256, numerically below the start. A plain "now >= end" would hold at t0 + 128
  // already and end the flight there; the elapsed time has to come from unsigned differences.
  l->m_dwTime2 = t0 + 512;  // 256 ms after the wrap
  l->m_nParam1 = 9004;
  At(t0 + 128);
  Run(s);
  EXPECT_EQ(s->GetX(), 128);
  // The clock reads 128 here, and 128 - 0xFFFFFF00 is 384 in 32 bits.
  At(t0 + 384);  // past the wrap
  Run(s);
  EXPECT_EQ(s->GetX(), 384);
  EXPECT_FALSE(Removed(s));
  At(t0 + 512);
  Run(s);
  EXPECT_TRUE(Removed(s));
  EXPECT_EQ(s_commands.size(), 1u);
}

TEST_F(GenericLogics, CurveFollowerFreesTheCurveOnlyWhenItOwnsIt) {
  auto* kept = new CFenFuncSimpProjectile;
  kept->Init_g(int(g_dwGameTime), 0, 0, 100, 0, 1000, 0, 0, 0, 0);
  // The first round lends the test's own curve, the second hands over a new one.
  for (DWORD owns : {0u, 1u}) {
    CSprite* s = Add("GenericFenFuncBaseTXYLogic");
    CLogic* l = s->GetLogic();
    auto* curve = owns ? new CFenFuncSimpProjectile : kept;
    if (owns) curve->Init_g(int(g_dwGameTime), 0, 0, 100, 0, 1000, 0, 0, 0, 0);
    l->m_pData1 = curve;
    // Decides who frees the curve: 1 leaves it to the sprite's logic, 0 to the test.
    l->m_dwFlags = owns;
    l->m_dwTime1 = g_dwGameTime + 500;
    l->m_nParam1 = 9003;
    Run(s);
    Advance(500);
    Run(s);
    EXPECT_TRUE(Removed(s));
    // Really destroys the sprite, so nothing still points at the lent curve when the test deletes
    // it.
    g_Vex.GetDynamicMgr()->RemoveAllFlagged();
  }
  EXPECT_EQ(s_commands.size(), 2u);
  delete kept;  // still ours: a double free would show under ASan
}

TEST_F(GenericLogics, AttentionFlashesDropTheOvershoot) {
  struct {
    const char* logic;
    DWORD firstPhase, secondPhase;
    bool firstHidden;
  } cases[] = {{"AttentionFlashLogic", 750, 250, true}, {"AttentionContinueFlashLogic", 1250, 250, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logic);
    CSprite* s = Add(c.logic);
    Run(s);
    EXPECT_TRUE(Hidden(s)) << "the first call hides";
    Advance(c.firstPhase - 10);
    Run(s);
    EXPECT_EQ(Hidden(s), c.firstHidden);
    Advance(40);  // 30 ms past the phase: the next phase's count restarts at 0
    Run(s);
    // 249 ms into the second phase. Had the 30 ms been carried over, the count would be 279, past
    // 250, and the first phase would be back.
    Advance(c.secondPhase - 1);
    Run(s);
    EXPECT_NE(Hidden(s), c.firstHidden) << "the overshoot was not carried into the second phase";
    // Two steps of 1 ms reach 251; the state at exactly 250 is not checked.
    Advance(1);
    Run(s);
    Advance(1);
    Run(s);
    EXPECT_EQ(Hidden(s), c.firstHidden);
  }
}

TEST_F(GenericLogics, FlashHandsTheBlinkToTheEngine) {
  CSprite* s = Add("FlashLogic");
  // Hidden beforehand, so that the check below proves the behaviour shows the sprite.
  s->SetDrawFlag(DRAWF_HIDDEN);
  Run(s);
  EXPECT_FALSE(Hidden(s));
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_BLINK));
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_SHORTDARK));
}

// An open hint, one frame of input, and whether it starts closing.
struct HintCase {
  const char* logic;
  // Counted from the Run that finds the hint in state 15, 800 ms after it opened: 15200 + 800 =
  // 16000.
  DWORD openFor;  // ms since the fade-in ended
  int subState;
  bool left, right, key, gui;
  bool closes;
};

TEST_F(GenericLogics, PopupHintsCloseByTheirOwnRules) {
  const HintCase cases[] = {
      {"PopupHintLogic", 500, 2, true, false, false, false, false},  // clicked within the first second
      {"PopupHintLogic", 1001, 2, true, false, false, false, true},
      {"PopupHintLogic", 1001, 2, false, true, false, false, true},
      {"PopupHintLogic", 1001, 2, false, false, true, false, true},
      {"PopupHintLogic", 100, 5, false, false, false, false, true},
      {"PopupHintLogic", 15200, 2, false, false, false, false, true},  // 16 s after it opened
      {"PopupStaticHintLogic", 10, 2, true, false, false, false, true},
      {"PopupStaticHintLogic", 10, 2, false, false, false, true, true},
      {"PopupStaticHintLogic", 10, 2, false, true, true, false, false},
      {"PopupCursorHintLogic", 10, 2, false, true, false, false, true},
      {"PopupCursorHintLogic", 10, 2, false, false, true, false, true},
      {"PopupPartyHintLogic", 10, 9, false, false, false, false, false},
      {"PopupPartyHintLogic", 10, 10, false, false, false, false, false},
      {"PopupPartyHintLogic", 10, 11, false, false, false, false, false},
      {"PopupPartyHintLogic", 10, 5, false, false, false, false, true},
      {"PopupPartyHintLogic", 10, 2, false, true, true, false, false},
      {"PopupPartyHintLogic", 10, 2, true, false, false, false, true},
  };
  // With no pointer function set, the hints read g_xCursor and g_yCursor.
  g_pfnHintPointer = nullptr;
  AddSet("HINT", 0, 0, 100, 40);
  for (const HintCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.logic << " open " << c.openFor << " sub-state " << c.subState);
    // The pointer rests on the hint (its y is read 32 px lower).
    g_xCursor = 200;
    g_yCursor = 200 - 32;
    CSprite* s = Add(c.logic);
    s->SetImage("HINT", 0);
    Run(s);
    EXPECT_FALSE(Hidden(s));
    Advance(800);  // past every fade-in
    Run(s);
    ASSERT_EQ(State(s), 15u);
    Advance(c.openFor);
    // The row's sub-state and input hold for a single Run, then go back to neutral so the next
    // hint opens undisturbed.
    g_nPlaySubState = c.subState;
    g_bLeftClick = c.left, g_bRightClick = c.right, g_bKeyDown = c.key, g_bGuiButtonClick = c.gui;
    Run(s);
    ClearInput();
    g_nPlaySubState = 2;
    // 20002 is the state of a hint that is closing; 15 is that of an open one.
    EXPECT_EQ(State(s) == 20002u, c.closes);
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
  g_pfnHintPointer = nullptr;
}

TEST_F(GenericLogics, StaticHintClosesWhenThePointerLeavesItsGrownPicture) {
  g_pfnHintPointer = nullptr;
  AddSet("HINT", 0, 0, 100, 40);  // 100 x 40 around (200, 200): x 150..249, y 180..219 with 16 px more
  struct {
    // With the 16 px margin the edges are 249 + 16 = 265 and 219 + 16 = 235. The rows probe those
    // and 2 px beyond, 267 and 237.
    int x, y;  // the pointer; the test reads y + 32
    bool closes;
  } cases[] = {{200, 200 - 32, false}, {265, 200 - 32, false}, {267, 200 - 32, true},
               {200, 235 - 32, false}, {200, 237 - 32, true}, {100, 100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    CSprite* s = Add("PopupStaticHintLogic");
    s->SetImage("HINT", 0);
    // The pointer rests on the hint while it opens and moves off only afterwards, so the closing
    // comes from the move.
    g_xCursor = 200, g_yCursor = 200 - 32;
    Run(s);
    Advance(300);
    Run(s);
    g_xCursor = c.x, g_yCursor = c.y;
    Advance(10);
    Run(s);
    EXPECT_EQ(State(s) == 20002u, c.closes);
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
}

TEST_F(GenericLogics, HintEndings) {
  struct {
    const char* logic;
    DWORD fadeOut;
    DWORD removeDelay;  // 0: removed at the end of the fade
  } cases[] = {{"PopupHintLogic", 350, 0}, {"PopupStaticHintLogic", 250, 6000}, {"PopupPartyHintLogic", 225, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logic);
    CSprite* s = Add(c.logic);
    Run(s);
    Advance(2000);
    Run(s);
    Advance(1001);  // past the popup hint's first second
    g_bLeftClick = true;
    Run(s);
    ClearInput();
    ASSERT_EQ(State(s), 20002u);
    Advance(c.fadeOut - 1);
    Run(s);
    EXPECT_FALSE(Removed(s));
    Advance(1);
    Run(s);
    if (!c.removeDelay) {
      EXPECT_TRUE(Removed(s));
    } else {
      EXPECT_FALSE(Removed(s));
      EXPECT_TRUE(Hidden(s));
      // After its fade the hint hides and asks for a delay before its next call. The Run below
      // skips that wait without moving the clock.
      EXPECT_EQ(s->GetLogic()->GetTimeDelay(), c.removeDelay);
      Run(s);  // the engine calls it again once the delay has passed
      EXPECT_TRUE(Removed(s));
    }
    g_Vex.GetDynamicMgr()->RemoveAll();
  }
}

TEST_F(GenericLogics, CursorHintFollowsThePointerAtAlpha48) {
  // Static because a lambda that converts to a plain function pointer cannot capture locals.
  static int px, py;
  g_pfnHintPointer = [](int& x, int& y) {
    x = px, y = py;
    return true;
  };
  px = 300, py = 400;
  CSprite* s = Add("PopupCursorHintLogic");
  Run(s);
  EXPECT_EQ(s->GetX(), 300);
  EXPECT_EQ(s->GetY(), 368);
  Advance(750);
  Run(s);
  px = 10, py = 20;
  Advance(100);
  Run(s);
  EXPECT_EQ(State(s), 15u);
  EXPECT_EQ(s->GetAlphaValue(), 48);
  EXPECT_TRUE(s->IsDrawFlagSet(DRAWF_ALPHA));
  EXPECT_EQ(s->GetX(), 10);
  // 20 - 32 = -12: the position is not held inside the screen.
  EXPECT_EQ(s->GetY(), -12);
  // The pointer function is global and would otherwise steer the hints of later tests.
  g_pfnHintPointer = nullptr;
}

// The worker is on screen while it talks; the button fades out, waits, and fades back.
TEST_F(GenericLogics, MenuButtonGivesWayToTheWorker) {
  CFenGuiCtrl control;
  // Sets both 0x1000 and 0x2000, which the button clears at different moments: 0x2000 as it starts
  // to fade out, 0x1000 by the time it fades back.
  control.SetFlag(0x3000);
  CSprite* s = Add("MenuButtonLogic");
  s->GetLogic()->m_pData1 = &control;
  Run(s);
  Run(s);
  EXPECT_EQ(State(s), 15u);

  ASSERT_TRUE(g_Worker.Init(CPerson::kWorkerId, false));
  CTalkTopic topic;
  TalkTest_MakeTopic(topic, "T", 0, 2, 0, false, false);
  CTalkItem line = TalkTest_Line("Hello", 0);
  // Has to be undone before the worker can leave the screen further down.
  g_Worker.SetAlwaysAppear();
  // The worker's bubble and its font, without which no line starts.
  ASSERT_NE(g_Vex.GetImageMgr()->AddImage(364, 100, "GAME_BAR_OPP_BUBBLES_WORKER", 0, 0), nullptr);
  ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
  // g_FenText may still hold the font from earlier, so it is loaded just once.
  if (!g_FenText.GetFont("Comic")) {
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false,
                                 3000),
              nullptr);
  }
  ASSERT_TRUE(g_Worker.StartTalking(&topic, &line, 0, false));
  // Talking alone starts the fade out; the worker has not had an Update yet.
  Run(s);
  EXPECT_EQ(State(s), 11u);
  EXPECT_FALSE(control.IsFlagSet(0x2000));
  EXPECT_TRUE(control.IsFlagSet(0x1000));
  Advance(900);
  Run(s);
  EXPECT_EQ(State(s), 5u);
  EXPECT_TRUE(Hidden(s));
  g_Worker.Update();  // comes on screen
  ASSERT_TRUE(g_Worker.IsAppear());
  Run(s);
  EXPECT_EQ(State(s), 5u) << "waits while the worker is on screen";
  g_Worker.StopTalking();
  // Both the talk and the forced appearance must end, and an Update must follow 301 ms later,
  // before the worker is off screen.
  g_Worker.ClearAlwaysAppear();
  Advance(301);
  g_Worker.Update();
  ASSERT_FALSE(g_Worker.IsAppear());
  Run(s);
  EXPECT_EQ(State(s), 10u);
  EXPECT_FALSE(control.IsFlagSet(0x1000));
  Advance(650);
  Run(s);
  EXPECT_EQ(State(s), 15u);
  EXPECT_FALSE(Hidden(s));
  EXPECT_FALSE(s->IsDrawFlagSet(DRAWF_ALPHA));
  // The control is a local and dies before TearDown, while the sprite lives on in the engine, so
  // the link is cut here.
  s->GetLogic()->m_pData1 = nullptr;
}

}  // namespace
