// CFenText: fonts registered from [font] sections (archive, system folder, alternates, the
// default font) and the layout of texts: line breaks, wrapping, alignment, shadows, clipping
// and the returned bounding rectangle.
#include "framework/FenText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoTestSupport.h"
#include "framework/FenFontTestUtil.h"
#include "ThreadAllocations.h"

namespace {

// Tests CFenText in two groups. The registry tests load fonts from [font] sections, through a fake
// archive or a font folder, and look them up by name; the layout tests draw texts and read back
// the line count, the returned rectangle, the exceeded flag or the pixels. In LayoutTest, Width
// measures a string, Lines captures the laid-out lines through a character hook, and Rect asks for
// the bounding rectangle. Draw takes the rectangle by reference and can change it, so it is set
// afresh wherever its original values matter. Font sizes are in 64ths of a pixel: 16 pixels is
// 1024.
constexpr int k16px = 16 * 64;
constexpr DWORD kWhite = 0xFFFFFF;

// Section order matters: the expected name list and the first registered font follow from it. Mail
// names a file the archive lacks and so gets its alternate, NoFile has nothing to load and is not
// registered, and the section without a name takes the one the font carries, DejaVu Serif Book.
// The capital TRUE still switches character wrapping on.
const char* const kFonts =
    "[font]\nname=Primary\nfile=fonts/dejavusans.ttf\ndefault=true\ngamma=3000\n"
    "[font]\nname=Title\nfile=fonts/dejavusans-bold.ttf\n"
    "[font]\nname=Arial\nfile=fonts/dejavusans.ttf\ngamma=2200\n"
    "[font]\nname=Tahoma\nfile=DejaVuSansMono.ttf\nsystem=true\naltfile=fonts/dejavuserif-bold.ttf\n"
    "[font]\nname=Mail\nfile=fonts/missing.ttf\naltfile=fonts/dejavuserif.ttf\n"
    "[font]\nname=NoFile\n"
    "[font]\nname=Chars\nfile=fonts/dejavusans.ttf\nwrap_on_chars=TRUE\n"
    "[font]\nfile=fonts/dejavuserif.ttf\n"
    "[text]\nid=HELLO\nval=Hello there\n";

// Neither DejaVuSansMono.ttf nor fonts/missing.ttf is put in the archive, so Tahoma and Mail have
// to find their fonts by another route.
void AddFonts(FakeRez& rez) {
  struct {
    const char* item;
    const char* file;
  } fonts[] = {{"fonts/dejavusans.ttf", "DejaVuSans.ttf"},
               {"fonts/dejavusans-bold.ttf", "DejaVuSans-Bold.ttf"},
               {"fonts/dejavuserif.ttf", "DejaVuSerif.ttf"},
               {"fonts/dejavuserif-bold.ttf", "DejaVuSerif-Bold.ttf"}};
  for (auto& f : fonts) {
    const auto bytes = ReadFileBytes(DejaVu(f.file));
    rez.items[f.item] = std::string(bytes.begin(), bytes.end());
  }
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper: the
// calling test carries on with an unloaded store.
void LoadInfo(CFenInfo& info, const std::string& text) {
  ASSERT_TRUE(info.LoadFromBuf(text.data(), int32_t(text.size())));
}

std::vector<std::string> Names(const CFenText& text) {
  std::vector<std::string> out;
  // Walks the registry's linked list in its own order. A null name becomes an empty string, since
  // a std::string must not be built from a null pointer.
  for (CFenTextFont* f = text.GetFirstFont(); f; f = f->Next()) out.push_back(f->GetName() ? f->GetName() : "");
  return out;
}

TEST(FenTextRegistry, LoadsTheFontSections) {
  FakeRez rez;
  AddFonts(rez);
  CFenInfo info;
  LoadInfo(info, kFonts);
  CFenText text;
  ASSERT_TRUE(text.Init(&info, &rez, "/nonexistent-font-folder", true));
  // Default fonts first; the system font fails here and its alternate stands in under its name.
  EXPECT_EQ(Names(text), (std::vector<std::string>{"Primary", "Title", "Arial", "Tahoma", "Mail", "Chars",
                                                   "DejaVu Serif Book"}));
  EXPECT_EQ(text.GetDefaultFont(), text.GetFont("Primary"));
  struct {
    const char* lookup;
    const char* family;
    const char* style;
  } rows[] = {
      {"PRIMARY", "DejaVu Sans", "Book"},   {"title", "DejaVu Sans", "Bold"}, {"ARIAL", "DejaVu Sans", "Book"},
      {"TAHOMA", "DejaVu Serif", "Bold"},   {"MAIL", "DejaVu Serif", "Book"},
  };
  // Lookup ignores case: "PRIMARY" finds Primary and "title" finds Title. Family and style show
  // which file was really loaded, so Tahoma reporting DejaVu Serif Bold proves that its alternate
  // was used.
  for (auto& r : rows) {
    CFenTextFont* f = text.GetFont(r.lookup);
    ASSERT_NE(f, nullptr) << r.lookup;
    EXPECT_STREQ(f->GetFont()->GetFamilyName(), r.family) << r.lookup;
    EXPECT_STREQ(f->GetFont()->GetStyleName(), r.style) << r.lookup;
  }
  EXPECT_EQ(text.GetFont("NoFile"), nullptr);
  EXPECT_EQ(text.GetFont(nullptr), nullptr);
  EXPECT_TRUE(text.GetFont("Chars")->GetWrapOnChars());
  EXPECT_FALSE(text.GetFont("Primary")->GetWrapOnChars());
  for (const std::string& asked : rez.asked) EXPECT_NE(asked, "DejaVuSansMono.ttf") << "system fonts are files";

  // The names are the registry's own: clearing the store leaves them readable.
  info.Clear();
  EXPECT_NE(text.GetFont("Primary"), nullptr);
  EXPECT_FALSE(text.Init(&info, &rez, nullptr, true)) << "already initialised";
  text.Term();
  EXPECT_EQ(text.GetFirstFont(), nullptr);
  // After Term the object can be started again, and a start with neither a store nor an archive
  // still counts as a success.
  EXPECT_TRUE(text.Init(nullptr, nullptr, nullptr, true));
}

TEST(FenTextRegistry, SystemFontsComeFromTheFolderOnly) {
  FakeRez rez;
  AddFonts(rez);
  CFenInfo info;
  LoadInfo(info, kFonts);
  CFenText text(&info, &rez, kDejaVuDir, true);
  // The constructor with arguments has no return value, so success is read from IsInitialized.
  // With the real folder Tahoma gets its own file this time, not the serif alternate.
  ASSERT_TRUE(text.IsInitialized());
  EXPECT_STREQ(text.GetFont("Tahoma")->GetFont()->GetFamilyName(), "DejaVu Sans Mono");
  // A name from data may not leave the folder.
  EXPECT_EQ(text.LoadFont("../dejavu/DejaVuSans.ttf", "Up", true, 0, false, false, 3000), nullptr);
  EXPECT_EQ(text.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Abs", true, 0, false, false, 3000),
            nullptr);
  // The same file by its bare name and with the same arguments loads, so the two refusals above
  // are due to the path alone.
  EXPECT_NE(text.LoadFont("DejaVuSans.ttf", "Here", true, 0, false, false, 3000), nullptr);
  EXPECT_EQ(text.LoadFont(nullptr, "None", false, 0, false, false, 3000), nullptr);
  EXPECT_EQ(text.LoadFont("fonts/absent.ttf", "Absent", false, 0, false, false, 3000), nullptr);
  // Loose files, and the archive when there is none.
  EXPECT_NE(text.LoadFont(kSerif.c_str(), "Loose", false, 0, true, false, 3000), nullptr);
  CFenText bare(nullptr, nullptr, nullptr, true);
  // Without an archive the name is opened as a file path although the loose-file argument is
  // false. The null name is replaced by the one the font carries.
  EXPECT_NE(bare.LoadFont(kSerif.c_str(), nullptr, false, 0, false, false, 3000), nullptr);
  EXPECT_STREQ(bare.GetFirstFont()->GetName(), "DejaVu Serif Book");
}

TEST(FenTextRegistry, EndingUnloadsFontsLoadedWithoutAStart) {
  CFenText text;
  ASSERT_FALSE(text.IsInitialized());
  ASSERT_NE(text.LoadFont(kSerif.c_str(), "Loose", false, 0, true, false, 3000), nullptr);
  // Term has to unload even though IsInitialized is false; returning early on that flag would
  // leave the font registered.
  text.Term();
  EXPECT_EQ(text.GetFirstFont(), nullptr);
  EXPECT_EQ(text.GetFont("Loose"), nullptr);
  EXPECT_EQ(text.GetDefaultFont(), nullptr);
}

TEST(FenTextRegistry, DefaultFontAndMissingSections) {
  FakeRez rez;
  AddFonts(rez);
  CFenInfo info;
  LoadInfo(info, "[font]\nname=One\nfile=fonts/dejavuserif.ttf\n[font]\nname=Two\nfile=fonts/dejavusans.ttf\n");
  CFenText text(&info, &rez, nullptr, true);
  EXPECT_EQ(text.GetDefaultFont(), text.GetFont("One")) << "without a marked default, the first loaded";

  CFenInfo noFonts;
  LoadInfo(noFonts, "[text]\nid=A\nval=b\n");
  CFenText empty;
  // The start succeeds although the store has no [font] section; only the explicit request to load
  // the sections reports the lack. Drawing then fails, as there is no font to fall back on.
  ASSERT_TRUE(empty.Init(&noFonts, &rez, nullptr, false));
  EXPECT_FALSE(empty.LoadFontsFromInfoFile(true));
  int l = 0, t = 0, r = 100, b = 100;
  EXPECT_FALSE(empty.Draw(static_cast<CDirectSurf*>(nullptr), "x", l, t, r, b, nullptr, 0, k16px, kWhite, 255, 0,
                          0, 0, 0, 0, 0, 0))
      << "no default font";
}

TEST(FenTextRegistry, HooksByFontName) {
  FakeRez rez;
  AddFonts(rez);
  CFenInfo info;
  LoadInfo(info, kFonts);
  CFenText text(&info, &rez, nullptr, true);
  CFenFontCustomCharHandler one, all;
  EXPECT_FALSE(text.SetCustomCharHandler(&one, "Nobody"));
  // A null name sets the hook across the registry, so it has to come before the named call: in the
  // other order it would overwrite the hook of Title.
  EXPECT_TRUE(text.SetCustomCharHandler(&all, nullptr));
  EXPECT_TRUE(text.SetCustomCharHandler(&one, "title"));
  EXPECT_EQ(text.GetCustomCharHandler("Title"), &one);
  EXPECT_EQ(text.GetCustomCharHandler("Mail"), &all);
  EXPECT_EQ(text.GetCustomCharHandler(nullptr), &all) << "the first registered font's";
  EXPECT_EQ(text.GetCustomCharHandler("Nobody"), nullptr);
  // The hooks are locals declared after the registry and are destroyed before it, so the fonts
  // must let go of them first.
  text.SetCustomCharHandler(nullptr, nullptr);
}

// Records the lines the layout hands to the font, control characters as '^'.
class LineRecorder : public CFenFontCustomCharHandler {
 public:
  bool Draw(uint32_t& ch, int& index, int&, int&) override {
    // The index starts again at 0 with each line, and that is the only sign of a new one; a line
    // that gave no characters would not be recorded. The cast below keeps one byte, so the
    // recorded texts should be ASCII.
    if (index == 0) lines.emplace_back();
    lines.back() += ch < 32 ? '^' : char(ch);
    return false;
  }
  std::vector<std::string> lines;
};

class LayoutTest : public MemoryDisplayTest {
 protected:
  void SetUp() override {
    MemoryDisplayTest::SetUp();
    AddFonts(rez);
    LoadInfo(info, kFonts);
    ASSERT_TRUE(text.Init(&info, &rez, nullptr, true));
  }
  // Width of a text as the layout measures it.
  int Width(const char* s) {
    int l, t, r, b;
    EXPECT_TRUE(text.GetDefaultFont()->GetFont()->GetBoundingRect(s, l, t, r, b, 0, k16px, 0, 0,
                                                                  FENFONT_NO_FACE_BOX, 0));
    return r - l;
  }
  // Lays the text out from x = 0 to `width` and returns its lines as the hook saw them. The hook
  // is installed on all fonts, so it works for whichever font is named, and is removed before the
  // recorder goes out of scope. The recorded lines are also checked against the layout's own
  // count.
  std::vector<std::string> Lines(const char* s, int width, unsigned flags = 0, const char* fontName = nullptr) {
    LineRecorder rec;
    text.SetCustomCharHandler(&rec, nullptr);
    CDirectSurf* surf = MakeSurf(400, 200);
    int l = 0, t = 0, r = width, b = 199;
    EXPECT_TRUE(text.Draw(surf, s, l, t, r, b, fontName, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, flags, 0));
    text.SetCustomCharHandler(nullptr, nullptr);
    mgr.RemoveSurface(surf);
    EXPECT_EQ(text.GetLastNumLinesDrawn(), int(rec.lines.size()));
    return rec.lines;
  }
  // The corners are by-value parameters that Draw overwrites because of FENTEXT_RETURN_RECT, so
  // the caller's values stay untouched. With the default null surface the text is only measured.
  RECT Rect(const char* s, int l, int t, int r, int b, unsigned flags, int shadowDx = 0, int shadowDy = 0,
            int lineSpacing = 0, CDirectSurf* surf = nullptr) {
    EXPECT_TRUE(text.Draw(surf, s, l, t, r, b, nullptr, 0, k16px, kWhite, 255, shadowDx, shadowDy, 0, 255,
                          lineSpacing, flags | FENTEXT_RETURN_RECT, 0));
    return RECT{l, t, r, b};
  }
  FakeRez rez;
  CFenInfo info;
  CFenText text;
};

using Lines_t = std::vector<std::string>;

TEST_F(LayoutTest, BreaksAndWrapsLines) {
  // Measured from the font, so the text fits to the pixel: at exactly this width "one two" must
  // stay on one line, which makes the limit inclusive.
  const int twoWords = Width("one two");
  struct {
    const char* text;
    int width;
    unsigned flags;
    Lines_t lines;
    bool exceeded;
  } rows[] = {
      {"one two three", twoWords, 0, {"one two", "three"}, false},
      {"one two three", Width("one two three"), 0, {"one two three"}, false},
      {"one two three", Width("one"), FENTEXT_NO_WRAP, {"one two three"}, true},
      {"abcdefghijkl", Width("abc"), 0, {"abcdefghijkl"}, true},  // one word is never broken
      {"a\r\nb", 300, 0, {"a", "^b"}, false},
      {"a\n\rb", 300, 0, {"a", "^b"}, false},
      {"a\n\nb", 300, 0, {"a", "^", "^b"}, false},
      {"\nab", 300, 0, {"^ab"}, false},  // no empty first line
      {"ab\n", 300, 0, {"ab", "^"}, false},
      {"one two\nthree four", Width("three"), 0, {"one", "two", "^three", "four"}, false},
      // Several spaces at a break: the next line starts after all of them.
      {"one   two", Width("one"), 0, {"one", "two"}, false},
  };
  for (auto& r : rows) {
    // A line break heads the line it opens and does not close the one before: "a\n\nb" gives "a",
    // then a line with just the break, then "^b". A pair of \r and \n in either order is one break
    // and leaves one mark. A space at a wrap is dropped.
    EXPECT_EQ(Lines(r.text, r.width, r.flags), r.lines) << r.text;
    // The flag describes the latest Draw, so it is read straight after Lines, before another text
    // is laid out.
    EXPECT_EQ(text.DidLastDrawExceedMaxX(), r.exceeded) << r.text;
  }
}

TEST_F(LayoutTest, WrapsBetweenCharacters) {
  for (const char* font : {"Primary", "Chars"}) {
    // Character wrapping can be asked for by the call or by the font's own section: Primary needs
    // the flag, Chars gets none. Both use the same font file, so widths measured with the default
    // font hold for either.
    const unsigned flags = std::string(font) == "Chars" ? 0u : unsigned(FENTEXT_WRAP_ON_CHARS);
    const Lines_t lines = Lines("one two three", Width("one two"), flags, font);
    ASSERT_EQ(lines.size(), 2u) << font;
    EXPECT_EQ(lines[0] + lines[1], "one two three") << "nothing dropped in character mode";
    // Only the start is compared, since the first line may also carry the space after "two" as
    // long as its width stays within the limit checked below.
    EXPECT_EQ(lines[0].rfind("one two", 0), 0u) << "the longest prefix that fits";
    EXPECT_LE(Width(lines[0].c_str()), Width("one two"));
  }
}

TEST_F(LayoutTest, RefusesWhatCannotBeLaidOut) {
  int l = 0, t = 0, r = 100, b = 100;
  CDirectSurf* surf = MakeSurf(100, 100);
  EXPECT_FALSE(text.Draw(surf, "", l, t, r, b, nullptr, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(text.GetLastNumLinesDrawn(), 0);
  EXPECT_FALSE(text.Draw(surf, nullptr, l, t, r, b, nullptr, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(text.Draw(surf, "x", l, t, r, b, nullptr, 0, 0, kWhite, 255, 0, 0, 0, 0, 0, 0, 0));
  // The byte FF cannot occur in UTF-8, and the whole text is refused, its readable start included.
  EXPECT_FALSE(text.Draw(surf, "bad \xFF", l, t, r, b, nullptr, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_GT(InkBox(surf).left, InkBox(surf).right) << "nothing drawn";
  // An unknown font name falls back to the default font.
  const RECT a = Rect("Hello", 0, 0, 300, 100, 0);
  // Drawn by hand because Rect always passes a null font name, while this case needs a name that
  // is not registered.
  int l2 = 0, t2 = 0, r2 = 300, b2 = 100;
  ASSERT_TRUE(text.Draw(static_cast<CDirectSurf*>(nullptr), "Hello", l2, t2, r2, b2, "No Such Font", 0, k16px,
                        kWhite, 255, 0, 0, 0, 0, 0, FENTEXT_RETURN_RECT, 0));
  EXPECT_EQ(RECT({l2, t2, r2, b2}).right, a.right);
  EXPECT_EQ(t2, a.top);
}

TEST_F(LayoutTest, AlignsTheBlockInTheRectangle) {
  const int L = 10, T = 20, R = 250, B = 140;
  struct {
    unsigned flags;
    int horizontal;  // -1 left, 0 centre, 1 right
    int vertical;    // -1 top, 0 centre, 1 bottom
  } rows[] = {
      {FENTEXT_LEFT | FENTEXT_TOP, -1, -1}, {FENTEXT_RIGHT | FENTEXT_TOP, 1, -1}, {FENTEXT_TOP, 0, -1},
      {FENTEXT_LEFT | FENTEXT_BOTTOM, -1, 1}, {FENTEXT_RIGHT, 1, 0},             {0, 0, 0},
      {FENTEXT_LEFT | FENTEXT_TOP | FENTEXT_BOTTOM, -1, -1},  // top wins
      {FENTEXT_LEFT | FENTEXT_RIGHT, -1, 0},                  // left wins
  };
  // The block is aligned as a whole, so the samples differ in shape: one line, two lines of
  // unequal width, and letters that reach below the baseline.
  for (const char* s : {"Hello", "Hello\nworld, wide line", "gj"}) {
    for (auto& r : rows) {
      const RECT box = Rect(s, L, T, R, B, r.flags);
      const std::string what = std::string(s) + " flags " + std::to_string(r.flags);
      if (r.horizontal < 0) {
        EXPECT_EQ(box.left, L) << what;
      }
      if (r.horizontal > 0) {
        EXPECT_EQ(box.right, R) << what;
      }
      if (r.horizontal == 0) {
        // One pixel of slack for an odd remainder: a block 41 wide in the 240 between L and R
        // leaves 199, which splits into 99 and 100.
        EXPECT_NEAR(box.left - L, R - box.right, 1) << what;
      }
      if (r.vertical < 0) {
        EXPECT_EQ(box.top, T) << what;
      }
      if (r.vertical > 0) {
        EXPECT_EQ(box.bottom, B) << what;
      }
      if (r.vertical == 0) {
        EXPECT_NEAR(box.top - T, B - box.bottom, 1) << what;
      }
    }
  }
  // A reversed rectangle is put in order first.
  const RECT normal = Rect("Hello", L, T, R, B, 0), reversed = Rect("Hello", R, B, L, T, 0);
  EXPECT_EQ(normal.left, reversed.left);
  EXPECT_EQ(normal.top, reversed.top);
}

TEST_F(LayoutTest, RectangleEnclosesShadowAndSpacing) {
  const unsigned flags = FENTEXT_LEFT | FENTEXT_TOP;
  const RECT plain = Rect("Shadow", 0, 0, 300, 200, flags);
  const RECT shadowed = Rect("Shadow", 0, 0, 300, 200, flags, 3, 4);
  EXPECT_EQ(shadowed.left, plain.left);
  EXPECT_EQ(shadowed.top, plain.top);
  // A shadow moved right and down extends only those two edges, by exactly its offset of 3 and 4;
  // the text itself does not move.
  EXPECT_EQ(shadowed.right, plain.right + 3);
  EXPECT_EQ(shadowed.bottom, plain.bottom + 4);

  const RECT two = Rect("A\nA", 0, 0, 300, 200, flags), spaced = Rect("A\nA", 0, 0, 300, 200, flags, 0, 0, 40);
  // Line spacing comes in 64ths of a pixel. A given spacing replaces the font's own and is not
  // added to it: two lines grow by 40 - g, not by 40.
  const int g = text.GetDefaultFont()->GetFont()->GetLineSpacing() / 64;
  EXPECT_EQ(spaced.bottom - two.bottom, 40 - g);
  EXPECT_EQ(two.bottom - Rect("A", 0, 0, 300, 200, flags).bottom, g) << "one more line of the font's spacing";

  // Line boxes only: the block is placed by the line's box, not its ink.
  const RECT ink = Rect("ace", 0, 0, 300, 200, flags), boxes = Rect("ace", 0, 0, 300, 200, flags | FENTEXT_LINE_BOXES);
  EXPECT_EQ(ink.top, 0);
  EXPECT_EQ(boxes.top, 0);
  EXPECT_LT(ink.bottom, boxes.bottom) << "the ink of x-height letters ends above the line box";
}

TEST_F(LayoutTest, DrawnInkStaysInTheReturnedRectangle) {
  CDirectSurf* surf = MakeSurf(300, 120);
  const RECT box = Rect("Ink and boxes,\nyes", 20, 10, 280, 110, 0, 2, 2, 0, surf);
  const RECT ink = InkBox(surf);
  EXPECT_GE(ink.left, box.left - 1);
  EXPECT_GE(ink.top, box.top - 1);
  EXPECT_LE(ink.right, box.right + 1);
  EXPECT_LE(ink.bottom, box.bottom + 1);
  // An empty ink box could pass the four checks above, so this one makes sure that something was
  // drawn.
  EXPECT_LT(ink.left, ink.right);
}

TEST_F(LayoutTest, ShadowIsDrawnUnderTheText) {
  CDirectSurf* surf = MakeSurf(120, 40);
  int l = 0, t = 0, r = 119, b = 39;
  ASSERT_TRUE(text.Draw(surf, "l", l, t, r, b, nullptr, 0, 24 * 64, 0x0000FF, 255, 5, 0, 0xFF0000, 255, 0,
                        FENTEXT_LEFT | FENTEXT_TOP, 0));
  // The shadow is the same glyph five pixels right: blue, and under the red text where they meet.
  int redRight = -1, anyRight = -1;
  bool pureBlue = false;
  // Columns form the outer loop and run left to right, so the last value stored in redRight and
  // anyRight is the rightmost column. With the loops exchanged they would hold the last hit of the
  // bottom row instead.
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 40; ++y) {
      const uint32_t p = At(surf, x, y);
      if (p & 0xFF) redRight = x;
      if (p & 0xFFFFFF) anyRight = x;
      if (((p >> 16) & 0xFF) > 200 && (p & 0xFF) == 0) pureBlue = true;
    }
  ASSERT_GE(redRight, 0);
  EXPECT_EQ(anyRight, redRight + 5);
  EXPECT_TRUE(pureBlue);
}

TEST_F(LayoutTest, ClipsToTheRectangleOnlyWhenAsked) {
  for (bool clip : {false, true}) {
    CDirectSurf* surf = MakeSurf(200, 60);
    int l = 60, t = 20, r = 100, b = 34;
    // With no alignment flags the text is centred on the rectangle, and being wider than its 40
    // pixels it spills over both sides. That is why the unclipped case expects ink beyond the left
    // and the right edge.
    ASSERT_TRUE(text.Draw(surf, "WIDE WORDS", l, t, r, b, nullptr, 0, 20 * 64, kWhite, 255, 0, 0, 0, 0, 0,
                          FENTEXT_NO_WRAP | (clip ? FENTEXT_CLIP : 0u), 0));
    const RECT ink = InkBox(surf);
    if (clip) {
      EXPECT_GE(ink.left, 60);
      EXPECT_GE(ink.top, 20);
      EXPECT_LE(ink.right, 100);
      EXPECT_LE(ink.bottom, 34);
    } else {
      EXPECT_LT(ink.left, 60);
      EXPECT_GT(ink.right, 100);
    }
  }
}

TEST_F(LayoutTest, DrawsTextsById) {
  CDirectSurf* byId = MakeSurf(200, 40);
  CDirectSurf* direct = MakeSurf(200, 40);
  int l = 0, t = 0, r = 199, b = 39;
  // The id is matched without its outer spaces and regardless of case, so " hello " finds HELLO.
  // The text it yields must give the same pixels as drawing "Hello there" directly.
  ASSERT_TRUE(text.DrawByID(byId, " hello ", l, t, r, b, nullptr, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, 0, 0));
  l = 0, t = 0, r = 199, b = 39;
  ASSERT_TRUE(text.Draw(direct, "Hello there", l, t, r, b, nullptr, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(Pixels(byId), Pixels(direct));
  EXPECT_FALSE(text.DrawByID(byId, "NOPE", l, t, r, b, nullptr, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(text.DrawByID(byId, nullptr, l, t, r, b, nullptr, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(LayoutTest, OnlyControlCharactersStillLayOut) {
  // No ink at all: one line, zero wide, and a sane rectangle rather than the empty box's limits.
  const RECT box = Rect("\n", 10, 10, 110, 110, 0);
  EXPECT_EQ(text.GetLastNumLinesDrawn(), 1);
  // A block of zero width is centred like any other: halfway between 10 and 110 is 60, for both
  // edges.
  EXPECT_EQ(box.left, 60);
  EXPECT_EQ(box.right, 60);
  EXPECT_GE(box.top, 10);
  EXPECT_LE(box.bottom, 110);
  EXPECT_FALSE(text.DidLastDrawExceedMaxX());
}

// A plate redrawn whenever a number on it changes lays the same texts out again and again: after
// the first draw (glyphs rendered and kept), a draw takes no memory, wrapped, broken, shadowed,
// snapped or measured only.
TEST_F(LayoutTest, DrawingATextAgainTakesNoMemory) {
  if (!ThreadAllocations::Available()) GTEST_SKIP() << "allocations are counted under the address sanitizer";
  CDirectSurf* surf = MakeSurf(400, 200);
  const int twoWords = Width("one two");
  struct {
    const char* text;
    int width;
    unsigned flags;
    bool measureOnly;
  } const rows[] = {
      {"$1,234,567", 300, FENTEXT_NO_WRAP | FENTEXT_CLIP | FENTEXT_LEFT, false},
      {"one two three four five six seven", twoWords, FENTEXT_SNAP_BOTTOM, false},
      {"first\r\nsecond line\nthird and last", twoWords, FENTEXT_RETURN_RECT | FENTEXT_SNAP_TOP | FENTEXT_HINTED,
       false},
      {"abcdefghijklmnop qrstuvwxyz", Width("abc"), FENTEXT_WRAP_ON_CHARS, false},
      {"Build 3 houses \xC3\xA4 #2", twoWords, FENTEXT_RETURN_RECT, true},
  };
  for (const auto& row : rows) {
    // Each call starts from a fresh rectangle, as Draw may have changed the last one and the
    // second layout would then differ from the first. The shadow offset of 1, 1 and its opacity of
    // 128 apply to all rows.
    auto draw = [&] {
      int l = 0, t = 0, r = row.width, b = 199;
      return text.Draw(row.measureOnly ? nullptr : surf, row.text, l, t, r, b, nullptr, 0, k16px, kWhite, 255, 1, 1,
                       0, 128, 0, row.flags, 0);
    };
    ASSERT_TRUE(draw()) << row.text;
    const int lines = text.GetLastNumLinesDrawn();
    // Counting runs from the creation of this object, so the first draw, which may allocate while
    // it renders glyphs, has to come before it.
    const ThreadAllocations counted;
    EXPECT_TRUE(draw()) << row.text;
    EXPECT_EQ(counted.Count(), 0) << row.text;
    EXPECT_EQ(text.GetLastNumLinesDrawn(), lines) << row.text;
  }
  mgr.RemoveSurface(surf);
}

// A character hook may lay out a text of its own while the font walks a line: the outer text's
// lines, laid out before the hook ran, stay whole.
TEST_F(LayoutTest, ATextLaidOutFromAHookLeavesTheOuterLinesWhole) {
  class Nested : public LineRecorder {
   public:
    explicit Nested(CFenText& owner) : m_owner(owner) {}
    bool Draw(uint32_t& ch, int& index, int& x, int& y) override {
      // m_inner keeps the nested draw from starting another one. The nested text takes several
      // lines at a width of 40, enough to overwrite line storage shared with the outer text. It
      // goes to a null surface, and none of its characters may show up among the recorded lines.
      if (ch == '#' && !m_inner) {
        m_inner = true;
        int l = 0, t = 0, r = 40, b = 100;
        m_owner.Draw(static_cast<CDirectSurf*>(nullptr), "x y z\nwhat the hook lays out", l, t, r, b, nullptr, 0,
                     k16px, kWhite, 255, 0, 0, 0, 0, 0, 0, 0);
        m_inner = false;
      }
      return LineRecorder::Draw(ch, index, x, y);
    }

   private:
    CFenText& m_owner;
    bool m_inner = false;
  } hook(text);
  text.SetCustomCharHandler(&hook, nullptr);
  CDirectSurf* surf = MakeSurf(400, 200);
  int l = 0, t = 0, r = 300, b = 199;
  // The '#' is in the first of three lines, so two outer lines are still to be walked once the
  // nested layout is done; they would come out wrong if it had replaced them.
  EXPECT_TRUE(text.Draw(surf, "a#b\ncd\nef", l, t, r, b, nullptr, 0, k16px, kWhite, 255, 0, 0, 0, 0, 0, 0, 0));
  text.SetCustomCharHandler(nullptr, nullptr);
  mgr.RemoveSurface(surf);
  EXPECT_EQ(hook.lines, (Lines_t{"a#b", "^cd", "^ef"}));
}

}  // namespace
