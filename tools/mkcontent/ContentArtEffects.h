// Effects, particles and weather as small drawn shapes: explosions and splashes, sparkles, stars,
// flowers, coins, confetti, rain drops, snow flakes, spotlights, firework balls and sparks, the
// fountain, the appeal radius, the job meters and the value gem.
#pragma once

#include <string>

#include "ContentArtCanvas.h"

// Draws frame n of an effect set; false when the name is not one drawn here.
bool EffectArt_DrawSet(ArtCanvas& canvas, const std::string& set, int frame);
