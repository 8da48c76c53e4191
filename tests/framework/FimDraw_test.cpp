// Image-script commands that load archive items: start images, the three drawing commands with their
// clipping, anchoring, masks and colour keys, nested scripts with their limits, the other-extension
// lookup, the dependency record and the image that can stand in for a text.
#include <gtest/gtest.h>

#include <string>

#include "framework/FenFim.h"
#include "framework/FimTestSupport.h"

namespace {

// Pixel (x, y) of the pictures below is (10x, 10y, 5) with alpha 20x + 1: every pixel says where it
// came from.
ImageRgba Numbered(DWORD w, DWORD h) {
  return FimTestPicture(w, h, [](DWORD x, DWORD y) { return std::array<int, 4>{int(10 * x), int(10 * y), 5, int(20 * x + 1)}; });
}

class FimDraw : public testing::Test {
 protected:
  FimDraw()
      : m_Archive({
            {"IMG/P.PNG", FimTestPng(Numbered(4, 10), false)},
            {"IMG/MASKED.PNG", FimTestPng(Numbered(4, 10), true)},
            {"IMG/KEY.PNG", FimTestPng(FimTestPicture(2, 1, [](DWORD x, DWORD) {
                                         return std::array<int, 4>{x ? 0 : 9, 0, x ? 255 : 9, 100};
                                       }), true)},
            {"IMG/MY PIC.PNG", FimTestPng(Numbered(2, 2), false)},
            {"IMG/BROKEN.PNG", "not a picture"},
            {"IMG/EMPTY.PNG", ""},
            {"IMG/ODD.BMP", "BM"},
            {"SCR/INNER.FIM", "FIM 1.0\nstartsize 2 2\nfill 7 8 9\ndraw IMG/P.PNG 1 1\n"},
            {"SCR/BAD.FIM", "FIM 1.0\nfill 1 1 1\n"},
            {"SCR/SELF.FIM", "FIM 1.0\nstartsize 2 1\nfill 5 5 5\nfill 6 6 6 1 0 1 0\ndraw scr:self.fim 1 0\n"},
            {"SCR/PING.FIM", "FIM 1.0\nstartsize 1 1\nfill 1 0 0\ndraw SCR/PONG.FIM 0 0\nlight 10\n"},
            {"SCR/PONG.FIM", "FIM 1.0\nstartsize 1 1\nfill 2 0 0\ndraw SCR/PING.FIM 0 0\nlight 10\n"},
        }) {
    g_bUsePNGAlphaMasksInFims = true;
  }
  ~FimDraw() override { g_bUsePNGAlphaMasksInFims = false; }

  int Run(const std::string& body, CxImage& image) {
    return FimTestRun("FIM 1.0\n" + body, image, m_Archive.Rez(), &m_Deps);
  }
  std::string Images() {
    std::string s;
    for (const char* n = m_Deps.GetFirstImage(); n; n = m_Deps.GetNextImage()) s += std::string(s.empty() ? "" : " ") + n;
    return s;
  }
  bool Call(const char* word, const char* operands, CxImage& image) {
    CFimProcessor processor(8, 24, nullptr, &m_Deps, 0);
    const std::string line = std::string(word) + " " + operands;
    const int pos = static_cast<int>(std::string(word).size());
    if (std::string(word) == "draw") return processor.CmdDraw(line.c_str(), pos, image, m_Archive.Rez());
    if (std::string(word) == "drawtrans") return processor.CmdDrawTrans(line.c_str(), pos, image, m_Archive.Rez());
    return processor.CmdDrawAltMask(line.c_str(), pos, image, m_Archive.Rez());
  }

  FimTestArchive m_Archive;
  CFimDependancyInformation m_Deps;
};

CxImage Canvas(long w, long h, bool mask) {
  CxImage image;
  image.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
  if (mask) {
    image.AlphaCreate();
    for (DWORD y = 0; y < image.GetHeight(); ++y)
      for (DWORD x = 0; x < image.GetWidth(); ++x) image.AlphaSet(x, y, 50);
  }
  return image;
}

}  // namespace

TEST_F(FimDraw, StartImageCopiesColoursAndUsableMask) {
  CxImage image;
  EXPECT_EQ(Run("startimage IMG/MASKED.PNG\n", image), 1);
  EXPECT_EQ(image.GetWidth(), 4u);
  EXPECT_EQ(FimTestPixel(image, 3, 9), "30,90,5/61");
  EXPECT_EQ(Images(), "IMG/MASKED.PNG");

  g_bUsePNGAlphaMasksInFims = false;
  CxImage plain;
  EXPECT_EQ(Run("startimage IMG/MASKED.PNG\n", plain), 1);
  EXPECT_FALSE(plain.AlphaIsValid());

  struct Bad {
    const char* name;
  } bad[] = {{"IMG/NONE.PNG"}, {"IMG/BROKEN.PNG"}, {"IMG/EMPTY.PNG"}, {"IMG/ODD.BMP"}, {"SCR/BAD.FIM"}, {""}};
  for (const Bad& b : bad) {
    CxImage failed;
    EXPECT_EQ(Run(std::string("startimage \"") + b.name + "\"\n", failed), FIM_ERR_STARTIMAGE) << b.name;
  }
  CxImage noArchive;
  EXPECT_EQ(FimTestRun("FIM 1.0\nstartimage IMG/P.PNG\n", noArchive), FIM_ERR_STARTIMAGE);
}

TEST_F(FimDraw, DrawPlacesClipsAndAnchorsAtTheBottomRow) {
  // Unclipped: the sub-image unchanged with its top-left corner at x, y.
  CxImage image = Canvas(6, 12, false);
  EXPECT_TRUE(Call("draw", "IMG/P.PNG 1 2", image));
  EXPECT_EQ(FimTestPixel(image, 1, 2), "0,0,5");
  EXPECT_EQ(FimTestPixel(image, 4, 11), "30,90,5");
  EXPECT_EQ(FimTestPixel(image, 0, 2), "0,0,0");

  // Cut by the bottom edge: the lowest rows are shown from y down (rows 6..9 in rows H-4..H-1).
  image = Canvas(6, 12, false);
  EXPECT_TRUE(Call("draw", "IMG/P.PNG 0 8", image));
  EXPECT_EQ(FimTestPixel(image, 0, 8), "0,60,5");
  EXPECT_EQ(FimTestPixel(image, 0, 11), "0,90,5");

  // Negative x: the left columns are cut off, the rest keeps its place.
  image = Canvas(6, 12, false);
  EXPECT_TRUE(Call("draw", "IMG/P.PNG -2 0", image));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "20,0,5");
  EXPECT_EQ(FimTestPixel(image, 2, 0), "0,0,0");

  // Source regions: columns from the left, rows counted up from the sub-image's bottom row.
  image = Canvas(6, 12, false);
  EXPECT_TRUE(Call("draw", "IMG/P.PNG 0 0 false false false 1 0 2 1", image));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "10,80,5");  // the block's top row is picture row h-1-symax = 8
  EXPECT_EQ(FimTestPixel(image, 1, 1), "20,90,5");
  EXPECT_EQ(FimTestPixel(image, 2, 0), "0,0,0");

  // x or y at or beyond the canvas fails before anything is loaded.
  EXPECT_FALSE(Call("draw", "IMG/P.PNG 6 0", image));
  EXPECT_FALSE(Call("draw", "IMG/P.PNG 0 12", image));
  EXPECT_FALSE(Call("draw", "IMG/P.PNG 0", image));
  EXPECT_FALSE(Call("draw", "IMG/BROKEN.PNG 0 0", image));  // draw needs a decodable picture
  EXPECT_EQ(Images(), "IMG/P.PNG");
}

TEST_F(FimDraw, DrawMaskModes) {
  // Without copy-mask a masked sub-image blends by its alpha and leaves the canvas alpha alone.
  CxImage image = Canvas(4, 10, true);
  EXPECT_TRUE(Call("draw", "IMG/MASKED.PNG 0 0", image));
  EXPECT_EQ(FimTestPixel(image, 3, 9), "7,21,1/50");  // 30 * 61 / 255, 90 * 61 / 255, 5 * 61 / 255
  // Copy-mask copies colour and alpha; raise-only keeps a higher canvas alpha; blend mixes colours.
  struct Case {
    const char* flags;
    const char* pixel0;  // column 0: alpha 1
    const char* pixel3;  // column 3: alpha 61
  } cases[] = {
      {"true", "0,90,5/1", "30,90,5/61"},
      {"true true", "0,90,5/50", "30,90,5/61"},
      {"true false true", "0,0,0/1", "7,21,1/61"},
      {"maybe", "0,0,0/50", "7,21,1/50"},  // not a boolean: copy-mask stays off
  };
  for (const Case& c : cases) {
    CxImage canvas = Canvas(4, 10, true);
    EXPECT_TRUE(Call("draw", (std::string("IMG/MASKED.PNG 0 0 ") + c.flags).c_str(), canvas));
    EXPECT_EQ(FimTestPixel(canvas, 0, 9), c.pixel0) << c.flags;
    EXPECT_EQ(FimTestPixel(canvas, 3, 9), c.pixel3) << c.flags;
  }
  // Without the mask switch nothing is blended: a plain copy.
  g_bUsePNGAlphaMasksInFims = false;
  image = Canvas(4, 10, true);
  EXPECT_TRUE(Call("draw", "IMG/MASKED.PNG 0 0 true", image));
  EXPECT_EQ(FimTestPixel(image, 3, 9), "30,90,5/50");
}

TEST_F(FimDraw, DrawTransAndAltMask) {
  // The key colour (0 0 255) is left out; the other pixel blends by its alpha 100.
  CxImage image = Canvas(2, 1, false);
  EXPECT_TRUE(Call("drawtrans", "IMG/KEY.PNG 0 0 0 0 255", image));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "3,0,3");
  EXPECT_EQ(FimTestPixel(image, 1, 0), "0,0,0");
  // Copy-mask: colours except the key, alpha for every pixel of the block.
  image = Canvas(2, 1, true);
  EXPECT_TRUE(Call("drawtrans", "IMG/KEY.PNG 0 0 0 0 255 true", image));
  EXPECT_EQ(FimTestPixel(image, 0, 0), "9,0,9/100");
  EXPECT_EQ(FimTestPixel(image, 1, 0), "0,0,0/100");
  EXPECT_FALSE(Call("drawtrans", "IMG/KEY.PNG 0 0 0 0", image));  // key colour missing
  EXPECT_FALSE(Call("drawtrans", "SCR/INNER.FIM 0 0 0 0 0", image));  // no scripts here
  // An item the kit cannot read draws nothing and still succeeds.
  EXPECT_TRUE(Call("drawtrans", "IMG/BROKEN.PNG 0 0 0 0 0", image));

  // The colour image drawn through the mask image's alpha.
  image = Canvas(4, 10, true);
  EXPECT_TRUE(Call("drawaltmask", "IMG/P.PNG IMG/MASKED.PNG 0 0 true", image));
  EXPECT_EQ(FimTestPixel(image, 3, 0), "30,0,5/61");
  image = Canvas(4, 10, false);
  EXPECT_TRUE(Call("drawaltmask", "IMG/P.PNG IMG/MASKED.PNG 0 0", image));
  EXPECT_EQ(FimTestPixel(image, 3, 0), "7,0,1");
  EXPECT_FALSE(Call("drawaltmask", "IMG/P.PNG IMG/KEY.PNG 0 0", image));  // sizes differ
  EXPECT_EQ(Images(), "IMG/MASKED.PNG IMG/P.PNG IMG/BROKEN.PNG IMG/KEY.PNG");
}

TEST_F(FimDraw, NamesQuotedAndOtherExtensions) {
  CxImage image = Canvas(2, 2, false);
  EXPECT_TRUE(Call("draw", "\"IMG/MY PIC.PNG\" 0 0", image));
  EXPECT_EQ(FimTestPixel(image, 1, 1), "10,10,5");
  // IMG\P.JPG is served by IMG\P.PNG and decoded by what the item really is.
  image = Canvas(2, 2, false);
  EXPECT_TRUE(Call("draw", "IMG/P.JPG 0 0", image));
  EXPECT_EQ(FimTestPixel(image, 1, 1), "10,90,5");  // cut by the bottom edge: the lowest rows
  EXPECT_EQ(m_Deps.GetFirstImage(), std::string("IMG/P.JPG"));  // recorded as written
  // A backslash in a word escapes the next character, so a backslash separator is written twice.
  image = Canvas(2, 2, false);
  EXPECT_TRUE(Call("draw", "IMG\\\\MY\\ PIC.PNG 0 0", image));
  EXPECT_EQ(m_Deps.GetFirstImage(), std::string("IMG\\MY PIC.PNG"));
  EXPECT_FALSE(Call("draw", "IMG\\P.PNG 0 0", image));  // the word is IMGP.PNG
}

TEST_F(FimDraw, NestedScriptsAndTheirLimits) {
  CxImage image;
  EXPECT_EQ(Run("startsize 3 3\ndraw SCR/INNER.FIM 1 0\n", image), 2);
  EXPECT_EQ(FimTestPixel(image, 1, 0), "7,8,9");
  EXPECT_EQ(FimTestPixel(image, 2, 1), "0,90,5");
  EXPECT_EQ(Images(), "SCR/INNER.FIM IMG/P.PNG");  // the nested run shares the record

  // A nested script that fails makes the loading command fail; the run goes on.
  image = CxImage();
  EXPECT_EQ(Run("startsize 1 1\ndraw SCR/BAD.FIM 0 0\nfill 3 3 3\n", image), 3);
  EXPECT_EQ(FimTestPixel(image, 0, 0), "3,3,3");

  // A script cannot load itself, directly or through another.
  image = CxImage();
  EXPECT_EQ(Run("startimage SCR/SELF.FIM\n", image), 1);
  EXPECT_EQ(FimTestPixel(image, 1, 0), "6,6,6");  // a nested copy would have put 5 here
  image = CxImage();
  EXPECT_EQ(Run("startimage SCR/PING.FIM\n", image), 1);
  EXPECT_EQ(FimTestPixel(image, 0, 0), "22,20,20");  // PING lit PONG once, PONG could not draw PING
}

TEST(FimNesting, DepthIsLimited) {
  // Ten scripts each drawing the next: the run that would be the ninth level down is refused, so the
  // deepest picture that arrives is the one of level 8.
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 10; ++i)
    files.push_back({"SCR/L" + std::to_string(i) + ".FIM", "FIM 1.0\nstartsize 1 1\nfill " + std::to_string(i) +
                                                          " 0 0\ndraw SCR/L" + std::to_string(i + 1) + ".FIM 0 0\n"});
  FimTestArchive archive(files);
  CxImage image;
  EXPECT_EQ(FimTestRun("FIM 1.0\nstartimage SCR/L1.FIM\n", image, archive.Rez()), 1);
  EXPECT_EQ(FimTestPixel(image, 0, 0), "8,0,0");
  ASSERT_EQ(kFimMaxNestingDepth, 8);
}

TEST_F(FimDraw, ImageInsteadOfText) {
  struct Case {
    unsigned flags;
    int adjustX, adjustY;
    long x, y;  // where the picture's top-left pixel lands
  } cases[] = {
      {0x0008, 0, 0, 16, 4},  // right: xmax - w; vertically centred: 0 + 19 / 2 - 10 / 2
      {0x0004 | 0x0001, 0, 0, 0, 0},
      {0x0002, 1, -1, 9, 8},  // centred: 20 / 2 - 4 / 2 = 8, plus 1; bottom: 19 - 10 = 9, less 1
  };
  for (const Case& c : cases) {
    CxImage image = Canvas(24, 24, false);
    CFimProcessor processor(8, 24, nullptr, &m_Deps, 0);
    EXPECT_TRUE(processor.DrawImageInsteadOfText(image, "IMG/P.PNG", 0, 0, 20, 19, c.flags, m_Archive.Rez(), c.adjustX,
                                                 c.adjustY));
    EXPECT_EQ(FimTestPixel(image, c.x, c.y), "0,0,5") << c.flags;
    EXPECT_EQ(FimTestPixel(image, c.x + 3, c.y + 9), "30,90,5") << c.flags;
  }
  CxImage image = Canvas(4, 4, false);
  CFimProcessor processor(8, 24, nullptr, nullptr, 0);
  EXPECT_FALSE(processor.DrawImageInsteadOfText(image, "IMG/NONE.PNG", 0, 0, 3, 3, 0, m_Archive.Rez(), 0, 0));
  EXPECT_FALSE(processor.DrawImageInsteadOfText(image, "SCR/INNER.FIM", 0, 0, 3, 3, 0, m_Archive.Rez(), 0, 0));
  EXPECT_FALSE(processor.DrawImageInsteadOfText(image, "IMG/P.PNG", 0, 0, 3, 3, 0, nullptr, 0, 0));
  EXPECT_TRUE(processor.DrawImageInsteadOfText(image, "IMG/BROKEN.PNG", 0, 0, 3, 3, 0, m_Archive.Rez(), 0, 0));
}
