// The title town's own readers of its plot file and its layout file. Whatever a file holds, the
// result keeps to the town's bounds: at most 24 plots and 24 decorations, at most 32 route points
// per plot, counts only for models 0..48 and never negative.
#pragma once

#include <cstddef>

#include "game/frontend/TitleMapMgr.h"

class CFenInfo;

struct STitleFilePlot {
  int x = 0, y = 0, prime = 0;
  int numPath = 0;
  STitlePoint path[kTitleMaxPathPoints] = {};
};

struct STitleFileSprite {
  int x = -999, y = -999, z = 0;
  char image[128] = {};
  char ani[128] = {};
};

struct STitlePlotsFile {
  // Every plot the file lists (up to 24), refused ones included: the manager skips those.
  int numPlots = 0;
  STitleFilePlot plots[kTitleMaxPlots];
  int numSprites = 0;
  STitleFileSprite sprites[kTitleMaxSprites];
};

struct STitleLayoutFile {
  int playerCounts[kTitleMaxModel + 1] = {};
  int gameCounts[kTitleMaxModel + 1] = {};
};

void TitleMapFiles_ReadPlots(const CFenInfo& info, STitlePlotsFile& out);
void TitleMapFiles_ReadLayout(const CFenInfo& info, STitleLayoutFile& out);
// The same from a file's text; false (and an empty result) when the text does not parse.
bool TitleMapFiles_ParsePlots(const char* text, size_t size, STitlePlotsFile& out);
bool TitleMapFiles_ParseLayout(const char* text, size_t size, STitleLayoutFile& out);
