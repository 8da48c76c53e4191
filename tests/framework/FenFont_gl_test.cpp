// CFenFont on a surface that draws through OpenGL: the text is rendered by the OpenGL font at
// the raster position, in the same colour order as every other target.
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenFont.h"
#include "framework/FenFontTestUtil.h"

namespace {

// Draws into a hidden OpenGL window. The device kind and the window are settings shared by the
// whole process, so each test sets them on the way in and puts them back on the way out.
class FontGL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("fonts", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(window);
  }
  void TearDown() override {
    // Released surfaces are purged while the window is still set and alive; only then is the
    // window detached and destroyed.
    DDraw_PurgeReleased();
    DDrawGL_SetWindow(nullptr);
    // TearDown also runs when an assertion in SetUp fails, so the window may still be null here.
    if (window) SDL_DestroyWindow(window);
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  }
  SDL_Window* window = nullptr;
};

TEST_F(FontGL, RendersRedTextAtTheRasterPosition) {
  DIRECTDRAW2 dd;
  SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
  SurfaceHandle target = MakeSurface(dd, 96, 48, DDSCAPS_RENDERTARGET);
  ASSERT_NE(target->Target(), nullptr);
  FillColour(target.get(), nullptr, RGBA(0, 0, 0, 255));
  {
    // The inner scope ends the surface wrapper and the font before the picture is read back.
    CDirectSurf surf;
    surf.Init(target.get());
    CFenFont font;
    ASSERT_TRUE(font.Load(kSans.c_str(), 0, 3000));
    std::unique_ptr<uint32_t[]> text(CFenFont::ConvertUTF8ToUTF32("HH", nullptr));
    // The size is in 64ths of a pixel, so 24 * 64 asks for 24 pixels; the INT_MIN and INT_MAX
    // bounds leave the text unclipped.
    ASSERT_TRUE(font.Draw(nullptr, nullptr, &surf, text.get(), 6, 8, 0, 24 * 64, 0x0000FF, 255, 0, 0, INT_MIN,
                          INT_MIN, INT_MAX, INT_MAX));
  }
  const std::vector<uint32_t> picture = Picture(dd, target.get());
  int top = INT_MAX, bottom = INT_MIN, left = INT_MAX;
  uint32_t red = 0, blue = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 96; ++x) {
      const uint32_t p = picture[size_t(y) * 96 + x];
      red = std::max(red, p & 0xFF);
      blue = std::max(blue, (p >> 16) & 0xFF);
      // Faint edge pixels don't count towards the extent. If no pixel passes, top stays INT_MAX
      // and bottom INT_MIN, and the position checks fail.
      if ((p & 0xFF) > 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
      }
    }
  EXPECT_GT(red, 200u);
  EXPECT_EQ(blue, 0u) << "red is read from the low byte here too";
  // The baseline lies at y + the pixel size; capitals stand above it, upright.
  EXPECT_EQ(bottom, 8 + 24 - 1);
  // With the baseline at 8 + 24 = 32, the top is expected at row 15, give or take 2.
  EXPECT_NEAR(top, 8 + 24 - 17, 2);
  EXPECT_NEAR(left, 6 + 2, 2);
}

}  // namespace
