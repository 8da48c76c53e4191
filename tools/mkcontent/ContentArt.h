// Drawn pictures for the image sets that show things rather than words: buildings, plot icons,
// characters' faces, map grounds and effects. Each is made from the set's name and frame number
// with integer drawing only, so the bytes are the same on every machine.
#pragma once

#include "ContentTables.h"
#include "devices/display/ImageWriters.h"

// Draws frame `frame` of the line's set into out (sized from the line) and returns true when the
// set has a drawing rule here; false leaves out untouched for the caller's own look.
bool ContentArt_Draw(const ContentImageLine& line, const ContentFrame& frame, ImageRgba& out);
