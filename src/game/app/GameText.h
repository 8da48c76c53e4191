// The game's one text registry and the helper that draws a text onto both engine pages.
#pragma once

#include "base/platform/WinTypes.h"

class CFenText;

// Started by the game manager after the font library, ended before it.
extern CFenText g_FenText;

// Draws the text into the rectangle on the engine's work page, then on its back page, with
// g_FenText; false when a page has no surface or the text cannot be drawn.
bool Utils_DrawFenTextToPages(const char* text, const RECT& rect, const char* fontName, int charWidth,
                              int charHeight, DWORD colour, BYTE opacity, int shadowDx, int shadowDy,
                              DWORD shadowColour, BYTE shadowOpacity, int lineSpacing, unsigned flags,
                              int charSpacing);
