// The whole game run in the test's own process on the sample archive (with the tests' fixture
// levels in place of the main career's first ones) and steered by input alone: SDL events pushed
// for its window, frames run as the program's loop runs them. The walk looks at the game only to
// see where it stands (the current screen, where a button is drawn) and at what it shows (the
// presented picture, the log); it never calls into a screen to move on.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/app/GameTestEnv.h"
#include "base/platform/MessageBox.h"
#include "base/platform/PrivateProfile.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiButtonCtrl.h"
#include "framework/FenGuiMgr.h"
#include "game/FrameStepClock.h"
#include "game/InputDriver.h"
#include "game/RecordingAlerts.h"
#include "game/app/GameApp.h"
#include "game/app/GameMgr.h"
#include "game/app/WholeGameApp.h"
#include "game/app/MessageBoxState.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "game/awards/AwardOverlayState.h"
#include "game/bar/Bar.h"
#include "game/bar/BarTab.h"
#include "game/frontend/EndlessState.h"
#include "game/frontend/TitleState.h"
#include "game/frontend/TravelState.h"
#include "game/online/ScoresState.h"
#include "game/play/PlayState.h"
#include "game/town/MapMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

class GameWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(machine.video);
    // The main career's levels that the walks play are the fixtures', so a walk follows the game's
    // flow whatever the career's levels ask for; a walk of the career itself plays the real ones.
    if (FixtureLevels()) ASSERT_NO_FATAL_FAILURE(env.LinkSampleArchiveWithFixtureLevels());
    else ASSERT_NO_FATAL_FAILURE(env.LinkSampleArchive());
    WritePrivateProfileString("Display", "FullScreen", "0", "x");
    WritePrivateProfileString("Internal", "EnableLogging", "1", "x");
    m_oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(env.root);
  }
  void TearDown() override {
    app.Term();
    ExpectNoErrorInLog();
    std::filesystem::current_path(m_oldCwd);
  }

  // Whether the tests' fixture levels stand in for the main career's first ones.
  virtual bool FixtureLevels() const { return true; }

  bool Start() {
    if (!WholeGame_Start(app)) return false;
    hands = InputDriver(app.GetGameWnd()->GetSdlWindow());
    return true;
  }
  // Starts the program with both logos left out and waits for the title to settle.
  void StartAtTheTitle() {
    env.PutData("build.fif", "[BUILD]\nSKIP_LOGO_1=true\nDO_LOGO_2=false\n");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Reach(3));
    Frames(30);
  }
  // From the title, a new profile made by input (Change Profile, New, the name typed, Return),
  // back on the title with it chosen.
  void NewProfileFromTheTitle(const char* name) {
    constexpr DWORD kTitle = 3, kProfileName = 29, kProfileList = 30;
    constexpr int kChangeProfile = 44075, kNewProfile = 44073;
    ASSERT_TRUE(Press(kChangeProfile));
    ASSERT_TRUE(Reach(kProfileList));
    ASSERT_TRUE(Press(kNewProfile));
    ASSERT_TRUE(Reach(kProfileName));
    ASSERT_TRUE(hands.TypeKeys(name));
    Frames(10);
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Reach(kTitle));
    Frames(10);
  }
  // Starts the program and clicks through the logos to the title.
  void StartPastTheLogos() {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FramesUntil(
        [this] {
          if (Current() == 1 || Current() == 2) hands.Click(512, 384);
          return Current() == 3;
        },
        400));
  }
  // One turn of the program's loop: the events waiting, then a frame and what it posted.
  void Frame() {
    if (stepClock) stepClock->now += stepClock->msPerFrame;
    app.Frame();
    if (afterFrame) afterFrame();
  }
  // What a walk looks at after every frame (what the screen shows at that moment), when set.
  std::function<void()> afterFrame;
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Frames until the condition holds, at most the count given; whether it held.
  bool FramesUntil(const std::function<bool()>& done, int most) {
    return WholeGame_FramesUntil([this] { Frame(); }, done, most);
  }
  static DWORD Current() { return g_StateMgr.GetCurStateID(); }
  // Frames until the screen given is the current one.
  ::testing::AssertionResult Reach(DWORD state, int most = 400) {
    if (FramesUntil([state] { return Current() == state; }, most)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "screen " << state << " not reached; on " << Current();
  }

  // The controls of the current screen, wherever it keeps them.
  static CFenGuiMgr* CurrentControls() {
    CFenGameState* state = g_StateMgr.GetCurState();
    if (auto* box = dynamic_cast<CMessageBoxState*>(state)) return &box->GetGuiMgr();
    if (auto* overlay = dynamic_cast<CAwardOverlayState*>(state)) return &overlay->GetGuiMgr();
    switch (Current()) {
      case 3:
        return &CTitleState::GetGui();
      case 4:
        return CPlayState::GetFenGui();
      case 9:
        return &CScoresState::GetGui();
      case 47:
        return &CEndlessState::GetGui();
      case 50:
        return &CTravelState::GetGui();
      default:
        return nullptr;
    }
  }
  // The play screen's sub-state (playing, goals met, passed, failed, intro); -1 off the play screen.
  static int SubState() { return g_pPlayState ? g_pPlayState->GetSubState() : -1; }
  // Whether the current screen shows the command's button lit (there and not greyed out).
  static bool Enabled(int command) {
    CFenGuiCtrl* button = ButtonFor(command);
    return button && !button->IsDisabled();
  }
  // Clicks the plot until the bar shows it (a click while someone talks may only move the talk on).
  bool Select(CMapPlot* plot) {
    if (!plot) return false;
    for (int tries = 0; tries < 6 && g_MapMgr.GetSelectedPlot() != plot; ++tries) {
      Click(plot->GetMapX(), plot->GetMapY());
      Frames(8);
    }
    return g_MapMgr.GetSelectedPlot() == plot;
  }
  // The button of the current screen that posts the command given.
  static CFenGuiCtrl* ButtonFor(int command) {
    CFenGuiMgr* controls = CurrentControls();
    if (!controls) return nullptr;
    for (CFenGuiCtrl* c = controls->GetFirstControl(); c; c = controls->GetNextControl())
      if (auto* button = dynamic_cast<CFenGuiButtonCtrl*>(c); button && button->GetCommand() == command) return c;
    return nullptr;
  }
  // The controls of the current screen that reach outside the rectangle, by command and place;
  // empty when every one lies inside.
  static std::string ControlsOutside(const RECT& inside) {
    std::string outside;
    if (CFenGuiMgr* controls = CurrentControls())
      for (CFenGuiCtrl* c = controls->GetFirstControl(); c; c = controls->GetNextControl()) {
        const tagRECT r = c->GetRect();
        if (r.left < inside.left || r.top < inside.top || r.right > inside.right || r.bottom > inside.bottom)
          outside += " control " + std::to_string(c->GetID()) + " at (" + std::to_string(r.left) + "," +
                     std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
      }
    return outside;
  }
  // Waits for the button to be there, then clicks its middle as a player would.
  ::testing::AssertionResult Press(int command, int most = 200) {
    if (!FramesUntil([command] { return ButtonFor(command) != nullptr; }, most)) {
      std::string there;
      if (CFenGuiMgr* controls = CurrentControls())
        for (CFenGuiCtrl* c = controls->GetFirstControl(); c; c = controls->GetNextControl())
          if (auto* button = dynamic_cast<CFenGuiButtonCtrl*>(c)) there += " " + std::to_string(button->GetCommand());
      return ::testing::AssertionFailure() << "no button for " << command << " on screen " << Current()
                                           << "; its buttons:" << there;
    }
    const tagRECT r = ButtonFor(command)->GetRect();
    Click(int(r.left + r.right) / 2, int(r.top + r.bottom) / 2);
    return ::testing::AssertionSuccess();
  }
  void Click(int x, int y) {
    if (pointerFollows) Point(x, y);
    hands.Click(x, y);
  }
  // The display's pointer moved over (x, y) of the window, as the mouse moves it, and the move
  // sent: what follows the pointer between events (the bar's tabs) reads it from the display.
  void Point(int x, int y) {
    int left = 0, top = 0;
    SDL_GetWindowPosition(app.GetGameWnd()->GetSdlWindow(), &left, &top);
    SDL_WarpMouseGlobal(left + x, top + y);
    hands.Move(x, y);
  }
  void Key(SDL_Keycode sym, SDL_Scancode scan) { hands.Key(sym, scan); }
  // The campaign picker's Play button in a column (0 the first): the picker lays its columns out
  // from the dialog's picture, one for each track, 156 pixels apart.
  void ClickPlayOnTrackColumn(int column) {
    CImage* dialog = g_Vex.GetImageMgr()->GetImage("CAMPAIGNS_DIALOGS", 1);
    ASSERT_NE(dialog, nullptr);
    Click(512 - int(dialog->GetWidth()) / 2 + 101 + 156 * column + 2, 300 + 12 + 145);
  }

  // The picture last presented, written as a PNG under the build folder; fails when it is blank
  // (one colour all over: a screen that drew nothing). The sample art is flat fills with labels.
  void Shot(const std::string& name) {
    const DDrawMemoryDisplay& display = DDrawMemory_Display();
    ASSERT_NO_FATAL_FAILURE(ShotOf(name, display.screen, display.screenWidth, display.screenHeight));
  }
  // A picture presented earlier and kept by the test, written and checked as Shot does the last.
  void ShotOf(const std::string& name, const std::vector<uint32_t>& picture, int width, int height) {
    ASSERT_EQ(picture.size(), size_t(width) * size_t(height)) << name;
    ASSERT_GT(picture.size(), 0u) << name;
    ImageRgba shot{DWORD(width), DWORD(height)};
    std::set<uint32_t> colours;
    for (DWORD y = 0; y < shot.height; ++y)
      for (DWORD x = 0; x < shot.width; ++x) {
        const uint32_t p = picture[size_t(y) * shot.width + x];
        BYTE* o = shot.At(x, y);
        o[0] = BYTE(p);
        o[1] = BYTE(p >> 8);
        o[2] = BYTE(p >> 16);
        o[3] = 255;
        if (colours.size() < 2) colours.insert(p & 0xFFFFFF);
      }
    std::vector<BYTE> png;
    ASSERT_TRUE(ImageWrite_Png(shot, PngKind::Rgb, false, png));
    const std::filesystem::path folder = std::filesystem::path(ARDV_BINARY_DIR) / "walk";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    EXPECT_EQ(colours.size(), 2u) << name << " is blank";
    shots.push_back(name);
  }

  // The colour last presented at (x, y), packed red | green << 8 | blue << 16.
  static uint32_t ShownAt(int x, int y) {
    const DDrawMemoryDisplay& display = DDrawMemory_Display();
    return display.screen.at(size_t(y) * size_t(display.screenWidth) + size_t(x)) & 0xFFFFFF;
  }

  // Every line of the game's log; none may report an error (the log also lists the string table,
  // whose keys may hold the word).
  void ExpectNoErrorInLog() {
    std::vector<std::filesystem::path> logs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(env.root))
      if (entry.path().extension() == ".log") logs.push_back(entry.path());
    ASSERT_FALSE(logs.empty()) << "the game wrote no log";
    for (const auto& log : logs) {
      std::ifstream in(log);
      std::string line;
      while (std::getline(in, line))
        EXPECT_TRUE(line.find("ERROR -") == std::string::npos && line.rfind("ERROR", 0) != 0) << log << ": " << line;
    }
  }

  GameTestEnv env;
  RecordingAlerts alerts;
  WholeGameMachine machine{&alerts, "Kim Player"};
  CWholeGameApp app;
  InputDriver hands{nullptr};
  std::vector<std::string> shots;
  // Set by a walk whose game time must follow its frames (the game's own clock otherwise): each
  // frame then moves it on as a machine drawing a frame every msPerFrame milliseconds would.
  FrameStepClock* stepClock = nullptr;
  // Set by a walk on screens that read the pointer from the display between events: every click
  // then moves the display's pointer there first, as a mouse would.
  bool pointerFollows = false;

 private:
  std::filesystem::path m_oldCwd;
};

// A walk whose game time follows its frames (however long they take here, the level's minutes of
// game time pass in as few frames as the game allows) and whose clicks move the display's pointer
// first, started at the title.
class SteppedGameWalk : public GameWalk {
 protected:
  void SetUp() override {
    GameWalk::SetUp();
    stepClock = &clock;
    pointerFollows = true;
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle());
  }
  // Clicks the bar tab's header until the bar shows that tab (a click may only end a line).
  bool OpenTab(int type) {
    CBarTab* tab = g_Bar.GetTab(type);
    for (int tries = 0; tab && tries < 4 && g_Bar.GetCurrentTabType() != type; ++tries) {
      Click(tab->GetHeaderX(), tab->GetHeaderY());
      Frames(8);
    }
    return g_Bar.GetCurrentTabType() == type;
  }

  FrameStepClock clock;
};
