// JPEG reader of the imaging kit over libjpeg: colour images become 24-bit, grey ones 8-bit; libjpeg's
// errors and its corrupt-data warnings jump back into a frame that holds no C++ objects.
#include "devices/display/ImageKit.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace {

struct JpegErrors {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// Progressive files can hold any number of scans; more than this is a sign of a hostile file.
constexpr int kMaxScans = 500;
constexpr long kMaxMemory = 256L << 20;

void OnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }

// Level -1 is libjpeg's "corrupt data" warning: the image would come out with made-up parts, so it is
// refused instead. Trace messages (level 0 and up) are dropped.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void OnOutput(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// Only plain values are created in this frame after setjmp.
bool ReadJpeg(jpeg_decompress_struct* cinfo, JpegErrors* errors, jpeg_progress_mgr* progress, CxImage& image,
              const BYTE* data, size_t length) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxMemory;
  cinfo->progress = progress;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(length));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!CxImage::SizeAllowed(cinfo->image_width, cinfo->image_height)) return false;

  DWORD bpp = 0;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo->out_color_space = JCS_GRAYSCALE;
      bpp = 8;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo->out_color_space = JCS_EXT_BGR;
      bpp = 24;
      break;
    default:
      return false;  // CMYK and the like are not used by the game
  }
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height ||
      cinfo->output_components != static_cast<int>(bpp / 8)) {
    return false;
  }
  if (!image.Create(cinfo->output_width, cinfo->output_height, bpp)) return false;
  const DWORD height = cinfo->output_height;
  while (cinfo->output_scanline < height) {
    JSAMPROW row = image.GetBits(height - 1 - cinfo->output_scanline);
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

bool ImageKit_DecodeJpeg(CxImage& image, const BYTE* data, size_t length) {
  if (data == nullptr || length < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = OnError;
  errors.pub.emit_message = OnMessage;
  errors.pub.output_message = OnOutput;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;
  bool ok = false;
  try {
    ok = ReadJpeg(&cinfo, &errors, &progress, image, data, length);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  jpeg_destroy_decompress(&cinfo);
  if (!ok) image.Destroy();
  return ok;
}
