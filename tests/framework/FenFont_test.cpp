// CFenFont: loading, gamma, UTF-8 conversion, measuring, and glyphs drawn onto surfaces, kit
// images and ports, pinned by checksums of the drawn pictures.
#include "framework/FenFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "devices/display/ImageKit.h"
#include "framework/FenFontTestUtil.h"

namespace {

constexpr int k16px = 16 * 64;
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kRed = 0x0000FF;  // red in the low byte

std::unique_ptr<uint32_t[]> U32(const char* utf8) {
  return std::unique_ptr<uint32_t[]>(CFenFont::ConvertUTF8ToUTF32(utf8, nullptr));
}

class FontTest : public MemoryDisplayTest {
 protected:
  void SetUp() override {
    MemoryDisplayTest::SetUp();
    ASSERT_TRUE(font.Load(kSans.c_str(), 0, 3000));
  }
  bool DrawOn(CDirectSurf* s, const char* text, int x, int y, DWORD colour = kWhite, BYTE opacity = 255,
              unsigned flags = FENFONT_NO_FACE_BOX, int size = k16px, int clipL = INT_MIN, int clipT = INT_MIN,
              int clipR = INT_MAX, int clipB = INT_MAX) {
    return font.Draw(nullptr, nullptr, s, U32(text).get(), x, y, 0, size, colour, opacity, flags, 0, clipL, clipT,
                     clipR, clipB);
  }
  struct Box {
    int l, t, r, b;
  };
  Box Measure(const char* text, unsigned flags = FENFONT_NO_FACE_BOX, int x = 0, int y = 0) {
    Box b{};
    EXPECT_TRUE(font.GetBoundingRect(U32(text).get(), b.l, b.t, b.r, b.b, 0, k16px, x, y, flags, 0));
    return b;
  }
  CFenFont font;
};

TEST(FenFontGamma, TableFollowsThePowerCurve) {
  CFenFont f;
  struct {
    int gamma, in, out;
  } rows[] = {
      {1000, 0, 0}, {1000, 1, 1}, {1000, 128, 128}, {1000, 254, 254}, {1000, 255, 255},
      {3000, 0, 0}, {3000, 1, 40},  {3000, 128, 202}, {3000, 254, 254}, {3000, 255, 255},
      {2200, 128, 186},
  };
  for (auto& r : rows) {
    f.SetGamma(r.gamma);
    EXPECT_EQ(f.Gamma(BYTE(r.in)), r.out) << "gamma " << r.gamma << " weight " << r.in;
  }
}

TEST(FenFontLoad, RefusesWhatIsNotAFace) {
  const auto bytes = ReadFileBytes(kSans);
  ASSERT_FALSE(bytes.empty());
  const unsigned char junk[64] = {1, 2, 3};
  CFenFont f;
  EXPECT_FALSE(f.Load(kSans.c_str(), 0, 0)) << "gamma 0";
  EXPECT_FALSE(f.Load(static_cast<const char*>(nullptr), 0, 3000));
  EXPECT_FALSE(f.Load("/nonexistent/font.ttf", 0, 3000));
  EXPECT_FALSE(f.Load(bytes.data(), 0, 0, 3000)) << "empty block";
  EXPECT_FALSE(f.Load(static_cast<const unsigned char*>(nullptr), 10, 0, 3000));
  EXPECT_FALSE(f.Load(junk, sizeof junk, 0, 3000));
  EXPECT_FALSE(f.Load(bytes.data(), long(bytes.size() / 8), 0, 3000)) << "cut short";
  EXPECT_FALSE(f.IsLoaded());
  int l, t, r, b;
  EXPECT_FALSE(f.GetBoundingRect("A", l, t, r, b, 0, k16px, 0, 0, 0, 0)) << "nothing loaded";

  ASSERT_TRUE(f.Load(bytes.data(), long(bytes.size()), 0, 3000));
  EXPECT_STREQ(f.GetFamilyName(), "DejaVu Sans");
  EXPECT_STREQ(f.GetStyleName(), "Book");
  EXPECT_TRUE(f.GetBoundingRect("A", l, t, r, b, 0, k16px, 0, 0, 0, 0));
  f.UnLoad();
  EXPECT_FALSE(f.GetBoundingRect("A", l, t, r, b, 0, k16px, 0, 0, 0, 0));
}

TEST(FenFontLibrary, StaysWhileAFaceIsLoaded) {
  CFenFont f;
  ASSERT_TRUE(f.Load(kSans.c_str(), 0, 3000));
  EXPECT_TRUE(CFenFont::InitFreeTypeLibrary()) << "already initialised";
  EXPECT_FALSE(CFenFont::TermFreeTypeLibrary()) << "would free a face in use";
  f.UnLoad();
  EXPECT_TRUE(CFenFont::TermFreeTypeLibrary());
  EXPECT_FALSE(CFenFont::TermFreeTypeLibrary());
  EXPECT_TRUE(CFenFont::InitFreeTypeLibrary());
}

TEST(FenFontUtf, ConvertsOnlyWellFormedText) {
  struct {
    const char* text;
    int count;  // code points plus one; 0 for a refused text
  } rows[] = {
      {"", 1},
      {"abc", 4},
      {"\xC3\xA9t\xC3\xA9", 4},        // été
      {"\xF0\x9F\x98\x80", 2},         // U+1F600
      {"\xC3", 0},                     // truncated
      {"\xC0\xAF", 0},                 // overlong
      {"\xED\xA0\x80", 0},             // a surrogate
      {"\xF4\x90\x80\x80", 0},         // above U+10FFFF
      {"ok\xFF", 0},
  };
  for (auto& r : rows) {
    int count = -1;
    std::unique_ptr<uint32_t[]> out(CFenFont::ConvertUTF8ToUTF32(r.text, &count));
    if (r.count == 0) {
      EXPECT_EQ(out, nullptr) << r.text;
      EXPECT_EQ(count, -1);
    } else {
      ASSERT_NE(out, nullptr) << r.text;
      EXPECT_EQ(count, r.count) << r.text;
    }
  }
  std::unique_ptr<uint32_t[]> ete(CFenFont::ConvertUTF8ToUTF32("\xC3\xA9t", nullptr));
  EXPECT_EQ(ete[0], 0xE9u);
  EXPECT_EQ(ete[1], uint32_t('t'));
  EXPECT_EQ(CFenFont::ConvertUTF8ToUTF32(nullptr, nullptr), nullptr);
}

TEST(FenFontUtf, CopiesAreBoundedAndTerminated) {
  const uint32_t src[] = {'a', 'b', 'c', 0};
  uint32_t dst[8];
  std::fill(std::begin(dst), std::end(dst), 0xEEEEEEEEu);
  CFenFont::strcpyUTF32(dst, src, 3);
  EXPECT_EQ(dst[0], uint32_t('a'));
  EXPECT_EQ(dst[1], uint32_t('b'));
  EXPECT_EQ(dst[2], 0u) << "n - 1 code points, then the terminator";
  EXPECT_EQ(dst[3], 0xEEEEEEEEu);
  CFenFont::strcpyUTF32(dst, src);
  EXPECT_EQ(CFenFont::strlenUTF32(dst), 3);
  EXPECT_EQ(CFenFont::strlenUTF32(nullptr), 0);
  CFenFont::strcpyUTF32(nullptr, src);  // nothing happens
  CFenFont::strcpyUTF32(dst, nullptr, 4);
  EXPECT_EQ(CFenFont::strlenUTF32(dst), 3);
}

TEST_F(FontTest, MeasuresControlCharactersAsAnEmptyBox) {
  int l = 1, t = 1, r = 1, b = 1;
  EXPECT_TRUE(font.GetBoundingRect(U32("\r\n").get(), l, t, r, b, 0, k16px, 5, 5, 0, 0));
  EXPECT_EQ(l, INT_MAX);
  EXPECT_EQ(t, INT_MAX);
  EXPECT_EQ(r, INT_MIN);
  EXPECT_EQ(b, INT_MIN);
  CDirectSurf* s = MakeSurf(32, 32);
  EXPECT_TRUE(DrawOn(s, "\r\n", 2, 2));
  EXPECT_GT(InkBox(s).left, InkBox(s).right) << "nothing drawn";
  EXPECT_FALSE(font.GetBoundingRect(U32("").get(), l, t, r, b, 0, k16px, 0, 0, 0, 0));
  EXPECT_FALSE(DrawOn(s, "", 0, 0));
  EXPECT_FALSE(font.Draw(nullptr, nullptr, nullptr, U32("A").get(), 0, 0, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, 0))
      << "no target";
}

TEST_F(FontTest, BoxesFollowTheFlags) {
  // One character without the no-face-box flag spans the face's whole x range at the pen.
  const Box face = Measure("i", 0, 10, 0);
  EXPECT_EQ(face.l, (10 * 64 + font.ConvertFontUnitsTo64thPixels(-2090)) / 64);  // DejaVu Sans xMin
  EXPECT_EQ(face.r, (10 * 64 + font.ConvertFontUnitsTo64thPixels(3673)) / 64);   // and xMax
  const Box ink = Measure("i", FENFONT_NO_FACE_BOX, 10, 0);
  EXPECT_GT(ink.l, face.l);
  EXPECT_LT(ink.r, face.r);

  // The line box runs from the pen to ascender - descender below it; the ink box is tighter.
  const Box line = Measure("ace", FENFONT_NO_FACE_BOX, 0, 3);
  EXPECT_EQ(line.t, 3);
  EXPECT_EQ(line.b, 3 + font.GetHeight() / 64);
  const Box tight = Measure("ace", FENFONT_NO_FACE_BOX | FENFONT_INK_TOP, 0, 3);
  EXPECT_GT(tight.t, line.t) << "x-height letters start below the ascender";
  EXPECT_LT(tight.b, line.b);
  EXPECT_GT(font.GetLineSpacing(), font.GetHeight());
}

// Takes '|' as a character of no size, which ends kerning with the glyph before it.
class BreakKerningHook : public CFenFontCustomCharHandler {
 public:
  bool Draw(uint32_t& ch, int&, int&, int&) override { return ch == '|'; }
  bool GetBoundingRect(uint32_t& ch, int&, int&, int&, int&, int&, int&, int&) override { return ch == '|'; }
};

TEST_F(FontTest, KerningPullsPairsTogether) {
  BreakKerningHook hook;
  font.SetCustomCharHandler(&hook);
  const Box kerned = Measure("AV"), apart = Measure("A|V");
  EXPECT_TRUE(hook.m_bHasKerning);
  EXPECT_GT(apart.r - kerned.r, 0) << "A and V stand closer than their advances";
  EXPECT_EQ(Measure("Ab").r, Measure("A|b").r) << "a pair without kerning";
  CDirectSurf* s = MakeSurf(64, 24);
  ASSERT_TRUE(DrawOn(s, "AVAV", 2, 2));
  EXPECT_EQ(Checksum(Pixels(s)), 908085648u);
  CDirectSurf* broken = MakeSurf(64, 24);
  ASSERT_TRUE(DrawOn(broken, "A|VAV", 2, 2));
  EXPECT_NE(Pixels(broken), Pixels(s));
  font.SetCustomCharHandler(nullptr);
}

TEST_F(FontTest, MissingGlyphsUseTheFaceSymbol) {
  const Box missing = Measure("\xF4\x8F\xBF\xBD");  // U+10FFFD: private use, no glyph
  EXPECT_LT(missing.l, missing.r) << "glyph 0 has ink";
}

TEST_F(FontTest, GoldenGlyphsOnASurface) {
  struct {
    const char* text;
    int gamma;
    unsigned flags;
    uint32_t sum;
  } rows[] = {
      {"Ag", 3000, FENFONT_NO_FACE_BOX, 2604105246u},
      {"Ag", 1000, FENFONT_NO_FACE_BOX, 2009128624u},  // no lift of the edges
      {"Ag", 3000, FENFONT_NO_FACE_BOX | FENFONT_HINTED, 2489367142u},
      {"Ag", 3000, FENFONT_NO_FACE_BOX | FENFONT_MONOCHROME, 4164031461u},
      {"Ag", 3000, 0, 2312338943u},  // starts at the face's minimum x
      {"Ag", 3000, FENFONT_NO_FACE_BOX | FENFONT_INK_TOP, 1793223326u},
      {"x\xC3\xA9", 3000, FENFONT_NO_FACE_BOX | FENFONT_SNAP_BOTTOM, 945000032u},
  };
  for (auto& r : rows) {
    CDirectSurf* s = MakeSurf(40, 28);
    font.SetGamma(r.gamma);
    ASSERT_TRUE(DrawOn(s, r.text, 3, 2, kWhite, 255, r.flags));
    EXPECT_EQ(Checksum(Pixels(s)), r.sum) << r.text << " gamma " << r.gamma << " flags " << r.flags;
    mgr.RemoveSurface(s);
  }
}

TEST_F(FontTest, SnappingIgnoresControlCharacters) {
  // Only measured glyphs vote for the most common bottom: the line breaks after g do not.
  for (unsigned snap : {unsigned(FENFONT_SNAP_BOTTOM), unsigned(FENFONT_SNAP_TOP)}) {
    CDirectSurf* plain = MakeSurf(40, 40);
    CDirectSurf* broken = MakeSurf(40, 40);
    ASSERT_TRUE(DrawOn(plain, "g", 4, 4, kWhite, 255, FENFONT_NO_FACE_BOX | snap));
    ASSERT_TRUE(DrawOn(broken, "g\n\n", 4, 4, kWhite, 255, FENFONT_NO_FACE_BOX | snap));
    EXPECT_EQ(Pixels(plain), Pixels(broken)) << snap;
    // The pen moved by the fraction, so the picture differs from the unsnapped one.
    CDirectSurf* unsnapped = MakeSurf(40, 40);
    ASSERT_TRUE(DrawOn(unsnapped, "g", 4, 4, kWhite, 255, FENFONT_NO_FACE_BOX));
    EXPECT_NE(Pixels(plain), Pixels(unsnapped)) << snap;
  }
}

TEST_F(FontTest, SmallMonochromeGlyphAsABitmap) {
  CDirectSurf* s = MakeSurf(8, 12);
  ASSERT_TRUE(DrawOn(s, "k", 1, 0, kWhite, 255, FENFONT_NO_FACE_BOX | FENFONT_HINTED | FENFONT_MONOCHROME, 10 * 64));
  std::string picture;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 8; ++x) picture += At(s, x, y) ? '#' : '.';
    picture += '\n';
  }
  EXPECT_EQ(picture,
            "........\n"
            "........\n"
            "..#.....\n"
            "..#.....\n"
            "..#.....\n"
            "..#.###.\n"
            "..###...\n"
            "..##....\n"
            "..####..\n"
            "..#..##.\n"
            "........\n"
            "........\n");
}

TEST_F(FontTest, BlendWeightsOfAFullyCoveredPixel) {
  // The scaled coverage tops out at 254 and gamma keeps it there: white over black is 253.
  CDirectSurf* s = MakeSurf(40, 40);
  ASSERT_TRUE(DrawOn(s, "I", 10, 4, kWhite, 255, FENFONT_NO_FACE_BOX, 32 * 64));
  uint32_t brightest = 0;
  for (uint32_t p : Pixels(s)) brightest = std::max(brightest, p & 0xFF);
  EXPECT_EQ(brightest, 253u);
  // Monochrome leaves every pixel either untouched or fully blended.
  CDirectSurf* m = MakeSurf(40, 40);
  ASSERT_TRUE(DrawOn(m, "Ag", 2, 4, kWhite, 255, FENFONT_NO_FACE_BOX | FENFONT_MONOCHROME));
  for (uint32_t p : Pixels(m)) EXPECT_TRUE(p == 0 || p == 0x00FDFDFDu) << std::hex << p;
  // Opacity 0 draws nothing.
  CDirectSurf* o = MakeSurf(40, 40);
  ASSERT_TRUE(DrawOn(o, "Ag", 2, 4, kWhite, 0));
  EXPECT_GT(InkBox(o).left, InkBox(o).right);
}

TEST_F(FontTest, RedStaysRedOnEveryTarget) {
  CDirectSurf* s = MakeSurf(40, 28);
  ASSERT_TRUE(DrawOn(s, "H", 3, 2, kRed));
  uint32_t red = 0, blue = 0;
  for (uint32_t p : Pixels(s)) {
    red = std::max(red, p & 0xFF);
    blue = std::max(blue, (p >> 16) & 0xFF);
  }
  EXPECT_EQ(red, 253u);
  EXPECT_EQ(blue, 0u);

  CxImage image;
  ASSERT_TRUE(image.Create(40, 28, 24));
  ASSERT_TRUE(font.Draw(&image, nullptr, nullptr, U32("H").get(), 3, 2, 0, k16px, kRed, 255, FENFONT_NO_FACE_BOX, 0,
                        INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  // Kit rows run bottom-up and hold blue, green, red; the picture must match the surface's.
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 40; ++x) {
      const BYTE* px = image.GetBits(DWORD(27 - y)) + x * 3;
      ASSERT_EQ(px[2], At(s, x, y) & 0xFF) << x << "," << y;
      ASSERT_EQ(px[0], 0);
    }

  std::vector<BYTE> portPixels(40 * 28 * 4, 0);
  DDrawPort port{portPixels.data(), 40, 28, 40 * 4};
  ASSERT_TRUE(font.Draw(nullptr, &port, nullptr, U32("H").get(), 3, 2, 0, k16px, kRed, 255, FENFONT_NO_FACE_BOX, 0,
                        INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 40; ++x) {
      const BYTE* px = &portPixels[size_t(y * 40 + x) * 4];  // alpha, red, green, blue
      ASSERT_EQ(px[1], At(s, x, y) & 0xFF);
      ASSERT_EQ(px[0], 0) << "the top byte stays";
      ASSERT_EQ(px[3], 0);
    }
}

TEST_F(FontTest, DrawingTargetsGetTheWeightAsAlpha) {
  // Without OpenGL a drawing target is written through its pixels, which are composited over its
  // picture by their alpha: the text must come out over the blue picture, not replace it.
  CDirectSurf* s = mgr.AddOffscreenSurface(40, 28, 0, DDSCAPS_RENDERTARGET, 0xFFFFFFFF);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->GetSurface()->Target(), nullptr);
  FillColour(s->GetSurface(), nullptr, RGBA(0, 0, 255, 255));
  ASSERT_TRUE(DrawOn(s, "H", 3, 2, kRed));
  const std::vector<uint32_t> picture = Picture(*mgr.GetDirectDraw(), s->GetSurface());
  CDirectSurf* plain = MakeSurf(40, 28, RGBA(0, 0, 255, 255));
  ASSERT_TRUE(DrawOn(plain, "H", 3, 2, kRed));
  const std::vector<uint32_t> expected = Pixels(plain);
  int reddish = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    const uint32_t p = picture[i], q = expected[i];
    EXPECT_NEAR(int(p & 0xFF), int(q & 0xFF), 2) << i;
    EXPECT_NEAR(int((p >> 16) & 0xFF), int((q >> 16) & 0xFF), 2) << i;
    reddish += (p & 0xFF) > 200;
  }
  EXPECT_GT(reddish, 10);
}

TEST_F(FontTest, ClippingKeepsToTheRectangleAndTheTarget) {
  // Text hanging over every edge of a small surface; the sanitizers watch the writes.
  CDirectSurf* s = MakeSurf(12, 10);
  EXPECT_TRUE(DrawOn(s, "WWWW", -9, -7));
  EXPECT_TRUE(DrawOn(s, "WWWW", 6, 4));
  EXPECT_LE(InkBox(s).left, InkBox(s).right);

  CDirectSurf* c = MakeSurf(40, 28);
  ASSERT_TRUE(DrawOn(c, "WWW", 2, 2, kWhite, 255, FENFONT_NO_FACE_BOX, k16px, 10, 6, 20, 12));
  const RECT ink = InkBox(c);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 6);
  EXPECT_LE(ink.right, 20) << "the clip's right and bottom are inclusive";
  EXPECT_LE(ink.bottom, 12);
  EXPECT_EQ(ink.right, 20);
}

// Boxes in at '#', takes 'x' over in red, and hides the glyph after '~'.
class MarkHook : public CFenFontCustomCharHandler {
 public:
  bool Draw(uint32_t& ch, int& index, int& penX, int& penY) override {
    seen += char(ch < 32 ? '?' : ch);
    if (ch == '~') {
      m_bSkipGlyph = true;
      return true;
    }
    if (ch == 'x') {
      m_dwNewColor = kRed;
      m_bNewColor = true;
    }
    if (ch != '#') return false;
    if (m_pSurf) {
      const int x0 = penX / 64, y0 = m_nLineTop;
      BYTE* bits = m_pSurf->LockBytes(nullptr);
      for (int y = y0; y < y0 + 4; ++y)
        for (int x = x0; x < x0 + 4; ++x) bits[m_pSurf->GetIndex(x, y) + 1] = 0xFF;  // green
      m_pSurf->Unlock();
    }
    penX += 6 * 64;
    (void)index;
    (void)penY;
    return true;
  }
  bool GetBoundingRect(uint32_t& ch, int&, int& penX, int& penY, int& left, int& top, int& right,
                       int& bottom) override {
    if (ch != '#') return false;
    left = penX / 64;
    top = penY / 64;
    right = left + 4;
    bottom = top + 4;
    penX += 6 * 64;
    return true;
  }
  std::string seen;
};

TEST_F(FontTest, CustomCharacterHook) {
  MarkHook hook;
  font.SetCustomCharHandler(&hook);
  EXPECT_EQ(font.GetCustomCharHandler(), &hook);
  CDirectSurf* s = MakeSurf(64, 24);
  ASSERT_TRUE(DrawOn(s, "a#b\nx~ c", 2, 2));
  EXPECT_EQ(hook.seen, "a#b?x~ c") << "every code point, control characters too";
  EXPECT_EQ(Checksum(Pixels(s)), 3342189691u);

  // Measuring: the hook's box is merged and its advance counts.
  const Box with = Measure("a#b"), without = Measure("ab");
  EXPECT_GT(with.r, without.r + 4);

  // The skipped glyph still advances the pen: "~ c" places c where " c" would.
  font.SetCustomCharHandler(nullptr);
  CDirectSurf* plain = MakeSurf(64, 24);
  ASSERT_TRUE(DrawOn(plain, "x c", 2, 2));
  font.SetCustomCharHandler(&hook);
  CDirectSurf* skipped = MakeSurf(64, 24);
  ASSERT_TRUE(DrawOn(skipped, "x~ c", 2, 2));
  // Columns right of the x: the c lands at the same place in both.
  for (int y = 0; y < 24; ++y)
    for (int x = 20; x < 64; ++x) ASSERT_EQ(At(plain, x, y) & 0xFF, At(skipped, x, y) & 0xFF) << x << "," << y;
  font.SetCustomCharHandler(nullptr);
}

TEST_F(FontTest, CachedGlyphsDrawTheSamePicture) {
  CDirectSurf* first = MakeSurf(80, 24);
  ASSERT_TRUE(DrawOn(first, "Cache me", 3, 2));
  const uint64_t renders = font.GetGlyphRenders();
  EXPECT_GT(renders, 0u);
  CDirectSurf* again = MakeSurf(80, 24);
  ASSERT_TRUE(DrawOn(again, "Cache me", 3, 2));
  EXPECT_EQ(font.GetGlyphRenders(), renders) << "a second draw renders nothing";
  EXPECT_EQ(Pixels(first), Pixels(again));

  // Moved by whole pixels the cached glyphs must give the picture a fresh font draws there.
  CDirectSurf* moved = MakeSurf(80, 24);
  ASSERT_TRUE(DrawOn(moved, "Cache me", 9, 5));
  CFenFont fresh;
  ASSERT_TRUE(fresh.Load(kSans.c_str(), 0, 3000));
  CDirectSurf* reference = MakeSurf(80, 24);
  ASSERT_TRUE(fresh.Draw(nullptr, nullptr, reference, U32("Cache me").get(), 9, 5, 0, k16px, kWhite, 255,
                         FENFONT_NO_FACE_BOX, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_EQ(Pixels(moved), Pixels(reference));
}

// A full cache is emptied and its memory given back: glyphs kept before must not be read from
// it again, and what is drawn next is the same picture.
TEST_F(FontTest, AFullCacheStartsAgainAndDrawsTheSamePicture) {
  CDirectSurf* before = MakeSurf(80, 24);
  ASSERT_TRUE(DrawOn(before, "Cache me", 3, 2));
  // Every character of the text at sizes enough to fill the cache with measured glyphs.
  const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const size_t perSize = std::strlen(alphabet);
  bool emptied = false;
  for (int size = 8; size < 8 + int(CFenFont::kMaxCachedGlyphs / perSize) + 2; ++size) {
    const size_t held = font.GetCachedGlyphCount();
    int l, t, r, b;
    ASSERT_TRUE(font.GetBoundingRect(U32(alphabet).get(), l, t, r, b, 0, size * 64, 0, 0, 0, 0));
    emptied |= font.GetCachedGlyphCount() < held;
  }
  ASSERT_TRUE(emptied);
  CDirectSurf* after = MakeSurf(80, 24);
  ASSERT_TRUE(DrawOn(after, "Cache me", 3, 2));
  EXPECT_EQ(Pixels(before), Pixels(after));
}

TEST_F(FontTest, GlyphMask) {
  int w = 0, rows = 0, left = 0, top = 0, pitch = 0;
  BYTE* mask = nullptr;
  ASSERT_TRUE(font.GetGlyphMask('L', 0, k16px, w, rows, left, top, pitch, mask, 0));
  std::unique_ptr<BYTE[]> owned(mask);
  EXPECT_GT(w, 4);
  EXPECT_GT(rows, 8);
  EXPECT_EQ(pitch, w);
  EXPECT_EQ(top, rows) << "L sits on the baseline";
  int full = 0;
  for (int i = 0; i < pitch * rows; ++i) full += mask[i] == 255;
  EXPECT_GT(full, rows) << "the stem is solid";
  CFenFont empty;
  EXPECT_FALSE(empty.GetGlyphMask('L', 0, k16px, w, rows, left, top, pitch, mask, 0));
}

}  // namespace
