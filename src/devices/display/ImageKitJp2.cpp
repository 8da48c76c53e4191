// JPEG 2000 reader of the imaging kit over OpenJPEG: JP2 files and bare codestreams read from a bounded
// memory stream; grey becomes 8-bit, colour 24-bit, a second or fourth component the alpha plane.
#include "devices/display/ImageKit.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Compressed bytes in memory are served to OpenJPEG through a read position that three callbacks
// move, and the decoded components are then copied into a CxImage. The order matters: the
// signature picks the codec, the callbacks are set before the header is read, and the declared
// size and components are checked before the pixels are decoded. The components are checked again
// afterwards because decoding can change them. The position never passes the length, which the
// callbacks' subtractions rely on.
struct MemStream {
  const BYTE* data;
  size_t length;
  size_t pos;
};

// Answers fewer bytes than asked near the end: with 10 left and 64 wanted it copies 10. Only a
// read that starts at the end gives -1, OpenJPEG's mark for end of stream.
OPJ_SIZE_T ReadFn(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* s = static_cast<MemStream*>(user);
  if (s->pos >= s->length) return static_cast<OPJ_SIZE_T>(-1);
  const size_t n = std::min<size_t>(count, s->length - s->pos);
  std::memcpy(buffer, s->data + s->pos, n);
  s->pos += n;
  return n;
}

OPJ_OFF_T SkipFn(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<MemStream*>(user);
  if (count < 0) {
    // Negates count without overflowing on the lowest value: for -5, -(-5 + 1) + 1 is 4 + 1 = 5.
    // The step back then stops at the start of the data.
    const size_t back = std::min<size_t>(static_cast<size_t>(-(count + 1)) + 1, s->pos);
    s->pos -= back;
    return -static_cast<OPJ_OFF_T>(back);
  }
  const size_t ahead = std::min<size_t>(static_cast<size_t>(count), s->length - s->pos);
  s->pos += ahead;
  return static_cast<OPJ_OFF_T>(ahead);
}

OPJ_BOOL SeekFn(OPJ_OFF_T offset, void* user) {
  auto* s = static_cast<MemStream*>(user);
  // An offset equal to the length is accepted; the next read then reports the end.
  if (offset < 0 || static_cast<uint64_t>(offset) > s->length) return OPJ_FALSE;
  s->pos = static_cast<size_t>(offset);
  return OPJ_TRUE;
}

// Messages are dropped because failures are seen through the return values of the OpenJPEG calls.
void Quiet(const char*, void*) {}

// Closes the OpenJPEG objects on every way out.
struct Jp2Handles {
  opj_stream_t* stream = nullptr;
  opj_codec_t* codec = nullptr;
  opj_image_t* image = nullptr;
  ~Jp2Handles() {
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    if (stream) opj_stream_destroy(stream);
  }
};

// Full-size, unsubsampled components let the copy loop use one index, y * width + x, for each of
// them. The precision limit keeps the shifts in To8Bits in range.
bool ComponentUsable(const opj_image_comp_t& c, DWORD width, DWORD height) {
  return c.dx == 1 && c.dy == 1 && c.w == width && c.h == height && c.prec >= 1 && c.prec <= 16 &&
         c.data != nullptr;
}

// Signed samples are first moved up by half the range, so a signed 8-bit -128 becomes 0. Deeper
// samples lose their low bits (12-bit 4095 >> 4 is 255); shallower ones are stretched, so 4-bit 8
// becomes 8 * 255 / 15 = 136.
BYTE To8Bits(OPJ_INT32 v, const opj_image_comp_t& c) {
  int64_t s = v;
  if (c.sgnd) s += int64_t{1} << (c.prec - 1);
  const int64_t top = (int64_t{1} << c.prec) - 1;
  s = std::clamp<int64_t>(s, 0, top);
  if (c.prec >= 8) return static_cast<BYTE>(s >> (c.prec - 8));
  return static_cast<BYTE>(s * 255 / top);
}

constexpr BYTE kJp2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr BYTE kCodestreamSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};

}  // namespace

bool ImageKit_DecodeJp2(CxImage& image, const BYTE* data, size_t length) {
  if (data == nullptr || length < 12) return false;
  OPJ_CODEC_FORMAT format;
  if (std::memcmp(data, kJp2Signature, sizeof kJp2Signature) == 0) {
    format = OPJ_CODEC_JP2;
  } else if (std::memcmp(data, kCodestreamSignature, sizeof kCodestreamSignature) == 0) {
    format = OPJ_CODEC_J2K;
  } else {
    return false;
  }

  MemStream mem{data, length, 0};
  Jp2Handles h;
  h.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  if (h.stream == nullptr) return false;
  opj_stream_set_user_data(h.stream, &mem, nullptr);
  opj_stream_set_user_data_length(h.stream, length);
  opj_stream_set_read_function(h.stream, ReadFn);
  opj_stream_set_skip_function(h.stream, SkipFn);
  opj_stream_set_seek_function(h.stream, SeekFn);

  h.codec = opj_create_decompress(format);
  if (h.codec == nullptr) return false;
  opj_set_info_handler(h.codec, Quiet, nullptr);
  opj_set_warning_handler(h.codec, Quiet, nullptr);
  opj_set_error_handler(h.codec, Quiet, nullptr);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  if (!opj_setup_decoder(h.codec, &params)) return false;
  // A cut-short codestream is damage, not a picture with its last part missing.
  if (!opj_decoder_set_strict_mode(h.codec, OPJ_TRUE)) return false;
  if (!opj_read_header(h.stream, h.codec, &h.image) || h.image == nullptr) return false;

  // Check the declared size before OpenJPEG allocates anything for the pixels.
  if (h.image->x1 <= h.image->x0 || h.image->y1 <= h.image->y0) return false;
  const DWORD width = h.image->x1 - h.image->x0;
  const DWORD height = h.image->y1 - h.image->y0;
  if (!CxImage::SizeAllowed(width, height)) return false;
  if (h.image->numcomps < 1 || h.image->numcomps > 4) return false;
  // The data pointers aren't tested yet, as the samples are only decoded further down.
  for (OPJ_UINT32 i = 0; i < h.image->numcomps; ++i) {
    const opj_image_comp_t& c = h.image->comps[i];
    if (c.dx != 1 || c.dy != 1 || c.prec < 1 || c.prec > 16) return false;
  }

  if (!opj_decode(h.codec, h.stream, h.image) || !opj_end_decompress(h.codec, h.stream)) return false;

  // A palette box may have changed the components: check them all again.
  const opj_image_t& img = *h.image;
  const OPJ_UINT32 comps = img.numcomps;
  if (comps < 1 || comps > 4) return false;
  // The copy below takes components 0, 1 and 2 as red, green and blue without conversion, so
  // pictures in these colour spaces would come out in wrong colours.
  if (img.color_space == OPJ_CLRSPC_SYCC || img.color_space == OPJ_CLRSPC_EYCC ||
      img.color_space == OPJ_CLRSPC_CMYK) {
    return false;
  }
  for (OPJ_UINT32 i = 0; i < comps; ++i) {
    if (!ComponentUsable(img.comps[i], width, height)) return false;
  }

  // One component is grey, two are grey and alpha, three are colour, four are colour and alpha;
  // the alpha is the last one.
  const bool grey = comps <= 2;
  const bool alpha = comps == 2 || comps == 4;
  try {
    if (!image.Create(width, height, grey ? 8 : 24)) return false;
    if (alpha && !image.AlphaCreate()) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (DWORD y = 0; y < height; ++y) {
    // OpenJPEG gives the top row first and the kit stores the bottom row first: in a picture 4
    // rows high, y = 0 goes to row 3.
    const DWORD row = height - 1 - y;
    BYTE* dst = image.GetBits(row);
    const size_t base = static_cast<size_t>(y) * width;
    for (DWORD x = 0; x < width; ++x) {
      if (grey) {
        dst[x] = To8Bits(img.comps[0].data[base + x], img.comps[0]);
      } else {
        dst[3 * x] = To8Bits(img.comps[2].data[base + x], img.comps[2]);
        dst[3 * x + 1] = To8Bits(img.comps[1].data[base + x], img.comps[1]);
        dst[3 * x + 2] = To8Bits(img.comps[0].data[base + x], img.comps[0]);
      }
      if (alpha) {
        const opj_image_comp_t& a = img.comps[comps - 1];
        image.AlphaSet(x, row, To8Bits(a.data[base + x], a));
      }
    }
  }
  return true;
}
