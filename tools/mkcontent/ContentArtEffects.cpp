// Effect frames: each set's frames step one shape through its motion (growing, turning, fading),
// around the picture's centre and over the key.
#include "ContentArtEffects.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Paints one frame of a named effect from discs, stars, lines and polygons. The canvas is cleared
// to the key first, then the set's name is tested against the known names, some whole and some by
// prefix, and the branch that matches draws and returns true. Nothing is kept between calls: size,
// turn and colour come from the frame number, the letters of the name and the picture's own size,
// so frames can be drawn in any order.
constexpr ArtRgb kWhite{250, 250, 250};
constexpr ArtRgb kGold{240, 190, 40};
constexpr ArtRgb kInk{45, 40, 40};

// compare stops at the end of s, so a name shorter than head compares unequal instead of failing.
bool Starts(const std::string& s, const char* head) { return s.compare(0, std::char_traits<char>::length(head), head) == 0; }

// The whole name is searched and the first word found wins, so the order of the tests matters if a
// name holds two colours. A name with none of them comes out gold.
ArtRgb ColourWord(const std::string& name) {
  if (name.find("RED") != std::string::npos) return {230, 60, 60};
  if (name.find("PURPLE") != std::string::npos) return {170, 80, 230};
  if (name.find("YELLOW") != std::string::npos) return {250, 220, 60};
  if (name.find("GREEN") != std::string::npos) return {70, 190, 80};
  if (name.find("BLUE") != std::string::npos) return {70, 130, 230};
  if (name.find("ORANGE") != std::string::npos) return {245, 150, 40};
  if (name.find("WHITE") != std::string::npos) return {245, 245, 245};
  return kGold;
}

void Sparkle(ArtCanvas& c, int frame, int frames, ArtRgb colour) {
  const int w = c.W(), h = c.H();
  const int half = std::max(1, frames / 2);
  // Size rises to the middle frame and falls again: with frames = 8, half is 4 and grow runs 1, 2,
  // 3, 4, 4, 3, 2, 1. The lower limit of 2 on r keeps the smallest frames visible.
  const int grow = frame <= half ? frame : frames + 1 - frame;
  const int r = std::max(2, (std::min(w, h) / 2 - 1) * grow / half);
  c.Star(w / 2, h / 2, r, std::max(1, r / 4), 4, frame * 11, colour);
  c.Disc(w / 2, h / 2, std::max(1, r / 4), kWhite);
}

}  // namespace

bool EffectArt_DrawSet(ArtCanvas& c, const std::string& set, int frame) {
  const int w = c.W(), h = c.H(), cx = w / 2, cy = h / 2;
  // The largest radius that fits around the centre with a pixel to spare; the shapes below are
  // sized as fractions of it.
  const int m = std::min(w, h) / 2 - 1;
  // This runs before the name is known, so a call that returns false still leaves the canvas wiped
  // to the key.
  c.Clear(kArtKey);
  if (set == "GAME_HOUSES_EXPLO") {
    // A flash that turns into a spreading cloud of dust.
    const int r = m * (2 + frame) / 15;
    for (int k = 0; k < 7; ++k) {
      const int a = k * 51 + frame * 7;
      // Dividing by 1536 instead of 1024 puts the puffs at two thirds of r; with radius r / 2 they
      // overlap near the centre and reach a little past r.
      c.Disc(cx + r * Art_Cos1024(a) / 1536, cy + r * Art_Sin1024(a) / 1536, r / 2, ArtRgb{185, 175, 160});
    }
    if (frame <= 4) c.Star(cx, cy, r, r / 2, 8, frame * 10, ArtRgb{250, 150, 40});
    if (frame <= 3) c.Disc(cx, cy, r / 3, ArtRgb{255, 235, 120});
    return true;
  }
  if (set == "TRAVEL_CLOUDS") {
    // A long cloud of overlapping puffs, each frame its own shape.
    const int puffs = 3 + frame;
    for (int k = 0; k < puffs; ++k) {
      // Puffs sit in the middle of equal slots: w = 120 and frame 1 give 4 puffs at 15, 45, 75 and
      // 105. The remainder picks a radius of h/3, 5h/12 or h/2, and the y below rests them on one
      // base line.
      const int x = (w * (2 * k + 1)) / (2 * puffs), r = h / 3 + ((k * 7 + frame * 5) % 3) * h / 12;
      c.Disc(x, h - r - 2, r, ArtRgb{244, 246, 250});
    }
    // Fills the gaps between the puffs' round undersides, from the first centre to the last, for a
    // flat bottom.
    c.Rect(w / (2 * puffs), h - h / 4, w - w / (2 * puffs), h - 2, ArtRgb{244, 246, 250});
    return true;
  }
  if (set == "GAME_WORKING_ANIMATION") {
    // A ring of dots whose bright one steps round, frame by frame.
    for (int k = 0; k < 10; ++k) {
      const int a = k * 36 - 90;
      // Frame 1 lights dots 0 and 1, frame 5 dots 8 and 9, so five frames make one round.
      const bool lit = k == (frame - 1) * 2 || k == (frame - 1) * 2 + 1;
      c.Disc(cx + (m - 4) * Art_Cos1024(a) / 1024, cy + (m - 4) * Art_Sin1024(a) / 1024, 4,
             lit ? ArtRgb{255, 255, 255} : ArtRgb{60, 70, 110});
    }
    return true;
  }
  if (set == "GAME_HOUSES_SPLASH") {
    const int r = m * (2 + frame) / 8;
    for (int k = 0; k < 10; ++k) {
      const int a = k * 36;
      // The drops shrink as the ring widens: radius 6 at frame 1, down to 2 from frame 5 on.
      c.Disc(cx + r * Art_Cos1024(a) / 1024, cy + r * Art_Sin1024(a) / 1024, std::max(2, 7 - frame), ArtRgb{120, 180, 240});
    }
    return true;
  }
  if (set == "GAME_RADIUS_CIRCLE") {
    const ArtRgb colour = frame == 1 ? ArtRgb{90, 220, 90} : frame == 2 ? ArtRgb{230, 80, 70} : kWhite;
    // Each 10-degree step draws 6 degrees and skips 4, which gives 36 dashes.
    for (int a = 0; a < 360; a += 10) {
      const int x0 = cx + m * Art_Cos1024(a) / 1024, y0 = cy + m * Art_Sin1024(a) / 1024;
      const int x1 = cx + m * Art_Cos1024(a + 6) / 1024, y1 = cy + m * Art_Sin1024(a + 6) / 1024;
      c.Line(x0, y0, x1, y1, 3, colour);
    }
    return true;
  }
  if (set == "GAME_PARTICLES_SPARKLE") {
    Sparkle(c, frame, 8, ArtRgb{255, 245, 170});
    return true;
  }
  if (Starts(set, "GAME_PARTICLES_FIREWORKS_")) {
    Sparkle(c, frame, 8, ColourWord(set));
    return true;
  }
  if (Starts(set, "GAME_PARTICLES_STARS_")) {
    const int n = set.back() - '0';
    static constexpr ArtRgb kStars[] = {{250, 210, 50}, {250, 170, 40}, {255, 240, 120}, {240, 120, 160},
                                        {120, 200, 250}, {160, 230, 120}, {250, 250, 250}};
    // Clamping keeps the table index valid for whatever character ends the name. The -90 points
    // the first tip up, since y grows downwards.
    c.Star(cx, cy, m, m * 2 / 5, 5, -90, kStars[std::clamp(n, 1, 7) - 1]);
    return true;
  }
  if (Starts(set, "GAME_PARTICLES_FLOWERS_FLOWER")) {
    static constexpr ArtRgb kPetals[] = {{240, 100, 150}, {250, 220, 70}, {160, 120, 240}, {250, 250, 250}};
    const ArtRgb petal = kPetals[std::clamp(set.back() - '1', 0, 3)];
    // Five petals 72 degrees apart; 1024/1800 places them at about 0.57 of m, so that with their
    // own radius they stay inside it.
    for (int a = 0; a < 360; a += 72) c.Disc(cx + m * Art_Cos1024(a) / 1800, cy + m * Art_Sin1024(a) / 1800, m / 3 + 1, petal);
    c.Disc(cx, cy, std::max(1, m / 3), ArtRgb{250, 200, 40});
    return true;
  }
  if (Starts(set, "GAME_PARTICLES_MONEY_FLIP")) {
    // The coin turning: full face, half, edge on.
    const int n = std::clamp(set.back() - '0', 1, 3);
    const int rx = n == 1 ? m : n == 2 ? m / 2 : 1;
    c.Ellipse(cx, cy, rx, m, ArtRgb{180, 130, 20});
    // The lighter face leaves a 2-pixel rim; edge on, rx is 1 and only the dark rim colour is
    // drawn.
    if (rx > 2) c.Ellipse(cx, cy, rx - 2, m - 2, kGold);
    return true;
  }
  if (Starts(set, "GAME_PARTICLES_CONFETTI_")) {
    c.Polygon({{1, 2}, {w - 3, 0}, {w - 1, h - 3}, {2, h - 1}}, ColourWord(set));
    return true;
  }
  if (set == "GAME_SPECIALFX_RAIN") {
    // The top end drops 2 pixels a frame while the foot stays near the bottom, so the streak
    // shortens.
    const int top = (frame - 1) * 2;
    c.Line(w / 2, top, w / 2 - 1, h - 3 + frame % 2, 2, ArtRgb{180, 200, 230});
    return true;
  }
  if (set == "GAME_SPECIALFX_SNOWFLAKES") {
    // Three full diameters 60 degrees apart make six arms, so a turn of 15 degrees a frame repeats
    // its look after four frames.
    for (int a = frame * 15; a < 180 + frame * 15; a += 60)
      c.Line(cx - m * Art_Cos1024(a) / 1024, cy - m * Art_Sin1024(a) / 1024, cx + m * Art_Cos1024(a) / 1024,
             cy + m * Art_Sin1024(a) / 1024, 1, kWhite);
    return true;
  }
  if (set == "GAME_SPOTLIGHT") {
    const int r = m * (6 + frame) / 10;
    // Largest disc first, or the paler inner ones would be covered.
    c.Disc(cx, cy, r, ArtRgb{250, 235, 170});
    c.Disc(cx, cy, r * 2 / 3, ArtRgb{255, 245, 200});
    c.Disc(cx, cy, r / 3, ArtRgb{255, 252, 235});
    return true;
  }
  if (Starts(set, "GAME_FIREWORKS_")) {
    const std::string rest = set.substr(15);
    static constexpr ArtRgb kBalls[] = {{255, 80, 80}, {180, 80, 255}, {255, 230, 80}, {80, 200, 255}};
    const int k = rest[0] == 'F' ? 0 : rest[0] == 'L' ? 1 : rest[0] == 'I' ? 2 : 3;
    // A four-pointed star looks the same after 90 degrees, but steps of 22 still give sixteen
    // different turns: frame 5 is at 110, which looks like 20, not like frame 1's 22.
    if (rest.find("BREAKUP") != std::string::npos) {
      // One of sixteen sparks, each with its own turn.
      c.Star(cx, cy, m, std::max(1, m / 3), 4, frame * 22, kBalls[k]);
      c.Put(cx, cy, kWhite);
      return true;
    }
    c.Disc(cx, cy, m, Art_Shade(kBalls[k], 70));
    c.Disc(cx, cy, m * 3 / 4, kBalls[k]);
    // The highlight sits up and to the left, and flashes full white on frame 2.
    c.Disc(cx - m / 4, cy - m / 4, m / 4, frame == 2 ? kWhite : Art_Mix(kBalls[k], kWhite, 50));
    return true;
  }
  if (set == "GAME_MAPSPRITES_FOUNTAIN") {
    c.Ellipse(cx, h - 6, m, 5, ArtRgb{190, 185, 175});
    c.Ellipse(cx, h - 7, m - 3, 3, ArtRgb{90, 150, 220});
    const int top = h / 4 + (frame % 2) * 3;
    c.Line(cx, h - 8, cx, top, 2, ArtRgb{170, 210, 245});
    for (int s = -1; s <= 1; s += 2)
      for (int i = 0; i < 4; ++i) {
        // Drops fall along a parabola: on odd frames i = 0..3 gives offsets 2, 6, 10, 14 and
        // depths 1, 3, 9, 19 below the top.
        const int x = cx + s * (2 + i * (3 + frame % 2)), y = top + i * i * 2 + 1;
        c.Disc(x, y, 1, ArtRgb{170, 210, 245});
      }
    return true;
  }
  if (Starts(set, "GAME_HOUSES_METERS_")) {
    // Frame 1 is the empty trough, other frames the solid bar; its length is not set here.
    if (frame == 1) {
      c.Rect(0, 0, w, h, kInk);
      c.Rect(2, 2, w - 2, h - 2, ArtRgb{90, 90, 95});
    } else {
      const ArtRgb fill = set.find("DEMOLISH") != std::string::npos || set.find("FIRE") != std::string::npos
                              ? ArtRgb{220, 80, 60}
                              : set.find("PAINT") != std::string::npos ? ArtRgb{90, 150, 230} : ArtRgb{90, 200, 90};
      c.Rect(0, 0, w, h, fill);
      c.Rect(0, 0, w, std::max(1, h / 3), Art_Mix(fill, kWhite, 40));
    }
    return true;
  }
  if (set == "GAME_ENDLEVEL_STARS_GOLD") {
    c.Star(cx, cy, m, m * 2 / 5, 5, -90 + frame * 18, kGold);
    return true;
  }
  if (set == "GAME_METERS_GEM") {
    // The gem fills from the bottom as the value rises.
    const std::vector<std::pair<int, int>> shape = {{cx, 2}, {w - 4, cy - 4}, {cx, h - 2}, {3, cy - 4}};
    c.Polygon(shape, ArtRgb{70, 70, 90});
    // The filling is drawn on a canvas of its own so its keyed pixels can act as a mask. ArtCanvas
    // holds a reference, so the image must outlive it.
    ImageRgba fillImage(static_cast<DWORD>(w), static_cast<DWORD>(h));
    ArtCanvas fill(fillImage);
    fill.Clear(kArtKey);
    fill.Polygon({{cx, 5}, {w - 7, cy - 4}, {cx, h - 5}, {6, cy - 4}}, ArtRgb{60, 200, 120});
    // The first filled row: for h = 40, frame 0 gives 35, frame 2 gives 23 and frame 5 gives 5,
    // the gem's top.
    const int level = h - 5 - (h - 10) * std::clamp(frame, 0, 5) / 5;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const ArtRgb p = fill.Get(x, y);
        // Skipping the key leaves the rim already on the canvas untouched.
        if (p == kArtKey) continue;
        c.Put(x, y, y >= level ? p : ArtRgb{40, 40, 55});
      }
    c.Line(cx - 4, 8, cx - 8, cy - 4, 1, ArtRgb{200, 240, 220});
    return true;
  }
  return false;
}
