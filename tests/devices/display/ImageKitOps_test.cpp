// The imaging kit's pixel access and transforms: flips and quarter turns move colours and alpha,
// resampling and rotation keep flat colour flat, light and gamma follow their formulas.
#include <gtest/gtest.h>

#include <string>

#include "devices/display/ImageKit.h"

namespace {

RGBQUAD Rgb(int r, int g, int b) { return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0}; }

// Every pixel a distinct colour (red = x, green = y) and alpha = 10 * x + y.
CxImage Numbered(DWORD w, DWORD h, bool alpha) {
  CxImage image;
  image.Create(w, h, 24);
  if (alpha) image.AlphaCreate();
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x) {
      image.SetPixelColor(x, y, Rgb(static_cast<int>(x), static_cast<int>(y), 7));
      if (alpha) image.AlphaSet(x, y, static_cast<BYTE>(10 * x + y));
    }
  return image;
}

// "x,y/a" of the source pixel now standing at (x, y).
std::string Origin(const CxImage& image, long x, long y) {
  const RGBQUAD c = image.GetPixelColor(x, y);
  return std::to_string(c.rgbRed) + "," + std::to_string(c.rgbGreen) + "/" +
         std::to_string(image.AlphaGet(static_cast<DWORD>(x), static_cast<DWORD>(y)));
}

CxImage Flat(DWORD w, DWORD h, RGBQUAD c) {
  CxImage image;
  image.Create(w, h, 24);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x) image.SetPixelColor(x, y, c);
  return image;
}

}  // namespace

TEST(ImageKitOps, PixelAccessInsideAndOutside) {
  CxImage image = Flat(3, 2, Rgb(1, 2, 3));
  image.SetPixelColor(2, 1, Rgb(200, 100, 50));
  image.SetPixelColor(3, 0, Rgb(9, 9, 9));   // outside: nothing
  image.SetPixelColor(-1, 0, Rgb(9, 9, 9));
  EXPECT_EQ(image.GetPixelColor(2, 1).rgbRed, 200);
  EXPECT_EQ(image.GetPixelColor(2, 1).rgbBlue, 50);
  EXPECT_EQ(image.GetBits(1)[6 + 2], 200);  // stored blue, green, red in the row counted from the bottom
  EXPECT_EQ(image.GetPixelColor(5, 5).rgbRed, 0);
  EXPECT_FALSE(image.IsInside(3, 0));
  EXPECT_FALSE(CxImage().IsInside(0, 0));

  // An 8-bit image reads through its palette and writes the nearest entry (greys after Create).
  CxImage grey;
  ASSERT_TRUE(grey.Create(2, 1, 8));
  grey.SetPixelColor(0, 0, Rgb(100, 110, 120));
  EXPECT_EQ(grey.GetBits(0)[0], 110);
  EXPECT_EQ(grey.GetPixelColor(0, 0).rgbGreen, 110);
}

TEST(ImageKitOps, FlipsAndQuarterTurnsMoveColourAndAlpha) {
  // A 3 x 2 image; Origin names the source pixel (x, y with y = 0 the bottom row) and its alpha.
  struct Case {
    const char* name;
    bool (CxImage::*op)();
    DWORD w, h;
    long x, y;
    const char* origin;
  } cases[] = {
      {"flip", &CxImage::Flip, 3, 2, 0, 0, "0,1/1"},
      {"mirror", &CxImage::Mirror, 3, 2, 0, 0, "2,0/20"},
      {"rotate180", &CxImage::Rotate180, 3, 2, 0, 0, "2,1/21"},
      // A quarter turn clockwise: the top-left corner (0, 1) goes to the top right.
      {"right", &CxImage::RotateRight, 2, 3, 1, 2, "0,1/1"},
      {"right", &CxImage::RotateRight, 2, 3, 0, 0, "2,0/20"},
      // Anticlockwise: the top-left corner goes to the bottom left.
      {"left", &CxImage::RotateLeft, 2, 3, 0, 0, "0,1/1"},
      {"left", &CxImage::RotateLeft, 2, 3, 1, 2, "2,0/20"},
  };
  for (const Case& c : cases) {
    CxImage image = Numbered(3, 2, true);
    ASSERT_TRUE((image.*c.op)()) << c.name;
    EXPECT_EQ(image.GetWidth(), c.w) << c.name;
    EXPECT_EQ(image.GetHeight(), c.h) << c.name;
    EXPECT_EQ(Origin(image, c.x, c.y), c.origin) << c.name;
  }
  CxImage empty;
  EXPECT_FALSE(empty.Flip());
  EXPECT_FALSE(empty.RotateLeft());
}

TEST(ImageKitOps, EveryResamplingMethodKeepsFlatColourFlat) {
  // A filter whose weights are not normalised, or an edge that reads outside, shows up as a changed
  // colour or alpha somewhere in a flat picture.
  for (int method = 1; method <= 16; ++method) {
    for (int overflow = 1; overflow <= 6; ++overflow) {
      for (auto [w, h] : {std::pair{7L, 5L}, std::pair{2L, 3L}}) {
        CxImage image = Flat(4, 4, Rgb(90, 180, 30));
        image.AlphaCreate();
        ASSERT_TRUE(image.Resample2(w, h, static_cast<CxInterp>(method), static_cast<CxOverflow>(overflow), overflow % 2))
            << method;
        ASSERT_EQ(image.GetWidth(), static_cast<DWORD>(w));
        for (long y = 0; y < h; ++y)
          for (long x = 0; x < w; ++x) {
            const RGBQUAD c = image.GetPixelColor(x, y);
            ASSERT_EQ(c.rgbRed, 90) << method << " " << overflow << " " << x << "," << y;
            ASSERT_EQ(c.rgbGreen, 180);
            ASSERT_EQ(c.rgbBlue, 30);
            ASSERT_EQ(image.AlphaGet(x, y), 255);
          }
      }
    }
  }
}

TEST(ImageKitOps, ResampleNearestAveragingAndBadSizes) {
  // Nearest neighbour doubling repeats every pixel.
  CxImage image = Numbered(2, 2, false);
  ASSERT_TRUE(image.Resample2(4, 4, CxInterp::Nearest, CxOverflow::Transparent, true));
  EXPECT_EQ(image.GetPixelColor(1, 1).rgbRed, 0);
  EXPECT_EQ(image.GetPixelColor(2, 1).rgbRed, 1);
  EXPECT_EQ(image.GetPixelColor(3, 3).rgbGreen, 1);

  // Shrinking with averaging takes the mean of the covered pixels; without it, an interpolated sample.
  CxImage stripes = Flat(4, 1, Rgb(0, 0, 0));
  stripes.SetPixelColor(1, 0, Rgb(200, 0, 0));
  stripes.SetPixelColor(3, 0, Rgb(200, 0, 0));
  CxImage averaged = stripes;
  ASSERT_TRUE(averaged.Resample2(1, 1, CxInterp::Box, CxOverflow::Repeat, false));
  EXPECT_EQ(averaged.GetPixelColor(0, 0).rgbRed, 100);

  CxImage unchanged = Numbered(3, 3, false);
  EXPECT_FALSE(unchanged.Resample2(0, 5, CxInterp::Bilinear, CxOverflow::Transparent, true));
  EXPECT_FALSE(unchanged.Resample2(5, -1, CxInterp::Bilinear, CxOverflow::Transparent, true));
  EXPECT_FALSE(unchanged.Resample2(100000, 5, CxInterp::Bilinear, CxOverflow::Transparent, true));
  EXPECT_EQ(unchanged.GetWidth(), 3u);

  // An 8-bit image comes out with 24 bits and its palette colours.
  CxImage grey;
  ASSERT_TRUE(grey.Create(2, 2, 8));
  grey.GetBits(0)[0] = 77;
  ASSERT_TRUE(grey.Resample2(4, 4, CxInterp::Nearest, CxOverflow::Repeat, true));
  EXPECT_EQ(grey.GetBpp(), 24u);
  EXPECT_EQ(grey.GetPixelColor(0, 0).rgbRed, 77);
}

TEST(ImageKitOps, RotateFreeAndQuarterPathsAgree) {
  // The general path at 90 degrees with nearest sampling lands every pixel where the lossless turn does.
  CxImage shortcut = Numbered(5, 5, true);
  CxImage general = shortcut;
  ASSERT_TRUE(shortcut.Rotate2(90.0f, CxInterp::Nearest, CxOverflow::Color, nullptr, true, true));
  ASSERT_TRUE(general.Rotate2(90.0f, CxInterp::Nearest, CxOverflow::Color, nullptr, false, true));
  CxImage turned = Numbered(5, 5, true);
  turned.RotateRight();
  for (long y = 0; y < 5; ++y)
    for (long x = 0; x < 5; ++x) {
      EXPECT_EQ(Origin(shortcut, x, y), Origin(turned, x, y));
      EXPECT_EQ(Origin(general, x, y), Origin(turned, x, y));
    }

  // A non-square quarter turn that keeps its size takes the general path and keeps width and height.
  CxImage wide = Numbered(6, 2, false);
  ASSERT_TRUE(wide.Rotate2(-270.0f, CxInterp::Nearest, CxOverflow::Color, nullptr, true, true));
  EXPECT_EQ(wide.GetWidth(), 6u);
  EXPECT_EQ(wide.GetHeight(), 2u);
}

TEST(ImageKitOps, RotateFillsUncoveredCornersByOverflow) {
  const RGBQUAD red = Rgb(255, 0, 0);
  CxImage grown = Flat(10, 10, Rgb(0, 0, 255));
  ASSERT_TRUE(grown.Rotate2(45.0f, CxInterp::Bilinear, CxOverflow::Color, &red, true, false));
  EXPECT_EQ(grown.GetWidth(), 15u);  // 10 * sqrt(2), rounded up
  EXPECT_EQ(grown.GetPixelColor(0, 0).rgbRed, 255);
  EXPECT_EQ(grown.GetPixelColor(7, 7).rgbBlue, 255);
  EXPECT_FALSE(grown.AlphaIsValid());

  CxImage clear = Flat(10, 10, Rgb(0, 0, 255));
  ASSERT_TRUE(clear.Rotate2(45.0f, CxInterp::Bilinear, CxOverflow::Transparent, nullptr, true, true));
  ASSERT_TRUE(clear.AlphaIsValid());
  EXPECT_EQ(clear.AlphaGet(0, 0), 0);
  EXPECT_EQ(clear.AlphaGet(5, 5), 255);

  // Repeat reads edge pixels instead of filling, so a flat picture stays flat.
  CxImage repeat = Flat(10, 10, Rgb(0, 0, 255));
  ASSERT_TRUE(repeat.Rotate2(30.0f, CxInterp::Bicubic, CxOverflow::Repeat, &red, true, true));
  EXPECT_EQ(repeat.GetPixelColor(0, 0).rgbBlue, 255);
  EXPECT_EQ(repeat.GetPixelColor(0, 0).rgbRed, 0);
}

TEST(ImageKitOps, LightAndGamma) {
  struct Case {
    long brightness, contrast;
    int in, out;
  } light[] = {
      {10, 0, 100, 110}, {-20, 0, 10, 0}, {255, 0, 1, 255},
      {0, 100, 100, 72},   // contrast doubles the distance from the middle: (100 - 128) * 2 + 128
      {0, -100, 30, 128},  // no contrast at all: everything goes to the middle
  };
  for (const Case& c : light) {
    CxImage image = Flat(2, 2, Rgb(c.in, c.in, c.in));
    ASSERT_TRUE(image.Light(c.brightness, c.contrast));
    EXPECT_EQ(image.GetPixelColor(1, 1).rgbGreen, c.out) << c.brightness << " " << c.contrast;
  }
  CxImage image = Flat(2, 2, Rgb(64, 0, 255));
  EXPECT_FALSE(image.Light(256));
  EXPECT_FALSE(image.Light(0, -101));
  EXPECT_FALSE(image.Gamma(0.05f));
  EXPECT_FALSE(image.Gamma(5.5f));
  ASSERT_TRUE(image.Gamma(2.0f));
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, 128);  // 255 * sqrt(64 / 255)
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, 255);

  // An 8-bit image changes its palette, not its indices.
  CxImage grey;
  ASSERT_TRUE(grey.Create(1, 1, 8));
  grey.GetBits(0)[0] = 50;
  ASSERT_TRUE(grey.Light(5));
  EXPECT_EQ(grey.GetBits(0)[0], 50);
  EXPECT_EQ(grey.GetPixelColor(0, 0).rgbRed, 55);
}
