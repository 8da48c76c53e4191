// Symbols drawn around a centre at a radius, so one drawing serves the 16-pixel requirement icons,
// the 32-pixel badges and the 48-pixel plot icons, and the pop-in frames only change the radius.
#include "ContentArtIcons.h"

#include <algorithm>
#include <cstring>

namespace {

// Draws requirement icons, plot badges, arrows, counters and mail pictures from a set's name and a
// frame number. The name's prefix chooses between bar and plot icons; special names are handled on
// the way, and the rest go to one lookup that maps a name to a small drawing routine. Those
// routines take a centre and a radius and work in integer fractions of it, often with a lower
// limit so thin parts survive at small sizes. The canvas is cleared to the key first, so whatever
// is not painted stays see-through. Depending on the set, the frame means a count, a state, a turn
// or a step of growth.
constexpr ArtRgb kInk{45, 40, 40};
constexpr ArtRgb kWhite{250, 250, 250};
constexpr ArtRgb kGold{240, 190, 40};
constexpr ArtRgb kGoldDark{180, 130, 20};
constexpr ArtRgb kRed{215, 50, 45};
constexpr ArtRgb kGreen{60, 170, 70};
constexpr ArtRgb kBlue{50, 100, 210};
constexpr ArtRgb kGrey{150, 150, 150};
constexpr ArtRgb kYellow{250, 215, 40};
constexpr ArtRgb kBrown{140, 95, 55};
constexpr ArtRgb kPaper{245, 240, 225};

// The roof's base lies one row below the wall's top, so no gap opens between them. With r = 12 the
// walls span y - 2 to y + 8 and the roof's tip is at y - 12.
void House(ArtCanvas& c, int x, int y, int r, ArtRgb wall, ArtRgb roof) {
  c.Rect(x - r * 2 / 3, y - r / 5, x + r * 2 / 3, y + r * 3 / 4, wall);
  c.Triangle(x - r, y - r / 5 + 1, x + r, y - r / 5 + 1, x, y - r, roof);
  c.Rect(x - r / 6, y + r / 4, x + r / 6 + 1, y + r * 3 / 4, kInk);
}

void Coin(ArtCanvas& c, int x, int y, int r) {
  c.Disc(x, y, r, kGoldDark);
  // The rim is a sixth of the radius but at least a pixel, so small coins keep their dark edge.
  c.Disc(x, y, r - std::max(1, r / 6), kGold);
  // The + 1 makes up for Rect leaving out its far edge, so the bar is centred: r = 16 gives the
  // five columns x - 2 to x + 2.
  c.Rect(x - std::max(1, r / 6), y - r / 2, x + std::max(1, r / 6) + 1, y + r / 2 + 1, kGoldDark);
}

void Envelope(ArtCanvas& c, int x, int y, int r, ArtRgb paper = kPaper) {
  const int w = r, h = r * 2 / 3;
  c.Rect(x - w, y - h, x + w, y + h, kInk);
  c.Rect(x - w + 1, y - h + 1, x + w - 1, y + h - 1, paper);
  // The flap's two lines meet a little below the centre, at y + 2 for r = 15, and start inside the
  // one-pixel border.
  c.Line(x - w + 1, y - h + 1, x, y + h / 4, std::max(1, r / 10), kInk);
  c.Line(x, y + h / 4, x + w - 2, y - h + 1, std::max(1, r / 10), kInk);
}

void Check(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  // Two pixels is the least thickness, so the mark stays readable on the 16-pixel icons. Both
  // strokes share the elbow point, where their round ends close the joint.
  const int t = std::max(2, r / 4);
  c.Line(x - r * 2 / 3, y, x - r / 5, y + r / 2, t, colour);
  c.Line(x - r / 5, y + r / 2, x + r * 2 / 3, y - r / 2, t, colour);
}

void Cross(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  const int t = std::max(2, r / 4);
  c.Line(x - r / 2, y - r / 2, x + r / 2, y + r / 2, t, colour);
  c.Line(x - r / 2, y + r / 2, x + r / 2, y - r / 2, t, colour);
}

void Bolt(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  // Six corners of one zigzag outline, listed in order round the edge; swapping two would make the
  // outline cross itself.
  c.Polygon({{x + r / 4, y - r}, {x - r / 2, y + r / 8}, {x, y + r / 8}, {x - r / 4, y + r}, {x + r / 2, y - r / 6}, {x, y - r / 6}},
            colour);
}

void HardHat(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  // The test describes an ellipse 3r/4 wide to each side and r/2 high, in integers. For r = 12 the
  // limit is 1296, met by dx = 9 (81 * 16) and by dy = -6 (36 * 36), so the rows above -6 draw
  // nothing.
  for (int dy = -r * 2 / 3; dy <= 0; ++dy)
    for (int dx = -r * 3 / 4; dx <= r * 3 / 4; ++dx)
      if (dx * dx * 4 * 4 + dy * dy * 9 * 4 <= r * r * 9) c.Put(x + dx, y + r / 6 + dy, colour);
  // The brim starts on the dome's lowest row and covers it, which hides the seam.
  c.Rect(x - r, y + r / 6, x + r + 1, y + r / 6 + std::max(2, r / 5), Art_Shade(colour, 85));
}

void Wrench(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  c.Line(x - r * 2 / 3, y + r * 2 / 3, x + r / 4, y - r / 4, std::max(2, r / 3), colour);
  c.Disc(x + r / 3, y - r / 3, std::max(2, r / 2), colour);
  // The open jaw is a bite in the key colour. It makes a see-through hole in whatever lies there,
  // so it must come last and needs no background colour.
  c.Disc(x + r / 2, y - r / 2, std::max(1, r / 4), kArtKey);
}

void Document(ArtCanvas& c, int x, int y, int r, ArtRgb seal) {
  c.Rect(x - r * 2 / 3, y - r, x + r * 2 / 3, y + r, kInk);
  c.Rect(x - r * 2 / 3 + 1, y - r + 1, x + r * 2 / 3 - 1, y + r - 1, kPaper);
  // Text lines a third of r apart: y - 8, y - 4 and y for r = 12, which leaves the lower part free
  // for the seal.
  for (int k = 0; k < 3; ++k) c.Rect(x - r / 2, y - r * 2 / 3 + k * r / 3, x + r / 2, y - r * 2 / 3 + k * r / 3 + 1, kGrey);
  c.Disc(x + r / 4, y + r / 2, std::max(2, r / 3), seal);
}

void Flame(ArtCanvas& c, int x, int y, int r) {
  c.Ellipse(x, y + r / 4, r * 2 / 3, r * 2 / 3, ArtRgb{240, 110, 30});
  // The triangle stands on the ellipse's widest row, so round base and pointed tip join smoothly;
  // the yellow core repeats this at half the width.
  c.Triangle(x - r * 2 / 3, y + r / 4, x + r * 2 / 3, y + r / 4, x, y - r, ArtRgb{240, 110, 30});
  c.Ellipse(x, y + r / 3, r / 3, r / 3, kYellow);
  c.Triangle(x - r / 3, y + r / 3, x + r / 3, y + r / 3, x, y - r / 3, kYellow);
}

void Cloud(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  c.Disc(x - r / 2, y, r / 2, colour);
  c.Disc(x + r / 2, y, r / 2, colour);
  c.Disc(x, y - r / 4, r * 2 / 3, colour);
}

void Warning(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  c.Triangle(x - r, y + r * 3 / 4, x + r, y + r * 3 / 4, x, y - r, kInk);
  // The coloured triangle is set in by fixed pixels, not a fraction of r, so the dark border keeps
  // its width at different sizes.
  c.Triangle(x - r + 3, y + r * 3 / 4 - 2, x + r - 3, y + r * 3 / 4 - 2, x, y - r + 4, colour);
  c.Rect(x - std::max(1, r / 8), y - r / 3, x + std::max(1, r / 8) + 1, y + r / 4, kInk);
  c.Disc(x, y + r / 2, std::max(1, r / 8), kInk);
}

void Sign(ArtCanvas& c, int x, int y, int r, ArtRgb board) {
  c.Rect(x - r * 3 / 4, y - r, x - r * 3 / 4 + std::max(2, r / 6), y + r, kBrown);
  c.Rect(x - r * 3 / 4, y - r, x + r * 3 / 4, y - r + std::max(2, r / 8), kBrown);
  // The board is shifted to the right of the post, so the house is centred on the board and not on
  // x.
  const int bx0 = x - r / 2, bx1 = x + r, by0 = y - r * 3 / 4, by1 = y + r / 3;
  c.Rect(bx0 - 1, by0 - 1, bx1 + 1, by1 + 1, kInk);
  c.Rect(bx0, by0, bx1, by1, board);
  // Wall and roof are both white, which makes the house a plain emblem on the coloured board; its
  // size follows the board's height.
  House(c, (bx0 + bx1) / 2, (by0 + by1) / 2 + 1, std::max(2, (by1 - by0) * 2 / 5), kWhite, kWhite);
}

void Heart(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  c.Disc(x - r / 2, y - r / 4, r / 2, colour);
  c.Disc(x + r / 2, y - r / 4, r / 2, colour);
  // The triangle begins slightly above the discs' centre line, which fills the notch between their
  // lower halves.
  c.Triangle(x - r, y - r / 8, x + r, y - r / 8, x, y + r, colour);
}

void Shield(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  c.Polygon({{x - r * 3 / 4, y - r}, {x + r * 3 / 4, y - r}, {x + r * 3 / 4, y}, {x, y + r}, {x - r * 3 / 4, y}}, colour);
  c.Star(x, y - r / 6, r / 2, r / 5, 5, -90, kYellow);
}

void Leaf(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  c.Ellipse(x, y, std::max(1, r / 2), r, colour);
  c.Line(x, y - r + 1, x, y + r, 1, Art_Shade(colour, 60));
}

void Truck(ArtCanvas& c, int x, int y, int r, int phase) {
  c.Rect(x - r, y - r / 2, x + r / 3, y + r / 3, ArtRgb{220, 120, 40});
  c.Rect(x + r / 3, y - r / 4, x + r, y + r / 3, kBlue);
  c.Rect(x + r / 2, y - r / 6, x + r - 2, y + r / 12, ArtRgb{170, 210, 240});
  for (int wx : {x - r / 2, x + r * 2 / 3}) {
    c.Disc(wx, y + r / 3 + 1, std::max(2, r / 4), kInk);
    const int a = phase * 45;
    // One grey pixel on each wheel shows the rolling: 45 degrees a phase, so eight phases make a
    // full turn. Dividing by 1400 keeps it at about 0.73 of the wheel's radius, inside the tyre.
    c.Put(wx + std::max(2, r / 4) * Art_Cos1024(a) / 1400, y + r / 3 + 1 + std::max(2, r / 4) * Art_Sin1024(a) / 1400, kGrey);
  }
}

void Gear(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  // Eight teeth centred at three quarters of r with radius r / 4, so they just reach r: 12 + 4 for
  // r = 16. The body drawn next covers their inner halves.
  for (int a = 0; a < 360; a += 45) c.Disc(x + r * 3 / 4 * Art_Cos1024(a) / 1024, y + r * 3 / 4 * Art_Sin1024(a) / 1024, std::max(1, r / 4), colour);
  c.Disc(x, y, r * 2 / 3, colour);
  c.Disc(x, y, std::max(1, r / 4), kWhite);
}

void Log(ArtCanvas& c, int x, int y, int r) {
  c.Rect(x - r, y - r / 2, x + r / 2, y + r / 2, kBrown);
  // The cut end is centred on the bark's right edge and drawn over it, so the log seems to turn
  // towards the viewer.
  c.Ellipse(x + r / 2, y, r / 3, r / 2, ArtRgb{215, 175, 120});
  c.Ring(x + r / 2, y, std::max(1, r / 4), 1, kBrown);
}

void Blueprint(ArtCanvas& c, int x, int y, int r) {
  c.Rect(x - r, y - r * 3 / 4, x + r, y + r * 3 / 4, ArtRgb{40, 90, 180});
  for (int k = -1; k <= 1; ++k) {
    c.Rect(x - r + 1, y + k * r / 3, x + r - 1, y + k * r / 3 + 1, ArtRgb{150, 190, 250});
    c.Rect(x + k * r / 2, y - r * 3 / 4 + 1, x + k * r / 2 + 1, y + r * 3 / 4 - 1, ArtRgb{150, 190, 250});
  }
}

void Flower(ArtCanvas& c, int x, int y, int r, ArtRgb petal) {
  // r / 2 is rounded down before the multiplication, so odd radii place the petals as the even one
  // below does.
  for (int a = 0; a < 360; a += 72) c.Disc(x + r / 2 * Art_Cos1024(a) / 1024, y + r / 2 * Art_Sin1024(a) / 1024, std::max(1, r / 3), petal);
  c.Disc(x, y, std::max(1, r / 4), kYellow);
}

void Tower(ArtCanvas& c, int x, int y, int r, ArtRgb colour) {
  c.Rect(x - r / 2, y - r, x + r / 2, y + r, colour);
  // The step must not be 0 or the loop would never end; the lower limit of 2 sees to that when r
  // is under 3. For r = 12 the window rows are 4 apart.
  for (int yy = y - r + 2; yy < y + r - 1; yy += std::max(2, r / 3))
    c.Rect(x - r / 2 + 2, yy, x + r / 2 - 2, yy + 1, ArtRgb{170, 210, 240});
}

void Dish(ArtCanvas& c, int x, int y, int r) {
  c.Ellipse(x, y - r / 4, r * 3 / 4, r / 2, kWhite);
  c.Ring(x, y - r / 4, r * 3 / 4, 1, kGrey);
  c.Rect(x - 1, y, x + 2, y + r, kGrey);
  c.Rect(x - r / 2, y + r - 2, x + r / 2, y + r, kGrey);
}

void TrashCan(ArtCanvas& c, int x, int y, int r) {
  c.Polygon({{x - r / 2, y - r / 3}, {x + r / 2, y - r / 3}, {x + r * 2 / 5, y + r}, {x - r * 2 / 5, y + r}}, ArtRgb{120, 130, 125});
  c.Rect(x - r * 2 / 3, y - r / 2, x + r * 2 / 3, y - r / 3, ArtRgb{90, 100, 95});
  // The three wisps lean in turn left, right and left, by the parity of k.
  for (int k = 0; k < 3; ++k) c.Line(x - r / 3 + k * r / 3, y - r / 2 - 2, x - r / 3 + k * r / 3 + (k % 2 ? 2 : -2), y - r, 1, ArtRgb{120, 140, 60});
}

// One symbol per icon name (the part after the set's prefix).
bool Symbol(ArtCanvas& c, const std::string& name, int x, int y, int r, int phase) {
  // An unknown name draws nothing and gives false. Most symbols ignore phase; ROWDY and PRIME turn
  // with it.
  if (name == "DAMAGED") Warning(c, x, y, r, ArtRgb{250, 160, 40});
  else if (name == "COMPOUND") {
    Warning(c, x - r / 4, y + r / 8, r * 3 / 4, kRed);
    // The smaller triangle comes second so that it overlaps the big one.
    Warning(c, x + r / 3, y - r / 4, r / 2, ArtRgb{250, 160, 40});
  } else if (name == "FORSALE_GOLD") Sign(c, x, y, r, kGold);
  else if (name == "FORSALE_BLUE") Sign(c, x, y, r, kBlue);
  else if (name == "FORSALE_RED") Sign(c, x, y, r, kRed);
  else if (name == "SOLD") {
    Sign(c, x, y, r, kGreen);
    Check(c, x + r / 2, y + r / 2, r / 2, kWhite);
  } else if (name == "BUYOFFER") {
    c.Disc(x, y - r / 6, r * 3 / 4, kWhite);
    // The bubble's tail, pointing down to the left; the coin is drawn after both parts so it lies
    // on top.
    c.Triangle(x - r / 2, y + r / 3, x - r / 6, y + r / 2, x - r * 3 / 4, y + r, kWhite);
    Coin(c, x, y - r / 6, r / 2);
  } else if (name == "REJECTOFFER") {
    c.Disc(x, y, r, kRed);
    Cross(c, x, y, r, kWhite);
  } else if (name == "TAXES") Document(c, x, y, r, kRed);
  else if (name == "PERMIT") Document(c, x, y, r, kGreen);
  else if (name == "MAIL") Envelope(c, x, y, r);
  else if (name == "ROYALTYCHECK") {
    c.Rect(x - r, y - r / 2, x + r, y + r / 2, ArtRgb{170, 220, 170});
    c.Frame(x - r, y - r / 2, x + r, y + r / 2, 1, ArtRgb{40, 110, 50});
    c.Rect(x - r * 3 / 4, y + r / 6, x + r / 4, y + r / 6 + 1, ArtRgb{40, 110, 50});
    Coin(c, x + r / 2, y - r / 8, r / 3);
  } else if (name == "HELPWANTED") {
    HardHat(c, x, y - r / 6, r, kYellow);
    c.Disc(x + r * 2 / 3, y + r * 2 / 3, std::max(2, r / 3), kRed);
  } else if (name == "PARKDIRTY") TrashCan(c, x, y, r);
  else if (name == "SMOKE") {
    Cloud(c, x, y - r / 2, r * 2 / 3, ArtRgb{110, 110, 115});
    Flame(c, x, y + r / 4, r * 2 / 3);
  } else if (name == "MEDIC") {
    c.Disc(x, y, r, kWhite);
    c.Rect(x - r * 2 / 3, y - r / 5, x + r * 2 / 3 + 1, y + r / 5 + 1, kRed);
    c.Rect(x - r / 5, y - r * 2 / 3, x + r / 5 + 1, y + r * 2 / 3 + 1, kRed);
  } else if (name == "ROWDY") {
    c.Star(x, y, r, r / 2, 8, phase * 5, kRed);
    // Eight points are 45 degrees apart, so 22 more degrees sets the yellow tips between the red
    // ones.
    c.Star(x, y, r * 2 / 3, r / 3, 8, 22 + phase * 5, kYellow);
  } else if (name == "BREAKDOWN") {
    Gear(c, x, y, r, kGrey);
    Bolt(c, x, y, r * 2 / 3, kRed);
  } else if (name == "COLLECTRENT") {
    Coin(c, x - r / 3, y + r / 4, r * 2 / 3);
    Coin(c, x + r / 3, y - r / 4, r * 2 / 3);
  } else if (name == "COLLECTRENT_GOLD") {
    Coin(c, x - r / 2, y + r / 3, r / 2);
    Coin(c, x + r / 2, y + r / 3, r / 2);
    Coin(c, x, y - r / 3, r * 2 / 3);
    c.Star(x + r * 3 / 4, y - r * 3 / 4, r / 3, r / 8, 4, 0, kWhite);
  } else if (name == "INSPECTED") {
    c.Rect(x - r * 2 / 3, y - r * 3 / 4, x + r * 2 / 3, y + r, kBrown);
    c.Rect(x - r / 2, y - r / 2, x + r / 2, y + r * 3 / 4, kPaper);
    Check(c, x, y + r / 8, r / 2, kGreen);
  } else if (name == "STATIONED") Shield(c, x, y, r, kBlue);
  else if (name == "DONATE") Heart(c, x, y, r, kRed);
  else if (name == "LIGHTNING") Bolt(c, x, y, r, kYellow);
  else if (name == "PRIME") {
    // A five-pointed star repeats every 72 degrees, so at 18 a phase the look returns after four
    // phases.
    c.Star(x, y, r, r * 2 / 5, 5, -90 + phase * 18, kGold);
    c.Star(x, y, r * 2 / 3, r / 4, 5, -90 + phase * 18, kYellow);
  } else if (name == "MONEY") Coin(c, x, y, r);
  else if (name == "WORKERS") HardHat(c, x, y, r, kYellow);
  else if (name == "TECHS") Wrench(c, x, y, r, kBlue);
  else if (name == "MATERIALS") Log(c, x, y, r);
  else if (name == "BLUEPRINTS") Blueprint(c, x, y, r);
  else if (name == "WORKSHOP") Gear(c, x, y, r, ArtRgb{120, 110, 100});
  else if (name == "SAWMILL") {
    c.Disc(x, y, r * 3 / 4, ArtRgb{190, 190, 200});
    c.Disc(x, y, r / 4, kInk);
  } else if (name == "GARDENCENTER") Flower(c, x, y, r, ArtRgb{240, 110, 160});
  else if (name == "UNIQUE") c.Polygon({{x, y - r}, {x + r * 3 / 4, y}, {x, y + r}, {x - r * 3 / 4, y}}, ArtRgb{120, 200, 240});
  else if (name == "TECHCENTER") Dish(c, x, y, r);
  else if (name == "BUSINESSCENTER") Tower(c, x, y, r, ArtRgb{90, 110, 150});
  else return false;
  return true;
}

// The pop-in of a plot icon: it grows past its size, settles back and stays from frame 12 on.
int PopPercent(int frame) {
  static constexpr int kSizes[] = {0, 20, 35, 50, 65, 80, 95, 110, 118, 112, 104, 98, 100};
  // Entry 0 only lets the frame number serve as the index; frame 0 and frames above 12 give full
  // size. The peak is 118 percent at frame 8.
  return frame >= 1 && frame <= 12 ? kSizes[frame] : 100;
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  // The length is tested first because s.size() - n is unsigned and would wrap round for a shorter
  // string.
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

void Badge(ArtCanvas& c, int x, int y, int r, ArtRgb rim) {
  c.Disc(x, y, r, rim);
  // The white face leaves a rim of an eighth of r, at least one pixel.
  c.Disc(x, y, r - std::max(1, r / 8), kWhite);
}

// Small counts as pips in rows of four under the symbol.
void Pips(ArtCanvas& c, int n, ArtRgb colour) {
  for (int i = 0; i < n; ++i) {
    // Six pips fill a row, 5 pixels apart, from the lower left; further rows go upwards. The
    // seventh stands at x = 3, five pixels above the first.
    const int px = 3 + (i % 6) * 5, py = c.H() - 3 - (i / 6) * 5;
    c.Disc(px, py, 2, colour);
  }
}

void Row(ArtCanvas& c, int n, bool leaves) {
  // The radius is limited by both height and an eighth of the width, so four symbols fit side by
  // side. A 64 by 16 picture gives r = 7 and centres at 8, 24, 40 and 56.
  const int r = std::min(c.H() / 2, c.W() / 8) - 1;
  for (int i = 0; i < 4; ++i) {
    const int x = r + 1 + i * (c.W() - 2 * r - 2) / 3, y = c.H() / 2;
    // The first n are coloured and the others light grey, so the row shows n out of four.
    if (leaves) Leaf(c, x, y, r, i < n ? kGreen : ArtRgb{190, 190, 190});
    else c.Star(x, y, r, r * 2 / 5, 5, -90, i < n ? kGold : ArtRgb{190, 190, 190});
  }
}

void Greyed(ArtCanvas& c) {
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      const ArtRgb p = c.Get(x, y);
      // Keyed pixels must keep their exact colour, or the background would turn grey and stop
      // being see-through.
      if (p == kArtKey) continue;
      // The weights add up to 100, so the result stays within a byte. Red, green and blue come out
      // equal, so a greyed pixel cannot turn into the key.
      const int l = (p.r * 30 + p.g * 59 + p.b * 11) / 100;
      c.Put(x, y, ArtRgb{BYTE(l), BYTE(l), BYTE(l)});
    }
}

}  // namespace

bool IconArt_DrawSet(ArtCanvas& c, const std::string& set, int frame) {
  const std::string plot = "GAME_HOUSES_ICONS_", bar = "GAME_BAR_ICONS_";
  const int w = c.W(), h = c.H();
  // Clearing comes before the name is checked, so the canvas is wiped even when false is returned.
  c.Clear(kArtKey);
  if (set.compare(0, bar.size(), bar) == 0) {
    const std::string name = set.substr(bar.size());
    if (name == "GOALS") {
      c.Frame(2, 2, w - 2, h - 2, 2, kInk);
      c.Rect(4, 4, w - 4, h - 4, kWhite);
      // The box is the same in all frames; frame 2 adds the tick.
      if (frame == 2) Check(c, w / 2, h / 2, w / 2 - 2, kGreen);
      return true;
    }
    if (name == "SAVERS" || name == "UPGRADES") {
      // Here the frame is the number of coloured symbols.
      Row(c, frame, name == "SAVERS");
      return true;
    }
    if (!Symbol(c, name, w / 2, h / 2, w / 2 - 1, 0)) return false;
    if (frame == 3) {
      // Greying comes before the slash, otherwise the red line would lose its colour too.
      Greyed(c);
      c.Line(1, h - 2, w - 2, 1, 2, kRed);
    }
    return true;
  }
  if (set.compare(0, plot.size(), plot) != 0) return false;
  const std::string name = set.substr(plot.size());
  // A count of nothing (no stars, no savers, nobody at work) leaves the lot clear: every plot
  // carries these sprites from the start.
  const bool counter = name == "UPGRADES" || name == "SAVERS" || name == "WORKERS" || name == "TECHS";
  if (counter && frame == 0) return true;
  if (name == "UPGRADES" || name == "SAVERS") {
    Badge(c, w / 2, h / 2, w / 2 - 1, name == "UPGRADES" ? kGold : kGreen);
    for (int i = 0; i < frame; ++i) {
      // Spreads the symbols evenly about the middle: three on a 32-pixel badge stand at 10, 16 and
      // 22, two at 13 and 19.
      const int x = w / 2 + (2 * i - (frame - 1)) * w / 10, y = h / 2;
      if (name == "UPGRADES") c.Star(x, y, w / 7, w / 16, 5, -90, kGold);
      else Leaf(c, x, y, w / 7, kGreen);
    }
    return true;
  }
  if (name.compare(0, 6, "APPEAL") == 0) {
    const bool pos = name.compare(0, 10, "APPEAL_POS") == 0;
    ArtRgb colour = pos ? kGreen : kRed;
    if (EndsWith(name, "_BLACKWHITE")) colour = pos ? ArtRgb{235, 235, 235} : ArtRgb{70, 70, 70};
    // A swing of ten frames: frames 0 to 9 give -2, -1, 0, 1, 2, 3, 2, 1, 0, -1. The sign is
    // turned for positive appeal, so the two arrows move in opposite directions.
    const int bob = (frame % 10 < 5 ? frame % 5 : 5 - frame % 5) - 2;
    const int x = w / 2, y = h / 2 + (pos ? -bob : bob), r = w / 2 - 4;
    // The ring uses the picture's centre and not the bobbing y, so it stays still while the arrow
    // moves.
    if (EndsWith(name, "_RING")) c.Ring(w / 2, h / 2, w / 2 - 1, 2, colour);
    if (pos) {
      // Head and shaft meet at y; the negative arrow below is the same shape turned over.
      c.Triangle(x - r, y, x + r, y, x, y - r, colour);
      c.Rect(x - r / 3, y, x + r / 3 + 1, y + r, colour);
    } else {
      c.Triangle(x - r, y, x + r, y, x, y + r, colour);
      c.Rect(x - r / 3, y - r, x + r / 3 + 1, y, colour);
    }
    return true;
  }
  if (name.compare(0, 7, "WORKERS") == 0 || name.compare(0, 5, "TECHS") == 0) {
    const bool techs = name[0] == 'T';
    // The symbol is raised 3 pixels to make room for the pips along the bottom edge.
    if (techs) Wrench(c, w / 2, h / 2 - 3, w / 3, kBlue);
    else HardHat(c, w / 2, h / 2 - 3, w / 3, kYellow);
    if (EndsWith(name, "_LIGHTNING")) Bolt(c, w - 7, 8, 7, ArtRgb{255, 240, 60});
    // The frame is the head count, one pip for each.
    Pips(c, frame, techs ? kBlue : ArtRgb{230, 140, 20});
    return true;
  }
  if (name == "DRIVE") {
    // The frame number is the wheels' phase, so successive frames roll the truck's wheels without
    // moving it.
    Truck(c, w / 2, h / 2, std::min(w / 2, h) - 3, frame);
    return true;
  }
  if (name == "MAIL_ZOOM" || name == "ROYALTYCHECK_ZOOM") {
    // Each frame is the whole envelope or check at that frame's size, corners keyed.
    const int cut = 3, t = std::max(1, w / 80);
    c.Rect(cut, 0, w - cut, h, kInk);
    c.Rect(0, cut, w, h - cut, kInk);
    if (name[0] == 'M') {
      c.Rect(t, t, w - t, h - t, kPaper);
      // The flap's lines run from the upper corners to a point three fifths down, a pixel thicker
      // than the outline.
      c.Line(t, t, w / 2, h * 3 / 5, t + 1, kInk);
      c.Line(w / 2, h * 3 / 5, w - 1 - t, t, t + 1, kInk);
    } else {
      c.Rect(t, t, w - t, h - t, ArtRgb{215, 240, 215});
      // The radius counts from the shorter side less the outline, so the check fits inside the
      // paper. The name is known to Symbol, so its result needs no test.
      Symbol(c, "ROYALTYCHECK", w / 2, h / 2, std::min(w, h) / 2 - 2 * t - 1, 0);
    }
    return true;
  }
  if (name == "MAIL_COVER" || name == "ROYALTYCHECK_COVER") {
    const ArtRgb paper = name[0] == 'M' ? kPaper : ArtRgb{215, 240, 215};
    // A darker shade of the same paper shows as a 3-pixel border round the lighter middle.
    c.Rect(0, 0, w, h, Art_Shade(paper, 80));
    c.Rect(3, 3, w - 3, h - 3, paper);
    return true;
  }
  // A plot whose state has no icon still carries the icon sprite: it must show nothing at all.
  if (name == "NOTHING") return true;
  // The one-frame badges and the popping plot icons.
  const bool popping = h >= 40;
  // A 48-pixel icon has a base radius of 22: frame 1 gives 4, frame 8 gives 25, a pixel more than
  // half the picture, and frame 12 gives 22 again.
  const int r = (std::min(w, h) / 2 - 2) * (popping ? PopPercent(frame) : 100) / 100;
  // Too small to draw anything useful, but the name counts as handled, so the picture stays clear.
  if (r < 2) return true;
  if (popping) Badge(c, w / 2, h / 2, r, kInk);
  // On a badge the symbol takes three quarters of the radius, 16 of 22, to stay inside the rim.
  // The lookup's answer is returned, so an unknown plot name gives false here.
  return Symbol(c, name, w / 2, h / 2, popping ? r * 3 / 4 : r, frame);
}
