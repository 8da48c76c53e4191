// A player's name drawn inside its box: the largest text size, down to a floor, at which the name
// stays on one line within the box's width.
#pragma once

// The size (the renderer's size units, as size2 of the text calls) from size down to smallest in
// steps of 50 at which text fits width pixels on one line with the font and character spacing; smallest when even that
// is too wide, size for an empty text or when nothing can be measured.
int NameFit_Size(const char* text, const char* font, int size, int smallest, int width, int charSpacing = 0);
// Whether text fits width pixels on one line at that size (true when nothing can be measured).
bool NameFit_Fits(const char* text, const char* font, int size, int width, int charSpacing = 0);
