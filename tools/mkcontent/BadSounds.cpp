// The damaged sound fixtures, each made from a good placeholder sound by one edit.
#include "BadSounds.h"

#include <ogg/ogg.h>

#include <cstring>

#include "Placeholder.h"

namespace {

// Generates a good WAV and a good Ogg sound in memory and derives the fixtures from them. The WAV
// ones are copies patched at fixed header offsets. The Ogg ones are generated again with another
// ORIGSIZE comment, or made from the good bytes by cutting, appending or patching. Nothing is
// written to disk here; the caller gets file names, descriptions and bytes.
ContentSoundLine Line(const char* format, double seconds, int rate) {
  ContentSoundLine line;
  line.name = "FIXTURES_BAD_SOUND";
  line.format = format;
  line.seconds = seconds;
  line.bits = format[0] == 'O' ? 16 : 8;
  line.rate = rate;
  return line;
}

// Stores the low byte first, as RIFF fields need; the caller must keep `at` + 1 inside the buffer.
void Put16(std::vector<BYTE>& b, size_t at, uint32_t v) {
  b[at] = BYTE(v);
  b[at + 1] = BYTE(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
uint32_t Get32(const std::vector<BYTE>& b, size_t at) {
  return b[at] | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Offsets in the generator's 44-byte header.
constexpr size_t kRiffSize = 4, kFmt = 12, kTag = 20, kChannels = 22, kRate = 24, kAvgBytes = 28, kAlign = 32,
                 kBits = 34, kDataSize = 40;

}  // namespace

std::vector<BadSound> BadSounds_Make() {
  const std::vector<BYTE> wav = Placeholder_Sound(Line("WAV", 0.15, 11025));
  std::vector<BadSound> out;
  // Each change works on a fresh copy of `wav`, so edits never add up and their order is free.
  auto edited = [&](const char* file, const char* edit, auto change) {
    std::vector<BYTE> b = wav;
    change(b);
    out.push_back({file, edit, std::move(b)});
  };
  edited("wav_data_past_end.wav", "the data chunk claims 1000 bytes more than the file holds",
         [](auto& b) { Put32(b, kDataSize, Get32(b, kDataSize) + 1000); });
  // The 24 bytes are the chunk's 8-byte head and its 16-byte body. The RIFF size is set again to
  // the file size less 8, so the missing chunk stays the only fault.
  edited("wav_no_fmt.wav", "the \"fmt \" chunk removed", [](auto& b) {
    b.erase(b.begin() + kFmt, b.begin() + kFmt + 24);
    Put32(b, kRiffSize, uint32_t(b.size() - 8));
  });
  edited("wav_float.wav", "format tag 3 (float)", [](auto& b) { Put16(b, kTag, 3); });
  // Block align and bytes per second follow the new depth: 3 bytes a sample, 11025 * 3 = 33075 a
  // second.
  edited("wav_24bit.wav", "24 bits a sample", [](auto& b) {
    Put16(b, kBits, 24);
    Put16(b, kAlign, 3);
    Put32(b, kAvgBytes, 11025 * 3);
  });
  edited("wav_0_channels.wav", "0 channels", [](auto& b) { Put16(b, kChannels, 0); });
  edited("wav_96000hz.wav", "96000 Hz", [](auto& b) {
    Put32(b, kRate, 96000);
    Put32(b, kAvgBytes, 96000);
  });
  edited("wav_riff_past_end.wav", "the RIFF size 10000 bytes larger than the file",
         [](auto& b) { Put32(b, kRiffSize, Get32(b, kRiffSize) + 10000); });

  const ContentSoundLine ogg = Line("OGG", 0.5, 22050);
  // Decoded bytes at 2 a sample: 0.5 * 22050 = 11025 samples, so 22050.
  const std::string trueSize = std::to_string(uint32_t(0.5 * 22050) * 2);
  const std::vector<BYTE> good = Placeholder_Ogg(ogg, trueSize.c_str(), kPlaceholderOggSerial);
  out.push_back({"ogg_cut_short.ogg", "cut after 60 % of its bytes",
                 std::vector<BYTE>(good.begin(), good.begin() + good.size() * 6 / 10)});
  out.push_back({"ogg_no_origsize.ogg", "no \"ORIGSIZE\" comment", Placeholder_Ogg(ogg, nullptr, kPlaceholderOggSerial)});
  out.push_back({"ogg_origsize_small.ogg", "\"ORIGSIZE\" 100", Placeholder_Ogg(ogg, "100", kPlaceholderOggSerial)});
  out.push_back({"ogg_origsize_large.ogg", "\"ORIGSIZE\" four times the decoded size",
                 Placeholder_Ogg(ogg, std::to_string(uint32_t(0.5 * 22050) * 8).c_str(), kPlaceholderOggSerial)});
  out.push_back({"ogg_origsize_2p31.ogg", "\"ORIGSIZE\" 2^31", Placeholder_Ogg(ogg, "2147483648", kPlaceholderOggSerial)});
  std::vector<BYTE> chained = good;
  // Ogg tells chained streams apart by serial number, so the second one needs its own.
  const std::vector<BYTE> second = Placeholder_Ogg(ogg, trueSize.c_str(), kPlaceholderOggSerial + 1);
  chained.insert(chained.end(), second.begin(), second.end());
  out.push_back({"ogg_chained.ogg", "two streams one after the other", std::move(chained)});
  // The first page's packet made into something no Vorbis decoder knows: the identification
  // header's packet type and "vorbis" signature overwritten, and the page's checksum made right
  // again, so the page itself reads as sound Ogg.
  std::vector<BYTE> notVorbis = good;
  // Byte 26 of an Ogg page counts its segments; that many length bytes follow the 27 fixed ones,
  // and their sum is the body's size.
  const size_t headerLength = 27 + size_t(notVorbis[26]);
  size_t bodyLength = 0;
  for (size_t i = 27; i < headerLength; ++i) bodyLength += notVorbis[i];
  std::memcpy(notVorbis.data() + headerLength, "\x7FSPEEX ", 7);
  ogg_page first{notVorbis.data(), long(headerLength), notVorbis.data() + headerLength, long(bodyLength)};
  // Writes the checksum into the page's own header through `first`, so it must run before the
  // buffer is moved away.
  ogg_page_checksum_set(&first);
  out.push_back({"ogg_not_vorbis.ogg", "the first packet is not a Vorbis header", std::move(notVorbis)});
  return out;
}
