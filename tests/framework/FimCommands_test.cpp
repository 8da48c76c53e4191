// Image-script commands on the canvas: fills and regions, colour tests, flips and turns, recolouring,
// resampling, moving, masks, light and gamma, and golden checksums of composed pictures.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "framework/FenFim.h"
#include "framework/FimTestSupport.h"

namespace {

class FimCommands : public testing::Test {
 protected:
  void SetUp() override { g_bUsePNGAlphaMasksInFims = true; }
  void TearDown() override { g_bUsePNGAlphaMasksInFims = false; }

  // Runs the commands after the header; expects every line to have been read.
  CxImage Run(const std::string& body) {
    CxImage image;
    const int result = FimTestRun("FIM 1.0\n" + body, image);
    EXPECT_GE(result, 0) << body;
    return image;
  }
  // A 4 x 3 canvas whose pixel (x, y) is (10x + y, 0, 0) before `body` runs.
  CxImage Numbered(const std::string& body) {
    std::string script = "startsize 4 3\n";
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        script += "fill " + std::to_string(10 * x + y) + " 0 0 " + std::to_string(x) + " " + std::to_string(y) + " " +
                  std::to_string(x) + " " + std::to_string(y) + "\n";
    return Run(script + body);
  }
  std::string Row(const CxImage& image, long y) {
    std::string s;
    for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) s += (x ? " " : "") + FimTestPixel(image, x, y);
    return s;
  }
  // Runs one handler on the canvas and gives its result.
  template <typename Handler>
  bool Call(Handler handler, const char* operands, CxImage& image) {
    CFimProcessor processor(8, 24, nullptr, nullptr, 0);
    return (processor.*handler)(operands, 0, image);
  }
};

}  // namespace

TEST_F(FimCommands, FillColoursAndRegions) {
  struct Case {
    const char* line;
    const char* row0;
    const char* row2;
  } cases[] = {
      {"fill 300 -5 20", "255,0,20 255,0,20 255,0,20 255,0,20", "255,0,20 255,0,20 255,0,20 255,0,20"},
      {"fill 10 20", "0,0,0 10,0,0 20,0,0 30,0,0", "2,0,0 12,0,0 22,0,0 32,0,0"},  // colour missing
      {"fill 1 2 3 2 2 1 0", "0,0,0 1,2,3 1,2,3 30,0,0", "2,0,0 1,2,3 1,2,3 32,0,0"},  // corners exchanged
      {"fill 1 2 3 -5 -5 5000 5000", "1,2,3 1,2,3 1,2,3 1,2,3", "1,2,3 1,2,3 1,2,3 1,2,3"},
      {"fill 1 2 3 9 9 20 20", "0,0,0 10,0,0 20,0,0 30,0,0", "2,0,0 12,0,0 22,0,0 32,0,0"},  // outside
      {"fill 1 2 3 3 2", "1,2,3 1,2,3 1,2,3 1,2,3", "1,2,3 1,2,3 1,2,3 1,2,3"},  // half a region: all of it
      {"fill 7 7 7 # 0 0 0 0", "7,7,7 7,7,7 7,7,7 7,7,7", "7,7,7 7,7,7 7,7,7 7,7,7"},
  };
  for (const Case& c : cases) {
    const CxImage image = Numbered(std::string(c.line) + "\n");
    EXPECT_EQ(Row(image, 0), c.row0) << c.line;
    EXPECT_EQ(Row(image, 2), c.row2) << c.line;
  }
}

TEST_F(FimCommands, ColourTests) {
  // Only exact matches change; blue alone differing is not black.
  CxImage image = Run("startsize 3 1\nfill 0 0 1 0 0 0 0\nsetifcolor 0 0 0 255 255 255\n");
  EXPECT_EQ(Row(image, 0), "0,0,1 255,255,255 255,255,255");
  image = Run("startsize 3 1\nfill 0 0 1 0 0 0 0\nsetifnotcolor 0 0 0 9 9 9\n");
  EXPECT_EQ(Row(image, 0), "9,9,9 0,0,0 0,0,0");

  // The edge pass visits the outer ring only.
  image = Run("startsize 4 3\nsetifcolorandonedge 0 0 0 5 5 5\n");
  EXPECT_EQ(Row(image, 0), "5,5,5 5,5,5 5,5,5 5,5,5");
  EXPECT_EQ(Row(image, 1), "5,5,5 0,0,0 0,0,0 5,5,5");

  // Neighbours of B that are A become C; changes count at once, so C = B spreads along the scan
  // (left to right, bottom row first).
  image = Run("startsize 5 3\nfill 1 1 1\nfill 2 2 2 1 1 1 1\nsetifcolorandnearcolor 1 1 1 2 2 2 2 2 2\n");
  EXPECT_EQ(Row(image, 0), "2,2,2 2,2,2 2,2,2 2,2,2 2,2,2");
  EXPECT_EQ(Row(image, 1), "2,2,2 2,2,2 2,2,2 2,2,2 2,2,2");
  // Only pixels whose eight neighbours lie inside are scanned: on 3 x 3 just the centre.
  image = Run("startsize 3 3\nfill 2 2 2 0 0 0 0\nsetifcolorandnearcolor 0 0 0 2 2 2 7 7 7\n");
  EXPECT_EQ(Row(image, 0), "2,2,2 0,0,0 0,0,0");
  CxImage thin = Run("startsize 2 5\n");
  EXPECT_FALSE(Call(&CFimProcessor::CmdSetIfColorAndNearColor, "0 0 0 0 0 0 1 1 1", thin));
  EXPECT_EQ(FimTestPixel(thin, 0, 0), "0,0,0");
}

TEST_F(FimCommands, FlipsTurnsAndRegions) {
  struct Case {
    const char* line;
    const char* row0;
  } cases[] = {
      {"flip", "2,0,0 12,0,0 22,0,0 32,0,0"},
      {"FlipY", "2,0,0 12,0,0 22,0,0 32,0,0"},
      {"mirror", "30,0,0 20,0,0 10,0,0 0,0,0"},
      {"flipx extra words are ignored", "30,0,0 20,0,0 10,0,0 0,0,0"},
      {"rotate180", "32,0,0 22,0,0 12,0,0 2,0,0"},
      {"rotateright", "2,0,0 1,0,0 0,0,0"},   // the left column becomes the top row
      {"rotateleft", "30,0,0 31,0,0 32,0,0"},  // the right column becomes the top row
      {"flipinregion 1 0 2 2", "0,0,0 12,0,0 22,0,0 30,0,0"},
      {"mirrorinregion 0 0 2 0", "20,0,0 10,0,0 0,0,0 30,0,0"},
      {"flipxinregion 0 0 2", "0,0,0 10,0,0 20,0,0 30,0,0"},  // the region is required
  };
  for (const Case& c : cases) EXPECT_EQ(Row(Numbered(std::string(c.line) + "\n"), 0), c.row0) << c.line;
  CxImage image = Numbered("");
  EXPECT_FALSE(Call(&CFimProcessor::CmdFlipInRegion, "", image));
  EXPECT_TRUE(Call(&CFimProcessor::CmdRotateLeft, "", image));
  EXPECT_EQ(image.GetWidth(), 3u);
}

TEST_F(FimCommands, RecolorRange) {
  // Red 0..30 maps onto 100..160 (slope 2); green and blue 0..255 onto 0..0 and 255..255.
  CxImage image = Numbered("recolorrange 100 0 255 160 0 255 0 0 0 30 255 255\n");
  EXPECT_EQ(Row(image, 0), "100,0,255 120,0,255 140,0,255 160,0,255");
  // From-ranges filter: red 31 and 32 lie outside 0..30, so nothing changes there.
  image = Numbered("recolorrange 0 0 0 0 0 0 0 0 0 30 255 255 0 1 3 2\n");
  EXPECT_EQ(Row(image, 1), "0,0,0 0,0,0 0,0,0 31,0,0");
  // A span of 0 gives the low target.
  image = Numbered("recolorrange 50 50 50 90 90 90 0 0 0 0 255 255\n");
  EXPECT_EQ(FimTestPixel(image, 0, 0), "50,50,50");
  CxImage unchanged = Numbered("");
  EXPECT_FALSE(Call(&CFimProcessor::CmdRecolorRange, "1 2 3", unchanged));
}

TEST_F(FimCommands, ResampleSizes) {
  CxImage image = Run("startsize 10 6\nresamplepercent 500 500\n");
  EXPECT_EQ(image.GetWidth(), 5u);
  EXPECT_EQ(image.GetHeight(), 3u);
  // "TRANSPARENT" is not an interpolation name: used up, defaults kept, the resample still done.
  image = Run("startsize 4 4\nresample 100 100 TRANSPARENT\n");
  EXPECT_EQ(image.GetWidth(), 100u);
  struct Bad {
    const char* operands;
  } bad[] = {{"0 5"}, {"5 -1"}, {"8193 5"}, {"5"}};
  for (const Bad& b : bad) {
    CxImage canvas = Run("startsize 4 4\n");
    EXPECT_FALSE(Call(&CFimProcessor::CmdResample, b.operands, canvas)) << b.operands;
    EXPECT_EQ(canvas.GetWidth(), 4u);
  }
  CxImage canvas = Run("startsize 4 4\n");
  EXPECT_FALSE(Call(&CFimProcessor::CmdResamplePercent, "2147483647 1000", canvas));  // no overflow, just too big
  EXPECT_FALSE(Call(&CFimProcessor::CmdResamplePercent, "100 100", canvas));         // 0.4 pixels
}

TEST_F(FimCommands, Translate) {
  // Everything moves right by 2; the columns left behind take the fill colour.
  CxImage image = Numbered("translate 2 0 0 0 3 2 255 0 0\n");
  EXPECT_EQ(Row(image, 0), "255,0,0 255,0,0 0,0,0 10,0,0");
  // Without a fill colour they keep what they held.
  image = Numbered("translate 2 0\n");
  EXPECT_EQ(Row(image, 0), "0,0,0 10,0,0 0,0,0 10,0,0");
  // Down by one within column 1..2 only; fill alpha needs an alpha plane.
  image = Numbered("createmask\ntranslate 0 1 1 0 2 2 9 9 9 300\n");
  EXPECT_EQ(Row(image, 0), "0,0,0/255 9,9,9/44 9,9,9/44 30,0,0/255");
  EXPECT_EQ(Row(image, 1), "1,0,0/255 10,0,0/255 20,0,0/255 31,0,0/255");
  // A move of more than the canvas reaches nothing.
  image = Numbered("translate 9 0 0 0 3 2 255 0 0\n");
  EXPECT_EQ(Row(image, 0), "0,0,0 10,0,0 20,0,0 30,0,0");
  image = Numbered("translate -2147483647 -2147483647\n");
  EXPECT_EQ(Row(image, 0), "0,0,0 10,0,0 20,0,0 30,0,0");
}

TEST_F(FimCommands, Masks) {
  CxImage image = Numbered("");
  EXPECT_FALSE(Call(&CFimProcessor::CmdFillMask, "128", image));  // no alpha plane
  EXPECT_TRUE(Call(&CFimProcessor::CmdCreateMask, "", image));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "0,0,0/255");
  EXPECT_TRUE(Call(&CFimProcessor::CmdFillMask, "128 1 1 2 2", image));
  EXPECT_EQ(Row(image, 1), "1,0,0/255 11,0,0/128 21,0,0/128 31,0,0/255");
  EXPECT_TRUE(Call(&CFimProcessor::CmdSetMaskIfColor, "7 10 0 0 20 0 0", image));
  EXPECT_EQ(Row(image, 0), "0,0,0/255 10,0,0/7 20,0,0/7 30,0,0/255");
  EXPECT_FALSE(Call(&CFimProcessor::CmdSetMaskIfColor, "7 10 0", image));

  // The mean of the components; a divisor of 0 fails the command.
  image = Run("startsize 2 1\nfill 30 60 90 0 0 0 0\nfill 255 255 0 1 0 1 0\ncreatemask\n"
              "computemaskfromcolor 1 1 1 0 0 0 1 1 1 0 0 0 255 255 255\n");
  EXPECT_EQ(Row(image, 0), "30,60,90/60 255,255,0/170");
  EXPECT_FALSE(Call(&CFimProcessor::CmdComputeMaskFromColor, "1 1 1 0 0 0 1 0 1 0 0 0 255 255 255", image));
  // Large factors neither overflow nor escape 0..255.
  EXPECT_TRUE(Call(&CFimProcessor::CmdComputeMaskFromColor, "2147483647 1 1 0 0 0 1 1 1 0 0 0 255 255 255", image));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "30,60,90/255");
  EXPECT_TRUE(Call(&CFimProcessor::CmdComputeMaskFromColor, "-1 -1 -1 0 0 0 1 1 1 0 0 0 255 255 255", image));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "30,60,90/0");

  // Without the mask switch an alpha plane is not usable, but createmask still makes one.
  g_bUsePNGAlphaMasksInFims = false;
  image = Numbered("createmask\n");
  EXPECT_TRUE(image.AlphaIsValid());
  EXPECT_FALSE(Call(&CFimProcessor::CmdFillMask, "0", image));
  EXPECT_FALSE(Call(&CFimProcessor::CmdComputeMaskFromColor, "1 1 1 0 0 0 1 1 1 0 0 0", image));
}

TEST_F(FimCommands, ComputeMaskFromColorFunction) {
  CxImage image = Run("startsize 3 2\nfill 30 60 90\n");
  EXPECT_FALSE(FenComputeMaskFromColor(image, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 255, 255, 255, 0, 0, INT_MAX, INT_MAX));
  image.AlphaCreate();
  EXPECT_FALSE(FenComputeMaskFromColor(image, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 255, 255, 255, 0, 0, INT_MAX, INT_MAX));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "30,60,90/255");
  EXPECT_TRUE(FenComputeMaskFromColor(image, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 255, 255, 255, 0, 0, INT_MAX, INT_MAX));
  EXPECT_EQ(Row(image, 1), "30,60,90/60 30,60,90/60 30,60,90/60");
  // The function does not reorder corners: a reversed region is empty.
  EXPECT_TRUE(FenComputeMaskFromColor(image, 0, 0, 0, 9, 9, 9, 1, 1, 1, 0, 0, 0, 255, 255, 255, 2, 0, 0, 1));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "30,60,90/60");
  // It works whatever the mask switch says.
  g_bUsePNGAlphaMasksInFims = false;
  EXPECT_TRUE(FenComputeMaskFromColor(image, 0, 0, 0, 9, 9, 9, 1, 1, 1, 0, 0, 0, 255, 255, 255, -5, -5, 0, 0));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "30,60,90/9");
}

TEST_F(FimCommands, LightAndGammaLimits) {
  struct Case {
    bool (CFimProcessor::*handler)(const char*, int, CxImage&);
    const char* operands;
    bool ok;
    const char* pixel;  // of a canvas filled with 100 100 100
  } cases[] = {
      {&CFimProcessor::CmdLight, "10", true, "110,110,110"},
      {&CFimProcessor::CmdLight, "256", false, "100,100,100"},
      {&CFimProcessor::CmdLight, "-255 -100", true, "128,128,128"},
      {&CFimProcessor::CmdLight, "0 101", false, "100,100,100"},
      {&CFimProcessor::CmdGamma, "99", false, "100,100,100"},
      {&CFimProcessor::CmdGamma, "5001", false, "100,100,100"},
      {&CFimProcessor::CmdGamma, "1000", true, "100,100,100"},
      {&CFimProcessor::CmdGamma, "100", true, "0,0,0"},
  };
  for (const Case& c : cases) {
    CxImage image = Run("startsize 2 2\nfill 100 100 100\n");
    EXPECT_EQ(Call(c.handler, c.operands, image), c.ok) << c.operands;
    EXPECT_EQ(FimTestPixel(image, 1, 1), c.pixel) << c.operands;
  }
}

TEST_F(FimCommands, GoldenPictures) {
  // Pictures made from generated inputs, pinned by checksum: a change of any command's arithmetic
  // (kernels, rotation, light, gamma, ranges) shows here.
  const std::string gradient =
      "startsize 16 12\nfill 20 40 60\nfill 200 30 30 2 2 9 7\nfill 30 200 30 6 5 13 10\nfill 250 250 250 0 11 15 11\n";
  struct Case {
    const char* name;
    std::string body;
    unsigned long checksum;
  } cases[] = {
      {"base", "", 1291357140ul},
      {"rotate", "rotate 30000\n", 1374595657ul},
      {"rotate grow", "rotate -45000 BICUBIC COLOR 255 0 255 true false\n", 83630668ul},
      {"resample up", "resample 23 17 LANCZOS\n", 1620138920ul},
      {"resample down", "resample 7 5 BOX REPEAT false\n", 2608196116ul},
      {"light gamma", "light 40 30\ngamma 1800\n", 2748674015ul},
      {"recolor edges", "recolorrange 0 0 90 255 120 255\nsetifcolorandonedge 250 250 250 0 0 0\n", 2032306579ul},
      {"mask", "createmask\ncomputemaskfromcolor 2 1 1 10 0 0 1 2 3 0 0 0 255 128 255 1 1 12 9\ntranslate 3 -2\n", 1031838198ul},
  };
  for (const Case& c : cases) {
    const CxImage image = Run(gradient + c.body);
    EXPECT_EQ(FimTestChecksum(image), c.checksum) << c.name;
  }
}
