// Fuzzes sprite sets with sprite-set info items: the input is the item, packed into an archive and
// read into a set of sprites on an engine without a display. However damaged, the set stays bounded
// and removes every sprite it made.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/display/DDraw.h"
#include "game/screenkit/Logics.h"
#include "game/screenkit/SpriteSet.h"
#include "vex/DynamicMgr.h"
#include "vex/Vex.h"

CVex g_Vex;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
  static int window;
  if (!g_Vex.Init(reinterpret_cast<HWND>(&window), 64, 48, 32, VEXF_WINDOWED)) __builtin_trap();
  // Ended at exit, before the static objects it refers to are destroyed.
  std::atexit([] { g_Vex.Term(); });
  AddLogics(&g_Vex);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRezPackDir root;
  CRezPackDir cuts;
  cuts.name = "CUTS";
  CRezPackItem item;
  item.name = "SET";
  item.dwType = RezFormat_StrToType("FIF");
  item.data.assign(reinterpret_cast<const char*>(data), size);
  cuts.items.push_back(item);
  root.dirs.push_back(cuts);
  std::vector<BYTE> archive;
  std::string error;
  if (!RezPack_Build(root, "FUZZ", archive, error)) return 0;
  if (!g_RezMgr.OpenFromMemory(archive.data(), archive.size())) return 0;
  {
    CSpriteSet set(&g_Vex, "cuts", "set", "NOSUCHSET", "CUTS", 2, 6401, nullptr, true, true);
    if (set.GetElements().size() > CSpriteSet::kMaxElements) __builtin_trap();
  }
  CDynamicMgr* objects = g_Vex.GetDynamicMgr();
  objects->RemoveAllFlagged();
  if (objects->GetNumIDs(6401) != 0) __builtin_trap();
  g_RezMgr.Close();
  return 0;
}
