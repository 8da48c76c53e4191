// The blends that draw on a drawing target, through OpenGL and through the memory device:
// both must give the same picture (to one step per channel).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "BlendTestUtil.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DirectSurfReColor.h"

namespace {

// Every pixel is opaque, so the source's own alpha plays no part in the blends. Within 16 x 16 no
// channel overflows: (15, 15) gives (240, 15, 225).
uint32_t SpritePixel(int x, int y) { return RGBA(x * 16, 255 - y * 16, (x * y) & 0xFF, 255); }

// Runs the same blends on the device of the given kind and returns the target's pixels. Released
// surfaces are purged before the kind changes, and the inner block ends the surfaces before the
// manager they were made with is terminated.
std::vector<uint32_t> DrawBlends(DDrawDeviceKind kind) {
  DDraw_PurgeReleased();
  DDraw_SetDeviceKind(kind);
  DDrawMemory_Display() = DDrawMemoryDisplay{};
  std::vector<uint32_t> picture;
  CDirectDrawMgr mgr;
  EXPECT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  {
    auto make = [&](int w, int h, DWORD caps) {
      auto s = std::make_unique<TestSurf>();
      EXPECT_TRUE(s->Init(&mgr, w, h, 0, caps, 0xFFFFFFFF));
      return s;
    };
    auto target = make(64, 32, DDSCAPS_RENDERTARGET);
    auto sprite = make(16, 16, 0);
    auto page = make(16, 16, 0);
    // Without a drawing target the blends would run in memory, and the OpenGL run would prove
    // nothing.
    EXPECT_NE(target->GetSurface()->Target(), nullptr);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) sprite->Set(x, y, SpritePixel(x, y));
    target->Fill(RGBA(20, 40, 160, 255));

    RECT whole{0, 0, 16, 16};
    RECT at[8];
    // Eight cells of 16 x 16, four to a row, one for each blend: cell 5 is (16, 16) to (32, 32).
    for (int i = 0; i < 8; ++i) at[i] = RECT{(i % 4) * 16, (i / 4) * 16, (i % 4) * 16 + 16, (i / 4) * 16 + 16};
    EXPECT_TRUE(target->BltAlpha(&at[0], sprite.get(), &whole, 100, nullptr));
    EXPECT_TRUE(target->BltAlpha(&at[1], sprite.get(), &whole, 0, nullptr));
    EXPECT_TRUE(target->BltAdd(&at[2], sprite.get(), &whole, nullptr));
    CDirectSurfReColorRGBSelect tint;  // a green tint of the sprite's red
    tint.m_bySelectRed = 1, tint.m_bySelectGreen = 1, tint.m_bySelectBlue = 1, tint.m_wDivisor = 3;
    tint.m_byGreen = 255;
    EXPECT_TRUE(target->BltAlpha(&at[3], sprite.get(), &whole, 60, &tint));
    EXPECT_TRUE(target->SetBrightness(50, &at[4]));
    EXPECT_TRUE(target->SetBrightness(10, &at[5]));
    // Runs before GiveMask below, so the mask of 0 to 255 has no part in this cell.
    EXPECT_TRUE(target->BltCopyAlphaMask(&at[6], sprite.get(), &whole));
    // A page blended in memory, then drawn onto the target.
    page->SetAll(RGBA(200, 100, 50, 255));
    std::vector<BYTE> mask(256);
    // The mask is stored row by row, so each of the 256 values occurs once: pixel (0, 8) gets 128.
    for (int i = 0; i < 256; ++i) mask[size_t(i)] = BYTE(i);
    sprite->GiveMask(mask);
    EXPECT_TRUE(page->BltAlphaMask(&whole, sprite.get(), &whole, 30, nullptr));
    EXPECT_EQ(target->BltFast(at[7].left, at[7].top, page.get(), &whole, DDBLTFAST_WAIT), DD_OK);
    picture = Picture(*mgr.GetDirectDraw(), target->GetSurface());
  }
  mgr.Term(TRUE);
  DDraw_PurgeReleased();
  return picture;
}

class BlendGL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("blend", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(window);
  }
  // Runs even when an assertion in SetUp failed, so the window may be null. The test leaves the
  // memory device chosen, hence the switch back to OpenGL; the window is detached before it is
  // destroyed.
  void TearDown() override {
    DDraw_PurgeReleased();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(nullptr);
    if (window) SDL_DestroyWindow(window);
  }
  SDL_Window* window = nullptr;
};

TEST_F(BlendGL, DrawsWhatTheMemoryDeviceDraws) {
  const std::vector<uint32_t> gl = DrawBlends(DDrawDeviceKind::OpenGL);
  const std::vector<uint32_t> mem = DrawBlends(DDrawDeviceKind::Memory);
  ASSERT_EQ(gl.size(), mem.size());
  // Equal sizes alone would let two empty pictures pass, and the fixed indices below need all 2048
  // pixels.
  ASSERT_EQ(mem.size(), 64u * 32u);
  int mismatches = 0;
  // Stops after eight differing pixels, each reported once, to keep a broken blend's output short.
  for (size_t i = 0; i < gl.size() && mismatches < 8; ++i) {
    for (int c = 0; c < 4; ++c) {
      const int a = int(gl[i] >> (8 * c) & 0xFF), b = int(mem[i] >> (8 * c) & 0xFF);
      if (std::abs(a - b) > 1) {
        ADD_FAILURE() << "pixel " << i % 64 << "," << i / 64 << " channel " << c << ": OpenGL " << a << ", memory "
                      << b;
        ++mismatches;
        break;
      }
    }
  }
  // The device's constant blend agrees with the software one, (d (t + 1) + s (255 - t)) >> 8,
  // to two steps; level 50 darkens to about half.
  auto near = [](uint32_t v, int c, int expected) { return std::abs(int(v >> (8 * c) & 0xFF) - expected) <= 2; };
  // The last pixel of cell 0. Red is (2020 + 37200) >> 8 = 153, green 24 and blue 199.
  const uint32_t blended = mem[15 * 64 + 15];  // sprite (240, 15, 225) over (20, 40, 160), t = 100
  EXPECT_TRUE(near(blended, 0, (20 * 101 + 240 * 155) >> 8)) << std::hex << blended;
  EXPECT_TRUE(near(blended, 1, (40 * 101 + 15 * 155) >> 8)) << std::hex << blended;
  EXPECT_TRUE(near(blended, 2, (160 * 101 + 225 * 155) >> 8)) << std::hex << blended;
  // Pixel (4, 20) lies in cell 4, where level 50 takes the fill's blue from 160 to 80 and its
  // green from 40 to 20.
  const uint32_t darkened = mem[20 * 64 + 4];
  EXPECT_TRUE(near(darkened, 2, 80)) << std::hex << darkened;
  EXPECT_TRUE(near(darkened, 1, 20)) << std::hex << darkened;
}

}  // namespace
