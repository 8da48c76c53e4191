// A snapshot of a character's line drawn into each of the four bubble sizes (plain, highlighted
// and travel looks), on the OpenGL display in a real window, compared with its golden picture under
// tests/fixtures/golden. The bubbles are plain fills made here, so the golden follows the text
// layout and colours, not the sample art. The comparison allows for the small rasteriser and
// driver differences between FreeType and Mesa versions: a few levels per channel, and a sliver of
// anti-aliased edge pixels beyond that. ARDV_UPDATE_GOLDEN=1 rewrites the golden from this run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawGL.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"
#include "devices/display/ImageWriters.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/screenkit/Logics.h"
#include "game/play/Person.h"
#include "game/app/GameText.h"
#include "game/town/MapGlobals.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"
#include "../GlTestWindow.h"
#include "../GoldenPicture.h"
#include "game/talk/TalkFixture.h"

namespace {

constexpr int kTolerance = 24;           // levels per channel
constexpr double kEdgeShare = 0.01;      // share of pixels allowed beyond it (glyph edges)
constexpr int kW = 443, kH = 152;        // the largest bubble; each gets a cell of this size

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u; }

class PersonBubblesGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_Open(window, "bubbles"));
    ASSERT_NO_FATAL_FAILURE(GlTestWindow_StartEngine(vex, window));
    AddLogics(&vex);
    g_pTownEngine = &vex;
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false,
                                 3000),
              nullptr);
    const struct {
      int w, h;
    } sizes[] = {{268, 90}, {414, 152}, {364, 100}, {443, 92}};
    for (int size = 0; size < CPerson::kNumBubbleSizes; ++size) {
      CImage* image = vex.GetImageMgr()->AddImage(sizes[size].w, sizes[size].h,
                                                  CPerson::GetBubbleImageSetName(size), 0, 0);
      ASSERT_NE(image, nullptr);
      const int w = sizes[size].w;
      Paint(image->GetSurface()->GetSurface(), [&](int x, int y) {
        return (x < 3 || y < 3 || x >= w - 3) ? Rgb(250, 250, 250) : Rgb(40 + 20 * size, 70, 120);
      });
    }
  }
  void TearDown() override {
    g_Person.Term();
    g_FenText.Term();
    CFenFont::TermFreeTypeLibrary();
    g_pTownEngine = nullptr;
    vex.Term();
    CVex::SetSoundDeviceFactory(nullptr);
    GlTestWindow_Close(window);
  }

  // Frame 1 of every bubble set, one per row, on black.
  ImageRgba Montage() {
    ImageRgba out{DWORD(kW), DWORD(kH * CPerson::kNumBubbleSizes)};
    for (int size = 0; size < CPerson::kNumBubbleSizes; ++size) {
      CImage* image = vex.GetImageMgr()->GetImage(CPerson::GetBubbleImageSetName(size), 1);
      EXPECT_NE(image, nullptr);
      if (!image) continue;
      const std::vector<uint32_t> picture = Picture(*g_DDraw, image->GetSurface()->GetSurface());
      for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
          const uint32_t p = picture[size_t(y) * size_t(image->GetWidth()) + size_t(x)];
          GoldenPicture_Put(out, DWORD(x), DWORD(size * kH + y), p);
        }
    }
    return out;
  }

  SDL_Window* window = nullptr;
  CVex vex;
};

TEST_F(PersonBubblesGl, OneLineInEachBubbleSize) {
  const struct {
    int size, colour, fontAdj;
    const char* text;
  } lines[] = {
      {0, 0, 0, "Welcome to town! Let's build something lovely here."},
      {1, 1, 0, "Goals first: earn 5,000 and rent out three houses before the deadline. Caf\xC3\xA9 owners love it."},
      {2, 0, -100, "Sorry boss, the crew is busy on another job right now."},
      {3, 0, 0, "Next stop: the seaside. Pack your hard hat!"},
  };
  ASSERT_TRUE(g_Person.Init(1, false));
  g_Person.SetAlwaysAppear();
  for (const auto& l : lines) {
    CTalkTopic topic;
    TalkTest_MakeTopic(topic, "Golden", 0, l.size, l.colour, false, false);
    const CTalkItem line = TalkTest_Line(l.text, l.fontAdj);
    ASSERT_TRUE(g_Person.StartTalking(&topic, &line, 0, false)) << l.size;
    g_Person.StopTalking();
  }

  ExpectMatchesGolden(Montage(), "person_bubbles.png", kTolerance, kEdgeShare);
}

}  // namespace
