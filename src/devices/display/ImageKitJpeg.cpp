// JPEG reader of the imaging kit over libjpeg: colour images become 24-bit, grey ones 8-bit, or colour
// ones go straight into 32-bit rows; libjpeg's errors and its corrupt-data warnings jump back into a
// frame that holds no C++ objects.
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

// The decoder set up over the data, its header read: false when the data is not a picture the kit
// reads. Errors jump back to the caller's frame.
bool StartHeader(jpeg_decompress_struct* cinfo, jpeg_progress_mgr* progress, const BYTE* data, size_t length) {
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxMemory;
  cinfo->progress = progress;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(length));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  return CxImage::SizeAllowed(cinfo->image_width, cinfo->image_height);
}

// Only plain values are created in this frame after setjmp; the target is called and has returned
// before libjpeg runs again.
CxJpegRgba ReadJpegRgba(jpeg_decompress_struct* cinfo, JpegErrors* errors, jpeg_progress_mgr* progress,
                        const BYTE* data, size_t length, DWORD key, const CxRgbaTarget* target) {
  if (setjmp(errors->jump)) return CxJpegRgba::Failed;
  if (!StartHeader(cinfo, progress, data, length)) return CxJpegRgba::Failed;
  if (cinfo->jpeg_color_space == JCS_GRAYSCALE) return CxJpegRgba::NotColour;
  if (cinfo->jpeg_color_space != JCS_YCbCr && cinfo->jpeg_color_space != JCS_RGB) return CxJpegRgba::Failed;
  // libjpeg-turbo writes the same red, green and blue as for its 24-bit output, and 255 beside them.
  cinfo->out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height ||
      cinfo->output_components != 4) {
    return CxJpegRgba::Failed;
  }
  const DWORD width = cinfo->output_width, height = cinfo->output_height;
  size_t pitch = 0;
  BYTE* base = (*target)(width, height, false, pitch);
  if (!base || pitch < size_t(width) * 4) return CxJpegRgba::Failed;
  const BYTE keyRed = BYTE(key >> 24), keyGreen = BYTE(key >> 16), keyBlue = BYTE(key >> 8);
  while (cinfo->output_scanline < height) {
    JSAMPROW row = base + size_t(cinfo->output_scanline) * pitch;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return CxJpegRgba::Failed;
    if (key != 0)
      for (BYTE* p = row; p != row + size_t(width) * 4; p += 4)
        if (p[0] == keyRed && p[1] == keyGreen && p[2] == keyBlue) p[3] = 0;
  }
  jpeg_finish_decompress(cinfo);
  return CxJpegRgba::Decoded;
}

// Only plain values are created in this frame after setjmp.
bool ReadJpeg(jpeg_decompress_struct* cinfo, JpegErrors* errors, jpeg_progress_mgr* progress, CxImage& image,
              const BYTE* data, size_t length) {
  if (setjmp(errors->jump)) return false;
  if (!StartHeader(cinfo, progress, data, length)) return false;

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

// The decoder's state with the kit's error and progress handlers, destroyed at the end of scope.
struct JpegSession {
  JpegSession() {
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnError;
    errors.pub.emit_message = OnMessage;
    errors.pub.output_message = OnOutput;
    progress.progress_monitor = OnProgress;
  }
  ~JpegSession() { jpeg_destroy_decompress(&cinfo); }
  JpegSession(const JpegSession&) = delete;
  JpegSession& operator=(const JpegSession&) = delete;
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress{};
};

bool LooksLikeJpeg(const BYTE* data, size_t length) {
  return data != nullptr && length >= 4 && data[0] == 0xFF && data[1] == 0xD8;
}

}  // namespace

bool ImageKit_DecodeJpeg(CxImage& image, const BYTE* data, size_t length) {
  if (!LooksLikeJpeg(data, length)) return false;
  JpegSession session;
  bool ok = false;
  try {
    ok = ReadJpeg(&session.cinfo, &session.errors, &session.progress, image, data, length);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) image.Destroy();
  return ok;
}

CxJpegRgba ImageKit_DecodeJpegRgba(const BYTE* data, size_t length, DWORD key, const CxRgbaTarget& target) {
  if (!LooksLikeJpeg(data, length)) return CxJpegRgba::Failed;
  JpegSession session;
  try {
    return ReadJpegRgba(&session.cinfo, &session.errors, &session.progress, data, length, key, &target);
  } catch (const std::bad_alloc&) {
    return CxJpegRgba::Failed;
  }
}
