// The town's buildings drawn as their kind, at any picture size: houses by size with walls, roof,
// door and windows; shops with awnings; parks with trees and paths; services, industry and power
// plants; and the job pictures built from them (construction, demolition, restoration, paint,
// landscaping, glows, animations, power on and off).
#pragma once

#include "ContentArtCanvas.h"

// How one picture of a building shows it.
struct BuildingLook {
  bool playerOwned = false;  // a small pennant in the front corner
  bool rundown = false;      // faded, cracked, boarded windows, weeds
  bool dark = false;         // the blackout picture: every colour dimmed
  bool hasWall = false;      // wall overrides the default wall colour (paint)
  ArtRgb wall;
  int phase = 0;             // animation step: turbine blades, chimney smoke, lights
  bool powered = true;       // a power plant running (off: still and grey)
};

// Draws the model (0 the empty lot .. 48) over the key, filling the canvas with its picture.
void BuildingArt_Draw(ArtCanvas& canvas, int model, const BuildingLook& look);

// The wall colour of a paint code 1..6 (red, orange, green, blue, purple, pink).
ArtRgb BuildingArt_PaintColour(int code);

// Draws frame n of a named building set ("MAPS_HOUSES_NORMAL_HOUSE3_CONSTRUCT",
// "GAME_HOUSES_MODELS_COMMON_HOUSE2_PAINT", "GAME_BAR_HOUSES_MODELS_HOUSE7", "TITLE_HOUSE");
// false when the name is not a building set.
bool BuildingArt_DrawSet(ArtCanvas& canvas, const std::string& set, int frame);
