// Tab headers and boards. The game writes each resource tab's title and number into its header
// frames in white, so the headers stay mid-dark; the board (frame 1) lies under every menu of its
// tab, so it carries no words, only a framed panel where the menu's plate goes.
#include "ContentArtBar.h"

#include <algorithm>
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

// The top bar's icons, by frame: 2-4 the appeal face (good, even, poor), 5-6 a goal's check box
// (not met, met), 7 the deadline's clock, 9 the goals' target, 10 the power's bolt.
void TopBarIcon(ArtCanvas& c, int frame) {
  constexpr ArtRgb kInk{40, 36, 36};
  const int w = c.W(), h = c.H(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
  c.Clear(kArtKey);
  if (frame >= 2 && frame <= 4) {
    c.Disc(cx, cy, r, kInk);
    c.Disc(cx, cy, r - 1, frame == 2 ? ArtRgb{250, 214, 60} : frame == 3 ? ArtRgb{236, 200, 90} : ArtRgb{240, 150, 70});
    c.Disc(cx - r / 3, cy - r / 4, 1, kInk);
    c.Disc(cx + r / 3, cy - r / 4, 1, kInk);
    const int my = cy + r / 3, bend = frame == 2 ? 2 : frame == 4 ? -2 : 0;
    c.Line(cx - r / 2, my - bend / 2, cx, my + bend, 1, kInk);
    c.Line(cx, my + bend, cx + r / 2, my - bend / 2, 1, kInk);
  } else if (frame == 5 || frame == 6) {
    c.Rect(0, 0, w, h, kInk);
    c.Rect(1, 1, w - 1, h - 1, ArtRgb{250, 250, 250});
    if (frame == 6) {
      c.Line(2, h / 2, w / 2 - 1, h - 3, 1, ArtRgb{30, 150, 50});
      c.Line(w / 2 - 1, h - 3, w - 2, 2, 1, ArtRgb{30, 150, 50});
    }
  } else if (frame == 7) {
    c.Disc(cx, cy, r, kInk);
    c.Disc(cx, cy, r - 2, ArtRgb{250, 250, 245});
    c.Line(cx, cy, cx, cy - r + 4, 2, kInk);
    c.Line(cx, cy, cx + r / 2, cy, 2, kInk);
  } else if (frame == 9) {
    c.Disc(cx, cy, r, ArtRgb{210, 40, 40});
    c.Disc(cx, cy, r * 2 / 3, ArtRgb{250, 250, 250});
    c.Disc(cx, cy, r / 3, ArtRgb{210, 40, 40});
  } else {
    c.Polygon({{cx + 3, 1}, {cx - 6, cy + 2}, {cx, cy + 2}, {cx - 3, h - 2}, {cx + 6, cy - 2}, {cx, cy - 2}},
              ArtRgb{255, 220, 40});
  }
}

}  // namespace

bool BarArt_DrawSet(ArtCanvas& c, const std::string& set, int frame) {
  if (set == "GAME_TOPBAR_ICONS") {
    TopBarIcon(c, frame);
    return true;
  }
  if (set == "GAME_BAR_MENUS_HOUSE") {
    // Every house menu stamps this frame at one fixed place on its plate, across two of its action
    // buttons whatever the menu holds: anything drawn there reads as a stray block behind them.
    c.Clear(kArtKey);
    return true;
  }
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
