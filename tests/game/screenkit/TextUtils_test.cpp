// Text onto the pages and into images on the memory display device: which targets receive ink,
// refused arguments, and the transparent text image whose see-through parts follow the text.
#include "game/screenkit/TextUtils.h"
#include "game/screenkit/FenFontInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "../GameEngine.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "framework/FenTextDraw.h"
#include "game/app/GameText.h"
#include "game/town/MapGlobals.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

extern CVex g_Vex;

namespace {

constexpr RECT kBox{10, 10, 150, 50};

class TextUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameEngine_Start(160, 120);
    GameEngine_LoadPrimaryFont();
    for (bool back : {false, true}) Clear(Page(back));
  }
  void TearDown() override {
    GameEngine_UnloadFonts();
    GameEngine_Stop();
  }

  static CDirectSurf* Page(bool back) {
    CPageMgr* pages = g_Vex.GetPageMgr();
    return (back ? pages->GetBackPage() : pages->GetWorkPage())->GetSurface();
  }
  static void Clear(CDirectSurf* s) {
    RECT all{0, 0, s->GetWidth(), s->GetHeight()};
    FillColour(s->GetSurface(), &all, 0);
  }
  // Pixels whose colour is not black.
  static int Ink(CDirectSurf* s) {
    int n = 0;
    for (uint32_t p : Picture(*g_DDraw, s->GetSurface())) n += (p & 0xFFFFFF) != 0;
    return n;
  }
  static CImage* Blank(int w, int h) {
    static int made = 0;
    const std::string name = "TEXTIMAGE" + std::to_string(++made);
    CImage* image = g_Vex.GetImageMgr()->AddImage(w, h, name.c_str(), 0, 0);
    if (image) Clear(image->GetSurface());
    return image;
  }
  // The settings record is the one the number displays and the talk bubbles fill: both headers
  // in one file must name the same record.
  static FenFontInfo_struct Settings() {
    FenFontInfo_struct s;
    FenFontInfo_Set(s, "Primary", 0, 1400, 0xFFD040, 255, 1, 1, 0, 128, 0);
    return s;
  }
};

TEST_F(TextUtilsTest, PlainTextReachesTheTargetsItsFormNames) {
  const RGBQUAD white{255, 255, 255, 0};
  EXPECT_FALSE(Utils_DrawTextToPages("", "Primary", 16, white, FENDT_LEFT, &kBox, false, true));
  EXPECT_FALSE(Utils_DrawTextToPages(nullptr, "Primary", 16, white, FENDT_LEFT, &kBox, false, true));
  EXPECT_FALSE(Utils_DrawTextToPages("Hi", nullptr, 16, white, FENDT_LEFT, &kBox, false, true));
  EXPECT_EQ(Ink(Page(false)) + Ink(Page(true)), 0);

  ASSERT_TRUE(Utils_DrawTextToPagesIncludingSysMemCopy("Hi", "Primary", 16, white, FENDT_LEFT, &kBox, false, true));
  EXPECT_GT(Ink(Page(false)), 0);
  EXPECT_EQ(Ink(Page(true)), 0);
  Clear(Page(false));
  ASSERT_TRUE(Utils_DrawTextToPages("Hi", "Primary", 16, white, FENDT_LEFT, &kBox, true, true));
  EXPECT_GT(Ink(Page(false)), 0);
  EXPECT_EQ(Ink(Page(false)), Ink(Page(true)));

  CImage* image = Blank(160, 60);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(Utils_DrawTextToImage(nullptr, "Hi", "Primary", 16, white, FENDT_LEFT, &kBox, false, true));
  ASSERT_TRUE(Utils_DrawTextToImage(image, "Hi", "Primary", 16, white, FENDT_LEFT, &kBox, false, true));
  EXPECT_GT(Ink(image->GetSurface()), 0);

  // The renderer's own form, with every setting given or from a settings record.
  const FenFontInfo_struct s = Settings();
  CImage* fen = Blank(160, 60);
  EXPECT_TRUE(Utils_DrawFenTextToImage(nullptr, "Hi", &kBox, &s, 0));  // draws nowhere
  EXPECT_FALSE(Utils_DrawFenTextToImage(fen, "Hi", &kBox, nullptr, 0));
  ASSERT_TRUE(Utils_DrawFenTextToImage(fen, "Hi", &kBox, &s, 0));
  EXPECT_GT(Ink(fen->GetSurface()), 0);
  for (bool back : {false, true}) Clear(Page(back));
  ASSERT_TRUE(Utils_DrawFenTextToPages("Hi", &kBox, &s, 0));
  EXPECT_GT(Ink(Page(true)), 0);
  EXPECT_EQ(Ink(Page(false)), Ink(Page(true)));
}

TEST_F(TextUtilsTest, TransparentTextIsSeeThroughAroundTheText) {
  const FenFontInfo_struct s = Settings();
  CImage* image = Blank(120, 40);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(Utils_DrawFenTextToTransparentImage(nullptr, image, &s));
  EXPECT_FALSE(Utils_DrawFenTextToTransparentImage("Goal", nullptr, &s));
  EXPECT_FALSE(Utils_DrawFenTextToTransparentImage("Goal", image, nullptr));
  ASSERT_TRUE(Utils_DrawFenTextToTransparentImage("Goal", image, &s));
  const std::vector<uint32_t> px = Picture(*g_DDraw, image->GetSurface()->GetSurface());
  int clear = 0, solid = 0, tinted = 0;
  for (uint32_t p : px) {
    const int alpha = int(p >> 24);
    clear += alpha == 0;
    if (alpha > 200) {
      ++solid;
      // Solid pixels carry the text's own colour (a bright one with a dark channel), not the white
      // of the mask rendering.
      const int lo = int(std::min(p & 0xFF, (p >> 16) & 0xFF)), hi = int(std::max(p & 0xFF, (p >> 16) & 0xFF));
      tinted += lo < 0x80 && hi > 0xA0;
    }
  }
  EXPECT_GT(clear, int(px.size()) / 2) << "most of the image is see-through";
  EXPECT_GT(solid, 0);
  EXPECT_GT(tinted, solid / 2);
  EXPECT_EQ(px[0] >> 24, 0u);  // a corner, away from the text

  // Three texts, each in its own rectangle; a missing one is skipped.
  CImage* three = Blank(120, 40);
  const RECT l{0, 0, 39, 39}, r{80, 0, 119, 39};
  ASSERT_TRUE(Utils_DrawFenLeftMidRightTextToTransparentImage("A", nullptr, "B", &l, nullptr, &r, 0, 0, 0, three, &s));
  const std::vector<uint32_t> p3 = Picture(*g_DDraw, three->GetSurface()->GetSurface());
  int leftInk = 0, midInk = 0, rightInk = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool ink = (p3[size_t(y) * 120 + x] >> 24) > 100;
      (x < 40 ? leftInk : x < 80 ? midInk : rightInk) += ink;
    }
  EXPECT_GT(leftInk, 0);
  EXPECT_EQ(midInk, 0);
  EXPECT_GT(rightInk, 0);
}

// Text reaches the surface in its own colour, through the work image of the transparent form and
// drawn straight onto an image: each pure primary reads back as that primary, red and blue never
// changing places.
TEST_F(TextUtilsTest, TextKeepsItsColour) {
  struct Case {
    DWORD colour;  // 0x00RRGGBB
    uint32_t red, green, blue;
  };
  // Fully covered pixels; a glyph's coverage may take a step or two off the exact value.
  auto countRight = [](CImage* image, const Case& c, int& solid) {
    auto near = [](uint32_t got, uint32_t want) { return (got > want ? got - want : want - got) < 8; };
    int right = 0;
    solid = 0;
    for (uint32_t p : Picture(*g_DDraw, image->GetSurface()->GetSurface())) {
      const uint32_t brightest = std::max({p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF});
      const bool covered = (p >> 24) >= 250 || (p >> 24 == 0 && brightest >= 248);
      if (!covered) continue;
      ++solid;
      right += near(p & 0xFF, c.red) && near(p >> 8 & 0xFF, c.green) && near(p >> 16 & 0xFF, c.blue);
    }
    return right;
  };
  for (const Case& c : {Case{0xFF0000, 255, 0, 0}, Case{0x00FF00, 0, 255, 0}, Case{0x0000FF, 0, 0, 255}}) {
    SCOPED_TRACE(c.colour);
    FenFontInfo_struct s = Settings();
    s.dwColor = c.colour;
    s.nShadowDx = s.nShadowDy = 0;
    CImage* clear = Blank(120, 40);
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(Utils_DrawFenTextToTransparentImage("HH", clear, &s));
    int solid = 0;
    int right = countRight(clear, c, solid);
    ASSERT_GT(solid, 0);
    EXPECT_EQ(right, solid) << "transparent text";

    CImage* plain = Blank(120, 40);
    ASSERT_NE(plain, nullptr);
    const RGBQUAD colour{BYTE(c.blue), BYTE(c.green), BYTE(c.red), 0};
    const RECT box{0, 0, 119, 39};
    ASSERT_TRUE(Utils_DrawTextToImage(plain, "HH", "Primary", 24, colour, FENDT_LEFT, &box, false, true));
    right = countRight(plain, c, solid);
    ASSERT_GT(solid, 0);
    EXPECT_EQ(right, solid) << "plain text";
  }
}

}  // namespace
