// Fuzz target: the update client's parsing of any reply text: no read outside the text, never more
// records than the index range allows, and every update handed out has an id and an action.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/online/UpdateMgr.h"
#include "vex/Vex.h"

// The game library reaches the program's engine object, which every program defines.
CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CUpdateMgr mgr;
  mgr.Init();
  mgr.AddUpdatesFromCmdString(text.c_str());
  const int n = mgr.GetNumUpdatesToProcess();
  if (n < 0 || n > CUpdateMgr::kMaxRecords) abort();
  for (int i = 0; i < n; ++i) {
    const CFenUpdate* u = mgr.PeekUpdate(i);
    if (!u || u->GetID() < 0 || !u->GetAction()) abort();
  }
  if (mgr.ProcessUpdates() != n) abort();
  int pos = 0;
  char line[64];
  while (CUpdateMgr::ReadStringFromBuffer(text.data(), &pos, static_cast<int>(text.size()), line, sizeof line)) {
  }
  return 0;
}
