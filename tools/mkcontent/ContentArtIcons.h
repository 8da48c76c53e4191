// Plot icons, badges and requirement icons as symbols: a sign for a lot for sale, an envelope for
// mail, a coin for rent, a hard hat for a worker, a bolt for power, stars for upgrades and so on.
#pragma once

#include <string>

#include "ContentArtCanvas.h"

// Draws frame n of an icon set ("GAME_HOUSES_ICONS_FORSALE_GOLD", "GAME_BAR_ICONS_WORKERS",
// "GAME_HOUSES_ICONS_UPGRADES"); false when the name is not an icon set drawn here.
bool IconArt_DrawSet(ArtCanvas& canvas, const std::string& set, int frame);
