// Plots-file and layout-file reading and the layout's placement plan.
#include "game/town/MapFiles.h"

#include <algorithm>
#include <cstdio>

#include "base/fen/FenInfo.h"
#include "base/fen/FenRandom.h"
#include "base/fen/FenStrnCopy.h"

namespace {

// Turns parsed plots and layout files into plain records, then plans which building goes on which
// plot. The two readers reset their output first and replace bad counts or skip bad entries, so
// they report no failure. The planner takes the layout with the plot count and the prime values,
// and hands each placement to a callback: the layout's own sections first, then the remaining
// prime lots, then the counted models on free plots in random order. Each stage avoids plots taken
// by earlier ones, so their order matters.
int GetInt(const CFenInfo& info, const char* section, const char* key, int def) {
  return info.GetValInt(section, nullptr, nullptr, key, def);
}

}  // namespace

void MapFiles_ReadPlots(const CFenInfo& info, SMapPlotsFile& out) {
  out = SMapPlotsFile{};
  char section[32];
  char key[32];
  // The clamp keeps the output index inside the plots array whatever number the file gives.
  const int n = std::clamp(GetInt(info, "Plots", "NumPlots", 0), 0, kMapMaxPlots);
  for (int i = 1; i <= n; ++i) {
    std::snprintf(section, sizeof section, "Plot %i", i);
    const int x = GetInt(info, section, "xMap", 0);
    const int y = GetInt(info, section, "yMap", 0);
    if (!MapFiles_IsPlotPosition(x, y)) continue;
    // The slot is taken only after the position test, so plots are packed: if "Plot 2" is refused,
    // "Plot 3" becomes plots[1].
    SMapFilePlot& plot = out.plots[out.numPlots++];
    plot.x = x;
    plot.y = y;
    plot.prime = GetInt(info, section, "Prime", 0);
    for (int j = 1; j <= kMapMaxPathPoints; ++j) {
      std::snprintf(key, sizeof key, "xPath%i", j);
      const int px = GetInt(info, section, key, 0);
      std::snprintf(key, sizeof key, "yPath%i", j);
      const int py = GetInt(info, section, key, 0);
      // Refused points are dropped and later ones move up, so the route has no gaps.
      if (MapFiles_IsPathPoint(px, py)) plot.path[plot.numPath++] = {px, py};
    }
    // The lot itself closes the route, unless the file used every slot.
    if (plot.numPath < kMapMaxPathPoints) plot.path[plot.numPath++] = {x, y + 40};
  }

  const int m = std::clamp(GetInt(info, "Sprites", "NumSprites", 0), 0, kMapMaxSprites);
  for (int i = 1; i <= m; ++i) {
    std::snprintf(section, sizeof section, "Sprite %i", i);
    const char* image = info.GetVal(section, nullptr, nullptr, "Image", "");
    if (!image || !*image) continue;
    // Sections without an image name were skipped above, so the kept sprites also sit side by
    // side.
    SMapFileSprite& sprite = out.sprites[out.numSprites++];
    sprite.x = GetInt(info, section, "x", -999);
    sprite.y = GetInt(info, section, "y", -999);
    sprite.z = GetInt(info, section, "z", 0);
    fen_strncpy(sprite.image, image, sizeof sprite.image);
    fen_strncpy(sprite.ani, info.GetVal(section, nullptr, nullptr, "Ani", "game_cycle100"), sizeof sprite.ani);
  }
}

void MapFiles_ReadLayout(const CFenInfo& info, SMapLayoutFile& out) {
  out = SMapLayoutFile{};
  char section[32];
  char key[32];
  // The layout gives no plot count, so every section number is tried; one without a valid model
  // stays as the reset left it. Here "Plot 3" is always sections[2], with no packing.
  for (int i = 1; i <= kMapMaxPlots; ++i) {
    std::snprintf(section, sizeof section, "Plot %i", i);
    const int model = GetInt(info, section, "Model", -1);
    if (model < 0 || model >= kMapNumModels) continue;
    SMapLayoutSection& s = out.sections[i - 1];
    s.model = model;
    s.owner = GetInt(info, section, "Owner", 0);
    s.rundown = GetInt(info, section, "Rundown", 0) != 0;
    s.prime = GetInt(info, section, "Prime", 0) != 0;
  }
  // The order of these passes must match kPassOwners in MapFiles_PlanLayout, which pairs each row
  // of counts with an owner and a rundown flag by index alone.
  struct {
    const char* section;
    const char* key;
  } const passes[kLayoutNumPasses] = {{"Player Plots", "HouseModel%i"},
                                      {"Game Plots", "HouseModel%i"},
                                      {"Player Plots", "RundownModel%i"},
                                      {"Game Plots", "RundownModel%i"}};
  for (int p = 0; p < kLayoutNumPasses; ++p) {
    for (int k = 0; k < kMapNumModels; ++k) {
      std::snprintf(key, sizeof key, passes[p].key, k);
      // For p = 1 and k = 3 this reads HouseModel3 from "Game Plots". A negative count becomes 0.
      out.counts[p][k] = std::max(0, GetInt(info, passes[p].section, key, 0));
    }
  }
}

void MapFiles_PlanLayout(const SMapLayoutFile& layout, int numPlots, int primeValues[kMapMaxPlots],
                         const std::function<bool(const SMapPlacement&)>& place, int sequence[kMapMaxPlots]) {
  numPlots = std::clamp(numPlots, 0, kMapMaxPlots);
  bool placed[kMapMaxPlots] = {};
  int explicitList[kMapMaxPlots];
  int numExplicit = 0;
  auto placeOne = [&](const SMapPlacement& p) {
    if (p.index < 0 || p.index >= numPlots) return false;
    // Zero in primeValues means the plot is not prime, so model 0 is stored as kMapPrimeEmptyLot.
    // The value is written before the callback runs and stays even if that refuses.
    if (p.prime) primeValues[p.index] = p.model == 0 ? kMapPrimeEmptyLot : p.model;
    return place(p);
  };

  // Sections place their own plots, whether or not the building could be set.
  for (int i = 0; i < kMapMaxPlots; ++i) {
    const SMapLayoutSection& s = layout.sections[i];
    if (s.model < 0 || i >= numPlots) continue;
    placeOne({i, s.model, s.owner, s.rundown, s.prime});
    placed[i] = true;
    explicitList[numExplicit++] = i;
  }

  // The other prime lots get the building their prime value names.
  int primesFilled = 0;
  for (int i = 0; i < numPlots; ++i) {
    // A section's own plot is skipped here even if prime, because it was dealt with above.
    if (placed[i] || primeValues[i] <= 0) continue;
    const int model = primeValues[i] == kMapPrimeEmptyLot ? 0 : primeValues[i];
    if (placeOne({i, model, 0, false, true})) ++primesFilled;
  }

  std::fill(sequence, sequence + kMapMaxPlots, -1);
  int length = 0;
  CFenRandom order;
  if (numPlots > 0 && order.Init(0, numPlots - 1)) {
    for (int i = 0; i < numPlots; ++i) {
      const int index = order.GetUniqueValue(-1, false);
      if (index < 0 || index >= numPlots) continue;
      // What remains are plots neither prime nor claimed by a section, in random order.
      if (primeValues[index] > 0 || placed[index]) continue;
      sequence[length++] = index;
    }
  }
  // Marks the end of the free plots, since more entries are appended to the same array later and
  // the counts must not reach them.
  const int freePart = length;

  // The counts take free plots from the front of the random order, and stop when none is left.
  int position = 0;
  static constexpr struct {
    int owner;
    bool rundown;
  } kPassOwners[kLayoutNumPasses] = {{1, false}, {0, false}, {1, true}, {0, true}};
  for (int p = 0; p < kLayoutNumPasses; ++p) {
    for (int model = 0; model < kMapNumModels; ++model) {
      for (int c = 0; c < layout.counts[p][model] && position < freePart; ++c) {
        // The position moves on even if the placement is refused, so that plot and that unit of
        // the count are both used up. With 5 free plots and counts of 3 and 4, the second model
        // gets only 2 tries.
        const int index = sequence[position++];
        if (placed[index]) continue;
        if (placeOne({index, model, kPassOwners[p].owner, kPassOwners[p].rundown, false})) placed[index] = true;
      }
    }
  }

  // Prime lots follow the free plots only if the prime stage filled at least one.
  if (primesFilled > 0) {
    for (int i = 0; i < numPlots && length < kMapMaxPlots; ++i)
      if (primeValues[i] > 0) sequence[length++] = i;
  }
  // Section plots come last. With free plots 4 and 2, filled prime lot 1 and non-prime sections on
  // 0 and 3, the sequence is 4, 2, 1, 0, 3 and then -1 in the unused slots.
  for (int i = 0; i < numExplicit && length < kMapMaxPlots; ++i) sequence[length++] = explicitList[i];
}
