// Fuzzes the title town's plot and layout readers and the town built from them (without an
// engine): whatever the files say, at most 24 plots with positions of at least 1 and at most 32
// route points each, at most 24 decorations, non-negative counts, and every plot's building a
// model 0..48 of owner 0 or 1, the layout's order a permutation of the plots.
#include <cstdint>
#include <cstring>

#include "base/fen/FenRand.h"
#include "game/frontend/TitleMapFiles.h"
#include "game/frontend/TitleMapMgr.h"
#include "vex/Vex.h"

// The game's engine, never started here: the town then makes no sprites.
CVex g_Vex;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte seeds the draws; the rest is split at the first NUL into plot file and layout.
  Fen_Randomize(data[0]);
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  const void* nul = std::memchr(text, 0, length);
  const size_t plotsSize = nul ? size_t(static_cast<const char*>(nul) - text) : length;
  const size_t layoutSize = nul ? length - plotsSize - 1 : 0;

  static STitlePlotsFile plots;
  STitleLayoutFile layout;
  TitleMapFiles_ParsePlots(text, plotsSize, plots);
  Check(plots.numPlots >= 0 && plots.numPlots <= kTitleMaxPlots);
  Check(plots.numSprites >= 0 && plots.numSprites <= kTitleMaxSprites);
  for (int i = 0; i < plots.numPlots; ++i) Check(plots.plots[i].numPath >= 0 && plots.plots[i].numPath <= kTitleMaxPathPoints);
  for (int i = 0; i < plots.numSprites; ++i) {
    Check(std::memchr(plots.sprites[i].image, 0, sizeof plots.sprites[i].image) != nullptr);
    Check(std::memchr(plots.sprites[i].ani, 0, sizeof plots.sprites[i].ani) != nullptr);
  }
  if (layoutSize) TitleMapFiles_ParseLayout(text + plotsSize + 1, layoutSize, layout);
  for (int m = 0; m <= kTitleMaxModel; ++m) Check(layout.playerCounts[m] >= 0 && layout.gameCounts[m] >= 0);

  g_TitleMapMgr.Term();
  g_TitleMapMgr.InitPlotsFromFile(plots);
  const int n = g_TitleMapMgr.GetNumPlots();
  Check(n >= 0 && n <= kTitleMaxPlots && n <= plots.numPlots);
  g_TitleMapMgr.InitLayoutFromFile(layout);
  bool seen[kTitleMaxPlots] = {};
  for (int i = 0; i < n; ++i) {
    CTitleMapPlot* plot = g_TitleMapMgr.GetPlotAtIndex(i);
    Check(plot && plot->GetPlotIndex() == i && plot->GetMapX() >= 1 && plot->GetMapY() >= 1);
    Check(plot->GetNumPathPoints() >= 1 && plot->GetNumPathPoints() <= kTitleMaxPathPoints);
    Check(CTitleHouse::IsValidModel(plot->GetHouseModel()) && CTitleHouse::IsValidOwner(plot->GetOwner()));
    const int order = g_TitleMapMgr.GetPlotOrder(i);
    Check(order >= 0 && order < n && !seen[order]);
    seen[order] = true;
    g_TitleMapMgr.GetPlotNearPoint(plot->GetMapX(), plot->GetMapY() + 20);
  }
  Check(g_TitleMapMgr.GetPlotOrder(n) == -1 || n == kTitleMaxPlots);
  g_TitleMapMgr.Term();
  return 0;
}
