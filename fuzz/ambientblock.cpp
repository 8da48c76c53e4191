// Fuzz target: the ambient manager's snapshot block must refuse any damaged block without a
// crash, a leak or a change, and a block it takes must save back to the same bytes. The engine runs
// headless with a sound device that mixes into memory, over an archive holding every ambient loop,
// so an accepted block really loads and starts its loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/sound/DSMStrm.h"
#include "devices/sound/SoundMixer.h"
#include "game/sound/AmbientMgr.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {

class MemorySoundDevice : public CDirectSoundMgrStreamRez {
 public:
  MemorySoundDevice() : m_Mixer(11025, 64) {}
  ~MemorySoundDevice() override { CDirectSoundMgr::Term(); }
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    return CDirectSoundMgr::Init(window, level, flags, &m_Mixer);
  }

 private:
  CSoundMixer m_Mixer;
};

std::string TinyWav() {
  std::string s = "RIFF";
  auto put32 = [&s](uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF);
  };
  auto put16 = [&s](uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
  };
  put32(36 + 64);
  s += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(11025);
  put32(11025);
  put16(1);
  put16(8);
  s += "data";
  put32(64);
  s += std::string(64, char(0x80));
  return s;
}

std::vector<BYTE> g_archive;

void Start() {
  DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return new MemorySoundDevice(); });
  static int window;
  if (!g_Vex.Init(reinterpret_cast<HWND>(&window), 64, 48, 32, VEXF_WINDOWED)) std::abort();
  // Ended at exit, before the static objects it refers to are destroyed.
  std::atexit([] {
    g_RezMgr.Close();
    g_Vex.Term();
  });
  CRezPackDir root;
  CRezPackDir ambients;
  ambients.name = "AMBIENTS";
  for (const SAmbientLoop& loop : kAmbientLoops) {
    CRezPackItem item;
    item.name = loop.name;
    item.dwType = CRezMgr::StrToType("WAV");
    item.data = TinyWav();
    ambients.items.push_back(item);
  }
  root.dirs.push_back(ambients);
  std::string error;
  if (!RezPack_Build(root, "", g_archive, error) || !g_RezMgr.OpenFromMemory(g_archive.data(), g_archive.size()))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = (Start(), true);
  (void)started;
  // An exact copy, so reads past the input's end are caught.
  std::vector<BYTE> in(data, data + size);
  CAmbientMgr mgr;
  mgr.Init(80);
  // Start from a playing loop: a refused block must leave it current and playing.
  mgr.PlayAmbientTrack("AMBIENTS_NIGHT", "NIGHT", 0);
  const BYTE* end = mgr.Load(in.data(), in.data() + in.size());
  if (!end) {
    if (std::strcmp(mgr.GetAmbientName(), "NIGHT") != 0 || !mgr.IsAmbientTrackPlaying()) std::abort();
  } else {
    if (end != in.data() + CAmbientMgr::kBlockSize) std::abort();
    std::vector<BYTE> out(CAmbientMgr::kBlockSize);
    if (mgr.Save(out.data(), out.data() + out.size()) != out.data() + out.size()) std::abort();
    // The texts come back zero-filled, so compare what they mean: path, name and the flag.
    CAmbientMgr again;
    again.Init(80);
    if (!again.Load(out.data(), out.data() + out.size())) std::abort();
    if (std::strcmp(again.GetAmbientName(), mgr.GetAmbientName()) != 0 ||
        std::strcmp(again.GetAmbientPath(), mgr.GetAmbientPath()) != 0 ||
        again.IsAmbientTrackPlaying() != mgr.IsAmbientTrackPlaying())
      std::abort();
    again.Term();
  }
  mgr.Update();
  mgr.Term();
  return 0;
}
