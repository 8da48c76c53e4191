// Tab headers and boards. The game writes each resource tab's title and number into its header
// frames in white, so the headers stay mid-dark; the board (frame 1) lies under every menu of its
// tab, so it carries no words, only a framed panel where the menu's plate goes.
#include "ContentArtBar.h"

#include <cstring>

namespace {

struct TabColour {
  const char* set;
  ArtRgb colour;
};
constexpr TabColour kTabs[] = {
    {"GAME_BAR_TABS_MONEY", {52, 128, 112}},   {"GAME_BAR_TABS_WORKERS", {112, 108, 56}},
    {"GAME_BAR_TABS_MATERIALS", {124, 72, 84}}, {"GAME_BAR_TABS_TECHS", {68, 100, 140}},
    {"GAME_BAR_TABS_PLOT", {58, 96, 108}},
};
constexpr ArtRgb kWhite{255, 255, 255};

// The tab of a set, its clean twin included; null for any other set.
const TabColour* TabOf(const std::string& set) {
  for (const TabColour& tab : kTabs) {
    const size_t n = std::strlen(tab.set);
    if (set.compare(0, n, tab.set) == 0 && (set.size() == n || set.compare(n, std::string::npos, "_CLEAN") == 0))
      return &tab;
  }
  return nullptr;
}

// Frame 1: the board, stamped across the screen's foot; the menu's plate covers (11, 13)-(1013, 133).
void Board(ArtCanvas& c, ArtRgb colour) {
  c.Clear(colour);
  c.Rect(0, 0, c.W(), 3, Art_Mix(colour, kWhite, 35));
  c.Frame(8, 10, c.W() - 8, c.H() - 2, 3, Art_Shade(colour, 70));
  c.Rect(11, 13, c.W() - 11, c.H() - 5, Art_Mix(colour, kWhite, 8));
}

// Frames 2-4: the header as a tab with rounded top corners (the key), normal, under the mouse
// (lighter) and current (a bright rim on top, as if lifted).
void Header(ArtCanvas& c, ArtRgb colour, int frame) {
  c.Clear(kArtKey);
  const ArtRgb body = frame == 3 ? Art_Mix(colour, kWhite, 25) : colour;
  const int r = 8, w = c.W(), h = c.H();
  c.Rect(r, 0, w - r, h, body);
  c.Rect(0, r, w, h, body);
  c.Disc(r, r, r, body);
  c.Disc(w - 1 - r, r, r, body);
  c.Rect(0, h - 2, w, h, Art_Shade(colour, 70));
  if (frame == 4) {
    c.Rect(r, 0, w - r, 3, Art_Mix(colour, kWhite, 60));
    c.Rect(0, h - 2, w, h, body);  // open at the foot: it joins its board
  }
}

}  // namespace

bool BarArt_DrawSet(ArtCanvas& c, const std::string& set, int frame) {
  const TabColour* tab = TabOf(set);
  if (!tab) return false;
  const bool lot = std::strcmp(tab->set, "GAME_BAR_TABS_PLOT") == 0;
  if (frame == 1 && set == tab->set) {
    Board(c, tab->colour);
  } else if (lot) {
    // The lot tab's header stands at the screen's left edge, under the money tab's header, which
    // covers all of it but a sliver and that header's cut corners: anything drawn there would peek
    // out beside the money tab, so it is the key throughout.
    c.Clear(kArtKey);
  } else {
    Header(c, tab->colour, frame);
  }
  return true;
}
