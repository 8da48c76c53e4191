// Drawing and synthesis of the placeholder frames and tones: tints from our own generator, labels in
// a built-in bitmap font, WAV written field by field, so the bytes never depend on the machine.
#include "Placeholder.h"

#include "Captions.h"
#include "ContentArt.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Turns table lines into finished picture and sound bytes. For a picture, Placeholder_Frame takes
// the first rule that succeeds: the art, the captions, the outline border, and at last the red
// marker; Placeholder_Encode then packs the pixels. For a sound, ToneAt gives the sample values,
// which Placeholder_Sound writes as WAV or passes on to the Vorbis encoder. Tints and pitches come
// from a hash of the set or sound name, so they do not depend on the order of calls. The state
// kept between calls is the list of frames that ended as markers.
constexpr BYTE kMagenta[3] = {255, 0, 255};
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One blank column follows the five drawn ones, so in "AB" drawn at x = 10 the B starts at 16.
constexpr int kAdvance = kGlyphWidth + 1;

// Rows top to bottom, bit 4 the leftmost column.
struct Glyph {
  char c;
  // Five bits are used in a row: 0x11 is 10001, the two outer columns, and 0x0E is 01110, the
  // three between them.
  BYTE rows[kGlyphHeight];
};
// Capitals only, since GlyphOf folds small letters first. The search runs from the top and takes
// the first match, so the order of entries does not matter as long as a character stands here
// once.
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};
// Kept out of kFont, so a real "?" in a text is not found there and draws this same box.
constexpr Glyph kUnknown = {'?', {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F}};

// The reference points into a table that lives as long as the program, so callers may hold on to
// it.
const Glyph& GlyphOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kFont)
    if (g.c == c) return g;
  return kUnknown;
}

// Clips pixel by pixel, so callers may draw partly or wholly off the picture. The signs are tested
// before the change to DWORD, where -1 would become a huge column. A pixel written here is made
// fully opaque.
void Put(ImageRgba& image, int x, int y, const BYTE rgb[3]) {
  if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
  BYTE* p = image.At(DWORD(x), DWORD(y));
  p[0] = rgb[0];
  p[1] = rgb[1];
  p[2] = rgb[2];
  p[3] = 255;
}

// The tint of one frame: buttons by their state, fixed colours as given, else a mid-range colour
// drawn from a generator seeded by the set and frame, so neighbouring frames differ.
void BodyColour(const ContentImageLine& line, int n, BYTE out[3]) {
  if (line.tint == ContentTint::Fixed) {
    std::memcpy(out, line.rgb, 3);
    return;
  }
  // Only frames 1 to 4 have a button state: frame 3 takes kStates[2], the grey 150. Other numbers
  // fall through to the hashed tint below, which also keeps the table index in range.
  if (line.tint == ContentTint::Button && n >= 1 && n <= 4) {
    static constexpr BYTE kStates[4][3] = {{160, 160, 160}, {72, 72, 72}, {150, 150, 150}, {240, 208, 48}};
    std::memcpy(out, kStates[n - 1], 3);
    return;
  }
  // The multiplier is odd, so within one set different frame numbers give different seeds. The n +
  // 1 lets frame 0 change the hash too.
  ContentRandom random(Placeholder_Hash(line.set) ^ (0x9E3779B97F4A7C15ull * static_cast<uint64_t>(n + 1)));
  // Channels between 48 and 207 keep the tint far from the key and the label readable.
  for (int i = 0; i < 3; ++i) out[i] = static_cast<BYTE>(random.Range(48, 207));
}

// Low byte first, as RIFF wants it on whatever machine this runs: 0x1234 goes out as 34 12. Bits
// above the sixteenth are dropped.
void PutLe16(std::vector<BYTE>& out, unsigned v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
void PutLe32(std::vector<BYTE>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
// Takes four characters and no terminator, so a shorter tag has to carry its own blanks, as "fmt "
// does.
void PutId(std::vector<BYTE>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(id[i]));
}

}  // namespace

// The state moves on before it is mixed, so a seed of 0 works like the others. The sums and
// products wrap at 64 bits by design, which unsigned arithmetic guarantees.
uint64_t ContentRandom::Next() {
  // splitmix64
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Bytes are read unsigned, so characters above 127 give the same hash whether or not plain char is
// signed. Tints, pitches and the noise in SoundSynth.cpp are seeded from this value, so a change
// here changes them all.
uint64_t Placeholder_Hash(const std::string& text) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return h;
}

// Sets just the pixels of the strokes, so the ground shows through between them. There is no line
// breaking: a newline is looked up like a letter and draws as the box.
void Placeholder_Text(ImageRgba& image, int x, int y, const std::string& text, const BYTE rgb[3]) {
  for (char c : text) {
    const Glyph& g = GlyphOf(c);
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int col = 0; col < kGlyphWidth; ++col)
        if (g.rows[row] & (0x10 >> col)) Put(image, x + col, y + row, rgb);
    x += kAdvance;
  }
}

void Placeholder_Body(const ContentImageLine& line, const ContentFrame& frame, bool buttonStates,
                      ImageRgba& image) {
  BYTE body[3];
  ContentImageLine asButton;
  const ContentImageLine* tinted = &line;
  // The button tint is set on a copy because the caller's line is const. The copy is declared
  // outside this block since the pointer is still used after it. A fixed colour gives way to the
  // button state here.
  if (buttonStates && line.tint != ContentTint::Button) {
    asButton = line;
    asButton.tint = ContentTint::Button;
    tinted = &asButton;
  }
  BodyColour(*tinted, frame.number, body);
  // State 3 has nearly the grey of state 1, 150 against 160, so stripes tell them apart: two of
  // every six diagonals are painted in the darker 104.
  const bool hatched = tinted->tint == ContentTint::Button && frame.number == 3;
  const BYTE hatch[3] = {104, 104, 104};
  for (int y = 0; y < line.height; ++y)
    for (int x = 0; x < line.width; ++x) Put(image, x, y, hatched && (x + y) % 6 < 2 ? hatch : body);

  // Keyed pictures show the key in cut corners, so a wrong key or a lost one is plain to see.
  const bool opaque = line.opaque || (frame.markers & kMarkerNoKey);
  if (!opaque) {
    // A 16 by 40 picture gives min(6, 4, 10) = 4, so its top row loses four pixels at each end and
    // the fourth row one. Below 4 pixels in either direction the cut is 0 and the corners stay
    // whole.
    const int cut = std::min({6, line.width / 4, line.height / 4});
    for (int dy = 0; dy < cut; ++dy)
      for (int dx = 0; dx + dy < cut; ++dx) {
        Put(image, dx, dy, kMagenta);
        Put(image, line.width - 1 - dx, dy, kMagenta);
        Put(image, dx, line.height - 1 - dy, kMagenta);
        Put(image, line.width - 1 - dx, line.height - 1 - dy, kMagenta);
      }
  }
}

// Uses the line's own tint and does not force the button states, as Placeholder_Body can.
void Placeholder_BodyColour(const ContentImageLine& line, int frame, BYTE out[3]) { BodyColour(line, frame, out); }

namespace {

// Grows as frames are drawn and is not emptied, so a frame drawn twice as a marker is listed
// twice.
std::vector<std::string> g_missing;

// A picture nothing draws: red cross and border on pale grey, so it stands out on any screen.
void DrawMissingMarker(const ContentImageLine& line, const ContentFrame& frame, ImageRgba& image) {
  static constexpr BYTE kPale[3] = {224, 224, 224};
  static constexpr BYTE kRed[3] = {208, 24, 24};
  // A fixed tint on a copy makes Placeholder_Body lay the pale ground whatever the set's own tint.
  // The button switch passed below has to stay false, or it would replace this colour.
  ContentImageLine pale = line;
  pale.tint = ContentTint::Fixed;
  std::memcpy(pale.rgb, kPale, 3);
  Placeholder_Body(pale, frame, false, image);
  const int w = line.width, h = line.height;
  const int border = std::max(1, std::min({3, w / 8, h / 8}));
  // Must be the same cut as in Placeholder_Body, or the red border would run over the keyed
  // corners.
  const int cut = std::min({6, w / 4, h / 4});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < border || y < border || x >= w - border || y >= h - border;
      // Folds the four corners into one by measuring from the nearest side. The sum then matches
      // the dx + dy < cut test that painted the key.
      const bool corner = !(line.opaque || (frame.markers & kMarkerNoKey)) &&
                          (std::min(x, w - 1 - x) + std::min(y, h - 1 - y) < cut);
      // Both diagonals, about two pixels thick at any aspect.
      const long d1 = std::labs(long(x) * h - long(y) * w), d2 = std::labs(long(w - 1 - x) * h - long(y) * w);
      // The distances are left multiplied by the picture's size, which keeps the test in whole
      // numbers. On a 64 by 32 picture the point (10, 5) gives 320 - 320 = 0 and is painted; (12,
      // 5) gives 64, which is not below 64, and is not.
      const long thick = std::max(w, h) * 1L;
      if (!corner && (edge || d1 < thick || d2 < thick)) Put(image, x, y, kRed);
    }
}

}  // namespace

// Hands out the live list, so frames drawn later show up in a reference taken earlier.
const std::vector<std::string>& Placeholder_Missing() { return g_missing; }

ImageRgba Placeholder_Frame(const ContentImageLine& line, const ContentFrame& frame) {
  if (ImageRgba art; ContentArt_Draw(line, frame, art)) return art;
  ImageRgba image(static_cast<DWORD>(line.width), static_cast<DWORD>(line.height));
  // When the captions decline, whatever is on the image does not matter: both ways on from here
  // start with Placeholder_Body, which paints over the whole picture.
  if (Captions_Frame(line, frame, image)) return image;

  // An outline is drawn over the picture it frames, so only its border may cover anything: the
  // inside takes the key.
  const bool opaque = line.opaque || (frame.markers & kMarkerNoKey);
  // An opaque outline has no key to show its inside with, so it goes on to the missing marker.
  if (line.outline && !opaque) {
    Placeholder_Body(line, frame, false, image);
    // Between 1 and 3 pixels: a 20 by 10 outline gets min(3, 5, 2) = 2.
    const int border = std::max(1, std::min({3, line.width / 4, line.height / 4}));
    for (int y = border; y < line.height - border; ++y)
      for (int x = border; x < line.width - border; ++x) Put(image, x, y, kMagenta);
    return image;
  }

  DrawMissingMarker(line, frame, image);
  g_missing.push_back(line.set + " " + std::to_string(frame.number));
  return image;
}

// PNG, JPG and JP2 report success themselves; for the others an empty result means failure.
// Clearing first matters, because an unknown format writes nothing and bytes left from an earlier
// call would count as success.
bool Placeholder_Encode(const ImageRgba& image, const std::string& format, std::vector<BYTE>& out) {
  out.clear();
  if (format == "PNG") return ImageWrite_Png(image, PngKind::Rgb, false, out);
  if (format == "JPG") return ImageWrite_Jpeg(image, false, 85, out);
  if (format == "JP2") return ImageWrite_Jp2(image, 3, out);
  if (format == "BMP") out = ImageWrite_Bmp24(image, false);
  if (format == "TGA") out = ImageWrite_Tga(image, 24, false, false);
  if (format == "PCX") out = ImageWrite_Pcx24(image, PcxOptions{});
  return !out.empty();
}

// The result lies between 220 and 1480 Hz; a remainder of 10 gives 420. With 64 steps two names
// can share a pitch.
int Placeholder_Pitch(const std::string& name) {
  // 64 steps of 20 Hz from 220 Hz: far enough apart to tell sounds apart by counting cycles.
  return 220 + static_cast<int>(Placeholder_Hash(name) % 64) * 20;
}

namespace {

// The tone's value at a frame, -0.6..0.6.
double ToneAt(const ContentSoundLine& sound, uint32_t frames, uint32_t i) {
  const double pitch = Placeholder_Pitch(sound.name);
  const double fade = 0.005 * sound.rate;
  constexpr double kTwoPi = 6.283185307179586;
  // Needs i below frames, or the unsigned difference would wrap. The + 1 gives the first frame a
  // little level instead of none. At 22050 Hz a fade is about 110 frames, and a sound shorter than
  // two fades does not reach full level.
  const double envelope = std::min({1.0, (i + 1) / fade, (frames - i) / fade});
  return 0.6 * envelope * std::sin(kTwoPi * pitch * i / sound.rate);
}

// The page points into memory owned by the Ogg stream, which the next call on the stream may
// reuse, so the bytes are copied at once.
void AppendPage(std::vector<BYTE>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// The tone ignores the channel number, so a stereo sound has the same signal on both sides.
// Holding frames by reference in the lambda works because the encoder has finished when this
// returns.
std::vector<BYTE> Placeholder_Ogg(const ContentSoundLine& sound, const char* origSize, int serial) {
  const uint32_t frames = static_cast<uint32_t>(std::lround(sound.seconds * sound.rate));
  return Placeholder_OggOf(
      sound, [&](uint32_t i, int) { return static_cast<float>(ToneAt(sound, frames, i)); }, frames, origSize, serial,
      -0.1f);
}

// Runs the whole encoder in memory. The sample function is asked once for each frame and channel,
// in rising frame order, so it may carry state from one frame to the next.
std::vector<BYTE> Placeholder_OggOf(const ContentSoundLine& sound, const std::function<float(uint32_t, int)>& sample,
                                    uint32_t frames, const char* origSize, int serial, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  std::vector<BYTE> out;
  // At this point the info struct alone has been set up, so it alone is cleared. The empty result
  // tells the caller that the settings were refused.
  if (vorbis_encode_init_vbr(&vi, sound.channels, sound.rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  if (origSize) vorbis_comment_add_tag(&vc, "ORIGSIZE", origSize);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, comments, codebooks;
  // Packs the comments as they are now, so tags have to be added before this call. The three
  // packets must enter the stream in this order for a decoder to start.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing pushes the headers out even though they do not fill a page, so the audio begins on a
  // fresh page as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

  constexpr uint32_t kChunk = 1024;
  bool eos = false;
  // Ends on the page flagged as the last, not on the frame count, because the encoder still holds
  // audio after the final samples. 2500 frames go in as 1024, 1024, 452 and then 0.
  for (uint32_t done = 0; !eos;) {
    const uint32_t n = std::min(kChunk, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (uint32_t f = 0; f < n; ++f)
        for (int c = 0; c < sound.channels; ++c) buffer[c][f] = sample(done + f, c);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      // Writing zero frames declares the end of the input. Without it no packet would be marked as
      // the last and the loop would not stop.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Takes a page when the stream has gathered enough for one, or when the last packet has
        // gone in, so several packets share a page.
        while (!eos && ogg_stream_pageout(&os, &page)) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // Undone from the stream back to the info struct, since the block and the encoder state refer to
  // what was set up before them.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<BYTE> Placeholder_Sound(const ContentSoundLine& sound) {
  const uint32_t frames = static_cast<uint32_t>(std::lround(sound.seconds * sound.rate));
  if (sound.format == "OGG")
    return Placeholder_Ogg(sound, std::to_string(uint64_t(frames) * unsigned(sound.channels) * 2).c_str(),
                           kPlaceholderOggSerial);
  const uint32_t bytesPerFrame = static_cast<uint32_t>(sound.channels * sound.bits / 8);
  const uint32_t dataSize = frames * bytesPerFrame;
  // RIFF chunks start on even offsets. Three frames of 8-bit mono give 3 data bytes and one pad
  // byte: the data size says 3, while the RIFF size counts the pad and says 40.
  const uint32_t pad = dataSize & 1;

  std::vector<BYTE> out;
  out.reserve(44 + dataSize + pad);
  PutId(out, "RIFF");
  // The size leaves out the eight bytes up to its own end: 4 for "WAVE", 24 for the format chunk
  // and 8 for the data heading make the 36.
  PutLe32(out, 36 + dataSize + pad);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  PutLe32(out, 16);
  PutLe16(out, 1);  // PCM
  PutLe16(out, static_cast<unsigned>(sound.channels));
  PutLe32(out, static_cast<uint32_t>(sound.rate));
  PutLe32(out, static_cast<uint32_t>(sound.rate) * bytesPerFrame);
  PutLe16(out, bytesPerFrame);
  PutLe16(out, static_cast<unsigned>(sound.bits));
  PutId(out, "data");
  PutLe32(out, dataSize);

  for (uint32_t i = 0; i < frames; ++i) {
    const double v = ToneAt(sound, frames, i);
    for (int c = 0; c < sound.channels; ++c) {
      // 8-bit WAV samples are unsigned around 128, 16-bit ones signed around 0. ToneAt stays
      // within 0.6, so 8-bit values run from 52 to 204 and need no clamping.
      if (sound.bits == 8)
        out.push_back(static_cast<BYTE>(128 + std::lround(v * 127)));
      else
        PutLe16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
    }
  }
  if (pad) out.push_back(0);
  return out;
}
