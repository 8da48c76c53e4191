// The image lines the content builder makes itself rather than reading them from the table: the
// building pictures sized from the game's building table, and the screens' full pictures.
#pragma once

#include <vector>

#include "ContentTables.h"

// One line per set: the NORMAL theme's sets MAPS_HOUSES_NORMAL_HOUSE<n>[_KIND] (archive folders
// MAPS/HOUSES/NORMAL/HOUSE<n>[/KIND], read by the themed loader by path) and the common paint,
// glow, upgrade and saver sets of houses 1-6.
std::vector<ContentImageLine> HouseImages_Lines();

// The screens' full pictures, one JPEG item each (PLAY/SCREENS/PLAY.JPG, the picture "Play").
std::vector<ContentImageLine> ScreenPictures_Lines();

// The mail reader's zooming envelope and check, one line per frame as each frame is larger.
std::vector<ContentImageLine> MailZoom_Lines();
