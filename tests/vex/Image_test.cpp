// Frames: what archive items, files and data become, bringing frames back after a display loss,
// copying, and where and how a frame lands on a page with mirroring, flipping, colour keys,
// constant and per-pixel alpha, additive blending, recolouring and clipping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "ImageTestUtil.h"
#include "devices/display/DirectSurfReColor.h"
#include "vex/Visual.h"
#include "vex/WorldMgr.h"

namespace {

// Draws small generated pictures onto a page in memory and compares the resulting pixels one by
// one. FrameTest fills the work page with this grey before a test begins, FromPng() turns a
// picture into a frame through the image manager, and DrawAt() places the shared visual and draws.
// The outcome is then read from two places: Block() gives the page's pixels to set against
// Expected(), and the visual's location tells where the frame landed after clipping. The visual
// and the page keep their contents within a test, so cases that reuse a spot fill the page again
// first.
constexpr uint32_t kBack = RGBA(0x10, 0x10, 0x10, 0xFF);

// Pixel (x, y) of the pattern: red 0x40 + 0x20 x, green 0x40 + 0x40 y, so every pixel differs.
uint32_t Pattern(int x, int y) { return RGBA(0x40 + 0x20 * x, 0x40 + 0x40 * y, 0x80, 0xFF); }

// Whether two pictures agree to one step per colour channel.
bool Near(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // The sizes are compared first because the loop indexes b by a's length.
  if (a.size() != b.size()) return false;
  // The shifts take the three low bytes; the top byte is not compared. Converting to int before
  // subtracting lets the difference go negative instead of wrapping.
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16})
      if (std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)) > 1) return false;
  return true;
}

// A vector can be compared and printed by EXPECT_EQ, which a plain RECT cannot. The order is left,
// top, right, bottom.
std::vector<LONG> RectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// A visual whose recolour chain a test can set.
class TestVisual : public CVisual {
 public:
  using CVisual::CVisual;
  // Just the pointer is stored, so the chain must outlive the draws that use it.
  void SetReColor(CDirectSurfReColor* chain) { m_pReColor = chain; }
};

class FrameTest : public ImageTest {
 protected:
  void SetUp() override {
    // The base set-up starts the engine and sets the magenta key; the work page and the visual
    // below both need a running engine.
    ImageTest::SetUp();
    Work()->Fill(kBack);
    visual = std::make_unique<TestVisual>(&vex, 1, 0);
    visual->Init(0, 0);
  }
  // A frame from PNG data, keyed.
  CImage* FromPng(const char* set, int n, const ImageRgba& picture) {
    const std::string png = PngOf(picture);
    // The length is passed separately because PNG data contains zero bytes. The result can be
    // null, which callers check before drawing.
    return Images()->AddImageWithDataSize(reinterpret_cast<const unsigned char*>(png.data()), IMAGETYPE_PNG,
                                          int(png.size()), set, n, 1);
  }
  // Draws the frame centred at (x, y) with the draw flags; returns the visual's location state.
  int DrawAt(CImage* frame, int x, int y, DWORD drawFlags) {
    // Position and flags are overwritten on each call, while clip rectangle, alpha value and hot
    // spot stay as the test last set them. The top left corner is the position minus half the
    // size, rounded down: a 3 x 2 frame at (1, 1) covers columns 0 to 2 and rows 0 to 1.
    visual->SetX(x);
    visual->SetY(y);
    visual->SetDrawFlags(drawFlags);
    frame->Draw(visual.get(), Work());
    // Draw() leaves its outcome in the visual's location: the tests expect 0 when something was
    // drawn and -1 when nothing was.
    return visual->GetLocation().m_nState;
  }
  // The w x h block of the page at (x, y), row by row.
  std::vector<uint32_t> Block(int x, int y, int w, int h) {
    // Same row by row order as Expected(), so the two vectors compare element by element.
    std::vector<uint32_t> out;
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) out.push_back(PagePixel(Work(), x + col, y + row));
    return out;
  }
  // The pattern as drawn with a mirror and/or flip, w x h.
  static std::vector<uint32_t> Expected(int w, int h, bool mirror, bool flip) {
    std::vector<uint32_t> out;
    // Mirroring reads the source column from the other end: with w = 3, column 0 shows source
    // column 2. Flipping does the same for rows.
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) out.push_back(Pattern(mirror ? w - 1 - col : col, flip ? h - 1 - row : row));
    return out;
  }

  // gtest builds a new fixture for each test, so flags, clips and hot spots set on this visual do
  // not reach the next test.
  std::unique_ptr<TestVisual> visual;
};

TEST_F(FrameTest, ArchiveItemsBecomeFramesByTheirType) {
  ImageIndexed indexed(4, 2);
  // A palette entry takes three bytes, so bytes 3 to 5 are entry 1, the colour of the single pixel
  // set to index 1 below.
  for (int i = 0; i < 3; ++i) indexed.palette[3 + i] = 0x60;
  indexed.At(1, 0) = 1;
  std::vector<BYTE> pid = ImageWrite_Pid(indexed, 0x80);
  // The adjustment is a little-endian 32-bit number at byte 16: FD FF FF FF is 0xFFFFFFFD, which
  // is -3.
  pid[16] = 0xFD, pid[17] = pid[18] = pid[19] = 0xFF;  // adjustment x -3
  // Just the low byte of the y adjustment is written; the expected 5 relies on the writer having
  // left the other three at zero.
  pid[20] = 5;                                          // adjustment y 5
  std::vector<BYTE> rle = pid;
  // Copied after the header edits, this variant differs from the plain PID in its flag byte alone.
  rle[4] |= PIDF_RLE | PIDF_RLEBLIT2;
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(ImageWrite_Jpeg(MakePicture(8, 8, [](int, int) { return RGBA(9, 9, 9, 255); }), false, 90, jpeg));
  const std::string png = SolidPng(6, 3, RGBA(1, 2, 3, 255));
  // One PNG goes in under three names, so different outcomes for 01, 02-SM and 06 come from the
  // name or the type and not from the data. Item 05 is cut after 20 bytes, just before the y
  // adjustment.
  archive.Add("F/01.PNG", png)
      .Add("F/02-SM.PNG", png)
      .Add("F/03.JPG", std::string(jpeg.begin(), jpeg.end()))
      .Add("F/04.PID", std::string(pid.begin(), pid.end()))
      .Add("F/05.PID", std::string(pid.begin(), pid.begin() + 20))
      .Add("F/06.TXT", png)
      .Add("F/07.PID", std::string(rle.begin(), rle.end()))
      .Add("F/08.PNG", "damaged");
  ASSERT_TRUE(archive.Open(rez));
  CRezDir* dir = Dir("F");
  // Items are looked up without their extension, since Add() splits the path at the last dot into
  // name and type.
  auto item = [&](const char* name, const char* type) { return dir->GetRez(name, CRezMgr::StrToType(type)); };

  // Width, adjustments and memory kind are checked just for rows with made set; in the others they
  // are fillers.
  struct Row {
    const char* name;
    const char* type;
    bool made;
    int width, adjX, adjY;
    bool sysMem;
  } rows[] = {
      {"01", "PNG", true, 6, 0, 0, false},   {"02-SM", "PNG", true, 6, 0, 0, true},
      {"03", "JPG", true, 8, 0, 0, true},    // JPEG always lives in system memory
      {"04", "PID", true, 4, -3, 5, false},  // the hot spot from the header
      {"05", "PID", false, 0, 0, 0, false},  // shorter than its header
      {"06", "TXT", false, 0, 0, 0, false}, {"08", "PNG", false, 0, 0, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CRezItm* it = item(r.name, r.type);
    ASSERT_NE(it, nullptr);
    CImage frame(&vex, 1, 0);
    ASSERT_EQ(frame.Init(it, 1), r.made);
    // Checked ahead of the branch below, so it holds for items that failed to decode as well.
    EXPECT_FALSE(it->IsLoaded()) << "the item's data is let go";
    if (!r.made) {
      EXPECT_FALSE(frame.IsValid());
      EXPECT_EQ(frame.GetSurface(), nullptr);
      continue;
    }
    EXPECT_EQ(frame.GetWidth(), r.width);
    EXPECT_EQ(frame.GetAdjX(), r.adjX);
    EXPECT_EQ(frame.GetAdjY(), r.adjY);
    // Masking with both memory bits makes the comparison true for a surface whose one memory bit
    // is system memory; a video memory surface gives false.
    EXPECT_EQ((frame.GetSurface()->GetSurface()->Caps() & kMemoryCaps) == DDSCAPS_SYSTEMMEMORY, r.sysMem);
    EXPECT_FALSE(frame.IsRle());
  }
  // A run-length PID is never decoded as a surface picture.
  CImage frame(&vex, 1, 0);
  // The return value is not looked at; what matters is that no surface comes out of it.
  frame.Init(item("07", "PID"), 1);
  EXPECT_EQ(frame.GetSurface(), nullptr);
}

TEST_F(FrameTest, FramesFromFilesAndBlankSurfaces) {
  // The process id in the name keeps test processes running side by side from writing the same
  // file.
  const std::string path = testing::TempDir() + "/frame_from_file_" + std::to_string(::getpid()) + ".png";
  {
    // The stream lives in its own block so that it is closed, and its bytes written out, before
    // Init() opens the file.
    std::ofstream out(path, std::ios::binary);
    out << SolidPng(3, 5, RGBA(7, 8, 9, 255));
  }
  CImage file(&vex, 1, 0);
  ASSERT_TRUE(file.Init(path.c_str(), 0));
  EXPECT_EQ(file.GetHeight(), 5);
  EXPECT_EQ(file.GetBltFastTrans(), 16u) << "no key asked for";
  std::remove(path.c_str());
  CImage missing(&vex, 1, 0);
  EXPECT_FALSE(missing.Init((path + ".none").c_str(), 1));

  CImage blank(&vex, 1, 0);
  ASSERT_TRUE(blank.Init(5, 3, 1, 0));
  // Halves round down: 5 / 2 is 2 and 3 / 2 is 1.
  EXPECT_EQ(blank.GetHalfWidth(), 2);
  EXPECT_EQ(blank.GetHalfHeight(), 1);
  // These are DirectDraw's fast-blit flags: 16 is wait and 1 is the source colour key, so 17 means
  // a keyed frame.
  EXPECT_EQ(blank.GetBltFastTrans(), 17u);
  RECT r;
  blank.GetRect(&r);
  // The rectangle's edges are inclusive: width 5 gives right 4, height 3 gives bottom 2.
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.bottom, 2);
  CImage none(&vex, 1, 0);
  EXPECT_FALSE(none.Init(0, 3, 0, 0));

  const unsigned char junk[40] = {};
  for (int type : {0, 10, -1}) EXPECT_FALSE(none.Init(junk, type, int(sizeof(junk)), 0, 0)) << type;
}

TEST_F(FrameTest, CopyNeedsFramesOfOneSize) {
  CImage* a = FromPng("C", 1, MakePicture(3, 2, Pattern));
  CImage* b = Images()->AddImage(3, 2, "C", 2, 0);
  // With its sides swapped, c has the same six pixels as a, so comparing pixel counts would not
  // tell them apart.
  CImage* c = Images()->AddImage(2, 3, "C", 3, 0);
  ASSERT_TRUE(a && b && c);
  // Gives c known contents. Pattern(0, 0) has red 0x40 against 0x10 here, so pixels copied despite
  // the refusal would show.
  c->GetSurface()->Fill(kBack);
  EXPECT_FALSE(c->Copy(a));
  EXPECT_FALSE(b->Copy(nullptr));
  DrawAt(c, 1, 1, 0);
  EXPECT_EQ(PagePixel(Work(), 0, 0), kBack) << "the target is left as it was";
  EXPECT_TRUE(b->Copy(a));
  DrawAt(b, 1, 1, 0);
  // Copies between memory surfaces round each channel down by at most one.
  EXPECT_TRUE(Near(Block(0, 0, 3, 2), Expected(3, 2, false, false)));
}

TEST_F(FrameTest, RestoringAndReCreating) {
  const std::string png = PngOf(MakePicture(3, 2, Pattern));
  archive.Add("R/01.PNG", png);
  ASSERT_TRUE(archive.Open(rez));
  CRezItm* item = Dir("R")->GetRez("01", CRezMgr::StrToType("PNG"));

  // A frame whose surface has no device surface any more counts as lost.
  class LosableFrame : public CImage {
   public:
    using CImage::CImage;
    // A subclass is needed to reach the frame's surface pointer. The old surface is given back and
    // the pointer replaced at once by an object without a device surface, so Restore() has
    // something to examine.
    void Lose() {
      m_pVex->GetDirectDrawMgr()->RemoveSurface(m_pSurface);
      m_pSurface = new COffscreenSurf();
    }
  } frame(&vex, 1, 0);
  ASSERT_TRUE(frame.Init(item, 1));
  CDirectSurf* before = frame.GetSurface();
  EXPECT_TRUE(frame.Restore(item, 1));
  // The same pointer proves that no new surface was made, which a comparison of pixels could not
  // show.
  EXPECT_EQ(frame.GetSurface(), before) << "nothing lost, nothing touched";
  EXPECT_FALSE(frame.ReCreate(static_cast<CRezItm*>(nullptr), 1));
  // A null item is refused before the existing surface is given up, so a failed call leaves the
  // frame usable.
  EXPECT_EQ(frame.GetSurface(), before);

  frame.Lose();
  EXPECT_TRUE(frame.Restore(item, 1));
  ASSERT_TRUE(frame.IsValid());
  frame.Draw(Work(), 1, 1, 0);
  EXPECT_EQ(Block(0, 0, 3, 2), Expected(3, 2, false, false)) << "made again from the item";

  EXPECT_TRUE(frame.ReCreate(item, 1));
  // A new surface may get the old one's address, so its presence is checked and not a changed
  // pointer.
  EXPECT_NE(frame.GetSurface(), nullptr);
}

TEST_F(FrameTest, MirrorsAndFlipsLandWhereTheyShould) {
  CImage* frame = FromPng("P", 1, MakePicture(3, 2, Pattern));
  ASSERT_NE(frame, nullptr);
  struct Row {
    DWORD flags;
    int x, y;
  } rows[] = {{0, 2, 2}, {DRAWF_MIRROR, 8, 2}, {DRAWF_FLIP, 14, 2}, {DRAWF_MIRROR | DRAWF_FLIP, 20, 2}};
  // The positions lie 6 columns apart and a frame is 3 wide, so the four drawings share a page
  // without touching.
  for (const Row& r : rows) {
    ASSERT_EQ(DrawAt(frame, r.x, r.y, r.flags), 0);
    EXPECT_EQ(Block(r.x - 1, r.y - 1, 3, 2), Expected(3, 2, r.flags & DRAWF_MIRROR, r.flags & DRAWF_FLIP))
        << r.flags;
  }
  // Half off the left edge, mirrored: the columns that stay are the mirrored picture's right part.
  ASSERT_EQ(DrawAt(frame, 0, 10, DRAWF_MIRROR), 0);
  // The frame covers columns -1 to 1 and its mirrored row is source columns 2, 1, 0. Column -1 is
  // cut, which leaves 1 and 0.
  EXPECT_EQ(Block(0, 9, 2, 2), (std::vector<uint32_t>{Pattern(1, 0), Pattern(0, 0), Pattern(1, 1), Pattern(0, 1)}));
  EXPECT_EQ(RectOf(visual->GetLocation().m_rect), (std::vector<LONG>{0, 9, 1, 10}));
  // Flipped and clipped at the page bottom: the rows drawn are the picture's last rows.
  ASSERT_EQ(DrawAt(frame, 30, kHeight, DRAWF_FLIP), 0);
  // The frame covers rows kHeight - 1 and kHeight. Flipped, source row 1 comes first, and it is
  // the one still on the page.
  EXPECT_EQ(Block(29, kHeight - 1, 3, 1), (std::vector<uint32_t>{Pattern(0, 1), Pattern(1, 1), Pattern(2, 1)}));
  EXPECT_EQ(DrawAt(frame, -5, 10, DRAWF_MIRROR), -1) << "wholly off the page";
}

TEST_F(FrameTest, MirrorsReachPagesInPlainMemoryToo) {
  CImage* frame = FromPng("P", 1, MakePicture(3, 2, Pattern));
  ASSERT_NE(frame, nullptr);
  CDirectSurf* memory = vex.GetDirectDrawMgr()->AddOffscreenSurface(8, 4, 0, 0, 0xFFFFFFFF);
  ASSERT_NE(memory, nullptr);
  ASSERT_EQ(memory->GetSurface()->Target(), nullptr) << "a page that is not drawn by the device";
  CVirtPage page(&vex, 5, 0);
  ASSERT_TRUE(page.Init(memory));
  for (DWORD flags : {DRAWF_MIRROR, DRAWF_FLIP, DRAWF_MIRROR | DRAWF_FLIP}) {
    // All three passes draw to the same place, so the page is filled anew each time.
    page.Fill(kBack);
    visual->SetDrawFlags(flags);
    visual->SetX(1);
    visual->SetY(1);
    frame->Draw(visual.get(), &page);
    std::vector<uint32_t> block;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) block.push_back(PixelAt(memory->GetSurface(), x, y));
    // Copies between memory surfaces round each channel down by at most one.
    EXPECT_TRUE(Near(block, Expected(3, 2, flags & DRAWF_MIRROR, flags & DRAWF_FLIP))) << flags;
    // Column 3 lies just right of the 3-wide frame, so a mirrored copy that ran one pixel too far
    // would show here.
    EXPECT_EQ(PixelAt(memory->GetSurface(), 3, 0), kBack);
  }
  vex.GetDirectDrawMgr()->RemoveSurface(memory);
}

TEST_F(FrameTest, ClipRectanglesAndTheHotSpot) {
  CImage* frame = FromPng("P", 1, MakePicture(3, 2, Pattern));
  ASSERT_NE(frame, nullptr);
  // Clip edges are inclusive, so left 3 and right 3 keep one column. The frame covers columns 2 to
  // 4, and column 3 shows source column 1.
  visual->SetClipRect(3, 0, 3, 100);
  ASSERT_EQ(DrawAt(frame, 3, 3, 0), 0);
  EXPECT_EQ(Block(2, 2, 3, 2), (std::vector<uint32_t>{kBack, Pattern(1, 0), kBack, kBack, Pattern(1, 1), kBack}));
  EXPECT_EQ(visual->GetLocation().m_size.cx, 1);
  EXPECT_EQ(visual->GetLocation().m_size.cy, 2);
  visual->SetClipRect(-50, -50, 500, 500);
  ASSERT_EQ(DrawAt(frame, kWidth, kHeight, 0), 0) << "a clip reaching past the page still stops at the page";
  EXPECT_EQ(RectOf(visual->GetLocation().m_rect), (std::vector<LONG>{kWidth - 1, kHeight - 1, kWidth - 1, kHeight - 1}));
  // VEX_NOPOS as the left edge takes the clip rectangle away, which the draws at (20, 20) below
  // need.
  visual->SetClipRect(VEX_NOPOS, 0, 0, 0);

  frame->SetAdjX(2);
  frame->SetAdjY(1);
  ASSERT_EQ(DrawAt(frame, 20, 20, 0), 0);
  // The hot spot is added before centring: 20 + 2 - 1 = 21 and 20 + 1 - 1 = 20.
  EXPECT_EQ(visual->GetLocation().m_point.x, 21);
  EXPECT_EQ(visual->GetLocation().m_point.y, 20);
  ASSERT_EQ(DrawAt(frame, 20, 20, DRAWF_MIRROR | DRAWF_FLIP), 0);
  // Mirroring and flipping negate the hot spot: 20 - 2 - 1 = 17 and 20 - 1 - 1 = 18.
  EXPECT_EQ(visual->GetLocation().m_point.x, 17);
  EXPECT_EQ(visual->GetLocation().m_point.y, 18) << "mirroring and flipping move the hot spot too";
}

// Positions and hot spots come from save files with any 32-bit value: the sums must not wrap,
// and what they place far off the page draws nothing.
TEST_F(FrameTest, PositionsAndHotSpotsAtTheEdgesOfTheIntRange) {
  CImage* frame = FromPng("P", 1, MakePicture(3, 2, Pattern));
  ASSERT_NE(frame, nullptr);
  // The hot spot sum INT_MAX - 1 + INT_MAX + INT_MAX is about 6.4 thousand million, and the
  // negation of INT_MIN does not fit an int either. In the last case INT_MAX + INT_MIN is -1, so
  // the frame covers columns -2 to 0 and clipping leaves column 0.
  struct Case {
    const char* name;
    int x, y, visualAdjX, frameAdjX;
    DWORD flags;
    int drawnAtX;  // -1: nothing drawn
  } cases[] = {
      {"largest x", INT_MAX, 5, 0, 0, 0, -1},
      {"smallest x", INT_MIN, 5, 0, 0, 0, -1},
      {"largest y", 5, INT_MAX, 0, 0, 0, -1},
      {"hot spots pushing past the largest x", INT_MAX - 1, 5, INT_MAX, INT_MAX, 0, -1},
      {"mirrored hot spot at the smallest int", 5, 5, INT_MIN, 0, DRAWF_MIRROR, -1},
      {"a far position brought back by its hot spot", INT_MAX, 5, INT_MIN, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Work()->Fill(kBack);
    // Both hot spots are set in each pass, so none is left over from the case before.
    visual->SetAdj(c.visualAdjX, 0);
    frame->SetAdjX(c.frameAdjX);
    const int state = DrawAt(frame, c.x, c.y, c.flags);
    if (c.drawnAtX < 0) {
      EXPECT_EQ(state, -1) << c.name;
      // The whole page is compared, so a stray pixel anywhere counts as a failure.
      EXPECT_EQ(Block(0, 0, kWidth, kHeight), std::vector<uint32_t>(size_t(kWidth) * kHeight, kBack)) << c.name;
    } else {
      EXPECT_EQ(state, 0) << c.name;
      EXPECT_EQ(visual->GetLocation().m_point.x, c.drawnAtX) << c.name;
    }
  }
}

TEST_F(FrameTest, TheColourKeyLeavesMagentaUndrawn) {
  CImage* keyed = FromPng("K", 1, MakePicture(2, 1, [](int x, int) { return x ? RGBA(0x90, 0, 0, 255) : kMagenta; }));
  ASSERT_NE(keyed, nullptr);
  // DWORD(0) gives the braced list one element type, which a range-for over it requires.
  for (DWORD flags : {DWORD(0), DRAWF_MIRROR, DRAWF_FLIP}) {
    Work()->Fill(kBack);
    ASSERT_EQ(DrawAt(keyed, 1, 0, flags), 0);
    // Mirroring swaps the two columns. Flipping a picture of one row changes nothing, so it shares
    // the plain result.
    const bool mirrored = flags & DRAWF_MIRROR;
    EXPECT_EQ(Block(0, 0, 2, 1), mirrored ? (std::vector<uint32_t>{RGBA(0x90, 0, 0, 255), kBack})
                                          : (std::vector<uint32_t>{kBack, RGBA(0x90, 0, 0, 255)}))
        << flags;
  }
}

TEST_F(FrameTest, BlendingFlagsChooseTheOperation) {
  const uint32_t src = RGBA(0x80, 0x40, 0x20, 0xFF);
  CImage* frame = FromPng("B", 1, MakePicture(1, 1, [&](int, int) { return src; }));
  ASSERT_NE(frame, nullptr);
  CDirectSurfReColorRangeMap redToAA;
  for (int v = 0; v < 256; ++v) {
    // Red always becomes 0xAA while green and blue map to themselves, so recolouring shows in one
    // channel alone.
    redToAA.m_Color.m_byRedMap[v] = 0xAA;
    redToAA.m_Color.m_byGreenMap[v] = BYTE(v);
    redToAA.m_Color.m_byBlueMap[v] = BYTE(v);
  }
  // The chain stays attached for all rows; the plain row shows that it acts only with its flag.
  visual->SetReColor(&redToAA);
  // Source plus page in each channel: 0x80 + 0x10, 0x40 + 0x10 and 0x20 + 0x10. With recolouring
  // the red is mapped first and then added, 0xAA + 0x10 = 0xBA.
  const uint32_t added = RGBA(0x90, 0x50, 0x30, 0xFF);
  const uint32_t recoloured = RGBA(0xAA, 0x40, 0x20, 0xFF);
  struct Row {
    const char* what;
    DWORD flags;
    BYTE alpha;
    uint32_t expected;  // 0: about halfway between the page and the source
  } rows[] = {
      {"plain", 0, 128, src},
      {"alpha 0 is opaque", DRAWF_ALPHA, 0, src},
      {"alpha 255 is invisible", DRAWF_ALPHA, 255, kBack},
      {"alpha 128 blends", DRAWF_ALPHA, 128, 0},
      {"additive", DRAWF_ADDITIVE, 128, added},
      {"additive ignores alpha", DRAWF_ADDITIVE | DRAWF_ALPHA, 255, added},
      {"recolour alone is opaque", DRAWF_RECOLOR, 255, recoloured},
      {"recolour with alpha", DRAWF_RECOLOR | DRAWF_ALPHA, 255, kBack},
      {"additive with recolour", DRAWF_ADDITIVE | DRAWF_RECOLOR, 0, RGBA(0xBA, 0x50, 0x30, 0xFF)},
      {"mirrored draws no blend", DRAWF_MIRROR | DRAWF_ALPHA, 255, src},
  };
  for (const Row& r : rows) {
    Work()->Fill(kBack);
    visual->SetAlphaValue(r.alpha);
    ASSERT_EQ(DrawAt(frame, 0, 0, r.flags), 0) << r.what;
    const uint32_t got = PagePixel(Work(), 0, 0);
    // Zero can serve as the marker because the real expected colours have a full top byte and so
    // are never 0.
    if (r.expected) {
      EXPECT_EQ(got, r.expected) << r.what;
      continue;
    }
    for (int shift : {0, 8, 16}) {
      // For red this is (128 + 16) / 2 = 72. The tolerance of 2 leaves room for the blend's
      // rounding and for 128 not being exactly half of 255.
      const int mid = (int(src >> shift & 0xFF) + int(kBack >> shift & 0xFF)) / 2;
      EXPECT_NEAR(int(got >> shift & 0xFF), mid, 2) << r.what << " channel " << shift;
    }
  }
  EXPECT_EQ(Block(1, 0, 1, 1), (std::vector<uint32_t>{kBack})) << "nothing drawn beside the frame";
}

TEST_F(FrameTest, PerPixelAlphaWeightsEveryPixel) {
  const uint32_t src = RGBA(0xF0, 0xF0, 0xF0, 0xFF);
  CImage* frame = FromPng("M", 1, MakePicture(2, 1, [&](int, int) { return src; }));
  ASSERT_NE(frame, nullptr);
  // This device keeps per-pixel alpha in each pixel's fourth byte.
  BYTE* bits = frame->GetSurface()->LockBytes(nullptr);
  ASSERT_NE(bits, nullptr);
  // Four bytes per pixel put the second pixel's alpha at offset 4 + 3. The draw below uses no
  // flags, so per-pixel alpha works without DRAWF_ALPHA.
  bits[4 + 3] = 0;
  frame->GetSurface()->Unlock();
  ASSERT_EQ(DrawAt(frame, 1, 0, 0), 0);
  EXPECT_EQ(Block(0, 0, 2, 1), (std::vector<uint32_t>{src, kBack}));
}

TEST_F(FrameTest, ObjectsInWorldCoordinatesClipToTheView) {
  CImage* frame = FromPng("W", 1, MakePicture(3, 2, Pattern));
  ASSERT_NE(frame, nullptr);
  const RECT view = {10, 10, 30, 30};
  vex.GetWorldMgr()->SetViewRect(&view);
  visual->SetFlag(OBJF_WORLDCOORDS);
  visual->Init(0, 0);
  visual->SetClipRect(0, 0, 63, 47);  // the view, not a clip rectangle, bounds world objects
  ASSERT_EQ(DrawAt(frame, 10, 10, 0), 0);
  EXPECT_EQ(RectOf(visual->GetLocation().m_rect), (std::vector<LONG>{10, 10, 11, 10}));
  // The frame covers columns 9 to 11 and rows 9 to 10, and the view starts at (10, 10). Of this
  // block only its last pixel lies in the view, and it shows source pixel (1, 1).
  EXPECT_EQ(Block(9, 9, 2, 2), (std::vector<uint32_t>{kBack, kBack, kBack, Pattern(1, 1)}));
  // Columns 39 to 41 lie inside the clip rectangle set above but past the view's right edge, so it
  // is the view that rejects them.
  EXPECT_EQ(DrawAt(frame, 40, 10, 0), -1) << "outside the view";
}

}  // namespace
