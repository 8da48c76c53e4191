// The bottom bar's tabs: each tab's header in its three looks and the board its menus stand on, in
// the tab's own colour so a header and its board read as one folder tab; and the top bar's icons.
#pragma once

#include <string>

#include "ContentArtCanvas.h"

// Draws frame n of a bar tab set or of the top bar's icons; false when the name is not one drawn here.
bool BarArt_DrawSet(ArtCanvas& canvas, const std::string& set, int frame);
