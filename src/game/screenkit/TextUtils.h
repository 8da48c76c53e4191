// Text drawn onto the engine's two pages or into images through the game's text renderer, and the
// transparent text image whose see-through parts follow the text's brightness.
#pragma once

#include "base/platform/WinTypes.h"
#include "devices/display/ImageKit.h"  // RGBQUAD
#include "game/screenkit/FenFontInfo.h"

class CDirectSurf;
class CImage;
class CxImage;


// Plain text in a rectangle with the Win32-style format bits and a pixel size; shadow (2, 2) on
// pages, (1, 1) in images; top switches vertical centring off. False for a null or empty text, a
// null font name or (image forms) a null image; a target without surface is skipped.
bool Utils_DrawTextToPages(const char* text, const char* font, int size, RGBQUAD colour, unsigned format,
                           const RECT* rect, bool shadow, bool top);
// The work page only.
bool Utils_DrawTextToPagesIncludingSysMemCopy(const char* text, const char* font, int size, RGBQUAD colour,
                                              unsigned format, const RECT* rect, bool shadow, bool top);
bool Utils_DrawTextToImage(CImage* image, const char* text, const char* font, int size, RGBQUAD colour,
                           unsigned format, const RECT* rect, bool shadow, bool top);
bool Utils_DrawTextToImageIncludingSysMemCopy(CImage* image, const char* text, const char* font, int size,
                                              RGBQUAD colour, unsigned format, const RECT* rect, bool shadow,
                                              bool top);

// The renderer's own text with every setting given; pages: the work page, then the back page,
// false when a page has no surface.
bool Utils_DrawFenTextToPages(const char* text, const RECT* rect, const char* font, int size1, int size2,
                              DWORD colour, BYTE opacity, int shadowX, int shadowY, DWORD shadowColour,
                              BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing);
bool Utils_DrawFenTextToPages(const char* text, const RECT* rect, const FenFontInfo_struct* settings, int charSpacing);
// Into an image's surface: false when the image has no surface; a null image draws nowhere (true).
bool Utils_DrawFenTextToImage(CImage* image, const char* text, const RECT* rect, const char* font, int size1,
                              int size2, DWORD colour, BYTE opacity, int shadowX, int shadowY, DWORD shadowColour,
                              BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing);
bool Utils_DrawFenTextToImage(CImage* image, const char* text, const RECT* rect, const FenFontInfo_struct* settings,
                              int charSpacing);
// The renderer's drawing onto a surface or into a kit image (colours 0x00RRGGBB).
bool FenDrawText(CDirectSurf* surface, const char* text, int left, int top, int right, int bottom, const char* font,
                 int size1, int size2, DWORD colour, BYTE opacity, int shadowX, int shadowY, DWORD shadowColour,
                 BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing);
bool FenDrawText(CxImage* image, const char* text, int left, int top, int right, int bottom, const char* font,
                 int size1, int size2, DWORD colour, BYTE opacity, int shadowX, int shadowY, DWORD shadowColour,
                 BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing);

// The text in its own colours and shadow over the whole image, the image see-through wherever a
// white rendering of the text is dark. False for a null text, image or settings, an image without
// surface, or when the work surface cannot be made.
bool Utils_DrawFenTextToTransparentImage(const char* text, CImage* image, const FenFontInfo_struct* settings);
// Up to three texts (a null one is skipped), each in its own rectangle with its own layout bits.
bool Utils_DrawFenLeftMidRightTextToTransparentImage(const char* left, const char* mid, const char* right,
                                                     const RECT* leftRect, const RECT* midRect, const RECT* rightRect,
                                                     unsigned leftFlags, unsigned midFlags, unsigned rightFlags,
                                                     CImage* image, const FenFontInfo_struct* settings);
