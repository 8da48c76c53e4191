// Grounds drawn in layers: grass with a scatter of tufts and trees away from the roads, the
// street and side roads with their kerbs and centre dashes, then a pad under every plot.
#include "ContentArtMaps.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// PaletteOf fills these colours by position, so a change of their order here must be made in each
// of its lists too.
struct Palette {
  ArtRgb grass, grassDark, road, kerb, dash, pad, padEdge, leaf, trunk;
};

// Normal has no case of its own: it takes the default, as would a value outside the enum.
Palette PaletteOf(MapArtTheme theme) {
  switch (theme) {
    case MapArtTheme::Snow:
      return {{235, 240, 245}, {210, 220, 232}, {150, 150, 160}, {200, 200, 210}, {250, 250, 250},
              {225, 228, 235}, {190, 195, 205}, {70, 110, 90}, {100, 80, 60}};
    case MapArtTheme::Night:
      return {{40, 70, 55}, {30, 55, 45}, {55, 55, 70}, {80, 80, 95}, {200, 190, 110},
              {55, 80, 60}, {40, 60, 50}, {25, 60, 40}, {60, 45, 35}};
    default:
      return {{112, 178, 82}, {92, 156, 68}, {120, 120, 125}, {200, 200, 195}, {245, 235, 150},
              {150, 195, 110}, {120, 160, 90}, {50, 125, 55}, {110, 80, 50}};
  }
}

constexpr int kStreetTop = 612, kStreetBottom = 646;

// A cheap hash of a position, so scattered details land the same way every time.
uint32_t Spot(int x, int y) {
  // Unsigned arithmetic wraps on overflow and takes negative positions too, so each input gives a
  // defined result.
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Squared distance from a point to a segment, in whole numbers. t is the nearest point's place
// along the segment in 1024ths: for (50,10) against (0,0)-(100,0) it is 50 * 100 * 1024 / 10000 =
// 512, the nearest point is (50,0) and the result 100. A segment of no length counts as its start
// point.
int DistanceToSegment2(int px, int py, int ax, int ay, int bx, int by) {
  const int64_t dx = bx - ax, dy = by - ay;
  const int64_t len2 = dx * dx + dy * dy;
  int64_t t = len2 == 0 ? 0 : ((px - ax) * dx + (py - ay) * dy) * 1024 / len2;
  // Without the clamp a point beyond an end would be measured to the endless line instead of to
  // that end.
  t = std::clamp<int64_t>(t, 0, 1024);
  const int64_t qx = ax + dx * t / 1024 - px, qy = ay + dy * t / 1024 - py;
  // The cap keeps a far point's square within int; callers only compare it with small limits.
  return static_cast<int>(std::min<int64_t>(qx * qx + qy * qy, 1 << 30));
}

// True when the point is clear of every plot, road and the street by the margin.
bool Clear(int x, int y, const std::vector<MapArtPlot>& plots, int margin) {
  if (y > kStreetTop - margin || y < 44 + margin / 2) return false;
  for (const MapArtPlot& p : plots) {
    // The box is centred 12 px below the map point because the pad reaches further down than up.
    // At the trees' margin of 14 it keeps 88 px to each side and 70 px up and down.
    if (std::abs(x - p.x) < 74 + margin && std::abs(y - p.y - 12) < 56 + margin) return false;
    for (size_t i = 0; i + 1 < p.path.size(); ++i)
      if (DistanceToSegment2(x, y, p.path[i].first, p.path[i].second, p.path[i + 1].first, p.path[i + 1].second) <
          (10 + margin) * (10 + margin))
        return false;
  }
  return true;
}

}  // namespace

// Reads the text in one pass, gathering a section's keys until the next header or the end of the
// text turns them into a plot.
std::vector<MapArtPlot> MapArt_ParsePlots(const std::string& text) {
  std::vector<MapArtPlot> plots;
  std::istringstream in(text);
  std::string line;
  std::map<std::string, int> keys;
  bool inPlot = false;
  auto flush = [&]() {
    // Looking up a missing key gives 0, so a section without a map point and one with 0 are
    // dropped by the same test.
    if (inPlot && keys["XMAP"] > 0 && keys["YMAP"] > 0) {
      MapArtPlot p;
      p.x = keys["XMAP"];
      p.y = keys["YMAP"];
      // The path ends at the first number that lacks its x or y: with points 1, 2 and 4 given,
      // only 1 and 2 are kept.
      for (int k = 1; keys.count("XPATH" + std::to_string(k)) && keys.count("YPATH" + std::to_string(k)); ++k)
        p.path.push_back({keys["XPATH" + std::to_string(k)], keys["YPATH" + std::to_string(k)]});
      plots.push_back(p);
    }
    // Emptied even when no plot was made, or an old section's path points would leak into the next
    // plot.
    keys.clear();
  };
  while (std::getline(in, line)) {
    // The plot file is read in binary, so a CR may still end the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      flush();
      // "[Plot 3]" gives "Plot 3"; without a closing bracket the rest of the line is the name.
      std::string name = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      // The space after PLOT is part of the test, so a section such as "[Plots]" does not count.
      inPlot = name.compare(0, 5, "PLOT ") == 0;
      continue;
    }
    const size_t eq = line.find('=');
    if (!inPlot || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    keys[key] = std::atoi(line.c_str() + eq + 1);
  }
  // The last section has no header after it to close it.
  flush();
  return plots;
}

// Paints from back to front, each layer over the ones before, so the order of the steps decides
// what hides what.
void MapArt_DrawGround(ArtCanvas& c, const std::vector<MapArtPlot>& plots, MapArtTheme theme) {
  const Palette pal = PaletteOf(theme);
  c.Clear(pal.grass);
  // Darker patches and tufts over the grass.
  for (int y = 48; y < c.H(); y += 22)
    for (int x = (y / 22 % 2) * 11; x < c.W(); x += 22) {
      // The hash picks a third of the spots for patches and a third for tufts, leaves the rest
      // bare, and shifts each by up to 13 px to hide the grid.
      const uint32_t h = Spot(x, y);
      const int tx = x + int(h % 14), ty = y + int((h >> 4) % 14);
      if (h % 3 == 0) c.Ellipse(tx, ty, 6 + int(h >> 8) % 8, 3 + int(h >> 12) % 3, pal.grassDark);
      else if (h % 3 == 1) {
        c.Line(tx, ty, tx - 2, ty - 4, 1, pal.grassDark);
        c.Line(tx + 2, ty, tx + 3, ty - 4, 1, pal.grassDark);
      }
    }
  // The side roads the trucks take, carried on to the plot they serve, kerbs first so crossing
  // roads join; then the street they leave from.
  for (int pass = 0; pass < 2; ++pass)
    for (const MapArtPlot& p : plots) {
      std::vector<std::pair<int, int>> way = p.path;
      // The added point lies inside the pad, which is painted later and hides the road's end. A
      // plot without a path has just this one point and so gets no road.
      way.push_back({p.x, p.y + 40});
      for (size_t i = 0; i + 1 < way.size(); ++i)
        c.Line(way[i].first, way[i].second, way[i + 1].first, way[i + 1].second, pass == 0 ? 19 : 15,
               pass == 0 ? pal.kerb : pal.road);
    }
  // The road goes over a kerb 3 px larger above and below, and both cover the lower ends of the
  // side roads.
  c.Rect(0, kStreetTop - 3, c.W(), kStreetBottom + 3, pal.kerb);
  c.Rect(0, kStreetTop, c.W(), kStreetBottom, pal.road);
  for (int x = 8; x < c.W(); x += 36) c.Rect(x, (kStreetTop + kStreetBottom) / 2 - 1, x + 18, (kStreetTop + kStreetBottom) / 2 + 1, pal.dash);
  c.Rect(0, kStreetBottom + 3, c.W(), c.H(), pal.grassDark);
  // A pad under each plot, where its building stands.
  for (const MapArtPlot& p : plots) {
    c.Rect(p.x - 68, p.y - 34, p.x + 68, p.y + 60, pal.padEdge);
    c.Rect(p.x - 66, p.y - 32, p.x + 66, p.y + 58, pal.pad);
  }
  // Trees where nothing else stands.
  for (int y = 60; y < kStreetTop; y += 37)
    for (int x = 20; x < c.W() - 10; x += 41) {
      // The factors give trees other hash values than the grass details have on their own grid.
      const uint32_t h = Spot(x * 3, y * 5);
      const int tx = x + int(h % 20) - 10, ty = y + int((h >> 5) % 16) - 8;
      // The shifted position is the one tested, since a spot clear on the grid may move onto a
      // road.
      if (h % 4 == 0 || !Clear(tx, ty, plots, 14)) continue;
      c.Rect(tx - 2, ty, tx + 2, ty + 8, pal.trunk);
      c.Disc(tx, ty - 3, 9, pal.leaf);
      c.Disc(tx - 3, ty - 6, 4, Art_Mix(pal.leaf, pal.grass, 50));
    }
  if (theme == MapArtTheme::Night)
    for (int x = 40; x < c.W(); x += 160) {
      // Posts stand from 30 to 3 px above the road, ending where the kerb begins.
      c.Rect(x, kStreetTop - 30, x + 2, kStreetTop - 3, ArtRgb{90, 90, 100});
      c.Disc(x + 1, kStreetTop - 32, 4, ArtRgb{255, 230, 140});
    }
}

namespace {

// A cover cut-out stands in front of what walks behind it: a clump of trees, in the ground's own
// colours, on the key.
void DrawCoverTrees(ArtCanvas& c, int frame, MapArtTheme theme) {
  const Palette pal = PaletteOf(theme);
  c.Clear(kArtKey);
  // Even frames get two trees, odd frames three.
  const int count = 2 + frame % 2;
  for (int i = 0; i < count; ++i) {
    const uint32_t h = Spot(frame * 7 + i * 13, i * 5 + 3);
    // On a 120x120 canvas with three trees the radius is min(30, 40) = 30 and the centres lie near
    // x = 20, 60 and 100, so the crowns overlap into one clump.
    const int r = std::min(c.W() / (count + 1), c.H() / 3);
    const int tx = c.W() * (2 * i + 1) / (2 * count) + int(h % 7) - 3;
    const int ty = c.H() - r - 8 - int((h >> 4) % 6);
    c.Rect(tx - 2, ty + r / 2, tx + 3, c.H() - 2, pal.trunk);
    c.Disc(tx, ty, r, pal.leaf);
    c.Disc(tx - r / 3, ty - r / 3, std::max(2, r / 2), Art_Mix(pal.leaf, pal.grass, 50));
  }
}

}  // namespace

bool MapArt_DrawSet(ArtCanvas& c, const std::string& set, int frame, const std::string& plotsFolder) {
  std::string file;
  MapArtTheme theme = MapArtTheme::Normal;
  // Cut-outs need no plot file, so they are settled before any path is built. A name holding both
  // SNOW and NIGHT gets the snow look.
  if (set.compare(0, 13, "MAPS_CUTOUTS_") == 0 || set.compare(0, 14, "TITLE_CUTOUTS_") == 0) {
    const bool snow = set.find("SNOW") != std::string::npos, night = set.find("NIGHT") != std::string::npos;
    DrawCoverTrees(c, frame, snow ? MapArtTheme::Snow : night ? MapArtTheme::Night : MapArtTheme::Normal);
    return true;
  }
  if (set == "MAPS_BACKGROUNDS" && frame >= 1 && frame <= 99) {
    // Two digits in the file name: frame 7 reads PLOTS07.FIF.
    file = std::string("PLOTS") + (frame < 10 ? "0" : "") + std::to_string(frame) + ".FIF";
  } else if (set == "TITLE_SCREENS" && frame >= 1 && frame <= 3) {
    file = "TITLE.FIF";
    theme = frame == 2 ? MapArtTheme::Snow : frame == 3 ? MapArtTheme::Night : MapArtTheme::Normal;
  } else {
    return false;
  }
  std::ifstream in(plotsFolder + "/" + file, std::ios::binary);
  // Leaves before anything is drawn, so the canvas is untouched on failure. An empty file is no
  // failure: it gives bare ground without plots.
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  MapArt_DrawGround(c, MapArt_ParsePlots(text.str()), theme);
  return true;
}
