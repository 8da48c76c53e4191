// Sound data loading: the RIFF WAVE reader, bounded by the data's length, and the loaders
// that turn WAV images, WAV files and decoded samples into master buffers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>
#include <new>

#include "base/platform/InputFile.h"
#include "devices/sound/DirectSoundMgr.h"
#include "devices/sound/WaveFormatChunk.h"

namespace {

using wave_chunk::ReadU32;

// Identifiers are accepted in either byte order.
bool IsId(const BYTE* p, const char* id) {
  // Matches "RIFF" as well as "FFIR". The caller must make sure four bytes can be read at p.
  return std::memcmp(p, id, 4) == 0 || (p[0] == id[3] && p[1] == id[2] && p[2] == id[1] && p[3] == id[0]);
}

// Reads a whole file into memory; null when it cannot be opened, is empty or reads short.
std::unique_ptr<BYTE[]> ReadWholeFile(const char* path, DWORD* length) {
  *length = 0;
  if (!path) return nullptr;
  std::string bytes;
  // The size limit keeps the length within a DWORD. On failure the caller gets null and a length
  // of 0.
  if (!InputFile_ReadAll(path, 0x7FFFFFFF, &bytes) || bytes.empty()) return nullptr;
  // The nothrow form turns a lack of memory into a null result instead of an exception.
  std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[bytes.size()]);
  if (!data) return nullptr;
  std::memcpy(data.get(), bytes.data(), bytes.size());
  *length = static_cast<DWORD>(bytes.size());
  return data;
}

}  // namespace

// Walks the chunks until it has a format and then the sample data. The returned samples pointer
// leads into data and nothing is copied, so data must outlive its use. Each output may be null;
// those given are cleared first, so a failure leaves no stale values.
BOOL CDirectSoundMgr::GetWaveData(const BYTE* data, DWORD length, WAVEFORMATEX* format, const BYTE** samples,
                                  DWORD* size) {
  if (format) *format = WAVEFORMATEX{};
  if (samples) *samples = nullptr;
  if (size) *size = 0;
  // Twelve bytes hold the RIFF id, its size and the WAVE id, the least that can be examined.
  if (!data || length < 12 || !IsId(data, "RIFF") || !IsId(data + 8, "WAVE")) return 0;
  // The walk stops at the RIFF's end or the data's, whichever comes first.
  const uint64_t riffEnd = std::min<uint64_t>(8 + static_cast<uint64_t>(ReadU32(data + 4)), length);
  bool haveFormat = false;
  WAVEFORMATEX fmt{};
  // Positions are 64 bits wide, so a chunk size near the 32-bit limit moves past the end instead
  // of wrapping back into the data.
  uint64_t pos = 12;
  while (pos < riffEnd && pos + 8 <= length) {
    const BYTE* chunk = data + pos;
    const DWORD chunkSize = ReadU32(chunk + 4);
    const uint64_t content = pos + 8;
    // A chunk that claims more than there is marks a damaged or cut-off file.
    const bool whole = content + chunkSize <= length;
    if (IsId(chunk, "fmt ")) {
      // The basic format fields, up to the bits per sample, take 16 bytes.
      if (!whole || chunkSize < 16) return 0;
      fmt = wave_chunk::FormatFromChunk(data + content, chunkSize);
      haveFormat = true;
    } else if (IsId(chunk, "data")) {
      // The format has to come before the data chunk; samples without a known layout are refused.
      if (!whole || !haveFormat) return 0;
      if (format) *format = fmt;
      if (samples) *samples = data + content;
      if (size) *size = chunkSize;
      return 1;
    }
    // Chunks are padded to an even length, and the pad byte isn't in the size: a 5-byte chunk at
    // 12 has its content at 20 and the next chunk at 26. Unknown chunks are skipped the same way.
    pos = content + chunkSize + (chunkSize & 1);
  }
  return 0;
}

// Decides the format and byte count the device buffer will have, without touching samples. The
// outputs are written only once the layout is accepted, and to8Bits tells CopyData whether to
// convert.
BOOL CDirectSoundMgr::PrepareWave(const WAVEFORMATEX& format, DWORD size, DWORD convertFlags, WAVEFORMATEX* outFormat,
                                  DWORD* outSize, BOOL* to8Bits) {
  if (format.wFormatTag != WAVE_FORMAT_PCM) {
    WAVEFORMATEX converted{};
    BYTE* convertedSamples = nullptr;
    DWORD convertedSize = 0;
    if (!ConvertWaveData(&format, nullptr, size, &converted, &convertedSamples, &convertedSize)) return 0;
  }
  // Only layouts the mixer can play become buffers; anything else would be a sound that is
  // never heard.
  if (format.nChannels == 0 || (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)) return 0;
  *outFormat = format;
  *outSize = size;
  *to8Bits = (m_bForce8Bit || (convertFlags & DSB_CONVERT_TO_8BIT)) && format.wBitsPerSample == 16;
  if (*to8Bits) {
    // On the copy: the caller's data (an archive item's cached bytes) stays as it was.
    *outSize = size / 2;
    // Rate and channels stay, while width, byte rate and block size halve together: 16-bit stereo
    // at 44100 Hz goes from 176400 to 88200 bytes per second and from 4 to 2 bytes per block.
    outFormat->wBitsPerSample = 8;
    outFormat->nAvgBytesPerSec /= 2;
    outFormat->nBlockAlign /= 2;
  }
  return 1;
}

CDirectSoundBuffer* CDirectSoundMgr::CreateFilledBuffer(const WAVEFORMATEX& format, const BYTE* samples, DWORD size,
                                                        DWORD bufferFlags, DWORD convertFlags) {
  WAVEFORMATEX f{};
  DWORD n = 0;
  BOOL to8 = 0;
  if (!PrepareWave(format, size, convertFlags, &f, &n, &to8)) return nullptr;
  // The buffer is created with the converted size n, the same count CopyData expects, as it works
  // out the source length from to8.
  CDirectSoundBuffer* buffer = CreateBuffer(&f, n, bufferFlags);
  if (!buffer) return nullptr;
  if (!buffer->CopyData(samples, n, to8)) {
    // A buffer that couldn't be filled is destroyed, so callers get a filled one or null.
    DestroyBuffer(buffer);
    return nullptr;
  }
  return buffer;
}

CDirectSoundBuffer* CDirectSoundMgr::CreateBufferFromWaveData(const BYTE* data, DWORD length, DWORD bufferFlags,
                                                              DWORD convertFlags) {
  if (!m_bInitialized || !data) return nullptr;
  WAVEFORMATEX format{};
  const BYTE* samples = nullptr;
  DWORD size = 0;
  if (!GetWaveData(data, length, &format, &samples, &size)) return nullptr;
  // The samples are copied into the buffer, so the caller may free data once this returns.
  return CreateFilledBuffer(format, samples, size, bufferFlags, convertFlags);
}

// For samples without a WAV header. Size is in source bytes, before any halving for 8-bit output.
CDirectSoundBuffer* CDirectSoundMgr::CreateBufferFromSplitWaveData(const WAVEFORMATEX* format, const BYTE* samples,
                                                                   DWORD size, DWORD bufferFlags, DWORD convertFlags) {
  if (!m_bInitialized || !format || !samples || size == 0) return nullptr;
  return CreateFilledBuffer(*format, samples, size, bufferFlags, convertFlags);
}

CDirectSoundBuffer* CDirectSoundMgr::CreateBufferFromWaveFile(const char* path, DWORD bufferFlags,
                                                              DWORD convertFlags) {
  if (!m_bInitialized) return nullptr;
  DWORD length = 0;
  const std::unique_ptr<BYTE[]> data = ReadWholeFile(path, &length);
  if (!data) return nullptr;
  // The file image is freed on return, which is fine because the buffer holds its own copy.
  return CreateBufferFromWaveData(data.get(), length, bufferFlags, convertFlags);
}

CDirectSoundBuffer* CDirectSoundMgr::CreateBufferFromWinRes(const char*, DWORD, DWORD) { return nullptr; }

BOOL CDirectSoundMgr::ConvertWaveData(const WAVEFORMATEX*, const BYTE*, DWORD, WAVEFORMATEX*, BYTE**, DWORD*) {
  return 0;
}

// Restores the device memory only; the caller must refill it. Format and size are checked but
// don't reshape the buffer.
BOOL CDirectSoundMgr::RestoreBuffer(CDirectSoundBuffer* buffer, const WAVEFORMATEX* format, DWORD size) {
  if (!m_bInitialized || !buffer || !format || size == 0 || format->wFormatTag != WAVE_FORMAT_PCM) return 0;
  return buffer->Restore();
}

BOOL CDirectSoundMgr::RestoreBufferFromWaveData(CDirectSoundBuffer* buffer, const BYTE* data, DWORD length,
                                                DWORD convertFlags) {
  if (!m_bInitialized || !buffer || !data) return 0;
  // A buffer that isn't lost counts as success before data is parsed, so a result of 1 says
  // nothing about the data.
  if (!buffer->IsBufferLost()) return 1;
  WAVEFORMATEX format{};
  const BYTE* samples = nullptr;
  DWORD size = 0;
  if (!GetWaveData(data, length, &format, &samples, &size)) return 0;
  WAVEFORMATEX f{};
  DWORD n = 0;
  BOOL to8 = 0;
  // Use the convertFlags the buffer was created with: they decide the sample width, and the
  // restored buffer keeps its old format.
  if (!PrepareWave(format, size, convertFlags, &f, &n, &to8)) return 0;
  // Restoring must come first, because DirectSound won't lock a lost buffer for the copy.
  return RestoreBuffer(buffer, &f, n) && buffer->CopyData(samples, n, to8);
}

BOOL CDirectSoundMgr::RestoreBufferFromWaveFile(CDirectSoundBuffer* buffer, const char* path, DWORD convertFlags) {
  if (!m_bInitialized || !buffer) return 0;
  // Tested here as well as in the call below, to avoid reading the file when there is nothing to
  // restore.
  if (!buffer->IsBufferLost()) return 1;
  DWORD length = 0;
  const std::unique_ptr<BYTE[]> data = ReadWholeFile(path, &length);
  if (!data) return 0;
  return RestoreBufferFromWaveData(buffer, data.get(), length, convertFlags);
}

BOOL CDirectSoundMgr::RestoreBufferFromWinRes(CDirectSoundBuffer*, const char*, DWORD) { return 0; }
