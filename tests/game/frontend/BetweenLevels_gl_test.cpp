// The travel map and the globe drawn on the OpenGL display and compared with their goldens: the map
// once level 4's route has arrived, and the globe in select-level mode.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "BetweenLevelsFixture.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "game/GlTestWindow.h"
#include "game/GoldenPicture.h"
#include "vex/PageMgr.h"

namespace {

class BetweenLevelsGl : public BetweenLevelsScreenTest {
 protected:
  void SetUp() override {
    BetweenLevelsScreenTest::SetUp();
    m_bOwnEngine = false;
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(window, "between levels"));
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_StartEngine(g_Vex, window));
    AddLogics(&g_Vex);
    g_pTownEngine = &g_Vex;
  }
  void TearDown() override {
    BetweenLevelsScreenTest::TearDown();
    g_pTownEngine = nullptr;
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    GlTestWindow_Close(window);
  }
  // The work page with the stamps and sprites of this moment.
  static ImageRgba Shot() {
    g_Vex.UpdateObjects(0);
    g_Vex.DrawFixedObjects();
    g_Vex.DrawDynamicObjects();
    CDirectSurf* work = g_Vex.GetPageMgr()->GetWorkPage()->GetSurface();
    const std::vector<uint32_t> page = Picture(*g_DDraw, work->GetSurface());
    ImageRgba shot{DWORD(work->GetWidth()), DWORD(work->GetHeight())};
    for (DWORD y = 0; y < shot.height; ++y)
      for (DWORD x = 0; x < shot.width; ++x) GoldenPicture_Put(shot, x, y, page[size_t(y) * shot.width + x]);
    return shot;
  }
  SDL_Window* window = nullptr;
};

TEST_F(BetweenLevelsGl, TravelMapAfterLevelFoursRouteMatchesItsGolden) {
  ASSERT_NO_FATAL_FAILURE(Start(4, TravelContent(), false));
  RunUntil([] { return Travel()->GetStep() == 4; });
  ASSERT_EQ(Travel()->GetStep(), 4);
  for (int t = 0; t < 48; ++t) Frame();
  // Placeholder art has flat fills and hard edges; the text's edges may move between drivers.
  ExpectMatchesGolden(Shot(), "travel_map_level4.png", 6, 0.004);
}

TEST_F(BetweenLevelsGl, GlobeInSelectLevelModeMatchesItsGolden) {
  for (int level = 1; level <= 12; ++level) g_User.SetLevelStatus(2, level, level % 3 == 0 ? 3 : 2);
  g_bGlobeSelectLevel = true;
  ASSERT_NO_FATAL_FAILURE(StartGlobe(12, TravelContent(), false));
  for (int t = 0; t < 80; ++t) Frame();
  ExpectMatchesGolden(Shot(), "globe_select_level.png", 6, 0.004);
  g_bGlobeSelectLevel = false;
}

}  // namespace
