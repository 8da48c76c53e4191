// The game writes each line into a copy of the bubble's frame, inside a text rectangle that starts a
// few pixels in from every edge, so the rounded border stays within that margin and the inside is one
// flat colour: a line of any length reads the same wherever it lands.
#include "ContentArtBubbles.h"

#include <algorithm>

namespace {

struct BubbleLook {
  const char* set;
  ArtRgb fill, edge;
};
// The play bubbles carry white words with a dark shadow; the guide's bubble dark blue words.
constexpr BubbleLook kBubbles[] = {
    {"GAME_BAR_OPP_BUBBLES_SMALL", {38, 62, 102}, {236, 240, 248}},
    {"GAME_BAR_OPP_BUBBLES_LARGE", {38, 62, 102}, {236, 240, 248}},
    {"GAME_BAR_OPP_BUBBLES_WORKER", {86, 62, 36}, {246, 226, 170}},
    {"TRAVEL_BUBBLE", {252, 248, 232}, {40, 72, 130}},
};

void RoundBox(ArtCanvas& c, int x0, int y0, int x1, int y1, int r, ArtRgb colour) {
  c.Rect(x0 + r, y0, x1 - r, y1, colour);
  c.Rect(x0, y0 + r, x1, y1 - r, colour);
  c.Disc(x0 + r, y0 + r, r, colour);
  c.Disc(x1 - 1 - r, y0 + r, r, colour);
  c.Disc(x0 + r, y1 - 1 - r, r, colour);
  c.Disc(x1 - 1 - r, y1 - 1 - r, r, colour);
}

}  // namespace

bool BubbleArt_DrawSet(ArtCanvas& c, const std::string& set, int /*frame*/) {
  const BubbleLook* look = nullptr;
  for (const BubbleLook& b : kBubbles)
    if (set == b.set) look = &b;
  if (!look) return false;
  const int w = c.W(), h = c.H(), r = std::min(12, std::min(w, h) / 4), edge = 3;
  c.Clear(kArtKey);
  RoundBox(c, 0, 0, w, h, r, look->edge);
  RoundBox(c, edge, edge, w - edge, h - edge, std::max(1, r - edge), look->fill);
  return true;
}
