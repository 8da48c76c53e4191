// The title logo, its subtitle's two words, its bulb and the bulb's glow. The screen hangs the bulb 12 px right of and 20 px
// below the logo's centre, so the logo leaves that place free under its words and, lit, rays out
// around it; the bulb's frames share one centre, so off, on and glowing the glass stays put.
#include "ContentArtTitle.h"

#include <algorithm>

#include "Captions.h"

namespace {

// Where the bulb's glass sits: in the logo picture, and in a bulb frame from its centre.
constexpr int kLogoBulbX = 210 + 12, kLogoBulbY = 80 + 20;
constexpr int kGlassBelowCentre = 6;
constexpr int kGlassRadius = 13;

constexpr ArtRgb kOutline{70, 45, 20};
constexpr ArtRgb kDarkWords{176, 150, 88};
constexpr ArtRgb kLitWords{255, 210, 74};
constexpr ArtRgb kFlyingWords{224, 154, 40};
constexpr ArtRgb kRays{255, 236, 140};
constexpr ArtRgb kGlassOff{214, 214, 204};
constexpr ArtRgb kGlassOn{255, 228, 80};
constexpr ArtRgb kCap{120, 120, 128};

// Words with a dark edge all round, so they read over any roof or lawn of the town behind.
void OutlinedWords(ArtCanvas& c, const CaptionPiece& piece, ArtRgb ink) {
  const unsigned char edge[3] = {kOutline.r, kOutline.g, kOutline.b};
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      if (dx == 0 && dy == 0) continue;
      CaptionPiece shifted = piece;
      shifted.x += dx;
      shifted.y += dy;
      Captions_DrawText(c.Image(), shifted, edge, true);
    }
  const unsigned char face[3] = {ink.r, ink.g, ink.b};
  Captions_DrawText(c.Image(), piece, face, true);
}

// A bulb hanging from its cap, the glass centred at (x, y).
void Bulb(ArtCanvas& c, int x, int y, ArtRgb glass) {
  c.Rect(x - 6, y - kGlassRadius - 10, x + 6, y - kGlassRadius + 2, kCap);
  for (int k = 0; k < 3; ++k) c.Rect(x - 6, y - kGlassRadius - 8 + 4 * k, x + 6, y - kGlassRadius - 7 + 4 * k, Art_Shade(kCap, 70));
  c.Disc(x, y, kGlassRadius, kOutline);
  c.Disc(x, y, kGlassRadius - 2, glass);
  c.Disc(x - 4, y - 4, 3, Art_Mix(glass, ArtRgb{255, 255, 255}, 70));
  c.Line(x - 4, y + 2, x, y - 3, 1, Art_Shade(glass, 60));
  c.Line(x, y - 3, x + 4, y + 2, 1, Art_Shade(glass, 60));
}

}  // namespace

bool TitleArt_DrawSet(ArtCanvas& c, const std::string& set, int frame) {
  if (set == "TITLE_LOGO") {
    c.Clear(kArtKey);
    const bool lit = frame == 2;
    if (lit) {
      // Rays below and beside the bulb only: above it hang the words.
      for (int a = -10; a <= 190; a += 25) {
        const int cs = Art_Cos1024(a), sn = Art_Sin1024(a);
        const int y = kLogoBulbY + kGlassBelowCentre;
        c.Line(kLogoBulbX + 24 * cs / 1024, y + 24 * sn / 1024, kLogoBulbX + 44 * cs / 1024, y + 44 * sn / 1024, 4, kRays);
      }
    }
    CaptionPiece name;
    name.placed = true;
    name.x = 4;
    name.y = 0;
    name.width = c.W() - 8;
    name.height = 70;
    name.maxSize = 64;
    name.text = "Ardenvale 4";
    OutlinedWords(c, name, lit ? kLitWords : kDarkWords);
    return true;
  }
  if (set == "TITLE_LOGO_SUN" || set == "TITLE_LOGO_WARD") {
    // The subtitle's two words land side by side, so each stands against the edge where they meet;
    // they light with the logo (frame 11).
    c.Clear(kArtKey);
    CaptionPiece word;
    word.placed = true;
    word.x = 3;
    word.y = 4;
    word.width = c.W() - 6;
    word.height = c.H() - 6;
    word.maxSize = 44;
    (set == "TITLE_LOGO_SUN" ? word.topRight : word.topLeft) = true;
    word.text = set == "TITLE_LOGO_SUN" ? "Sun" : "ward";
    OutlinedWords(c, word, frame == 11 ? kLitWords : kFlyingWords);
    return true;
  }
  if (set == "ENDLESS_TITLE" || set == "TRAVEL_TITLE" || set == "GLOBE_TITLE" || set == "TRAVEL_LOGO") {
    // Screen titles in white, edged dark so they read over the drifting clouds; and the travel map's
    // logo, which that title covers but for a strip at its foot, so its words go there.
    c.Clear(kArtKey);
    const bool logo = set == "TRAVEL_LOGO";
    CaptionPiece words;
    words.placed = true;
    words.x = 3;
    words.y = logo ? 44 : 3;
    words.width = c.W() - 6;
    words.height = logo ? 15 : c.H() - 6;
    words.maxSize = logo ? 14 : 40;
    words.text = logo ? "Ardenvale 4" : set == "ENDLESS_TITLE" ? "Endless Play" : set == "TRAVEL_TITLE" ? "Travel Map" : "The Globe";
    OutlinedWords(c, words, logo ? ArtRgb{255, 226, 122} : ArtRgb{255, 255, 255});
    return true;
  }
  if (set == "TITLE_LOGO_BULB" || set == "TITLE_LOGO_BULB_GLOW") {
    c.Clear(kArtKey);
    const int x = c.W() / 2, y = c.H() / 2 + kGlassBelowCentre;
    if (set == "TITLE_LOGO_BULB_GLOW") {
      // The halo swells from the first frame to the fifth.
      const int r = kGlassRadius + 2 + 2 * std::clamp(frame, 1, 5);
      c.Disc(x, y, r, Art_Mix(kRays, kGlassOn, 30));
      c.Disc(x, y, (r + kGlassRadius) / 2, kRays);
    }
    Bulb(c, x, y, set == "TITLE_LOGO_BULB" && frame == 1 ? kGlassOff : kGlassOn);
    return true;
  }
  return false;
}
