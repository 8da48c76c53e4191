// Speech bubbles: rounded boxes the talk is written into, dark for the advisor's and the worker's
// white words, light for the globe guide's dark blue ones.
#pragma once

#include <string>

#include "ContentArtCanvas.h"

// Draws frame n of a bubble set; false when the name is not a bubble's.
bool BubbleArt_DrawSet(ArtCanvas& canvas, const std::string& set, int frame);
