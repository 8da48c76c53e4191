// CFenDrawTextFenFontDirSurf: settings to layout flags, the rectangle kept on the surface, and
// colours reaching the pixels in the order they were given.
#include "framework/FenTextDraw.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoTestSupport.h"
#include "framework/FenFontTestUtil.h"
#include "framework/FenText.h"

namespace {

// Drives CFenDrawTextFenFontDirSurf on 120 by 60 surfaces: settings go in through the setters,
// Draw or DoDrawText passes them to the text layer, and results are read back as layout flags, ink
// bounds or raw pixels. The fixture registers a single font, Arial, from an archive item and marks
// it as the default. Each test makes its own drawer and binds it with Init to a surface and the
// shared text object; drawing fails before that and after Term.
class TextDrawTest : public MemoryDisplayTest {
 protected:
  void SetUp() override {
    MemoryDisplayTest::SetUp();
    const auto bytes = ReadFileBytes(kSans);
    rez.items["fonts/dejavusans.ttf"] = std::string(bytes.begin(), bytes.end());
    const std::string fonts = "[font]\nname=Arial\nfile=fonts/dejavusans.ttf\ndefault=true\n";
    ASSERT_TRUE(info.LoadFromBuf(fonts.data(), int32_t(fonts.size())));
    ASSERT_TRUE(text.Init(&info, &rez, nullptr, true));
    surf = MakeSurf(120, 60);
  }
  FakeRez rez;
  CFenInfo info;
  CFenText text;
  CDirectSurf* surf = nullptr;
};

TEST_F(TextDrawTest, RefusesUntilInitialised) {
  CFenDrawTextFenFontDirSurf dt;
  EXPECT_FALSE(dt.Draw("x"));
  EXPECT_FALSE(dt.Init(nullptr, &text));
  EXPECT_FALSE(dt.Init(surf, nullptr));
  EXPECT_FALSE(dt.Draw("x"));
  ASSERT_TRUE(dt.Init(surf, &text));
  EXPECT_STREQ(dt.GetFont(), "Arial");
  EXPECT_TRUE(dt.Draw("")) << "the text layer's refusal is not passed on";
  // DoDrawText does report the refusal of an empty text, so a caller who has to know whether
  // something was laid out cannot rely on Draw.
  EXPECT_FALSE(dt.DoDrawText("", 0, 0, 0xFFFFFF));
  dt.Term();
  EXPECT_FALSE(dt.Draw("x"));
}

TEST_F(TextDrawTest, SettingsBecomeLayoutFlags) {
  CFenDrawTextFenFontDirSurf dt;
  ASSERT_TRUE(dt.Init(surf, &text));
  struct {
    unsigned format;
    bool centreVertically, wrapOnChars, truePositioning, clip;
    unsigned flags;
  } rows[] = {
      {FENDT_CENTER | FENDT_WORDBREAK, true, false, true, false, 0},  // the defaults: centred both ways
      {FENDT_LEFT, false, false, true, false, FENTEXT_LEFT | FENTEXT_TOP},
      {FENDT_LEFT, true, false, true, false, FENTEXT_LEFT},
      {FENDT_RIGHT | FENDT_BOTTOM, true, false, true, false, FENTEXT_RIGHT | FENTEXT_BOTTOM},
      {0x3 | FENDT_VCENTER, false, false, true, false, 0},  // 3 counts as centre
      {FENDT_SINGLELINE, true, true, false, true,
       FENTEXT_LEFT | FENTEXT_NO_WRAP | FENTEXT_WRAP_ON_CHARS | FENTEXT_LINE_BOXES | FENTEXT_CLIP},
  };
  // One drawer serves all rows, so each row sets all five settings, or a value would carry over.
  // Vertical centring is the absence of both the top and bottom flags, and an explicit bottom
  // format wins over SetCenterVertically(true).
  for (auto& r : rows) {
    dt.SetTextFormat(r.format);
    dt.SetCenterVertically(r.centreVertically);
    dt.SetWrapOnChars(r.wrapOnChars);
    dt.SetTruePositioning(r.truePositioning);
    dt.SetClipToRect(r.clip);
    EXPECT_EQ(dt.LayoutFlags(), r.flags) << "format " << r.format;
  }
}

TEST_F(TextDrawTest, PlacesTextByFormat) {
  struct {
    unsigned format;
    bool centreVertically;
    int horizontal, vertical;  // -1 start, 0 centre, 1 end
  } rows[] = {
      {FENDT_CENTER, true, 0, 0},
      {FENDT_LEFT, false, -1, -1},
      {FENDT_RIGHT | FENDT_BOTTOM, false, 1, 1},
      {FENDT_LEFT | FENDT_VCENTER, false, -1, 0},
  };
  for (auto& r : rows) {
    // A fresh surface per row, because ink left by the row before would widen the measured box.
    CDirectSurf* s = MakeSurf(120, 60);
    CFenDrawTextFenFontDirSurf dt;
    ASSERT_TRUE(dt.Init(s, &text));
    dt.SetFontSize(16);
    dt.SetTextFormat(r.format);
    dt.SetCenterVertically(r.centreVertically);
    ASSERT_TRUE(dt.Draw("Mid"));
    const RECT ink = InkBox(s);
    ASSERT_LE(ink.left, ink.right);
    // Ink edges are inclusive and the last column and row are 119 and 59, so ink from 45 to 74 has
    // a gap of 45 on both sides.
    const int leftGap = ink.left, rightGap = 119 - ink.right, topGap = ink.top, bottomGap = 59 - ink.bottom;
    if (r.horizontal < 0) {
      EXPECT_LE(leftGap, 2) << r.format;
    }
    if (r.horizontal > 0) {
      EXPECT_LE(rightGap, 2) << r.format;
    }
    if (r.horizontal == 0) {
      EXPECT_NEAR(leftGap, rightGap, 2) << r.format;
    }
    if (r.vertical < 0) {
      EXPECT_LE(topGap, 2) << r.format;
    }
    if (r.vertical > 0) {
      EXPECT_LE(bottomGap, 2) << r.format;
    }
    if (r.vertical == 0) {
      EXPECT_NEAR(topGap, bottomGap, 2) << r.format;
    }
  }
}

TEST_F(TextDrawTest, RectangleIsKeptOnTheSurface) {
  CFenDrawTextFenFontDirSurf dt;
  ASSERT_TRUE(dt.Init(surf, &text));
  dt.SetFontSize(16);
  // Unclamped, the centre would be (150, 150), beyond the 120 by 60 surface, and no ink would be
  // found near its middle.
  dt.SetRect(-200, -100, 500, 400);  // centred in the clamped rectangle, so in the surface
  ASSERT_TRUE(dt.Draw("Mid"));
  const RECT ink = InkBox(surf);
  EXPECT_NEAR(ink.left, 119 - ink.right, 2);
  EXPECT_NEAR(ink.top, 59 - ink.bottom, 2);
}

TEST_F(TextDrawTest, ColoursKeepTheirComponents) {
  // Red text with a blue shadow: the text's pixels are red, the shadow's blue, never swapped.
  CFenDrawTextFenFontDirSurf dt;
  ASSERT_TRUE(dt.Init(surf, &text));
  dt.SetFontSize(24);
  dt.SetTextColor(255, 0, 0);
  dt.SetShadowColor(0, 0, 255);
  dt.SetShadowOpacity(255);
  dt.SetShadowOffset(4, 0);
  ASSERT_TRUE(dt.Draw("Title"));
  uint32_t red = 0, blue = 0, green = 0;
  // Red is the low byte, then green, then blue. The shadow sits four pixels to the right, so some
  // of it shows beside the text and both peaks can be found in one picture.
  for (uint32_t p : Pixels(surf)) {
    red = std::max(red, p & 0xFF);
    green = std::max(green, (p >> 8) & 0xFF);
    blue = std::max(blue, (p >> 16) & 0xFF);
  }
  EXPECT_EQ(red, 253u);
  EXPECT_EQ(blue, 253u);
  EXPECT_EQ(green, 0u);
  // Moved and recoloured by the caller.
  CDirectSurf* other = MakeSurf(120, 60);
  // Only the target changes: font size and shadow colour stay as set. The colour passed to
  // DoDrawText replaces the red from SetTextColor, which is why no red may appear here.
  dt.SetSurf(other);
  dt.SetShadowOffset(0, 0);
  EXPECT_TRUE(dt.DoDrawText("Title", 0, 0, CFenDrawTextFenFontDirSurf::PackColor(0, 255, 0)));
  uint32_t otherRed = 0, otherGreen = 0;
  for (uint32_t p : Pixels(other)) {
    otherRed = std::max(otherRed, p & 0xFF);
    otherGreen = std::max(otherGreen, (p >> 8) & 0xFF);
  }
  EXPECT_EQ(otherRed, 0u);
  EXPECT_EQ(otherGreen, 253u);
}

}  // namespace
