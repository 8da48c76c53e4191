// Reading the title town's plot and layout files into fixed-size records.
#include "game/frontend/TitleMapFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/fen/FenInfo.h"
#include "base/fen/FenStrnCopy.h"

namespace {

// Turns a parsed info file into a plain record the town can be built from: plots with routes plus
// decorations in one, building counts per model in the other. The Parse functions load raw text
// into a CFenInfo and pass it to the matching Read function, which empties the record before
// filling it. Integer keys that are absent take the default handed to GetInt.
int GetInt(const CFenInfo& info, const char* section, const char* key, int def) {
  return info.GetValInt(section, nullptr, nullptr, key, def);
}

}  // namespace

void TitleMapFiles_ReadPlots(const CFenInfo& info, STitlePlotsFile& out) {
  out = STitlePlotsFile{};
  char section[32];
  char key[32];
  // The clamp bounds the array writes below: a count of 500 reads 24 plots, a count of -3 reads
  // none.
  const int n = std::clamp(GetInt(info, "Plots", "NumPlots", 0), 0, kTitleMaxPlots);
  for (int i = 1; i <= n; ++i) {
    std::snprintf(section, sizeof section, "Plot %i", i);
    STitleFilePlot& plot = out.plots[out.numPlots++];
    plot.x = GetInt(info, section, "xMap", 0);
    plot.y = GetInt(info, section, "yMap", 0);
    plot.prime = GetInt(info, section, "Prime", 0);
    // Every possible key is tried, so a gap does not end the route: with points 1 and 3 present,
    // numPath is 2 and they sit side by side. A zero coordinate counts as absent, since 0 is also
    // the default.
    for (int j = 1; j <= kTitleMaxPathPoints; ++j) {
      std::snprintf(key, sizeof key, "xPath%i", j);
      const int px = GetInt(info, section, key, 0);
      std::snprintf(key, sizeof key, "yPath%i", j);
      const int py = GetInt(info, section, key, 0);
      if (px != 0 && py != 0) plot.path[plot.numPath++] = {px, py};
    }
  }
  const int m = std::clamp(GetInt(info, "Sprites", "NumSprites", 0), 0, kTitleMaxSprites);
  for (int i = 1; i <= m; ++i) {
    std::snprintf(section, sizeof section, "Sprite %i", i);
    STitleFileSprite& sprite = out.sprites[out.numSprites++];
    sprite.x = GetInt(info, section, "x", -999);
    sprite.y = GetInt(info, section, "y", -999);
    sprite.z = GetInt(info, section, "z", 0);
    const char* image = info.GetVal(section, nullptr, nullptr, "Image", "");
    fen_strncpy(sprite.image, image ? image : "", sizeof sprite.image);
    const char* ani = info.GetVal(section, nullptr, nullptr, "Ani", "game_cycle100");
    fen_strncpy(sprite.ani, ani ? ani : "game_cycle100", sizeof sprite.ani);
  }
}

void TitleMapFiles_ReadLayout(const CFenInfo& info, STitleLayoutFile& out) {
  out = STitleLayoutFile{};
  char key[32];
  for (int model = 0; model <= kTitleMaxModel; ++model) {
    std::snprintf(key, sizeof key, "HouseModel%i", model);
    // Model 48 is included, hence arrays of kTitleMaxModel + 1.
    out.playerCounts[model] = std::max(0, GetInt(info, "Player Plots", key, 0));
    out.gameCounts[model] = std::max(0, GetInt(info, "Game Plots", key, 0));
  }
}

bool TitleMapFiles_ParsePlots(const char* text, size_t size, STitlePlotsFile& out) {
  out = STitlePlotsFile{};
  CFenInfo info;
  // The size limit keeps the cast to int32_t from overflowing.
  if (!text || size == 0 || size >= size_t(INT32_MAX) || !info.LoadFromBuf(text, int32_t(size), nullptr))
    return false;
  TitleMapFiles_ReadPlots(info, out);
  return true;
}

bool TitleMapFiles_ParseLayout(const char* text, size_t size, STitleLayoutFile& out) {
  out = STitleLayoutFile{};
  CFenInfo info;
  if (!text || size == 0 || size >= size_t(INT32_MAX) || !info.LoadFromBuf(text, int32_t(size), nullptr))
    return false;
  TitleMapFiles_ReadLayout(info, out);
  return true;
}
