// PNG reader of the imaging kit over libpng, reading from memory with size limits; libpng's errors
// jump back into a frame that holds no C++ objects, so no destructor is ever skipped.
#include "devices/display/ImageKit.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

struct PngSource {
  const BYTE* data;
  size_t length;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > src->length - src->pos) png_error(png, "data ends early");
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
}

void OnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Everything with a destructor lives here, in the caller's frame, not in the frame that sets the jump.
struct PngJob {
  PngSource source;
  std::vector<BYTE> pixels;  // top-down rows as libpng writes them (unless they go straight elsewhere)
  std::vector<png_bytep> rows;
  DWORD width = 0, height = 0, channels = 0;
  bool indexed = false;
  bool alpha = false;  // an alpha channel, or transparent palette entries
  png_colorp palette = nullptr;
  int paletteCount = 0;
  png_bytep trans = nullptr;
  int transCount = 0;
};

// Reads the header and sets the transforms: 8 bits a sample; palette pictures and greys without a
// transparent shade as one index a pixel, everything else as red, green, blue and, when it has
// any, alpha. `filled`: a picture without alpha gets an opaque fourth byte, so that every colour
// row is four bytes a pixel. Only plain values are created in this frame after setjmp.
bool ReadPngHeader(png_structp png, png_infop info, PngJob& job, bool filled) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_read_fn(png, &job.source, ReadFromMemory);
  png_set_user_limits(png, CxImage::kMaxSide, CxImage::kMaxSide);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_set_chunk_cache_max(png, 256);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!CxImage::SizeAllowed(width, height)) return false;
  const int colourType = png_get_color_type(png, info);

  png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);
    job.indexed = true;
    if (!png_get_PLTE(png, info, &job.palette, &job.paletteCount)) return false;
    png_color_16p transColour = nullptr;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &job.trans, &job.transCount, &transColour);
  } else if (colourType == PNG_COLOR_TYPE_GRAY && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_expand_gray_1_2_4_to_8(png);
    job.indexed = true;
  } else {
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    // Only added where the expanded picture has no alpha of its own.
    if (filled) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  job.channels = png_get_channels(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const DWORD expected = job.indexed ? 1 : job.channels;
  const bool colourOk = filled ? job.channels == 4 : (job.channels == 3 || job.channels == 4);
  if ((job.indexed && job.channels != 1) || (!job.indexed && !colourOk) || png_get_bit_depth(png, info) != 8 ||
      rowBytes != static_cast<size_t>(width) * expected) {
    return false;
  }
  job.alpha = job.indexed ? job.transCount > 0 : (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0;
  job.width = width;
  job.height = height;
  return true;
}

// Reads every row into job.rows, which the caller has pointed at the places they go.
bool ReadPngRows(png_structp png, PngJob& job) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, job.rows.data());
  png_read_end(png, nullptr);
  return true;
}

// libpng's read and info structures, let go with the object.
class PngReader {
 public:
  PngReader() {
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (m_png) m_info = png_create_info_struct(m_png);
  }
  ~PngReader() {
    if (m_png) png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  bool Ok() const { return m_png && m_info; }
  png_structp Png() const { return m_png; }
  png_infop Info() const { return m_info; }

 private:
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
};

bool IsPng(const BYTE* data, size_t length) { return data != nullptr && length >= 8 && png_sig_cmp(data, 0, 8) == 0; }

}  // namespace

bool ImageKit_DecodePng(CxImage& image, const BYTE* data, size_t length) {
  if (!IsPng(data, length)) return false;
  PngReader reader;
  if (!reader.Ok()) return false;
  png_structp png = reader.Png();
  PngJob job;
  job.source = {data, length, 0};
  bool ok = false;
  try {
    ok = ReadPngHeader(png, reader.Info(), job, false);
    if (ok) {
      const size_t rowBytes = size_t(job.width) * (job.indexed ? 1 : job.channels);
      job.pixels.resize(rowBytes * job.height);
      job.rows.resize(job.height);
      for (DWORD y = 0; y < job.height; ++y) job.rows[y] = job.pixels.data() + rowBytes * y;
      ok = ReadPngRows(png, job);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok) {
    // Every pixel and alpha value is written below.
    ok = image.Create(job.width, job.height, job.indexed ? 8 : 24, false);
    if (ok && job.alpha) ok = image.AlphaCreate(false);
    BYTE* alphaRows = ok && job.alpha ? image.AlphaBits() : nullptr;
    if (ok && job.palette != nullptr) {
      CxImagePalEntry* pal = image.GetPalette();
      std::memset(pal, 0, 256 * sizeof(CxImagePalEntry));
      for (int i = 0; i < job.paletteCount && i < 256; ++i) {
        pal[i] = {job.palette[i].blue, job.palette[i].green, job.palette[i].red, 0};
      }
    }
    for (DWORD y = 0; ok && y < job.height; ++y) {
      const BYTE* src = job.rows[y];
      const DWORD row = job.height - 1 - y;
      BYTE* dst = image.GetBits(row);
      BYTE* alphaRow = alphaRows ? alphaRows + size_t(row) * job.width : nullptr;
      if (job.indexed) {
        std::memcpy(dst, src, job.width);
        if (alphaRow) {
          for (DWORD x = 0; x < job.width; ++x) alphaRow[x] = src[x] < job.transCount ? job.trans[src[x]] : 255;
        }
        continue;
      }
      if (job.channels == 4) {
        for (DWORD x = 0; x < job.width; ++x) {
          const BYTE* px = src + x * 4;
          dst[3 * x] = px[2];
          dst[3 * x + 1] = px[1];
          dst[3 * x + 2] = px[0];
          alphaRow[x] = px[3];
        }
      } else {
        for (DWORD x = 0; x < job.width; ++x) {
          const BYTE* px = src + x * 3;
          dst[3 * x] = px[2];
          dst[3 * x + 1] = px[1];
          dst[3 * x + 2] = px[0];
        }
        // A colour picture with a transparent colour has its alpha from the expansion: four channels.
        if (alphaRow) std::memset(alphaRow, 255, job.width);
      }
    }
  }
  // The palette and transparency pointers point into libpng's structures, let go with the reader.
  return ok;
}

namespace {

// Each pixel as the little-endian word a 32-bit surface holds: red in the low byte, alpha high.
static_assert(std::endian::native == std::endian::little, "pixels are handled as little-endian words");

inline uint32_t LoadPixel(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void StorePixel(BYTE* p, uint32_t v) { std::memcpy(p, &v, 4); }

// The alpha of a pixel whose own alpha does not count: 0 for the key colour, else opaque.
inline uint32_t Keyed(uint32_t pixel, bool keyed, uint32_t keyColour) {
  const uint32_t colour = pixel & 0x00FFFFFFu;
  return keyed && colour == keyColour ? colour : colour | 0xFF000000u;
}

}  // namespace

struct CxPngRgbaReader::Impl {
  PngReader reader;
  PngJob job;
  bool ownAlpha = false;
  bool keyed = false;
  uint32_t keyColour = 0;
};

CxPngRgbaReader::CxPngRgbaReader() = default;
CxPngRgbaReader::~CxPngRgbaReader() = default;
CxPngRgbaReader::CxPngRgbaReader(CxPngRgbaReader&&) noexcept = default;
CxPngRgbaReader& CxPngRgbaReader::operator=(CxPngRgbaReader&&) noexcept = default;

DWORD CxPngRgbaReader::Width() const { return m ? m->job.width : 0; }
DWORD CxPngRgbaReader::Height() const { return m ? m->job.height : 0; }
bool CxPngRgbaReader::Alpha() const { return m && m->ownAlpha; }

bool CxPngRgbaReader::Begin(const BYTE* data, size_t length, DWORD key, bool alphaIntoPixels) {
  m.reset();
  if (!IsPng(data, length)) return false;
  try {
    auto impl = std::make_unique<Impl>();
    if (!impl->reader.Ok()) return false;
    impl->job.source = {data, length, 0};
    impl->keyed = key != 0;
    impl->keyColour = uint32_t(key >> 24) | uint32_t((key >> 16) & 0xFF) << 8 | uint32_t((key >> 8) & 0xFF) << 16;
    if (!ReadPngHeader(impl->reader.Png(), impl->reader.Info(), impl->job, true)) return false;
    impl->ownAlpha = impl->job.alpha && alphaIntoPixels;
    m = std::move(impl);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CxPngRgbaReader::Finish(BYTE* base, size_t pitch) {
  if (!m || base == nullptr || pitch < size_t(m->job.width) * 4) return false;
  PngJob& job = m->job;
  const bool keyed = m->keyed, ownAlpha = m->ownAlpha;
  const uint32_t keyColour = m->keyColour;
  try {
    // Colour rows are read where they go; an index row into the last quarter of its row, to be
    // spread over the whole row from the left: pixel x is written to bytes 4x..4x+3, which never
    // reach index x + 1 at byte 3w + x + 1 of the same row.
    const size_t indexOffset = job.indexed ? size_t(job.width) * 3 : 0;
    job.rows.resize(job.height);
    for (DWORD y = 0; y < job.height; ++y) job.rows[y] = base + pitch * y + indexOffset;
    const bool read = ReadPngRows(m->reader.Png(), job);
    if (!read) {
      m.reset();
      return false;
    }
    if (job.indexed) {
      // Each index's pixel: the palette colour (black past its end) or the grey of that level, its
      // alpha the transparency table's (opaque past its end) or the key rule.
      uint32_t table[256];
      for (int i = 0; i < 256; ++i) {
        BYTE r = BYTE(i), g = BYTE(i), b = BYTE(i);
        if (job.palette != nullptr) {
          r = g = b = 0;
          if (i < job.paletteCount) r = job.palette[i].red, g = job.palette[i].green, b = job.palette[i].blue;
        }
        const uint32_t colour = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
        const BYTE alpha = i < job.transCount ? job.trans[i] : 255;
        table[i] = ownAlpha ? colour | uint32_t(alpha) << 24 : Keyed(colour, keyed, keyColour);
      }
      for (DWORD y = 0; y < job.height; ++y) {
        BYTE* row = base + pitch * y;
        const BYTE* index = row + indexOffset;
        for (DWORD x = 0; x < job.width; ++x) StorePixel(row + 4 * size_t(x), table[index[x]]);
      }
    } else if (!ownAlpha && (keyed || job.alpha)) {
      // The filler already made a picture without alpha opaque; the key still has to be applied,
      // and alpha that does not count replaced.
      for (DWORD y = 0; y < job.height; ++y) {
        BYTE* p = base + pitch * y;
        for (DWORD x = 0; x < job.width; ++x, p += 4) StorePixel(p, Keyed(LoadPixel(p), keyed, keyColour));
      }
    }
  } catch (const std::bad_alloc&) {
    m.reset();
    return false;
  }
  m.reset();  // the palette and transparency pointers go with libpng's structures, used above
  return true;
}

bool ImageKit_DecodePngRgba(const BYTE* data, size_t length, DWORD key, bool alphaIntoPixels,
                            const CxRgbaTarget& target) {
  CxPngRgbaReader reader;
  if (!reader.Begin(data, length, key, alphaIntoPixels)) return false;
  size_t pitch = 0;
  BYTE* base = target(reader.Width(), reader.Height(), reader.Alpha(), pitch);
  return base != nullptr && reader.Finish(base, pitch);
}
