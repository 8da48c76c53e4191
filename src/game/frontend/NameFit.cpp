// Name sizes measured with the game's text renderer, nothing drawn.
#include "game/frontend/NameFit.h"

#include "framework/FenText.h"
#include "game/app/GameText.h"

namespace {

// The width of text on one line, or -1 when the renderer cannot measure it.
int Width(const char* text, const char* font, int size, int charSpacing) {
  int left = 0, top = 0, right = 100000, bottom = 1000;
  const unsigned flags = FENTEXT_LEFT | FENTEXT_TOP | FENTEXT_NO_WRAP | FENTEXT_RETURN_RECT;
  if (!g_FenText.Draw(nullptr, nullptr, nullptr, text, left, top, right, bottom, font, 0, size, 0, 255, 0, 0, 0, 0, 0,
                      flags, charSpacing))
    return -1;
  return right >= left ? right - left : 0;
}

}  // namespace

bool NameFit_Fits(const char* text, const char* font, int size, int width, int charSpacing) {
  if (!text || !*text) return true;
  // Without a font to measure with nothing is refused: the name is drawn as it comes.
  const int w = Width(text, font, size, charSpacing);
  return w < 0 || w <= width;
}

int NameFit_Size(const char* text, const char* font, int size, int smallest, int width, int charSpacing) {
  if (!text || !*text || Width(text, font, size, charSpacing) < 0) return size;
  for (int s = size; s > smallest; s -= 50)
    if (NameFit_Fits(text, font, s, width, charSpacing)) return s;
  return smallest;
}
