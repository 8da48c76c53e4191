// Snapshots of rain and of snow over a map, drawn by the engine on the OpenGL display in a real
// window, compared with golden pictures under tests/fixtures/golden. The map and the drop and
// flake pictures are plain fills made here and the draws come from a fixed seed, so the goldens
// follow where the particles fall, how faint they are and where the map area clips them. The
// drops are alpha-blended, so the comparison allows a few levels of driver rounding per channel
// and a sliver of pixels beyond that. ARDV_UPDATE_GOLDEN=1 rewrites the goldens from this run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/WeatherEffects.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"
#include "../GlTestWindow.h"
#include "../GoldenPicture.h"

namespace {

constexpr int kTolerance = 12;       // levels per channel
constexpr double kEdgeShare = 0.002;  // share of pixels allowed beyond it

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }

// A town map: dark strips above and below the map area, grass with a road grid and lots.
uint32_t MapAt(int x, int y) {
  if (y < 41 || y > 636) return Rgb(30, 30, 50);
  if (x % 128 < 12 || y % 100 < 10) return Rgb(110, 110, 110);
  if (x % 128 > 30 && x % 128 < 100 && y % 100 > 30 && y % 100 < 80) return Rgb(170, 120, 80);
  return Rgb(60 + (x / 128) * 8, 140, 60);
}

class WeatherGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(window, "weather"));
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_StartEngine(vex, window));
    AddLogics(&vex);
    g_pTownEngine = &vex;
    for (int n = 1; n <= 3; ++n) {
      PaintNew("GAME_SPECIALFX_RAIN", n, 4, 20, [](int, int y) { return Rgb(170, 190, 255 - y * 2); });
      PaintNew("GAME_SPECIALFX_SNOWFLAKES", n, 6, 6, [](int x, int y) { return Rgb(250, 250, 245 - 5 * (x + y)); });
    }
    PaintNew("MAP", 0, 1024, 768, MapAt);
    CSprite* map = vex.GetDynamicMgr()->AddSprite(1, 512, 384, -1000, "DoNothing", 0);
    ASSERT_NE(map, nullptr);
    map->SetImage("MAP", 0);
    Fen_Randomize(2024);
    g_dwGameTime = 100000;
  }
  void TearDown() override {
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    GlTestWindow_Close(window);
    g_dwGameTime = g_dwDeltaTime = 0;
    g_bStopRain = g_bStopSnow = false;
  }

  template <class F>
  void PaintNew(const char* set, int frame, int w, int h, F colourAt) {
    CImage* image = vex.GetImageMgr()->AddImage(w, h, set, frame, 0);
    ASSERT_NE(image, nullptr) << set;
    Paint(image->GetSurface()->GetSurface(), colourAt);
  }

  // Frames of 20 ms for the given time, then the whole picture of the sprites drawn.
  ImageRgba After(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 20) {
      g_dwGameTime += 20;
      g_dwDeltaTime = 20;
      CVexObj::s_timeDelta = 20;
      vex.UpdateObjects(0);
    }
    vex.DrawDynamicObjects();
    CDirectSurf* work = vex.GetPageMgr()->GetWorkPage()->GetSurface();
    const std::vector<uint32_t> page = Picture(*g_DDraw, work->GetSurface());
    ImageRgba out{1024, 768};
    for (DWORD y = 0; y < 768; ++y)
      for (DWORD x = 0; x < 1024; ++x) GoldenPicture_Put(out, x, y, page[size_t(y) * 1024 + x]);
    return out;
  }

  // Pixels outside the map area that differ from the map: drawn where nothing may show.
  static int OutsideTheMap(const ImageRgba& shot) {
    int n = 0;
    for (DWORD y = 0; y < 768; ++y) {
      if (y >= 41 && y <= 636) continue;
      for (DWORD x = 0; x < 1024; ++x) {
        const BYTE* p = shot.At(x, y);
        const uint32_t m = MapAt(int(x), int(y));
        n += p[0] != BYTE(m) || p[1] != BYTE(m >> 8) || p[2] != BYTE(m >> 16);
      }
    }
    return n;
  }

  SDL_Window* window = nullptr;
  CVex vex;
};

TEST_F(WeatherGl, RainOverTheMap) {
  ASSERT_EQ(Effects_AddRain(), kRainDrops);
  const ImageRgba shot = After(1500);
  EXPECT_EQ(OutsideTheMap(shot), 0);
  ExpectMatchesGolden(shot, "weather_rain.png", kTolerance, kEdgeShare);
}

TEST_F(WeatherGl, SnowOverTheMap) {
  ASSERT_EQ(Effects_AddSnow(), kSnowFlakes);
  const ImageRgba shot = After(1500);
  EXPECT_EQ(OutsideTheMap(shot), 0);
  ExpectMatchesGolden(shot, "weather_snow.png", kTolerance, kEdgeShare);
}

}  // namespace
