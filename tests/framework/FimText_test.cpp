// The font fitting of the image-script text commands: sizes shrink by the increment to the minimum,
// borders narrow the rectangle, and odd settings still end.
#include <gtest/gtest.h>

#include <vector>

#include "framework/FenFim.h"

namespace {

// A text as wide as its size x / 64 * 10 pixels and as tall as size y / 64, laid out from the
// rectangle's top-left corner; every measurement is logged.
struct FakeText {
  std::vector<int> measured;
  bool fails = false;
  bool operator()(int sizeX, int sizeY, int& xmin, int& ymin, int& xmax, int& ymax) {
    measured.push_back(sizeX);
    if (fails) return false;
    xmax = xmin + sizeX / 64 * 10 - 1;
    ymax = ymin + sizeY / 64 - 1;
    return true;
  }
};

}  // namespace

TEST(FimText, FitShrinksUntilTheTextFits) {
  FakeText text;
  int sizeX = 1536, sizeY = 1536;
  FimFitFontToRect(FimFitToRect{}, 0, 0, 199, 99, sizeX, sizeY, std::ref(text));
  // 20 * 64 = 1280 is the first size whose text (200 pixels) fits 0..199.
  EXPECT_EQ(text.measured, (std::vector<int>{1536, 1472, 1408, 1344, 1280}));
  EXPECT_EQ(sizeX, 1280);
  EXPECT_EQ(sizeY, 1280);

  // Borders of 128 (two pixels) on the right need the text to end at 197.
  FakeText bordered;
  sizeX = sizeY = 1536;
  FimFitToRect fit;
  fit.rightBorder = 128;
  FimFitFontToRect(fit, 0, 0, 199, 99, sizeX, sizeY, std::ref(bordered));
  EXPECT_EQ(sizeX, 1216);

  // Nothing fits: the sizes stop at the minimum without measuring it.
  FakeText tooWide;
  sizeX = 256;
  sizeY = 0;  // a size of 0 stays 0
  FimFitFontToRect(FimFitToRect{}, 0, 0, 5, 5, sizeX, sizeY, std::ref(tooWide));
  EXPECT_EQ(tooWide.measured, (std::vector<int>{256, 192, 128}));
  EXPECT_EQ(sizeX, 64);
  EXPECT_EQ(sizeY, 0);

  // A failing layout stops at once.
  FakeText broken;
  broken.fails = true;
  sizeX = sizeY = 1536;
  FimFitFontToRect(FimFitToRect{}, 0, 0, 5, 5, sizeX, sizeY, std::ref(broken));
  EXPECT_EQ(sizeX, 1536);
}

TEST(FimText, OddFitSettingsStillEnd) {
  struct Case {
    int increment, minimum;
    int finalX;
  } cases[] = {
      {0, 64, 64},     // an increment below 1 counts as 64
      {-5, 64, 64},
      {64, -100, 0},   // a minimum below 0: the size stops at 0 once it can shrink no further
      {1000000, 64, 64},
  };
  for (const Case& c : cases) {
    FakeText text;
    FimFitToRect fit;
    fit.increment = c.increment;
    fit.minFontSize = c.minimum;
    int sizeX = 640, sizeY = 640;
    FimFitFontToRect(fit, 0, 0, 5, 5, sizeX, sizeY, std::ref(text));
    EXPECT_EQ(sizeX, c.finalX) << c.increment << " " << c.minimum;
    EXPECT_LT(text.measured.size(), 20u);
  }
}
