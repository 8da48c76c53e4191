// Fuzz target: Ogg Vorbis decoding to memory must refuse or decode any data without a
// crash, a leak or a read out of bounds, in every output mode.
#include <cstddef>
#include <cstdint>

#include "devices/sound/FenOggVorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WAVEFORMATEX* format = nullptr;
  BYTE* samples = nullptr;
  DWORD bytes = 0;
  // The mode follows the length, so the seeds stay plain Ogg files.
  const DWORD flags = (size & 1) ? FENOGG_8BIT : 0;
  const DWORD halving = (size & 2) ? 22050 : FENOGG_NO_HALVING;
  const int result = FenDecodeOggFromMemToMem(data, static_cast<DWORD>(size), &format, &samples, &bytes,
                                              halving, flags);
  if (result == FENOGG_OK) {
    // Touch the whole output so a short allocation shows.
    volatile BYTE sink = 0;
    for (DWORD i = 0; i < bytes; i += 4096) sink = sink ^ samples[i];
    if (bytes) sink = sink ^ samples[bytes - 1];
    delete format;
    delete[] samples;
  }
  return 0;
}
