// PNG reader of the imaging kit over libpng, reading from memory with size limits; libpng's errors
// jump back into a frame that holds no C++ objects, so no destructor is ever skipped.
#include "devices/display/ImageKit.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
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
  std::vector<BYTE> pixels;  // top-down rows as libpng writes them
  std::vector<png_bytep> rows;
  DWORD width = 0, height = 0, channels = 0;
  bool indexed = false;
  png_colorp palette = nullptr;
  int paletteCount = 0;
  png_bytep trans = nullptr;
  int transCount = 0;
};

// Only plain values are created in this frame after setjmp.
bool ReadPng(png_structp png, png_infop info, PngJob& job) {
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
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  job.channels = png_get_channels(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const DWORD expected = job.indexed ? 1 : job.channels;
  if ((job.indexed && job.channels != 1) || (!job.indexed && job.channels != 3 && job.channels != 4) ||
      png_get_bit_depth(png, info) != 8 || rowBytes != static_cast<size_t>(width) * expected) {
    return false;
  }
  job.width = width;
  job.height = height;
  job.pixels.resize(rowBytes * height);
  job.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job.rows[y] = job.pixels.data() + rowBytes * y;
  png_read_image(png, job.rows.data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool ImageKit_DecodePng(CxImage& image, const BYTE* data, size_t length) {
  if (data == nullptr || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngJob job;
  job.source = {data, length, 0};
  bool ok = false;
  try {
    ok = ReadPng(png, info, job);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok) {
    // Every pixel and alpha value is written below.
    ok = image.Create(job.width, job.height, job.indexed ? 8 : 24, false);
    const bool alpha = job.channels == 4 || job.transCount > 0;
    if (ok && alpha) ok = image.AlphaCreate(false);
    BYTE* alphaRows = ok && alpha ? image.AlphaBits() : nullptr;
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
  // The palette and transparency pointers point into libpng's structures: copy before this.
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}
