// The image-script text commands: texts of ids and raw texts drawn through the text registry with the
// DejaVu fonts, the [text] section's overrides and replacement image, operand errors, and the font
// fitting (sizes shrink by the increment to the minimum, borders narrow the rectangle, odd settings end).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoTestSupport.h"
#include "framework/FenFim.h"
#include "framework/FenFontTestUtil.h"
#include "framework/FenText.h"
#include "framework/FimTestSupport.h"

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
      {0, 64, 64},  // an increment below 1 counts as 64
      {-5, 64, 64},
      {64, -100, 0},  // a minimum below 0: the size stops at 0 once it can shrink no further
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

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

// Everything CFenText::Draw takes besides the target and the text, with the commands' defaults.
struct DrawArgs {
  int left = 0, top = 0, right = 159, bottom = 47;
  const char* font = "Arial";
  int sizeX = 1024, sizeY = 1024;
  DWORD colour = kWhite;
  BYTE opacity = 85;
  int shadowX = 0, shadowY = 0;
  DWORD shadowColour = 0;
  BYTE shadowOpacity = 127;
  int lineSpacing = 0;
  unsigned flags = 0;
  int spacing = 0;
};

// The ink of a picture (pixels that are not black), left > right when there is none.
RECT Ink(const CxImage& image) {
  RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  const long h = long(image.GetHeight());
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < long(image.GetWidth()); ++x) {
      const RGBQUAD c = image.GetPixelColor(x, h - 1 - y);
      if (c.rgbRed | c.rgbGreen | c.rgbBlue) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x);
        r.bottom = std::max<LONG>(r.bottom, y);
      }
    }
  return r;
}

class FimTextCommands : public testing::Test {
 protected:
  FimTextCommands()
      : m_Archive({{"IMAGES/ICON.PNG", FimTestPng(FimTestPicture(4, 6,
                                                                 [](DWORD, DWORD) {
                                                                   return std::array<int, 4>{200, 100, 50, 255};
                                                                 }),
                                                  false)}}) {
    for (auto f : {std::pair{"fonts/sans.ttf", "DejaVuSans.ttf"}, std::pair{"fonts/serif.ttf", "DejaVuSerif.ttf"}}) {
      const auto bytes = ReadFileBytes(DejaVu(f.second));
      m_Fonts.items[f.first] = std::string(bytes.begin(), bytes.end());
    }
    Configure("");
  }

  // Fonts, the text TITLE and whatever sections the test adds.
  void Configure(const std::string& sections) {
    m_Registry.Term();
    m_Info.Clear();
    const std::string text =
        "[font]\nname=Arial\nfile=fonts/sans.ttf\ndefault=true\n"
        "[font]\nname=Serif\nfile=fonts/serif.ttf\n"
        "[text]\nid=TITLE\nval=Town Hall\n" +
        sections;
    ASSERT_TRUE(m_Info.LoadFromBuf(text.data(), int32_t(text.size())));
    ASSERT_TRUE(m_Registry.Init(&m_Info, &m_Fonts, nullptr, true));
  }

  // A w x h canvas with the command run on it; the run's result in result.
  CxImage Run(int w, int h, const std::string& command, int* result = nullptr) {
    const std::string script = "FIM 1.0\nstartsize " + std::to_string(w) + " " + std::to_string(h) + "\n" + command;
    CxImage image;
    const int r = CreateImageFromFimData(m_Archive.Rez(), script.data(), long(script.size()), image, 8, 24, &m_Registry,
                                         &m_Deps, 0);
    if (result) *result = r;
    return image;
  }
  // What the registry draws of text on a black w x h canvas.
  CxImage Direct(int w, int h, const char* text, const DrawArgs& a) {
    CxImage image;
    image.Create(DWORD(w), DWORD(h), 24);
    int l = a.left, t = a.top, r = a.right, b = a.bottom;
    EXPECT_TRUE(m_Registry.Draw(&image, text, l, t, r, b, a.font, a.sizeX, a.sizeY, a.colour, a.opacity, a.shadowX,
                                a.shadowY, a.shadowColour, a.shadowOpacity, a.lineSpacing, a.flags, a.spacing));
    return image;
  }
  std::string TextIDs() {
    std::string s;
    for (const char* n = m_Deps.GetFirstTextID(); n; n = m_Deps.GetNextTextID())
      s += std::string(s.empty() ? "" : " ") + n;
    return s;
  }
  std::string Images() {
    std::string s;
    for (const char* n = m_Deps.GetFirstImage(); n; n = m_Deps.GetNextImage())
      s += std::string(s.empty() ? "" : " ") + n;
    return s;
  }
  // Whether the text at the size lies inside the rectangle (as the registry measures it).
  bool Fits(const char* text, DrawArgs a) {
    const int l = a.left, t = a.top, r = a.right, b = a.bottom;
    CDirectSurf* none = nullptr;
    EXPECT_TRUE(m_Registry.Draw(none, text, a.left, a.top, a.right, a.bottom, a.font, a.sizeX, a.sizeY, a.colour,
                                a.opacity, a.shadowX, a.shadowY, a.shadowColour, a.shadowOpacity, a.lineSpacing,
                                a.flags | FENTEXT_RETURN_RECT, a.spacing));
    return a.left >= l && a.top >= t && a.right <= r && a.bottom <= b;
  }

  FakeRez m_Fonts;
  CFenInfo m_Info;
  CFenText m_Registry;
  FimTestArchive m_Archive;
  CFimDependancyInformation m_Deps;
};

TEST_F(FimTextCommands, TextOfAnIdOverTheWholeCanvas) {
  int result = 0;
  const CxImage image = Run(160, 48, "textallimg TITLE 0 0 Arial 1536 1536\n", &result);
  EXPECT_EQ(result, 2);
  // White at opacity 85, a 24-pixel font, centred in 0..159 x 0..47.
  DrawArgs a;
  a.sizeX = a.sizeY = 1536;
  EXPECT_EQ(FimTestChecksum(image), FimTestChecksum(Direct(160, 48, "Town Hall", a)));
  EXPECT_EQ(FimTestChecksum(image), 3368844570u);
  const RECT ink = Ink(image);
  ASSERT_LT(ink.left, ink.right);
  EXPECT_NEAR(ink.left, 159 - ink.right, 2);
  EXPECT_EQ(TextIDs(), "TITLE");

  // Moved 10 right and 5 up, not clamped to the canvas: the same picture shifted.
  const CxImage moved = Run(160, 48, "textallimg TITLE 10 -5 Arial 1536 1536\n");
  for (long y = 0; y < 48; ++y)
    for (long x = 0; x < 160; ++x) {
      const std::string expected = x >= 10 && y + 5 < 48 ? FimTestPixel(image, x - 10, y + 5) : "0,0,0";
      ASSERT_EQ(FimTestPixel(moved, x, y), expected) << x << "," << y;
    }
}

TEST_F(FimTextCommands, MissingOperandsAndUnusableRunsDrawNothing) {
  struct Case {
    const char* word;
    const char* operands;
    bool registry;
    int w, h;
    bool ok;
  } cases[] = {
      {"text", "TITLE 0 0 99 39 Arial 1536 1536", true, 100, 40, true},
      {"text", "TITLE 0 0 99 39 Arial 1536", true, 100, 40, false},  // second size missing
      {"text", "TITLE 0 0 99 39 Arial", true, 100, 40, false},
      {"text", "TITLE 0 0 99 39", true, 100, 40, false},  // no font
      {"text", "TITLE 0 0 99", true, 100, 40, false},     // region cut short
      {"text", "", true, 100, 40, false},
      {"text", "NOPE 0 0 99 39 Arial 1536 1536", true, 100, 40, false},  // no [text] section
      {"textallimg", "TITLE 5", true, 100, 40, false},                   // dy missing
      {"textallimg", "TITLE 0 0 Arial 1536 1536", false, 100, 40, false},
      {"textallimg", "TITLE 0 0 Arial 1536 1536", true, 0, 0, false},  // empty canvas
      {"textraw", "Hi 0 0 99 39 Arial 1024 1024", true, 100, 40, true},
      {"textraw", "Hi 0 0 99 39 Arial", true, 100, 40, false},
      {"textallimgraw", "Hi 0 0 Arial 1024 1024", true, 100, 40, true},
      {"textallimgraw", "Hi 0", true, 100, 40, false},
  };
  for (const Case& c : cases) {
    CxImage image;
    if (c.w) image.Create(DWORD(c.w), DWORD(c.h), 24);
    const unsigned long before = FimTestChecksum(image);
    CFimProcessor run(8, 24, c.registry ? &m_Registry : nullptr, &m_Deps, 0);
    const std::string line = std::string(c.word) + " " + c.operands;
    const int pos = int(std::string(c.word).size());
    CFenText* text = c.registry ? &m_Registry : nullptr;
    bool ok = false;
    if (std::string(c.word) == "text")
      ok = run.CmdText(line.c_str(), pos, image, text, m_Archive.Rez(), nullptr, nullptr, nullptr, nullptr);
    if (std::string(c.word) == "textraw")
      ok = run.CmdTextRaw(line.c_str(), pos, image, text, m_Archive.Rez(), nullptr, nullptr, nullptr, nullptr);
    if (std::string(c.word) == "textallimg") ok = run.CmdTextAllImg(line.c_str(), pos, image, text, m_Archive.Rez());
    if (std::string(c.word) == "textallimgraw")
      ok = run.CmdTextAllImgRaw(line.c_str(), pos, image, text, m_Archive.Rez());
    EXPECT_EQ(ok, c.ok) << line;
    if (!ok) {
      EXPECT_EQ(FimTestChecksum(image), before) << line;
    }
  }
  // An id is recorded whether or not it could be drawn; raw texts never are.
  EXPECT_EQ(TextIDs(), "NOPE TITLE");
}

TEST_F(FimTextCommands, SectionOverridesWhatTheScriptGave) {
  struct Case {
    const char* section;  // parameters of the [text] section of T ("Town Hall")
    const char* operands;
    DrawArgs expected;
  };
  auto args = [](auto change) {
    DrawArgs a;
    change(a);
    return a;
  };
  const Case cases[] = {
      {"", "0 0 159 47 Arial 1024 1024", DrawArgs{}},
      {"xmin_abs=20\nxmin_rel=5\n", "0 0 159 47 Arial 1024 1024", args([](DrawArgs& a) { a.left = 25; })},
      {"xmin_rel=5\n", "3 0 159 47 Arial 1024 1024", args([](DrawArgs& a) { a.left = 8; })},
      {"ymax_abs=30\nymax_rel=-2\nymin_abs=4\n", "0 0 159 47 Arial 1024 1024",
       args([](DrawArgs& a) { a.top = 4, a.bottom = 28; })},
      // Colour and opacity keep their low 8 bits.
      {"font_color_red=300\nfont_color_green=0\nfont_color_blue=7\nfont_opacity=511\n", "0 0 159 47 Arial 1024 1024",
       args([](DrawArgs& a) { a.colour = 44 + 7 * 65536, a.opacity = 255; })},
      {"font_shadow_x=2\nfont_shadow_y=1\nfont_shadow_color_green=255\nfont_shadow_opacity=200\n",
       "0 0 159 47 Arial 1024 1024",
       args([](DrawArgs& a) { a.shadowX = 2, a.shadowY = 1, a.shadowColour = 255 * 256, a.shadowOpacity = 200; })},
      {"font_name=Serif\nfont_size_x=0\nfont_size_y=1280\n", "0 0 159 47 Arial 1024 1024",
       args([](DrawArgs& a) { a.font = "Serif", a.sizeX = 0, a.sizeY = 1280; })},
      {"horiz_center=right\nvert_center=TOP\nword_wrap=False\n", "0 0 40 47 Arial 1024 1024",
       args([](DrawArgs& a) { a.right = 40, a.flags = FENTEXT_RIGHT | FENTEXT_TOP | FENTEXT_NO_WRAP; })},
      {"disable_anti_aliasing=true\nline_spacing=30\nspacing_adj=64\n", "0 0 50 47 Arial 1024 1024",
       args([](DrawArgs& a) { a.right = 50, a.flags = FENTEXT_MONOCHROME, a.lineSpacing = 30, a.spacing = 64; })},
      // Every optional operand from the script; the wrap word "no" keeps wrapping on.
      {"", "0 0 159 47 Serif 1024 1100 255 0 0 200 1 2 0 0 255 90 25 LEFT bottom no -32 TRUE", args([](DrawArgs& a) {
         a.font = "Serif", a.sizeY = 1100, a.colour = 255, a.opacity = 200, a.shadowX = 1, a.shadowY = 2;
         a.shadowColour = 255 * 65536, a.shadowOpacity = 90, a.lineSpacing = 25;
         a.flags = FENTEXT_LEFT | FENTEXT_BOTTOM | FENTEXT_MONOCHROME, a.spacing = -32;
       })},
      // A shadow colour from the script keeps the default shadow opacity.
      {"", "0 0 159 47 Arial 1024 1024 255 255 255 85 2 1 0 255 0",
       args([](DrawArgs& a) { a.shadowX = 2, a.shadowY = 1, a.shadowColour = 255 * 256; })},
      // The section's words override the script's.
      {"horiz_center=centre\n", "0 0 159 47 Arial 1024 1024 255 255 255 85 0 0 0 0 0 127 0 LEFT", DrawArgs{}},
  };
  for (const Case& c : cases) {
    Configure(std::string("[text]\nid=T\nval=Town Hall\n") + c.section);
    const CxImage image = Run(160, 48, std::string("text T ") + c.operands + "\n");
    const CxImage expected = Direct(160, 48, "Town Hall", c.expected);
    EXPECT_LT(Ink(image).left, Ink(image).right) << c.section << c.operands;
    EXPECT_EQ(FimTestChecksum(image), FimTestChecksum(expected)) << c.section << "|" << c.operands;
  }
}

TEST_F(FimTextCommands, ImageInsteadOfTheText) {
  // A backslash in an info value is written twice.
  Configure(
      "[text]\nid=ICON\nval=unused\nimage=IMAGES\\\\ICON.PNG\nhoriz_center=RIGHT\n"
      "[text]\nid=MOVED\nimage=IMAGES/ICON.PNG\nimage_adj_x=-3\nimage_adj_y=2\n"
      "[text]\nid=GONE\nimage=IMAGES/NONE.PNG\n");
  // Right-aligned: left column at 99 - 4; centred vertically: 39 / 2 - 6 / 2.
  CxImage image = Run(100, 40, "text ICON 0 0 99 39 Arial 1024 1024\n");
  EXPECT_EQ(FimTestPixel(image, 95, 16), "200,100,50");
  EXPECT_EQ(FimTestPixel(image, 98, 21), "200,100,50");
  EXPECT_EQ(Ink(image).left, 95);
  EXPECT_EQ(Ink(image).bottom, 21);
  EXPECT_EQ(Images(), "IMAGES\\ICON.PNG");
  EXPECT_EQ(TextIDs(), "") << "the id of a replaced text is not recorded";

  // Centred (49 - 2, 16) and moved by the adjustment.
  image = Run(100, 40, "text MOVED 0 0 99 39 Arial 1024 1024\n");
  EXPECT_EQ(Ink(image).left, 44);
  EXPECT_EQ(Ink(image).top, 18);

  int result = 0;
  image = Run(100, 40, "text GONE 0 0 99 39 Arial 1024 1024\n", &result);
  EXPECT_EQ(result, 2) << "a failed command does not stop the run";
  EXPECT_GT(Ink(image).left, Ink(image).right);
}

TEST_F(FimTextCommands, RawTextIgnoresTextSections) {
  Configure("[text]\nid=Hello world\nval=Other\nxmin_abs=50\nimage=IMAGES/ICON.PNG\n");
  const CxImage image = Run(100, 21, "textraw \"Hello world\" 0 0 99 20 Arial 1024 1024 255 0 0\n");
  DrawArgs a;
  a.right = 99, a.bottom = 20, a.colour = 255;
  EXPECT_EQ(FimTestChecksum(image), FimTestChecksum(Direct(100, 21, "Hello world", a)));
  EXPECT_EQ(FimTestChecksum(image), 1384430261u);
  for (long y = 0; y < 21; ++y)
    for (long x = 0; x < 100; ++x) {
      const RGBQUAD c = image.GetPixelColor(x, y);
      ASSERT_EQ(c.rgbGreen | c.rgbBlue, 0) << "red text only";
    }
  EXPECT_EQ(TextIDs(), "");
  EXPECT_EQ(Images(), "");
}

TEST_F(FimTextCommands, ScaleToFitShrinksTheFont) {
  const char* const kLong = "A rather long town name";
  struct Case {
    const char* sections;
    const char* command;
    int size;  // the size drawn at; 0: the largest step from 1536 down that fits
  } cases[] = {
      {"", "text LONG 0 0 199 39 Arial 1536 1536 255 255 255 255 0 0 0 0 0 127 0 x x false", 1536},
      {"[text_defaults]\nscale_font_to_fit_rect_enabled=true\n",
       "text LONG 0 0 199 39 Arial 1536 1536 255 255 255 255 0 0 0 0 0 127 0 x x false", 0},
      {"[text_defaults]\nscale_font_to_fit_rect_enabled=true\n",
       "textraw \"A rather long town name\" 0 0 199 39 Arial 1536 1536 255 255 255 255 0 0 0 0 0 127 0 x x false", 0},
      // The minimum stops the shrinking while the text is still too wide: 1472, 1408, then 1400.
      {"[text_defaults]\nscale_font_to_fit_rect_enabled=true\nscale_font_to_fit_rect_min_font_size=1400\n",
       "text LONG 0 0 199 39 Arial 1536 1536 255 255 255 255 0 0 0 0 0 127 0 x x false", 1400},
      // The id's section wins over the defaults; a raw text reads the defaults only.
      {"[text_defaults]\nscale_font_to_fit_rect_enabled=true\n[text]\nid=LONG\nval=A rather long town name\n"
       "scale_font_to_fit_rect_enabled=false\n",
       "text LONG 0 0 199 39 Arial 1536 1536 255 255 255 255 0 0 0 0 0 127 0 x x false", 1536},
      {"[text_defaults]\nscale_font_to_fit_rect_enabled=false\n[text]\nid=LONG\nval=A rather long town name\n"
       "scale_font_to_fit_rect_enabled=true\nscale_font_to_fit_rect_increment=256\n",
       "text LONG 0 0 199 39 Arial 1536 1536 255 255 255 255 0 0 0 0 0 127 0 x x false", -256},
  };
  for (const Case& c : cases) {
    // The first [text] section of an id counts: the case's own come first.
    Configure(c.sections + std::string("[text]\nid=LONG\nval=") + kLong + "\n");
    const CxImage image = Run(200, 40, std::string(c.command) + "\n");
    DrawArgs a;
    a.right = 199, a.bottom = 39, a.opacity = 255, a.flags = FENTEXT_NO_WRAP;
    int size = c.size;
    if (size <= 0) {
      const int step = size < 0 ? -size : 64;
      for (size = 1536; size > 64; size -= step) {
        a.sizeX = a.sizeY = size;
        if (Fits(kLong, a)) break;
      }
      ASSERT_LT(size, 1536) << c.command;
    }
    a.sizeX = a.sizeY = size;
    EXPECT_EQ(FimTestChecksum(image), FimTestChecksum(Direct(200, 40, kLong, a))) << c.sections << c.command;
  }
}

TEST_F(FimTextCommands, BordersKeepTheTextInside) {
  const char* const kLong = "A rather long town name";
  Configure(std::string("[text]\nid=LONG\nval=") + kLong +
            "\n[text_defaults]\nscale_font_to_fit_rect_enabled=true\n"
            "scale_font_to_fit_rect_left_border=640\nscale_font_to_fit_rect_right_border=640\n");
  const CxImage image =
      Run(200, 40, "text LONG 0 0 199 39 Arial 1536 1536 255 255 255 255 0 0 0 0 0 127 0 x x false\n");
  const RECT ink = Ink(image);
  // Ten pixels of border on either side (the ink may sit a pixel outside the measured box).
  EXPECT_GE(ink.left, 9);
  EXPECT_LE(ink.right, 190);
}

// Offsets, sizes and rectangles at the ends of the int range from a script or a [text] section: the
// commands still run, and no layout sum overflows (the sanitizer watches).
TEST_F(FimTextCommands, ExtremeNumbersAreDrawnSafely) {
  Configure(
      "[text_defaults]\nscale_font_to_fit_rect_enabled=true\n"
      "[text]\nid=FAR\nval=Far\nxmin_abs=2147483647\nxmin_rel=2147483647\nxmax_rel=-2147483647\n"
      "font_size_x=2147483647\nscale_font_to_fit_rect_increment=1\n");
  for (const char* command : {
           "textallimgraw Hi 2147483647 -2147483647 Arial 2147483647 2147483647 255 255 255 255 0 0 0 0 0 127 0 x x "
           "false\n",
           "textraw Hi 0 0 99 39 Arial 50000000 50000000\n",
           "textraw Hi 0 0 99 39 Arial -5 -2147483647 255 255 255 255 2147483647 2147483647\n",
           "text FAR 0 0 99 39 Arial 1536 1536\n",
       }) {
    int result = 0;
    Run(100, 40, command, &result);
    EXPECT_EQ(result, 2) << command;
  }
}

}  // namespace
