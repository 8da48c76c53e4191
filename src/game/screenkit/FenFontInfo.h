// FenFontInfo_struct: one text look (font, sizes, colours, shadow, format flags) handed around as a
// whole, and drawing a text with it into an image or onto the engine's pages.
#pragma once

#include "base/platform/WinTypes.h"

class CImage;

struct FenFontInfo_struct {
  char szFontName[32];
  int nSize1;           // the text layer's first size value (26.6 fixed point)
  int nSize2;           // its second size value
  DWORD dwColor;        // red in the low byte
  int nOpacity;
  int nShadowDx, nShadowDy;
  DWORD dwShadowColor;
  int nShadowOpacity;
  DWORD dwFormat;
};
static_assert(sizeof(FenFontInfo_struct) == 68, "the font record is 68 bytes");

// Fills the record, the name cut to fit.
void FenFontInfo_Set(FenFontInfo_struct& info, const char* fontName, int size1, int size2, DWORD colour, int opacity,
                     int shadowDx, int shadowDy, DWORD shadowColour, int shadowOpacity, DWORD format);

// The text inside the rectangle of the image's surface, line spacing 0; false for a null record,
// an image without a surface or a text the layer cannot draw.
bool Utils_DrawFenTextToImage(CImage* image, const char* text, const RECT& rect, const FenFontInfo_struct* info,
                              int charSpacing);
