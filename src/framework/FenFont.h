// CFenFont: one loaded font face that measures strings of code points and draws them glyph by
// glyph into a kit image, a drawing port or a display surface, with gamma-corrected coverage and
// a per-character hook (CFenFontCustomCharHandler) for callers that place their own marks.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/platform/WinTypes.h"

class CxImage;
class CDirectSurf;
class CFenLog;
class CFenFont;
class FTFont;
struct DDrawPort;

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

// Font flags of GetBoundingRect and Draw.
enum : unsigned {
  FENFONT_INK_TOP = 0x01,        // vertical box from glyph ink; Draw: y is the ink top
  FENFONT_NO_FACE_BOX = 0x02,    // no face-box correction; Draw: first glyph's ink starts at x
  FENFONT_HINTED = 0x04,         // load glyphs hinted
  FENFONT_SNAP_BOTTOM = 0x08,    // snap the start y by the most common glyph bottom
  FENFONT_SNAP_TOP = 0x10,       // the same by the most common top (without 0x08)
  FENFONT_MONOCHROME = 0x20,     // coverage becomes 0 or 255
};

// A caller's hook, called for every code point of a measured or drawn string (control
// characters too). The font fills the public state before it walks the string.
class CFenFontCustomCharHandler {
 public:
  CFenFontCustomCharHandler() = default;
  virtual ~CFenFontCustomCharHandler() = default;

  // True when the hook took the character: it is not drawn, kerning restarts after it, and
  // the hook may have moved the pen (64ths) or the index.
  virtual bool Draw(uint32_t& /*ch*/, int& /*index*/, int& /*penX*/, int& /*penY*/) { return false; }
  // True when the hook took the character while measuring; left..bottom (pixels) arrive as the
  // box so far and the returned box is merged into it.
  virtual bool GetBoundingRect(uint32_t& /*ch*/, int& /*index*/, int& /*penX*/, int& /*penY*/, int& /*left*/,
                               int& /*top*/, int& /*right*/, int& /*bottom*/) {
    return false;
  }

  CxImage* m_pImage = nullptr;
  DDrawPort* m_pPort = nullptr;
  CDirectSurf* m_pSurf = nullptr;
  const uint32_t* m_pText = nullptr;
  int m_nX = 0, m_nY = 0;
  int m_nCharWidth = 0, m_nCharHeight = 0;
  DWORD m_dwColor = 0;
  BYTE m_nOpacity = 0;
  unsigned m_nFlags = 0;
  int m_nCharSpacing = 0;
  int m_nClipLeft = 0, m_nClipTop = 0, m_nClipRight = 0, m_nClipBottom = 0;
  int m_nLength = 0;
  bool m_bHasKerning = false;
  int m_nLineHeight = 0, m_nLineTop = 0;
  int m_nInkLeft = INT_MAX, m_nInkTop = INT_MAX, m_nInkRight = INT_MIN, m_nInkBottom = INT_MIN;
  int m_nTopMode = 0, m_nBottomMode = 0;
  int m_nPrevGlyph = -1;
  CFenFont* m_pFont = nullptr;
  int* m_pTopArray = nullptr;
  int* m_pBottomArray = nullptr;
  int m_nBottomAdjust = 0, m_nTopAdjust = 0;
  DWORD m_dwNewColor = 0;
  bool m_bNewColor = false;
  BYTE m_nNewOpacity = 0;
  bool m_bNewOpacity = false;
  bool m_bSkipGlyph = false;
};

// Colours are packed red | green << 8 | blue << 16 on every target (the top byte is ignored);
// opacity 255 is fully opaque. Sizes and pen positions are 64ths of a pixel at 72 dpi.
class CFenFont {
 public:
  CFenFont();
  ~CFenFont();
  CFenFont(const CFenFont&) = delete;
  CFenFont& operator=(const CFenFont&) = delete;

  // The shared FreeType library. Term refuses while any face is still loaded.
  static bool InitFreeTypeLibrary();
  static bool TermFreeTypeLibrary();

  // Opens the first face of the file or block (index is accepted and not used). The block is
  // not copied and must outlive the face. False for gamma 0, no source or a face that fails.
  bool Load(const char* path, int index, int gamma);
  bool Load(const unsigned char* data, long size, int index, int gamma);
  void UnLoad();
  bool IsLoaded() const { return m_bLoaded; }

  void SetGamma(int gamma);
  BYTE Gamma(BYTE weight) const { return m_aGammaTable[weight]; }

  bool GetBoundingRect(const char* utf8, int& left, int& top, int& right, int& bottom, int charWidth,
                       int charHeight, int x, int y, unsigned flags, int charSpacing);
  bool GetBoundingRect(const uint32_t* text, int& left, int& top, int& right, int& bottom, int charWidth,
                       int charHeight, int x, int y, unsigned flags, int charSpacing, int* topMode = nullptr,
                       int* bottomMode = nullptr);

  // One target is given, the others null. Clip values are inclusive pixels.
  bool Draw(CxImage* image, DDrawPort* port, CDirectSurf* surf, const uint32_t* text, int x, int y, int charWidth,
            int charHeight, DWORD colour, BYTE opacity, unsigned flags, int charSpacing, int clipLeft, int clipTop,
            int clipRight, int clipBottom);
  bool Draw(CxImage* image, DDrawPort* port, CDirectSurf* surf, const char* utf8, int x, int y, int charWidth,
            int charHeight, DWORD colour, BYTE opacity, unsigned flags, int charSpacing, int clipLeft, int clipTop,
            int clipRight, int clipBottom);

  // One character as an 8-bit coverage mask of pitch * rows bytes, allocated with new[] for
  // the caller.
  bool GetGlyphMask(uint32_t ch, int charWidth, int charHeight, int& width, int& rows, int& left, int& top,
                    int& pitch, BYTE*& mask, unsigned flags);

  // A new zero-terminated array (delete[] it) or null for a text that is not well-formed
  // UTF-8; count receives the code points plus one.
  static uint32_t* ConvertUTF8ToUTF32(const char* utf8, int* count);
  static void strcpyUTF32(uint32_t* dst, const uint32_t* src);
  static void strcpyUTF32(uint32_t* dst, const uint32_t* src, int n);
  static int strlenUTF32(const uint32_t* text);

  const char* GetFamilyName() const;
  const char* GetStyleName() const;
  // Of the size the last measuring or drawing call set (64ths).
  int GetLineSpacing() const;
  int GetHeight() const;
  int ConvertFontUnitsTo64thPixels(int units) const;
  void SetLog(CFenLog* log) { m_pLog = log; }
  void SetCustomCharHandler(CFenFontCustomCharHandler* handler) { m_pCustomCharHandler = handler; }
  CFenFontCustomCharHandler* GetCustomCharHandler() const { return m_pCustomCharHandler; }

  // Rendered glyphs kept for reuse, and how often the cache answered.
  size_t GetCachedGlyphCount() const { return m_GlyphCache->size(); }
  uint64_t GetGlyphRenders() const { return m_nGlyphRenders; }

  static constexpr size_t kMaxCachedGlyphs = 4096;
  static constexpr size_t kGlyphRoomBlock = 64 * 1024;
  // Off: every call measures and renders its glyphs afresh (for comparisons).
  static void SetGlyphCacheEnabled(bool on) { s_bGlyphCache = on; }

 private:
  // Outline metrics of one glyph loaded untransformed.
  struct Metrics {
    bool ok = false;
    long bearingX = 0, bearingY = 0, width = 0, height = 0, advance = 0;
  };
  // The rendered glyphs live in memory the font keeps (m_GlyphRoom): a glyph met at a new place
  // (a new figure on a plate) is rendered and kept without taking memory of its own.
  using CacheAllocator = std::pmr::polymorphic_allocator<std::byte>;
  // One glyph rendered with a sub-pixel offset: coverage rows top-down, placed relative to the
  // whole-pixel part of the offset.
  struct Rendered {
    using allocator_type = CacheAllocator;
    explicit Rendered(const allocator_type& a) : coverage(a) {}
    Rendered(const Rendered& o, const allocator_type& a)
        : drawable(o.drawable), left(o.left), top(o.top), width(o.width), rows(o.rows), coverage(o.coverage, a) {}
    Rendered(Rendered&& o, const allocator_type& a)
        : drawable(o.drawable), left(o.left), top(o.top), width(o.width), rows(o.rows),
          coverage(std::move(o.coverage), a) {}
    bool drawable = false;  // an outline that rendered
    int left = 0, top = 0, width = 0, rows = 0;
    std::pmr::vector<BYTE> coverage;
  };
  struct CacheEntry {
    using allocator_type = CacheAllocator;
    explicit CacheEntry(const allocator_type& a) : rendered(a) {}
    CacheEntry(const CacheEntry& o, const allocator_type& a)
        : metrics(o.metrics), hasMetrics(o.hasMetrics), rendered(o.rendered, a) {}
    CacheEntry(CacheEntry&& o, const allocator_type& a)
        : metrics(o.metrics), hasMetrics(o.hasMetrics), rendered(std::move(o.rendered), a) {}
    Metrics metrics;
    bool hasMetrics = false;
    std::pmr::unordered_map<uint32_t, Rendered> rendered;  // by sub-pixel offset
  };
  using GlyphCache = std::pmr::unordered_map<uint64_t, CacheEntry>;  // by glyph, size and hinting

  bool OpenFace();
  void ClearGlyphCache();
  bool SetSize(int charWidth, int charHeight);
  CacheEntry& Entry(unsigned glyphIndex, bool hinted);
  const Metrics& GlyphMetrics(unsigned glyphIndex, bool hinted);
  const Rendered* RenderGlyph(unsigned glyphIndex, bool hinted, long offsetX, long offsetY);
  long Kerning(unsigned prev, unsigned cur) const;
  bool DrawOpenGL(CDirectSurf* surf, const uint32_t* text, const char* utf8, int x, int y, int charHeight,
                  DWORD colour, BYTE opacity);
  struct Target;
  void Weights(BYTE opacity, unsigned flags, BYTE out[256]) const;
  void Blend(Target& target, const Rendered& glyph, int originX, int originY, DWORD colour, const BYTE* weights,
             int clipLeft, int clipTop, int clipRight, int clipBottom);

  bool m_bLoaded = false;
  FT_Face m_pFace = nullptr;
  double m_dGamma = 1.0;
  BYTE m_aGammaTable[256] = {};
  CFenLog* m_pLog = nullptr;
  CFenFontCustomCharHandler* m_pCustomCharHandler = nullptr;
  std::unique_ptr<FTFont> m_pFTGLFont;
  int m_nFTGLFaceSize = 0;

  std::string m_sPath;                  // source of the face, for the OpenGL font made on demand
  const unsigned char* m_pData = nullptr;
  long m_nDataSize = 0;
  int m_nSizeW = 0, m_nSizeH = 0;       // character size last given to the face
  // Room for the cache, taken in blocks that grow as it fills and given back when it is emptied
  // (declared before the cache, which lives in it).
  std::pmr::monotonic_buffer_resource m_GlyphRoom{kGlyphRoomBlock};
  std::optional<GlyphCache> m_GlyphCache{std::in_place, CacheAllocator(&m_GlyphRoom)};
  size_t m_nCachedBitmaps = 0;
  uint64_t m_nGlyphRenders = 0;

  static FT_Library library;
  static bool library_initialized;
  static int s_nOpenFaces;
  static bool s_bGlyphCache;
};
