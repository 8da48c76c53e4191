// Ogg Vorbis encoding through libvorbisenc, so tests build their sounds instead of
// keeping binary files.
#include "devices/sound/OggEncode_support.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

// Two bytes per sample: 22050 mono frames make 44100 bytes.
long OggTestPcmBytes(const OggTestSound& sound) { return sound.frames * sound.channels * 2; }

namespace {

// The page points into buffers owned by the Ogg stream, which later calls on that stream may
// reuse, so its bytes are copied at once.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// Feeds the samples through libvorbis and packs the packets into Ogg pages, headers first. Throws
// when the encoder refuses the mix of channels, rate and quality.
std::vector<uint8_t> OggTestEncode(const OggTestSound& sound) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, sound.channels, sound.rate, sound.quality) != 0)
    throw std::runtime_error("vorbis_encode_init_vbr refused the test sound");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  if (sound.origSize) vorbis_comment_add_tag(&vc, "ORIGSIZE", sound.origSize->c_str());
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, sound.serial);

  std::vector<uint8_t> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // Vorbis fixes this order: identification, comments, then the setup with its codebooks.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing closes the page even when it isn't full, so the audio begins on a page of its own;
  // AudioStart in the decoder tests relies on this.
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

  auto sample = sound.sample;
  if (!sample) sample = [&](long f, int) { return 0.25f * std::sin(f * 2 * 3.14159265f * 440 / sound.rate); };

  constexpr long kChunk = 1024;
  bool eos = false;
  long done = 0;
  while (!eos) {
    // 22050 frames go in as 21 chunks of 1024 and one of 546; after that n is 0.
    const long n = std::min(kChunk, sound.frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long f = 0; f < n; ++f)
        for (int c = 0; c < sound.channels; ++c) buffer[c][f] = sample(done + f, c);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      // Writing 0 frames declares the end of the input. Without it no packet would be marked as
      // the last, and the outer loop would not finish.
      vorbis_analysis_wrote(&vd, 0);
    }
    // A chunk may complete no block or several, hence a loop.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Hands out pages as they fill up; the last packet forces out the page it is on, and that
        // page ends the encoding.
        while (!eos && ogg_stream_pageout(&os, &page)) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // Torn down in reverse order, since the block depends on the DSP state and that on vi.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
