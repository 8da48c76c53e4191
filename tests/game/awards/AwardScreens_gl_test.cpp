// The ceremony and cabinet screens pushed over a plain play screen on the OpenGL display in a real
// window, stepped through game time: the award is given when the trophy lands, the screen posts
// its end once and pops, keys during the fade-out change nothing, and the cabinet's close gate.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fen/GameGlobals.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "game/screenkit/Logics.h"
#include "game/awards/AwardGiveState.h"
#include "game/awards/AwardMgr.h"
#include "game/awards/AwardViewState.h"
#include "game/bar/Bar.h"
#include "game/play/Person.h"
#include "game/app/StateMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Logic.h"
#include "vex/PageMgr.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "../GlTestWindow.h"
#include "../GoldenPicture.h"

extern CVex g_Vex;

namespace {

constexpr DWORD kPlayStateID = 4;

class AwardScreensGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(window, "awards"));
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_StartEngine(g_Vex, window));
    AddLogics(&g_Vex);
    ASSERT_TRUE(WinMessage_Init());
    WinMessage_SetApplicationHandler([this](const WinEvent& e) {
      if (e.message != WM_COMMAND) return true;
      const int id = int(e.wParam & 0xFFFF);
      commands.push_back(id);
      if (CFenGameState* state = g_StateMgr.GetCurState()) state->OnCommand(0, DWORD(id), LONG(e.lParam));
      return true;
    });
    ASSERT_TRUE(g_AwardMgr.Init());
    ASSERT_TRUE(g_StateMgr.SetState(kPlayStateID));
    g_dwGameTime = 1000;
    // The engine's own time (the buttons' fades run on it) follows the game clock the test steps,
    // so the pictures do not depend on how fast this machine draws the frames.
    CVex::SetClock([] { return g_dwGameTime; });
    CVexObj::s_timeCur = g_dwGameTime;
    CVexObj::s_timeDelta = 0;
  }
  void TearDown() override {
    CVex::SetClock(nullptr);
    g_StateMgr.Term();
    g_AwardMgr.Term();
    g_Bar.ClearIgnoreMouseEvents();
    WinMessage_SetApplicationHandler({});
    WinMessage_Term();
    g_Vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    GlTestWindow_Close(window);
  }

  // Frames first..last of a set, each a flat fill (its own shade per frame) with a dark border, so
  // the snapshots show where each picture lands and which frame it shows.
  static void AddFrames(const char* set, int first, int last, int w, int h, uint32_t colour = 0x808080) {
    for (int frame = first; frame <= last; ++frame) {
      CImage* image = g_Vex.GetImageMgr()->AddImage(w, h, set, frame, 0);
      ASSERT_NE(image, nullptr) << set;
      const uint32_t shade = (colour + 0x101010u * uint32_t(frame % 4)) | 0xFF000000u;
      Paint(image->GetSurface()->GetSurface(), [&](int x, int y) {
        return x < 2 || y < 2 || x >= w - 2 || y >= h - 2 ? 0xFF202020u : shade;
      });
    }
  }
  // The screen as the overlay composes it: the main engine's picture and sprites, then its own.
  static ImageRgba Snapshot(CAwardOverlayState* overlay) {
    g_Vex.DrawFixedObjects();
    g_Vex.DrawDynamicObjects();
    overlay->GetSecVex().DrawDynamicObjects();
    CDirectSurf* back = g_Vex.GetPageMgr()->GetWorkPage()->GetSurface();
    const std::vector<uint32_t> page = Picture(*g_DDraw, back->GetSurface());
    ImageRgba out{DWORD(back->GetWidth()), DWORD(back->GetHeight())};
    for (DWORD y = 0; y < out.height; ++y)
      for (DWORD x = 0; x < out.width; ++x) {
        const uint32_t p = page[size_t(y) * out.width + x];
        GoldenPicture_Put(out, x, y, p);
      }
    return out;
  }
  static void CompareGolden(const std::string& name, const ImageRgba& shot) { ExpectMatchesGolden(shot, name + ".png"); }
  // Frames of game time of 10 ms, each a screen update and its posted commands.
  void Step(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 10) {
      g_dwGameTime += 10;
      if (CFenGameState* state = g_StateMgr.GetCurState()) state->OnUpdate();
      WinMessage_PumpPosted();
    }
  }
  int Count(int command) const {
    int n = 0;
    for (int c : commands) n += c == command;
    return n;
  }

  // The screen's own pictures, and the game's shared ones when they are not there yet.
  void AddCeremonyPictures() {
    AddFrames("AWARDGIVE_DIALOG", 0, 1, 450, 300, 0x6A4A2A);
    AddFrames("AWARDGIVE_AWARD05", 1, 12, 96, 96);
    if (!g_Vex.GetImageMgr()->ExistImageSet("GAME_BUTTONS_CONTINUE")) AddFrames("GAME_BUTTONS_CONTINUE", 1, 4, 108, 40);
    if (!g_Vex.GetImageMgr()->ExistImageSet("GAME_PARTICLES_SPARKLE")) AddFrames("GAME_PARTICLES_SPARKLE", 1, 4, 12, 12);
  }
  void AddCabinetPictures() {
    AddFrames("AWARDVIEW_DIALOG", 0, 1, 972, 560, 0x2A4A6A);
    for (int id = 1; id <= 24; ++id) AddFrames(("AWARDVIEW_AWARD" + std::string(id < 10 ? "0" : "") + std::to_string(id)).c_str(), 1, 2, 120, 90);
    for (const char* set : {"AWARDVIEW_BUTTONS_CLOSE", "AWARDVIEW_BUTTONS_PREVIOUS", "AWARDVIEW_BUTTONS_NEXT"})
      AddFrames(set, 1, 4, 108, 40);
  }
  // The picture the cabinet's cell of the award's set shows, or null when no cell shows that set.
  static const CImage* CellImage(CAwardViewState* cabinet, const char* set) {
    CDynamicMgr* sprites = cabinet->GetSecVex().GetDynamicMgr();
    const CImageSet* wanted = g_Vex.GetImageMgr()->GetImageSet(set);
    for (CDynamic* d = sprites->GetFirstSprite(); d; d = sprites->GetNextSprite()) {
      auto* s = static_cast<CSprite*>(d);
      if (s->GetImageSet() == wanted) return s->GetImage();
    }
    return nullptr;
  }

  SDL_Window* window = nullptr;
  std::vector<int> commands;
};

TEST_F(AwardScreensGl, TheCeremonyGivesTheAwardAtLandingAndPopsOnce) {
  AddCeremonyPictures();
  ASSERT_TRUE(CAwardGiveState::Do(5));
  EXPECT_EQ(kAwardGiveStateID, g_StateMgr.GetCurStateID());
  EXPECT_FALSE(CAwardGiveState::Do(6));  // one overlay at a time
  EXPECT_FALSE(CAwardViewState::Do(512, 323));
  EXPECT_TRUE(g_Bar.IsIgnoringMouseEvents());
  Step(2500);
  auto* state = static_cast<CAwardGiveState*>(g_StateMgr.GetCurState());
  EXPECT_EQ(CAwardCeremony::kRead, state->GetCeremony().GetSubState());
  // The dialog's behaviour runs the ceremony and shows where it stands; the trophy has its own.
  CDynamicMgr* sprites = state->GetSecVex().GetDynamicMgr();
  CSprite* dialog = sprites->GetSpriteFromID(6801, "AwardGiveDialogLogic");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(48003u, dialog->GetLogic()->GetState());
  CSprite* trophy = sprites->GetSpriteFromID(6802, "AwardGiveTrophyLogic");
  ASSERT_NE(trophy, nullptr);
  EXPECT_EQ(5u, trophy->GetLogic()->GetState());
  EXPECT_EQ(trophy->GetImage(), g_Vex.GetImageMgr()->GetImage("AWARDGIVE_AWARD05", 1));
  Step(500);  // the sparkles have gone
  CompareGolden("award_ceremony_reading", Snapshot(state));

  state->OnKeyDown(32, 0);  // Space is Continue
  WinMessage_PumpPosted();
  Step(740);
  EXPECT_FALSE(g_AwardMgr.IsAwardAwarded(5));
  state->OnKeyDown(13, 0);  // a key during the fade-out changes nothing
  Step(20);
  EXPECT_TRUE(g_AwardMgr.IsAwardAwarded(5));
  EXPECT_EQ(1, g_AwardMgr.GetNumAwardsAwarded());
  Step(1000);
  EXPECT_EQ(1, Count(kAwardOverlayDoneCommand));
  EXPECT_EQ(kPlayStateID, g_StateMgr.GetCurStateID());
  EXPECT_FALSE(g_Bar.IsIgnoringMouseEvents());
  Step(500);
  EXPECT_EQ(1, Count(kAwardOverlayDoneCommand));
}

TEST_F(AwardScreensGl, TheCabinetClosesOnlyOnceShown) {
  AddCabinetPictures();
  g_AwardMgr.SetAwarded(8);
  g_AwardMgr.SetAwarded(17);
  ASSERT_TRUE(CAwardViewState::Do(512, 323));
  auto* state = static_cast<CAwardViewState*>(g_StateMgr.GetCurState());
  CSprite* dialog = state->GetSecVex().GetDynamicMgr()->GetSpriteFromID(7001, "AwardViewDialogLogic");
  ASSERT_NE(dialog, nullptr);
  g_AwardMgr.SetAwarded(22);  // given now: shown as given the next time the cabinet opens
  state->OnKeyDown(27, 0);  // Escape during the fade-in is ignored
  Step(300);
  EXPECT_FALSE(state->GetCabinet().IsClosing());
  EXPECT_EQ(12042u, dialog->GetLogic()->GetState());
  Step(3000);  // the buttons' own fade-in has ended too
  EXPECT_EQ(12052u, dialog->GetLogic()->GetState());
  CompareGolden("award_cabinet_page1", Snapshot(state));
  state->OnCommand(0, kAwardViewNextCommand, 0);
  state->OnCommand(0, kAwardViewNextCommand, 0);
  EXPECT_EQ(2, state->GetCabinet().GetPage());
  state->OnKeyDown(13, 0);
  WinMessage_PumpPosted();
  EXPECT_TRUE(state->GetCabinet().IsClosing());
  Step(840);
  EXPECT_EQ(kAwardViewStateID, g_StateMgr.GetCurStateID());
  Step(30);
  EXPECT_EQ(kPlayStateID, g_StateMgr.GetCurStateID());
  EXPECT_EQ(1, Count(kAwardOverlayDoneCommand));
}

// A sprite left with one of the overlays' behaviours when no overlay is up removes itself.
TEST_F(AwardScreensGl, TheOverlayBehavioursLeaveWithoutTheirScreen) {
  for (const char* logic : {"AwardGiveDialogLogic", "AwardGiveTrophyLogic", "AwardViewDialogLogic"}) {
    SCOPED_TRACE(logic);
    ASSERT_NE(g_Vex.GetDynamicMgr()->AddSprite(6900, 10, 10, 100, logic, 0), nullptr);
    g_Vex.UpdateObjects(0);
    EXPECT_EQ(g_Vex.GetDynamicMgr()->GetSpriteFromID(6900), nullptr);
  }
}

// Under the cabinet the advisor and the worker go on talking; under the ceremony the whole play
// screen waits, its characters too.
TEST_F(AwardScreensGl, TheCharactersGoOnUnderTheCabinetOnly) {
  AddCeremonyPictures();
  AddCabinetPictures();
  ASSERT_TRUE(g_Person.Init(1, false));
  ASSERT_TRUE(g_Worker.Init(CPerson::kWorkerId, false));
  struct Case {
    const char* what;
    bool cabinet;
  } const cases[] = {{"ceremony", false}, {"cabinet", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.cabinet ? CAwardViewState::Do(512, 323) : CAwardGiveState::Do(5));
    const int advisor = g_Person.GetMoodTime(), worker = g_Worker.GetMoodTime();
    g_dwDeltaTime = 10;
    Step(200);
    g_dwDeltaTime = 0;
    EXPECT_EQ(g_Person.GetMoodTime() - advisor, c.cabinet ? 200 : 0);
    EXPECT_EQ(g_Worker.GetMoodTime() - worker, c.cabinet ? 200 : 0);
    g_StateMgr.PopState();
    g_Bar.ClearIgnoreMouseEvents();
  }
  g_Person.Term();
  g_Worker.Term();
}

// After the display changed mode or lost its surfaces, the ceremony draws its dialog picture with
// its texts again and the cabinet its current page, now with what was given meanwhile.
TEST_F(AwardScreensGl, TheOverlaysRedrawTheirPicturesAfterTheDisplayChanged) {
  for (bool modeChange : {false, true}) {
    SCOPED_TRACE(modeChange ? "mode change" : "restore");
    // Each screen takes its pictures with it when it pops.
    AddCeremonyPictures();
    AddCabinetPictures();
    ASSERT_TRUE(CAwardGiveState::Do(5));
    auto* ceremony = static_cast<CAwardGiveState*>(g_StateMgr.GetCurState());
    CDirectSurf* dialog = g_Vex.GetImageMgr()->GetImage("AWARDGIVE_DIALOG", 1)->GetSurface();
    dialog->Fill(0);
    EXPECT_TRUE(modeChange ? ceremony->OnScreenChange() : ceremony->OnRestore());
    int clean = 0;
    for (uint32_t p : Picture(*g_DDraw, dialog->GetSurface())) clean += (p & 0xFFFFFF) == 0x6A4A2A;
    EXPECT_GT(clean, 450 * 200);
    g_StateMgr.PopState();

    ASSERT_TRUE(CAwardViewState::Do(512, 323));
    auto* cabinet = static_cast<CAwardViewState*>(g_StateMgr.GetCurState());
    Step(10);  // the cells join the engine's list
    const int award = modeChange ? 8 : 22;  // both on page 1
    g_AwardMgr.SetAwarded(award);
    char set[32];
    std::snprintf(set, sizeof set, "AWARDVIEW_AWARD%02i", award);
    EXPECT_EQ(CellImage(cabinet, set), g_Vex.GetImageMgr()->GetImage(set, 2));
    EXPECT_TRUE(modeChange ? cabinet->OnScreenChange() : cabinet->OnRestore());
    EXPECT_EQ(CellImage(cabinet, set), g_Vex.GetImageMgr()->GetImage(set, 1));
    g_StateMgr.PopState();
    g_Bar.ClearIgnoreMouseEvents();
  }
}

}  // namespace
