// The composed map of a sample level on the OpenGL display in a real window: the picture with its
// buildings, and every plot's overlays over it after a construction, a damage, a listing and a
// blackout, compared with its golden picture. The level is the tests' fixture level on map 06's 24
// plots, laid over the sample archive, so the picture does not follow the career's levels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../bench/SampleLevel.h"
#include "FixtureLevels.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"
#include "game/mapview/HouseSprites.h"
#include "game/talk/TipMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "../GlTestWindow.h"
#include "../GoldenPicture.h"
#include "game/talk/MailMgr.h"

namespace {

class MapViewGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(window, "map"));
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_StartEngine(g_Vex, window));
    g_MailMgr.Term();
    g_MapPostedCommands.clear();
    const std::string error = samplelevel::Open(samplelevel::ArchivePath(ARDV_BINARY_DIR), 2, 6, FixtureLevels_Folder());
    ASSERT_EQ(error, "");
  }
  void TearDown() override {
    samplelevel::Close();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    GlTestWindow_Close(window);
  }
  // The work page as the frame left it, before the swap.
  static ImageRgba Snapshot() {
    g_Vex.UpdateObjects(1);
    g_Vex.DrawFixedObjects();
    g_Vex.DrawDynamicObjects();
    CDirectSurf* work = g_Vex.GetPageMgr()->GetWorkPage()->GetSurface();
    const std::vector<uint32_t> page = Picture(*g_DDraw, work->GetSurface());
    ImageRgba out{DWORD(work->GetWidth()), DWORD(work->GetHeight())};
    for (DWORD y = 0; y < out.height; ++y)
      for (DWORD x = 0; x < out.width; ++x) GoldenPicture_Put(out, x, y, page[size_t(y) * out.width + x]);
    return out;
  }
  static bool Shown(int plot, int row) {
    CHouseSprites* sprites = g_MapMgr.GetPlotAtIndex(plot)->GetSprites();
    CSprite* s = g_Vex.GetDynamicMgr()->GetSpriteFromBrand(sprites->GetBrand(row));
    return s && !s->IsDrawFlagSet(DRAWF_HIDDEN);
  }

  SDL_Window* window = nullptr;
};

TEST_F(MapViewGl, ASampleLevelAtWorkMatchesItsGolden) {
  ASSERT_EQ(g_MapMgr.GetNumPlots(), 24);
  const samplelevel::Script done;
  ASSERT_TRUE(samplelevel::RunScript(done));
  for (int i = 0; i < 320; ++i) ASSERT_TRUE(samplelevel::Frame(25, true));  // eight seconds: every building dark
  EXPECT_TRUE(g_MapMgr.IsBlackout());
  EXPECT_TRUE(Shown(done.construct, CHouseSprites::kConstruct));
  EXPECT_TRUE(Shown(done.damaged, CHouseSprites::kState));
  EXPECT_TRUE(Shown(done.forSale, CHouseSprites::kPrice));
  // Placeholder art has flat fills and hard edges: a few levels for the rasteriser, and a small
  // share for edges that move between drivers.
  ExpectMatchesGolden(Snapshot(), "map_view_sample_level.png", 6, 0.002);
}

}  // namespace
