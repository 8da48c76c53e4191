// A scene of frames drawn with every effect (mirror, flip, colour key, constant and per-pixel
// alpha, additive, recolour, clipping) through OpenGL and through the memory device: the two
// pictures must agree, and the mirrored and flipped frames land pixel for pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ImageTestUtil.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DirectSurfReColor.h"
#include "vex/Visual.h"

namespace {

// Renders one fixed list of draws twice, each time in a fresh engine on the chosen device, and
// compares the two pixel arrays. DrawScene selects the device before the engine starts, builds
// three frames from PNG data, draws them through one reused visual and copies the picture out
// before shutting down. The fixture supplies the hidden window that the OpenGL pass needs.
// Agreement alone would not reveal a mistake common to both devices, so selected pixels of the
// OpenGL picture are also checked against values worked out by hand.
constexpr int kW = 64, kH = 48;
constexpr uint32_t kBack = RGBA(0x10, 0x20, 0x30, 0xFF);

// Gives all six pixels of the 3 x 2 pattern different colours, so a wrong mirror or flip cannot go
// unseen: red runs 0x40, 0x70, 0xA0 across and green 0x40, 0xA0 down.
uint32_t Pattern(int x, int y) { return RGBA(0x40 + 0x30 * x, 0x40 + 0x60 * y, 0x80, 0xFF); }

class RecolourVisual : public CVisual {
 public:
  using CVisual::CVisual;
  // Keeps the bare pointer, so the chain has to outlive the draws made with it.
  void SetReColor(CDirectSurfReColor* chain) { m_pReColor = chain; }
};

std::vector<uint32_t> DrawScene(DDrawDeviceKind kind, HWND window) {
  DDraw_PurgeReleased();
  DDraw_SetDeviceKind(kind);
  // Puts the memory display back to its defaults, so that both passes start from the same state.
  DDrawMemory_Display() = DDrawMemoryDisplay{};
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new TestSoundDevice(); });
  std::vector<uint32_t> picture;
  {
    CVex vex;
    EXPECT_TRUE(vex.Init(window, kW, kH, 32, VEXF_WINDOWED | VEXF_NOSOUND));
    CImageMgr* images = vex.GetImageMgr();
    images->SetSourceColorKeyForBitDepth(255, 0, 255);
    auto frame = [&](const char* set, const ImageRgba& picture) {
      const std::string png = PngOf(picture);
      return images->AddImageWithDataSize(reinterpret_cast<const unsigned char*>(png.data()), IMAGETYPE_PNG,
                                          int(png.size()), set, 1, 1);
    };
    CImage* pattern = frame("PATTERN", MakePicture(3, 2, Pattern));
    CImage* keyed = frame("KEYED", MakePicture(4, 4, [](int x, int y) {
                            return (x + y) % 2 ? kMagenta : RGBA(0xE0, 0x30, 0x30, 0xFF);
                          }));
    CImage* solid = frame("SOLID", MakePicture(6, 6, [](int, int) { return RGBA(0x80, 0x60, 0x40, 0xFF); }));
    EXPECT_TRUE(pattern && keyed && solid);
    // The picture is still empty here, so the size check in the test stops it before any pixel is
    // compared.
    if (!pattern || !keyed || !solid) return picture;

    CVirtPage* work = vex.GetPageMgr()->GetWorkPage();
    work->Fill(kBack);
    RecolourVisual visual(&vex, 1, 0);
    visual.Init(0, 0);
    CDirectSurfReColorRangeMap blueToRed;
    // Green maps to itself while red and blue become constants, so the solid colour 0x80,0x60,0x40
    // must come out as 0xF0,0x60,0x00.
    for (int v = 0; v < 256; ++v) {
      blueToRed.m_Color.m_byRedMap[v] = 0xF0;
      blueToRed.m_Color.m_byGreenMap[v] = BYTE(v);
      blueToRed.m_Color.m_byBlueMap[v] = 0;
    }
    visual.SetReColor(&blueToRed);
    // The position is the frame's middle, not its corner: the 3 x 2 pattern drawn at 2,2 covers
    // columns 1 to 3 and rows 1 to 2. VEX_NOPOS as the left edge means no clip rectangle, and an
    // alpha of 0 hides nothing unless DRAWF_ALPHA is set.
    struct Draw {
      CImage* frame;
      int x, y;
      DWORD flags;
      BYTE alpha;
      RECT clip;
    } draws[] = {
        {pattern, 2, 2, 0, 0, {VEX_NOPOS, 0, 0, 0}},
        {pattern, 7, 2, DRAWF_MIRROR, 0, {VEX_NOPOS, 0, 0, 0}},
        {pattern, 12, 2, DRAWF_FLIP, 0, {VEX_NOPOS, 0, 0, 0}},
        {pattern, 17, 2, DRAWF_MIRROR | DRAWF_FLIP, 0, {VEX_NOPOS, 0, 0, 0}},
        {pattern, 0, 6, DRAWF_MIRROR, 0, {VEX_NOPOS, 0, 0, 0}},     // half off the left edge
        {pattern, 30, kH, DRAWF_FLIP, 0, {VEX_NOPOS, 0, 0, 0}},     // half off the bottom
        {keyed, 26, 4, 0, 0, {VEX_NOPOS, 0, 0, 0}},
        {keyed, 32, 4, DRAWF_MIRROR, 0, {VEX_NOPOS, 0, 0, 0}},
        {solid, 5, 15, DRAWF_ALPHA, 128, {VEX_NOPOS, 0, 0, 0}},
        {solid, 13, 15, DRAWF_ADDITIVE, 0, {VEX_NOPOS, 0, 0, 0}},
        {solid, 21, 15, DRAWF_RECOLOR, 0, {VEX_NOPOS, 0, 0, 0}},
        {solid, 29, 15, DRAWF_RECOLOR | DRAWF_ALPHA, 64, {VEX_NOPOS, 0, 0, 0}},
        {solid, 37, 15, 0, 0, {36, 13, 38, 16}},  // a clip rectangle
        {solid, 62, 46, 0, 0, {40, 40, 200, 200}},  // a clip past the page stops at the page
    };
    // One visual serves all draws, so each property is set again for every row. The recolour chain
    // stays attached throughout and acts only under DRAWF_RECOLOR.
    for (const Draw& d : draws) {
      visual.SetX(d.x);
      visual.SetY(d.y);
      visual.SetDrawFlags(d.flags);
      visual.SetAlphaValue(d.alpha);
      visual.SetClipRect(d.clip);
      d.frame->Draw(&visual, work);
    }
    picture = Picture(*vex.GetDirectDrawMgr()->GetDirectDraw(), work->GetSurface()->GetSurface());
    vex.Term();
  }
  CVex::SetSoundDeviceFactory(nullptr);
  DDraw_PurgeReleased();
  return picture;
}

class ImageDrawGL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("frames", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(window);
  }
  void TearDown() override {
    // Surfaces are purged and the window is withdrawn from the OpenGL device before it is
    // destroyed. The memory device is then selected again for whichever test runs next.
    DDraw_PurgeReleased();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(nullptr);
    if (window) SDL_DestroyWindow(window);
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  }
  SDL_Window* window = nullptr;
};

TEST_F(ImageDrawGL, OpenGLDrawsTheSceneTheMemoryDeviceDraws) {
  const std::vector<uint32_t> gl = DrawScene(DDrawDeviceKind::OpenGL, reinterpret_cast<HWND>(window));
  const std::vector<uint32_t> mem = DrawScene(DDrawDeviceKind::Memory, TestWindow());
  ASSERT_EQ(gl.size(), size_t(kW * kH));
  ASSERT_EQ(mem.size(), gl.size());
  int mismatches = 0;
  // Gives up after eight differing pixels to keep a failure readable.
  for (size_t i = 0; i < gl.size() && mismatches < 8; ++i) {
    for (int c = 0; c < 3; ++c) {
      const int a = int(gl[i] >> (8 * c) & 0xFF), b = int(mem[i] >> (8 * c) & 0xFF);
      // One step per channel is allowed, since blending may round differently on the two devices.
      if (std::abs(a - b) > 1) {
        ADD_FAILURE() << "pixel " << i % kW << "," << i / kW << " channel " << c << ": OpenGL " << a << ", memory "
                      << b;
        ++mismatches;
        break;
      }
    }
  }
  // The golden rows: the pattern plain, mirrored, flipped and both, exactly.
  auto at = [&](int x, int y) { return gl[size_t(y) * kW + x] | 0xFF000000u; };
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(at(1 + x, 1 + y), Pattern(x, y));
      EXPECT_EQ(at(6 + x, 1 + y), Pattern(2 - x, y));
      EXPECT_EQ(at(11 + x, 1 + y), Pattern(x, 1 - y));
      EXPECT_EQ(at(16 + x, 1 + y), Pattern(2 - x, 1 - y));
    }
  // The frame starts at column -1. Mirrored columns run 2, 1, 0, so the page's first column shows
  // pattern column 1.
  EXPECT_EQ(at(0, 5), Pattern(1, 0)) << "mirrored and clipped at the left edge";
  EXPECT_EQ(at(1, 5), Pattern(0, 0));
  EXPECT_EQ(at(29, kH - 1), Pattern(0, 1)) << "flipped and clipped at the bottom";
  EXPECT_EQ(at(24, 2), RGBA(0xE0, 0x30, 0x30, 0xFF));
  EXPECT_EQ(at(25, 2), kBack) << "the colour key";
  EXPECT_EQ(at(36, 15), RGBA(0x80, 0x60, 0x40, 0xFF)) << "inside the clip rectangle";
  EXPECT_EQ(at(35, 15), kBack) << "outside the clip rectangle";
  EXPECT_EQ(at(39, 15), kBack);
  // The sum of background and frame: 0x10 + 0x80, 0x20 + 0x60 and 0x30 + 0x40.
  EXPECT_EQ(at(13, 15), RGBA(0x90, 0x80, 0x70, 0xFF)) << "additive";
  EXPECT_EQ(at(21, 15), RGBA(0xF0, 0x60, 0x00, 0xFF)) << "recoloured";
}

}  // namespace
