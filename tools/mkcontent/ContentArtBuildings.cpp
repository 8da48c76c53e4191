// Buildings from a few parts (walls, roofs, windows, doors, awnings, trees, paths), laid out in
// proportion to the picture so each model keeps its size on the map. Job pictures reuse the same
// drawing: the paint overlay is exactly the wall pixels of the base picture, construction cuts the
// building at its stage's height under a scaffold, demolition crumbles it into rubble.
#include "ContentArtBuildings.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <cstdlib>
#include <vector>

namespace {

// Colours the parts share.
constexpr ArtRgb kGlass{150, 200, 235};
constexpr ArtRgb kFrameWhite{245, 245, 240};
constexpr ArtRgb kDoor{110, 70, 40};
constexpr ArtRgb kRoofRed{170, 60, 45};
constexpr ArtRgb kRoofGrey{95, 100, 110};
constexpr ArtRgb kRoofBrown{120, 80, 55};
constexpr ArtRgb kStone{200, 195, 185};
constexpr ArtRgb kConcrete{175, 175, 170};
constexpr ArtRgb kGrass{95, 170, 70};
constexpr ArtRgb kGrassDark{70, 140, 55};
constexpr ArtRgb kLeaf{50, 130, 50};
constexpr ArtRgb kLeafLight{90, 170, 70};
constexpr ArtRgb kTrunk{110, 75, 45};
constexpr ArtRgb kPath{215, 200, 160};
constexpr ArtRgb kWater{70, 140, 210};
constexpr ArtRgb kWaterLight{150, 200, 240};
constexpr ArtRgb kDirt{165, 130, 90};
constexpr ArtRgb kOutline{60, 50, 45};
constexpr ArtRgb kWood{185, 140, 85};
constexpr ArtRgb kPlayerFlag{40, 90, 220};
// The walls of a paintable house are drawn in this colour first, so the paint overlay can pick
// exactly the wall pixels; it never survives into a finished picture.
constexpr ArtRgb kWallMark{1, 2, 3};

// The order is the model number: KindOf casts a number straight to this enum, from Lot at 0 to
// Grocery at 48. A kind put in the middle would shift the later models, break the bare numbers
// tested in DrawJob and BuildingArt_DrawSet, and could split the run from Bungalow to Palace that
// IsHouse tests as a range.
enum class Kind {
  Lot, Bungalow, Farmhouse, Townhome, Modern, Villa, Palace, Bank, Workshop, Sawmill, PostOffice, Library,
  FireStation, Museum, IceRink, SurfShop, Cinema, Marina, Warehouse, Recycling, Garden, Refinery, Business,
  PlayPark, PicnicPark, ZenPark, FormalPark, Coffee, Florist, Bookstore, Cafe, Police, Hospital,
  HistoricSquare, HedgeMaze, ClockTower, SculptureGarden, Wind, Solar, Hydro, Nuclear, Tennis, Pool, MiniGolf,
  Amphitheater, TechCenter, Bakery, Boutique, Grocery,
};

// The clamp keeps the cast inside the enum: a negative number draws the Lot and one above 48 the
// Grocery. The 48 here and the one in SplitHouse have to move together with the last entry of
// Kind.
Kind KindOf(int model) { return static_cast<Kind>(std::clamp(model, 0, 48)); }

// The picture's frame of reference: the ground line and the building's left and right.
struct Box {
  // Pixel positions with y growing downwards, so top is the smaller number and gy, the ground
  // line, the larger.
  int x0, x1, gy, top;
  int w() const { return x1 - x0; }
  int h() const { return gy - top; }
  // Whole-number percent of the width, rounded down: on a picture 106 wide x0 is 3 and w() is 100,
  // so X(50) is 53. On narrow pictures neighbouring percents can land on the same column.
  int X(int pct) const { return x0 + w() * pct / 100; }
  // With a picture 107 high gy is 103 and h() is 100, so Y(48) is 55. Values over 100 land above
  // the box, which a few roof tips use.
  int Y(int pct) const { return gy - h() * pct / 100; }  // pct of the height above the ground
};

// Leaves a margin of three pixels at the left, right and top and four below the ground line; roof
// overhangs, bushes, slabs and weeds reach into it.
Box BoxOf(const ArtCanvas& c) { return Box{3, c.W() - 3, c.H() - 4, 3}; }

// Splits the box into cols by rows cells and puts one framed window in each, a fifth of the cell
// in from its left and top and three fifths of its size. A cell 25 wide gives a pane 15 wide
// starting 5 in. With zero columns or rows nothing is drawn, and the max keeps the division legal.
void Windows(ArtCanvas& c, int x0, int y0, int x1, int y1, int cols, int rows, ArtRgb glass = kGlass) {
  const int cw = (x1 - x0) / std::max(cols, 1), rh = (y1 - y0) / std::max(rows, 1);
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < cols; ++k) {
      const int wx = x0 + k * cw + cw / 5, wy = y0 + r * rh + rh / 5;
      const int ww = std::max(3, cw * 3 / 5), wh = std::max(3, rh * 3 / 5);
      c.Rect(wx - 1, wy - 1, wx + ww + 1, wy + wh + 1, kFrameWhite);
      c.Rect(wx, wy, wx + ww, wy + wh, glass);
      // A pane at least seven wide gets a white bar down its middle; on a narrower one the bar
      // would eat too much of the glass.
      if (ww >= 7) c.Rect(wx + ww / 2, wy, wx + ww / 2 + 1, wy + wh, kFrameWhite);
    }
}

// cx is the middle and gy the foot. Using w / 2 on the left and w - w / 2 on the right keeps an
// odd width whole: a width of 7 runs from cx - 3 to cx + 4.
void Door(ArtCanvas& c, int cx, int gy, int w, int h, ArtRgb colour = kDoor) {
  c.Rect(cx - w / 2 - 1, gy - h - 1, cx + w - w / 2 + 1, gy, kFrameWhite);
  c.Rect(cx - w / 2, gy - h, cx + w - w / 2, gy, colour);
  c.Put(cx + w / 2 - 2, gy - h / 2, ArtRgb{230, 200, 80});
}

// y is the eaves line, normally the top of the wall, and h the rise above it. The roof hangs three
// pixels over the wall on both sides, so callers pass the wall's own edges.
void Gable(ArtCanvas& c, int x0, int x1, int y, int h, ArtRgb roof) {
  c.Triangle(x0 - 3, y, x1 + 3, y, (x0 + x1) / 2, y - h, roof);
  c.Line(x0 - 3, y, (x0 + x1) / 2, y - h, 2, Art_Shade(roof, 70));
  c.Line((x0 + x1) / 2, y - h, x1 + 3, y, 2, Art_Shade(roof, 70));
}

// The ridge is pulled in by a quarter of the wall's width at both ends, so a wall 40 wide carries
// a ridge 20 wide. As in Gable, y is the eaves and the roof rises from there.
void Hip(ArtCanvas& c, int x0, int x1, int y, int h, ArtRgb roof) {
  const int inset = (x1 - x0) / 4;
  c.Polygon({{x0 - 3, y}, {x1 + 3, y}, {x1 - inset, y - h}, {x0 + inset, y - h}}, roof);
  c.Rect(x0 - 3, y - 2, x1 + 3, y, Art_Shade(roof, 75));
}

// size is the height of the trunk, and the crown reaches twice that above gy: size 12 puts the
// crown's centre 16 up with a radius of 8, so it spans 8 to 24 above the foot. The max calls keep
// the trunk at least three pixels wide for small trees.
void Tree(ArtCanvas& c, int x, int gy, int size) {
  c.Rect(x - std::max(1, size / 6), gy - size, x + std::max(2, size / 6), gy, kTrunk);
  c.Disc(x, gy - size - size / 3, size * 2 / 3, kLeaf);
  c.Disc(x - size / 5, gy - size - size / 2, size / 3, kLeafLight);
}

// r is half the bush's width; the lighter ellipse up and to the left gives it a lit side. The
// callers pass a foot slightly below the ground line so the bush overlaps the wall's base.
void Bush(ArtCanvas& c, int x, int gy, int r) {
  c.Ellipse(x, gy - r / 2, r, r * 2 / 3, kGrassDark);
  c.Ellipse(x - r / 3, gy - r * 2 / 3, r / 2, r / 3, kLeafLight);
}

// Works pixel by pixel because both the stripe and the depth of its lower edge depend on the
// column. Stripes are a tenth of the width but at least three pixels, which also keeps the
// divisions below away from zero.
void Awning(ArtCanvas& c, int x0, int x1, int y, int h, ArtRgb colour) {
  const int stripe = std::max(3, (x1 - x0) / 10);
  for (int x = x0 - 2; x < x1 + 2; ++x) {
    const ArtRgb s = ((x - x0 + 2) / stripe) % 2 == 0 ? colour : kFrameWhite;
    for (int yy = y; yy < y + h; ++yy) c.Put(x, yy, s);
    // A scalloped edge under each stripe.
    const int k = (x - x0 + 2) % stripe;
    // The edge hangs lowest in the middle of a stripe and not at all at its sides. For a stripe of
    // 10 the dips run 0, 0, 1, 1, 2, 2, 1, 1, 0, 0; for the smallest, of 3, they are 0, 3, 0.
    const int dip = std::min(k, stripe - 1 - k) * 3 / std::max(1, stripe / 2);
    for (int yy = y + h; yy < y + h + dip; ++yy) c.Put(x, yy, s);
  }
}

// A sign plate over a door with a symbol the kind chooses.
void Plate(ArtCanvas& c, int cx, int cy, int w, int h, ArtRgb back) {
  // The outline goes down first, one pixel larger on each side, and the back covers all but that
  // rim.
  c.Rect(cx - w / 2 - 1, cy - h / 2 - 1, cx + w / 2 + 1, cy + h / 2 + 1, kOutline);
  c.Rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, back);
}

// Columns stand in the middle of n equal parts rather than at the ends: between 0 and 100, three
// of them land at 16, 50 and 83. The short bars at top and foot are one pixel wider on both sides.
void Columns(ArtCanvas& c, int x0, int x1, int y0, int y1, int n, ArtRgb colour) {
  for (int i = 0; i < n; ++i) {
    const int x = x0 + (x1 - x0) * (2 * i + 1) / (2 * n);
    c.Rect(x - 2, y0, x + 3, y1, colour);
    c.Rect(x - 3, y0, x + 4, y0 + 2, Art_Shade(colour, 85));
    c.Rect(x - 3, y1 - 2, x + 4, y1, Art_Shade(colour, 85));
  }
}

// Like Gable, but in the wall's own colour with a thin outline, and with a dark line under it that
// parts it from the wall.
void Pediment(ArtCanvas& c, int x0, int x1, int y, int h, ArtRgb colour) {
  c.Triangle(x0 - 2, y, x1 + 2, y, (x0 + x1) / 2, y - h, colour);
  c.Line(x0 - 2, y, (x0 + x1) / 2, y - h, 1, kOutline);
  c.Line((x0 + x1) / 2, y - h, x1 + 2, y, 1, kOutline);
  c.Rect(x0 - 2, y, x1 + 2, y + 2, kOutline);
}

// x is the left edge and y the foot; the cap adds two pixels on top, so the whole stack is h + 2
// high.
void Chimney(ArtCanvas& c, int x, int y, int w, int h) {
  c.Rect(x, y - h, x + w, y, ArtRgb{150, 70, 55});
  c.Rect(x - 1, y - h - 2, x + w + 1, y - h, ArtRgb{90, 60, 50});
}

void Smoke(ArtCanvas& c, int x, int y, int phase) {
  // Three puffs share one climb of 30 pixels, ten apart: at phase 0 they are 0, 10 and 20 up, at
  // phase 5 they are 20, 0 and 10 up. A puff widens and drifts right as it climbs, then starts
  // again at the bottom; the picture repeats after 15 phases.
  for (int i = 0; i < 3; ++i) {
    const int rise = (phase * 4 + i * 10) % 30;
    c.Disc(x + (i % 2 ? 3 : -2) + rise / 6, y - rise, 3 + rise / 8, ArtRgb{200, 200, 205});
  }
}

// ---- houses ----

void House(ArtCanvas& c, Kind kind, const BuildingLook& look) {
  // Later parts cover earlier ones in each model, so walls come before the roofs, windows and
  // doors that sit on them; swapping the order would bury the details.
  Box b = BoxOf(c);
  // House walls must go down in the exact mark, without shading or mixing. BuildingArt_Draw swaps
  // the mark for the wall colour and the PAINT job picks its pixels by the same mark, so a wall
  // drawn in another colour would be missed by both.
  const ArtRgb wall = kWallMark;
  switch (kind) {
    case Kind::Bungalow: {
      const int bodyTop = b.Y(48);
      c.Rect(b.x0 + 2, bodyTop, b.x1 - 2, b.gy, wall);
      Gable(c, b.x0 + 2, b.x1 - 2, bodyTop, b.h() * 38 / 100, kRoofRed);
      Windows(c, b.x0 + 4, bodyTop + 4, b.x0 + (b.w() / 2) - 2, b.gy - 6, 1, 1);
      Door(c, b.X(72), b.gy, std::max(6, b.w() / 5), b.h() * 28 / 100);
      // The attic window lies between 58 and 75 percent of the height, above the wall top at 48,
      // so it has to follow the gable it sits on.
      Windows(c, b.X(30), b.Y(75), b.X(70), b.Y(58), 1, 1);
      break;
    }
    case Kind::Farmhouse: {
      const int bodyTop = b.Y(55);
      // The farmhouse's ANI overlay draws smoke alone, placed from these same numbers: X(70) + 3
      // is the middle of the stack 7 wide, and Y(80) - 16 is its 14 of height plus the 2 of the
      // cap. Move the chimney and the smoke has to move too.
      Chimney(c, b.X(70), b.Y(80), 7, 14);
      c.Rect(b.x0 + 6, bodyTop, b.x1 - 6, b.gy, wall);
      Gable(c, b.x0 + 6, b.x1 - 6, bodyTop, b.h() * 35 / 100, kRoofBrown);
      Windows(c, b.x0 + 10, bodyTop + 4, b.x1 - 10, b.Y(30), 3, 1);
      // The porch.
      c.Rect(b.x0 + 2, b.Y(30), b.x1 - 2, b.Y(26), kWood);
      // Porch posts stand a sixth of the width apart, with a floor of eight pixels that also keeps
      // the step from becoming zero.
      for (int x = b.x0 + 4; x < b.x1 - 2; x += std::max(8, b.w() / 6)) c.Rect(x, b.Y(26), x + 2, b.gy, kWood);
      Door(c, b.X(50), b.gy, b.w() / 8, b.h() * 22 / 100);
      Windows(c, b.X(14), b.Y(22), b.X(38), b.Y(4), 1, 1);
      Windows(c, b.X(62), b.Y(22), b.X(86), b.Y(4), 1, 1);
      break;
    }
    case Kind::Townhome: {
      const int bodyTop = b.Y(62);
      c.Rect(b.x0 + 4, bodyTop, b.x1 - 4, b.gy, wall);
      // Two gables meet at the middle and two doors sit at 27 and 73 percent, so one body reads as
      // a pair of homes; the strip below marks the wall they share.
      Gable(c, b.x0 + 4, b.X(50), bodyTop, b.h() * 30 / 100, kRoofGrey);
      Gable(c, b.X(50), b.x1 - 4, bodyTop, b.h() * 30 / 100, kRoofGrey);
      c.Rect(b.X(50), bodyTop, b.X(50) + 2, b.gy, Art_Shade(kRoofGrey, 120));
      Windows(c, b.x0 + 8, bodyTop + 4, b.x1 - 8, b.Y(30), 4, 2);
      Door(c, b.X(27), b.gy, b.w() / 10, b.h() * 25 / 100);
      Door(c, b.X(73), b.gy, b.w() / 10, b.h() * 25 / 100);
      Windows(c, b.X(36), b.Y(25), b.X(64), b.Y(5), 2, 1);
      break;
    }
    case Kind::Modern: {
      const int top = b.Y(80);
      // Two overlapping blocks, the left one 80 percent high and the right one 50, each with a
      // flat dark slab on top that juts out two pixels past its block.
      c.Rect(b.x0 + 4, top, b.X(70), b.gy, wall);
      c.Rect(b.X(45), b.Y(50), b.x1 - 4, b.gy, wall);
      c.Rect(b.x0 + 2, top - 4, b.X(72), top, ArtRgb{70, 70, 75});
      c.Rect(b.X(43), b.Y(50) - 4, b.x1 - 2, b.Y(50), ArtRgb{70, 70, 75});
      c.Rect(b.x0 + 8, top + 6, b.X(62), b.Y(55), kGlass);
      // The bar in the glass is given as percents; the extra pixel keeps it visible when X(24) and
      // X(25) round to the same column.
      c.Rect(b.X(24), top + 6, b.X(25) + 1, b.Y(55), kFrameWhite);
      c.Rect(b.X(50), b.Y(44), b.x1 - 8, b.Y(12), kGlass);
      c.Rect(b.x0 + 8, b.Y(44), b.X(38), b.Y(20), kGlass);
      Door(c, b.X(42), b.gy, b.w() / 8, b.h() * 22 / 100, ArtRgb{60, 60, 65});
      break;
    }
    case Kind::Villa: {
      const int bodyTop = b.Y(62);
      c.Rect(b.x0 + 4, bodyTop, b.x1 - 4, b.gy, wall);
      Hip(c, b.x0 + 4, b.x1 - 4, bodyTop, b.h() * 28 / 100, kRoofRed);
      Windows(c, b.x0 + 8, bodyTop + 4, b.x1 - 8, b.Y(34), 5, 1);
      Windows(c, b.x0 + 8, b.Y(30), b.X(35), b.Y(4), 2, 1);
      Windows(c, b.X(65), b.Y(30), b.x1 - 8, b.Y(4), 2, 1);
      // The balcony's slab ends at 31 percent of the height, exactly where the three columns below
      // it start, so the two lines share that number.
      c.Rect(b.X(36), b.Y(34), b.X(64), b.Y(31), kFrameWhite);
      Columns(c, b.X(36), b.X(64), b.Y(31), b.gy, 3, kFrameWhite);
      Door(c, b.X(50), b.gy, b.w() / 10, b.h() * 20 / 100);
      break;
    }
    case Kind::Palace: {
      const int bodyTop = b.Y(55);
      // Two towers with pointed roofs and a dome over the middle.
      for (int side = 0; side < 2; ++side) {
        // The towers take the outer fifths and the hall drawn after them the middle 60 percent;
        // they meet at X(20) and X(80), so the ends have to change together.
        const int tx0 = side ? b.X(80) : b.x0 + 2, tx1 = side ? b.x1 - 2 : b.X(20);
        c.Rect(tx0, b.Y(72), tx1, b.gy, wall);
        c.Triangle(tx0 - 2, b.Y(72), tx1 + 2, b.Y(72), (tx0 + tx1) / 2, b.Y(97), ArtRgb{60, 80, 150});
        Windows(c, tx0 + 2, b.Y(66), tx1 - 2, b.Y(12), 1, 3);
      }
      c.Rect(b.X(20), bodyTop, b.X(80), b.gy, wall);
      c.Ellipse(b.X(50), bodyTop, b.w() / 7, b.h() / 6, ArtRgb{200, 170, 60});
      c.Rect(b.X(50), bodyTop - b.h() / 6 - 6, b.X(50) + 1, bodyTop - b.h() / 6, ArtRgb{200, 170, 60});
      c.Rect(b.X(20), bodyTop, b.X(80), bodyTop + 3, kFrameWhite);
      // Four columns of windows in two rows between the white band and the 26 percent line, which
      // leaves the door, 22 percent high, free below them.
      Windows(c, b.X(23), bodyTop + 6, b.X(77), b.Y(26), 4, 2);
      Door(c, b.X(50), b.gy, b.w() / 9, b.h() * 22 / 100, ArtRgb{140, 30, 40});
      break;
    }
    default:
      break;
  }
  (void)look;
}

// ---- the empty lot ----

void Lot(ArtCanvas& c) {
  // The lot is a flat oval rather than a building; its centre sits a third of the box's height
  // above the ground line, the same height the parks use for their middle.
  Box b = BoxOf(c);
  const int cx = c.W() / 2, cy = b.gy - b.h() / 3;
  c.Ellipse(cx, cy, b.w() / 2 - 2, b.h() / 3, kDirt);
  // The second oval is eight pixels narrower on each side and six shallower at top and bottom, so
  // a rim of bare dirt stays around the grassy middle.
  c.Ellipse(cx, cy, b.w() / 2 - 8, b.h() / 3 - 6, Art_Mix(kDirt, kGrass, 35));
  // Corner stakes with a string between them mark the plot.
  const int sx0 = cx - b.w() * 35 / 100, sx1 = cx + b.w() * 35 / 100;
  const int sy0 = cy - b.h() / 5, sy1 = cy + b.h() / 5;
  for (int x : {sx0, sx1})
    for (int y : {sy0, sy1}) c.Rect(x - 1, y - 8, x + 2, y + 1, kWood);
  // The strings run six pixels above the corner points, two below the tops of the stakes, which
  // rise eight. They are drawn after the stakes so that they cross in front of them.
  c.Line(sx0, sy0 - 6, sx1, sy0 - 6, 1, kFrameWhite);
  c.Line(sx0, sy1 - 6, sx1, sy1 - 6, 1, kFrameWhite);
  c.Line(sx0, sy0 - 6, sx0, sy1 - 6, 1, kFrameWhite);
  c.Line(sx1, sy0 - 6, sx1, sy1 - 6, 1, kFrameWhite);
  c.Disc(cx - b.w() / 6, cy + 4, 2, ArtRgb{140, 135, 125});
  c.Disc(cx + b.w() / 8, cy - 5, 2, ArtRgb{140, 135, 125});
}

// ---- shops ----

struct ShopStyle {
  // One shop's look: the wall is used when the caller gives no wall colour, and the awning colour
  // also tints the roof edge and the sills.
  Kind kind;
  ArtRgb wall, awning;
};
// DrawRaw looks a kind up here before its own switch, so a row in this table is what makes a kind
// a shop. A new row also needs a case in ShopSymbol, or its sign plate stays blank.
constexpr ShopStyle kShops[] = {
    {Kind::Coffee, {225, 205, 170}, {120, 70, 40}},   {Kind::Florist, {235, 225, 235}, {220, 90, 150}},
    {Kind::Bookstore, {200, 190, 160}, {40, 90, 60}}, {Kind::Cafe, {240, 230, 200}, {200, 50, 50}},
    {Kind::Bakery, {245, 225, 190}, {220, 150, 40}},  {Kind::Boutique, {235, 215, 225}, {150, 60, 160}},
    {Kind::Grocery, {215, 230, 205}, {60, 150, 60}},  {Kind::SurfShop, {240, 235, 200}, {40, 160, 200}},
};

// Draws the sign's picture around (cx, cy), with s as roughly half its size. A kind without a case
// draws nothing.
void ShopSymbol(ArtCanvas& c, Kind kind, int cx, int cy, int s) {
  switch (kind) {
    case Kind::Coffee:
    case Kind::Cafe:
      c.Rect(cx - s, cy - s / 2, cx + s / 2, cy + s, kFrameWhite);
      c.Ring(cx + s / 2 + 1, cy + s / 4, s / 2, 2, kFrameWhite);
      c.Line(cx - s / 2, cy - s, cx - s / 2 + 2, cy - s * 2, 1, ArtRgb{200, 200, 200});
      break;
    case Kind::Florist:
      // Five petals, 72 degrees apart. The sine and cosine are scaled by 1024, so dividing by 1600
      // sets the petals at about 0.64 of s: for s of 5 the farthest is 3 pixels out, close enough
      // to overlap around the middle.
      for (int a = 0; a < 360; a += 72) c.Disc(cx + s * Art_Cos1024(a) / 1600, cy + s * Art_Sin1024(a) / 1600, s / 2, ArtRgb{240, 120, 170});
      c.Disc(cx, cy, s / 3, ArtRgb{250, 220, 60});
      break;
    case Kind::Bookstore:
      c.Rect(cx - s, cy - s, cx, cy + s, ArtRgb{200, 60, 50});
      c.Rect(cx, cy - s, cx + s, cy + s, ArtRgb{60, 90, 180});
      c.Rect(cx, cy - s, cx + 1, cy + s, kFrameWhite);
      break;
    case Kind::Bakery:
      c.Ellipse(cx, cy, s + 2, s * 2 / 3, ArtRgb{200, 140, 60});
      for (int i = -1; i <= 1; ++i) c.Line(cx + i * s / 2 - 2, cy - s / 3, cx + i * s / 2 + 2, cy + s / 3, 1, ArtRgb{240, 200, 130});
      break;
    case Kind::Boutique:
      c.Triangle(cx - s, cy + s, cx + s, cy + s, cx, cy - s / 2, ArtRgb{230, 80, 150});
      c.Rect(cx - s / 3, cy - s, cx + s / 3, cy - s / 3, ArtRgb{230, 80, 150});
      break;
    case Kind::Grocery:
      c.Disc(cx, cy + 1, s, ArtRgb{210, 40, 40});
      c.Line(cx, cy - s, cx + 2, cy - s - 3, 1, kTrunk);
      c.Ellipse(cx + 3, cy - s, 2, 1, kLeaf);
      break;
    case Kind::SurfShop:
      c.Ellipse(cx, cy, s / 2, s + 2, ArtRgb{250, 200, 60});
      c.Rect(cx, cy - s, cx + 1, cy + s, ArtRgb{200, 60, 40});
      break;
    default:
      break;
  }
}

void Shop(ArtCanvas& c, const ShopStyle& st, const BuildingLook& look) {
  Box b = BoxOf(c);
  const int top = b.Y(75);
  // Shops are drawn straight in their final wall colour, not in the wall mark. A chosen colour
  // therefore comes in through the look here, and the PAINT job finds no wall pixels on a shop.
  const ArtRgb wall = look.hasWall ? look.wall : st.wall;
  c.Rect(b.x0 + 4, top, b.x1 - 4, b.gy, wall);
  c.Rect(b.x0 + 2, top - 5, b.x1 - 2, top, Art_Shade(st.awning, 80));
  Plate(c, b.X(50), top + b.h() / 10, b.w() / 4, b.h() / 7, kFrameWhite);
  ShopSymbol(c, st.kind, b.X(50), top + b.h() / 10, std::max(3, b.h() / 20));
  // The awning starts at 52 percent and is a tenth of the height deep, so it ends near 42 percent;
  // its scallops then hang into the gap above the windows, which start at 36.
  Awning(c, b.x0 + 6, b.x1 - 6, b.Y(52), b.h() / 10, st.awning);
  c.Rect(b.x0 + 8, b.Y(36), b.X(40), b.Y(6), kGlass);
  c.Rect(b.X(60), b.Y(36), b.x1 - 8, b.Y(6), kGlass);
  c.Rect(b.x0 + 8, b.Y(10), b.X(40), b.Y(6), Art_Shade(st.awning, 90));
  c.Rect(b.X(60), b.Y(10), b.x1 - 8, b.Y(6), Art_Shade(st.awning, 90));
  Door(c, b.X(50), b.gy, b.w() / 8, b.h() * 34 / 100, ArtRgb{80, 60, 50});
  Bush(c, b.x0 + 6, b.gy + 2, 5);
  Bush(c, b.x1 - 6, b.gy + 2, 5);
}

// Flags and lights strung over a shop for its fancy look, changing with the phase.
void Bunting(ArtCanvas& c, int phase) {
  Box b = BoxOf(c);
  static constexpr ArtRgb kColours[] = {{230, 60, 60}, {250, 210, 50}, {60, 140, 230}, {70, 190, 90}};
  const int y = b.Y(80);
  // About one flag for each twelve pixels of width, but at least four, so a small shop still gets
  // a full set of the four colours.
  const int n = std::max(4, b.w() / 12);
  for (int i = 0; i < n; ++i) {
    const int x = b.x0 + 4 + i * (b.w() - 8) / n;
    // The string of flags sags like an arch turned over: with 8 flags the drops are 0, 3, 5, 6, 6,
    // 5, 3, 0 pixels. The first and last stay level with the line.
    const int sag = (i * (n - 1 - i)) * 8 / std::max(1, n * n / 4);
    // Adding the phase to the flag's index moves the colours along by one flag per phase, so the
    // picture is the same again after four.
    c.Triangle(x, y + sag, x + 8, y + sag, x + 4, y + sag + 8, kColours[(i + phase) % 4]);
  }
  c.Line(b.x0 + 4, y, b.x1 - 4, y, 1, kOutline);
}

// ---- civic and services ----

void Civic(ArtCanvas& c, Kind kind) {
  Box b = BoxOf(c);
  switch (kind) {
    case Kind::Bank:
    case Kind::Museum:
    case Kind::Library: {
      // Bank, Museum and Library share one front with steps, columns and a pediment; the stone,
      // the number of columns and the sign in the pediment tell them apart.
      const ArtRgb stone = kind == Kind::Bank ? ArtRgb{215, 210, 195} : kind == Kind::Museum ? ArtRgb{225, 215, 200} : ArtRgb{205, 185, 160};
      c.Rect(b.x0 + 6, b.Y(68), b.x1 - 6, b.gy, stone);
      Pediment(c, b.x0 + 6, b.x1 - 6, b.Y(68), b.h() * 25 / 100, stone);
      c.Rect(b.x0 + 2, b.gy - 5, b.x1 - 2, b.gy, Art_Shade(stone, 85));
      c.Rect(b.x0 + 4, b.gy - 9, b.x1 - 4, b.gy - 5, Art_Shade(stone, 92));
      c.Rect(b.x0 + 8, b.Y(68), b.x1 - 8, b.Y(62), Art_Shade(stone, 90));
      Columns(c, b.x0 + 8, b.x1 - 8, b.Y(62), b.gy - 9, kind == Kind::Museum ? 6 : 5, kFrameWhite);
      // The door follows the columns on purpose: with five of them the middle one stands at the
      // centre, and the door has to cover its lower part. It stands on top of the two steps, nine
      // pixels above the ground line.
      Door(c, b.X(50), b.gy - 9, b.w() / 10, b.h() * 25 / 100, ArtRgb{90, 60, 40});
      // 76 percent of the height lies inside the pediment, which spans 68 to 93, so the sign has
      // to be drawn after it.
      const int sy = b.Y(76), s = std::max(3, b.h() / 16);
      if (kind == Kind::Bank) {
        c.Disc(b.X(50), sy, s + 1, ArtRgb{220, 180, 40});
        c.Ring(b.X(50), sy, s - 1, 1, ArtRgb{160, 120, 20});
      } else if (kind == Kind::Library) {
        c.Rect(b.X(50) - s - 1, sy - s / 2, b.X(50), sy + s / 2 + 1, kFrameWhite);
        c.Rect(b.X(50) + 1, sy - s / 2, b.X(50) + s + 2, sy + s / 2 + 1, kFrameWhite);
        c.Line(b.X(50), sy - s / 2, b.X(50), sy + s / 2 + 1, 1, kOutline);
      } else {
        c.Disc(b.X(50), sy, s, ArtRgb{150, 110, 180});
      }
      break;
    }
    case Kind::PostOffice: {
      c.Rect(b.x0 + 4, b.Y(70), b.x1 - 4, b.gy, ArtRgb{200, 120, 90});
      c.Rect(b.x0 + 2, b.Y(74), b.x1 - 2, b.Y(70), ArtRgb{90, 60, 50});
      Plate(c, b.X(50), b.Y(58), b.w() / 3, b.h() / 6, kFrameWhite);
      // An envelope inside the plate: two lines from the upper corners meet in the middle and make
      // the flap.
      const int ex0 = b.X(50) - b.w() / 8, ex1 = b.X(50) + b.w() / 8, ey0 = b.Y(64), ey1 = b.Y(52);
      c.Rect(ex0, ey0, ex1, ey1, ArtRgb{240, 230, 200});
      c.Line(ex0, ey0, b.X(50), (ey0 + ey1) / 2, 1, kOutline);
      c.Line(b.X(50), (ey0 + ey1) / 2, ex1 - 1, ey0, 1, kOutline);
      Windows(c, b.x0 + 6, b.Y(44), b.X(38), b.Y(8), 1, 1);
      Windows(c, b.X(62), b.Y(44), b.x1 - 6, b.Y(8), 1, 1);
      Door(c, b.X(50), b.gy, b.w() / 8, b.h() * 32 / 100);
      c.Rect(b.x1 - 12, b.gy - 12, b.x1 - 5, b.gy, ArtRgb{40, 70, 170});
      break;
    }
    case Kind::FireStation: {
      c.Rect(b.x0 + 4, b.Y(72), b.x1 - 4, b.gy, ArtRgb{190, 60, 50});
      c.Rect(b.x0 + 2, b.Y(76), b.x1 - 2, b.Y(72), kOutline);
      c.Rect(b.X(70), b.Y(96), b.X(86), b.Y(72), ArtRgb{170, 50, 40});
      Windows(c, b.X(72), b.Y(92), b.X(84), b.Y(78), 1, 1);
      for (int i = 0; i < 2; ++i) {
        // The two gates span 8 to 36 and 40 to 68 percent, clear of the tower, which starts at 70.
        // The thin lines across them, five pixels apart, read as a shutter.
        const int gx0 = b.X(8 + 32 * i), gx1 = b.X(36 + 32 * i);
        c.Rect(gx0, b.Y(50), gx1, b.gy, ArtRgb{235, 230, 220});
        for (int y = b.Y(50) + 4; y < b.gy; y += 5) c.Rect(gx0, y, gx1, y + 1, ArtRgb{180, 175, 170});
      }
      Door(c, b.X(84), b.gy, b.w() / 12, b.h() * 30 / 100);
      Windows(c, b.x0 + 8, b.Y(68), b.X(66), b.Y(56), 4, 1);
      break;
    }
    case Kind::Police: {
      c.Rect(b.x0 + 4, b.Y(70), b.x1 - 4, b.gy, ArtRgb{70, 90, 150});
      c.Rect(b.x0 + 2, b.Y(74), b.x1 - 2, b.Y(70), ArtRgb{40, 50, 90});
      c.Star(b.X(50), b.Y(58), b.h() / 9, b.h() / 20, 5, -90, ArtRgb{240, 200, 60});
      Windows(c, b.x0 + 8, b.Y(46), b.x1 - 8, b.Y(30), 4, 1);
      Door(c, b.X(50), b.gy, b.w() / 8, b.h() * 26 / 100);
      c.Rect(b.X(50) - 2, b.Y(86), b.X(50) + 3, b.Y(74), kOutline);
      c.Rect(b.X(50) - 4, b.Y(90), b.X(50) + 5, b.Y(86), ArtRgb{70, 130, 240});
      break;
    }
    case Kind::Hospital: {
      c.Rect(b.x0 + 4, b.Y(82), b.x1 - 4, b.gy, ArtRgb{240, 240, 240});
      c.Rect(b.x0 + 2, b.Y(86), b.x1 - 2, b.Y(82), ArtRgb{150, 160, 170});
      // The cross is two bars of half length s and about a third of that half width; with s of 10
      // a bar is 20 long and 7 thick, the added pixel making up for the edge Rect's callers treat
      // as exclusive.
      const int cx = b.X(50), cy = b.Y(68), s = b.h() / 10;
      c.Rect(cx - s, cy - s / 3, cx + s, cy + s / 3 + 1, ArtRgb{220, 40, 40});
      c.Rect(cx - s / 3, cy - s, cx + s / 3 + 1, cy + s, ArtRgb{220, 40, 40});
      Windows(c, b.x0 + 8, b.Y(54), b.x1 - 8, b.Y(24), 5, 2);
      Door(c, b.X(50), b.gy, b.w() / 6, b.h() * 20 / 100, ArtRgb{150, 200, 220});
      break;
    }
    default:
      break;
  }
}

// ---- industry and business ----

void Gear(ArtCanvas& c, int cx, int cy, int r, ArtRgb colour) {
  // Eight teeth, 45 degrees apart, are discs centred on the radius r; the body, four fifths of r,
  // covers their inner parts. The gear thus reaches about a third beyond r: for r of 9 the teeth
  // have radius 3 and reach 12.
  for (int a = 0; a < 360; a += 45) c.Disc(cx + r * Art_Cos1024(a) / 1024, cy + r * Art_Sin1024(a) / 1024, std::max(1, r / 3), colour);
  c.Disc(cx, cy, r * 4 / 5, colour);
  c.Disc(cx, cy, std::max(1, r / 3), Art_Shade(colour, 50));
}

void Industry(ArtCanvas& c, Kind kind, int phase) {
  Box b = BoxOf(c);
  switch (kind) {
    case Kind::Workshop: {
      c.Rect(b.x0 + 4, b.Y(60), b.x1 - 4, b.gy, ArtRgb{170, 140, 110});
      // A saw-tooth roof.
      const int teeth = 4, tw = (b.w() - 8) / teeth;
      for (int i = 0; i < teeth; ++i)
        c.Triangle(b.x0 + 4 + i * tw, b.Y(60), b.x0 + 4 + (i + 1) * tw, b.Y(60), b.x0 + 4 + (i + 1) * tw, b.Y(82), kRoofGrey);
      Gear(c, b.X(30), b.Y(38), b.h() / 8, ArtRgb{120, 120, 130});
      c.Rect(b.X(55), b.Y(44), b.X(88), b.gy, ArtRgb{120, 100, 80});
      for (int y = b.Y(44) + 4; y < b.gy; y += 5) c.Rect(b.X(55), y, b.X(88), y + 1, ArtRgb{100, 85, 70});
      break;
    }
    case Kind::Sawmill: {
      c.Rect(b.X(30), b.Y(62), b.x1 - 4, b.gy, ArtRgb{160, 110, 70});
      Gable(c, b.X(30), b.x1 - 4, b.Y(62), b.h() / 4, kRoofBrown);
      c.Disc(b.X(64), b.Y(32), b.h() / 6, ArtRgb{190, 190, 200});
      // Both ends of the loop move with the phase, so twelve marks are placed at each phase. They
      // are 30 degrees apart and a phase turns them by 15, so the blade has two different pictures
      // and repeats after two phases.
      for (int a = phase * 15; a < 360 + phase * 15; a += 30)
        c.Put(b.X(64) + b.h() / 6 * Art_Cos1024(a) / 1024, b.Y(32) + b.h() / 6 * Art_Sin1024(a) / 1024, kOutline);
      // A pile of logs in front.
      const int r = std::max(3, b.h() / 14);
      // Rows of three, two and one logs. A row is shifted right by one radius to rest in the gaps
      // below, and rises by two less than a log's diameter so the rows nest: with r of 4 the
      // centres are 4, 10 and 16 above the ground.
      for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 3 - row; ++i) {
          const int x = b.x0 + 6 + r + i * 2 * r + row * r, y = b.gy - r - row * (2 * r - 2);
          c.Disc(x, y, r, ArtRgb{150, 100, 55});
          c.Ring(x, y, r - 2, 1, ArtRgb{210, 170, 110});
        }
      break;
    }
    case Kind::Recycling: {
      c.Rect(b.x0 + 4, b.Y(62), b.x1 - 4, b.gy, ArtRgb{110, 170, 110});
      c.Rect(b.x0 + 2, b.Y(66), b.x1 - 2, b.Y(62), ArtRgb{60, 110, 60});
      // Three chasing arrows in a triangle.
      const int cx = b.X(50), cy = b.Y(38), r = b.h() / 6;
      for (int k = 0; k < 3; ++k) {
        // The arrows start 120 degrees apart. A shaft covers 80 degrees and its tip reaches 12
        // more, which leaves a gap of 28 before the next: the first runs from -90 to -10 with its
        // tip at 2, and the second starts at 30.
        const int a0 = -90 + k * 120, a1 = a0 + 80;
        const int x0 = cx + r * Art_Cos1024(a0) / 1024, y0 = cy + r * Art_Sin1024(a0) / 1024;
        const int x1 = cx + r * Art_Cos1024(a1) / 1024, y1 = cy + r * Art_Sin1024(a1) / 1024;
        c.Line(x0, y0, x1, y1, 3, kFrameWhite);
        const int ax = cx + r * Art_Cos1024(a1 + 12) / 1024, ay = cy + r * Art_Sin1024(a1 + 12) / 1024;
        c.Triangle(x1 + (y1 - cy) / 3, y1 - (x1 - cx) / 3, x1 - (y1 - cy) / 3, y1 + (x1 - cx) / 3, ax, ay, kFrameWhite);
      }
      c.Rect(b.x1 - 22, b.gy - 14, b.x1 - 6, b.gy, ArtRgb{40, 110, 180});
      c.Rect(b.x0 + 6, b.gy - 14, b.x0 + 22, b.gy, ArtRgb{60, 140, 60});
      break;
    }
    case Kind::Warehouse: {
      c.Rect(b.x0 + 4, b.Y(58), b.x1 - 4, b.gy, ArtRgb{190, 160, 120});
      c.Ellipse(b.X(50), b.Y(58), b.w() / 2 - 4, b.h() / 5, ArtRgb{140, 140, 150});
      c.Rect(b.x0 + 4, b.Y(58), b.x1 - 4, b.Y(56), ArtRgb{110, 110, 120});
      for (int i = 0; i < 3; ++i) c.Rect(b.X(10 + 30 * i), b.Y(40), b.X(30 + 30 * i), b.gy, ArtRgb{150, 120, 90});
      break;
    }
    case Kind::Refinery: {
      for (int i = 0; i < 2; ++i) {
        const int x = b.X(20 + 28 * i);
        c.Rect(x - b.w() / 9, b.Y(45), x + b.w() / 9, b.gy, ArtRgb{210, 210, 215});
        c.Ellipse(x, b.Y(45), b.w() / 9, 4, ArtRgb{180, 180, 190});
      }
      c.Rect(b.X(76), b.Y(92), b.X(84), b.gy, ArtRgb{160, 160, 165});
      c.Rect(b.X(76), b.Y(80), b.X(84), b.Y(76), ArtRgb{210, 60, 50});
      // The smoke starts just above the stack's top at 92 percent and is the one part of the
      // refinery that changes with the phase.
      Smoke(c, b.X(80), b.Y(94), phase);
      c.Rect(b.x0 + 4, b.Y(30), b.x1 - 4, b.Y(27), ArtRgb{120, 120, 125});
      break;
    }
    case Kind::Garden: {
      // A glasshouse with plants inside and pots in front.
      c.Rect(b.x0 + 6, b.Y(55), b.x1 - 6, b.gy, ArtRgb{190, 225, 215});
      c.Triangle(b.x0 + 4, b.Y(55), b.x1 - 4, b.Y(55), b.X(50), b.Y(85), ArtRgb{170, 215, 205});
      // Glazing bars stand an eighth of the width apart, with a floor of six pixels that keeps the
      // step above zero. They and the bushes come after the walls, so the plants read as seen
      // through the glass.
      for (int x = b.x0 + 6; x < b.x1 - 6; x += std::max(6, b.w() / 8)) c.Rect(x, b.Y(55), x + 1, b.gy, kFrameWhite);
      c.Line(b.x0 + 4, b.Y(55), b.X(50), b.Y(85), 1, kFrameWhite);
      c.Line(b.X(50), b.Y(85), b.x1 - 4, b.Y(55), 1, kFrameWhite);
      for (int i = 0; i < 5; ++i) Bush(c, b.X(14 + 18 * i), b.Y(8), 5);
      for (int i = 0; i < 4; ++i) {
        const int x = b.X(20 + 20 * i);
        c.Rect(x - 3, b.gy - 6, x + 4, b.gy, ArtRgb{190, 100, 60});
        c.Disc(x, b.gy - 8, 3, i % 2 ? ArtRgb{230, 90, 120} : ArtRgb{250, 210, 60});
      }
      break;
    }
    case Kind::Business:
    case Kind::TechCenter: {
      // An office tower with a lower wing in front of its right side. The tech center differs by
      // its paler body and the dish on the wing's roof.
      const bool tech = kind == Kind::TechCenter;
      const ArtRgb body = tech ? ArtRgb{200, 210, 225} : ArtRgb{120, 140, 170};
      c.Rect(b.X(15), b.Y(95), b.X(60), b.gy, body);
      c.Rect(b.X(55), b.Y(60), b.x1 - 4, b.gy, Art_Shade(body, 90));
      // This glass colour is one of the two that MakeRundown recognises, by exact value. Windows
      // in a third colour would be faded with the walls instead of boarded up, unless that test
      // learns it as well.
      Windows(c, b.X(18), b.Y(90), b.X(57), b.Y(10), 3, 7, ArtRgb{170, 210, 240});
      Windows(c, b.X(58), b.Y(55), b.x1 - 6, b.Y(10), 3, 3, ArtRgb{170, 210, 240});
      Door(c, b.X(37), b.gy, b.w() / 10, b.h() * 12 / 100, ArtRgb{60, 70, 90});
      if (tech) {
        // A dish on the roof of the low wing.
        c.Ellipse(b.X(78), b.Y(68), b.w() / 10, b.h() / 14, kFrameWhite);
        c.Rect(b.X(78), b.Y(68), b.X(78) + 2, b.Y(60), kOutline);
        c.Disc(b.X(78), b.Y(68), 2, ArtRgb{220, 60, 60});
      }
      break;
    }
    default:
      break;
  }
}

// ---- entertainment ----

void Cinema(ArtCanvas& c, int phase) {
  Box b = BoxOf(c);
  c.Rect(b.x0 + 4, b.Y(78), b.x1 - 4, b.gy, ArtRgb{120, 50, 90});
  c.Rect(b.x0 + 2, b.Y(82), b.x1 - 2, b.Y(78), ArtRgb{70, 30, 60});
  // The marquee with its bulbs.
  c.Rect(b.x0 + 8, b.Y(60), b.x1 - 8, b.Y(40), ArtRgb{250, 240, 200});
  // Bulbs alternate between bright and dull, and the lower row is one step out of turn with the
  // upper. A step of the phase swaps them, so two phases make the whole chase.
  for (int x = b.x0 + 10, i = 0; x < b.x1 - 10; x += 6, ++i) {
    c.Disc(x, b.Y(60) - 2, 1, (i + phase) % 2 ? ArtRgb{255, 230, 80} : ArtRgb{200, 120, 40});
    c.Disc(x, b.Y(40) + 2, 1, (i + phase + 1) % 2 ? ArtRgb{255, 230, 80} : ArtRgb{200, 120, 40});
  }
  for (int i = 0; i < 3; ++i) c.Rect(b.X(20 + 20 * i), b.Y(54), b.X(32 + 20 * i), b.Y(46), kOutline);
  c.Star(b.X(50), b.Y(69), b.h() / 12, b.h() / 26, 5, -90, ArtRgb{255, 210, 60});
  Door(c, b.X(35), b.gy, b.w() / 9, b.h() * 28 / 100, ArtRgb{180, 40, 40});
  Door(c, b.X(65), b.gy, b.w() / 9, b.h() * 28 / 100, ArtRgb{180, 40, 40});
}

void IceRink(ArtCanvas& c) {
  Box b = BoxOf(c);
  // A white oval with a smaller icy one on top leaves a border four pixels wide on all sides; the
  // markings and then the hall behind the rink follow.
  c.Ellipse(b.X(50), b.Y(30), b.w() / 2 - 4, b.h() / 4, kFrameWhite);
  c.Ellipse(b.X(50), b.Y(30), b.w() / 2 - 8, b.h() / 4 - 4, ArtRgb{200, 235, 250});
  c.Line(b.X(50), b.Y(30) - b.h() / 4 + 4, b.X(50), b.Y(30) + b.h() / 4 - 4, 1, ArtRgb{220, 80, 80});
  c.Ring(b.X(50), b.Y(30), b.h() / 12, 1, ArtRgb{80, 120, 220});
  c.Rect(b.X(20), b.Y(92), b.X(80), b.Y(62), ArtRgb{90, 150, 210});
  Gable(c, b.X(20), b.X(80), b.Y(92), b.h() / 10, kFrameWhite);
  Windows(c, b.X(24), b.Y(88), b.X(76), b.Y(68), 4, 1);
}

void Marina(ArtCanvas& c, int phase) {
  Box b = BoxOf(c);
  c.Rect(b.x0 + 2, b.Y(60), b.x1 - 2, b.gy, kWater);
  // Ripples lie in rows eight apart. The row's own y goes into the shift, so neighbouring rows do
  // not line up, and the phase slides them two pixels at a time within a span of ten, repeating
  // after five phases.
  for (int y = b.Y(55); y < b.gy; y += 8)
    for (int x = b.x0 + 4 + (y + phase * 2) % 10; x < b.x1 - 6; x += 14) c.Rect(x, y, x + 5, y + 1, kWaterLight);
  c.Rect(b.x0 + 2, b.Y(64), b.x1 - 2, b.Y(58), kWood);
  for (int i = 0; i < 3; ++i) c.Rect(b.X(25 + 25 * i), b.Y(58), b.X(25 + 25 * i) + 3, b.Y(20), kWood);
  for (int i = 0; i < 2; ++i) {
    // The boats float at 37 and 62 percent, between the dock posts at 25, 50 and 75, so hulls and
    // posts do not collide on a picture of ordinary width.
    const int x = b.X(37 + 25 * i), y = b.Y(30);
    c.Polygon({{x - 10, y}, {x + 10, y}, {x + 7, y + 5}, {x - 7, y + 5}}, kFrameWhite);
    c.Rect(x, y - 20, x + 1, y, kOutline);
    c.Triangle(x + 1, y - 19, x + 1, y - 2, x + 10, y - 2, ArtRgb{240, 240, 240});
  }
  c.Rect(b.x0 + 4, b.Y(92), b.X(40), b.Y(64), ArtRgb{230, 220, 190});
  c.Triangle(b.x0 + 2, b.Y(92), b.X(42), b.Y(92), b.X(21), b.Y(102), kRoofRed);
  Windows(c, b.x0 + 6, b.Y(88), b.X(38), b.Y(68), 2, 1);
}

// ---- parks ----

void ParkBase(ArtCanvas& c, ArtRgb lawn) {
  // Lays the oval lawn and two crossing paths. It covers whatever stood there, so a park calls it
  // before adding its own things.
  Box b = BoxOf(c);
  c.Ellipse(c.W() / 2, b.gy - b.h() / 3, b.w() / 2, b.h() / 3 + 2, lawn);
  c.Line(b.x0 + 6, b.gy - b.h() / 3, b.x1 - 6, b.gy - b.h() / 3, 5, kPath);
  c.Line(c.W() / 2, b.gy - 2, c.W() / 2, b.gy - b.h() * 2 / 3 + 4, 5, kPath);
}

void Park(ArtCanvas& c, Kind kind, int phase) {
  Box b = BoxOf(c);
  // The middle of the park, at the same height as the path ParkBase draws from side to side;
  // things placed relative to mid therefore line up with that path.
  const int mid = b.gy - b.h() / 3;
  switch (kind) {
    case Kind::PlayPark:
      ParkBase(c, kGrass);
      c.Rect(b.X(14), mid - 20, b.X(14) + 2, mid + 8, ArtRgb{200, 60, 60});
      c.Rect(b.X(36), mid - 20, b.X(36) + 2, mid + 8, ArtRgb{200, 60, 60});
      c.Rect(b.X(14), mid - 22, b.X(36) + 2, mid - 19, ArtRgb{200, 60, 60});
      c.Line(b.X(22), mid - 19, b.X(22), mid, 1, kOutline);
      c.Rect(b.X(20), mid, b.X(26), mid + 2, ArtRgb{60, 60, 200});
      // The slide runs down from the ladder at its right; the ladder follows so that it covers the
      // slide's upper end.
      c.Line(b.X(60), mid + 8, b.X(86), mid - 16, 4, ArtRgb{250, 200, 40});
      c.Rect(b.X(84), mid - 18, b.X(86) + 2, mid + 8, ArtRgb{60, 120, 200});
      Tree(c, b.X(50), b.Y(78), 10);
      break;
    case Kind::PicnicPark:
      ParkBase(c, kGrass);
      for (int i = 0; i < 2; ++i) {
        const int x = b.X(25 + 50 * i), y = mid + 10;
        c.Rect(x - 10, y - 3, x + 10, y, ArtRgb{160, 110, 60});
        c.Rect(x - 8, y, x - 6, y + 6, ArtRgb{120, 80, 40});
        c.Rect(x + 6, y, x + 8, y + 6, ArtRgb{120, 80, 40});
        c.Rect(x - 6, y - 6, x + 6, y - 3, ArtRgb{230, 70, 70});
      }
      Tree(c, b.X(15), mid - 4, 12);
      Tree(c, b.X(85), mid - 4, 12);
      Tree(c, b.X(50), mid - 14, 14);
      break;
    case Kind::ZenPark:
      c.Ellipse(c.W() / 2, mid, b.w() / 2, b.h() / 3 + 2, ArtRgb{225, 215, 185});
      // Raked rings, six pixels apart, are centred on the large stone at 40 percent. They come
      // before the stones, the tree and the water so that those lie on top of the pattern.
      for (int r = 6; r < b.w() / 2; r += 6) c.Ring(b.X(40), mid, r, 1, ArtRgb{200, 190, 160});
      c.Ellipse(b.X(40), mid, 9, 6, ArtRgb{120, 120, 120});
      c.Ellipse(b.X(70), mid + 8, 6, 4, ArtRgb{100, 100, 105});
      Tree(c, b.X(82), mid - 8, 12);
      c.Ellipse(b.X(20), mid - 10, 10, 5, kWater);
      break;
    case Kind::FormalPark: {
      ParkBase(c, kGrass);
      for (int i = 0; i < 4; ++i) c.Rect(b.X(8 + 24 * i), mid + 6, b.X(22 + 24 * i), mid + 12, kGrassDark);
      c.Disc(b.X(50), mid, 12, kStone);
      c.Disc(b.X(50), mid, 9, kWater);
      // The fountain's jet stands 10 pixels high on even phases and 12 on odd ones. It follows the
      // basin, as it rises out of its middle.
      c.Rect(b.X(50) - 1, mid - 10 - phase % 2 * 2, b.X(50) + 2, mid, kWaterLight);
      Tree(c, b.X(12), mid - 10, 11);
      Tree(c, b.X(88), mid - 10, 11);
      break;
    }
    case Kind::HistoricSquare:
      c.Ellipse(c.W() / 2, mid, b.w() / 2, b.h() / 3 + 2, kPath);
      for (int x = b.x0 + 6; x < b.x1 - 4; x += 8) c.Line(x, mid - b.h() / 4, x, mid + b.h() / 4, 1, ArtRgb{195, 180, 145});
      c.Rect(b.X(50) - 8, mid - 4, b.X(50) + 8, mid + 6, kStone);
      c.Rect(b.X(50) - 3, mid - 30, b.X(50) + 3, mid - 4, ArtRgb{120, 140, 120});
      c.Disc(b.X(50), mid - 32, 4, ArtRgb{120, 140, 120});
      Tree(c, b.X(14), mid - 6, 10);
      Tree(c, b.X(86), mid - 6, 10);
      break;
    case Kind::HedgeMaze: {
      c.Ellipse(c.W() / 2, mid, b.w() / 2, b.h() / 3 + 2, kPath);
      // Hedge rings three thick, shrinking by seven until the radius is four or less, which leaves
      // room for the marker in the middle.
      for (int r = b.h() / 3 - 2; r > 4; r -= 7) {
        c.Ring(c.W() / 2, mid, r, 3, kGrassDark);
        // Cuts the way through a ring at its left side when the radius is odd and at its right
        // when it is even. Since the step of seven is odd, the sides alternate: radii 28, 21, 14
        // and 7 open right, left, right, left. An even step would put the openings in one line.
        c.Rect(c.W() / 2 + (r % 2 ? -r : r - 3), mid - 2, c.W() / 2 + (r % 2 ? -r + 3 : r), mid + 3, kPath);
      }
      c.Disc(c.W() / 2, mid, 3, ArtRgb{240, 200, 60});
      break;
    }
    case Kind::ClockTower: {
      ParkBase(c, kGrass);
      const int x = b.X(50);
      c.Rect(x - 10, b.Y(88), x + 10, b.gy - 6, ArtRgb{190, 150, 110});
      c.Triangle(x - 13, b.Y(88), x + 13, b.Y(88), x, b.Y(100), kRoofGrey);
      c.Disc(x, b.Y(76), 8, kFrameWhite);
      c.Ring(x, b.Y(76), 8, 1, kOutline);
      c.Line(x, b.Y(76), x, b.Y(76) - 6, 1, kOutline);
      c.Line(x, b.Y(76), x + 4, b.Y(76), 1, kOutline);
      Door(c, x, b.gy - 6, 6, 12);
      Tree(c, b.X(16), mid, 10);
      Tree(c, b.X(84), mid, 10);
      break;
    }
    case Kind::SculptureGarden:
      ParkBase(c, kGrass);
      c.Rect(b.X(25) - 5, mid - 2, b.X(25) + 5, mid + 6, kStone);
      c.Disc(b.X(25), mid - 12, 8, ArtRgb{180, 120, 70});
      c.Rect(b.X(75) - 5, mid - 2, b.X(75) + 5, mid + 6, kStone);
      c.Triangle(b.X(75) - 8, mid - 2, b.X(75) + 8, mid - 2, b.X(75), mid - 24, ArtRgb{90, 120, 160});
      Tree(c, b.X(50), mid - 12, 12);
      break;
    case Kind::Tennis:
      // Surround, court and white frame are nested by fixed insets; the court and its frame use
      // the same four edges and must be changed together.
      c.Rect(b.x0 + 6, mid - b.h() / 4, b.x1 - 6, mid + b.h() / 4, ArtRgb{70, 130, 90});
      c.Rect(b.x0 + 12, mid - b.h() / 4 + 5, b.x1 - 12, mid + b.h() / 4 - 5, ArtRgb{190, 110, 70});
      c.Frame(b.x0 + 12, mid - b.h() / 4 + 5, b.x1 - 12, mid + b.h() / 4 - 5, 1, kFrameWhite);
      c.Rect(c.W() / 2, mid - b.h() / 4 + 2, c.W() / 2 + 1, mid + b.h() / 4 - 2, kFrameWhite);
      c.Rect(c.W() / 2 - 1, mid - b.h() / 4 - 6, c.W() / 2 + 2, mid - b.h() / 4 + 2, kOutline);
      c.Disc(b.X(30), mid - 4, 2, ArtRgb{220, 240, 60});
      break;
    case Kind::Pool:
      c.Rect(b.x0 + 4, mid - b.h() / 4, b.x1 - 4, mid + b.h() / 4, kStone);
      c.Rect(b.x0 + 10, mid - b.h() / 4 + 5, b.x1 - 10, mid + b.h() / 4 - 5, kWater);
      // The phase moves the left end of the ripples by three pixels on odd phases, while the right
      // end stays put; the rows keep clear of the pool's upper and lower edges.
      for (int y = mid - b.h() / 4 + 10; y < mid + b.h() / 4 - 6; y += 8)
        c.Rect(b.x0 + 12 + (phase * 3) % 6, y, b.x1 - 14, y + 1, kWaterLight);
      c.Rect(b.x1 - 18, mid - b.h() / 4 - 14, b.x1 - 16, mid - b.h() / 4 + 5, kFrameWhite);
      c.Rect(b.x0 + 8, b.Y(90), b.X(40), b.Y(70), ArtRgb{230, 150, 60});
      Awning(c, b.x0 + 8, b.X(40), b.Y(90), 4, ArtRgb{40, 140, 220});
      break;
    case Kind::MiniGolf:
      ParkBase(c, kGrassDark);
      c.Polygon({{b.x0 + 10, mid}, {b.X(45), mid - 14}, {b.x1 - 10, mid}, {b.X(55), mid + 14}}, kGrass);
      c.Disc(b.X(80), mid - 2, 2, kOutline);
      c.Rect(b.X(80), mid - 18, b.X(80) + 1, mid - 2, kFrameWhite);
      c.Triangle(b.X(80) + 1, mid - 18, b.X(80) + 1, mid - 12, b.X(80) + 8, mid - 15, ArtRgb{230, 50, 50});
      c.Disc(b.X(25), mid + 2, 2, kFrameWhite);
      c.Rect(b.X(45), mid - 26, b.X(60), mid - 12, ArtRgb{180, 80, 60});
      c.Triangle(b.X(43), mid - 26, b.X(62), mid - 26, b.X(52), mid - 34, kRoofBrown);
      break;
    case Kind::Amphitheater:
      // Seat rows are ovals drawn from the largest inwards, eight pixels smaller at a time and in
      // alternating tones; the reverse order would hide all but the last.
      for (int i = 0; i < 5; ++i) c.Ellipse(c.W() / 2, b.gy - 6, b.w() / 2 - 2 - i * 8, b.h() / 2 - i * 8, i % 2 ? kStone : Art_Shade(kStone, 85));
      c.Ellipse(c.W() / 2, b.gy - 8, b.w() / 6, b.h() / 8, kWood);
      // Painting with the key cuts off the lower parts of the seats and stage, which would
      // otherwise run past the ground line. It must follow them, and reaches down to the picture's
      // last row, as gy is four above the foot.
      c.Rect(b.x0, b.gy - 4, b.x1, b.gy + 4, kArtKey);
      c.Ellipse(c.W() / 2, b.Y(85), b.w() / 5, b.h() / 10, ArtRgb{230, 230, 235});
      break;
    default:
      break;
  }
}

// ---- power ----

void Turbine(ArtCanvas& c, int x, int hubY, int gy, int len, int angle, bool powered) {
  // The mast narrows from four pixels at the foot to two at the hub. The blades and the hub cover
  // its top, so they are drawn afterwards.
  c.Polygon({{x - 2, gy}, {x + 2, gy}, {x + 1, hubY}, {x - 1, hubY}}, kFrameWhite);
  const ArtRgb blade = powered ? kFrameWhite : ArtRgb{190, 190, 195};
  for (int k = 0; k < 3; ++k) {
    // The blades are 120 degrees apart, so turning the angle by 120 gives the same picture again.
    const int a = angle + k * 120;
    c.Line(x, hubY, x + len * Art_Cos1024(a) / 1024, hubY + len * Art_Sin1024(a) / 1024, 3, blade);
  }
  c.Disc(x, hubY, 2, ArtRgb{150, 150, 160});
}

void Power(ArtCanvas& c, Kind kind, const BuildingLook& look) {
  Box b = BoxOf(c);
  // Without power the phase is held at zero, so the frames of a POWEROFF set show the same still
  // picture whatever their number.
  const int phase = look.powered ? look.phase : 0;
  switch (kind) {
    case Kind::Wind:
      c.Ellipse(c.W() / 2, b.gy - 8, b.w() / 2, 10, kGrass);
      // The three rotors start 30 degrees apart so they do not turn in step. A phase adds 20
      // degrees, and six phases bring back the first picture.
      Turbine(c, b.X(25), b.Y(62), b.gy - 6, b.h() / 4, -90 + phase * 20, look.powered);
      Turbine(c, b.X(60), b.Y(75), b.gy - 10, b.h() / 4, -60 + phase * 20, look.powered);
      Turbine(c, b.X(88), b.Y(55), b.gy - 4, b.h() / 5, -30 + phase * 20, look.powered);
      break;
    case Kind::Solar: {
      for (int i = 0; i < 4; ++i) {
        const int y = b.gy - 6 - i * 9, x0 = b.x0 + 4 + i * 4;
        c.Polygon({{x0, y}, {x0 + b.w() / 2 - 10, y}, {x0 + b.w() / 2 - 4, y - 6}, {x0 + 6, y - 6}}, ArtRgb{40, 60, 120});
        c.Line(x0 + 3, y - 3, x0 + b.w() / 2 - 7, y - 3, 1, ArtRgb{90, 120, 190});
      }
      c.Rect(b.X(72), b.Y(85), b.X(80), b.gy, kConcrete);
      // The panel's light runs through three shades of yellow, its blue part being 100, 140 and
      // 180. The cast is needed because a plain int may not be narrowed inside braces.
      c.Disc(b.X(76), b.Y(88), 6, look.powered ? ArtRgb{255, 230, BYTE(100 + (phase % 3) * 40)} : ArtRgb{150, 150, 150});
      break;
    }
    case Kind::Hydro: {
      c.Rect(b.x0 + 2, b.Y(70), b.X(45), b.gy, kWater);
      c.Polygon({{b.X(40), b.gy}, {b.X(60), b.gy}, {b.X(54), b.Y(80)}, {b.X(44), b.Y(80)}}, kConcrete);
      c.Rect(b.X(60), b.Y(40), b.x1 - 4, b.gy, ArtRgb{200, 200, 195});
      Gear(c, b.X(80), b.Y(22), b.h() / 9, ArtRgb{120, 130, 140});
      if (look.powered)
        for (int y = b.Y(60) + (phase * 3) % 8; y < b.gy; y += 8) c.Rect(b.X(55), y, b.X(60), y + 4, kWaterLight);
      break;
    }
    case Kind::Nuclear: {
      // The cooling tower's outline is given around its edge, with the waist at 40 percent of the
      // height, narrower than both the foot and the mouth at 78.
      c.Polygon({{b.X(8), b.gy}, {b.X(48), b.gy}, {b.X(40), b.Y(40)}, {b.X(44), b.Y(78)}, {b.X(12), b.Y(78)}, {b.X(16), b.Y(40)}},
                ArtRgb{215, 215, 210});
      c.Rect(b.X(12), b.Y(70), b.X(44), b.Y(66), ArtRgb{200, 80, 60});
      c.Disc(b.X(72), b.Y(30), b.h() / 5, ArtRgb{190, 195, 200});
      c.Rect(b.X(56), b.Y(30), b.X(88), b.gy, ArtRgb{190, 195, 200});
      c.Star(b.X(72), b.Y(22), 6, 2, 3, -90, ArtRgb{240, 200, 40});
      if (look.powered)
        for (int i = 0; i < 3; ++i) c.Disc(b.X(24 + 8 * i) + phase % 3, b.Y(84) - (phase * 2 + i * 5) % 12, 6, ArtRgb{235, 235, 240});
      break;
    }
    default:
      break;
  }
}

// ---- after the drawing ----

// Fades a rundown building, cracks its walls and boards its windows.
void MakeRundown(ArtCanvas& c) {
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      const ArtRgb p = c.Get(x, y);
      // Key pixels are outside the building and must keep their exact value; a faded key would
      // show as a solid block.
      if (p == kArtKey) continue;
      // Glass is known by its exact colour, so this test has to come before the fading below and
      // the whole pass before any other recolouring. Two of five diagonals become boards and the
      // other three the dark behind them.
      if (p == kGlass || p == ArtRgb{170, 210, 240}) {
        c.Put(x, y, (x + y) % 5 < 2 ? ArtRgb{120, 85, 50} : ArtRgb{70, 70, 75});
        continue;
      }
      c.Put(x, y, Art_Mix(p, ArtRgb{125, 115, 95}, 45));
    }
  Box b = BoxOf(c);
  // Three cracks start at 20, 50 and 80 percent across and 60 percent up. Each takes six steps of
  // four pixels down, swinging three right and two left, so it wanders three pixels right in all.
  for (int k = 0; k < 3; ++k) {
    int x = b.X(20 + 30 * k), y = b.Y(60);
    for (int s = 0; s < 6; ++s) {
      const int nx = x + ((s + k) % 2 ? 3 : -2), ny = y + 4;
      // A step is drawn when both its ends lie on the building, so the cracks do not scratch lines
      // into the key around it. Skipped steps still move the point on.
      if (c.Get(x, y) != kArtKey && c.Get(nx, ny) != kArtKey) c.Line(x, y, nx, ny, 1, ArtRgb{50, 40, 35});
      x = nx;
      y = ny;
    }
  }
  // Short slanting strokes of grass along the ground line, five pixels apart, from just below it
  // to four above.
  for (int x = b.x0; x < b.x1; x += 5) c.Line(x, b.gy + 3, x + 1, b.gy - 4, 1, ArtRgb{110, 120, 50});
}

// Tints the picture towards night blue and then darkens it, leaving the key alone so the outline
// does not change.
void Darken(ArtCanvas& c) {
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      const ArtRgb p = c.Get(x, y);
      if (p != kArtKey) c.Put(x, y, Art_Shade(Art_Mix(p, ArtRgb{40, 50, 90}, 30), 45));
    }
}

// The owner's flag stands in the lower left corner whatever the building. Its pole is a third of
// the picture's height but at most 22 pixels: 16 on a picture 48 high, 22 on one of 90.
void Pennant(ArtCanvas& c) {
  const int x = 2, gy = c.H() - 2;
  const int h = std::min(22, c.H() / 3);
  c.Rect(x, gy - h, x + 2, gy, kOutline);
  c.Triangle(x + 2, gy - h, x + 2, gy - h + 8, x + 13, gy - h + 4, kPlayerFlag);
}

// Matches the exact colour, so it works on flat areas that have not yet been shaded, mixed or
// faded.
void ReplaceColour(ArtCanvas& c, ArtRgb from, ArtRgb to) {
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x)
      if (c.Get(x, y) == from) c.Put(x, y, to);
}

// The default wall colour of a paintable house before it is painted.
ArtRgb HouseWall(Kind kind) {
  // Kinds without a case, the Palace among them, get the last colour. BuildingArt_Draw asks for
  // shops and parks too, but House alone draws the mark that this colour replaces.
  switch (kind) {
    case Kind::Bungalow: return {236, 224, 196};
    case Kind::Farmhouse: return {226, 212, 176};
    case Kind::Townhome: return {214, 196, 170};
    case Kind::Modern: return {232, 232, 228};
    case Kind::Villa: return {240, 226, 200};
    default: return {236, 230, 214};
  }
}

// A range test that holds as long as the six houses stand together in Kind, with Bungalow first
// and Palace last.
bool IsHouse(Kind kind) { return kind >= Kind::Bungalow && kind <= Kind::Palace; }

// Draws the building without the owner's and state's marks; house walls stay the wall mark.
void DrawRaw(ArtCanvas& c, int model, const BuildingLook& look) {
  // The canvas must already be cleared to the key, since the parts below draw over what is there.
  // The kind is looked for among the lot, the houses and the shop table before the switch.
  const Kind kind = KindOf(model);
  if (kind == Kind::Lot) return Lot(c);
  if (IsHouse(kind)) return House(c, kind, look);
  for (const ShopStyle& st : kShops)
    if (st.kind == kind) return Shop(c, st, look);
  switch (kind) {
    case Kind::Bank: case Kind::Museum: case Kind::Library: case Kind::PostOffice: case Kind::FireStation:
    case Kind::Police: case Kind::Hospital:
      return Civic(c, kind);
    case Kind::Workshop: case Kind::Sawmill: case Kind::Recycling: case Kind::Warehouse: case Kind::Refinery:
    case Kind::Garden: case Kind::Business: case Kind::TechCenter:
      return Industry(c, kind, look.phase);
    case Kind::Cinema: return Cinema(c, look.phase);
    case Kind::IceRink: return IceRink(c);
    case Kind::Marina: return Marina(c, look.phase);
    case Kind::Wind: case Kind::Solar: case Kind::Hydro: case Kind::Nuclear: return Power(c, kind, look);
    // The remaining kinds are the parks and sports grounds. A kind added to the enum without a
    // case above also ends here, and Park draws nothing for one it does not know.
    default: return Park(c, kind, look.phase);
  }
}

}  // namespace

// Paint codes run from 0 to 6 and are clamped to that range. Code 0 is the same cream that
// HouseWall gives by default; the PAINT and PAINTGLOW jobs use their frame number as the code, so
// both agree on the colour.
ArtRgb BuildingArt_PaintColour(int code) {
  static constexpr ArtRgb kPaint[7] = {{236, 230, 214}, {205, 60, 55},  {235, 140, 50}, {90, 170, 80},
                                       {80, 130, 210},  {150, 90, 190}, {240, 150, 190}};
  return kPaint[std::clamp(code, 0, 6)];
}

// The order of the steps matters: first the key and the raw drawing, then the marks that depend on
// the building's state. House walls leave here in a real colour, so code that needs the wall mark
// calls DrawRaw itself.
void BuildingArt_Draw(ArtCanvas& c, int model, const BuildingLook& look) {
  c.Clear(kArtKey);
  DrawRaw(c, model, look);
  const Kind kind = KindOf(model);
  // Must come before the fading and darkening, which would change the mark and leave its pixels
  // unmatched.
  ReplaceColour(c, kWallMark, look.hasWall ? look.wall : HouseWall(kind));
  if (look.rundown) MakeRundown(c);
  // The flag follows the fading, so it stays bright on a rundown building, and precedes the
  // darkening, so at night it dims with the house.
  if (look.playerOwned) Pennant(c);
  if (look.dark) Darken(c);
}

namespace {

// Each pixel of the drawing within t pixels of its edge in the colour; the rest keyed.
void EdgeGlow(ArtCanvas& c, int t, ArtRgb colour) {
  const int w = c.W(), h = c.H();
  // The shape is copied first because the loop below overwrites the canvas as it goes; reading the
  // canvas instead would take pixels already keyed for the outside.
  std::vector<char> mask(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mask[size_t(y) * w + x] = c.Get(x, y) != kArtKey;
  // Positions off the canvas count as outside, so a building that touches the picture's border
  // gets its glow there as well.
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * w + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A building pixel is edge when a pixel outside lies within a circle of radius t: with t of
      // 1 that means its four direct neighbours. The glow lies inside the building's outline, and
      // with t of 0 nothing is edge and the picture ends up all key.
      bool edge = false;
      if (in(x, y))
        for (int dy = -t; dy <= t && !edge; ++dy)
          for (int dx = -t; dx <= t && !edge; ++dx)
            if (dx * dx + dy * dy <= t * t && !in(x + dx, y + dy)) edge = true;
      c.Put(x, y, edge ? colour : kArtKey);
    }
}

// Keys the rows from 0 to cutY - 1. A cut at or above the top does nothing, and one below the foot
// is held to the picture's height.
void KeyAbove(ArtCanvas& c, int cutY) {
  for (int y = 0; y < std::min(cutY, c.H()); ++y)
    for (int x = 0; x < c.W(); ++x) c.Put(x, y, kArtKey);
}

// top is the upper end of the poles. Poles stand a fifth of the width apart but at least twelve
// pixels, and planks go up from the ground.
void Scaffold(ArtCanvas& c, int top) {
  Box b = BoxOf(c);
  const ArtRgb pole{150, 110, 60}, plank{200, 160, 90};
  for (int x = b.x0 + 2; x < b.x1; x += std::max(12, b.w() / 5)) c.Rect(x, top, x + 2, b.gy, pole);
  // The loop's last pole falls wherever the step leaves it, so the right end gets one of its own.
  c.Rect(b.x1 - 3, top, b.x1 - 1, b.gy, pole);
  // Planks start ten above the ground and climb by twelve while below top: with the ground at 100
  // and top at 50 they lie at 90, 78, 66 and 54.
  for (int y = b.gy - 10; y > top; y -= 12) c.Rect(b.x0, y, b.x1, y + 2, plank);
  c.Line(b.x0 + 2, b.gy - 2, b.x1 - 2, top + 2, 1, pole);
}

// The foundation straddles the ground line, three pixels above and two below it.
void Slab(ArtCanvas& c) {
  Box b = BoxOf(c);
  c.Rect(b.x0 + 2, b.gy - 3, b.x1 - 2, b.gy + 2, kConcrete);
}

// size is about the heap's height and seed the frame, which moves the pieces about from one frame
// to the next. A size of zero or less draws nothing.
void Rubble(ArtCanvas& c, int size, int seed) {
  Box b = BoxOf(c);
  if (size <= 0) return;
  // The heap widens with its height: the half width is (40 + size) / 200 of the box, so 30 percent
  // for a size of 20 and 50 percent for one of 60.
  c.Ellipse(c.W() / 2, b.gy - size / 3, b.w() * (40 + size) / 200, size / 2 + 2, ArtRgb{150, 130, 110});
  for (int i = 0; i < 8; ++i) {
    // Fixed multipliers and a remainder scatter the pieces, so the same frame gives the same bytes
    // on each run. The max keeps the remainder from dividing by zero on a very narrow picture.
    const int x = b.x0 + 8 + (i * 37 + seed * 11) % std::max(1, b.w() - 16);
    const int y = b.gy - 2 - (i * 13 + seed * 7) % std::max(1, size / 2 + 1);
    c.Rect(x, y, x + 4 + i % 3, y + 3, i % 2 ? ArtRgb{170, 80, 60} : ArtRgb{120, 115, 110});
  }
}

// amount puffs, scattered the same way as the rubble, from six pixels above the ground up into the
// lower half of the building. Their radii run from 5 to 9.
void Dust(ArtCanvas& c, int amount, int seed) {
  Box b = BoxOf(c);
  for (int i = 0; i < amount; ++i) {
    const int x = b.x0 + 6 + (i * 53 + seed * 17) % std::max(1, b.w() - 12);
    const int y = b.gy - 6 - (i * 29 + seed * 23) % std::max(1, b.h() / 2);
    c.Disc(x, y, 5 + (i + seed) % 5, ArtRgb{190, 185, 175});
  }
}

void Landscaping(ArtCanvas& c, int stage, bool glow) {
  Box b = BoxOf(c);
  c.Clear(kArtKey);
  // Stage 0 has two bushes and each stage adds two, so stage 3 has eight, spread evenly with the
  // first and last at the ends. From stage 2 the even ones bear pink flowers, from stage 3 the odd
  // ones yellow.
  const int n = 2 + stage * 2;
  for (int i = 0; i < n; ++i) {
    const int x = b.x0 + 4 + i * (b.w() - 8) / std::max(1, n - 1);
    Bush(c, x, b.gy + 2, 4 + (i % 2));
    if (stage >= 2 && i % 2 == 0) c.Disc(x + 3, b.gy - 6, 2, ArtRgb{240, 90, 130});
    if (stage >= 3 && i % 2 == 1) c.Disc(x - 2, b.gy - 7, 2, ArtRgb{250, 220, 70});
  }
  // The glow recolours the finished planting in one flat tone, so its shape matches the LANDSCAPE
  // frame of the same stage pixel for pixel.
  if (glow)
    for (int y = 0; y < c.H(); ++y)
      for (int x = 0; x < c.W(); ++x)
        if (c.Get(x, y) != kArtKey) c.Put(x, y, ArtRgb{230, 255, 150});
}

void Lighten(ArtCanvas& c, int pct) {
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      const ArtRgb p = c.Get(x, y);
      if (p != kArtKey) c.Put(x, y, Art_Mix(p, ArtRgb{255, 255, 255}, pct));
    }
}

// "..._HOUSE12_CONSTRUCT" -> model 12, suffix "CONSTRUCT"; false without a model number.
bool SplitHouse(const std::string& set, const std::string& prefix, int& model, std::string& suffix) {
  // A set shorter than the prefix compares unequal, so it is refused here too.
  if (set.compare(0, prefix.size(), prefix) != 0) return false;
  size_t i = prefix.size();
  if (i >= set.size() || !std::isdigit(static_cast<unsigned char>(set[i]))) return false;
  model = 0;
  while (i < set.size() && std::isdigit(static_cast<unsigned char>(set[i]))) model = model * 10 + (set[i++] - '0');
  // A number beyond the last model refuses the set, rather than letting KindOf clamp it to the
  // Grocery. On a refusal model may already have changed, so callers must not use it then.
  if (model > 48) return false;
  if (i == set.size()) {
    suffix.clear();
    return true;
  }
  // What follows the number must be an underscore: a name like "..._HOUSE12X" is refused.
  if (set[i] != '_') return false;
  suffix = set.substr(i + 1);
  return true;
}

// Draws one frame of a job's animation, chosen by the suffix; frames is the length of the
// animation and matters to DEMOLISH alone.
void DrawJob(ArtCanvas& c, int model, const std::string& suffix, int frame, int frames) {
  BuildingLook look;
  Box b = BoxOf(c);
  if (suffix == "CONSTRUCT") {
    // Frame 0 is the empty lot, and frame 7 and later the finished house; the building grows under
    // its scaffold in between.
    if (frame == 0) {
      BuildingArt_Draw(c, 0, look);
      return;
    }
    if (frame >= 7) {
      BuildingArt_Draw(c, model, look);
      return;
    }
    BuildingArt_Draw(c, model, look);
    // Frame 1 cuts at the ground line, so just the slab and scaffold show; after that a fifth more
    // appears per frame, until frame 6 reaches the top of the box. With a height of 100, frame 3
    // shows the lowest 40.
    const int cut = b.gy - b.h() * (frame - 1) / 5;
    KeyAbove(c, cut);
    // The slab and scaffold come after the cut, which would erase their upper parts. The scaffold
    // stands twelve pixels above the work but not above the box.
    Slab(c);
    Scaffold(c, std::max(b.top, cut - 12));
    return;
  }
  if (suffix == "DEMOLISH") {
    // The number of the last frame: 7 for an animation of eight, 3 for one of four. The max keeps
    // it a legal divisor when the caller passes 0 frames.
    const int last = std::max(1, frames - 1);
    BuildingArt_Draw(c, model, look);
    if (frame > 0) {
      // The cut moves down from the top of the box and reaches the ground line at the last frame,
      // so the heap is all that is left there.
      KeyAbove(c, b.top + b.h() * frame / last);
      // The heap grows until the middle and sinks again. With a height of 80 and last 7, its size
      // is 16 at frame 1, 46 at frame 4 and back to 16 at frame 7.
      Rubble(c, b.h() * std::min(frame, last - frame + 1) / (last + 1) + 6, frame);
      if (frame < last) Dust(c, 3 + frame, frame);
    }
    return;
  }
  if (suffix == "RESTORE") {
    // Up to frame 2 the building is still rundown, and then it shows restored. The scaffold comes
    // down by a quarter of the height per frame: full at frame 1, half at frame 3, gone to the
    // ground at frame 5.
    look.rundown = frame <= 2;
    BuildingArt_Draw(c, model, look);
    Scaffold(c, b.top + b.h() * (frame - 1) / 4);
    return;
  }
  if (suffix == "LANDSCAPE" || suffix == "LANDSCAPEGLOW") {
    Landscaping(c, frame, suffix == "LANDSCAPEGLOW");
    return;
  }
  if (suffix == "ANI") {
    look.phase = frame;
    // The farmhouse's frames hold the smoke and nothing else on the key, and models from 46 on,
    // the last three shops, the flags alone. Other models redraw the whole building, so parts that
    // follow the phase move within it.
    if (model == 2) {
      c.Clear(kArtKey);
      Smoke(c, b.X(70) + 3, b.Y(80) - 16, frame);
    } else if (model >= 46) {
      c.Clear(kArtKey);
      Bunting(c, frame);
    } else {
      BuildingArt_Draw(c, model, look);
    }
    return;
  }
  if (suffix == "POWERON" || suffix == "POWEROFF") {
    look.phase = frame;
    // The phase is set for both suffixes; Power ignores it when the power is off.
    look.powered = suffix == "POWERON";
    BuildingArt_Draw(c, model, look);
    return;
  }
  if (suffix == "PAINT") {
    c.Clear(kArtKey);
    // Uses DrawRaw because BuildingArt_Draw would already have replaced the wall mark. DrawRaw
    // does not clear the canvas, hence the line before.
    DrawRaw(c, model, look);
    for (int y = 0; y < c.H(); ++y)
      for (int x = 0; x < c.W(); ++x) c.Put(x, y, c.Get(x, y) == kWallMark ? BuildingArt_PaintColour(frame) : kArtKey);
    return;
  }
  if (suffix == "PAINTGLOW" || suffix == "UPGRADE" || suffix == "SAVER") {
    BuildingArt_Draw(c, model, look);
    const ArtRgb colour = suffix == "PAINTGLOW" ? Art_Mix(BuildingArt_PaintColour(frame), ArtRgb{255, 255, 255}, 40)
                          : suffix == "SAVER"   ? ArtRgb{120, 240, 120}
                                                : ArtRgb{255, 225, 90};
    // The paint glow is three pixels wide throughout. The other two pulse through 1, 2, 3 and 4
    // pixels at frames 1 to 4 and start again at frame 5; at frame 0 the width is 0, which leaves
    // the frame empty.
    EdgeGlow(c, suffix == "PAINTGLOW" ? 3 : 1 + (frame - 1) % 4, colour);
    return;
  }
  // A suffix without a rule still gets a picture: the plain building.
  BuildingArt_Draw(c, model, look);
}

}  // namespace

// Takes the set name apart and picks the state or the job to draw. False means that the name fits
// none of the patterns, and the canvas has not been touched.
bool BuildingArt_DrawSet(ArtCanvas& c, const std::string& set, int frame) {
  int model = 0;
  std::string suffix;
  if (set == "TITLE_HOUSE") {
    BuildingArt_Draw(c, 5, BuildingLook{});
    return true;
  }
  // The bare model picture: frame 1 flies the owner's flag, frame 5 is lightened, and other frames
  // show the plain building. A name with a suffix goes on to the tests below.
  if (SplitHouse(set, "GAME_BAR_HOUSES_MODELS_HOUSE", model, suffix) && suffix.empty()) {
    BuildingLook look;
    look.playerOwned = frame == 1;
    BuildingArt_Draw(c, model, look);
    if (frame == 5) Lighten(c, 35);
    return true;
  }
  // These sets need a suffix, as they hold jobs and not the building itself. The frame count is
  // passed as 0, so DEMOLISH is gone after a single step here.
  if (SplitHouse(set, "GAME_HOUSES_MODELS_COMMON_HOUSE", model, suffix) && !suffix.empty()) {
    DrawJob(c, model, suffix, frame, 0);
    return true;
  }
  if (set.compare(0, 12, "MAPS_HOUSES_") == 0) {
    // The search starts behind the 12 characters of "MAPS_HOUSES_", as "_HOUSE" also occurs inside
    // that prefix. Whatever stands between the two becomes part of the prefix handed to
    // SplitHouse, so "MAPS_HOUSES_X_HOUSE12_PAINT" gives model 12 and "PAINT".
    const size_t at = set.find("_HOUSE", 12);
    if (at == std::string::npos || !SplitHouse(set, set.substr(0, at + 6), model, suffix)) return false;
    if (suffix.empty()) {
      BuildingLook look;
      // Frame 0 is the plain building, 1 the owner's, 2 rundown, 3 both at once and 4 the darkened
      // one.
      look.playerOwned = frame == 1 || frame == 3;
      look.rundown = frame == 2 || frame == 3;
      look.dark = frame == 4;
      BuildingArt_Draw(c, model, look);
      return true;
    }
    // Demolition runs over eight frames for the lot, the bungalow, the refinery and the four power
    // plants, models 37 to 40, and over four for the others. The number sets how far the cut falls
    // per frame, so it has to agree with the frames the set holds.
    const bool shortDemolish = suffix == "DEMOLISH" && !(model == 0 || model == 1 || model == 21 || (model >= 37 && model <= 40));
    DrawJob(c, model, suffix, frame, shortDemolish ? 4 : 8);
    return true;
  }
  return false;
}
