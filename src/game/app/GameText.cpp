// The game's text registry and drawing a text onto the engine's work and back pages.
#include "game/app/GameText.h"

#include "framework/FenText.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

CFenText g_FenText;

bool Utils_DrawFenTextToPages(const char* text, const RECT& rect, const char* fontName, int charWidth,
                              int charHeight, DWORD colour, BYTE opacity, int shadowDx, int shadowDy,
                              DWORD shadowColour, BYTE shadowOpacity, int lineSpacing, unsigned flags,
                              int charSpacing) {
  CPageMgr* pages = g_Vex.GetPageMgr();
  if (!text || !pages) return false;
  for (CVirtPage* page : {pages->GetWorkPage(), pages->GetBackPage()}) {
    if (!page || !page->GetSurface()) return false;
    // The layout writes the drawn box back into its rectangle: each page gets a fresh copy.
    int left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    if (!g_FenText.Draw(page->GetSurface(), text, left, top, right, bottom, fontName, charWidth, charHeight, colour,
                        opacity, shadowDx, shadowDy, shadowColour, shadowOpacity, lineSpacing, flags, charSpacing))
      return false;
  }
  return true;
}
