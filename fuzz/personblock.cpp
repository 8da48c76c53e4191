// Fuzz target: a character's save record must be refused whole, leaving the character as it was,
// or taken; a taken record saves back to bytes that load and save to themselves. The engine runs
// headless with the behaviours registered and the bubble pictures present, so a taken record really
// adds its sprites and redraws its bubble.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "game/screenkit/Logics.h"
#include "game/play/Person.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {

void Start() {
  DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
  static int window;
  if (!g_Vex.Init(reinterpret_cast<HWND>(&window), 1024, 768, 32, VEXF_WINDOWED)) std::abort();
  // Ended at exit, before the static objects it refers to are destroyed.
  std::atexit([] {
    g_pTownEngine = nullptr;
    g_Vex.Term();
  });
  g_pTownEngine = &g_Vex;
  AddLogics(&g_Vex);
  for (int size = 0; size < CPerson::kNumBubbleSizes; ++size)
    g_Vex.GetImageMgr()->AddImage(64, 32, CPerson::GetBubbleImageSetName(size), 0, 0);
}

std::vector<BYTE> Saved(const CPerson& p) {
  std::vector<BYTE> out(CPerson::kRecordSize);
  if (p.Save(out.data(), out.data() + out.size()) != out.data() + out.size()) std::abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = (Start(), true);
  (void)started;
  std::vector<BYTE> in(data, data + size);  // an exact copy, so reads past the end are caught
  static CPerson person;
  person.Term();
  if (!person.Init(1, true)) std::abort();
  const std::vector<BYTE> before = Saved(person);
  const BYTE* end = person.Load(in.data(), in.data() + in.size());
  if (!end) {
    if (Saved(person) != before) std::abort();
  } else {
    if (end != in.data() + CPerson::kRecordSize) std::abort();
    const std::vector<BYTE> once = Saved(person);
    CPerson again;
    if (again.Load(once.data(), once.data() + once.size()) != once.data() + once.size()) std::abort();
    if (Saved(again) != once) std::abort();
    again.Term();
    person.Update();
  }
  person.Term();
  g_Vex.GetDynamicMgr()->RemoveAllFlagged();
  return 0;
}
