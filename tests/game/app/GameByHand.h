// The whole game run in the test's process on the sample archive and played by input alone: SDL
// mouse and key events pushed for its window, frames run as the program's loop runs them. What a
// test reads of the game's objects it reads only to check what the player would see.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/platform/MessageBox.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenGameApp.h"
#include "framework/FenGameClock.h"
#include "framework/FenGameWnd.h"
#include "game/FrameStepClock.h"
#include "game/GoldenPicture.h"
#include "game/InputDriver.h"
#include "game/RecordingAlerts.h"
#include "game/app/GameApp.h"
#include "game/app/GameMgr.h"
#include "game/app/WholeGameApp.h"
#include "game/app/StateMgr.h"
#include "game/app/User.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

// One run of the program: the folders it reads and writes are those the environment names (the
// caller's GameTestEnv, or the parent's for a second run in a child process).
class GameByHand {
 public:
  GameByHand() { video = machine.video; }
  ~GameByHand() { app.Term(); }
  GameByHand(const GameByHand&) = delete;
  GameByHand& operator=(const GameByHand&) = delete;

  bool Start() {
    if (!video || !WholeGame_Start(app)) return false;
    hands = InputDriver(app.GetGameWnd()->GetSdlWindow());
    return true;
  }
  // One turn of the program's loop: the events waiting, then a frame and what it posted.
  void Frame() {
    clock.now += clock.msPerFrame;
    app.Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until the condition holds, at most the count given; whether it held.
  bool FramesUntil(const std::function<bool()>& done, int most) {
    return WholeGame_FramesUntil([this] { Frame(); }, done, most);
  }
  static DWORD State() { return g_StateMgr.GetCurStateID(); }
  bool Reach(DWORD state, int most = 400) {
    return FramesUntil([state] { return State() == state; }, most);
  }
  // The display's pointer moved over (x, y) of the window, as the mouse would move it: screens
  // that follow the pointer between events read it from there.
  void Point(int x, int y) {
    int left = 0, top = 0;
    SDL_GetWindowPosition(app.GetGameWnd()->GetSdlWindow(), &left, &top);
    SDL_WarpMouseGlobal(left + x, top + y);
    hands.Move(x, y);
  }
  // A click, then frames for the screen to answer.
  void Click(int x, int y, int settle = 20) {
    Point(x, y);
    Frames(2);
    hands.Click(x, y);
    Frames(settle);
  }
  void Key(SDL_Keycode sym, SDL_Scancode scan, int settle = 5) {
    hands.Key(sym, scan);
    Frames(settle);
  }
  // Lower-case letters, digits and spaces typed key by key, as on a keyboard without text input.
  void TypeKeys(const char* text, int settle = 5) {
    for (const char* c = text; *c; ++c) {
      hands.Key(SDL_Keycode(*c), SDL_GetScancodeFromKey(SDL_Keycode(*c)));
      Frames(2);
    }
    Frames(settle);
  }

  // The picture on the screen now.
  static ImageRgba Shot() {
    CDirectSurf* view = g_Vex.GetPageMgr()->GetViewPage()->GetSurface();
    const std::vector<uint32_t> page = Picture(*g_DDraw, view->GetSurface());
    ImageRgba shot{DWORD(view->GetWidth()), DWORD(view->GetHeight())};
    for (DWORD y = 0; y < shot.height; ++y)
      for (DWORD x = 0; x < shot.width; ++x) GoldenPicture_Put(shot, x, y, page[size_t(y) * shot.width + x]);
    return shot;
  }
  // The screen kept as a PNG in the build folder's snapshots, for a person looking at a failure.
  static void Keep(const std::string& name) {
    std::vector<BYTE> png;
    if (!ImageWrite_Png(Shot(), PngKind::Rgb, false, png)) return;
    const std::filesystem::path folder = std::filesystem::path(ARDV_BINARY_DIR) / "snapshots" / "by_hand";
    std::filesystem::create_directories(folder);
    GoldenPicture_WriteFile(folder / (name + ".png"), png);
  }

  bool video = false;
  FrameStepClock clock;
  RecordingAlerts alerts;
  WholeGameMachine machine{&alerts, ""};
  CWholeGameApp app;
  InputDriver hands{nullptr};
};
