// The display device over OpenGL: the same drawing as the memory device, read back with
// glReadPixels; presentation, a screenshot of a test pattern, full screen and failures.
#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/WindowPixel.h"


namespace {

// Lets the X server map a new window before anything is shown in it.
void WaitForMap(SDL_Window* window) {
  EXPECT_TRUE(KeepWindowContents(window));
  for (int i = 0; i < 10; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
}

class GLDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    WaitForMap(window);
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(window);
  }
  void TearDown() override {
    DDraw_PurgeReleased();
    DDraw_SetDeviceKind(DDrawDeviceKind::OpenGL);
    DDrawGL_SetWindow(nullptr);
    if (window) SDL_DestroyWindow(window);
    // SDL stays up: quitting it unloads the OpenGL driver, whose leak reports then name no module.
  }
  SDL_Window* window = nullptr;
};

uint32_t SpritePixel(int x, int y) { return RGBA(x * 16, 255 - y * 16, (x * y) & 0xFF, std::min(255, x * 17)); }

struct Pictures {
  std::vector<uint32_t> target;
  std::vector<uint32_t> copy;
  std::vector<uint32_t> screen;
};

// One run of every kind of drawing onto drawing targets, on whichever device is chosen.
Pictures Draw(DDrawDeviceKind kind) {
  DDraw_PurgeReleased();
  DDraw_SetDeviceKind(kind);
  DDrawMemory_Display() = DDrawMemoryDisplay{};
  Pictures out;
  DIRECTDRAW2 dd;
  {
    SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
    SurfaceHandle target = MakeSurface(dd, 64, 48, DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET);
    SurfaceHandle second = MakeSurface(dd, 64, 48, DDSCAPS_RENDERTARGET);
    SurfaceHandle sprite = MakeSurface(dd, 16, 16);
    SurfaceHandle keyed = MakeSurface(dd, 16, 16);
    SurfaceHandle checker = MakeSurface(dd, 8, 8);
    EXPECT_NE(target->Target(), nullptr);
    Paint(sprite.get(), SpritePixel);
    const uint32_t key = RGBA(255, 0, 255, 255);
    Paint(keyed.get(), [&](int x, int y) { return (x + y) % 3 == 0 ? key : (x < 4 ? 0u : SpritePixel(x, y) | 0xFF000000); });
    DDCOLORKEY ck{key, key};
    keyed->SetColorKey(DDCKEY_SRCBLT, &ck);
    Paint(checker.get(), [](int x, int y) { return (x + y) & 1 ? RGBA(255, 255, 0, 255) : RGBA(0, 64, 128, 255); });

    FillColour(target.get(), nullptr, RGBA(20, 40, 160, 255));
    RECT band{0, 40, 64, 48};
    FillColour(target.get(), &band, RGBA(250, 10, 10, 255), DDBLT_ALPHACONST, 100);
    target->BltFast(4, 4, sprite.get(), nullptr, DDBLTFAST_WAIT);
    target->BltFast(24, 4, keyed.get(), nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY);
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwAlphaSrcConst = 160;
    RECT at{4, 24, 20, 40};
    target->Blt(&at, sprite.get(), nullptr, DDBLT_ALPHACONST, &fx);
    fx.dwAlphaSrcConst = 200;
    RECT add{24, 24, 40, 40};
    target->Blt(&add, sprite.get(), nullptr, DDBLT_ALPHACONST | DDBLT_ALPHASRC, &fx);
    RECT replace{44, 4, 60, 20};
    target->Blt(&replace, sprite.get(), nullptr, DDBLT_ALPHASRC, nullptr);
    RECT stretched{44, 24, 60, 40};
    target->Blt(&stretched, checker.get(), nullptr, 0, nullptr);
    RECT overEdge{56, 30, 72, 46};  // hangs over the right edge: the target clips it
    target->Blt(&overEdge, checker.get(), nullptr, 0, nullptr);

    DDSURFACEDESC desc{};
    RECT lockRect{30, 30, 34, 34};
    target->Lock(&lockRect, &desc, 0, nullptr);
    for (int i = 0; i < 4; ++i) {
      BYTE* p = static_cast<BYTE*>(desc.lpSurface) + i * desc.lPitch + i * 4;
      p[0] = 90;
      p[1] = 20;
      p[3] = 128;
    }
    target->Unlock(nullptr);
    FillColour(target.get(), &lockRect, RGBA(0, 255, 0, 255), DDBLT_ALPHACONST, 64);  // with Unlock's blending

    RECT part{8, 8, 40, 30};
    RECT partTo{2, 3, 34, 25};
    second->Blt(&partTo, target.get(), &part, 0, nullptr);
    RECT onScreen{100, 100, 164, 148};
    primary->Blt(&onScreen, target.get(), nullptr, DDBLT_WAIT, nullptr);

    out.target = Picture(dd, target.get());
    out.copy = Picture(dd, second.get());
    SurfaceHandle shot = MakeSurface(dd, 64, 48);
    ReadPixels(shot.get(), primary.get(), onScreen, RECT{0, 0, 64, 48});
    out.screen = Picture(dd, shot.get());
  }
  DDraw_PurgeReleased();
  return out;
}

void ExpectClose(const std::vector<uint32_t>& gl, const std::vector<uint32_t>& mem, const char* what, int width = 64) {
  ASSERT_EQ(gl.size(), mem.size());
  int mismatches = 0;
  for (size_t i = 0; i < gl.size() && mismatches < 8; ++i) {
    for (int c = 0; c < 4; ++c) {
      const int a = int(gl[i] >> (8 * c) & 0xFF), b = int(mem[i] >> (8 * c) & 0xFF);
      if (std::abs(a - b) > 1) {
        ADD_FAILURE() << what << " pixel " << i % width << "," << i / width << " channel " << c << ": OpenGL " << a
                      << ", memory " << b;
        ++mismatches;
        break;
      }
    }
  }
}

TEST_F(GLDevice, DrawsWhatTheMemoryDeviceDraws) {
  const Pictures gl = Draw(DDrawDeviceKind::OpenGL);
  const Pictures mem = Draw(DDrawDeviceKind::Memory);
  ExpectClose(gl.target, mem.target, "target");
  ExpectClose(gl.copy, mem.copy, "target to target");
  ExpectClose(gl.screen, mem.screen, "screen");
  // The drawing did something: the sprite's opaque corner is in place.
  EXPECT_EQ(mem.target[(4 + 15) * 64 + 4 + 15], SpritePixel(15, 15));
}

// A full-screen test pattern: what the screen shows equals the pattern exactly.
TEST_F(GLDevice, ScreenshotOfATestPattern) {
  auto pattern = [](int x, int y) -> uint32_t {
    if (y < 256) return RGBA(x & 0xFF, y, (x >> 2) & 0xFF, 255);  // gradients
    if (y < 512) return ((x / 32 + y / 32) & 1) ? RGBA(255, 255, 255, 255) : RGBA(0, 0, 0, 255);  // checks
    static const uint32_t bars[8] = {RGBA(255, 255, 255, 255), RGBA(255, 255, 0, 255), RGBA(0, 255, 255, 255),
                                     RGBA(0, 255, 0, 255),     RGBA(255, 0, 255, 255), RGBA(255, 0, 0, 255),
                                     RGBA(0, 0, 255, 255),     RGBA(0, 0, 0, 255)};
    return bars[x / 128];
  };
  DIRECTDRAW2 dd;
  SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
  ASSERT_EQ(primary->Width(), 1024);
  ASSERT_EQ(primary->Height(), 768);
  SurfaceHandle page = MakeSurface(dd, 1024, 768);
  Paint(page.get(), pattern);
  const unsigned presents = DDraw_Stats().presents;
  ASSERT_EQ(primary->Blt(nullptr, page.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  ASSERT_EQ(primary->Flip(nullptr, 1), DD_OK);
  EXPECT_EQ(DDraw_Stats().presents, presents + 1);

  // The screen's own picture, read with glReadPixels.
  const std::vector<uint32_t> shot = Picture(dd, primary.get());
  int wrong = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) wrong += shot[size_t(y) * 1024 + x] != pattern(x, y);
  EXPECT_EQ(wrong, 0);

  // And what the window shows, one to one (sampled: each read is a round trip).
  int shownWrong = 0;
  for (int y = 3; y < 768; y += 37)
    for (int x = 5; x < 1024; x += 41) shownWrong += WindowPixel(window, x, y) != (pattern(x, y) | 0xFF000000);
  EXPECT_EQ(shownWrong, 0);
}

TEST_F(GLDevice, PrimaryWithoutAWindowFails) {
  DDrawGL_SetWindow(nullptr);
  DIRECTDRAW2 dd;
  DDSURFACEDESC desc = SurfaceDesc(0, 0, DDSCAPS_PRIMARYSURFACE);
  DIRECTDRAWSURFACE3* s = nullptr;
  EXPECT_EQ(dd.CreateSurface(&desc, &s, nullptr), DDERR_GENERIC);
  EXPECT_EQ(s, nullptr);
  // Without a context a render target cannot be drawn: it works on in memory.
  SurfaceHandle rt = MakeSurface(dd, 4, 4, DDSCAPS_RENDERTARGET);
  EXPECT_EQ(rt->Target(), nullptr);
  DDSURFACEDESC huge = SurfaceDesc(50000, 2, 0);
  EXPECT_EQ(dd.CreateSurface(&huge, &s, nullptr), DDERR_OUTOFMEMORY);
}

TEST_F(GLDevice, FullScreenFlipsTheBackBufferAtTheModeSize) {
  DIRECTDRAW2 dd;
  ASSERT_EQ(dd.SetDisplayMode(1024, 768, 32, 0, 0), DD_OK);
  SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
  EXPECT_EQ(primary->Width(), 1024);
  EXPECT_EQ(primary->Height(), 768);
  DIRECTDRAWSURFACE3* back = nullptr;
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  ASSERT_NE(back->Target(), nullptr);
  FillColour(back, nullptr, RGBA(0, 200, 0, 255));
  const unsigned presents = DDraw_Stats().presents;
  EXPECT_EQ(primary->Flip(nullptr, 1), DD_OK);
  EXPECT_EQ(DDraw_Stats().presents, presents + 1);
  EXPECT_EQ(Picture(dd, primary.get())[0], RGBA(0, 200, 0, 255));
  EXPECT_EQ(dd.RestoreDisplayMode(), DD_OK);
}

// A window of another shape than the picture (as full screen on a wide display): the
// picture is scaled to fit, centred between black bars, and the mouse maps back.
TEST_F(GLDevice, PictureIsScaledAndLetterboxedInTheWindow) {
  SDL_Window* wide = SDL_CreateWindow("wide", 0, 0, 800, 700, SDL_WINDOW_OPENGL);
  ASSERT_NE(wide, nullptr);
  WaitForMap(wide);
  DDrawGL_SetWindow(wide);
  {
    DIRECTDRAW2 dd;
    SurfaceHandle primary = MakeSurface(dd, 1024, 768, DDSCAPS_PRIMARYSURFACE);
    SurfaceHandle page = MakeSurface(dd, 1024, 768, DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET);
    FillColour(page.get(), nullptr, RGBA(200, 0, 0, 255));
    RECT corner{1016, 760, 1024, 768};
    FillColour(page.get(), &corner, RGBA(0, 0, 200, 255));
    primary->Blt(nullptr, page.get(), nullptr, DDBLT_WAIT, nullptr);
    // 1024 x 768 at 800 / 1024 is 800 x 600, 50 rows of bar above and below.
    EXPECT_EQ(WindowPixel(wide, 400, 10), RGBA(0, 0, 0, 255));
    EXPECT_EQ(WindowPixel(wide, 400, 690), RGBA(0, 0, 0, 255));
    EXPECT_EQ(WindowPixel(wide, 400, 51), RGBA(200, 0, 0, 255));
    EXPECT_EQ(WindowPixel(wide, 799, 648), RGBA(0, 0, 200, 255));
    struct Case {
      int x, y;
      bool inside;
      int px, py;
    } cases[] = {
        {0, 50, true, 0, 0}, {799, 649, true, 1023, 767}, {400, 350, true, 512, 384}, {400, 10, false, 512, 0},
    };
    for (const Case& c : cases) {
      int x = c.x, y = c.y;
      EXPECT_EQ(DDraw_WindowToPicture(x, y), c.inside) << c.x << "," << c.y;
      EXPECT_EQ(x, c.px) << c.x << "," << c.y;
      EXPECT_EQ(y, c.py) << c.x << "," << c.y;
    }
  }
  DDraw_PurgeReleased();
  DDrawGL_SetWindow(window);
  SDL_DestroyWindow(wide);
}

TEST_F(GLDevice, OutsideDrawingGoesIntoTheTarget) {
  DIRECTDRAW2 dd;
  SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
  SurfaceHandle rt = MakeSurface(dd, 8, 8, DDSCAPS_RENDERTARGET);
  ASSERT_TRUE(rt->SetPBuffer());
  glDisable(GL_BLEND);
  glDisable(0x84F5);  // rectangle textures
  glColor4f(1, 0, 0, 1);
  glBegin(GL_QUADS);
  glVertex2f(0, 0);
  glVertex2f(4, 0);
  glVertex2f(4, 8);
  glVertex2f(0, 8);
  glEnd();
  glEnable(0x84F5);
  rt->DonePBuffer();
  const std::vector<uint32_t> pic = Picture(dd, rt.get());
  EXPECT_EQ(pic[0], RGBA(255, 0, 0, 255));
  EXPECT_EQ(pic[7], RGBA(0, 0, 0, 255));
}

// Ending the context (a new window) loses every OpenGL object; surfaces remake theirs.
TEST_F(GLDevice, SurfacesOutliveTheContext) {
  DIRECTDRAW2 dd;
  SurfaceHandle sprite = MakeSurface(dd, 4, 4);
  Paint(sprite.get(), [](int x, int) { return RGBA(x * 60, 0, 0, 255); });
  {
    SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
    SurfaceHandle rt = MakeSurface(dd, 4, 4, DDSCAPS_RENDERTARGET);
    rt->BltFast(0, 0, sprite.get(), nullptr, DDBLTFAST_WAIT);
    EXPECT_EQ(Picture(dd, rt.get())[3], RGBA(180, 0, 0, 255));
  }
  DDraw_PurgeReleased();
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 640, 480, SDL_WINDOW_OPENGL);
  ASSERT_NE(other, nullptr);
  WaitForMap(other);
  DDrawGL_SetWindow(other);
  {
    SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
    EXPECT_EQ(primary->Width(), 640);
    SurfaceHandle rt = MakeSurface(dd, 4, 4, DDSCAPS_RENDERTARGET);
    rt->BltFast(0, 0, sprite.get(), nullptr, DDBLTFAST_WAIT);  // the old texture is gone: made anew
    EXPECT_EQ(Picture(dd, rt.get())[2], RGBA(120, 0, 0, 255));
    primary->BltFast(0, 0, rt.get(), nullptr, DDBLTFAST_WAIT);
    EXPECT_EQ(WindowPixel(other, 1, 0), RGBA(60, 0, 0, 255));
  }
  DDraw_PurgeReleased();
  DDrawGL_SetWindow(window);
  SDL_DestroyWindow(other);
}

// Objects ended at a program's exit free their surfaces in whatever order, possibly after the
// window system's video is shut down: the drawing context went with it, so nothing may reach
// OpenGL then, not even a draw still gathered. Drawing starts afresh on the next window.
TEST_F(GLDevice, SurfacesFreedAfterTheVideoSystemEndsReachNoOpenGL) {
  DIRECTDRAW2 dd;
  {
    SurfaceHandle sprite = MakeSurface(dd, 4, 4);
    Paint(sprite.get(), [](int x, int) { return RGBA(x * 60, 0, 0, 255); });
    SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
    SurfaceHandle rt = MakeSurface(dd, 4, 4, DDSCAPS_RENDERTARGET);
    rt->BltFast(0, 0, sprite.get(), nullptr, DDBLTFAST_WAIT);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window = nullptr;
  }
  DDraw_PurgeReleased();

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  window = SDL_CreateWindow("again", 0, 0, 640, 480, SDL_WINDOW_OPENGL);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  WaitForMap(window);
  DDrawGL_SetWindow(window);
  SurfaceHandle sprite = MakeSurface(dd, 4, 4);
  Paint(sprite.get(), [](int x, int) { return RGBA(x * 60, 0, 0, 255); });
  SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
  SurfaceHandle rt = MakeSurface(dd, 4, 4, DDSCAPS_RENDERTARGET);
  rt->BltFast(0, 0, sprite.get(), nullptr, DDBLTFAST_WAIT);
  EXPECT_EQ(Picture(dd, rt.get())[2], RGBA(120, 0, 0, 255));
}

// A whole page copied onto the screen of its size (the present of every frame) is shown, and
// whatever comes next, the page and the screen each keep their own picture.
TEST_F(GLDevice, PageAndScreenKeepTheirPicturesAfterAPresent) {
  const uint32_t red = RGBA(200, 0, 0, 255), green = RGBA(0, 200, 0, 255), blue = RGBA(0, 0, 200, 255),
                 yellow = RGBA(250, 250, 0, 255), white = RGBA(255, 255, 255, 255);
  struct Case {
    const char* name;
    // What follows the present; `screen` may be released.
    void (*next)(SurfaceHandle& screen, DIRECTDRAWSURFACE3* page, DIRECTDRAWSURFACE3* back,
                 DIRECTDRAWSURFACE3* sprite);
    uint32_t pageMark, pageField, pageAt100;  // the page at (15, 15), (500, 500), (104, 104)
    uint32_t screenMark, screenField;         // the screen at (15, 15), (500, 500); 0: released
  } cases[] = {
      {"nothing", [](SurfaceHandle&, DIRECTDRAWSURFACE3*, DIRECTDRAWSURFACE3*, DIRECTDRAWSURFACE3*) {}, green,
       red, red, green, red},
      {"back page restored over the page",
       [](SurfaceHandle&, DIRECTDRAWSURFACE3* page, DIRECTDRAWSURFACE3* back, DIRECTDRAWSURFACE3*) {
         page->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT);
       },
       blue, blue, blue, green, red},
      {"sprite drawn on the page",
       [](SurfaceHandle&, DIRECTDRAWSURFACE3* page, DIRECTDRAWSURFACE3*, DIRECTDRAWSURFACE3* sprite) {
         page->BltFast(100, 100, sprite, nullptr, DDBLTFAST_WAIT);
       },
       green, red, yellow, green, red},
      {"fill on the screen",
       [](SurfaceHandle& screen, DIRECTDRAWSURFACE3*, DIRECTDRAWSURFACE3*, DIRECTDRAWSURFACE3*) {
         RECT corner{0, 0, 50, 50};
         FillColour(screen.get(), &corner, RGBA(255, 255, 255, 255));
       },
       green, red, red, white, red},
      {"screen released",
       [](SurfaceHandle& screen, DIRECTDRAWSURFACE3*, DIRECTDRAWSURFACE3*, DIRECTDRAWSURFACE3*) {
         screen = SurfaceHandle();
       },
       green, red, red, 0, 0},
      {"presented again",
       [](SurfaceHandle& screen, DIRECTDRAWSURFACE3* page, DIRECTDRAWSURFACE3*, DIRECTDRAWSURFACE3*) {
         screen->Blt(nullptr, page, nullptr, DDBLT_WAIT, nullptr);
       },
       green, red, red, green, red},
      {"restored, then presented",
       [](SurfaceHandle& screen, DIRECTDRAWSURFACE3* page, DIRECTDRAWSURFACE3* back, DIRECTDRAWSURFACE3*) {
         page->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT);
         screen->Blt(nullptr, page, nullptr, DDBLT_WAIT, nullptr);
       },
       blue, blue, blue, blue, blue},
      // A second frame: the first restore taught the device to fill the page ahead of time.
      {"second frame restored",
       [](SurfaceHandle& screen, DIRECTDRAWSURFACE3* page, DIRECTDRAWSURFACE3* back, DIRECTDRAWSURFACE3* sprite) {
         page->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT);
         page->BltFast(500, 500, sprite, nullptr, DDBLTFAST_WAIT);
         screen->Blt(nullptr, page, nullptr, DDBLT_WAIT, nullptr);
         page->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT);
       },
       blue, blue, blue, blue, yellow},
      {"second frame restored from a back page changed meanwhile",
       [](SurfaceHandle& screen, DIRECTDRAWSURFACE3* page, DIRECTDRAWSURFACE3* back, DIRECTDRAWSURFACE3*) {
         page->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT);
         screen->Blt(nullptr, page, nullptr, DDBLT_WAIT, nullptr);
         FillColour(back, nullptr, RGBA(255, 255, 255, 255));
         page->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT);
       },
       white, white, white, blue, blue},
      {"second frame drawn on before its restore",
       [](SurfaceHandle& screen, DIRECTDRAWSURFACE3* page, DIRECTDRAWSURFACE3* back, DIRECTDRAWSURFACE3* sprite) {
         page->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT);
         page->BltFast(500, 500, sprite, nullptr, DDBLTFAST_WAIT);
         screen->Blt(nullptr, page, nullptr, DDBLT_WAIT, nullptr);
         page->BltFast(100, 100, sprite, nullptr, DDBLTFAST_WAIT);
       },
       blue, yellow, yellow, blue, yellow},
      {"screen copied onto the page",
       [](SurfaceHandle& screen, DIRECTDRAWSURFACE3* page, DIRECTDRAWSURFACE3*, DIRECTDRAWSURFACE3* sprite) {
         screen->BltFast(100, 100, sprite, nullptr, DDBLTFAST_WAIT);
         RECT whole{0, 0, 1024, 768};
         page->Blt(nullptr, screen.get(), &whole, DDBLT_WAIT, nullptr);
       },
       green, red, yellow, green, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DIRECTDRAW2 dd;
    SurfaceHandle screen = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
    ASSERT_EQ(screen->Width(), 1024);
    SurfaceHandle page = MakeSurface(dd, 1024, 768, DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET);
    SurfaceHandle back = MakeSurface(dd, 1024, 768, DDSCAPS_RENDERTARGET | DDSCAPS_OPAQUESOURCE);
    SurfaceHandle sprite = MakeSurface(dd, 8, 8);
    Paint(sprite.get(), [&](int, int) { return yellow; });
    FillColour(back.get(), nullptr, blue);
    FillColour(page.get(), nullptr, red);
    RECT mark{10, 10, 20, 20};
    FillColour(page.get(), &mark, green);
    ASSERT_EQ(screen->Blt(nullptr, page.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(WindowPixel(window, 15, 15), green);
    EXPECT_EQ(WindowPixel(window, 500, 500), red);

    c.next(screen, page.get(), back.get(), sprite.get());
    const std::vector<uint32_t> onPage = Picture(dd, page.get());
    EXPECT_EQ(onPage[15 * 1024 + 15], c.pageMark);
    EXPECT_EQ(onPage[500 * 1024 + 500], c.pageField);
    EXPECT_EQ(onPage[104 * 1024 + 104], c.pageAt100);
    if (screen.get()) {
      const std::vector<uint32_t> onScreen = Picture(dd, screen.get());
      EXPECT_EQ(onScreen[15 * 1024 + 15], c.screenMark);
      EXPECT_EQ(onScreen[500 * 1024 + 500], c.screenField);
      EXPECT_EQ(WindowPixel(window, 500, 500), c.screenField) << "the window shows the last present";
    }
  }
}


// Pictures with transparent margins, drawn every way that blends: only their inked part is
// drawn, and an all-or-nothing picture is cut out without blending; both must leave exactly
// the pixels the memory device leaves.
std::vector<uint32_t> DrawMargins(DDrawDeviceKind kind) {
  DDraw_PurgeReleased();
  DDraw_SetDeviceKind(kind);
  DDrawMemory_Display() = DDrawMemoryDisplay{};
  std::vector<uint32_t> out;
  DIRECTDRAW2 dd;
  {
    SurfaceHandle primary = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
    SurfaceHandle target = MakeSurface(dd, 96, 64, DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET);
    // Ink from (3, 2) to (11, 10) inclusive, margins of 3, 2, 4 and 5 pixels.
    auto inked = [](int x, int y) { return x >= 3 && x < 12 && y >= 2 && y < 11; };
    SurfaceHandle cutOut = MakeSurface(dd, 16, 16);
    Paint(cutOut.get(), [&](int x, int y) { return inked(x, y) ? SpritePixel(x, y) | 0xFF000000 : RGBA(255, 0, 255, 0); });
    SurfaceHandle soft = MakeSurface(dd, 16, 16);
    Paint(soft.get(), [&](int x, int y) { return inked(x, y) ? SpritePixel(x, y) : RGBA(0, 255, 0, 0); });
    SurfaceHandle empty = MakeSurface(dd, 16, 16);
    Paint(empty.get(), [](int, int) { return RGBA(255, 255, 255, 0); });
    FillColour(target.get(), nullptr, RGBA(20, 40, 160, 255));
    RECT band{0, 48, 96, 64};
    FillColour(target.get(), &band, RGBA(200, 200, 40, 120));

    target->BltFast(2, 2, cutOut.get(), nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY);
    target->BltFast(20, 2, soft.get(), nullptr, DDBLTFAST_WAIT);
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwAlphaSrcConst = 200;
    RECT add{40, 2, 56, 18};
    target->Blt(&add, soft.get(), nullptr, DDBLT_ALPHACONST | DDBLT_ALPHASRC, &fx);
    fx.dwAlphaSrcConst = 160;
    RECT faint{60, 2, 76, 18};
    target->Blt(&faint, cutOut.get(), nullptr, DDBLT_ALPHACONST, &fx);
    RECT replace{2, 24, 18, 40};  // transparent margins replace what is there
    target->Blt(&replace, cutOut.get(), nullptr, DDBLT_ALPHASRC, nullptr);
    target->BltFast(90, 44, cutOut.get(), nullptr, DDBLTFAST_WAIT);  // over the right and bottom edges
    RECT offLeft{-6, 30, 10, 46};
    target->Blt(&offLeft, soft.get(), nullptr, 0, nullptr);
    RECT pastSource{8, 8, 24, 24}, at{24, 24, 40, 40};  // the source's edge pixels repeat
    target->Blt(&at, cutOut.get(), &pastSource, 0, nullptr);
    RECT stretched{44, 24, 76, 56};
    target->Blt(&stretched, soft.get(), nullptr, 0, nullptr);
    target->BltFast(78, 24, empty.get(), nullptr, DDBLTFAST_WAIT);
    out = Picture(dd, target.get());
  }
  DDraw_PurgeReleased();
  return out;
}

TEST_F(GLDevice, InkedPartsDrawWhatTheMemoryDeviceDraws) {
  const std::vector<uint32_t> gl = DrawMargins(DDrawDeviceKind::OpenGL);
  const std::vector<uint32_t> mem = DrawMargins(DDrawDeviceKind::Memory);
  ExpectClose(gl, mem, "margins", 96);
  EXPECT_EQ(mem[(2 + 2) * 96 + 2 + 3], SpritePixel(3, 2) | 0xFF000000) << "the cut-out's first inked pixel";
  EXPECT_EQ(mem[(24 + 1) * 96 + 2 + 1], 0u) << "a replaced margin";
}

}  // namespace

namespace {

// One frame of a page restored from a back page, with pictures drawn on it before it is copied
// onto the screen; `kind` says how a picture is drawn.
enum class Kind { Plain, Keyed, Faint, Added, Scaled };
struct Placed {
  int sprite;  // 0: soft edges, 1: cut-out, 2: opaque checker
  Kind kind;
  int x, y;
  int alpha = 255;  // Faint and Added
};
struct Frame {
  const char* name;
  std::vector<Placed> placed;
  bool repaintSoft = false;  // the soft sprite's pixels change before the frame
  bool paintBack = false;    // part of the back page changes before the frame
  // Places of the back page written after the page took it, while the frame is drawn (they show
  // from the next frame on): one inside another, and a third beside them or (`overlapping`) over
  // the edge of the first.
  bool paintBackDuring = false;
  bool overlapping = false;
};

// The screen after each frame, with the device redrawing only what changed or copying whole;
// `patched` counts the frames shown by a redraw of the changes, `redrawn` the pixels each frame
// restored and drew again.
// With `window`, what the window shows must be the screen's picture after every frame; `shownInParts`
// counts the frames the window got by a copy of only what changed.
std::vector<std::vector<uint32_t>> PlayFrames(const std::vector<Frame>& frames, bool onlyChanges, unsigned& patched,
                                              std::vector<uint64_t>* redrawn = nullptr, SDL_Window* window = nullptr,
                                              unsigned* shownInParts = nullptr) {
  DDraw_PurgeReleased();
  const bool was = DDrawGL_RedrawOnlyChanges(onlyChanges);
  std::vector<std::vector<uint32_t>> shots;
  const unsigned before = DDraw_Stats().patchedFrames;
  const unsigned partsBefore = DDraw_Stats().partlyShownFrames;
  {
    DIRECTDRAW2 dd;
    SurfaceHandle screen = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
    SurfaceHandle page = MakeSurface(dd, 1024, 768, DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET);
    SurfaceHandle back = MakeSurface(dd, 1024, 768, DDSCAPS_RENDERTARGET | DDSCAPS_OPAQUESOURCE);
    SurfaceHandle sprites[3] = {MakeSurface(dd, 16, 16), MakeSurface(dd, 16, 16), MakeSurface(dd, 8, 8)};
    Paint(sprites[0].get(), SpritePixel);
    const uint32_t key = RGBA(255, 0, 255, 255);
    Paint(sprites[1].get(), [&](int x, int y) { return (x + y) % 3 == 0 ? key : SpritePixel(x, y) | 0xFF000000; });
    DDCOLORKEY ck{key, key};
    sprites[1]->SetColorKey(DDCKEY_SRCBLT, &ck);
    Paint(sprites[2].get(), [](int x, int y) { return (x + y) & 1 ? RGBA(255, 255, 0, 255) : RGBA(0, 64, 128, 255); });
    FillColour(back.get(), nullptr, RGBA(30, 60, 90, 255));
    RECT band{0, 300, 1024, 340};
    FillColour(back.get(), &band, RGBA(200, 100, 0, 255));
    for (const Frame& f : frames) {
      // New colours, the alpha kept: the same inked part, so only the pixels tell the change.
      if (f.repaintSoft)
        Paint(sprites[0].get(), [](int x, int y) { return (SpritePixel(x, y) & 0xFF000000) | RGBA(200, y * 15, 90, 0); });
      if (f.paintBack) {
        RECT corner{90, 90, 140, 130};
        FillColour(back.get(), &corner, RGBA(0, 250, 0, 255));
        back->BltFast(600, 610, sprites[2].get(), nullptr, DDBLTFAST_WAIT);
      }
      page->BltFast(0, 0, back.get(), nullptr, DDBLTFAST_WAIT);
      if (f.paintBackDuring) {
        RECT field{300, 200, 420, 260};
        FillColour(back.get(), &field, RGBA(250, 20, 200, 255));
        back->BltFast(320, 220, sprites[2].get(), nullptr, DDBLTFAST_WAIT);  // inside the field
        back->BltFast(f.overlapping ? 410 : 700, 250, sprites[0].get(), nullptr, DDBLTFAST_WAIT);
      }
      for (const Placed& p : f.placed) {
        DIRECTDRAWSURFACE3* sprite = sprites[p.sprite].get();
        RECT at{p.x, p.y, p.x + sprite->Width(), p.y + sprite->Height()};
        DDBLTFX fx{};
        fx.dwSize = DDBLTFX_SIZE;
        fx.dwAlphaSrcConst = DWORD(p.alpha);
        switch (p.kind) {
          case Kind::Plain: page->BltFast(p.x, p.y, sprite, nullptr, DDBLTFAST_WAIT); break;
          case Kind::Keyed: page->BltFast(p.x, p.y, sprite, nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY); break;
          case Kind::Faint: page->Blt(&at, sprite, nullptr, DDBLT_ALPHACONST, &fx); break;
          case Kind::Added: page->Blt(&at, sprite, nullptr, DDBLT_ALPHACONST | DDBLT_ALPHASRC, &fx); break;
          case Kind::Scaled: {
            RECT big{p.x, p.y, p.x + 37, p.y + 29};
            page->Blt(&big, sprite, nullptr, 0, nullptr);
            break;
          }
        }
      }
      const uint64_t pixelsBefore = DDraw_Stats().patchedPixels;
      screen->Blt(nullptr, page.get(), nullptr, DDBLT_WAIT, nullptr);
      if (redrawn) redrawn->push_back(DDraw_Stats().patchedPixels - pixelsBefore);
      shots.push_back(Picture(dd, screen.get()));
      if (window) {
        SCOPED_TRACE(f.name);
        const std::vector<uint32_t> shown = WindowPicture(window, 1024, 768);
        EXPECT_EQ(shown.size(), shots.back().size());
        size_t differing = 0, first = 0;
        for (size_t p = 0; p < std::min(shown.size(), shots.back().size()); ++p)
          if ((shown[p] ^ shots.back()[p]) & 0x00FFFFFF && differing++ == 0) first = p;
        EXPECT_EQ(differing, 0u) << "the window differs from the screen first at " << first % 1024 << ","
                                 << first / 1024;
      }
    }
  }
  DDraw_PurgeReleased();
  DDrawGL_RedrawOnlyChanges(was);
  patched = DDraw_Stats().patchedFrames - before;
  if (shownInParts) *shownInParts = DDraw_Stats().partlyShownFrames - partsBefore;
  return shots;
}

}  // namespace

// A frame that differs from the one before in a few places is put on the screen by redrawing
// those places alone; every frame must come out exactly as a whole redraw leaves it.
TEST_F(GLDevice, FramesRedrawnWhereTheyChangedMatchWholeFrames) {
  const std::vector<Placed> town = {{0, Kind::Plain, 100, 100},       {1, Kind::Keyed, 300, 200},
                                    {0, Kind::Scaled, 500, 290},      {0, Kind::Faint, 700, 500, 128},
                                    {1, Kind::Added, 710, 505, 200},  {0, Kind::Plain, 1015, 760}};
  auto with = [&](std::vector<Placed> changes, std::vector<Placed> base) {
    for (const Placed& p : changes) base.push_back(p);
    return base;
  };
  std::vector<Placed> moved = town;
  moved[0].x = 110;                 // a sprite moves
  moved[3].alpha = 64;              // a faint one fades under another that stays
  std::vector<Placed> inserted = moved;
  inserted.insert(inserted.begin() + 1, Placed{2, Kind::Plain, 104, 96});  // a new draw amid the list
  std::vector<Placed> intoScaled = town;
  intoScaled[1] = Placed{1, Kind::Keyed, 520, 300};  // moves into the scaled picture's middle
  std::vector<Placed> edge = town;
  edge[5].x = 1010;  // hangs over the screen's corner
  std::vector<Placed> swarm = town;
  for (int i = 0; i < 80; ++i) swarm.push_back(Placed{i % 2, Kind::Faint, 40 + (i % 10) * 90, 40 + (i / 10) * 85, 60 + i});
  std::vector<Placed> swarmMoved = swarm;
  for (size_t i = town.size(); i < swarmMoved.size(); i += 3) swarmMoved[i].y += 5;
  // Rain: many small drops over the whole screen, one of them on the scaled picture's edge.
  std::vector<Placed> rain = town;
  for (int i = 0; i < 200; ++i) rain.push_back(Placed{2, Kind::Plain, 13 + (i * 97) % 1000, 7 + (i * 61) % 750});
  rain.push_back(Placed{2, Kind::Plain, 532, 300});
  std::vector<Placed> rainFallen = rain;
  for (size_t i = town.size(); i < rainFallen.size(); ++i) rainFallen[i].y += 9;
  // A long list of draws of which one goes and one moves.
  std::vector<Placed> crowd = town;
  for (int i = 0; i < 300; ++i) crowd.push_back(Placed{i % 2, i % 2 ? Kind::Keyed : Kind::Plain, (i * 37) % 1000, (i * 53) % 740});
  std::vector<Placed> crowdChanged = crowd;
  crowdChanged[town.size() + 150].x += 3;
  crowdChanged.erase(crowdChanged.begin() + ptrdiff_t(town.size()) + 1);
  // Two overlapping sprites drawn in the other order; and a drop that falls where another drop
  // was, which is then a draw the last frame held at another place in the list.
  std::vector<Placed> swapped = town;
  std::swap(swapped[3], swapped[4]);
  std::vector<Placed> dropOnDrop = rainFallen;
  dropOnDrop[town.size() + 10] = rain[town.size() + 20];
  const std::vector<Frame> frames = {
      {"first", town},
      {"second, as the first", town},
      {"third, as the first", town},
      {"a sprite moved and one fainter", moved},
      {"a draw inserted", inserted},
      {"the draw taken out again", moved},
      {"into the scaled picture", intoScaled},
      {"the soft sprite repainted", intoScaled, true},
      {"the back page changed", intoScaled, false, true},
      {"after the back page changed", intoScaled},
      {"again", intoScaled},
      {"the back page written during the frame", intoScaled, false, false, true},
      {"after the back page was written during the frame", intoScaled},
      {"the back page written during the frame where it was written before", intoScaled, false, false, true, true},
      {"after the overlapping writes", intoScaled},
      {"over the corner", edge},
      {"two sprites in the other order", swapped},
      {"many places", swarm},
      {"many places, a third of them moved", swarmMoved},
      {"rain", rain},
      {"rain fallen", rainFallen},
      {"a drop where another was", dropOnDrop},
      {"a long list", crowd},
      {"a long list, one draw gone and one moved", crowdChanged},
      {"all gone but one", {{0, Kind::Plain, 5, 5}}},
      {"nothing drawn", {}},
      {"the town again", with({{2, Kind::Scaled, 90, 95}}, town)},
  };
  unsigned patchedWhole = 0, patched = 0;
  std::vector<uint64_t> redrawn;
  unsigned inParts = 0;
  const auto whole = PlayFrames(frames, false, patchedWhole, nullptr, window);
  const auto changes = PlayFrames(frames, true, patched, &redrawn, window, &inParts);
  // A software renderer's window is given only what changed, where the window system can.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer && std::string(renderer).find("llvmpipe") != std::string::npos) {
    EXPECT_GE(inParts, patched) << "every frame redrawn in places is shown in places";
  }
  EXPECT_EQ(patchedWhole, 0u);
  EXPECT_GE(patched, 10u) << "frames after the second, but for the changed back page, redraw their changes";
  ASSERT_EQ(whole.size(), changes.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(frames[i].name);
    size_t differing = 0, first = 0;
    for (size_t p = 0; p < whole[i].size(); ++p)
      if (whole[i][p] != changes[i][p] && differing++ == 0) first = p;
    EXPECT_EQ(differing, 0u) << "first at " << first % 1024 << "," << first / 1024;
  }
  EXPECT_NE(whole[3], whole[2]) << "the frames do differ";
  // What is redrawn stays near what changed: scattered drops are not taken as the rectangle
  // around them, and one change in a long list is not taken as a change of the whole list.
  auto redrawnAt = [&](const char* name) {
    for (size_t i = 0; i < frames.size(); ++i)
      if (std::string(frames[i].name) == name) return redrawn[i];
    return uint64_t(0);
  };
  EXPECT_LT(redrawnAt("rain fallen"), 1024u * 768u / 4) << "the drops' places, not the screen";
  EXPECT_GT(redrawnAt("rain fallen"), 0u);
  EXPECT_LT(redrawnAt("a long list, one draw gone and one moved"), 4096u) << "two sprites' places";
  // A change of the restored picture itself is redrawn where it was written.
  EXPECT_GT(redrawnAt("the back page changed"), 0u);
  EXPECT_LT(redrawnAt("the back page changed"), 1024u * 768u / 4) << "the written places, not the screen";
  // Written while the frame is drawn: the frame still shows its changes alone, the written places among them.
  EXPECT_GT(redrawnAt("the back page written during the frame"), 0u);
  EXPECT_GT(redrawnAt("after the back page was written during the frame"), 0u);
  EXPECT_LT(redrawnAt("after the back page was written during the frame"), 1024u * 768u / 4);
  EXPECT_GT(redrawnAt("a long list, one draw gone and one moved"), 0u);
}

// Redrawing only what changed, for the length of a test.
struct RedrawingOnlyChanges {
  RedrawingOnlyChanges() : was(DDrawGL_RedrawOnlyChanges(true)) {}
  ~RedrawingOnlyChanges() { DDrawGL_RedrawOnlyChanges(was); }
  const bool was;
};

// Drawing of its own on a page whose pictures still wait to be drawn: the pictures go first and
// leave nothing of how they were drawn in force (a quad in plain colour comes out in its colour).
TEST_F(GLDevice, OutsideDrawingOnAPageWithWaitingPictures) {
  const RedrawingOnlyChanges on;
  DIRECTDRAW2 dd;
  SurfaceHandle screen = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
  SurfaceHandle page = MakeSurface(dd, 1024, 768, DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET);
  SurfaceHandle back = MakeSurface(dd, 1024, 768, DDSCAPS_RENDERTARGET | DDSCAPS_OPAQUESOURCE);
  SurfaceHandle sprite = MakeSurface(dd, 8, 8);
  Paint(sprite.get(), [](int, int) { return RGBA(250, 250, 0, 255); });
  FillColour(back.get(), nullptr, RGBA(0, 0, 200, 255));
  // Two frames teach the device the page's restore; on the third the sprite waits.
  for (int frame = 0; frame < 3; ++frame) {
    page->BltFast(0, 0, back.get(), nullptr, DDBLTFAST_WAIT);
    page->BltFast(100, 100, sprite.get(), nullptr, DDBLTFAST_WAIT);
    if (frame < 2) screen->Blt(nullptr, page.get(), nullptr, DDBLT_WAIT, nullptr);
  }
  ASSERT_TRUE(page->SetPBuffer());
  glDisable(GL_BLEND);
  glDisable(0x84F5);  // rectangle textures
  glColor4f(1, 0, 0, 1);
  glBegin(GL_QUADS);
  glVertex2f(0, 0);
  glVertex2f(4, 0);
  glVertex2f(4, 8);
  glVertex2f(0, 8);
  glEnd();
  glEnable(0x84F5);
  page->DonePBuffer();
  const std::vector<uint32_t> pic = Picture(dd, page.get());
  EXPECT_EQ(pic[0], RGBA(255, 0, 0, 255));
  EXPECT_EQ(pic[100 * 1024 + 100], RGBA(250, 250, 0, 255));
  EXPECT_EQ(pic[500 * 1024 + 500], RGBA(0, 0, 200, 255));
}

// Another picture of the screen's size shown while the page's pictures wait: the page keeps them.
TEST_F(GLDevice, AnotherPictureShownKeepsThePagesWaitingPictures) {
  const RedrawingOnlyChanges on;
  DIRECTDRAW2 dd;
  SurfaceHandle screen = MakeSurface(dd, 0, 0, DDSCAPS_PRIMARYSURFACE);
  SurfaceHandle page = MakeSurface(dd, 1024, 768, DDSCAPS_BACKBUFFER | DDSCAPS_RENDERTARGET);
  SurfaceHandle back = MakeSurface(dd, 1024, 768, DDSCAPS_RENDERTARGET | DDSCAPS_OPAQUESOURCE);
  SurfaceHandle other = MakeSurface(dd, 1024, 768, DDSCAPS_RENDERTARGET);
  SurfaceHandle sprite = MakeSurface(dd, 8, 8);
  Paint(sprite.get(), [](int, int) { return RGBA(250, 250, 0, 255); });
  FillColour(back.get(), nullptr, RGBA(0, 0, 200, 255));
  FillColour(other.get(), nullptr, RGBA(0, 120, 0, 255));
  for (int frame = 0; frame < 3; ++frame) {
    page->BltFast(0, 0, back.get(), nullptr, DDBLTFAST_WAIT);
    page->BltFast(100, 100, sprite.get(), nullptr, DDBLTFAST_WAIT);
    screen->Blt(nullptr, frame < 2 ? page.get() : other.get(), nullptr, DDBLT_WAIT, nullptr);
  }
  EXPECT_EQ(WindowPixel(window, 500, 500), RGBA(0, 120, 0, 255));
  const std::vector<uint32_t> pic = Picture(dd, page.get());
  EXPECT_EQ(pic[100 * 1024 + 100], RGBA(250, 250, 0, 255));
  EXPECT_EQ(pic[500 * 1024 + 500], RGBA(0, 0, 200, 255));
}
