// Snapshots through OpenGL in a real window, compared with golden pictures: the screen halfway
// through the all-out and checker wipes, and a how-to-play page with its buttons. The pictures
// are plain fills made here, so the goldens follow the drawing code, not the sample art.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "devices/display/DDrawGL.h"
#include "framework/FakeGameClock.h"
#include "game/GoldenPicture.h"
#include "game/MessageBoxScreen.h"
#include "game/screenkit/Fades.h"
#include "game/play/GameplayState.h"
#include "../GlTestWindow.h"

namespace {

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }

ImageRgba ToImage(const std::vector<uint32_t>& picture, int width, const RECT& area) {
  ImageRgba out{DWORD(area.right - area.left), DWORD(area.bottom - area.top)};
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x)
      GoldenPicture_Put(out, DWORD(x - area.left), DWORD(y - area.top), picture[size_t(y) * width + x]);
  return out;
}

// Fills the surface with a base colour and a grid of blocks, so a snapshot shows which picture
// each part of the screen comes from.
void Pattern(CDirectSurf* surface, uint32_t base, uint32_t block, int step) {
  ASSERT_TRUE(surface->Fill(base));
  for (int y = 0; y < 768; y += step)
    for (int x = (y / step) % 2 * step; x < 1024; x += 2 * step) {
      RECT r{x, y, x + step / 2, y + step / 2};
      surface->FillRect(&r, block);
    }
}

class PresentationGlTest : public MessageBoxScreenTest {
 protected:
  void UseDisplay() override {
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(m_pWindow, "presentation"));
  }
  HWND EngineWindow() override { return reinterpret_cast<HWND>(m_pWindow); }
  void TearDown() override {
    MessageBoxScreenTest::TearDown();
    GlTestWindow_Close(m_pWindow);
  }

  // The screen as presented, once the wipe's clock has reached `at` ms.
  static std::vector<uint32_t> s_Shot;
  static DWORD s_dwShotAt, s_dwStart;
  static FakeGameClock* s_pClock;
  static void (*s_pfnReal)(CVirtPage*, const RECT&);
  static void Present(CVirtPage* page, const RECT& rect) {
    s_pfnReal(page, rect);
    if (s_Shot.empty() && s_pClock->now - s_dwStart >= s_dwShotAt)
      s_Shot = Picture(*g_DDraw, g_Vex.GetPageMgr()->GetViewPage()->GetSurface()->GetSurface());
    s_pClock->now += 50;  // what a present costs
  }
  void ExpectMidWipe(const std::string& name, const std::function<void()>& wipe, DWORD at) {
    CPageMgr* pages = g_Vex.GetPageMgr();
    Pattern(WorkSurf(), Rgb(120, 30, 30), Rgb(230, 200, 80), 64);
    RECT whole{0, 0, 1024, 768};
    pages->GetViewPage()->Display(pages->GetWorkPage(), &whole);
    Pattern(WorkSurf(), Rgb(30, 60, 130), Rgb(220, 240, 250), 96);
    FakeGameClock clock{20000};
    s_pClock = &clock;
    s_dwStart = clock.now;
    s_dwShotAt = at;
    s_Shot.clear();
    s_pfnReal = g_pfnFadesPresent;
    g_pfnFadesPresent = Present;
    wipe();
    g_pfnFadesPresent = s_pfnReal;
    ASSERT_EQ(s_Shot.size(), size_t(1024 * 768));
    ExpectMatchesGolden(ToImage(s_Shot, 1024, whole), name + ".png");
  }

  SDL_Window* m_pWindow = nullptr;
};
std::vector<uint32_t> PresentationGlTest::s_Shot;
DWORD PresentationGlTest::s_dwShotAt = 0, PresentationGlTest::s_dwStart = 0;
FakeGameClock* PresentationGlTest::s_pClock = nullptr;
void (*PresentationGlTest::s_pfnReal)(CVirtPage*, const RECT&) = nullptr;

TEST_F(PresentationGlTest, HalfwayThroughAWipe) {
  ExpectMidWipe("wipe_all_out_halfway", [] { Fades_DoAllOutTransition(650); }, 325);
  Fen_Randomize(11);
  ExpectMidWipe("wipe_checker_halfway", [] { Fades_DoCheckerTransition(40, 30, 650); }, 425);
}

TEST_F(PresentationGlTest, AHowToPlayPage) {
  g_nPlayMode = 0;
  CImageMgr* images = g_Vex.GetImageMgr();
  // Each frame: a light page with a dark rim and as many dark bars as its number.
  for (int frame = 1; frame <= 24; ++frame) {
    CImage* image = images->AddImage(700, 500, "GAME_TIPS", frame, 0);
    ASSERT_NE(image, nullptr);
    Paint(image->GetSurface()->GetSurface(), [frame](int x, int y) {
      if (x < 6 || y < 6 || x >= 694 || y >= 494) return Rgb(60, 40, 20);
      if (y >= 40 && y < 60 && x >= 40 && x < 40 + frame * 24 && (x - 40) % 24 < 16) return Rgb(40, 90, 140);
      return Rgb(240, 230, 200);
    });
  }
  const std::pair<const char*, uint32_t> buttons[] = {
      {"GAME_BUTTONS_TIPS_RESUME", Rgb(40, 150, 60)},
      {"GAME_BUTTONS_TIPS_NEXT", Rgb(40, 90, 170)},
      {"GAME_BUTTONS_TIPS_PREVIOUS", Rgb(170, 90, 40)},
  };
  for (const auto& [set, colour] : buttons)
    MakeSet(set, 108, 40, {colour, colour & 0xFF7F7F7Fu, 0x6E6E6Eu, colour | 0x404040u});
  Pattern(WorkSurf(), Rgb(50, 70, 50), Rgb(80, 110, 80), 64);
  g_nTipFrame = 1;
  ASSERT_TRUE(g_StateMgr.PushState(kGameplayStateID));
  ASSERT_TRUE(g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnCommand(0, kTipsNextCommand, 0); }));
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  // Page 2 (frame 2), with all three buttons live, and the screen around it.
  const RECT area{112, 0, 912, 640};
  ExpectMatchesGolden(ToImage(PagePicture(BackSurf()), BackSurf()->GetWidth(), area), "howtoplay_page2.png");
}

}  // namespace
