// PNG, JPEG and JPEG 2000 encoders over libpng, libjpeg and OpenJPEG, writing to memory with fixed
// settings so the same picture always gives the same bytes.
#include "devices/display/ImageWriters.h"

#include <png.h>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <openjpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// ---- PNG ----

void PngWriteToVector(png_structp png, png_bytep data, png_size_t count) {
  // The io pointer is the output vector given to png_set_write_fn; libpng delivers the file in
  // pieces, and each is appended.
  auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
void PngFlush(png_structp) {}
// libpng does not allow an error handler to return, so this jumps back to the setjmp in WritePng.
void PngOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngOnWarning(png_structp, png_const_charp) {}

// Everything WritePng needs, built beforehand so that its vectors live in the callers' frames,
// where a jump out of libpng cannot skip their destructors. The row pointers are borrowed: the
// sample buffer behind them must stay alive and unresized until RunPng returns.
struct PngPlan {
  DWORD width = 0, height = 0;
  int colourType = 0, bitDepth = 8;
  bool interlaced = false;
  std::vector<png_bytep> rows;
  std::vector<png_color> palette;
  std::vector<BYTE> trans;
};

// Only plain values are created in this frame after setjmp.
bool WritePng(png_structp png, png_infop info, PngPlan& plan, std::vector<BYTE>& out) {
  // An error in any libpng call below comes back here with a nonzero value; RunPng then frees the
  // structures.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, PngWriteToVector, PngFlush);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, plan.width, plan.height, plan.bitDepth, plan.colourType,
               plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency have to be set before png_write_info, which writes their chunks ahead
  // of the image data.
  if (!plan.palette.empty()) png_set_PLTE(png, info, plan.palette.data(), static_cast<int>(plan.palette.size()));
  if (!plan.trans.empty()) png_set_tRNS(png, info, plan.trans.data(), static_cast<int>(plan.trans.size()), nullptr);
  png_write_info(png, info);
  // Takes the whole image at once and runs the seven Adam7 passes itself when interlacing is set.
  png_write_image(png, plan.rows.data());
  png_write_end(png, nullptr);
  return true;
}

bool RunPng(PngPlan& plan, std::vector<BYTE>& out) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngOnError, PngOnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A failed info allocation skips the writing but still reaches the destroy call, which releases
  // png in every case.
  bool ok = info != nullptr && WritePng(png, info, plan, out);
  png_destroy_write_struct(&png, &info);
  // An error can strike after some chunks were appended, so the partial file is dropped.
  if (!ok) out.clear();
  return ok;
}

// ---- JPEG ----

struct JpegErrors {
  // This must stay the first member: libjpeg knows only the address of pub, and JpegOnError casts
  // it back to JpegErrors to find the jump buffer.
  jpeg_error_mgr pub;
  jmp_buf jump;
};
void JpegOnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }
void JpegOnOutput(j_common_ptr) {}

// The memory buffer that libjpeg allocates and reports here. It belongs to the caller of
// WriteJpeg, so it can still be freed after an error jump.
struct JpegTarget {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

// Only plain values are created in this frame after setjmp.
bool WriteJpeg(jpeg_compress_struct* cinfo, JpegErrors* errors, JpegTarget* target, const std::vector<BYTE>& samples,
               DWORD width, DWORD height, bool grey, int quality) {
  // Set before the first libjpeg call, because jpeg_create_compress can already report an error.
  if (setjmp(errors->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, &target->buffer, &target->size);
  cinfo->image_width = width;
  cinfo->image_height = height;
  cinfo->input_components = grey ? 1 : 3;
  cinfo->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they also reset the quantisation
  // tables, so the quality comes after. TRUE there limits table values to 255, as baseline JPEG
  // requires.
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  const size_t stride = static_cast<size_t>(width) * (grey ? 1 : 3);
  // libjpeg advances next_scanline with each row written, and this both ends the loop and selects
  // the next row.
  while (cinfo->next_scanline < height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + stride * cinfo->next_scanline);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

// ---- JPEG 2000 ----

struct MemSink {
  // The position is kept apart from the vector's size because the JP2 encoder goes back to fill in
  // box lengths once they are known.
  std::vector<BYTE>* out;
  size_t pos;
};

OPJ_SIZE_T SinkWrite(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* s = static_cast<MemSink*>(user);
  // Grows only when the write passes the end: with 100 bytes held, 4 bytes written at position 40
  // replace old ones and the size stays 100.
  if (s->out->size() < s->pos + count) s->out->resize(s->pos + count);
  std::memcpy(s->out->data() + s->pos, buffer, count);
  s->pos += count;
  return count;
}
OPJ_OFF_T SinkSkip(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<MemSink*>(user);
  // A move to before the start is refused with -1, OpenJPEG's sign of a failed skip, and leaves
  // the position alone.
  if (count < 0 && static_cast<size_t>(-count) > s->pos) return -1;
  s->pos = static_cast<size_t>(static_cast<OPJ_OFF_T>(s->pos) + count);
  if (s->out->size() < s->pos) s->out->resize(s->pos);
  return count;
}
OPJ_BOOL SinkSeek(OPJ_OFF_T offset, void* user) {
  auto* s = static_cast<MemSink*>(user);
  if (offset < 0) return OPJ_FALSE;
  s->pos = static_cast<size_t>(offset);
  // Seeking past the end fills the gap with zeros, so the vector always reaches at least to pos.
  if (s->out->size() < s->pos) s->out->resize(s->pos);
  return OPJ_TRUE;
}
void Jp2Quiet(const char*, void*) {}

}  // namespace

bool ImageWrite_Png(const ImageRgba& image, PngKind kind, bool interlaced, std::vector<BYTE>& out) {
  if (image.width == 0 || image.height == 0) return false;
  PngPlan plan;
  plan.width = image.width;
  plan.height = image.height;
  plan.interlaced = interlaced;
  int channels = 3;
  switch (kind) {
    case PngKind::Grey: plan.colourType = PNG_COLOR_TYPE_GRAY; channels = 1; break;
    case PngKind::Rgb: plan.colourType = PNG_COLOR_TYPE_RGB; break;
    case PngKind::Rgba: plan.colourType = PNG_COLOR_TYPE_RGB_ALPHA; channels = 4; break;
    case PngKind::Rgb16: plan.colourType = PNG_COLOR_TYPE_RGB; plan.bitDepth = 16; break;
    case PngKind::Rgba16: plan.colourType = PNG_COLOR_TYPE_RGB_ALPHA; plan.bitDepth = 16; channels = 4; break;
  }
  const size_t sampleBytes = plan.bitDepth / 8;
  // Bytes per row: 37 pixels of Rgb16 take 37 * 3 * 2 = 222.
  const size_t stride = static_cast<size_t>(image.width) * channels * sampleBytes;
  std::vector<BYTE> samples(stride * image.height);
  size_t n = 0;
  for (DWORD y = 0; y < image.height; ++y) {
    for (DWORD x = 0; x < image.width; ++x) {
      const BYTE* p = image.At(x, y);
      for (int c = 0; c < channels; ++c) {
        // Writing the byte twice also makes byte order irrelevant: 0xAB becomes 0xABAB either way.
        for (size_t b = 0; b < sampleBytes; ++b) samples[n++] = p[c];  // v * 257 big-endian is v, v
      }
    }
  }
  // samples already has its final size, so these pointers stay valid through RunPng.
  for (DWORD y = 0; y < image.height; ++y) plan.rows.push_back(samples.data() + stride * y);
  return RunPng(plan, out);
}

bool ImageWrite_PngIndexed(const ImageIndexed& image, bool interlaced, std::vector<BYTE>& out) {
  if (image.width == 0 || image.height == 0) return false;
  PngPlan plan;
  plan.width = image.width;
  plan.height = image.height;
  plan.interlaced = interlaced;
  plan.colourType = PNG_COLOR_TYPE_PALETTE;
  for (int i = 0; i < 256; ++i) {
    plan.palette.push_back({image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]});
  }
  // PNG allows no more transparency values than palette entries, hence the cap at 256; with no
  // alpha the list stays empty and WritePng leaves the chunk out.
  plan.trans.assign(image.alpha.begin(), image.alpha.begin() + std::min<size_t>(image.alpha.size(), 256));
  // libpng wants pointers to non-const rows, so they point into a copy of the indices.
  std::vector<BYTE> indices = image.indices;
  for (DWORD y = 0; y < image.height; ++y) plan.rows.push_back(indices.data() + static_cast<size_t>(y) * image.width);
  return RunPng(plan, out);
}

bool ImageWrite_Jpeg(const ImageRgba& image, bool grey, int quality, std::vector<BYTE>& out) {
  out.clear();
  if (image.width == 0 || image.height == 0) return false;
  std::vector<BYTE> samples;
  samples.reserve(static_cast<size_t>(image.width) * image.height * 3);
  for (DWORD y = 0; y < image.height; ++y) {
    for (DWORD x = 0; x < image.width; ++x) {
      const BYTE* p = image.At(x, y);
      samples.push_back(p[0]);
      if (!grey) {
        samples.push_back(p[1]);
        samples.push_back(p[2]);
      }
    }
  }
  jpeg_compress_struct cinfo;
  // Zeroed so that jpeg_destroy_compress has nothing to release if creation fails early.
  std::memset(&cinfo, 0, sizeof cinfo);
  JpegErrors errors;
  // The error manager must be in place before WriteJpeg, since even creating the compressor
  // reports through it.
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = JpegOnError;
  errors.pub.output_message = JpegOnOutput;
  JpegTarget target;
  const bool ok = WriteJpeg(&cinfo, &errors, &target, samples, image.width, image.height, grey, quality);
  // Runs after success and failure alike. It does not release the output buffer, which is copied
  // and then freed separately below.
  jpeg_destroy_compress(&cinfo);
  if (ok && target.buffer != nullptr) out.assign(target.buffer, target.buffer + target.size);
  std::free(target.buffer);
  return ok && !out.empty();
}

bool ImageWrite_Jp2(const ImageRgba& image, int components, std::vector<BYTE>& out) {
  out.clear();
  if (image.width == 0 || image.height == 0 || (components != 1 && components != 3 && components != 4)) return false;
  opj_image_cmptparm_t params[4];
  std::memset(params, 0, sizeof params);
  for (int c = 0; c < components; ++c) {
    // A step of 1 in both directions gives every component full resolution, with no subsampling.
    params[c].dx = params[c].dy = 1;
    params[c].w = image.width;
    params[c].h = image.height;
    params[c].prec = 8;
    params[c].sgnd = 0;
  }
  opj_image_t* img = opj_image_create(static_cast<OPJ_UINT32>(components), params,
                                      components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  if (img == nullptr) return false;
  img->x0 = img->y0 = 0;
  img->x1 = image.width;
  img->y1 = image.height;
  for (DWORD y = 0; y < image.height; ++y) {
    for (DWORD x = 0; x < image.width; ++x) {
      const size_t i = static_cast<size_t>(y) * image.width + x;
      // OpenJPEG keeps each component as its own plane of 32-bit integers, so the interleaved
      // bytes are spread over the planes.
      for (int c = 0; c < components; ++c) img->comps[c].data[i] = image.At(x, y)[c];
    }
  }
  if (components == 4) img->comps[3].alpha = 1;

  opj_cparameters_t cp;
  opj_set_default_encoder_parameters(&cp);
  cp.tcp_numlayers = 1;
  cp.tcp_rates[0] = 0;  // lossless
  cp.cp_disto_alloc = 1;
  // Zero selects the reversible 5-3 wavelet; the other one rounds and could not give back the
  // exact bytes.
  cp.irreversible = 0;
  // The colour transform works on the first three components, so it is off for grey and leaves
  // alpha as it is.
  cp.tcp_mct = components >= 3 ? 1 : 0;
  // Each further resolution halves the picture, so levels are dropped until the smaller side can
  // bear them: for 23 rows the library's default of 6 goes down to 5, as 32 is more than 23 but 16
  // is not.
  const DWORD smallest = std::min(image.width, image.height);
  while (cp.numresolution > 1 && (1u << (cp.numresolution - 1)) > smallest) --cp.numresolution;
  // A fixed text replaces the library's default comment, which names its version and would change
  // the bytes after an upgrade.
  char comment[] = "ardenvale4";
  cp.cp_comment = comment;

  bool ok = false;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  MemSink sink{&out, 0};
  if (codec != nullptr && stream != nullptr) {
    opj_set_info_handler(codec, Jp2Quiet, nullptr);
    opj_set_warning_handler(codec, Jp2Quiet, nullptr);
    opj_set_error_handler(codec, Jp2Quiet, nullptr);
    // The stream holds only a pointer to sink, with no function to free it, so sink must outlive
    // the stream.
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, SinkWrite);
    opj_stream_set_skip_function(stream, SinkSkip);
    opj_stream_set_seek_function(stream, SinkSeek);
    // The steps must run in this order, and the first failure skips the rest; opj_end_compress
    // finishes the file, so its result counts too.
    ok = opj_setup_encoder(codec, &cp, img) && opj_start_compress(codec, img, stream) &&
         opj_encode(codec, stream) && opj_end_compress(codec, stream);
  }
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(img);
  if (!ok) out.clear();
  return ok && !out.empty();
}
