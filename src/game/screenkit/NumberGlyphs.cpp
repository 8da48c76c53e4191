// The number displays' shared text and glyph measures.
#include "game/screenkit/NumberGlyphs.h"

#include <cinttypes>
#include <cstdio>

#include "base/fen/Utils.h"
#include "vex/Image.h"
#include "vex/ImageSet.h"

// Commas win when both flags are set, and a failed grouping gives an empty text. Zero fill pads
// with blanks: 42 at width 5 becomes three blanks and 42, and Layout later shows a blank as the
// '0' glyph.
void NumberGlyphs_Text(char* out, size_t room, LONGLONG value, DWORD flags, int width) {
  if (flags & kSpriteNumCommas) {
    if (!Utils_FormatNumberStringWithCommas64(out, room, value, ",")) out[0] = 0;
  } else if ((flags & kSpriteNumZeroFill) && width > 0) {
    std::snprintf(out, room, "%*" PRId64, width, int64_t(value));
  } else {
    std::snprintf(out, room, "%" PRId64, int64_t(value));
  }
}

// A symbol without room for itself and the terminator is left out. 'S' goes on first so that the
// shift for 'P' moves it too: 12 becomes 12S, then P12S, but a buffer of 4 stops at 12S.
void NumberGlyphs_AddSymbols(char* text, size_t room, DWORD flags) {
  size_t n = std::strlen(text);
  if ((flags & kSpriteNumSuffix) && n + 1 < room) {
    text[n++] = 'S';
    text[n] = 0;
  }
  if ((flags & kSpriteNumPrefix) && n + 1 < room) {
    std::memmove(text + 1, text, n + 1);
    text[0] = 'P';
  }
}

int SNumberGlyphs::FrameOf(char c) const {
  if (c >= '0' && c <= '9') return c - '0';
  if (c == ' ') return 0;
  if (c == separator) return commaFrame;
  if (c == 'S') return suffixFrame;
  if (c == 'P') return prefixFrame;
  return -1;
}

int SNumberGlyphs::CharWidth(char c) const {
  if (!set || !set->GetImage(0)) return 0;
  const int frame = FrameOf(c);
  const CImage* image = set->GetImage(frame < 0 ? 0 : frame);
  return (image ? image->GetWidth() : 0) + spacing;
}

int SNumberGlyphs::StringWidth(const char* text) const {
  if (!text || !set || !set->GetImage(0)) return 0;
  int total = 0;
  for (const char* p = text; *p; ++p) total += CharWidth(*p);
  return total;
}
