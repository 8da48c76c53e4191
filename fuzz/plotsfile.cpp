// Fuzzes the plots-file reader: any info text must give a plots record within its bounds.
#include <cstdint>
#include <cstring>

#include "base/fen/FenInfo.h"
#include "game/town/MapFiles.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFenInfo info;
  if (size < 1 || !info.LoadFromBuf(reinterpret_cast<const char*>(data), static_cast<int32_t>(size))) return 0;
  // Static, so the record carries over from one input to the next; MapFiles_ReadPlots has to set
  // both counts afresh, or the loops below would check an earlier input's entries.
  static SMapPlotsFile plots;
  MapFiles_ReadPlots(info, plots);
  Check(plots.numPlots >= 0 && plots.numPlots <= kMapMaxPlots);
  for (int i = 0; i < plots.numPlots; ++i) {
    const SMapFilePlot& p = plots.plots[i];
    Check(MapFiles_IsPlotPosition(p.x, p.y));
    // A plot with no path points fails here, while numPlots and numSprites may both be zero.
    Check(p.numPath >= 1 && p.numPath <= kMapMaxPathPoints);
    for (int j = 0; j < p.numPath; ++j) Check(MapFiles_IsPathPoint(p.path[j].x, p.path[j].y));
  }
  Check(plots.numSprites >= 0 && plots.numSprites <= kMapMaxSprites);
  for (int i = 0; i < plots.numSprites; ++i) {
    Check(plots.sprites[i].image[0] != 0);
    // The search stops after kMapSpriteNameSize bytes, so a name without its terminator traps here
    // instead of being overrun as strlen would. Unlike image, ani may be empty.
    Check(std::memchr(plots.sprites[i].image, 0, kMapSpriteNameSize) != nullptr);
    Check(std::memchr(plots.sprites[i].ani, 0, kMapSpriteNameSize) != nullptr);
  }
  return 0;
}
