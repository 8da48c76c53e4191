// The screens before the title on the memory display and a stepped clock: the loading bar's
// widths and its redraw limit, the logo intro's timeline and what skips it, the second logo's end
// on the tick clock across a wrap, the external pictures and the names refused, and the intro's
// behaviours.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "devices/display/ImageWriters.h"
#include "framework/FakeGameClock.h"
#include "game/MessageBoxScreen.h"
#include "game/app/GameMgr.h"
#include "game/app/GameTestEnv.h"
#include "game/frontend/LogoStates.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/Logics.h"
#include "base/fen/GameGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

namespace {

// The stepped clock, moving 200 ms at every reading while screens come and go: their opening
// wipes then take a handful of steps rather than hundreds. The tests stop it where they time.
struct LogoQuickClock : FakeGameClock {
  // The step is set in the constructor because the clock is a fixture member and exists before
  // SetUp runs, so the screens opened by the base SetUp already see time moving.
  LogoQuickClock() : FakeGameClock(1000) { stepPerRead = 200; }
};

class LogoScreensTest : public MessageBoxScreenTest {
 protected:
  void SetUp() override {
    // The base set-up must run while the clock still moves by itself; only then is the step set to
    // zero, so that tests can time things exactly.
    MessageBoxScreenTest::SetUp();
    m_Clock.stepPerRead = 0;
    AddLogics(&g_Vex);
    m_bDoLogo2 = g_bDoLogo2;
    m_bUrl = g_bDoVelmoorLogoUrl;
    m_sLogo2 = g_sExternalLogo2Screen;
    m_sLoading = g_sExternalLoadingScreen;
    // The intro advances by this frame time. IntroFrame leaves out the engine frame, so the value
    // stays at 50 and matches the 50 ms steps in the timeline test.
    g_dwDeltaTime = 50;
    // The wipes run on the stepped clock without presenting each of their steps.
    m_pfnPresent = g_pfnFadesPresent;
    // The saved pointer must be taken before this line, or TearDown would put the empty function
    // back for later tests.
    g_pfnFadesPresent = [](CVirtPage*, const RECT&) {};
  }
  void TearDown() override {
    // The base goes first, so any screen change it makes still uses the empty present function;
    // the globals are restored afterwards.
    MessageBoxScreenTest::TearDown();
    g_pfnFadesPresent = m_pfnPresent;
    g_bDoLogo2 = m_bDoLogo2;
    g_bDoVelmoorLogoUrl = m_bUrl;
    // The length is bounded by the size of the destination array, and "%s" keeps a percent sign in
    // a name from being read as a format.
    std::snprintf(g_sExternalLogo2Screen, sizeof g_sExternalLogo2Screen, "%s", m_sLogo2.c_str());
    std::snprintf(g_sExternalLoadingScreen, sizeof g_sExternalLoadingScreen, "%s", m_sLoading.c_str());
  }

  static CSprite* Live(DWORD id) {
    // A sprite marked for removal can still be found by its id, so it is treated as gone here.
    // Without this check the intro's end times would be read too late.
    CSprite* s = g_Vex.GetDynamicMgr()->GetSpriteFromID(id);
    return s && !s->IsFlagSet(OBJF_REMOVE) ? s : nullptr;
  }
  static void Update() {
    g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  }
  // One frame of the intro without the engine frame (the behaviours are tested on their own).
  static void IntroFrame() {
    auto* logo = dynamic_cast<CLogoState*>(g_StateMgr.GetCurState());
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller's loop
    // carries on.
    ASSERT_NE(logo, nullptr);
    logo->UpdateLogoIntro();
  }
  // The presented picture's green channel at a point.
  static int ScreenGreen(int x, int y) {
    const DDrawMemoryDisplay& d = DDrawMemory_Display();
    // With nothing presented yet the answer is -1, which no colour can equal, so comparisons with
    // the bar's 0xDC fail cleanly.
    if (d.screen.empty()) return -1;
    return int(d.screen[size_t(y) * size_t(d.screenWidth) + size_t(x)] >> 8 & 0xFF);
  }
  // The right end of the presented bar (exclusive) on its middle row; 330 when there is none.
  static int PresentedBarEnd() {
    // Column 330 is the bar's first. At 0 % one pixel is lit, so the walk stops at 331, and the
    // screen width ends it if the colour never changes.
    int x = 330;
    while (x < 1024 && ScreenGreen(x, 714) == 0xDC) ++x;
    return x;
  }

  // A change of screen on the quick clock.
  bool Switch(DWORD id) {
    // The clock runs by itself only during the switch. It must stand again afterwards, or every
    // reading in the test would shift the times being measured.
    m_Clock.stepPerRead = 200;
    const bool ok = g_StateMgr.SetState(id);
    m_Clock.stepPerRead = 0;
    return ok;
  }

  // Shared by the whole fixture: tests either set or advance `now` by hand, or turn the step on
  // for a screen change.
  LogoQuickClock m_Clock;
  // The values these globals had before the test, kept so that TearDown can put them back.
  bool m_bDoLogo2 = false, m_bUrl = false;
  std::string m_sLogo2, m_sLoading;
  void (*m_pfnPresent)(CVirtPage*, const RECT&) = nullptr;
};

// Builds a picture of one solid colour and returns the encoded bytes as a string, ready to be
// written to a file. JPEG is lossy, so readers should compare the colour with a margin.
std::string LogoJpeg(int w, int h, BYTE r, BYTE g, BYTE b) {
  ImageRgba image{DWORD(w), DWORD(h)};
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = r;
    image.pixels[i + 1] = g;
    image.pixels[i + 2] = b;
    image.pixels[i + 3] = 255;
  }
  std::vector<BYTE> out;
  // EXPECT is used because ASSERT can only appear in functions that return void.
  EXPECT_TRUE(ImageWrite_Jpeg(image, false, 95, out));
  return std::string(out.begin(), out.end());
}

TEST_F(LogoScreensTest, TheBarGrowsWithThePercentageAndIsClamped) {
  ASSERT_TRUE(g_StateMgr.SetState(kLoadingStateID));
  struct Case {
    int percent;
    // The expected ends fit 331 + 364 * percent / 100, rounded down and held to 331 at the low end
    // and 694 at the high end. For 50 that is 331 + 182 = 513, for 99 it is 331 + 360 = 691, and
    // 100 would give 695 without the cap.
    int end;
  } cases[] = {{-5, 331}, {0, 331}, {1, 334}, {50, 513}, {99, 691}, {100, 694}, {150, 694}};
  for (const Case& c : cases) {
    EXPECT_EQ(CLoadingState::BarRight(c.percent), c.end) << c.percent;
    ASSERT_TRUE(CLoadingState::UpdateProgressBar(c.percent));
    // The computed end and the picture actually presented are compared with the same number, so a
    // correct formula with a wrong drawing still fails.
    EXPECT_EQ(PresentedBarEnd(), c.end) << c.percent;
    EXPECT_NE(ScreenGreen(329, 714), 0xDC);
    EXPECT_NE(ScreenGreen(500, 707), 0xDC) << "above the bar";
    EXPECT_NE(ScreenGreen(500, 721), 0xDC) << "below the bar";
  }
}

// A plain TEST without the fixture, so no engine has been set up and the call has to return false
// instead of drawing.
TEST(LoadingBar, NeedsTheEnginesWorkPage) { EXPECT_FALSE(CLoadingState::UpdateProgressBar(50)); }

TEST_F(LogoScreensTest, ReportsRedrawTheBarAtMostEvery50Ms) {
  ASSERT_TRUE(g_StateMgr.SetState(kLoadingStateID));
  // 33 items are 1 %: the first percentage above the start draws at once.
  for (int i = 0; i < 33; ++i) CLoadingState::LoadProgress(&g_Vex);
  EXPECT_EQ(CLoadingState::GetPercent(), 1);
  EXPECT_EQ(PresentedBarEnd(), 334);
  // Twice as many with the clock standing: the bar waits.
  for (int i = 0; i < 33; ++i) CLoadingState::LoadProgress(&g_Vex);
  // The percentage follows every report, while the drawing waits for the clock: 66 items make 2 %,
  // but the bar still ends where 1 % put it.
  EXPECT_EQ(CLoadingState::GetPercent(), 2);
  EXPECT_EQ(PresentedBarEnd(), 334);
  m_Clock.now += 49;
  CLoadingState::LoadProgress(&g_Vex);
  EXPECT_EQ(PresentedBarEnd(), 334) << "49 ms is not yet enough";
  m_Clock.now += 1;
  CLoadingState::LoadProgress(&g_Vex);
  // 2 % ends at 331 + 7 = 338, so the delayed draw uses the current percentage and not the one at
  // which it was held back.
  EXPECT_EQ(PresentedBarEnd(), 338);
  // The sample set's few items leave the bar short; the end draws it full.
  EXPECT_EQ(CLoadingState::GetItemCount(), 68);
  EXPECT_TRUE(Switch(kLogoStateID));
  EXPECT_EQ(CLoadingState::GetItemCount(), 0);
}

TEST_F(LogoScreensTest, ReportsOutsideTheLoadingScreenDrawNothing) {
  DDrawMemory_Display().screen.clear();
  // The loading screen is entered and left again, so the reports that follow reach code that has
  // already run once but is no longer the current screen.
  ASSERT_TRUE(g_StateMgr.PushState(kLoadingStateID));
  ASSERT_TRUE(g_StateMgr.PopState());
  // Entering the screen may have presented something, so the display is emptied again before the
  // reports. A hundred of them would be 3 %, enough to draw if the screen were up.
  DDrawMemory_Display().screen.clear();
  for (int i = 0; i < 100; ++i) CLoadingState::LoadProgress(&g_Vex);
  EXPECT_TRUE(DDrawMemory_Display().screen.empty());
}

TEST_F(LogoScreensTest, TheIntroRunsItsStepsOnTheFrameTimeAndAsksForTheNextScreen) {
  struct Case {
    bool logo2;
    bool url;
    LONG next;
  } cases[] = {{false, false, 3}, {true, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "second logo " << c.logo2 << " url " << c.url);
    g_bDoLogo2 = c.logo2;
    g_bDoVelmoorLogoUrl = c.url;
    ASSERT_TRUE(g_StateMgr.SetState(kLogoStateID));
    // Drops whatever was posted while the screen opened, so that only the intro's own command is
    // seen in the loop.
    m_Sink.Take();
    int ballOn = -1, ballOff = -1, starOn = -1, starOff = -1, urlOn = -1, posted = -1;
    // `t` is 0 on the first frame, so an event at 1500 belongs to the 31st call. The 10000 limit
    // ends the loop if the intro never posts its command.
    for (int t = 0; t <= 10000 && posted < 0; t += 50) {
      IntroFrame();
      const bool ball = Live(101), star = Live(102), url = Live(103);
      if (ball && ballOn < 0) ballOn = t;
      // An end time is taken only after the sprite has been seen; otherwise the frames before it
      // appears would count as its end.
      if (!ball && ballOn >= 0 && ballOff < 0) ballOff = t;
      if (star && starOn < 0) starOn = t;
      if (!star && starOn >= 0 && starOff < 0) starOff = t;
      if (url && urlOn < 0) urlOn = t;
      for (const PostedCommand& p : m_Sink.Take()) {
        EXPECT_EQ(p, (PostedCommand{42023, c.next}));
        posted = t;
      }
    }
    EXPECT_EQ(ballOn, 1500);
    EXPECT_EQ(ballOff, 2800);
    EXPECT_EQ(starOn, 2850);
    EXPECT_EQ(starOff, 5050);
    EXPECT_EQ(urlOn, c.url ? 3550 : -1);
    EXPECT_EQ(posted, 9050);
    EXPECT_EQ(g_StateMgr.GetCurStateID(), kLogoStateID) << "the game manager sets the next screen";
    ASSERT_TRUE(Switch(kLoadingStateID));
    // The raw lookup is used instead of Live, because here the sprite has to be really gone and
    // not just marked for removal.
    EXPECT_EQ(g_Vex.GetDynamicMgr()->GetSpriteFromID(103), nullptr) << "the intro's sprites leave with it";
  }
}

TEST_F(LogoScreensTest, AClickSpaceOrEscapeSkipsTheLogoAtOnceAndOtherKeysAreSwallowed) {
  struct Case {
    const char* what;
    int key;  // 0: a click
    bool logo2;
    // `after` is the state expected once the input is handled: 3 is the title, 2 the second logo,
    // and 1 the logo itself, which Return leaves in place.
    DWORD after;
  } cases[] = {{"click", 0, false, 3}, {"space", 32, true, 2}, {"escape", 27, true, 2}, {"return", 13, false, 1}};
  // The step stays on for the whole test because the skip changes the screen inside the input
  // handler, where Switch cannot turn it on.
  m_Clock.stepPerRead = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_bDoLogo2 = c.logo2;
    ASSERT_TRUE(g_StateMgr.SetState(kLogoStateID));
    // The 35th frame is at 1700 ms, between the ball's start at 1500 and its end at 2800.
    for (int i = 0; i < 35; ++i) IntroFrame();
    ASSERT_NE(Live(101), nullptr) << "the ball is up";
    const bool taken = g_StateMgr.CallCurState([&](CFenGameState& s) {
      return c.key ? s.OnKeyDown(c.key, c.key) : s.OnLButtonDown(0, 10, 10);
    });
    // Return must also report true: the logo consumes the key although it does nothing with it.
    EXPECT_TRUE(taken);
    EXPECT_EQ(g_StateMgr.GetCurStateID(), c.after);
    // The second logo, too, is skipped by a click.
    if (c.key == 27) {
      g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnLButtonDown(0, 1, 1); });
      EXPECT_EQ(g_StateMgr.GetCurStateID(), 3u);
    }
  }
}

TEST_F(LogoScreensTest, TheSecondLogoEndsAfter2200MsOfTickClockAcrossAWrap) {
  // The second start is 1200 ms below the top of the 32-bit counter, so the count passes zero
  // before the 2200 ms are over. Unsigned subtraction still gives the right span: from 0xFFFFFFFF
  // to 99 is 100.
  for (DWORD start : {5000u, 0xFFFFFFFFu - 1200u}) {
    SCOPED_TRACE(start);
    m_Clock.now = start;
    const DWORD gameTime = g_dwGameTime;
    ASSERT_TRUE(Switch(kLogo2StateID));
    const DWORD shown = m_Clock.now - 200;  // the last reading, after the opening wipe
    m_Sink.Take();
    // One millisecond short of the limit nothing may be posted; the next step lands exactly on it.
    m_Clock.now = shown + 2199;
    Update();
    EXPECT_TRUE(m_Sink.Take().empty());
    m_Clock.now = shown + 2200;
    Update();
    EXPECT_EQ(m_Sink.Take(), (std::vector<PostedCommand>{{42023, 3}}));
    // Only the tick clock was moved, so an unchanged game time shows that the screen's end does
    // not depend on it.
    EXPECT_EQ(g_dwGameTime, gameTime) << "the game clock never moved";
    ASSERT_TRUE(Switch(kLoadingStateID));
  }
}

TEST_F(LogoScreensTest, ExternalPicturesComeFromTheDataFolderAndAnythingElseLeavesTheArchives) {
  GameTestEnv env;
  env.PutData("logo2.jpg", LogoJpeg(1024, 768, 20, 30, 220));
  env.PutData("loading.jpg", LogoJpeg(1024, 768, 20, 30, 220));
  env.PutData("broken.jpg", "not a picture at all");
  // A valid picture placed outside the data folder. If the name "../outside.jpg" were followed it
  // would load, so the refusal cannot be put down to a missing or broken file.
  std::ofstream(env.root / "outside.jpg", std::ios::binary) << LogoJpeg(1024, 768, 20, 30, 220);
  struct Case {
    const char* name;
    bool used;
  } cases[] = {{"logo2.jpg", true},   {"LOGO2.JPG", true},     {"broken.jpg", false}, {"missing.jpg", false},
               {"../outside.jpg", false}, {"data/logo2.jpg", false}, {"", false}};
  const auto blue = [] {
    const uint32_t p = MessageBoxScreenTest::BackAt(512, 384);
    // The pixel holds blue in bits 16 to 23 and red in the low byte. The picture has 220 and 20
    // there, and the loose limits allow for JPEG loss.
    return (p >> 16 & 0xFF) > 180 && (p & 0xFF) < 60;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without clearing the surface, the blue left by an earlier case could pass for a picture
    // loaded in this one.
    BackSurf()->Fill(0);
    std::snprintf(g_sExternalLogo2Screen, sizeof g_sExternalLogo2Screen, "%s", c.name);
    ASSERT_TRUE(Switch(kLogo2StateID)) << "the screen comes up either way";
    EXPECT_EQ(CLogo2State::UsedExternalPicture(), c.used);
    EXPECT_EQ(blue(), c.used);

    BackSurf()->Fill(0);
    // Only the first case has a separate file for the loading screen; the other names are tried
    // unchanged, so "LOGO2.JPG" shows the same blue picture here too.
    std::snprintf(g_sExternalLoadingScreen, sizeof g_sExternalLoadingScreen, "%s",
                  std::string(c.name) == "logo2.jpg" ? "loading.jpg" : c.name);
    ASSERT_TRUE(g_StateMgr.SetState(kLoadingStateID));
    EXPECT_EQ(blue(), c.used);
  }
}

TEST_F(LogoScreensTest, TheStarTwinklesSlowerAndTheAddressUnrollsOnce) {
  CImageMgr* images = g_Vex.GetImageMgr();
  // The star uses frames 0 to 3 and the address 1 to 3; the logics pick their pictures from these
  // named sets.
  for (int f = 0; f <= 3; ++f) ASSERT_NE(images->AddImage(8, 8, "LOGO_STAR", f, 0), nullptr);
  for (int f = 1; f <= 3; ++f) ASSERT_NE(images->AddImage(8, 8, "LOGO_URL", f, 0), nullptr);
  CSprite* star = g_Vex.GetDynamicMgr()->AddSprite(1, 0, 0, 0, "LogoStarLogic", 0);
  CSprite* url = g_Vex.GetDynamicMgr()->AddSprite(2, 0, 0, 0, "LogoUrlLogic", 0);
  ASSERT_NE(star, nullptr);
  ASSERT_NE(url, nullptr);
  // The star repeats 0, 2, 1, 3, and its delay grows by one with each call. The address stops at
  // its last frame, 3, and keeps a fixed delay.
  const int starFrames[] = {0, 2, 1, 3, 0, 2};
  const int urlFrames[] = {1, 2, 3, 3, 3, 3};
  for (int call = 0; call < 6; ++call) {
    LogoStarLogic(star);
    LogoUrlLogic(url);
    EXPECT_EQ(star->GetImageIndex(), starFrames[call]) << call;
    EXPECT_EQ(star->GetLogic()->GetTimeDelay(), DWORD(call)) << call;
    EXPECT_EQ(url->GetImageIndex(), urlFrames[call]) << call;
    EXPECT_EQ(url->GetLogic()->GetTimeDelay(), 80u);
  }
  // Both sprites were added at 0, 0, so these positions come from the logics themselves.
  EXPECT_EQ(star->GetX(), 392);
  EXPECT_EQ(star->GetY(), 285);
  EXPECT_EQ(url->GetX(), 512);
  EXPECT_EQ(url->GetY(), 516);
}

TEST_F(LogoScreensTest, TheBallBouncesOverItsFourFramesAndWaitsWithoutPictures) {
  // No LOGO_BALL pictures exist at this point, so the logic has to leave the sprite without an
  // image and keep a delay of 20 for the next try.
  CSprite* bare = g_Vex.GetDynamicMgr()->AddSprite(1, 0, 0, 0, "LogoBallLogic", 0);
  for (int call = 0; call < 5; ++call) LogoBallLogic(bare);
  EXPECT_EQ(bare->GetImage(), nullptr);
  EXPECT_EQ(bare->GetLogic()->GetTimeDelay(), 20u);

  CImageMgr* images = g_Vex.GetImageMgr();
  for (int f = 1; f <= 5; ++f) ASSERT_NE(images->AddImage(8, 8, "LOGO_BALL", f, 0), nullptr);
  CSprite* ball = g_Vex.GetDynamicMgr()->AddSprite(2, 0, 0, 0, "LogoBallLogic", 0);
  LogoBallLogic(ball);
  // The first call shows frame 5; the calls in the loop then stay within 1 to 4.
  EXPECT_EQ(ball->GetImageIndex(), 5);
  EXPECT_EQ(ball->GetX(), 609);
  EXPECT_EQ(ball->GetY(), 398);
  // `last` starts at 5, which the loop never shows, so its first draw cannot count as a repeat.
  // `seen` has six entries so that a frame number can index it directly.
  int seen[6] = {}, repeats = 0, last = 5;
  for (int call = 0; call < 400; ++call) {
    LogoBallLogic(ball);
    const int frame = ball->GetImageIndex();
    ASSERT_GE(frame, 1);
    ASSERT_LE(frame, 4);
    ++seen[frame];
    repeats += frame == last;
    last = frame;
  }
  // With 400 draws over four frames about 100 each are expected, so 50 leaves plenty of room for
  // chance.
  for (int f = 1; f <= 4; ++f) EXPECT_GT(seen[f], 50) << f;
  // Three draws must all hit the shown frame for a repeat: about one in 64.
  EXPECT_LT(repeats, 30);
}

}  // namespace
