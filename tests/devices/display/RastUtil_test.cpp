// The software rasteriser on small 16-bit surfaces: scaled, rotated and keyed bitmaps, thick
// lines, polygon clipping and the convexity test, and writes that never leave the surface.
#include "devices/display/RastUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "devices/display/DDrawBackend.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/MemoryDisplayFixture.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"

namespace {

using Map = std::vector<std::string>;
constexpr BYTE kSentinel = 0xA5;  // fills the part of each row the 16-bit pixels do not use

class Raster : public MemoryDisplayFixture {
 protected:
  // A fatal assertion needs a function returning void, so a missing surface is only recorded here,
  // and the caller still receives the null pointer.
  CDirectSurf* Make(int w, int h) {
    CDirectSurf* s = mgr.AddSystemMemorySurface(w, h, 16, 0, 0xFFFFFFFF);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // A surface holding the map: one 16-bit pixel per character, '0' standing for the value 0.
  CDirectSurf* Make(const Map& rows) {
    CDirectSurf* s = Make(int(rows[0].size()), int(rows.size()));
    Put(s, rows);
    return s;
  }
  // Every row must be at least as long as the surface is wide, and there must be a row for each
  // line, since the map is indexed without a check.
  static void Put(CDirectSurf* s, const Map& rows) {
    BYTE* p = s->LockBytes(nullptr);
    ASSERT_NE(p, nullptr);
    // The sentinel covers the whole buffer, pitch times height, and the pixels are then written
    // over it, so it survives only in the bytes after each row's last pixel.
    std::fill(p, p + size_t(s->GetPitch()) * s->GetHeight(), kSentinel);
    for (int y = 0; y < s->GetHeight(); ++y) {
      for (int x = 0; x < s->GetWidth(); ++x) {
        const WORD w = rows[y][x] == '0' ? 0 : WORD(rows[y][x]);
        std::memcpy(p + size_t(y) * s->GetPitch() + size_t(x) * 2, &w, 2);
      }
    }
    s->Unlock();
  }
  // The surface as a map; fails the test when anything beyond the 16-bit pixels was written.
  static Map Get(CDirectSurf* s) {
    Map rows;
    BYTE* p = s->LockBytes(nullptr);
    for (int y = 0; y < s->GetHeight(); ++y) {
      std::string row;
      for (int x = 0; x < s->GetWidth(); ++x) {
        WORD w;
        std::memcpy(&w, p + size_t(y) * s->GetPitch() + size_t(x) * 2, 2);
        // Values of 128 and more become '?', so a pixel still holding the sentinel, or any other
        // stray value, cannot pass for a map character.
        row += w == 0 ? '0' : (w < 128 ? char(w) : '?');
      }
      // The unused part starts at byte width * 2, which is 16 for an 8-pixel row. The failure is
      // not fatal, so the loop goes on and the surface is still unlocked.
      for (int i = s->GetWidth() * 2; i < s->GetPitch(); ++i)
        if (p[size_t(y) * s->GetPitch() + i] != kSentinel) ADD_FAILURE() << "row " << y << " written past its pixels";
      rows.push_back(row);
    }
    s->Unlock();
    return rows;
  }
  // The background '.' is not zero, so a pixel written with the value 0 shows up as '0' and is not
  // mistaken for an untouched one.
  static Map Blank(int w, int h) { return Map(size_t(h), std::string(size_t(w), '.')); }
};

// The leading newline puts the first row on a line of its own, so the two maps in a failure
// message line up.
std::string Show(const Map& m) {
  std::string s = "\n";
  for (const std::string& r : m) s += r + "\n";
  return s;
}

// All sixteen texels differ, so each drawn pixel names the texel it came from. The width of 4 is a
// power of two, which the mapper requires.
const Map kTexture = {"abcd", "efgh", "ijkl", "mnop"};

TEST_F(Raster, BitmapsScaledRotatedAndPlaced) {
  // The two numbers after the source rectangle are the centre of the result: a 4 by 4 bitmap
  // centred on (4, 4) covers columns and rows 2 to 5. Texels are taken at pixel centres, so at
  // half size the first pixel reads 0.5 * 2 = 1, which is column 1 of row 1, the 'f'.
  struct Case {
    const char* name;
    std::function<void(CDirectSurf* dst, CDirectSurf* src)> draw;
    Map expected;
  } cases[] = {
      {"unscaled copy centred", [](CDirectSurf* d, CDirectSurf* s) { d->Scale(s, nullptr, 4, 4, 1.0f, FALSE, 0); },
       {"........", "........", "..abcd..", "..efgh..", "..ijkl..", "..mnop..", "........", "........"}},
      {"doubled", [](CDirectSurf* d, CDirectSurf* s) { d->Scale(s, nullptr, 4, 4, 2.0f, FALSE, 0); },
       {"aabbccdd", "aabbccdd", "eeffgghh", "eeffgghh", "iijjkkll", "iijjkkll", "mmnnoopp", "mmnnoopp"}},
      {"halved", [](CDirectSurf* d, CDirectSurf* s) { d->Scale(s, nullptr, 4, 4, 0.5f, FALSE, 0); },
       {"........", "........", "........", "...fh...", "...np...", "........", "........", "........"}},
      {"half turn", [](CDirectSurf* d, CDirectSurf* s) { d->Rotate(s, nullptr, 4, 4, 180.0f, FALSE, 0); },
       {"........", "........", "..ponm..", "..lkji..", "..hgfe..", "..dcba..", "........", "........"}},
      {"quarter turn", [](CDirectSurf* d, CDirectSurf* s) { d->Rotate(s, nullptr, 4, 4, 90.0f, FALSE, 0); },
       {"........", "........", "..miea..", "..njfb..", "..okgc..", "..plhd..", "........", "........"}},
      {"full turn doubled",
       [](CDirectSurf* d, CDirectSurf* s) { d->ScaleAndRotate(s, nullptr, 4, 4, 360.0f, 2.0f, FALSE, 0); },
       {"aabbccdd", "aabbccdd", "eeffgghh", "eeffgghh", "iijjkkll", "iijjkkll", "mmnnoopp", "mmnnoopp"}},
      {"source rectangle",
       [](CDirectSurf* d, CDirectSurf* s) {
         // Right and bottom are exclusive, so this picks the four texels f, g, j and k, and the
         // centre applies to that 2 by 2 piece.
         RECT rc{1, 1, 3, 3};
         d->Scale(s, &rc, 4, 4, 1.0f, FALSE, 0);
       },
       {"........", "........", "........", "...fg...", "...jk...", "........", "........", "........"}},
      {"onto a destination rectangle",
       [](CDirectSurf* d, CDirectSurf* s) {
         // The rectangle is 8 wide and 2 high, so columns double while rows halve: the row centres
         // 0.5 and 1.5 fall on source rows 1 and 3.
         RECT rc{0, 2, 8, 4};
         d->Scale(s, nullptr, &rc, FALSE, 0);
       },
       {"........", "........", "eeffgghh", "mmnnoopp", "........", "........", "........", "........"}},
      {"rows beyond the source wrap",
       [](CDirectSurf* d, CDirectSurf* s) {
         // Source rows 4 and 5 do not exist in the four-row texture and come back as rows 0 and 1.
         RECT src{0, 2, 4, 6}, dst{0, 0, 4, 4};
         d->Scale(s, &src, &dst, FALSE, 0);
       },
       {"ijkl....", "mnop....", "abcd....", "efgh....", "........", "........", "........", "........"}},
      {"clipped at the top left", [](CDirectSurf* d, CDirectSurf* s) { d->Scale(s, nullptr, 0, 0, 1.0f, FALSE, 0); },
       {"kl......", "op......", "........", "........", "........", "........", "........", "........"}},
      {"clipped at the bottom right",
       [](CDirectSurf* d, CDirectSurf* s) { d->Scale(s, nullptr, 8, 8, 1.0f, FALSE, 0); },
       {"........", "........", "........", "........", "........", "........", "......ab", "......ef"}},
      {"wholly outside", [](CDirectSurf* d, CDirectSurf* s) { d->Rotate(s, nullptr, 20, 4, 45.0f, FALSE, 0); },
       {"........", "........", "........", "........", "........", "........", "........", "........"}},
  };
  CDirectSurf* src = Make(kTexture);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDirectSurf* dst = Make(Blank(8, 8));
    c.draw(dst, src);
    EXPECT_EQ(Show(Get(dst)), Show(c.expected));
    // One source serves all the cases, so a write into it would also spoil the cases that follow.
    EXPECT_EQ(Show(Get(src)), Show(kTexture)) << "the source is only read";
  }
}

TEST_F(Raster, KeyedTexelsAreSkippedWhateverTheKey) {
  const Map texture = {"a0b0", "xyxy", "0000", "cdef"};
  // The flag alone decides whether texels are skipped, not the key: 0 works as a key when the flag
  // is set, and 'x' is drawn like any other texel when it is not.
  struct Case {
    BOOL keyed;
    WORD key;
    Map expected;
  } cases[] = {
      {FALSE, 0, {"a0b0", "xyxy", "0000", "cdef"}},
      {TRUE, 0, {"a.b.", "xyxy", "....", "cdef"}},
      {TRUE, 'x', {"a0b0", ".y.y", "0000", "cdef"}},
      {FALSE, 'x', {"a0b0", "xyxy", "0000", "cdef"}},
  };
  CDirectSurf* src = Make(texture);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keyed) + " key " + std::to_string(c.key));
    CDirectSurf* dst = Make(Blank(4, 4));
    // Source and destination are both 4 by 4, so each texel lands on one pixel and the gaps show
    // exactly which ones were skipped.
    RECT whole{0, 0, 4, 4};
    dst->Scale(src, nullptr, &whole, c.keyed, c.key);
    EXPECT_EQ(Show(Get(dst)), Show(c.expected));
    // The global key follows the argument of the latest draw, even when keying is switched off.
    EXPECT_EQ(g_wColourKey, c.key);
  }
}

TEST_F(Raster, SourcesTheMapperCannotRead) {
  // A width that is not a power of two draws nothing; the clipping call still answers true.
  CDirectSurf* odd = Make({"abc", "def", "ghi"});
  CDirectSurf* dst = Make(Blank(4, 4));
  const CRasterVect quad[4] = {{0, 0, 0, 0, 0, 0, 0}, {4, 0, 3, 0, 0, 0, 0}, {4, 4, 3, 3, 0, 0, 0}, {0, 4, 0, 3, 0, 0, 0}};
  EXPECT_FALSE(AffineMap(quad, 4, dst, odd, FALSE, 0));
  // A left bound of -1 selects the whole destination, so the other three bounds can be 0.
  EXPECT_TRUE(ClipAffineMap(quad, 4, dst, odd, FALSE, 0, -1, 0, 0, 0));
  EXPECT_TRUE(dst->Rotate(odd, nullptr, 2, 2, 0.0f, FALSE, 0));
  EXPECT_EQ(Show(Get(dst)), Show(Blank(4, 4)));
  // A source lower than it is wide: rows past its end read its last row.
  CDirectSurf* flat = Make({"abcd", "efgh"});
  // The texture's v runs to 4 on a source of two rows, so destination rows 2 and 3 both repeat
  // "efgh".
  const CRasterVect tall[4] = {{0, 0, 0, 0, 0, 0, 0}, {4, 0, 4, 0, 0, 0, 0}, {4, 4, 4, 4, 0, 0, 0}, {0, 4, 0, 4, 0, 0, 0}};
  EXPECT_TRUE(AffineMap(tall, 4, dst, flat, FALSE, 0));
  EXPECT_EQ(Show(Get(dst)), Show({"abcd", "efgh", "efgh", "efgh"}));
  // Texture positions left of and beyond the source's columns read its edge columns.
  const CRasterVect wide[4] = {{0, 0, -4, 0, 0, 0, 0}, {4, 0, 8, 0, 0, 0, 0}, {4, 1, 8, 1, 0, 0, 0}, {0, 1, -4, 1, 0, 0, 0}};
  EXPECT_TRUE(AffineMap(wide, 4, dst, flat, FALSE, 0));
  EXPECT_EQ(Get(dst)[0], "aadd");
  EXPECT_FALSE(AffineMap(quad, 4, dst, nullptr, FALSE, 0));
  EXPECT_FALSE(AffineMap(quad, 0, dst, flat, FALSE, 0));
}

TEST_F(Raster, ThickLines) {
  // The width is spread evenly about the line, and a pixel is filled when its centre lies inside.
  // The vertical line at x = 1 with width 2 spans 0 to 2 and fills columns 0 and 1; its rows stop
  // at 4 because the end point 5 is exclusive. A line without length has no direction and draws
  // nothing, yet the call still answers true, as it does for one wholly outside.
  struct Case {
    const char* name;
    int x1, y1, x2, y2, width;
    const RECT* clip;
    Map expected;
  };
  // The first rectangle lets only columns 2 and 3 through; the second reaches past the surface,
  // whose own edges must still limit the drawing.
  static const RECT middle{2, 0, 4, 8}, beyond{-10, -10, 100, 100};
  const Case cases[] = {
      {"vertical", 1, 1, 1, 5, 2, nullptr,
       {"........", "##......", "##......", "##......", "##......", "........", "........", "........"}},
      {"horizontal", 1, 2, 6, 2, 2, nullptr,
       {"........", ".#####..", ".#####..", "........", "........", "........", "........", "........"}},
      {"drawn upward", 6, 7, 6, 3, 3, nullptr,
       {"........", "........", "........", "....###.", "....###.", "....###.", "....###.", "........"}},
      {"half off the left edge", 0, 0, 0, 10, 4, nullptr,
       {"##......", "##......", "##......", "##......", "##......", "##......", "##......", "##......"}},
      {"inside a clip rectangle", 0, 3, 8, 3, 2, &middle,
       {"........", "........", "..##....", "..##....", "........", "........", "........", "........"}},
      {"clip rectangle larger than the surface", -5, 6, 20, 6, 2, &beyond,
       {"........", "........", "........", "........", "........", "########", "########", "........"}},
      {"diagonal", 1, 1, 7, 4, 2, nullptr,
       {".#......", ".###....", "..####..", "....###.", "......#.", "........", "........", "........"}},
      {"wholly outside", 20, 20, 30, 30, 3, nullptr,
       {"........", "........", "........", "........", "........", "........", "........", "........"}},
      {"a point", 3, 3, 3, 3, 4, nullptr,
       {"........", "........", "........", "........", "........", "........", "........", "........"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDirectSurf* s = Make(Blank(8, 8));
    // The table holds pointers to const rectangles, so each call gets its own writable copy, or
    // null when the case has no clip.
    RECT clip = c.clip ? *c.clip : RECT{};
    EXPECT_TRUE(s->DrawLine(c.x1, c.y1, c.x2, c.y2, c.width, WORD('#'), c.clip ? &clip : nullptr));
    EXPECT_EQ(Show(Get(s)), Show(c.expected));
  }
}

// The vertices as sorted (x, y) pairs, whatever vertex the clipper starts with.
std::vector<std::pair<float, float>> Corners(const CRasterVect* v, int n) {
  std::vector<std::pair<float, float>> out;
  for (int i = 0; i < n; ++i) out.emplace_back(v[i].x, v[i].y);
  std::sort(out.begin(), out.end());
  return out;
}
using Corner = std::pair<float, float>;

TEST_F(Raster, LineRectangleBeforeFilling) {
  CDirectSurf* s = Make(Blank(4, 4));
  // The rectangle is far larger than the 4 by 4 surface, so the outline comes through whole,
  // including its corners at x = -2 and y = 10.
  RECT everything{-100, -100, 100, 100};
  EXPECT_TRUE(DrawLine(s, 0, 0, 0, 10, 4, WORD('#'), &everything));
  ASSERT_EQ(g_nVerts, 4);
  // The clipped polygon is left in globals that the next drawing or clipping call overwrites, so
  // it is read straight after the call.
  const auto corners = Corners(g_pVerts2, g_nVerts);
  const Corner expected[] = {{-2, 0}, {-2, 10}, {2, 0}, {2, 10}};
  for (int i = 0; i < 4; ++i) {
    // The corners are computed from the line's direction and width, hence the small tolerance.
    EXPECT_NEAR(corners[i].first, expected[i].first, 1e-5);
    EXPECT_NEAR(corners[i].second, expected[i].second, 1e-5);
  }
  EXPECT_FALSE(DrawLine(nullptr, 0, 0, 1, 1, 1, 0, nullptr));
}

// Tests that look only at positions leave out u and v. The last three fields stay zero throughout.
CRasterVect V(float x, float y, float u = 0, float v = 0) { return CRasterVect{x, y, u, v, 0, 0, 0}; }

TEST_F(Raster, PolygonClipping) {
  const CRasterVect square[4] = {V(2, 2), V(6, 2), V(6, 6), V(2, 6)};
  // The bounds go to Clip as left, top, right, bottom, which is not the order ClipAffineMap takes.
  // A polygon that only touches a bound has no area left inside and counts as clipped away.
  struct Case {
    const char* name;
    int left, top, right, bottom;
    std::vector<Corner> expected;  // empty: clipped away
  } cases[] = {
      {"inside", 0, 0, 10, 10, {{2, 2}, {2, 6}, {6, 2}, {6, 6}}},
      {"right half cut", 0, 0, 4, 10, {{2, 2}, {2, 6}, {4, 2}, {4, 6}}},
      {"corner kept", 3, 3, 10, 10, {{3, 3}, {3, 6}, {6, 3}, {6, 6}}},
      {"wholly right of the square", 7, 0, 10, 10, {}},
      {"wholly below", 0, 7, 10, 10, {}},
      {"touching only at the right edge", 0, 0, 2, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output polygon is compared only when Clip answers true.
    const bool kept = Clip(square, 4, c.left, c.top, c.right, c.bottom);
    ASSERT_EQ(kept, !c.expected.empty());
    if (kept) {
      EXPECT_EQ(Corners(g_pVerts2, g_nVerts), c.expected);
    }
  }
  // A corner cut off a triangle adds a vertex.
  const CRasterVect triangle[3] = {V(0, 0), V(8, 0), V(0, 8)};
  // The long side follows x + y = 8 and meets x = 6 at y = 2, so the vertex (8, 0) gives way to
  // (6, 0) and (6, 2).
  ASSERT_TRUE(Clip(triangle, 3, 0, 0, 6, 10));
  EXPECT_EQ(Corners(g_pVerts2, g_nVerts), (std::vector<Corner>{{0, 0}, {0, 8}, {6, 0}, {6, 2}}));
  // The clipper's own first buffer may be its input.
  std::copy(square, square + 4, g_pVerts1);
  ASSERT_TRUE(Clip(g_pVerts1, 4, 0, 0, 4, 10));
  EXPECT_EQ(Corners(g_pVerts2, g_nVerts), (std::vector<Corner>{{2, 2}, {2, 6}, {4, 2}, {4, 6}}));
  EXPECT_FALSE(Clip(square, 0, 0, 0, 10, 10));
  EXPECT_FALSE(Clip(nullptr, 4, 0, 0, 10, 10));
}

TEST_F(Raster, ClippingCarriesTextureCoordinates) {
  CDirectSurf* dst = Make(Blank(8, 8));
  CDirectSurf* src = Make(kTexture);
  // A quad hanging off the left edge by a quarter: its texture is cut at u = 1.
  const CRasterVect quad[4] = {V(-2, 0, 0, 0), V(6, 0, 4, 0), V(6, 4, 4, 4), V(-2, 4, 0, 4)};
  EXPECT_TRUE(ClipAffineMap(quad, 4, dst, src, FALSE, 0, -1, 0, 0, 0));
  for (int i = 0; i < g_nVerts; ++i) {
    if (g_pVerts2[i].x == 0) {
      EXPECT_FLOAT_EQ(g_pVerts2[i].u, 1.0f);
    }
  }
  // The centre of pixel 0 reads u = 1.25, a 'b', and that of pixel 5 reads 3.75, a 'd'. The quad
  // ends at x = 6, so the last two pixels keep the background.
  EXPECT_EQ(Get(dst)[0], "bbccdd..");
  // Explicit bounds are (left, right, top, bottom); a quad wholly outside them draws nothing.
  CDirectSurf* other = Make(Blank(8, 8));
  EXPECT_FALSE(ClipAffineMap(quad, 4, other, src, FALSE, 0, 7, 8, 0, 8));
  // These bounds leave columns 0 and 1 of row 2, where v is 2.5 and u is 1.25 and 1.75, so both
  // pixels are 'j'.
  EXPECT_TRUE(ClipAffineMap(quad, 4, other, src, FALSE, 0, 0, 2, 2, 3));
  EXPECT_EQ(Show(Get(other)),
            Show({"........", "........", "jj......", "........", "........", "........", "........", "........"}));
}

TEST_F(Raster, PolygonsLargerThanTheWorkingStorageAreRefused) {
  // A 100-gon losing one vertex at the right boundary would come out with 101.
  std::vector<CRasterVect> gon;
  // Vertex 0 lies at x = 110, exactly on the right bound used below, and that bound counts as
  // outside. Replacing it by the two crossings with its neighbouring edges gives 100 - 1 + 2 = 101
  // vertices.
  for (int i = 0; i < 100; ++i) {
    const double a = 2 * M_PI * i / 100;
    gon.push_back(V(float(60 + 50 * std::cos(a)), float(60 + 50 * std::sin(a))));
  }
  EXPECT_TRUE(Clip(gon.data(), 100, 0, 0, 200, 200));
  EXPECT_EQ(g_nVerts, 100);
  EXPECT_FALSE(Clip(gon.data(), 100, 0, 0, 110, 200));
  // Destinations taller than the edge tables are refused.
  CDirectSurf* tall = Make(1, kRasterMaxLines + 1);
  CDirectSurf* src = Make(kTexture);
  const CRasterVect quad[4] = {V(0, 0), V(1, 0, 4), V(1, 4, 4, 4), V(0, 4, 0, 4)};
  EXPECT_FALSE(AffineMap(quad, 4, tall, src, FALSE, 0));
  EXPECT_FALSE(FlatShade(quad, 4, tall, 7));
}

TEST_F(Raster, ConvexityAndWinding) {
  // The sign of the cross product of neighbouring edges decides. The first square turns by 10 * 10
  // - 0 * 0 = 100, which is refused; reversed, it turns by -100, which is accepted. Zero turns are
  // tolerated as long as some turn is negative, so a collinear point passes but a straight line
  // does not. The arrow turns by +50 at (5, 5) against negative turns elsewhere.
  struct Case {
    const char* name;
    std::vector<CRasterVect> verts;
    bool expected;
  } cases[] = {
      {"square with positive turns", {V(0, 0), V(10, 0), V(10, 10), V(0, 10)}, false},
      {"square the other way round", {V(0, 0), V(0, 10), V(10, 10), V(10, 0)}, true},
      {"triangle", {V(0, 0), V(0, 10), V(10, 0)}, true},
      {"collinear point kept", {V(0, 0), V(0, 5), V(0, 10), V(10, 10), V(10, 0)}, true},
      {"arrow (concave)", {V(0, 0), V(0, 10), V(5, 5), V(10, 10), V(10, 0)}, false},
      {"all on one line", {V(0, 0), V(1, 1), V(2, 2)}, false},
      {"two vertices", {V(0, 0), V(0, 10)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bool(ConvexAndClockwise(c.verts.data(), int(c.verts.size()))), c.expected);
  }
}

TEST_F(Raster, PowersOfTwo) {
  // Zero needs its own check, as n & (n - 1) is 0 for it too. The values with the top bit set show
  // that the argument is treated as unsigned.
  const std::pair<DWORD, bool> cases[] = {{0, false}, {1, true},           {2, true},          {3, false},
                                          {6, false}, {4096, true},        {0x80000000u, true}, {0x80000001u, false},
                                          {0xFFFFFFFFu, false}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(bool(IsPowerOfTwo(n)), expected) << n;
}

TEST_F(Raster, EveryWriteStaysInsideTheSurface) {
  // Wild vertices: far outside, huge, not numbers, any winding. Reads and writes must stay
  // inside both surfaces (the sanitisers watch the memory, Get the unused part of each row).
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Besides the extremes there are values just inside, on and just past the right edge of the
  // 8-pixel surface, where an off-by-one would show.
  const float wild[] = {-1e9f, -70000.0f, -3.0f, -0.5f, 0.0f, 2.5f, 5.0f, 7.99f, 8.0f, 9.0f, 1e9f, inf, -inf, nan};
  // The fixed seed lets a failing run be repeated.
  std::mt19937 rng(12345);
  auto pick = [&]() { return wild[rng() % (sizeof(wild) / sizeof(wild[0]))]; };
  CDirectSurf* dst = Make(Blank(8, 6));
  CDirectSurf* src = Make(kTexture);
  for (int round = 0; round < 2000; ++round) {
    CRasterVect poly[6];
    // The count runs from 1 to 6, so polygons with too few vertices to enclose an area are tried
    // as well.
    const int n = 1 + int(rng() % 6);
    for (int i = 0; i < n; ++i) poly[i] = V(pick(), pick(), pick(), pick());
    // The results are ignored on purpose: a call may draw or refuse, as long as it stays within
    // memory. Odd rounds switch keying on.
    AffineMap(poly, n, dst, src, round % 2, 'a');
    ClipAffineMap(poly, n, dst, src, FALSE, 0, -1, 0, 0, 0);
    FlatShade(poly, n, dst, WORD('#'));
    // The edges are picked independently, so many rectangles are empty or inverted. The cast to
    // int comes before the subtraction, as an unsigned remainder would wrap around instead of
    // going negative.
    RECT clip{int(rng() % 20) - 10, int(rng() % 20) - 10, int(rng() % 30) - 5, int(rng() % 30) - 5};
    DrawLine(dst, int(rng() % 40) - 20, int(rng() % 40) - 20, int(rng() % 40) - 20, int(rng() % 40) - 20,
             int(rng() % 9), WORD('#'), &clip);
    RenderBitmap(pick(), pick(), nullptr, dst, src, pick(), pick(), FALSE, 0);
  }
  // The call is made only for its check of the unused row bytes. Nothing restores those bytes
  // between rounds, so one look at the end finds damage from any of them.
  Get(dst);
  EXPECT_EQ(Show(Get(src)), Show(kTexture));
}

}  // namespace
