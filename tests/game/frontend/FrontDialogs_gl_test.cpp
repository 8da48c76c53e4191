// The options dialog, the profile list and a page of the level chooser drawn through OpenGL in a
// real window and compared, as presented on the screen, with their goldens. Every picture is a flat
// fill made here with a notch that tells the pieces apart, so the goldens follow the dialogs'
// layout (and the profile names' text), not the sample art. ARDV_UPDATE_GOLDEN=1 rewrites them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../GlTestWindow.h"
#include "../GoldenPicture.h"
#include "base/fen/GameGlobals.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/MessageBoxScreen.h"
#include "game/app/GameMgr.h"
#include "game/app/User.h"
#include "game/frontend/LevelState.h"
#include "game/frontend/OptionsState.h"
#include "game/frontend/UserListState.h"
#include "game/screenkit/Fades.h"
#include "game/screenkit/Logics.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/PageMgr.h"
#include "vex/VexSoundMgr.h"

namespace {

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }

// Frame n of the set, w x h, one colour with a dark notch at its lower left (so a frame placed
// upside down or shifted shows) and see-through corners.
void MakeFrame(const char* name, int n, int w, int h, uint32_t colour) {
  CImage* frame = g_Vex.GetImageMgr()->AddImage(w, h, name, n, 0);
  ASSERT_NE(frame, nullptr) << name << " " << n;
  const int notch = std::clamp(std::min(w, h) / 5, 2, 8);
  Paint(frame->GetSurface()->GetSurface(), [&](int x, int y) -> uint32_t {
    if ((x < 2 || x >= w - 2) && (y < 2 || y >= h - 2)) return 0;
    if (x >= 3 && x < 3 + notch && y >= h - 3 - notch && y < h - 3) return Rgb(20, 20, 20);
    return colour;
  });
}

// A button's four looks: normal, pressed, disabled, hover.
void MakeButton(const char* name, int w, int h, int r, int g, int b) {
  g_Vex.GetImageMgr()->RemoveImageSet(name);
  MakeFrame(name, 1, w, h, Rgb(r, g, b));
  MakeFrame(name, 2, w, h, Rgb(r / 2, g / 2, b / 2));
  MakeFrame(name, 3, w, h, Rgb(110, 110, 110));
  MakeFrame(name, 4, w, h, Rgb((r + 255) / 2, (g + 255) / 2, (b + 255) / 2));
}

class FrontDialogsGl : public MessageBoxScreenTest {
 protected:
  void UseDisplay() override { ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(m_pWindow, "front dialogs")); }
  HWND EngineWindow() override { return reinterpret_cast<HWND>(m_pWindow); }
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    if (HasFatalFailure()) return;
    m_pfnPresent = g_pfnFadesPresent;
    g_pfnFadesPresent = [](CVirtPage*, const RECT&) {};
    AddLogics(&g_Vex);
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Primary", false, 0, true, false,
                                 3000),
              nullptr);
    m_nMaster = CSoundMgr::GetMasterVolume();
    m_nMusic = g_nMusicVolume;
    m_bServerOff = g_bDisableRecordsServerCommunications;
    m_nTrack = g_nTrack;
    m_nLevel = g_nLevel;
    g_UserMgr.Init();
    g_User.Term();
    // The title below shows a dark, even screen.
    for (CDirectSurf* page : {BackSurf(), WorkSurf()}) page->Fill(Rgb(50, 60, 70));
    MakeButton("GAME_BUTTONS_OK", 108, 40, 40, 150, 60);
    MakeButton("GAME_BUTTONS_CANCEL", 108, 40, 170, 50, 40);
  }
  void TearDown() override {
    while (g_StateMgr.ExistSaveState()) g_StateMgr.PopState();
    CSoundMgr::SetMasterVolume(m_nMaster);
    g_nMusicVolume = m_nMusic;
    g_bDisableRecordsServerCommunications = m_bServerOff;
    g_nTrack = m_nTrack;
    g_nLevel = m_nLevel;
    g_UserMgr.Init();
    g_User.Term();
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pfnFadesPresent = m_pfnPresent;
    MessageBoxScreenTest::TearDown();
    GlTestWindow_Close(m_pWindow);
  }
  static void Frame() {
    g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  }
  // The picture on the screen after the last present.
  static ImageRgba Screen() {
    const std::vector<uint32_t> screen =
        Picture(*g_DDraw, g_Vex.GetPageMgr()->GetViewPage()->GetSurface()->GetSurface());
    ImageRgba shot{1024, 768};
    for (DWORD y = 0; y < shot.height; ++y)
      for (DWORD x = 0; x < shot.width; ++x) GoldenPicture_Put(shot, x, y, screen[size_t(y) * shot.width + x]);
    return shot;
  }

  SDL_Window* m_pWindow = nullptr;
  void (*m_pfnPresent)(CVirtPage*, const RECT&) = nullptr;
  int m_nMaster = 100, m_nMusic = 100, m_nTrack = 0, m_nLevel = 0;
  bool m_bServerOff = false;
};

// The options dialog's pictures; the slider's track is a thin bar under a taller knob, as in the
// sample art.
void MakeOptionsArt() {
  g_Vex.GetImageMgr()->RemoveImageSet("GAME_MESSAGEBOXES");
  for (int f = 1; f <= 3; ++f) MakeFrame("GAME_MESSAGEBOXES", f, 400, 300, Rgb(90, 90, 90));
  MakeFrame("GAME_MESSAGEBOXES", 4, 520, 440, Rgb(40, 70, 130));
  // The check boxes: empty, ticked, disabled, flashing.
  MakeFrame("GAME_CHECKBOXES", 1, 24, 24, Rgb(230, 230, 230));
  MakeFrame("GAME_CHECKBOXES", 2, 24, 24, Rgb(230, 40, 40));
  MakeFrame("GAME_CHECKBOXES", 3, 24, 24, Rgb(110, 110, 110));
  MakeFrame("GAME_CHECKBOXES", 4, 24, 24, Rgb(250, 250, 120));
  MakeFrame("GAME_SLIDERKNOB", 1, 16, 24, Rgb(240, 200, 40));
  MakeFrame("GAME_SLIDERKNOB", 2, 260, 8, Rgb(20, 30, 50));
  MakeButton("GAME_BUTTONS_CLEARRECORDS", 160, 40, 150, 60, 150);
}

TEST_F(FrontDialogsGl, OptionsDialogMatchesItsGolden) {
  MakeOptionsArt();
  CSoundMgr::SetMasterVolume(80);
  g_nMusicVolume = 25;
  g_bDisableRecordsServerCommunications = true;  // the server box ticked, the full-screen one not
  ASSERT_TRUE(COptionsState::Do(true));
  ASSERT_NE(dynamic_cast<COptionsState*>(Box()), nullptr);
  Frame();
  ExpectMatchesGolden(Screen(), "options_dialog.png", 6, 0.004);
}

// A volume knob dragged left and right, frame by frame. The same drag is made twice: once as the
// game shows it, the display putting on the screen only what changed, and once with the whole
// dialog drawn afresh after every move and the whole picture shown. Each frame of the first must
// be the second's, pixel for pixel, over the dialog: a knob's old place left on the box (by the
// slider) or on the screen (by the display) shows as a difference.
TEST_F(FrontDialogsGl, DraggedVolumeKnobLeavesNoCopies) {
  MakeOptionsArt();
  constexpr WORD kLeftButton = 1;
  // Short and long moves both ways, one pixel back and forth, and past either end of the track.
  const int steps[] = {-30, -30, -45, -2, -60, 90, 4, 70, -1, 1, -250, 400, -20};
  const uint32_t under = Rgb(50, 60, 70);  // the even screen the dialog opens over
  struct Frames {
    std::vector<ImageRgba> shots;
    std::vector<int> knobs;
    RECT box{};
  };
  auto drag = [&](bool wholeRedraws) {
    Frames out;
    for (CDirectSurf* page : {BackSurf(), WorkSurf()}) page->Fill(under);
    CSoundMgr::SetMasterVolume(80);
    g_nMusicVolume = 25;
    EXPECT_TRUE(COptionsState::Do(true));
    auto* options = dynamic_cast<COptionsState*>(Box());
    if (!options) {
      ADD_FAILURE() << "no options dialog";
      return out;
    }
    Frame();
    const RECT box = out.box = options->GetBoxRect();
    const int y = box.top + 295;  // the master volume's track
    int x = box.left + 61 + 200;  // its knob at 80 of 0-100 along 252 pixels
    options->OnLButtonDown(kLeftButton, x, y);
    Deliver();
    Frame();
    for (const int step : steps) {
      x += step;
      options->OnMouseMove(kLeftButton, x, y);
      Deliver();
      Frame();
      if (wholeRedraws) {
        // What the dialog holds now, drawn from nothing: the screen under it, the box, and every
        // control over the box without the copies the controls keep of what lay under them.
        WorkSurf()->Fill(under);
        EXPECT_TRUE(options->BuildBoxSetup(true));
        CMessageBoxState::s_bResetControlBackgrounds = true;
        options->GetGuiMgr().Draw(true);
        CMessageBoxState::s_bResetControlBackgrounds = false;
        const bool was = DDrawGL_RedrawOnlyChanges(false);
        options->UpdateMBDisplay(true);
        DDrawGL_RedrawOnlyChanges(was);
      }
      out.shots.push_back(Screen());
      out.knobs.push_back(x);
    }
    options->OnLButtonUp(0, x, y);
    Deliver();
    options->OnCommand(0, kMessageBoxCancel, 0);
    Deliver();
    return out;
  };
  const unsigned patchedBefore = DDraw_Stats().patchedFrames;
  const Frames shown = drag(false);
  const unsigned patched = DDraw_Stats().patchedFrames - patchedBefore;
  const Frames whole = drag(true);
  ASSERT_EQ(shown.shots.size(), std::size(steps));
  ASSERT_EQ(whole.shots.size(), std::size(steps));
  const RECT box = shown.box;
  ASSERT_LT(box.left, box.right);
  for (size_t f = 0; f < shown.shots.size(); ++f) {
    ASSERT_EQ(shown.knobs[f], whole.knobs[f]);
    int differ = 0, firstX = -1, firstY = -1;
    for (LONG py = box.top; py < box.bottom; ++py)
      for (LONG px = box.left; px < box.right; ++px)
        if (std::memcmp(shown.shots[f].At(DWORD(px), DWORD(py)), whole.shots[f].At(DWORD(px), DWORD(py)), 3) != 0 &&
            differ++ == 0) {
          firstX = int(px);
          firstY = int(py);
        }
    EXPECT_EQ(differ, 0) << "frame " << f << ", knob at x " << shown.knobs[f] << ": first at (" << firstX << ", "
                         << firstY << ")";
  }
  // The frames as shown went through the display's redraw of only what changed.
  EXPECT_GT(patched, 0u);
}

TEST_F(FrontDialogsGl, ProfileListMatchesItsGolden) {
  for (const char* name : {"Ann", "Bartholomew", "Cy", "Wilhelmina"}) ASSERT_TRUE(g_UserMgr.AddUser(name, false));
  g_User.Copy(*g_UserMgr.GetUserAt(1));
  MakeFrame("USERLIST_DIALOG", 1, 460, 460, Rgb(60, 40, 90));
  MakeButton("USERLIST_BUTTONS_NEW", 100, 40, 40, 150, 60);
  MakeButton("USERLIST_BUTTONS_DELETE", 100, 40, 170, 50, 40);
  MakeButton("USERLIST_BUTTONS_ACCEPT", 100, 40, 40, 90, 170);
  for (int i = 0; i < 5; ++i) MakeButton(("USERLIST_BUTTONS_USER" + std::to_string(i)).c_str(), 360, 40, 0, 0, 0);
  const struct {
    const char* colour;
    int r, g, b;
  } bars[] = {{"WHITE", 235, 235, 225}, {"ORANGE", 220, 120, 30}};
  for (const auto& bar : bars)
    for (const char* part : {"TOP", "MID", "BOT"}) {
      const std::string name = std::string("USERLIST_BARS_") + bar.colour + "_" + part;
      // Each part its own shade, so a bar of the wrong place shows.
      const int shade = part[0] == 'T' ? 0 : part[0] == 'M' ? 20 : 40;
      MakeButton(name.c_str(), 360, 40, bar.r - shade, bar.g - shade, bar.b);
    }
  ASSERT_TRUE(CUserListState::Do(true));
  ASSERT_NE(dynamic_cast<CUserListState*>(Box()), nullptr);
  Frame();
  // The names are anti-aliased text: their edges may move between FreeType versions.
  ExpectMatchesGolden(Screen(), "profile_list.png", 6, 0.004);
}

TEST_F(FrontDialogsGl, LevelChooserPageMatchesItsGolden) {
  g_nTrack = 2;
  g_nLevel = 7;  // page 2: levels 6 to 10
  g_User.SetLevelStatus(2, 6, 2);
  g_User.SetLevelStatus(2, 7, 3);
  g_User.SetLevelStatus(2, 8, 1);
  MakeFrame("LEVEL_DIALOG", 0, 560, 500, Rgb(120, 90, 50));
  MakeFrame("LEVEL_DIALOG", 1, 560, 500, Rgb(255, 0, 255));  // the working copy, overwritten per page
  const uint32_t statusColours[] = {Rgb(90, 90, 90), Rgb(240, 220, 60), Rgb(60, 200, 80), Rgb(250, 140, 20)};
  for (int s = 0; s <= 3; ++s) MakeFrame("LEVEL_STATUS", s, 40, 40, statusColours[s]);
  MakeFrame("LEVEL_HEADERS", 2, 400, 40, Rgb(200, 60, 60));
  for (int n = 1; n <= 12; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "LEVEL_BUTTONS_LEVEL%02i", n);
    MakeButton(name, 200, 56, 30 + 15 * n, 80, 200 - 10 * n);
  }
  MakeButton("LEVEL_BUTTONS_CLOSE", 108, 40, 170, 50, 40);
  MakeButton("LEVEL_BUTTONS_PREVIOUS", 108, 40, 40, 150, 60);
  MakeButton("LEVEL_BUTTONS_NEXT", 108, 40, 40, 90, 170);
  ASSERT_TRUE(CLevelState::Do(512, 320));
  ASSERT_EQ(CLevelState::GetCurPage(), 2);
  // The dialog fades in on the game clock, its buttons on the engine's: both run to the end.
  for (const DWORD start = SDL_GetTicks(); CLevelState::GetSubState() != 3 && SDL_GetTicks() - start < 30000;) {
    g_dwGameTime += 25;
    Frame();
    SDL_Delay(10);
  }
  ASSERT_EQ(CLevelState::GetSubState(), 3);
  const DWORD start = SDL_GetTicks();
  while (SDL_GetTicks() - start < 900) {
    g_dwGameTime += 25;
    Frame();
    SDL_Delay(20);
  }
  Frame();
  ExpectMatchesGolden(Screen(), "level_chooser_page2.png", 6, 0.004);
}

}  // namespace
