// The play screen with its two characters on screen: a click on a character's body or bubble stops
// its line and goes no further, "R" says the advisor's last line again only while it is gone, and a
// display change redraws a talking character's bubble and sets the close button for the mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PersonFixture.h"
#include "framework/FenGuiMgr.h"
#include "game/goals/GoalMgr.h"
#include "game/app/DevMode.h"
#include "game/play/PlayState.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/PageMgr.h"
#include "vex/Page.h"
#include "game/talk/TalkFixture.h"

namespace {

bool s_bShift = false;

class PlayScreen : public PersonFixture {
 protected:
  void SetUp() override {
    PersonFixture::SetUp();
    CPlayState::s_pfnIsKeyDown = [](int key) { return key == kKeyShiftAlt && s_bShift; };
    s_bShift = false;
    g_bDevMode = false;
    play.m_nSubState = 2;
  }
  void TearDown() override {
    CPlayState::s_pfnIsKeyDown = macIsKeyDown;
    CPlayState::GetFenGui()->Term();
    g_bDevMode = false;
    g_bLoadLevelsFromFile = g_bLoadGoalsFromFile = g_bLoadLayoutFromFile = false;
    PersonFixture::TearDown();
  }

  // The character on screen, its bubble fully shown, with a line far from its end.
  void Speak(CPerson& who, bool worker) {
    ASSERT_TRUE(who.Init(worker ? CPerson::kWorkerId : 1, true));
    who.SetAlwaysAppear();
    CTalkTopic topic;
    TalkTest_MakeTopic(topic, "T", 0, worker ? 2 : 0, 0, false, false);
    const CTalkItem line = TalkTest_Line(Text(120).c_str(), 0);
    Frame(g_dwGameTime);
    ASSERT_TRUE(who.StartTalking(&topic, &line, 0, false));
    for (int i = 0; i < 10; ++i) Frame(g_dwGameTime + 100);
  }
  static int BubblePixels(const char* set) {
    int n = 0;
    for (uint32_t p : Picture(*g_DDraw, g_Vex.GetImageMgr()->GetImage(set, 1)->GetSurface()->GetSurface()))
      n += (p & 0xFFFFFF) == 0x203060;
    return n;
  }

  CPlayState play;
};

TEST_F(PlayScreen, AClickOnACharacterStopsItsLineAndGoesNoFurther) {
  struct Case {
    const char* what;
    bool worker;      // who talks
    DWORD sprite;     // clicked at this sprite's position; 0: away from both characters
    bool stops;       // the talker's line ends 250 ms on
    bool reachesMap;  // the pending click action fires
  } const cases[] = {
      {"the advisor's bubble", false, 5703, true, false},
      {"the advisor's body", false, 5701, true, false},
      {"the worker's bubble", true, 5706, true, false},
      {"away from the talking advisor", false, 0, false, true},
      {"away from the talking worker: its line ends, the click goes on", true, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPerson& who = c.worker ? g_Worker : g_Person;
    Speak(who, c.worker);
    int x = 5, y = 760;
    if (c.sprite) {
      CSprite* s = Sprite(c.sprite);
      ASSERT_NE(s, nullptr);
      ASSERT_EQ(State(s), 15u);
      x = s->GetX();
      y = s->GetY();
    }
    const DWORD stopBefore = who.GetTalkStopTime();
    s_commands.clear();
    play.m_nClickCommand = 45249;
    EXPECT_TRUE(play.OnLButtonDown(0, x, y));
    EXPECT_EQ(who.GetTalkStopTime(), c.stops ? g_dwGameTime + 250 : stopBefore);
    EXPECT_EQ(s_commands.size(), c.reachesMap ? 1u : 0u);
    play.m_nClickCommand = 0;
    who.Term();
    At(g_dwGameTime + 20000);
  }
}

// The worker stands where the bottom bar begins: the bar and its Menu and Help buttons stay in
// front of its picture, which shows only above the bar's top edge (y 634).
TEST_F(PlayScreen, TheWorkerStandsBehindTheBottomBar) {
  for (int f = 0; f <= 4; ++f) g_Vex.GetImageMgr()->GetImage("GAME_PEOPLE_WORKER", f)->GetSurface()->Fill(0xFF40A040);
  Speak(g_Worker, true);
  CVirtPage* work = g_Vex.GetPageMgr()->GetWorkPage();
  ASSERT_NE(work, nullptr);
  work->GetSurface()->Fill(0xFF000000);
  g_Vex.DrawDynamicObjects();
  DIRECTDRAWSURFACE3* surface = work->GetSurface()->GetSurface();
  const std::vector<uint32_t> picture = Picture(*g_DDraw, surface);
  const auto at = [&](int x, int y) { return picture[size_t(y) * surface->Width() + size_t(x)] & 0xFFFFFFu; };
  EXPECT_EQ(at(960, 600), 0x40A040u) << "the worker above the bar";
  EXPECT_EQ(at(960, 633), 0x40A040u);
  for (int y : {634, 650, 661}) EXPECT_NE(at(960, y), 0x40A040u) << "the worker over the bar at y " << y;
  g_Worker.Term();
}

TEST_F(PlayScreen, RSaysTheAdvisorsLastLineAgainOnlyWhileItIsGone) {
  enum Phase { kTalking, kStillShown, kGone };
  struct Case {
    const char* what;
    int subState;
    Phase phase;
    bool dev, shift;
    bool repeats;
  } const cases[] = {
      {"in play, gone", 2, kGone, false, false, true},
      {"in play, gone, developer mode without Shift", 2, kGone, true, false, true},
      {"Shift-R is the developer's restart", 2, kGone, true, true, false},
      {"on a board", 9, kGone, false, false, false},
      {"still on screen after its line", 2, kStillShown, false, false, false},
      {"while it talks", 2, kTalking, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(g_Person.Init(1, true));
    CTalkTopic topic;
    TalkTest_MakeTopic(topic, "T", 0, 0, 0, false, false);
    const CTalkItem line = TalkTest_Line("Short", 0);
    Frame(g_dwGameTime);
    ASSERT_TRUE(g_Person.StartTalking(&topic, &line, 0, false));
    Frame(g_dwGameTime + 100);
    if (c.phase != kTalking)
      while (g_Person.IsTalking()) Frame(g_dwGameTime + 10);
    if (c.phase == kGone)
      while (g_Person.IsAppear()) Frame(g_dwGameTime + 10);
    g_bDevMode = c.dev;
    s_bShift = c.shift;
    play.m_nSubState = c.subState;
    const DWORD startBefore = g_Person.GetTalkStartTime();
    EXPECT_TRUE(play.OnKeyDown('R', 0));
    EXPECT_EQ(g_Person.GetTalkStartTime() == g_dwGameTime && g_Person.IsTalking(), c.repeats);
    if (!c.repeats) {
      EXPECT_EQ(g_Person.GetTalkStartTime(), startBefore);
    }
    g_Person.Term();
    At(g_dwGameTime + 20000);
  }
}

TEST_F(PlayScreen, ADisplayChangeRedrawsATalkingBubbleAndSetsTheCloseButton) {
  AddSet("GAME_BUTTONS_PLAYCLOSE", 0, 4, 24, 24);
  play.AddGuiControls();
  CFenGuiMgr* controls = CPlayState::GetFenGui();
  ASSERT_NE(controls->GetControlFromID(2803), nullptr);
  Speak(g_Person, false);
  // A long line may have moved to the large bubble: the test follows the one in use.
  const char* set = CPerson::GetBubbleImageSetName(g_Person.GetTalkBubbleSize());
  ASSERT_NE(set, nullptr);
  CImage* shown = g_Vex.GetImageMgr()->GetImage(set, 1);
  ASSERT_NE(shown, nullptr);
  CDirectSurf* bubble = shown->GetSurface();

  // A restore redraws the bubble and leaves the close button as it was.
  bubble->Fill(0);
  controls->EnableControl(2803);
  EXPECT_TRUE(play.OnRestore());
  EXPECT_GT(BubblePixels(set), 1000);
  EXPECT_FALSE(controls->GetControlFromID(2803)->IsDisabled());

  // A mode change into a window also disables the full-screen close button and hides it.
  bubble->Fill(0);
  EXPECT_TRUE(play.OnScreenChange());
  EXPECT_GT(BubblePixels(set), 1000);
  EXPECT_TRUE(controls->GetControlFromID(2803)->IsDisabled());
  ASSERT_NE(g_Vex.GetDynamicMgr()->GetDynamicFromID(2803), nullptr);
  EXPECT_TRUE(g_Vex.GetDynamicMgr()->GetDynamicFromID(2803)->IsDrawFlagSet(DRAWF_HIDDEN));

  // A silent character's bubble is left alone.
  g_Person.StopTalking();
  bubble->Fill(0);
  EXPECT_TRUE(play.OnScreenChange());
  EXPECT_EQ(BubblePixels(set), 0);
}

// The frame-rate line (a typed code turns it on) and the status line (developer mode with Shift
// held) land in the strip at the foot of the page, and nothing does otherwise.
TEST_F(PlayScreen, TheDeveloperLinesDrawAtTheFootOfThePageOnlyWhenAskedFor) {
  if (!g_FenText.GetFont("ARIAL")) {
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "ARIAL", false, 0, true, false,
                                 3000),
              nullptr);
  }
  struct Case {
    bool fps, dev, shift;
    bool drawn;
  } const cases[] = {{false, false, false, false}, {true, false, false, true}, {false, true, true, true},
                     {false, true, false, false},  {false, false, true, false}};
  play.m_nSubState = 9;  // no snapshot in the frame
  CVirtPage* back = g_Vex.GetPageMgr()->GetBackPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fps " << c.fps << " dev " << c.dev << " shift " << c.shift);
    g_bFps = c.fps;
    g_bDevMode = c.dev;
    s_bShift = c.shift;
    back->GetSurface()->Fill(0);
    play.OnUpdate();
    DIRECTDRAWSURFACE3* s = back->GetSurface()->GetSurface();
    const std::vector<uint32_t> pixels = Picture(*g_DDraw, s);
    int above = 0, strip = 0;
    for (int y = 0; y < int(s->Height()); ++y)
      for (int x = 0; x < int(s->Width()); ++x)
        if (pixels[size_t(y) * s->Width() + x] & 0xFFFFFF) (y >= int(s->Height()) - 20 ? strip : above)++;
    EXPECT_EQ(strip > 0, c.drawn);
    EXPECT_EQ(above, 0);
  }
  g_bFps = false;
}

TEST_F(PlayScreen, TheFrameRateLineNamesTheBlendLoopsAndThePixelLayout) {
  struct Case {
    int set;
    const char* name;
  } const cases[] = {{7, "SSE2"}, {4, "SSE2"}, {3, "SSE CMOVE"}, {2, "MMX"}, {1, "MMX"},
                     {0, "386"},  {-1, "No Force"}, {-2, "Unknown"}};
  for (const Case& c : cases) EXPECT_STREQ(CPlayState::FpsBlitName(c.set), c.name) << c.set;
  char video[32];
  CPlayState::FpsVideoName(nullptr, video, sizeof video);
  EXPECT_STREQ(video, "Unknown");
  CPlayState::FpsVideoName(g_Vex.GetPageMgr()->GetWorkPage()->GetSurface(), video, sizeof video);
  EXPECT_STREQ(video, "32 bit");
}

}  // namespace
