// Ogg Vorbis to PCM in memory, driven page by page and packet by packet over libogg and
// libvorbis; only the first stream of chained data is decoded.
#include "devices/sound/FenOggVorbis.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kPieceBytes = 4096;
constexpr size_t kConversionValues = 4096;

// Hands the source to the sync layer in pieces of at most kPieceBytes.
class Feeder {
 public:
  Feeder(const uint8_t* data, size_t length) : m_pData(data), m_Left(length) {}
  // Bytes fed; 0 once the data is used up.
  size_t Feed(ogg_sync_state* sync) {
    const size_t n = std::min(kPieceBytes, m_Left);
    if (n == 0) return 0;
    char* dst = ogg_sync_buffer(sync, static_cast<long>(kPieceBytes));
    if (!dst) return 0;
    std::memcpy(dst, m_pData, n);
    ogg_sync_wrote(sync, static_cast<long>(n));
    m_pData += n;
    m_Left -= n;
    return n;
  }

 private:
  const uint8_t* m_pData;
  size_t m_Left;
};

// Every libogg and libvorbis state the decoder sets up, released on every way out.
struct CodecState {
  ogg_sync_state sync;
  ogg_stream_state stream;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  bool stream_ready = false;
  bool headers_ready = false;
  bool dsp_ready = false;
  bool block_ready = false;

  CodecState() { ogg_sync_init(&sync); }
  ~CodecState() {
    if (block_ready) vorbis_block_clear(&block);
    if (dsp_ready) vorbis_dsp_clear(&dsp);
    if (stream_ready) ogg_stream_clear(&stream);
    if (headers_ready) {
      vorbis_comment_clear(&comment);
      vorbis_info_clear(&info);
    }
    ogg_sync_clear(&sync);
  }
  CodecState(const CodecState&) = delete;
  CodecState& operator=(const CodecState&) = delete;
};

inline int32_t ToSample(float f) {
  const float v = f * 32767.0f;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  if (v != v) return 0;  // damaged audio may decode to NaN
  return static_cast<int32_t>(v);
}

inline uint8_t To8Bit(int32_t v) { return static_cast<uint8_t>(std::max(0, v + 127)); }

// Turns decoded float samples into the output format and writes them until the output is full.
class Writer {
 public:
  Writer(BYTE* out, size_t size, int channels, bool eightBit, bool halving)
      : m_pOut(out), m_Remaining(size), m_Channels(channels), m_bEightBit(eightBit),
        m_bHalving(halving) {}

  void Convert(float** pcm, int frames) {
    // Even, so halving pairs never straddle two chunks.
    const int chunk = static_cast<int>(kConversionValues / m_Channels) & ~1;
    for (int offset = 0; offset < frames; offset += chunk) {
      const int count = std::min(chunk, frames - offset);
      for (int f = 0; f < count; ++f)
        for (int c = 0; c < m_Channels; ++c)
          m_Conversion[f * m_Channels + c] = ToSample(pcm[c][offset + f]);
      Write(count);
    }
  }

  // Pads what the stream left unwritten with silence.
  void FillSilence() {
    std::memset(m_pOut, m_bEightBit ? 127 : 0, m_Remaining);
    m_pOut += m_Remaining;
    m_Remaining = 0;
  }

 private:
  void Put(int32_t v) {
    if (m_bEightBit) {
      *m_pOut++ = To8Bit(v / 256);
      m_Remaining -= 1;
    } else {
      m_pOut[0] = static_cast<BYTE>(v & 0xFF);
      m_pOut[1] = static_cast<BYTE>((v >> 8) & 0xFF);
      m_pOut += 2;
      m_Remaining -= 2;
    }
  }

  void Write(int count) {
    const size_t valueBytes = m_bEightBit ? 1 : 2;
    if (!m_bHalving) {
      const int values = count * m_Channels;
      for (int i = 0; i < values && m_Remaining >= valueBytes; ++i) Put(m_Conversion[i]);
      return;
    }
    // Each channel is averaged over two consecutive frames; an odd last frame is dropped.
    for (int f = 0; f + 1 < count; f += 2) {
      for (int c = 0; c < m_Channels; ++c) {
        if (m_Remaining < valueBytes) return;
        const int32_t a = m_Conversion[f * m_Channels + c];
        const int32_t b = m_Conversion[(f + 1) * m_Channels + c];
        if (m_bEightBit) {
          *m_pOut++ = To8Bit((a + b) / 512);
          m_Remaining -= 1;
        } else {
          Put((a + b) / 2);
        }
      }
    }
  }

  BYTE* m_pOut;
  size_t m_Remaining;
  int m_Channels;
  bool m_bEightBit;
  bool m_bHalving;
  int32_t m_Conversion[kConversionValues];
};

}  // namespace

int FenDecodeOggFromMemToMem(const void* source, DWORD length, WAVEFORMATEX** format,
                             BYTE** samples, DWORD* size, DWORD halvingRate, DWORD flags) {
  if (!source || !format || !samples || !size) return FENOGG_NOT_VORBIS;
  CodecState st;
  Feeder feeder(static_cast<const uint8_t*>(source), length);
  ogg_page page;
  ogg_packet packet;

  // The first page opens the stream; anything before it that is not a page is skipped.
  for (;;) {
    const int r = ogg_sync_pageout(&st.sync, &page);
    if (r == 1) break;
    if (r == 0 && feeder.Feed(&st.sync) == 0) return FENOGG_NOT_VORBIS;
  }
  if (ogg_stream_init(&st.stream, ogg_page_serialno(&page)) != 0) return FENOGG_NOT_VORBIS;
  st.stream_ready = true;
  vorbis_info_init(&st.info);
  vorbis_comment_init(&st.comment);
  st.headers_ready = true;
  if (ogg_stream_pagein(&st.stream, &page) < 0) return FENOGG_NOT_VORBIS;
  if (ogg_stream_packetout(&st.stream, &packet) != 1) return FENOGG_NOT_VORBIS;
  if (vorbis_synthesis_headerin(&st.info, &st.comment, &packet) < 0) return FENOGG_NOT_VORBIS;

  // The comment and setup headers; a damaged one is refused, as synthesis cannot start
  // from it.
  int headers = 0;
  while (headers < 2) {
    const int r = ogg_sync_pageout(&st.sync, &page);
    if (r == 0) {
      if (feeder.Feed(&st.sync) == 0) return FENOGG_NOT_VORBIS;
      continue;
    }
    if (r < 0) continue;
    ogg_stream_pagein(&st.stream, &page);  // pages of other streams are refused here
    while (headers < 2) {
      const int p = ogg_stream_packetout(&st.stream, &packet);
      if (p == 0) break;
      if (p < 0) return FENOGG_NOT_VORBIS;
      if (vorbis_synthesis_headerin(&st.info, &st.comment, &packet) < 0) return FENOGG_NOT_VORBIS;
      ++headers;
    }
  }

  const char* origSize = vorbis_comment_query(&st.comment, "ORIGSIZE", 0);
  long n = origSize ? std::strtol(origSize, nullptr, 10) : 0;
  if (n <= 0) return FENOGG_NO_SIZE;
  n = std::min(n, kFenOggMaxOrigSize);

  const int channels = st.info.channels;
  if (channels <= 0 || st.info.rate <= 0) return FENOGG_NOT_VORBIS;
  if (vorbis_synthesis_init(&st.dsp, &st.info) != 0) return FENOGG_NOT_VORBIS;
  st.dsp_ready = true;
  if (vorbis_block_init(&st.dsp, &st.block) != 0) return FENOGG_NOT_VORBIS;
  st.block_ready = true;

  const bool eightBit = (flags & FENOGG_8BIT) != 0;
  const DWORD rate = static_cast<DWORD>(st.info.rate);
  const bool halving = halvingRate != FENOGG_NO_HALVING && rate >= halvingRate;
  const DWORD outRate = halving ? (rate >> 1) & ~1u : rate;
  long outSize = n;
  if (halving)
    outSize = eightBit ? n / 4 : (n / 2) & ~1L;
  else if (eightBit)
    outSize = n / 2;

  auto* fmt = new (std::nothrow) WAVEFORMATEX{};
  auto* data = new (std::nothrow) BYTE[static_cast<size_t>(outSize)];
  if (!fmt || !data) {
    delete fmt;
    delete[] data;
    return FENOGG_NO_SIZE;
  }
  const WORD bytesPerSample = eightBit ? 1 : 2;
  fmt->wFormatTag = WAVE_FORMAT_PCM;
  fmt->nChannels = static_cast<WORD>(channels);
  fmt->nSamplesPerSec = outRate;
  fmt->wBitsPerSample = static_cast<WORD>(8 * bytesPerSample);
  fmt->nBlockAlign = static_cast<WORD>(bytesPerSample * channels);
  fmt->nAvgBytesPerSec = static_cast<DWORD>(bytesPerSample * channels) * outRate;
  fmt->cbSize = 0;
  *format = fmt;
  *samples = data;
  *size = static_cast<DWORD>(outSize);

  Writer writer(data, static_cast<size_t>(outSize), channels, eightBit, halving);
  auto decodePackets = [&] {
    for (;;) {
      const int p = ogg_stream_packetout(&st.stream, &packet);
      if (p == 0) return;
      if (p < 0) continue;  // a gap in the stream: the packets around it still play
      if (vorbis_synthesis(&st.block, &packet) == 0) vorbis_synthesis_blockin(&st.dsp, &st.block);
      float** pcm = nullptr;
      int frames;
      while ((frames = vorbis_synthesis_pcmout(&st.dsp, &pcm)) > 0) {
        writer.Convert(pcm, frames);
        vorbis_synthesis_read(&st.dsp, frames);
      }
    }
  };

  decodePackets();  // audio packets that shared the last header page
  for (bool ended = false; !ended;) {
    const int r = ogg_sync_pageout(&st.sync, &page);
    if (r == 0) {
      if (feeder.Feed(&st.sync) == 0) break;
      continue;
    }
    if (r < 0) continue;
    if (ogg_stream_pagein(&st.stream, &page) < 0) continue;
    decodePackets();
    ended = ogg_page_eos(&page) != 0;
  }
  writer.FillSilence();
  return FENOGG_OK;
}
