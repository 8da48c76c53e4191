// The title screen's logo pictures: the game's name with the light bulb that hangs below it, dark
// until the logo lights, the subtitle's words that fly in, and the bulb's flicker; and the titles of
// the endless picker, the travel map and the globe.
#pragma once

#include <string>

#include "ContentArtCanvas.h"

// Draws frame n of a title logo set; false when the name is not one drawn here.
bool TitleArt_DrawSet(ArtCanvas& canvas, const std::string& set, int frame);
