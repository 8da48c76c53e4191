// The play screen in a window the player has resized: the picture is scaled into the window, and
// every click lands where it is drawn, the bottom bar's tabs (which follow the pointer between
// events) as much as the buttons (which take the click's own position).
#include <string>

#include "game/bar/Bar.h"
#include "game/bar/BarTab.h"
#include "game/play/PlayState.h"
#include "game/walk/GameWalk.h"

namespace resize_walk {
namespace {

constexpr DWORD kPlay = 4, kCampaigns = 52;
constexpr int kPlayCareer = 24201, kIntroContinue = 19501;
constexpr int kPlaying = 2;

class ResizeWalk : public GameWalk {
 protected:
  void SetUp() override {
    GameWalk::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartAtTheTitle());
  }

  // The window given its new size, once the display has answered.
  void Resize(int width, int height) {
    SDL_Window* window = app.GetGameWnd()->GetSdlWindow();
    SDL_SetWindowSize(window, width, height);
    FramesUntil(
        [&] {
          int w = 0, h = 0;
          SDL_GetWindowSize(window, &w, &h);
          return w == width && h == height;
        },
        100);
    Frames(5);
  }
  // The window pixel that shows the picture's pixel (x, y): the picture scaled to the window's
  // tighter side and centred.
  void PictureToWindow(int& x, int& y) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(app.GetGameWnd()->GetSdlWindow(), &ww, &wh);
    int w = ww, h = wh;
    if (int64_t(ww) * kFenPictureHeight <= int64_t(wh) * kFenPictureWidth)
      h = int(int64_t(kFenPictureHeight) * ww / kFenPictureWidth);
    else
      w = int(int64_t(kFenPictureWidth) * wh / kFenPictureHeight);
    x = (ww - w) / 2 + int((2 * int64_t(x) + 1) * w / (2 * kFenPictureWidth));
    y = (wh - h) / 2 + int((2 * int64_t(y) + 1) * h / (2 * kFenPictureHeight));
  }
  // A click on the picture's point (x, y) as the mouse makes it in the window: the pointer moved
  // there, then pressed and released.
  void ClickOnPicture(int x, int y) {
    PictureToWindow(x, y);
    int left = 0, top = 0;
    SDL_GetWindowPosition(app.GetGameWnd()->GetSdlWindow(), &left, &top);
    SDL_WarpMouseGlobal(left + x, top + y);
    hands.Click(x, y);
  }
  bool OpenTab(int type) {
    CBarTab* tab = g_Bar.GetTab(type);
    for (int tries = 0; tab && tries < 3 && g_Bar.GetCurrentTabType() != type; ++tries) {
      ClickOnPicture(tab->GetHeaderX(), tab->GetHeaderY());
      Frames(8);
    }
    return g_Bar.GetCurrentTabType() == type;
  }
};

TEST_F(ResizeWalk, TheBottomBarsTabsOpenByClicksAtEveryWindowSize) {
  ASSERT_NO_FATAL_FAILURE(NewProfileFromTheTitle("Kim"));
  // The main career, whose bar has every tab open from its first level.
  ASSERT_TRUE(Press(kPlayCareer));
  ASSERT_TRUE(Reach(kCampaigns));
  Frames(40);
  ASSERT_NO_FATAL_FAILURE(ClickPlayOnTrackColumn(1));
  ASSERT_TRUE(Reach(kPlay, 1500));
  ASSERT_TRUE(FramesUntil([] { return ButtonFor(kIntroContinue) != nullptr; }, 600));
  Frames(60);
  ASSERT_TRUE(Press(kIntroContinue));
  ASSERT_TRUE(FramesUntil([] { return SubState() == kPlaying; }, 600)) << "sub-state " << SubState();
  Frames(20);

  // Wider than tall, taller than wide, and the picture's own size.
  const struct {
    int width, height;
  } sizes[] = {{800, 600}, {1024, 500}, {640, 720}, {1024, 768}};
  const int tabs[] = {kBarTabWorkers, kBarTabMaterials, kBarTabTechs, kBarTabMoney};
  for (const auto& size : sizes) {
    Resize(size.width, size.height);
    for (int type : tabs) {
      CBarTab* tab = g_Bar.GetTab(type);
      ASSERT_NE(tab, nullptr) << type;
      EXPECT_FALSE(tab->IsLocked()) << type;
      EXPECT_TRUE(OpenTab(type)) << "tab " << type << " at " << size.width << "x" << size.height << "; open is "
                                 << g_Bar.GetCurrentTabType();
    }
    ASSERT_EQ(kPlay, Current());
  }
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
}  // namespace resize_walk
