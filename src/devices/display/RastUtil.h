// A small software rasteriser for 16-bit pixels: a polygon clipper, an affine texture mapper
// that draws a source surface into a convex quadrilateral (scaled and rotated bitmaps), a
// flat-shaded polygon filler and thick lines built on it. It sees a surface as rows of
// 16-bit words starting at each row of the surface's memory (one word per pixel, the
// surface's own pitch between rows). Not reentrant: the working storage is shared.
#pragma once

#include <cstdint>

#include "base/platform/WinTypes.h"

class CDirectSurf;

// One polygon vertex. The edge fields are 18.14 fixed point (value x 16384, truncated
// toward zero) and are used only in the edge tables.
struct CRasterVect {
  float x, y;    // destination position in pixels, rows growing downwards
  float u, v;    // source texel column and row
  int32_t edgeX, edgeU, edgeV;
};

constexpr int kRasterMaxVerts = 100;   // vertices of a clipped polygon
constexpr int kRasterMaxLines = 4096;  // scan lines a destination may have

// The clipper's alternating output polygons; the final one is in g_pVerts2, g_nVerts long.
extern CRasterVect g_pVerts1[kRasterMaxVerts];
extern CRasterVect g_pVerts2[kRasterMaxVerts];
extern int32_t g_nVerts;
// Left and right polygon edges on every scan line.
extern CRasterVect g_EdgeLeft[kRasterMaxLines];
extern CRasterVect g_EdgeRight[kRasterMaxLines];
// The transparent texel of the texture mapping in progress.
extern WORD g_wColourKey;

// True when exactly one bit of n is set.
BOOL IsPowerOfTwo(DWORD n);
// True for a convex polygon whose every turn is negative (clockwise with y pointing up,
// counter-clockwise on screen); false for fewer than three vertices.
BOOL ConvexAndClockwise(const CRasterVect* verts, int count);
// Clips against x >= left, x < right, y >= top, y < bottom into g_pVerts2 / g_nVerts; false
// when nothing remains or the result would exceed kRasterMaxVerts vertices.
BOOL Clip(const CRasterVect* verts, int count, int left, int top, int right, int bottom);
// Clips carrying u and v along (left -1: the destination's whole area), then texture-maps
// what remains; true whatever the mapping answers.
BOOL ClipAffineMap(const CRasterVect* verts, int count, CDirectSurf* dst, CDirectSurf* src, BOOL keyed, WORD key,
                   int left, int right, int top, int bottom);
// Texture-maps a clipped polygon (clockwise on screen) from a source whose width is a power
// of two; source rows wrap modulo that width. Texels equal to the key are skipped when keyed.
// False for another width, or a destination of more than kRasterMaxLines rows. Every read
// and write stays inside the two surfaces whatever the vertices.
BOOL AffineMap(const CRasterVect* verts, int count, CDirectSurf* dst, CDirectSurf* src, BOOL keyed, WORD key);
// Draws the source rectangle (the whole source when null), scaled and rotated by `angle`
// degrees, centred at (x, y).
BOOL RenderBitmap(float x, float y, const RECT* srcRect, CDirectSurf* dst, CDirectSurf* src, float angle, float scale,
                  BOOL keyed, WORD key);
// Fills a clipped polygon with the colour, span by span, inside the surface.
BOOL FlatShade(const CRasterVect* verts, int count, CDirectSurf* surface, WORD colour);
// A line of the given width from (x1, y1) to (x2, y2) as a filled rectangle, clipped to the
// rectangle (the whole surface when null) and to the surface.
BOOL DrawLine(CDirectSurf* surface, int x1, int y1, int x2, int y2, int width, WORD colour, const RECT* clip);
