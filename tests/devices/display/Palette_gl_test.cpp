// Palettes on the OpenGL display device: it runs in 32-bit colour only, so every palette the
// manager is asked for fails at the device and nothing is registered.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectPal.h"

namespace {

TEST(GLPalette, EveryPaletteFactoryAnswersNull) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("palette", 0, 0, 320, 240, SDL_WINDOW_OPENGL);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
  DDrawGL_SetWindow(window);
  {
    CDirectDrawMgr mgr;
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    BYTE rgb[768] = {};
    PALETTEENTRY entries[256] = {};
    std::vector<BYTE> pcx(900, 3);
    EXPECT_EQ(mgr.AddPalette(rgb, 0), nullptr);
    EXPECT_EQ(mgr.AddPalette(entries, 0), nullptr);
    EXPECT_EQ(mgr.AddPaletteFromPcx(pcx.data(), DWORD(pcx.size()), 0), nullptr);
    CDirectPal pal;
    EXPECT_FALSE(pal.Init(mgr.GetDirectDraw(), entries, 0));
    EXPECT_EQ(pal.GetPalette(), nullptr);
    mgr.Term(FALSE);
  }
  DDraw_PurgeReleased();
  DDrawGL_SetWindow(nullptr);
  SDL_DestroyWindow(window);
}

}  // namespace
