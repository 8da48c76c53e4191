// Fuzz target: the WAV reader and the loader over it must refuse or load any data without a
// crash, a leak or a read past the data's end.
#include <cstddef>
#include <cstdint>

#include "devices/sound/DirectSoundMgr.h"
#include "devices/sound/SoundMixer.h"

namespace {
CDirectSoundMgr& Manager() {
  static CSoundMixer mixer(8000, 8);
  static CDirectSoundMgr mgr;
  if (!mgr.IsInitialized()) mgr.Init(nullptr, 2, 0, &mixer);
  return mgr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  const DWORD length = static_cast<DWORD>(size);
  WAVEFORMATEX format;
  const BYTE* samples = nullptr;
  DWORD bytes = 0;
  if (CDirectSoundMgr::GetWaveData(data, length, &format, &samples, &bytes)) {
    // The samples must lie inside the data.
    if (samples < data || static_cast<size_t>(samples - data) + bytes > size) __builtin_trap();
  }
  // The conversion follows the length, so the seeds stay plain WAV files.
  CDirectSoundMgr& mgr = Manager();
  CDirectSoundBuffer* buffer =
      mgr.CreateBufferFromWaveData(data, length, DSB_ENGINE_FLAGS, (size & 1) ? DSB_CONVERT_TO_8BIT : 0);
  if (buffer) mgr.DestroyBuffer(buffer);
  return 0;
}
