// The scores screen drawn through OpenGL in a real window and compared with its golden picture: a
// full local table of map 1 with the last game's row on top and its place in the table highlighted.
// The screen's pictures are plain fills made here, so the golden follows the screen's layout and
// text, not the sample art. ARDV_UPDATE_GOLDEN=1 rewrites the golden from this run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "../GlTestWindow.h"
#include "../GoldenPicture.h"
#include "base/fen/GameGlobals.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/MessageBoxScreen.h"
#include "game/app/GameMgr.h"
#include "game/app/GameText.h"
#include "game/online/HighScoreMgr.h"
#include "game/online/ScoresState.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/Logics.h"

namespace {

class ScoresScreenGl : public MessageBoxScreenTest {
 protected:
  void UseDisplay() override { ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(m_pWindow, "scores")); }
  HWND EngineWindow() override { return reinterpret_cast<HWND>(m_pWindow); }
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    if (HasFatalFailure()) return;
    m_SavedPresent = g_pfnFadesPresent;
    g_pfnFadesPresent = [](CVirtPage*, const RECT&) {};
    AddLogics(&g_Vex);
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "tahoma", false, 0, true, false,
                                 3000),
              nullptr);
    for (CHighScoreMgr* t : g_aryHighScoresAllTypes) ASSERT_TRUE(t->Init("t", 25));
    g_bRemoveInternetHighScoreTabs = false;
    g_nLevel = 1;
    g_nLastGameLocalRank = g_nLastGameDailyRank = g_nLastGameAllTimeRank = 0;
  }
  void TearDown() override {
    g_pLastGameEntry = nullptr;
    for (CHighScoreMgr& t : g_aryHighScoreMgrsRegularAll) t.Term();
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pfnFadesPresent = m_SavedPresent;
    MessageBoxScreenTest::TearDown();
    GlTestWindow_Close(m_pWindow);
  }
  // The screen's sets, each frame its own flat colour.
  static void MakeArt() {
    MakeSet("SCORES_BACKGROUND", 1024, 768, {0x403020});
    MakeSet("SCORES_LARGETABS", 1024, 45, {0x705030, 0x307050, 0x305070, 0x707030, 0x703070, 0x307070});
    MakeSet("SCORES_LARGETABHIGHLIGHTS", 164, 45, {0xA08060, 0x60A080, 0x6080A0, 0xA0A060, 0xA060A0, 0x60A0A0});
    MakeSet("SCORES_SMALLTABS", 492, 49, {0xC0B090, 0xB0C090, 0x90B0C0});
    MakeSet("SCORES_SMALLTABHIGHLIGHTS", 163, 49, {0xE0D0B0, 0xD0E0B0, 0xB0D0E0});
    MakeSet("SCORES_BUTTONS_MENU", 88, 40, {0x2050A0, 0x103070, 0x606060, 0x4080E0});
    MakeSet("SCORES_LOGO", 320, 100, {0x904020});
  }
  // The work page with the screen's table and its sprites (the logo, the menu button) of this moment.
  static ImageRgba Shot() {
    g_Vex.UpdateObjects(0);
    g_Vex.DrawFixedObjects();
    g_Vex.DrawDynamicObjects();
    const std::vector<uint32_t> page = PagePicture(WorkSurf());
    ImageRgba shot{DWORD(WorkSurf()->GetWidth()), DWORD(WorkSurf()->GetHeight())};
    for (DWORD y = 0; y < shot.height; ++y)
      for (DWORD x = 0; x < shot.width; ++x) GoldenPicture_Put(shot, x, y, page[size_t(y) * shot.width + x]);
    return shot;
  }

  SDL_Window* m_pWindow = nullptr;
  void (*m_SavedPresent)(CVirtPage*, const RECT&) = nullptr;
};

TEST_F(ScoresScreenGl, FullLocalTableWithTheLastGameMatchesItsGolden) {
  MakeArt();
  CHighScoreMgr& local = g_aryHighScoresLocal[0];
  const char* names[] = {"Ann", "Bartholomew", "Cy", "Dee", "Wilhelmina", "Fenwick-Ashford"};
  for (int i = 0; i < 22; ++i) {
    char guid[16];
    std::snprintf(guid, sizeof guid, "g%02d", i);
    ASSERT_TRUE(local.AddEntry(names[i % 6], 61000 + 47500 * i, 3 + 2 * i, 950 + 1231 * i, guid, "inst", 0, 0, 0,
                               false, 0, 0));
  }
  g_pLastGameEntry = local.GetEntryAtIndex(4);
  ASSERT_TRUE(g_StateMgr.SetState(kScoresStateID));
  auto* screen = dynamic_cast<CScoresState*>(g_StateMgr.GetCurState());
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(CScoresState::kLocal, screen->GetKindTab());
  screen->DisplayScoresNormal(false);
  EXPECT_TRUE(screen->IsLastGameRowDrawn());
  EXPECT_EQ(5, screen->GetHighlightedRow());
  EXPECT_EQ(20, screen->GetDrawnRows());
  // Flat fills and hard edges; only the text's anti-aliased edges may move between drivers.
  ExpectMatchesGolden(Shot(), "scores_local_full.png", 6, 0.004);
}

}  // namespace
