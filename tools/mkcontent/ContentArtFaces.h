// The talking characters as simple faces: fifteen advisors, the travel guide and the worker, each
// with its own hair, skin, clothes and trimmings, in five moods (normal, looking aside, happy,
// concerned, surprised) and a blink twin with the eyes closed.
#pragma once

#include <string>

#include "ContentArtCanvas.h"

// Draws face `mood` (0..4) of a character set ("GAME_PEOPLE_MAYOR07", "GAME_PEOPLE_WORKER_BLINKS");
// false when the name is not a character set.
bool FaceArt_DrawSet(ArtCanvas& canvas, const std::string& set, int mood);
