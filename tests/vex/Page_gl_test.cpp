// Pages on the OpenGL display device in a real window: a frame drawn on the work page
// reaches the screen, and switching to full screen and back keeps the frames' surfaces,
// which draw again with the same pixels in both modes.
#include <SDL.h>
#include <gtest/gtest.h>

#include "VexTestUtil.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/VexDevices.h"

namespace {

class PageGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("pages", 0, 0, 320, 240, SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(window);
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new TestSoundDevice(); });
    Script::Reset();
  }
  void TearDown() override {
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    DDraw_PurgeReleased();
    DDrawGL_SetWindow(nullptr);
    if (window) SDL_DestroyWindow(window);
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    Script::Reset();
  }
  // The engine draws into the window whose handle it is started on.
  HWND Handle() const { return reinterpret_cast<HWND>(window); }
  uint32_t ScreenAt(int x, int y) {
    DIRECTDRAWSURFACE3* s = vex.GetPageMgr()->GetViewPage()->GetSurface()->GetSurface();
    return Picture(*g_DDraw, s)[size_t(y) * s->Width() + x];
  }

  SDL_Window* window = nullptr;
  CVex vex;
};

TEST_F(PageGlTest, FramesSurviveScreenSwitchesAndDrawInBothModes) {
  ASSERT_TRUE(vex.Init(Handle(), 320, 240, 32, VEXF_WINDOWED));
  vex.GetLogicMgr()->AddLogic(&Script::Run, "Script", 0);
  CImage* frame = vex.GetImageMgr()->AddImage(8, 8, "SET", 1, 0);
  ASSERT_NE(frame, nullptr);
  CDirectSurf* surface = frame->GetSurface();
  surface->Fill(RGBA(0xC0, 0x20, 0x10, 0xFF));
  CSprite* sprite = vex.GetDynamicMgr()->AddSprite(1, 40, 40, 0, "Script", 0);
  ASSERT_NE(sprite, nullptr);
  sprite->SetImage("SET", 1);

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      ASSERT_EQ(vex.ToggleScreen(), 1);
    }
    EXPECT_EQ(vex.IsFullScreen(), i == 1);
    ASSERT_EQ(frame->GetSurface(), surface);
    vex.DrawDynamicObjects();
    CVirtPage* work = vex.GetPageMgr()->GetWorkPage();
    EXPECT_EQ(PagePixel(work, 40, 40) & 0xFFFFFF, RGBA(0xC0, 0x20, 0x10, 0)) << "the frame's texture is there";
    EXPECT_EQ(PagePixel(work, 30, 30) & 0xFFFFFF, 0u);
    vex.FullSwap();
    if (vex.IsWindowed()) {
      // The window's picture is the work page scaled to the window; both are 320 x 240 here.
      EXPECT_EQ(ScreenAt(40, 40) & 0xFFFFFF, RGBA(0xC0, 0x20, 0x10, 0));
    }
  }
}


// One frame presented: the screen shows it and the next frame starts from the back page;
// without a back page the work page keeps the frame and the next one draws over it.
TEST_F(PageGlTest, FullSwapShowsTheFrameAndTheNextStartsFromTheBackPage) {
  const uint32_t background = RGBA(0x10, 0x30, 0x90, 0xFF), ink = RGBA(0xC0, 0x20, 0x10, 0xFF);
  struct Case {
    const char* name;
    DWORD flags;
    bool frameStays;
  } cases[] = {
      {"with a back page", VEXF_WINDOWED, false},
      {"without a back page", VEXF_WINDOWED | VEXF_NOBACKPAGE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVex engine;
    ASSERT_TRUE(engine.Init(Handle(), 320, 240, 32, c.flags));
    engine.GetLogicMgr()->AddLogic(&Script::Run, "Script", 0);
    CImage* frame = engine.GetImageMgr()->AddImage(8, 8, "SET", 1, 0);
    ASSERT_NE(frame, nullptr);
    frame->GetSurface()->Fill(ink);
    CSprite* sprite = engine.GetDynamicMgr()->AddSprite(1, 40, 40, 0, "Script", 0);
    ASSERT_NE(sprite, nullptr);
    sprite->SetImage("SET", 1);
    CPageMgr* pages = engine.GetPageMgr();
    CVirtPage* work = pages->GetWorkPage();
    if (c.frameStays) {
      work->Fill(background);
    } else {
      pages->GetBackPage()->Fill(background);
      pages->CopyBackPageToWorkPage();
    }
    auto screenAt = [&](int x, int y) {
      DIRECTDRAWSURFACE3* s = pages->GetViewPage()->GetSurface()->GetSurface();
      return Picture(*g_DDraw, s)[size_t(y) * s->Width() + x] & 0xFFFFFF;
    };

    engine.DrawDynamicObjects();
    pages->FullSwap();
    EXPECT_EQ(screenAt(40, 40), ink & 0xFFFFFF);
    EXPECT_EQ(screenAt(100, 100), background & 0xFFFFFF);
    EXPECT_EQ(PagePixel(work, 40, 40) & 0xFFFFFF, (c.frameStays ? ink : background) & 0xFFFFFF);

    sprite->SetX(100);
    sprite->SetY(100);
    engine.DrawDynamicObjects();
    pages->FullSwap();
    EXPECT_EQ(screenAt(100, 100), ink & 0xFFFFFF);
    EXPECT_EQ(screenAt(40, 40), (c.frameStays ? ink : background) & 0xFFFFFF);
    engine.Term();
  }
}

}  // namespace
