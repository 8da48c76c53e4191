// Faces from ellipses and lines, scaled to the picture. The blink twin is the same face with the
// eyes shut, so laid over the face at the same place it fits exactly.
#include "ContentArtFaces.h"

#include <algorithm>
#include <cctype>

namespace {

// Draws a character's head and shoulders from a table row of colours, hair style and trimmings,
// with the mood choosing eyes, brows and mouth. The set's name is reduced to a row number and a
// blink flag, and the face is then painted from back to front, later shapes covering earlier ones.
// That order is what makes the parts join, so moving a step changes what shows. Positions follow
// the picture's size, while many small details such as eyes and ears have fixed pixel sizes.
enum Hair { kShort, kLong, kBald, kBun, kCurly };
// Each value is a bit of its own, so one person can wear several; a new entry must take the next
// power of two.
enum Extra { kNone = 0, kGlasses = 1, kMoustache = 2, kBeard = 4, kBowTie = 8, kHardHat = 16, kCap = 32, kScarf = 64 };

struct Person {
  ArtRgb skin, hair, clothes;
  Hair style;
  // An int and not an Extra, because joining enum values with | yields an int.
  int extras;
};

// Advisors 1..15, then the guide (16) and the worker (17).
constexpr Person kPeople[] = {
    {{240, 200, 170}, {90, 60, 40}, {50, 70, 140}, kShort, kBowTie},
    {{225, 180, 145}, {200, 160, 60}, {150, 40, 60}, kLong, kNone},
    {{170, 120, 85}, {30, 25, 25}, {60, 120, 80}, kShort, kGlasses},
    {{245, 210, 185}, {160, 160, 165}, {90, 90, 100}, kBald, kMoustache | kGlasses},
    {{200, 150, 110}, {60, 35, 25}, {200, 120, 40}, kCurly, kNone},
    {{240, 205, 175}, {170, 70, 40}, {60, 130, 170}, kBun, kGlasses},
    {{130, 90, 65}, {20, 20, 20}, {120, 60, 140}, kShort, kBeard},
    {{250, 215, 190}, {230, 200, 120}, {200, 80, 100}, kLong, kNone},
    {{215, 170, 130}, {80, 50, 30}, {70, 70, 70}, kShort, kMoustache | kBowTie},
    {{160, 110, 80}, {40, 30, 30}, {230, 180, 50}, kBun, kNone},
    {{235, 195, 160}, {120, 120, 125}, {40, 100, 60}, kBald, kBeard},
    {{245, 200, 170}, {100, 50, 30}, {160, 60, 50}, kCurly, kGlasses},
    {{190, 140, 100}, {50, 40, 35}, {50, 110, 180}, kLong, kNone},
    {{240, 210, 180}, {210, 210, 215}, {110, 80, 60}, kShort, kGlasses | kBeard},
    {{120, 85, 60}, {25, 20, 20}, {180, 50, 50}, kCurly, kBowTie},
    {{230, 190, 150}, {110, 70, 40}, {210, 150, 60}, kShort, kCap | kScarf},
    {{225, 180, 140}, {90, 60, 40}, {240, 130, 30}, kShort, kHardHat | kMoustache},
};

constexpr ArtRgb kInk{40, 30, 30};
constexpr ArtRgb kWhite{250, 250, 250};

// The blink flag is read in the eye step alone, which keeps the two twins identical everywhere
// else.
void Face(ArtCanvas& c, const Person& p, int mood, bool blink) {
  c.Clear(kArtKey);
  const int w = c.W(), h = c.H();
  // For a 100 by 100 picture the head is centred at (50, 42) with radii 30 and 28.
  const int cx = w / 2, cy = h * 42 / 100;
  const int rx = w * 30 / 100, ry = h * 28 / 100;
  // Shoulders and neck.
  c.Ellipse(cx, h - 4, w * 46 / 100, h * 20 / 100, p.clothes);
  // Cuts the shoulders off flat and leaves the bottom three rows keyed; the vest stripes stop at
  // the same row.
  c.Rect(0, h - 3, w, h, kArtKey);
  // The neck starts 8 pixels above the chin so the head, drawn later, overlaps its top without a
  // gap.
  c.Rect(cx - rx / 3, cy + ry - 8, cx + rx / 3, h * 84 / 100, Art_Shade(p.skin, 90));
  if (p.extras & kScarf) c.Ellipse(cx, h * 82 / 100, rx * 2 / 3, h * 5 / 100, ArtRgb{200, 50, 50});
  if (p.extras & kBowTie) {
    c.Triangle(cx, h * 86 / 100, cx - 14, h * 82 / 100, cx - 14, h * 90 / 100, ArtRgb{190, 30, 40});
    c.Triangle(cx, h * 86 / 100, cx + 14, h * 82 / 100, cx + 14, h * 90 / 100, ArtRgb{190, 30, 40});
  }
  if (p.extras & kHardHat) {
    // The worker's high-visibility vest stripes.
    c.Rect(cx - rx, h * 90 / 100, cx - rx + 8, h - 3, ArtRgb{250, 250, 120});
    c.Rect(cx + rx - 8, h * 90 / 100, cx + rx, h - 3, ArtRgb{250, 250, 120});
  }
  // Hair behind the head.
  if (p.style == kLong) c.Ellipse(cx, cy + 2, rx + 9, ry - 8, p.hair);
  if (p.style == kBun) c.Disc(cx, cy - ry - 6, rx / 3, p.hair);
  // Hair behind the head shows as a rim above it; ears; the head; a fringe over the forehead.
  const bool covered = p.style == kShort || p.style == kLong || p.style == kBun;
  if (covered) c.Ellipse(cx, cy - ry / 6, rx + 4, ry + 2, p.hair);
  // Ears are centred on the edge of the head and drawn before it, so their inner halves disappear
  // under it.
  c.Ellipse(cx - rx, cy + 4, 7, 11, Art_Shade(p.skin, 92));
  c.Ellipse(cx + rx, cy + 4, 7, 11, Art_Shade(p.skin, 92));
  c.Ellipse(cx, cy, rx, ry, p.skin);
  switch (p.style) {
    case kShort:
    case kLong:
    case kBun:
      c.Ellipse(cx - rx / 4, cy - ry * 4 / 5, rx * 3 / 4, ry / 4, p.hair);
      c.Ellipse(cx + rx / 3, cy - ry * 3 / 4, rx / 2, ry / 5, p.hair);
      break;
    case kCurly:
      // Angles 180 to 360 run over the top of the head, as y grows downwards: ten overlapping
      // curls from the left side to the right.
      for (int a = 180; a <= 360; a += 20)
        c.Disc(cx + rx * Art_Cos1024(a) / 1024, cy - 8 + ry * Art_Sin1024(a) / 1024, rx / 4, p.hair);
      break;
    case kBald:
      c.Ellipse(cx - rx + 2, cy - 8, 6, ry / 3, p.hair);
      c.Ellipse(cx + rx - 2, cy - 8, 6, ry / 3, p.hair);
      break;
  }
  if (p.extras & kHardHat) {
    // A dome down to the brim line, then the brim.
    const int brim = cy - ry / 3, hx = rx + 4, hy = ry * 3 / 4;
    // Fills the upper half of an ellipse by the test dx²/hx² + dy²/hy² <= 1, multiplied out to
    // stay in integers. At the corner the left side is twice (hx * hy)², so hx * hy must stay
    // below 32768 for int; a 100 by 100 picture has 34 * 21 = 714.
    for (int dy = -hy; dy <= 0; ++dy)
      for (int dx = -hx; dx <= hx; ++dx)
        if (dx * dx * hy * hy + dy * dy * hx * hx <= hx * hx * hy * hy) c.Put(cx + dx, brim + dy, ArtRgb{250, 200, 30});
    c.Rect(cx - hx - 6, brim - 2, cx + hx + 7, brim + 5, ArtRgb{225, 175, 20});
    c.Rect(cx - 3, brim - hy + 2, cx + 4, brim - 2, ArtRgb{235, 185, 25});
  }
  if (p.extras & kCap) {
    c.Ellipse(cx, cy - ry + 10, rx, ry / 3, ArtRgb{60, 120, 80});
    // The peak runs from the middle out past the right side only, so the cap looks sideways.
    c.Rect(cx, cy - ry + 10, cx + rx + 14, cy - ry + 16, ArtRgb{40, 90, 60});
  }

  // Eyes: where they look, how wide, and the brows over them.
  const int ey = cy - ry / 8, ex = rx * 2 / 5;
  const int look = mood == 1 ? 4 : 0;
  const int eyeR = mood == 4 ? 9 : 7;
  for (int side = -1; side <= 1; side += 2) {
    const int x = cx + side * ex;
    if (blink) {
      // The lid has the same radii as the open eye, so it covers the eye exactly when laid over
      // the other twin.
      c.Ellipse(x, ey, eyeR, eyeR - 2, Art_Shade(p.skin, 85));
      c.Line(x - eyeR, ey + 1, x + eyeR, ey + 1, 2, kInk);
    } else {
      c.Ellipse(x, ey, eyeR, eyeR - 2, kWhite);
      c.Disc(x + look, ey, 4, ArtRgb{70, 90, 140});
      c.Disc(x + look, ey, 2, kInk);
    }
    // Brows: raised when happy or surprised, slanted up in the middle when concerned.
    const int by = ey - eyeR - 5 - (mood == 2 || mood == 4 ? 4 : 0);
    const int inner = mood == 3 ? -5 : 0;
    c.Line(x - side * 9, by + (side < 0 ? 0 : inner), x + side * 9, by + (side < 0 ? inner : 0), 3, Art_Shade(p.hair, 70));
    (void)inner;
  }
  // Glasses come after the eyes so the rims lie on top; a radius of 12 clears even the wide eye's
  // 9.
  if (p.extras & kGlasses) {
    c.Ring(cx - ex, ey, 12, 2, kInk);
    c.Ring(cx + ex, ey, 12, 2, kInk);
    c.Line(cx - ex + 12, ey, cx + ex - 12, ey, 2, kInk);
  }
  // Nose.
  c.Line(cx, ey + 6, cx - 3, cy + ry / 4, 2, Art_Shade(p.skin, 75));
  c.Line(cx - 3, cy + ry / 4, cx + 3, cy + ry / 4, 2, Art_Shade(p.skin, 75));
  if (p.extras & kBeard) {
    c.Ellipse(cx, cy + ry * 2 / 3, rx * 3 / 4, ry / 2, p.hair);
    // Clears a patch of skin in the beard for the mouth, so it must precede the mouth.
    c.Ellipse(cx, cy + ry / 2 - 2, rx / 2, ry / 4, p.skin);
  }
  // Mouth by mood.
  const int my = cy + ry / 2, mw = rx / 2;
  const ArtRgb lips{170, 60, 60};
  switch (mood) {
    case 0:  // a small smile
      // The curve sinks by mw / 4 in the middle and by 0 at the ends: 4 pixels for mw = 16. mw
      // divides here, so it must be at least 1, which a width of 7 or more gives.
      for (int dx = -mw; dx <= mw; ++dx) c.Disc(cx + dx, my + (mw * mw - dx * dx) / (mw * 4), 1, lips);
      break;
    case 1:  // straight, thinking
      c.Line(cx - mw * 2 / 3, my + 2, cx + mw * 2 / 3, my + 2, 3, lips);
      break;
    case 2:  // a wide open smile
      c.Ellipse(cx, my, mw + 2, mw / 2 + 4, ArtRgb{120, 30, 40});
      // Skin wipes the upper half of the dark ellipse, leaving a half-moon; the teeth then go
      // along its straight edge.
      c.Rect(cx - mw - 3, my - mw / 2 - 5, cx + mw + 4, my, p.skin);
      c.Rect(cx - mw + 2, my, cx + mw - 1, my + 4, kWhite);
      break;
    case 3:  // a frown
      // The smile's curve turned over: the ends are lowest and the middle rises.
      for (int dx = -mw; dx <= mw; ++dx) c.Disc(cx + dx, my + 6 - (mw * mw - dx * dx) / (mw * 4), 1, lips);
      break;
    default:  // surprised
      c.Ellipse(cx, my + 2, 7, 10, ArtRgb{120, 30, 40});
      break;
  }
  // The open smile's skin patch reaches over this spot, so the moustache must follow the mouth.
  if (p.extras & kMoustache) {
    c.Ellipse(cx - 8, my - 7, 9, 4, p.hair);
    c.Ellipse(cx + 8, my - 7, 9, 4, p.hair);
  }
  // Cheeks when happy.
  if (mood == 2) {
    c.Disc(cx - rx * 2 / 3, cy + ry / 4, 6, Art_Mix(p.skin, ArtRgb{230, 110, 110}, 40));
    c.Disc(cx + rx * 2 / 3, cy + ry / 4, 6, Art_Mix(p.skin, ArtRgb{230, 110, 110}, 40));
  }
}

}  // namespace

bool FaceArt_DrawSet(ArtCanvas& c, const std::string& set, int mood) {
  const std::string prefix = "GAME_PEOPLE_";
  // Rejected names return before anything is drawn, so the canvas keeps its contents.
  if (set.compare(0, prefix.size(), prefix) != 0) return false;
  std::string name = set.substr(prefix.size());
  const std::string blinks = "_BLINKS";
  // Requires something in front of the suffix. GAME_PEOPLE_MAYOR07_BLINKS becomes MAYOR07 with
  // blink set, then row 6.
  const bool blink = name.size() > blinks.size() && name.compare(name.size() - blinks.size(), blinks.size(), blinks) == 0;
  if (blink) name.erase(name.size() - blinks.size());
  int index = -1;
  // Rows count from 0, so these are the table's last two entries. Exactly two digits are accepted
  // after MAYOR, and isdigit needs the unsigned char cast because a negative char is not a valid
  // argument.
  if (name == "AGENT") index = 15;
  else if (name == "WORKER") index = 16;
  else if (name.size() == 7 && name.compare(0, 5, "MAYOR") == 0 && std::isdigit(static_cast<unsigned char>(name[5])) &&
           std::isdigit(static_cast<unsigned char>(name[6])))
    index = (name[5] - '0') * 10 + (name[6] - '0') - 1;
  // MAYOR00 gives -1 and MAYOR18 gives 17, both refused; 16 and 17 reach the guide's and the
  // worker's rows.
  if (index < 0 || index > 16) return false;
  Face(c, kPeople[index], std::clamp(mood, 0, 4), blink);
  return true;
}
