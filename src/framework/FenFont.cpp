// CFenFont: face loading, gamma, measuring and glyph-by-glyph drawing over FreeType, with a
// cache of rendered glyphs so that a text redrawn every frame is not rasterised again.
#include "framework/FenFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/fen/FenLog.h"
#include "base/fen/FenUtf.h"
#include "devices/display/DDraw.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/ImageKit.h"

// Turns text into pixels: it opens a FreeType face, measures strings and blends glyphs into an
// image, a port or a surface. Draw first calls GetBoundingRect for the ink height and the vertical
// modes, then walks the characters, taking advances from GlyphMetrics and coverage from
// RenderGlyph, and hands glyphs to Blend. Metrics and bitmaps depend on the size last given to
// SetSize, which is part of their cache key, so that call must come first. Fonts share one
// FreeType library, which cannot be closed while a face is open. Surfaces with an OpenGL target go
// through FTGL instead.
FT_Library CFenFont::library = nullptr;
bool CFenFont::library_initialized = false;
// Raised by OpenFace and lowered by UnLoad; TermFreeTypeLibrary refuses to run while it is above
// 0.
int CFenFont::s_nOpenFaces = 0;
// When false, each measuring walk empties the cache and RenderGlyph renders again even if it finds
// a bitmap.
bool CFenFont::s_bGlyphCache = true;

namespace {

constexpr int kOpenGLTextSize = 1024;

// Dividing by 256 instead of 255 loses a little: full weight on 255 gives 254, and weight 0 would
// turn 200 into 199, so Blend must leave out pixels of weight 0.
inline BYTE BlendComponent(unsigned old, unsigned component, unsigned a) {
  return BYTE(((old * (255 - a)) >> 8) + ((component * a) >> 8));
}

// Floor division by 64 and its remainder 0..63.
inline long FloorDiv64(long v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

// The fraction used to snap the pen by a mode value.
inline int SnapFraction(int v) { return v >= 0 ? v % 64 : 63 - ((-v) % 64); }

// The value that has the most equal values after it; ties keep the earliest. Only characters
// that were measured vote (a skipped control character has no top or bottom).
int Mode(const int* values, const char* measured, int count) {
  int best = 0;
  int bestCount = -1;
  for (int i = 0; i < count; ++i) {
    if (!measured[i]) continue;
    int equal = 0;
    for (int j = i + 1; j < count; ++j)
      if (measured[j] && values[j] == values[i]) ++equal;
    // The first occurrence of a value has the highest count, as later ones see fewer equals: in 5,
    // 7, 7, 5, 7 the first 7 counts 2 and the first 5 counts 1, so 7 wins.
    if (equal > bestCount) {
      bestCount = equal;
      best = values[i];
    }
  }
  return best;
}

// Room on the stack for what a string of up to N characters needs; a longer one takes it from
// the heap. Text drawn every frame is short, so drawing it allocates nothing.
template <class T, int N>
class ShortBuffer {
 public:
  explicit ShortBuffer(size_t count) : m_data(count <= size_t(N) ? m_local : new T[count]) {}
  ~ShortBuffer() {
    if (m_data != m_local) delete[] m_data;
  }
  // m_data may point into the object itself, so a copy would point at the wrong buffer or free the
  // heap one twice.
  ShortBuffer(const ShortBuffer&) = delete;
  ShortBuffer& operator=(const ShortBuffer&) = delete;
  T* get() { return m_data; }

 private:
  T m_local[N];
  T* m_data;
};

constexpr int kShortText = 256;

// A UTF-8 text as code points, zero-terminated; get() is null for a text that is not well-formed.
class Utf32Text {
 public:
  // A code point takes at least one byte in UTF-8, so the byte count plus the terminator is room
  // enough. A null text still gets one element.
  explicit Utf32Text(const char* utf8) : m_buffer(utf8 ? std::strlen(utf8) + 1 : 1) {
    const size_t length = utf8 ? std::strlen(utf8) : 0;
    m_ok = utf8 && length < size_t(INT_MAX) &&
           FenConvertUTF8ToUTF32(utf8, m_buffer.get(), int(length + 1), FEN_UTF_STRICT);
  }
  const uint32_t* get() { return m_ok ? m_buffer.get() : nullptr; }

 private:
  ShortBuffer<uint32_t, kShortText> m_buffer;
  bool m_ok = false;
};

}  // namespace

// Where Blend writes: one of the three targets, with the surface locked for the string.
struct CFenFont::Target {
  CxImage* image = nullptr;
  DDrawPort* port = nullptr;
  CDirectSurf* surf = nullptr;
  BYTE* bits = nullptr;  // locked surface memory
  int pitch = 0;
  int width = 0, height = 0;
  int depth = 0;
  // Set for a surface with a drawing target: at depth 32 the weight of each painted pixel is also
  // merged into its top byte.
  bool orAlpha = false;
  int redShift = 0, greenShift = 8, blueShift = 16;
};

// Gamma 1.0, so that the table is filled before any Load.
CFenFont::CFenFont() { SetGamma(1000); }

CFenFont::~CFenFont() { UnLoad(); }

bool CFenFont::InitFreeTypeLibrary() {
  if (library_initialized) return true;
  if (FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    return false;
  }
  library_initialized = true;
  return true;
}

bool CFenFont::TermFreeTypeLibrary() {
  // Ending the library would free the faces of fonts still loaded under them.
  if (!library_initialized || s_nOpenFaces > 0) return false;
  FT_Done_FreeType(library);
  library = nullptr;
  library_initialized = false;
  return true;
}

bool CFenFont::Load(const char* path, int /*index*/, int gamma) {
  // Gamma 0 is refused because SetGamma divides by it.
  if (gamma == 0 || !path) return false;
  UnLoad();
  // The path is kept after loading because DrawOpenGL opens the same file for FTGL.
  m_sPath = path;
  if (!OpenFace()) {
    m_sPath.clear();
    return false;
  }
  SetGamma(gamma);
  m_bLoaded = true;
  return true;
}

// The bytes are not copied: FreeType and FTGL read from data as glyphs are needed, so the caller
// must keep it in place until UnLoad.
bool CFenFont::Load(const unsigned char* data, long size, int /*index*/, int gamma) {
  if (gamma == 0 || !data || size < 1) return false;
  UnLoad();
  m_pData = data;
  m_nDataSize = size;
  if (!OpenFace()) {
    m_pData = nullptr;
    m_nDataSize = 0;
    return false;
  }
  SetGamma(gamma);
  m_bLoaded = true;
  return true;
}

bool CFenFont::OpenFace() {
  if (!InitFreeTypeLibrary()) return false;
  FT_Face face = nullptr;
  // m_pData tells the two sources apart. UnLoad and a failed memory load clear it, so a later path
  // load is not taken for one from memory.
  FT_Error err = m_pData ? FT_New_Memory_Face(library, m_pData, FT_Long(m_nDataSize), 0, &face)
                         : FT_New_Face(library, m_sPath.c_str(), 0, &face);
  if (err != 0 || !face) return false;
  // A face with bitmaps only is refused: SetSize asks for any size and RenderGlyph draws outlines
  // only.
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return false;
  }
  m_pFace = face;
  ++s_nOpenFaces;
  // Forgets the size of the previous face, or SetSize could take an equal request for already
  // done.
  m_nSizeW = m_nSizeH = 0;
  if (m_pLog)
    m_pLog->printf("Load font family = %s xMin=%i yMin=%i xMax=%i yMax=%i maxAdvance=%i\n",
                   face->family_name ? face->family_name : "", int(face->bbox.xMin), int(face->bbox.yMin),
                   int(face->bbox.xMax), int(face->bbox.yMax), int(face->max_advance_width));
  return true;
}

void CFenFont::UnLoad() {
  if (!m_bLoaded) return;
  m_pFTGLFont.reset();
  m_nFTGLFaceSize = 0;
  if (m_pFace) {
    FT_Done_Face(m_pFace);
    m_pFace = nullptr;
    --s_nOpenFaces;
  }
  // Cache keys hold no font identity, so entries left here would be served for the next face.
  ClearGlyphCache();
  m_sPath.clear();
  m_pData = nullptr;
  m_nDataSize = 0;
  m_bLoaded = false;
}

// The argument is in thousandths, and an entry is 255 times i / 255 raised to 1 / gamma. At 2000
// an input of 64 becomes 127. The table is applied in Weights and not to cached coverage, so a new
// gamma needs no new bitmaps.
void CFenFont::SetGamma(int gamma) {
  m_dGamma = gamma / 1000.0;
  for (int i = 0; i < 256; ++i) {
    const double v = 255.0 * std::pow(i / 255.0, 1.0 / m_dGamma);
    m_aGammaTable[i] = BYTE(std::clamp(int(v), 0, 255));
  }
}

bool CFenFont::SetSize(int charWidth, int charHeight) {
  if (charWidth == m_nSizeW && charHeight == m_nSizeH) return true;
  // At 72 dots per inch a 64th of a point is a 64th of a pixel, so 1280 means 20 pixels.
  if (FT_Set_Char_Size(m_pFace, charWidth, charHeight, 72, 72) != 0) {
    m_nSizeW = m_nSizeH = 0;
    return false;
  }
  m_nSizeW = charWidth;
  m_nSizeH = charHeight;
  return true;
}

// Empties the cache and gives its room back.
void CFenFont::ClearGlyphCache() {
  // The map's memory comes from m_GlyphRoom, so the map must go before the room is released.
  // References and pointers got from Entry, GlyphMetrics or RenderGlyph end here.
  m_GlyphCache.reset();
  m_GlyphRoom.release();
  m_GlyphCache.emplace(CacheAllocator(&m_GlyphRoom));
  m_nCachedBitmaps = 0;
}

// The key holds the glyph index in bits 0 to 31, hinting in bit 32, the width from bit 33 and the
// height from bit 48.
CFenFont::CacheEntry& CFenFont::Entry(unsigned glyphIndex, bool hinted) {
  // Sizes are kept as given; a key mixes them so that one font at several sizes stays apart.
  const uint64_t key = uint64_t(glyphIndex) | uint64_t(hinted) << 32 | uint64_t(uint32_t(m_nSizeW) & 0x7FFF) << 33 |
                       uint64_t(uint32_t(m_nSizeH) & 0xFFFF) << 48;
  auto it = m_GlyphCache->find(key);
  if (it != m_GlyphCache->end()) return it->second;
  // Both limits are tested only when a new key comes in, so looking up an entry that exists never
  // empties the cache. Draw depends on this when it keeps a metrics reference across RenderGlyph.
  if (m_GlyphCache->size() >= kMaxCachedGlyphs || m_nCachedBitmaps >= kMaxCachedGlyphs * 4) ClearGlyphCache();
  return (*m_GlyphCache)[key];
}

const CFenFont::Metrics& CFenFont::GlyphMetrics(unsigned glyphIndex, bool hinted) {
  CacheEntry& e = Entry(glyphIndex, hinted);
  if (e.hasMetrics) return e.metrics;
  FT_Set_Transform(m_pFace, nullptr, nullptr);
  Metrics m;
  if (FT_Load_Glyph(m_pFace, glyphIndex, hinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING) == 0) {
    const FT_GlyphSlot g = m_pFace->glyph;
    m.ok = true;
    m.bearingX = g->metrics.horiBearingX;
    m.bearingY = g->metrics.horiBearingY;
    m.width = g->metrics.width;
    m.height = g->metrics.height;
    m.advance = g->advance.x;
  }
  // A failed load is stored too, with ok false, so it is not tried again and each caller sees the
  // failure.
  e.metrics = m;
  e.hasMetrics = true;
  return e.metrics;
}

// Renders the glyph moved by (offsetX, offsetY) 64ths, y upward as the face sees it. Only the
// fraction of the offset reaches FreeType; whole pixels move the cached bitmap, which is the
// same picture since the outline is hinted before it is moved.
const CFenFont::Rendered* CFenFont::RenderGlyph(unsigned glyphIndex, bool hinted, long offsetX, long offsetY) {
  CacheEntry& e = Entry(glyphIndex, hinted);
  // The fractions lie in 0 to 63 for negative offsets too: -70 floors to -2 whole pixels and
  // leaves 58. Draw passes the whole pixels to Blend.
  const long fx = offsetX - FloorDiv64(offsetX) * 64, fy = offsetY - FloorDiv64(offsetY) * 64;
  const uint32_t sub = uint32_t(fx) | uint32_t(fy) << 6;
  auto it = e.rendered.find(sub);
  if (it != e.rendered.end() && s_bGlyphCache) return &it->second;

  FT_Vector delta{fx, fy};
  FT_Set_Transform(m_pFace, nullptr, &delta);
  const FT_Error err = FT_Load_Glyph(m_pFace, glyphIndex, hinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
  // The transform belongs to the face and would move later loads as well.
  FT_Set_Transform(m_pFace, nullptr, nullptr);
  if (err != 0) return nullptr;
  ++m_nGlyphRenders;
  // Rendered in place, in the cache's own room.
  Rendered& r = e.rendered.try_emplace(sub).first->second;
  // With the cache off this may be an old entry, so its fields are emptied first.
  r.drawable = false;
  r.left = r.top = r.width = r.rows = 0;
  r.coverage.clear();
  // A glyph that is not an outline, or fails to convert, stays in the cache as not drawable; Draw
  // then advances past it without painting.
  if (m_pFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(m_pFace->glyph, &glyph) == 0) {
      // The final 1 frees the outline glyph once the bitmap replaces it, so the single
      // FT_Done_Glyph below fits both outcomes.
      if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        const FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bm = bg->bitmap;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
          r.drawable = true;
          r.left = bg->left;
          r.top = bg->top;
          r.width = int(bm.width);
          r.rows = int(bm.rows);
          r.coverage.resize(size_t(r.width) * size_t(r.rows));
          for (int row = 0; row < r.rows; ++row) {
            // Rows are stored top first without padding. With a negative pitch the top row is last
            // in memory: for 3 rows at pitch -8, row 0 starts at byte 16.
            const BYTE* src = bm.buffer + (bm.pitch >= 0 ? row * bm.pitch : (r.rows - 1 - row) * -bm.pitch);
            std::memcpy(&r.coverage[size_t(row) * size_t(r.width)], src, size_t(r.width));
          }
        }
      }
      FT_Done_Glyph(glyph);
    }
  }
  ++m_nCachedBitmaps;
  return &r;
}

long CFenFont::Kerning(unsigned prev, unsigned cur) const {
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(m_pFace, prev, cur, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return k.x;
}

bool CFenFont::GetBoundingRect(const char* utf8, int& left, int& top, int& right, int& bottom, int charWidth,
                               int charHeight, int x, int y, unsigned flags, int charSpacing) {
  Utf32Text text(utf8);
  if (!text.get()) return false;
  return GetBoundingRect(text.get(), left, top, right, bottom, charWidth, charHeight, x, y, flags, charSpacing);
}

// Measures by walking the pen as Draw does, in 64ths, and widening a pixel box. Without
// FENFONT_INK_TOP the height runs from ascender to descender; with it, the height follows the ink
// of the glyphs. A glyph that cannot be loaded fails the whole call.
bool CFenFont::GetBoundingRect(const uint32_t* text, int& left, int& top, int& right, int& bottom, int charWidth,
                               int charHeight, int x, int y, unsigned flags, int charSpacing, int* topMode,
                               int* bottomMode) {
  if (!text || !text[0] || !m_bLoaded) return false;
  if (!SetSize(charWidth, charHeight)) return false;
  if (!s_bGlyphCache) ClearGlyphCache();
  const int length = strlenUTF32(text);
  const bool hinted = (flags & FENFONT_HINTED) != 0;
  const bool hasKerning = FT_HAS_KERNING(m_pFace);
  const long ascender = m_pFace->size->metrics.ascender, descender = m_pFace->size->metrics.descender;
  const long faceMinX = ConvertFontUnitsTo64thPixels(int(m_pFace->bbox.xMin));
  const long faceMaxX = ConvertFontUnitsTo64thPixels(int(m_pFace->bbox.xMax));

  // These stay inverted when no character has a box, and the call still returns true; Draw takes a
  // top greater than the bottom to mean no ink.
  left = INT_MAX;
  top = INT_MAX;
  right = INT_MIN;
  bottom = INT_MIN;
  long penX = long(x) * 64, penY = long(y) * 64;
  int prevGlyph = -1;
  const bool stats = topMode || bottomMode;
  const size_t statCount = stats ? size_t(length) : 0;
  ShortBuffer<int, kShortText> topBuffer(statCount), bottomBuffer(statCount);
  ShortBuffer<char, kShortText> measuredBuffer(statCount);
  int* const tops = topBuffer.get();
  int* const bottoms = bottomBuffer.get();
  char* const measured = measuredBuffer.get();
  std::fill_n(tops, statCount, 0);
  std::fill_n(bottoms, statCount, 0);
  std::fill_n(measured, statCount, char(0));
  // The face-box correction skips a character that follows one without a glyph box.
  bool prevSpecial = false;

  CFenFontCustomCharHandler* hook = m_pCustomCharHandler;
  if (hook) {
    hook->m_pImage = nullptr;
    hook->m_pPort = nullptr;
    hook->m_pSurf = nullptr;
    hook->m_pText = text;
    hook->m_nX = x;
    hook->m_nY = y;
    hook->m_nCharWidth = charWidth;
    hook->m_nCharHeight = charHeight;
    hook->m_dwColor = 0;
    hook->m_nOpacity = 0;
    hook->m_nFlags = flags;
    hook->m_nCharSpacing = charSpacing;
    hook->m_nClipLeft = hook->m_nClipTop = hook->m_nClipRight = hook->m_nClipBottom = 0;
    hook->m_nLength = length;
    hook->m_bHasKerning = hasKerning;
    hook->m_nLineHeight = hook->m_nLineTop = 0;
    hook->m_nInkLeft = INT_MAX;
    hook->m_nInkTop = INT_MAX;
    hook->m_nInkRight = INT_MIN;
    hook->m_nInkBottom = INT_MIN;
    hook->m_nTopMode = hook->m_nBottomMode = 0;
    hook->m_pFont = this;
    hook->m_pTopArray = stats ? tops : nullptr;
    hook->m_pBottomArray = stats ? bottoms : nullptr;
  }

  for (int i = 0; i >= 0 && i < length; ++i) {
    uint32_t ch = text[i];
    if (hook) {
      hook->m_nPrevGlyph = prevGlyph;
      int l = left, t = top, r = right, b = bottom;
      int px = int(penX), py = int(penY);
      // The hook gets copies. If it takes the character, its pen and box are used and kerning
      // starts afresh; if not, they are dropped, whereas Draw keeps the hook's pen either way.
      if (hook->GetBoundingRect(ch, i, px, py, l, t, r, b)) {
        penX = px;
        penY = py;
        prevGlyph = -1;
        prevSpecial = true;
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
        // The hook is handed i as well, so the index is tested again before it is used.
        if (stats && i >= 0 && i < length) {
          tops[size_t(i)] = t + hook->m_nTopAdjust;
          bottoms[size_t(i)] = b + hook->m_nBottomAdjust;
          measured[size_t(i)] = 1;
        }
        continue;
      }
    }
    // A control character has no box and no advance. prevGlyph stays, so the glyphs on either side
    // of it are still kerned as a pair.
    if (ch < 32) {
      prevSpecial = true;
      continue;
    }
    const unsigned glyphIndex = FT_Get_Char_Index(m_pFace, ch);
    if (hasKerning && prevGlyph >= 0) penX += Kerning(unsigned(prevGlyph), glyphIndex);
    const Metrics& m = GlyphMetrics(glyphIndex, hinted);
    if (!m.ok) return false;

    long gl = (penX + m.bearingX) / 64, gr = (penX + m.bearingX + m.width) / 64;
    // The outer edges come from the face's own box, so they do not depend on which letters stand
    // first and last. The left one matches the shift Draw gives the first glyph.
    if (!(flags & FENFONT_NO_FACE_BOX) && !prevSpecial) {
      if (i == 0) gl = (penX + faceMinX) / 64;
      if (i == length - 1) gr = (penX + faceMaxX) / 64;
    }
    long gt64, gb64;
    // With ascender 1152, descender -256 and the pen at 0, a glyph of bearing and height 900 has
    // ink from 252 to 1152, pixels 3 to 18; the plain line box is 0 to 1408, pixels 0 to 22.
    if (flags & FENFONT_INK_TOP) {
      gt64 = ascender + penY - m.bearingY;
      gb64 = gt64 + m.height;
    } else {
      gt64 = penY;
      gb64 = penY + ascender - descender;
    }
    left = std::min(left, int(gl));
    right = std::max(right, int(gr));
    top = std::min(top, int(gt64 / 64));
    bottom = std::max(bottom, int(gb64 / 64));
    if (stats) {
      tops[size_t(i)] = int(gt64);
      bottoms[size_t(i)] = int(gb64);
      measured[size_t(i)] = 1;
    }
    penX += m.advance + charSpacing;
    prevGlyph = int(glyphIndex);
    prevSpecial = false;
  }
  if (topMode) *topMode = Mode(tops, measured, int(statCount));
  if (bottomMode) *bottomMode = Mode(bottoms, measured, int(statCount));
  // The arrays are local to this call, so the hook must not keep them.
  if (hook) {
    hook->m_pTopArray = nullptr;
    hook->m_pBottomArray = nullptr;
  }
  return true;
}

bool CFenFont::Draw(CxImage* image, DDrawPort* port, CDirectSurf* surf, const char* utf8, int x, int y,
                    int charWidth, int charHeight, DWORD colour, BYTE opacity, unsigned flags, int charSpacing,
                    int clipLeft, int clipTop, int clipRight, int clipBottom) {
  if ((!image && !port && !surf) || !utf8 || !*utf8 || !m_bLoaded) return false;
  Utf32Text text(utf8);
  if (!text.get()) return false;
  // FTGL gets the UTF-8 text as it came. If it cannot draw, the UTF-32 form is drawn pixel by
  // pixel.
  if (surf && !image && !port && DrawOpenGL(surf, nullptr, utf8, x, y, charHeight, colour, opacity)) return true;
  return Draw(image, port, surf, text.get(), x, y, charWidth, charHeight, colour, opacity, flags, charSpacing,
              clipLeft, clipTop, clipRight, clipBottom);
}

// Text into a surface that draws through OpenGL: FTGL renders at the raster position. Answers
// false, drawing nothing, when the surface has no OpenGL drawing target.
bool CFenFont::DrawOpenGL(CDirectSurf* surf, const uint32_t* text, const char* utf8, int x, int y, int charHeight,
                          DWORD colour, BYTE opacity) {
  if (DDraw_GetDeviceKind() != DDrawDeviceKind::OpenGL) return false;
  DIRECTDRAWSURFACE3* device = surf->GetSurface();
  // Once SetPBuffer succeeds, each way out must call DonePBuffer.
  if (!device || !device->Target() || !device->SetPBuffer()) return false;
  if (!m_pFTGLFont) {
    if (m_pData)
      m_pFTGLFont = std::make_unique<FTPixmapFont>(m_pData, size_t(m_nDataSize));
    else
      m_pFTGLFont = std::make_unique<FTPixmapFont>(m_sPath.c_str());
    m_nFTGLFaceSize = 0;
    if (m_pFTGLFont->Error() != 0) {
      m_pFTGLFont.reset();
      device->DonePBuffer();
      return false;
    }
  }
  // Only the height counts here, and the face gets whole pixels, so 1300 gives 20.
  const int size = charHeight / 64;
  if (size != m_nFTGLFaceSize) {
    m_nFTGLFaceSize = size;
    m_pFTGLFont->FaceSize(unsigned(std::max(size, 1)), 72);
  }
  // The device's own state stays: its texturing would otherwise colour the pixmap's fragments.
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  glDisable(GL_TEXTURE_RECTANGLE);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // One colour packing everywhere: red in the low byte.
  glColor4f((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f,
            opacity / 255.0f);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // The raster position is the baseline, so it lies one face size below y.
  glRasterPos2f(float(x), float(y + m_nFTGLFaceSize));
  if (utf8) {
    m_pFTGLFont->Render(utf8);
  } else {
    char buffer[kOpenGLTextSize];
    int n = 0;
    for (const uint32_t* p = text; *p && (*p & 0xFF) && n < kOpenGLTextSize - 1; ++p) {
      if (*p < 32) continue;
      buffer[n++] = char(*p & 0xFF);
    }
    buffer[n] = 0;
    m_pFTGLFont->Render(buffer);
  }
  glPopMatrix();
  glPopAttrib();
  device->DonePBuffer();
  return true;
}

bool CFenFont::Draw(CxImage* image, DDrawPort* port, CDirectSurf* surf, const uint32_t* text, int x, int y,
                    int charWidth, int charHeight, DWORD colour, BYTE opacity, unsigned flags, int charSpacing,
                    int clipLeft, int clipTop, int clipRight, int clipBottom) {
  if ((!image && !port && !surf) || !text || !text[0] || !m_bLoaded) return false;
  if (surf && !image && !port && DrawOpenGL(surf, text, nullptr, x, y, charHeight, colour, opacity)) return true;

  // Measure at (0, 0) by ink, with the statistics the snapping needs. The hook sees this walk
  // as a measuring one.
  int mLeft, mTop, mRight, mBottom, topMode = 0, bottomMode = 0;
  if (!GetBoundingRect(text, mLeft, mTop, mRight, mBottom, charWidth, charHeight, 0, 0,
                       FENFONT_INK_TOP | FENFONT_NO_FACE_BOX, 0, &topMode, &bottomMode))
    return false;
  // With this flag y names the top of the ink: with mTop 3 and y 100 the line starts at 97, and
  // inkTop below comes back to 100.
  if (flags & FENFONT_INK_TOP) y -= mTop;
  // An all-control string has no ink box; nothing of it is drawn, so any height does.
  const bool noInk = mTop > mBottom;
  const int inkHeight = noInk ? 0 : mBottom - mTop;
  const int inkTop = noInk ? y : y + mTop;

  long penX = long(x) * 64, penY = long(y) * 64;
  if (flags & (FENFONT_SNAP_BOTTOM | FENFONT_SNAP_TOP)) {
    // Takes the fraction of the commonest edge, the bottom one if both flags are set; 20 adds 20
    // to the pen and 40 takes 40 off.
    const int f = SnapFraction((flags & FENFONT_SNAP_BOTTOM) ? bottomMode : topMode);
    penY += f > 31 ? -f : f;
  }

  Target target;
  target.image = image;
  target.port = port;
  if (image) {
    // An image that is not valid 24-bit is dropped, and the target keeps width and height 0. Blend
    // then clips everything away, while the walk and the hook still run.
    if (!image->IsValid() || image->GetBpp() != 24) image = nullptr;
    target.image = image;
    if (image) {
      target.width = int(image->GetWidth());
      target.height = int(image->GetHeight());
    }
  } else if (port) {
    target.width = port->width;
    target.height = port->height;
  } else if (surf) {
    target.depth = surf->GetDepth();
    target.width = surf->GetWidth();
    target.height = surf->GetHeight();
    target.bits = surf->LockBytes(nullptr);
    // From here to Unlock the surface stays locked, so the walk below leaves by break and not by
    // return. target.surf is set only once the lock holds.
    if (!target.bits) return false;
    target.surf = surf;
    target.pitch = surf->GetPitch();
    target.orAlpha = surf->GetSurface() && surf->GetSurface()->Target();
    target.redShift = int(CDirectSurf::s_dwRedLeftShift);
    target.greenShift = int(CDirectSurf::s_dwGreenLeftShift);
    target.blueShift = int(CDirectSurf::s_dwBlueLeftShift);
    if (target.depth == 32 && (target.redShift == target.greenShift || target.greenShift == target.blueShift)) {
      target.redShift = 0;  // no display mode read yet: the device's own order
      target.greenShift = 8;
      target.blueShift = 16;
    }
  }

  const int length = strlenUTF32(text);
  const bool hinted = (flags & FENFONT_HINTED) != 0;
  const bool hasKerning = FT_HAS_KERNING(m_pFace);
  const long ascender = m_pFace->size->metrics.ascender;
  CFenFontCustomCharHandler* hook = m_pCustomCharHandler;
  // Measuring filled the same hook with its own values, so they are set again for drawing.
  if (hook) {
    hook->m_pImage = image;
    hook->m_pPort = port;
    hook->m_pSurf = surf;
    hook->m_pText = text;
    hook->m_nX = x;
    hook->m_nY = y;
    hook->m_nCharWidth = charWidth;
    hook->m_nCharHeight = charHeight;
    hook->m_dwColor = colour;
    hook->m_nOpacity = opacity;
    hook->m_nFlags = flags;
    hook->m_nCharSpacing = charSpacing;
    hook->m_nClipLeft = clipLeft;
    hook->m_nClipTop = clipTop;
    hook->m_nClipRight = clipRight;
    hook->m_nClipBottom = clipBottom;
    hook->m_nLength = length;
    hook->m_bHasKerning = hasKerning;
    hook->m_nLineHeight = inkHeight;
    hook->m_nLineTop = inkTop;
    hook->m_nInkLeft = mLeft;
    hook->m_nInkTop = mTop;
    hook->m_nInkRight = mRight;
    hook->m_nInkBottom = mBottom;
    hook->m_nTopMode = topMode;
    hook->m_nBottomMode = bottomMode;
    hook->m_pFont = this;
    hook->m_pTopArray = hook->m_pBottomArray = nullptr;
  }

  bool skip = false;
  int prevGlyph = -1;
  bool ok = true;
  BYTE weights[256];
  int weightsFor = -1;  // the opacity the weights were made for
  for (int i = 0; i >= 0 && i < length; ++i) {
    uint32_t ch = text[i];
    if (hook) {
      hook->m_nPrevGlyph = prevGlyph;
      int px = int(penX), py = int(penY);
      const bool took = hook->Draw(ch, i, px, py);
      penX = px;
      penY = py;
      if (took) {
        prevGlyph = -1;
        continue;
      }
      if (hook->m_bNewColor) colour = hook->m_dwNewColor;
      if (hook->m_bNewOpacity) opacity = hook->m_nNewOpacity;
      // The skip holds until the next glyph, which moves the pen but is not painted. The three
      // requests are cleared below so that each acts once.
      if (hook->m_bSkipGlyph) skip = true;
      hook->m_bNewColor = hook->m_bNewOpacity = hook->m_bSkipGlyph = false;
    }
    if (ch < 32) continue;
    const unsigned glyphIndex = FT_Get_Char_Index(m_pFace, ch);
    if (i == 0) {
      const Metrics& m = GlyphMetrics(glyphIndex, hinted);
      if (!m.ok) {
        ok = false;
        break;
      }
      // Only index 0 is shifted: back by its bearing the ink starts at x, back by the face's
      // minimum the face box does. A bearing of 128 moves the pen 2 pixels left.
      penX -= (flags & FENFONT_NO_FACE_BOX) ? m.bearingX : ConvertFontUnitsTo64thPixels(int(m_pFace->bbox.xMin));
    }
    if (hasKerning && prevGlyph >= 0) penX += Kerning(unsigned(prevGlyph), glyphIndex);

    const Metrics& m = GlyphMetrics(glyphIndex, hinted);
    if (!m.ok) {
      ok = false;
      break;
    }
    prevGlyph = int(glyphIndex);
    if (skip) {
      skip = false;
    } else {
      // The glyph's origin sits at pen x and its baseline at pen y + the ascender; FreeType's
      // y runs upward from the bottom of the ink box.
      const long offX = penX, offY = long(inkTop + inkHeight) * 64 - ascender - penY;
      const Rendered* r = RenderGlyph(glyphIndex, hinted, offX, offY);
      if (!r) {
        ok = false;
        break;
      }
      // At opacity 0 nothing is painted, but the pen and the hook still go through the text.
      if (r->drawable && opacity != 0) {
        if (opacity != weightsFor) {
          Weights(opacity, flags, weights);
          weightsFor = opacity;
        }
        // With inkTop 100, inkHeight 15, ascender 1152 and y 97, offY is 7360 - 1152 - 6208 = 0,
        // and the baseline lands on row 115.
        Blend(target, *r, int(FloorDiv64(offX)), inkHeight + inkTop - int(FloorDiv64(offY)), colour, weights,
              clipLeft, clipTop, clipRight, clipBottom);
      }
    }
    penX += m.advance + charSpacing;
  }
  if (target.surf) target.surf->Unlock();
  return ok;
}

// The blend weight of every coverage value at one opacity: gamma of the scaled coverage, and
// for monochrome drawing all or nothing.
void CFenFont::Weights(BYTE opacity, unsigned flags, BYTE out[256]) const {
  const BYTE full = Gamma(BYTE((opacity * 255u) >> 8));
  for (unsigned p = 0; p < 256; ++p) {
    const BYTE w = Gamma(BYTE((opacity * p) >> 8));
    // The monochrome test is on the weight after opacity and gamma, not on the raw coverage.
    out[p] = (flags & FENFONT_MONOCHROME) ? (w >= 128 ? full : 0) : w;
  }
}

// Blends one rendered glyph whose bitmap's left edge lies at originX + left and whose top row
// lies at originY - top (top-down target rows).
void CFenFont::Blend(Target& t, const Rendered& g, int originX, int originY, DWORD colour, const BYTE* weights,
                     int clipLeft, int clipTop, int clipRight, int clipBottom) {
  const unsigned red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  const int x0 = originX + g.left, y0 = originY - g.top;
  // Clip edges are inclusive. A glyph 10 wide at x0 -3 with clipLeft 0 covers 0 to 6, and its
  // columns from 3 on are read.
  const int minX = std::max({x0, clipLeft, 0}), maxX = int(std::min<long>({long(x0) + g.width - 1, clipRight,
                                                                            long(t.width) - 1}));
  const int minY = std::max({y0, clipTop, 0}), maxY = int(std::min<long>({long(y0) + g.rows - 1, clipBottom,
                                                                            long(t.height) - 1}));
  if (minX > maxX || minY > maxY) return;

  auto blendRows = [&](auto&& pixel) {
    for (int y = minY; y <= maxY; ++y) {
      const BYTE* row = &g.coverage[size_t(y - y0) * size_t(g.width)];
      for (int x = minX; x <= maxX; ++x) {
        const unsigned a = weights[row[x - x0]];
        if (a != 0) pixel(x, y, a);
      }
    }
  };

  if (t.image) {
    blendRows([&](int x, int y, unsigned a) {
      BYTE* px = t.image->GetBits(DWORD(t.height - 1 - y)) + size_t(x) * 3;  // blue, green, red
      px[0] = BlendComponent(px[0], blue, a);
      px[1] = BlendComponent(px[1], green, a);
      px[2] = BlendComponent(px[2], red, a);
    });
    return;
  }
  if (t.port) {
    blendRows([&](int x, int y, unsigned a) {
      BYTE* px = t.port->pixels + size_t(y) * size_t(t.port->pitch) + size_t(x) * 4;  // alpha, red, green, blue
      px[1] = BlendComponent(px[1], red, a);
      px[2] = BlendComponent(px[2], green, a);
      px[3] = BlendComponent(px[3], blue, a);
    });
    return;
  }

  auto blendSurface = [&](BYTE* base, int pitch, bool orAlpha) {
    if (t.depth == 32) {
      const int rs = t.redShift, gs = t.greenShift, bs = t.blueShift;
      const uint32_t keep = ~(0xFFu << rs | 0xFFu << gs | 0xFFu << bs);
      blendRows([&](int x, int y, unsigned a) {
        BYTE* at = base + size_t(y) * size_t(pitch) + size_t(x) * 4;
        uint32_t v;
        std::memcpy(&v, at, 4);
        uint32_t out = (v & keep) | uint32_t(BlendComponent((v >> rs) & 0xFF, red, a)) << rs |
                       uint32_t(BlendComponent((v >> gs) & 0xFF, green, a)) << gs |
                       uint32_t(BlendComponent((v >> bs) & 0xFF, blue, a)) << bs;
        // Merged with OR, so bits are added and never cleared: 0x40 under weight 0x80 becomes
        // 0xC0.
        if (orAlpha) out |= uint32_t(a) << 24;
        std::memcpy(at, &out, 4);
      });
    } else if (t.depth == 24) {
      // Shifts become byte places: 16, 8 and 0 give 2, 1 and 0. Blue takes what is left, and
      // shifts that do not name three different bytes draw nothing.
      const int rb = t.redShift / 8, gb = t.greenShift / 8, bb = 3 - rb - gb;
      if (rb < 0 || rb > 2 || gb < 0 || gb > 2 || bb < 0 || bb > 2 || rb == gb) return;
      blendRows([&](int x, int y, unsigned a) {
        BYTE* px = base + size_t(y) * size_t(pitch) + size_t(x) * 3;
        px[rb] = BlendComponent(px[rb], red, a);
        px[gb] = BlendComponent(px[gb], green, a);
        px[bb] = BlendComponent(px[bb], blue, a);
      });
    } else if (t.depth == 16) {
      const int rs = t.redShift;
      // Red at bit 10 means five green bits, anything else six. Channels are widened to 8 bits by
      // shifting, 31 to 248, blended and cut back.
      const unsigned gBits = rs == 10 ? 5 : 6, gMask = (1u << gBits) - 1;
      blendRows([&](int x, int y, unsigned a) {
        BYTE* at = base + size_t(y) * size_t(pitch) + size_t(x) * 2;
        uint16_t v;
        std::memcpy(&v, at, 2);
        const unsigned r8 = ((v >> rs) & 0x1F) << 3, g8 = ((v >> 5) & gMask) << (8 - gBits), b8 = (v & 0x1F) << 3;
        const unsigned nr = BlendComponent(r8, red, a) >> 3, ng = BlendComponent(g8, green, a) >> (8 - gBits),
                       nb = BlendComponent(b8, blue, a) >> 3;
        v = uint16_t((v & ~((0x1Fu << rs) | (gMask << 5) | 0x1Fu)) | nr << rs | ng << 5 | nb);
        std::memcpy(at, &v, 2);
      });
    }
  };
  blendSurface(t.bits, t.pitch, t.orAlpha);
  // A surface's system-memory copy gets each glyph as well.
  if (t.surf->SysMemCopy_GetSurface()) {
    if (BYTE* sys = t.surf->SysMemCopy_LockBytes(nullptr)) {
      // The copy's top byte is left alone, whatever the main surface does.
      blendSurface(sys, t.pitch, false);
      t.surf->SysMemCopy_Unlock();
    }
  }
}

// The mask is a new array that the caller frees with delete[]; it is a copy because a cached
// bitmap goes when the cache is emptied. On failure no output is set.
bool CFenFont::GetGlyphMask(uint32_t ch, int charWidth, int charHeight, int& width, int& rows, int& left, int& top,
                            int& pitch, BYTE*& mask, unsigned flags) {
  if (!m_bLoaded || !SetSize(charWidth, charHeight)) return false;
  const unsigned glyphIndex = FT_Get_Char_Index(m_pFace, ch);
  const Rendered* r = RenderGlyph(glyphIndex, (flags & FENFONT_HINTED) != 0, 0, 0);
  if (!r || !r->drawable) return false;
  width = r->width;
  rows = r->rows;
  left = r->left;
  top = r->top;
  pitch = r->width;
  mask = new BYTE[std::max<size_t>(r->coverage.size(), 1)];
  std::copy(r->coverage.begin(), r->coverage.end(), mask);
  return true;
}

// Returns a new array, freed by the caller with delete[], or null for null or malformed text. The
// count includes the terminator, so abc gives 4.
uint32_t* CFenFont::ConvertUTF8ToUTF32(const char* utf8, int* count) {
  if (!utf8) return nullptr;
  const size_t length = std::strlen(utf8);
  if (length >= size_t(INT_MAX)) return nullptr;
  auto* out = new uint32_t[length + 1];
  if (!FenConvertUTF8ToUTF32(utf8, out, int(length + 1), FEN_UTF_STRICT)) {
    delete[] out;
    return nullptr;
  }
  if (count) *count = strlenUTF32(out) + 1;
  return out;
}

void CFenFont::strcpyUTF32(uint32_t* dst, const uint32_t* src) {
  if (!dst || !src) return;
  while ((*dst++ = *src++) != 0) {
  }
}

// The limit n counts the elements of dst with the terminator: abcdef with n 4 becomes abc.
void CFenFont::strcpyUTF32(uint32_t* dst, const uint32_t* src, int n) {
  if (!dst || !src || n < 1) return;
  int i = 0;
  for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
}

int CFenFont::strlenUTF32(const uint32_t* text) {
  if (!text) return 0;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// The name belongs to the face and ends with it; without a face the result is null.
const char* CFenFont::GetFamilyName() const { return m_pFace ? m_pFace->family_name : nullptr; }
const char* CFenFont::GetStyleName() const { return m_pFace ? m_pFace->style_name : nullptr; }

// A tenth more than the face's line height, in 64ths at the size last set: 1408 gives 1548.
int CFenFont::GetLineSpacing() const {
  return m_pFace && m_pFace->size ? int(m_pFace->size->metrics.height * 11 / 10) : 0;
}

// The descender is negative below the baseline, so 1152 and -256 give 1408.
int CFenFont::GetHeight() const {
  return m_pFace && m_pFace->size ? int(m_pFace->size->metrics.ascender - m_pFace->size->metrics.descender) : 0;
}

// Scales by the horizontal pixels per em of the size last set: -256 units at 16 pixels and 2048
// units per em give -128, or -2 pixels.
int CFenFont::ConvertFontUnitsTo64thPixels(int units) const {
  if (!m_pFace || !m_pFace->size || m_pFace->units_per_EM == 0) return 0;
  return int(units * (double(m_pFace->size->metrics.x_ppem) / double(m_pFace->units_per_EM)) * 64.0);
}
