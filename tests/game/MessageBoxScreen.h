// Test fixture shared by the message-box tests: a running engine on the memory display (or, for
// the snapshot tests, on OpenGL in a window) with a title screen, the box picture and its button
// sets, and the window's posted commands recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "framework/FenGameWnd.h"
#include "framework/FenGuiTestSink.h"
#include "framework/FenTextBox.h"
#include "game/app/MessageBoxState.h"
#include "game/app/StateMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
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
    UseDisplay();
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new QuietSoundDevice(); });
    m_SavedWnd = g_hWnd;
    g_hWnd = m_Sink.window;
    ASSERT_TRUE(g_Vex.Init(EngineWindow(), 1024, 768, 32, VEXF_WINDOWED));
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
    // The box's scratch surfaces belong to the engine's display manager: drop them with it.
    CMessageBoxDrawFenFontVex32::TermStatics(&g_Vex);
    CMessageBoxState::m_bDoFades = false;
    CMessageBoxState::m_nFadeTimeMS = 250;
    CMessageBoxState::m_bDialogTransitionFade = false;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    g_hWnd = m_SavedWnd;
  }

  // The window the engine starts on: the stand-in that records commands, unless the display
  // device draws into a real window.
  virtual HWND EngineWindow() { return m_Sink.window; }
  // The display device the engine starts on.
  virtual void UseDisplay() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    DDrawMemory_Display() = DDrawMemoryDisplay{};
  }

  static CDirectSurf* PageSurf(CVirtPage* page) { return page ? page->GetSurface() : nullptr; }
  static CDirectSurf* BackSurf() { return PageSurf(g_Vex.GetPageMgr()->GetBackPage()); }
  static CDirectSurf* WorkSurf() { return PageSurf(g_Vex.GetPageMgr()->GetWorkPage()); }
  // What was drawn on a page, red in the low byte; the alpha byte is left out.
  static std::vector<uint32_t> PagePicture(CDirectSurf* page) {
    std::vector<uint32_t> picture = Picture(*g_DDraw, page->GetSurface());
    for (uint32_t& p : picture) p &= 0xFFFFFFu;
    return picture;
  }
  static uint32_t BackAt(int x, int y) { return PagePicture(BackSurf())[size_t(y) * BackSurf()->GetWidth() + x]; }
  // Replaces the set by one frame per colour, w x h; with a clear corner the top-left 4 x 4
  // pixels of frame 1 are see-through (alpha 0, as the loaders leave the colour-key pixels).
  static void MakeSet(const char* name, int w, int h, const std::vector<uint32_t>& colours, bool clearCorner = false) {
    CImageMgr* images = g_Vex.GetImageMgr();
    images->RemoveImageSet(name);
    for (size_t i = 0; i < colours.size(); ++i) {
      CImage* frame = images->AddImage(w, h, name, int(i) + 1, 0);
      ASSERT_NE(frame, nullptr) << name << " " << i + 1;
      const uint32_t colour = colours[i] | 0xFF000000u;
      const bool corner = clearCorner && i == 0;
      Paint(frame->GetSurface()->GetSurface(),
            [&](int x, int y) { return corner && x < 4 && y < 4 ? kSeeThrough : colour; });
    }
  }
  static constexpr uint32_t kSeeThrough = 0x00FF00FFu;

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
