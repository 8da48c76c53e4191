// The text and glyph layout every number display shares, whether its glyphs are sprites or stamps
// painted into the background: the number's text with its markers, each character's glyph frame
// and width, and where each glyph goes from the anchor.
#pragma once

#include <cstddef>
#include <cstring>

#include "base/platform/WinTypes.h"
#include "game/screenkit/SpriteNum.h"

class CImageSet;

// The value as text: grouped by commas, blank-padded to the width when zero-filled, or plain.
void NumberGlyphs_Text(char* out, size_t room, LONGLONG value, DWORD flags, int width);
// Appends 'S' and puts 'P' in front as the flags ask.
void NumberGlyphs_AddSymbols(char* text, size_t room, DWORD flags);

struct SNumberGlyphs {
  const CImageSet* set = nullptr;
  int spacing = 0;
  int commaFrame = kSpriteNumCommaFrame;
  int suffixFrame = kSpriteNumSuffixFrame;
  int prefixFrame = kSpriteNumPrefixFrame;
  char separator = ',';  // the character the comma frame stands for

  // A digit its own frame, ' ' the '0' frame, the separator, 'S' and 'P' their frames; -1 else.
  int FrameOf(char c) const;
  // The glyph's width plus the spacing (a missing frame counts the spacing only, any other
  // character frame 0's width); 0 without a set or its frame 0.
  int CharWidth(char c) const;
  int StringWidth(const char* text) const;

  // Calls place(index, x, frame, shown) for each character in turn: the first glyph on the anchor,
  // centred on it (flag 8) or ending on it (flag 2), each next one half a glyph on from the last.
  // A blank counts as '0'; leading zeros are not shown unless showZeros; flag 4 shows nothing.
  template <class Place>
  void Layout(const char* text, int anchorX, DWORD flags, bool showZeros, Place place) const {
    const int n = int(std::strlen(text));
    if (n == 0) return;
    const int total = StringWidth(text);
    int x = anchorX;
    if (flags & kSpriteNumCentred)
      x = x - total / 2 + CharWidth(text[0]) / 2;
    else if (flags & kSpriteNumRight)
      x = x - total + CharWidth(text[n - 1]);
    bool leading = true;
    for (int i = 0; i < n; ++i) {
      const char c = text[i] == ' ' ? '0' : text[i];
      if (c != '0') leading = false;
      const bool shown = !((leading && !showZeros) || (flags & kSpriteNumHidden));
      if (!place(i, x, FrameOf(c), shown)) return;
      x += CharWidth(text[i]) / 2 + (i + 1 < n ? CharWidth(text[i + 1]) / 2 : 0);
    }
  }
};
