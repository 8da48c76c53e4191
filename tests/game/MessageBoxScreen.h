// Test fixture shared by the message-box tests: a running engine on the memory display with a
// title screen, the box picture and its button sets, and the window's posted commands recorded.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiTestSink.h"
#include "game/town/MessageBoxState.h"
#include "game/town/StateMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// A sound device that mixes into its own mixer and never opens the audio output.
class QuietSoundDevice : public CDirectSoundMgrStreamRez {
 public:
  ~QuietSoundDevice() override { CDirectSoundMgr::Term(); }
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    return CDirectSoundMgr::Init(window, level, flags, &m_Mixer);
  }

 private:
  CSoundMixer m_Mixer;
};

class MessageBoxScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new QuietSoundDevice(); });
    m_SavedWnd = g_hWnd;
    g_hWnd = m_Sink.window;
    ASSERT_TRUE(g_Vex.Init(m_Sink.window, 1024, 768, 32, VEXF_WINDOWED));
    g_StateMgr.Init(nullptr);
    ASSERT_TRUE(g_StateMgr.SetState(3));
    CImageMgr* images = g_Vex.GetImageMgr();
    ASSERT_NE(images->AddImage(400, 300, "GAME_MESSAGEBOXES", 1, 0), nullptr);
    for (const char* set : {"GAME_BUTTONS_OK", "GAME_BUTTONS_CANCEL", "GAME_BUTTONS_YES", "GAME_BUTTONS_NO",
                            "GAME_BUTTONS_CONTINUEGAME", "GAME_BUTTONS_NEWGAME"})
      ASSERT_NE(images->AddImage(108, 40, set, 1, 0), nullptr) << set;
  }
  void TearDown() override {
    g_StateMgr.Term();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    g_hWnd = m_SavedWnd;
  }

  static CMessageBoxState* Box() { return dynamic_cast<CMessageBoxState*>(g_StateMgr.GetCurState()); }
  // What the game manager does with posted commands: hands them to the current screen, a few
  // rounds deep; every command seen is returned.
  std::vector<PostedCommand> Deliver() {
    std::vector<PostedCommand> seen;
    for (int round = 0; round < 4; ++round) {
      std::vector<PostedCommand> posted = m_Sink.Take();
      if (posted.empty()) break;
      for (const PostedCommand& c : posted) {
        seen.push_back(c);
        g_StateMgr.CallCurState([&](CFenGameState& s) { return s.OnCommand(0, c.command, c.value); });
      }
    }
    return seen;
  }

  FenGuiCommandSink m_Sink;
  HWND m_SavedWnd = nullptr;
};
