// Reading a map's plots file and a level's layout file into plain bounded records, and the
// placement plan that turns a layout into starting buildings and the plot sequence; kept apart
// from the map manager so damaged files can be checked (and fuzzed) without a running town.
#pragma once

#include <functional>

class CFenInfo;

inline constexpr int kMapMaxPlots = 24;
inline constexpr int kMapMaxPathPoints = 32;
inline constexpr int kMapMaxSprites = 24;
inline constexpr int kMapNumModels = 49;
inline constexpr int kMapSpriteNameSize = 128;
// Positions and route points beyond this distance from the map's origin are refused: the map is
// 1024 x 768, and the refusal keeps every sum made of them (route ends, distance centres) in range.
inline constexpr int kMapMaxCoord = 10000;
// The prime value that stands for an empty prime lot.
inline constexpr int kMapPrimeEmptyLot = 99;

struct SMapPoint {
  int x = 0;
  int y = 0;
};

// A plot position: both coordinates 1..kMapMaxCoord.
inline bool MapFiles_IsPlotPosition(int x, int y) { return x > 0 && y > 0 && x <= kMapMaxCoord && y <= kMapMaxCoord; }
// A route point: both coordinates non-zero and within twice kMapMaxCoord of the origin (room for the
// closing point below the lot).
inline bool MapFiles_IsPathPoint(int x, int y) {
  constexpr int kMax = 2 * kMapMaxCoord;
  return x != 0 && y != 0 && x >= -kMax && x <= kMax && y >= -kMax && y <= kMax;
}

struct SMapFilePlot {
  int x = 0;
  int y = 0;
  int prime = 0;
  int numPath = 0;
  SMapPoint path[kMapMaxPathPoints];
};

struct SMapFileSprite {
  int x = -999;
  int y = -999;
  int z = 0;
  char image[kMapSpriteNameSize] = {};
  char ani[kMapSpriteNameSize] = {};
};

// The plots file of one map: plots in the order they take their indexes, and the map sprites.
struct SMapPlotsFile {
  int numPlots = 0;
  SMapFilePlot plots[kMapMaxPlots];
  int numSprites = 0;
  SMapFileSprite sprites[kMapMaxSprites];
};

// One "Plot %i" section of a layout; model -1 when the section places nothing.
struct SMapLayoutSection {
  int model = -1;
  int owner = 0;
  bool rundown = false;
  bool prime = false;
};

// The four count passes, in the order they take plots.
enum EMapLayoutPass { kLayoutPlayer = 0, kLayoutGame, kLayoutPlayerRundown, kLayoutGameRundown, kLayoutNumPasses };

struct SMapLayoutFile {
  SMapLayoutSection sections[kMapMaxPlots];
  int counts[kLayoutNumPasses][kMapNumModels] = {};
};

// Fills out from a parsed plots file. Counts above 24 read 24 sections; a plot section without
// positive coordinates (or with one beyond kMapMaxCoord) is skipped and the next one takes its
// index; path pairs with a 0 or out of range are skipped, and the closing point (x, y + 40) is added while fewer than 32 points are held; a
// sprite section without an image is skipped. Always succeeds on a parsed file.
void MapFiles_ReadPlots(const CFenInfo& info, SMapPlotsFile& out);

// Fills out from a parsed layout file. A "Model" outside 0..48 leaves its section empty;
// negative counts read as 0.
void MapFiles_ReadLayout(const CFenInfo& info, SMapLayoutFile& out);

// One starting building the plan places: the plot's building becomes model for owner; with
// prime the plot becomes prime with the model (99 for the empty lot) as its prime value.
struct SMapPlacement {
  int index = -1;
  int model = 0;
  int owner = 0;
  bool rundown = false;
  bool prime = false;
};

// Places the layout's buildings on numPlots plots whose prime values are given (updated as
// prime placements change them) through place, which answers whether the building could be set,
// and fills the 24-entry plot sequence (-1 where unused): the ordinary free plots in a random
// order, then the prime plots when a prime lot was filled, then the plots placed by sections.
// Sections naming a plot beyond numPlots place nothing and are not listed; the counts take at
// most the free plots; the sequence never holds more than 24 entries.
void MapFiles_PlanLayout(const SMapLayoutFile& layout, int numPlots, int primeValues[kMapMaxPlots],
                         const std::function<bool(const SMapPlacement&)>& place, int sequence[kMapMaxPlots]);
