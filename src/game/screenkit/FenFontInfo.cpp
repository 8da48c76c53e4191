// A text look as one record, and drawing with it into an image.
#include "game/screenkit/FenFontInfo.h"

#include <cstdio>

#include "framework/FenText.h"
#include "game/app/GameText.h"
#include "vex/Image.h"

// Packs a text look into one record and later unpacks it into a single text-layer draw call.
// FenFontInfo_Set resets the whole record before filling it, so nothing of an earlier look
// remains, and a null font name becomes an empty one. Utils_DrawFenTextToImage only reads the
// record, so one look can serve many draws.
void FenFontInfo_Set(FenFontInfo_struct& info, const char* fontName, int size1, int size2, DWORD colour, int opacity,
                     int shadowDx, int shadowDy, DWORD shadowColour, int shadowOpacity, DWORD format) {
  info = FenFontInfo_struct{};
  std::snprintf(info.szFontName, sizeof info.szFontName, "%s", fontName ? fontName : "");
  info.nSize1 = size1;
  info.nSize2 = size2;
  info.dwColor = colour;
  info.nOpacity = opacity;
  info.nShadowDx = shadowDx;
  info.nShadowDy = shadowDy;
  info.dwShadowColor = shadowColour;
  info.nShadowOpacity = shadowOpacity;
  info.dwFormat = format;
}

bool Utils_DrawFenTextToImage(CImage* image, const char* text, const RECT& rect, const FenFontInfo_struct* info,
                              int charSpacing) {
  if (!info || !image || !image->GetSurface() || !text) return false;
  int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  // Both opacities are cut to their low byte here, so they must lie in 0 to 255: 256 would be
  // passed as 0.
  return g_FenText.Draw(image->GetSurface(), text, l, t, r, b, info->szFontName, info->nSize1, info->nSize2,
                        info->dwColor, BYTE(info->nOpacity), info->nShadowDx, info->nShadowDy, info->dwShadowColor,
                        BYTE(info->nShadowOpacity), 0, info->dwFormat, charSpacing);
}
