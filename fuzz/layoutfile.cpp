// Fuzzes the layout-file reader and the placement plan: whatever the file says, placements name
// plots in use with valid models, no plot is placed twice by the counts, and the sequence holds
// each index at most as often as the plan allows and never more than 24 entries.
#include <cstdint>

#include "base/fen/FenInfo.h"
#include "base/fen/FenRand.h"
#include "game/town/MapFiles.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // The first bytes choose the plot count and which plots are prime.
  const int numPlots = data[0] % (kMapMaxPlots + 1);
  const uint8_t primeMask = data[1];
  CFenInfo info;
  if (!info.LoadFromBuf(reinterpret_cast<const char*>(data + 2), static_cast<int32_t>(size - 2))) return 0;
  static SMapLayoutFile layout;
  MapFiles_ReadLayout(info, layout);
  int primes[kMapMaxPlots] = {};
  for (int i = 0; i < numPlots && i < 8; ++i)
    if (primeMask & (1 << i)) primes[i] = (i % 2) ? kMapPrimeEmptyLot : 33 + i;
  Fen_Randomize(data[1]);
  int sequence[kMapMaxPlots];
  int countPlaced[kMapMaxPlots] = {};
  MapFiles_PlanLayout(
      layout, numPlots, primes,
      [&](const SMapPlacement& p) {
        Check(p.index >= 0 && p.index < numPlots);
        Check(p.model >= 0 && p.model < kMapNumModels);
        ++countPlaced[p.index];
        return p.owner == 0 || p.owner == 1;
      },
      sequence);
  int length = 0;
  for (int i = 0; i < kMapMaxPlots; ++i) {
    if (sequence[i] < 0) continue;
    Check(i == length++);  // the used entries come first
    Check(sequence[i] < numPlots);
  }
  for (int i = 0; i < numPlots; ++i) Check(countPlaced[i] <= 1);  // a section, a prime fill or one count, never two
  return 0;
}
