// The ground under the town: grass, a main street along the bottom, the side roads the trucks
// drive up to each plot, and a pad under each plot, all taken from the map's plot file so the
// pictures agree with where the game puts its buildings.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ContentArtCanvas.h"

struct MapArtPlot {
  int x = 0, y = 0;                          // the plot's map point
  std::vector<std::pair<int, int>> path;     // the truck's way in, from the road to the plot
};

// The plots of a plot file's text ("[Plot n]" sections with xMap, yMap, xPath1, yPath1 ...);
// sections without a map point (none, or 0) are left out, as the game skips them.
std::vector<MapArtPlot> MapArt_ParsePlots(const std::string& text);

enum class MapArtTheme { Normal, Snow, Night };

// Draws the whole ground over the canvas.
void MapArt_DrawGround(ArtCanvas& canvas, const std::vector<MapArtPlot>& plots, MapArtTheme theme);

// Draws a map background ("MAPS_BACKGROUNDS" frame n from MAPS/PLOTS/PLOTS0n.FIF) or a title
// ground ("TITLE_SCREENS" 1-3 from MAPS/PLOTS/TITLE.FIF in the Normal, Snow and Night looks),
// reading the plot file below plotsFolder; false for other sets or when the file cannot be read.
bool MapArt_DrawSet(ArtCanvas& canvas, const std::string& set, int frame, const std::string& plotsFolder);
