// Fuzzes the award file body: any bytes, at their own length (so a body that ends early is tried
// as well as a whole one), are loaded with CAwardMgr::LoadFromBuffer, which must never read past
// their end. A body it accepts holds every award and must save and load back to the same bytes; a
// refused one must never crash, and the manager starts fresh again afterwards.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/awards/AwardMgr.h"
#include "vex/Vex.h"

// The game library links against the program's engine object; nothing here starts it.
CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<BYTE> out(kAwardFileSize), again(kAwardFileSize);
  // A copy of exactly the input's length: a read past its end is a finding.
  const std::vector<BYTE> in(data, data + size);
  if (!g_AwardMgr.LoadFromBuffer(in.data(), in.data() + in.size())) {
    if (!g_AwardMgr.Init() || g_AwardMgr.GetNumAwardsAwarded() != 0) __builtin_trap();
    return 0;
  }
  if (g_AwardMgr.GetCount() != kNumAwards) __builtin_trap();
  std::fill(out.begin(), out.end(), 0);
  if (!g_AwardMgr.SaveToBuffer(out.data(), out.data() + out.size())) __builtin_trap();
  // Flags are saved as 0 or 1, so the comparison is of a saved body with its own reload.
  if (!g_AwardMgr.LoadFromBuffer(out.data(), out.data() + out.size())) __builtin_trap();
  std::fill(again.begin(), again.end(), 0);
  if (!g_AwardMgr.SaveToBuffer(again.data(), again.data() + again.size())) __builtin_trap();
  if (out != again) __builtin_trap();
  g_AwardMgr.Term();
  return 0;
}
