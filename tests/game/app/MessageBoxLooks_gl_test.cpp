// Snapshots of every look of the message box drawn through OpenGL in a real window, compared
// with the golden pictures under tests/fixtures/golden. The pictures are made here from plain
// fills so that the goldens follow the box code, not the sample art. ARDV_UPDATE_GOLDEN=1
// rewrites the goldens from this run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "devices/display/DDrawGL.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/MessageBoxScreen.h"
#include "game/app/GameText.h"
#include "../GlTestWindow.h"

namespace {

// Paints image sets from plain fills, opens a box through CMessageBoxState::Do, and checks the
// box's part of the back page against a PNG. The tests share one round: Open, Frame to draw,
// Snapshot, Compare, then Close. Snapshot and Close work on the box that is open now, so a box has
// to be closed before the next one is opened. The fixture lays a window, fonts and these sets on
// MessageBoxScreenTest, and the golden pictures depend on the colours, fonts and sizes set there.
constexpr int kId = 42064;
constexpr int kTolerance = 4;  // levels per channel: rasteriser rounding

// Red sits in the low byte and alpha is full: Rgb(200, 170, 60) is 0xFF3CAAC8. The parts are not
// masked, so they have to stay within 0 to 255.
uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }
constexpr uint32_t kClear = 0;  // see-through

// Frames 1..count of the set, w x h, painted by colour(frame, x, y).
void MakeFrames(const char* name, int w, int h, int count, const std::function<uint32_t(int, int, int)>& colour) {
  CImageMgr* images = g_Vex.GetImageMgr();
  // Drops a set of the same name first, as a test may make one again while its frames from the
  // last pass are still there.
  images->RemoveImageSet(name);
  for (int n = 1; n <= count; ++n) {
    CImage* frame = images->AddImage(w, h, name, n, 0);
    ASSERT_NE(frame, nullptr) << name << " " << n;
    Paint(frame->GetSurface()->GetSurface(), [&](int x, int y) { return colour(n, x, y); });
  }
}

// A button: a base colour per look, a light rim, see-through corners and a notch whose place
// tells the buttons apart.
void MakeButton(const char* name, int r, int g, int b, int notch) {
  MakeFrames(name, 108, 40, 4, [=](int frame, int x, int y) {
    // The 3 by 3 corners are tested before the rim; the other way round the rim would paint over
    // them.
    if ((x < 3 || x > 104) && (y < 3 || y > 36)) return kClear;
    if (x < 2 || x > 105 || y < 2 || y > 37) return Rgb(240, 240, 220);
    if (y > 28 && x >= notch && x < notch + 6) return Rgb(20, 20, 20);
    // Frame 1 takes the default. For the OK colour 40, 150, 60, pressed halves it to 20, 75, 30
    // and hilited goes halfway to white, 147, 202, 157.
    switch (frame) {
      case 2: return Rgb(r / 2, g / 2, b / 2);                               // pressed
      case 3: return Rgb(110, 110, 110);                                     // disabled
      case 4: return Rgb((r + 255) / 2, (g + 255) / 2, (b + 255) / 2);     // hilited
      default: return Rgb(r, g, b);
    }
  });
}

class MessageBoxLooksTest : public MessageBoxScreenTest {
 protected:
  void UseDisplay() override {
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(m_pWindow, "message box"));
  }
  HWND EngineWindow() override { return reinterpret_cast<HWND>(m_pWindow); }
  void SetUp() override {
    MessageBoxScreenTest::SetUp();
    // A failed ASSERT in the base's SetUp returns only from there, so the failure is looked up
    // before fonts and images are built on it.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "Title", false, 0, true,
                                 false, 3000),
              nullptr);
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Primary", false, 0, true, false,
                                 3000),
              nullptr);
    // A blue box with a gold rim and see-through corners over a dark screen.
    MakeFrames("GAME_MESSAGEBOXES", 400, 300, 1, [](int, int x, int y) {
      if ((x < 8 || x > 391) && (y < 8 || y > 291)) return kClear;
      if (x < 5 || x > 394 || y < 5 || y > 294) return Rgb(200, 170, 60);
      // The shade changes with the height, from about 30, 40, 90 at the top to 59, 88, 162 at row
      // 290, so a picture shifted up or down shows.
      return Rgb(30 + y / 10, 40 + y / 6, 90 + y / 4);
    });
    MakeButton("GAME_BUTTONS_OK", 40, 150, 60, 10);
    MakeButton("GAME_BUTTONS_CANCEL", 170, 50, 40, 30);
    MakeButton("GAME_BUTTONS_YES", 30, 130, 140, 50);
    MakeButton("GAME_BUTTONS_NO", 130, 50, 140, 70);
    WorkSurf()->Fill(Rgb(40, 40, 40));
  }
  // Fonts go before the FreeType library they were loaded with, and the window goes last, after
  // the base has finished its own clean-up.
  void TearDown() override {
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    MessageBoxScreenTest::TearDown();
    GlTestWindow_Close(m_pWindow);
  }

  static bool Open(int b1, int b2, int b3, int b4, const char* title = "Notice", bool titleIsImage = false) {
    return CMessageBoxState::Do(kId, title, "The town hall opens at nine. Bring the deeds to the second floor.", b1,
                                b2, b3, b4, titleIsImage, 16, false);
  }
  // Escape (27) just posts the answer; Deliver carries it out. The box must be gone, because Do
  // refuses a new one while another is open.
  void Close() {
    g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnKeyDown(27, 0); });
    Deliver();
    ASSERT_EQ(Box(), nullptr);
  }
  static void Frame() {
    g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnUpdate(); });
  }

  // The box's rectangle of the back page as a picture.
  static ImageRgba Snapshot() {
    const RECT box = Box()->GetBoxRect();
    // Pixels come row by row for the whole page, so (x, y) is at y * pageWidth + x; red is the low
    // byte, as in Rgb.
    const std::vector<uint32_t> page = PagePicture(BackSurf());
    const int pageWidth = BackSurf()->GetWidth();
    ImageRgba out{DWORD(box.right - box.left), DWORD(box.bottom - box.top)};
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        const uint32_t p = page[size_t(y) * pageWidth + x];
        BYTE* o = out.At(DWORD(x - box.left), DWORD(y - box.top));
        o[0] = BYTE(p);
        o[1] = BYTE(p >> 8);
        o[2] = BYTE(p >> 16);
        o[3] = 255;
      }
    return out;
  }

  // Writes the snapshot to the build folder and compares it with its golden picture.
  static void Compare(const std::string& name, const ImageRgba& shot) {
    std::vector<BYTE> png;
    ASSERT_TRUE(ImageWrite_Png(shot, PngKind::Rgb, false, png));
    const std::filesystem::path snapshots = std::filesystem::path(ARDV_BINARY_DIR) / "snapshots";
    std::filesystem::create_directories(snapshots);
    const std::filesystem::path snapshot = snapshots / ("messagebox_" + name + ".png");
    const std::filesystem::path golden =
        std::filesystem::path(ARDV_FIXTURES_DIR) / "golden" / ("messagebox_" + name + ".png");
    // Written before the comparison, so a failing run leaves its picture to look at.
    WriteFile(snapshot, png);
    // Just the value 1 updates. That run returns without comparing, so its pass says nothing about
    // a match.
    const char* update = std::getenv("ARDV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      WriteFile(golden, png);
      return;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "no golden " << golden << " for snapshot " << snapshot
                    << " (ARDV_UPDATE_GOLDEN=1 makes it)";
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CxImage expected(bytes.data(), DWORD(bytes.size()), CxImage::kFormatPng);
    ASSERT_TRUE(expected.IsValid()) << golden;
    // Sizes have to agree before the loop, which asks the golden for pixels by the shot's width
    // and height.
    ASSERT_EQ(expected.GetWidth(), shot.width) << snapshot;
    ASSERT_EQ(expected.GetHeight(), shot.height) << snapshot;
    int differing = 0;
    for (DWORD y = 0; y < shot.height; ++y)
      for (DWORD x = 0; x < shot.width; ++x) {
        // CxImage counts rows from the bottom: in a 300-row picture, row 0 of the shot is row 299
        // there.
        const RGBQUAD e = expected.GetPixelColor(long(x), long(shot.height - 1 - y));
        const BYTE* a = shot.At(x, y);
        if (std::abs(a[0] - e.rgbRed) > kTolerance || std::abs(a[1] - e.rgbGreen) > kTolerance ||
            std::abs(a[2] - e.rgbBlue) > kTolerance)
          ++differing;
      }
    EXPECT_EQ(differing, 0) << "snapshot " << snapshot << " differs from " << golden << " in " << differing
                            << " pixels";
  }
  static void WriteFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
  }

  SDL_Window* m_pWindow = nullptr;
};

TEST_F(MessageBoxLooksTest, ButtonLayouts) {
  struct Look {
    const char* name;
    int b1, b2, b3, b4;
  } looks[] = {
      {"ok", kMessageBoxOK, 0, 0, 0},
      {"yesno", kMessageBoxYes, kMessageBoxNo, 0, 0},
      {"three", kMessageBoxYes, kMessageBoxNo, kMessageBoxCancel, 0},
      {"four", kMessageBoxOK, kMessageBoxYes, kMessageBoxNo, kMessageBoxCancel},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    ASSERT_TRUE(Open(look.b1, look.b2, look.b3, look.b4));
    Frame();
    Compare(look.name, Snapshot());
    Close();
  }
}

TEST_F(MessageBoxLooksTest, TitleAsTextOrHeaderPicture) {
  // The header picture of frame 1: a striped banner, and a plainer default one.
  MakeFrames("HEADER_TOWNHALL", 220, 60, 1, [](int, int x, int y) {
    // Squares of 20 pixels alternate: (0, 0) gives an even sum and the yellow, (20, 0) an odd one
    // and the orange.
    return (x / 20 + y / 20) % 2 ? Rgb(230, 120, 40) : Rgb(250, 200, 90);
  });
  struct Look {
    const char* name;
    const char* title;
    bool image;
    bool withDefault;
  } looks[] = {
      {"title_text", "Town hall", false, true},
      {"header_found", "HEADER_TOWNHALL", true, true},
      {"header_default", "HEADER_MISSING", true, true},
      {"header_gametitle", "HEADER_MISSING", true, false},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    // HEADER_MISSING is opened with the default set and again without it, so the set must really
    // be removed for the last row; the earlier passes left it behind.
    if (look.withDefault)
      MakeFrames("GAME_MESSAGEBOXHEADERS_DEFAULT", 180, 50, 1,
                 [](int, int x, int) { return x % 12 < 6 ? Rgb(60, 170, 180) : Rgb(40, 120, 130); });
    else
      g_Vex.GetImageMgr()->RemoveImageSet("GAME_MESSAGEBOXHEADERS_DEFAULT");
    ASSERT_TRUE(Open(kMessageBoxOK, 0, 0, 0, look.title, look.image));
    Frame();
    Compare(look.name, Snapshot());
    Close();
  }
}

TEST_F(MessageBoxLooksTest, HilitedAndPressedButtons) {
  ASSERT_TRUE(Open(kMessageBoxYes, kMessageBoxNo, 0, 0));
  // YES stands at x 448, NO at 576, both at y 496.
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnMouseMove(0, 448, 496); });
  Frame();
  Compare("hilited", Snapshot());
  // The pointer leaves YES for NO before the press, and no release follows: a release on the
  // button would answer the box before the snapshot.
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnMouseMove(0, 576, 496); });
  g_StateMgr.CallCurState([](CFenGameState& s) { return s.OnLButtonDown(1, 576, 496); });
  Frame();
  Compare("pressed", Snapshot());
  Close();
}

}  // namespace
