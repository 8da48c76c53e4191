// The walk from start-up through the title screen's own dialogs, by input alone.
#include <algorithm>
#include <set>
#include <vector>

#include "framework/FenGuiSliderCtrl.h"
#include "game/frontend/LogoStates.h"
#include "game/walk/GameWalk.h"

namespace {


constexpr int kPlayEndlessLocked = 24203;

class FrontWalk : public GameWalk {};

// Start-up shows the two logos (each skipped by a click or a key, as a player would) and the title.
// The loading screen lives only inside start-up, before the first turn of the loop, and clears the
// screen as it ends: the test below watches it through the game's clock.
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

// The game's clock, which also keeps the picture last presented while the loading screen is the
// current one: start-up reads the clock each time it draws the loading bar, before the loop's first
// turn, so this is where a test process can see that screen at all.
class LoadingWatch : public FrameStepClock {
 public:
  DWORD Now() override {
    const DDrawMemoryDisplay& display = DDrawMemory_Display();
    if (g_StateMgr.GetCurStateID() == kLoadingScreen && !display.screen.empty() &&
        CLoadingState::GetPercent() != percent) {
      percent = CLoadingState::GetPercent();
      picture = display.screen;
      width = display.screenWidth;
      height = display.screenHeight;
      bars.push_back(BarLength());
    }
    return FrameStepClock::Now();
  }
  // How far the bar's green reaches along a row through its middle, in the picture kept.
  int BarLength() const {
    int length = 0;
    for (int x = 0; x < width && height > kBarRow; ++x)
      length += (picture[size_t(kBarRow) * size_t(width) + size_t(x)] & 0xFFFFFF) == kBarGreen;
    return length;
  }
  static constexpr DWORD kLoadingScreen = 18;
  static constexpr int kBarRow = 714;
  static constexpr uint32_t kBarGreen = 0x0FDC00;  // red 0, green 220, blue 15
  int percent = -1;
  std::vector<int> bars;  // the bar's length in each picture kept
  std::vector<uint32_t> picture;
  int width = 0, height = 0;
};

// While start-up loads the game's pictures and sounds it shows the loading screen and moves its
// progress bar; the logo follows.
TEST_F(FrontWalk, TheLoadingScreenIsUpWhileStartUpLoads) {
  LoadingWatch watch;
  stepClock = &watch;
  ASSERT_TRUE(Start());
  ASSERT_GT(watch.bars.size(), 1u) << "nothing was presented while the loading screen was up";
  ASSERT_NO_FATAL_FAILURE(ShotOf("loading", watch.picture, watch.width, watch.height));
  // The bar grew as the load went on, and never shrank.
  EXPECT_TRUE(std::is_sorted(watch.bars.begin(), watch.bars.end())) << ::testing::PrintToString(watch.bars);
  EXPECT_GT(watch.bars.back(), 0);
  EXPECT_GT(std::set<int>(watch.bars.begin(), watch.bars.end()).size(), 2u) << ::testing::PrintToString(watch.bars);
  EXPECT_TRUE(Reach(1));
  stepClock = nullptr;
}

class TitleWalk : public GameWalk {
 protected:
  void SetUp() override {
    GameWalk::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle());
  }
};

// The title's Options button opens the options, whose Cancel goes back.
TEST_F(TitleWalk, OptionsOpenAndClose) {
  ASSERT_TRUE(Press(40014));
  ASSERT_TRUE(Reach(7));
  Frames(20);
  ASSERT_NO_FATAL_FAILURE(Shot("options"));
  // Each volume knob travels no further than its track reaches: at 0% and at 100% it sits on it.
  CImage* track = g_Vex.GetImageMgr()->GetImage("GAME_SLIDERKNOB", 2);
  ASSERT_NE(track, nullptr);
  int sliders = 0;
  for (CFenGuiCtrl* c = CurrentControls()->GetFirstControl(); c; c = CurrentControls()->GetNextControl())
    if (auto* slider = dynamic_cast<CFenGuiSliderCtrl*>(c)) {
      ++sliders;
      const int value = slider->GetVal();
      slider->SetVal(0);
      const int least = slider->GetThumbX();
      slider->SetVal(100);
      EXPECT_LE(slider->GetThumbX() - least, int(track->GetWidth())) << "knob from " << least << " to " << slider->GetThumbX();
      slider->SetVal(value);
    }
  EXPECT_EQ(sliders, 2);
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
