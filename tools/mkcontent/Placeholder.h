// The ground of the sample content's pictures: tinted frames with keyed corners, the missing-picture
// marker, a built-in 5x7 font, and short sine tones, made from the tables' lines the same way on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ContentTables.h"
#include "devices/display/ImageWriters.h"

// A small generator of our own (never the C library's), so tints are the same everywhere.
class ContentRandom {
 public:
  explicit ContentRandom(uint64_t seed) : m_state(seed) {}
  uint64_t Next();
  // A draw in lo..hi, both included.
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }

 private:
  uint64_t m_state;
};

// FNV-1a over the text: the seed of a set's tints and the pitch of a sound.
uint64_t Placeholder_Hash(const std::string& text);

// Frame n of the line's set, drawn by the first rule that knows it: the pictures of the game's things,
// then the words (Captions.h), then the lot outlines' border. A frame no rule draws becomes a
// "missing picture" marker (a red cross on pale grey) and is listed in Placeholder_Missing.
ImageRgba Placeholder_Frame(const ContentImageLine& line, const ContentFrame& frame);
// "SET FRAME" of every frame drawn as the missing-picture marker so far, in drawing order.
const std::vector<std::string>& Placeholder_Missing();

// The frame's ground: the body tint (button states when asked or when the line is a button line:
// 1 grey, 2 darker, 3 hatched, 4 yellow) and magenta corners unless the line or frame is opaque.
void Placeholder_Body(const ContentImageLine& line, const ContentFrame& frame, bool buttonStates, ImageRgba& image);
// The body tint alone.
void Placeholder_BodyColour(const ContentImageLine& line, int frame, BYTE out[3]);
// The frame encoded in the line's format; false when the encoder fails.
bool Placeholder_Encode(const ImageRgba& image, const std::string& format, std::vector<BYTE>& out);

// Draws text in the 5x7 font with its top left at (x, y), one pixel between letters, clipped to the
// picture; letters outside the font draw as a hollow box.
void Placeholder_Text(ImageRgba& image, int x, int y, const std::string& text, const BYTE rgb[3]);

// The pitch, in Hz, of the sound of that name.
int Placeholder_Pitch(const std::string& name);
// The sound's tone, faded in and out over 5 ms: a RIFF WAVE file (PCM) for WAV lines, an Ogg Vorbis
// stream at the lowest quality with a fixed serial number and the "ORIGSIZE" comment (the decoded
// 16-bit byte count) for OGG lines; empty when the encoder fails.
std::vector<BYTE> Placeholder_Sound(const ContentSoundLine& sound);
// The tone as Ogg Vorbis with the "ORIGSIZE" comment given (none for null) and the stream serial.
std::vector<BYTE> Placeholder_Ogg(const ContentSoundLine& sound, const char* origSize, int serial);
// Samples (frame, channel) -> -1..1 as Ogg Vorbis at the quality given (-0.1 to 1), with the comment
// and serial as above.
std::vector<BYTE> Placeholder_OggOf(const ContentSoundLine& sound, const std::function<float(uint32_t, int)>& sample,
                                    uint32_t frames, const char* origSize, int serial, float quality);
// The stream serial of every generated Ogg sound, so builds are byte for byte the same.
constexpr int kPlaceholderOggSerial = 0x41524456;
