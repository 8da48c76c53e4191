// Image-script text commands: the text of a text id (with its [text] section's layout overrides or
// replacement image) or a text written in the script, drawn onto the canvas through the text registry,
// the font fitting they share and the archive image that a text may be replaced by.
#include <algorithm>
#include <cstdint>

#include "base/fen/FenInfo.h"
#include "base/fen/FenStrFuncs.h"
#include "framework/FenFim.h"
#include "framework/FenFimInternal.h"
#include "framework/FenText.h"

// Draws the text commands of image scripts, shrinking the font where asked. RunTextCommand reads
// the operands into a FimTextLayout, lays the info file's fit defaults and the id's own section
// over them, clamps the result and turns its words into flags; that order matters, since a section
// can replace the script's words and numbers. A replacement image then ends the command through
// DrawImageInsteadOfText. Otherwise FimFitFontToRect measures and reduces the size until the text
// fits or the minimum is reached, calling DrawLayout without an image, and the same DrawLayout
// paints with the final size.
void FimFitFontToRect(const FimFitToRect& fit, int xmin, int ymin, int xmax, int ymax, int& sizeX, int& sizeY,
                      const FimMeasureText& measure) {
  const int increment = fit.increment < 1 ? 64 : fit.increment;
  for (;;) {
    // The measuring call overwrites the box it is given, so each round starts again from the full
    // rectangle.
    int mxmin = xmin, mymin = ymin, mxmax = xmax, mymax = ymax;
    if (!measure(sizeX, sizeY, mxmin, mymin, mxmax, mymax)) return;
    // Borders are in 64ths and the box in pixels: a border of 128 asks for 2 free pixels, one of
    // 63 for none.
    if (mxmin >= xmin + fit.leftBorder / 64 && mymin >= ymin + fit.topBorder / 64 &&
        mxmax <= xmax - fit.rightBorder / 64 && mymax <= ymax - fit.bottomBorder / 64)
      return;
    const int oldX = sizeX, oldY = sizeY;
    // A size of 0 or less is not stepped. With a step of 64 and a minimum of 640, 1280 goes to
    // 1216, 1152 and so on, and 660 goes straight to 640.
    if (sizeX > 0) sizeX = std::max(sizeX - increment, fit.minFontSize);
    if (sizeY > 0) sizeY = std::max(sizeY - increment, fit.minFontSize);
    // Once both sizes are down at the minimum it is taken as it is, without measuring again, even
    // if the text is still too large.
    if (fit.minFontSize >= sizeX && fit.minFontSize >= sizeY) return;
    // A minimum below 0 lets a size stop at 0 or below; a step that changes nothing would go on forever.
    if (sizeX == oldX && sizeY == oldY) return;
  }
}

namespace {

// Every layout value a text command hands to the registry, with the defaults of an omitted operand.
struct FimTextLayout {
  int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  // The text pointers are borrowed, from the word buffers of RunTextCommand or from an info
  // section, so a layout must not outlive either.
  const char* font = nullptr;
  int sizeX = 0, sizeY = 0;
  int red = 255, green = 255, blue = 255;
  unsigned char opacity = 85;
  int shadowX = 0, shadowY = 0;
  int shadowRed = 0, shadowGreen = 0, shadowBlue = 0;
  unsigned char shadowOpacity = 127;
  int lineSpacing = 0;
  const char* horizontal = "";
  const char* vertical = "";
  const char* wrap = "";
  int spacingAdjust = 0;
  const char* antiAliasing = "";
  int imageAdjustX = 0, imageAdjustY = 0;
  bool fit = false;
  FimFitToRect fitting;
};

// Rectangles from scripts and info files may hold any int; the layout adds and halves them, so
// they are kept well inside the int range.
constexpr int64_t kFimTextCoordLimit = 1 << 24;
// The argument is 64 bits wide so that callers can add two ints first: 2147483647 + 100 arrives
// whole and comes out as 16777216.
int ClampCoord(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kFimTextCoordLimit, kFimTextCoordLimit)); }

// Offsets in pixels and sizes in 64ths from scripts and info files, kept to what a layout can add
// up without overflowing (65,536 pixels).
constexpr int kFimTextOffsetLimit = 1 << 16;
constexpr int kFimTextSizeLimit = kFimTextOffsetLimit * 64;
// Runs after the sections are applied, so that it bounds values from either source. Sizes get 64
// times the offsets' limit, 4194304, because they count 64ths of a pixel.
void ClampLayout(FimTextLayout& t) {
  for (int* offset : {&t.shadowX, &t.shadowY, &t.lineSpacing})
    *offset = std::clamp(*offset, -kFimTextOffsetLimit, kFimTextOffsetLimit);
  for (int* size : {&t.sizeX, &t.sizeY, &t.spacingAdjust})
    *size = std::clamp(*size, -kFimTextSizeLimit, kFimTextSizeLimit);
}

bool SameWord(const char* a, const char* b) {
  return a && b && FenCompareStringIgnoreLeadingAndTrailingBlanks(a, b, true) == 0;
}

// Red goes in the low byte, the order CFenFont unpacks: 255, 128, 0 gives 33023, or 0x0080FF.
DWORD PackColour(int r, int g, int b) {
  return static_cast<DWORD>(r & 0xFF) + 256u * static_cast<DWORD>(g & 0xFF) + 65536u * static_cast<DWORD>(b & 0xFF);
}

// A word that is not recognised sets no flag. With neither LEFT nor RIGHT, or neither TOP nor
// BOTTOM, the replacement image is centred on that axis.
unsigned LayoutFlags(const FimTextLayout& t) {
  unsigned flags = 0;
  if (SameWord(t.horizontal, "LEFT"))
    flags |= FENTEXT_LEFT;
  else if (SameWord(t.horizontal, "RIGHT"))
    flags |= FENTEXT_RIGHT;
  if (SameWord(t.vertical, "TOP"))
    flags |= FENTEXT_TOP;
  else if (SameWord(t.vertical, "BOTTOM"))
    flags |= FENTEXT_BOTTOM;
  if (SameWord(t.wrap, "FALSE")) flags |= FENTEXT_NO_WRAP;
  // The word answers whether anti-aliasing is disabled, so TRUE is what asks for monochrome.
  if (SameWord(t.antiAliasing, "TRUE")) flags |= FENTEXT_MONOCHROME;
  return flags;
}

// The scale-to-fit settings of one section over what t already holds.
void ReadFitSettings(const CFenInfoElem* section, FimTextLayout& t) {
  if (!section) return;
  // Each lookup passes the current value as its fallback, so calling this for the defaults and
  // then for the id's section leaves an absent key at the earlier value.
  t.fit = section->GetValBool("scale_font_to_fit_rect_enabled", t.fit);
  FimFitToRect& f = t.fitting;
  f.increment = section->GetValInt("scale_font_to_fit_rect_increment", f.increment);
  f.minFontSize = section->GetValInt("scale_font_to_fit_rect_min_font_size", f.minFontSize);
  f.topBorder = section->GetValInt("scale_font_to_fit_rect_top_border", f.topBorder);
  f.bottomBorder = section->GetValInt("scale_font_to_fit_rect_bottom_border", f.bottomBorder);
  f.leftBorder = section->GetValInt("scale_font_to_fit_rect_left_border", f.leftBorder);
  f.rightBorder = section->GetValInt("scale_font_to_fit_rect_right_border", f.rightBorder);
}

// The [text] section of an id overrides every layout value the script gave.
void ApplyTextSection(const CFenInfoElem* s, FimTextLayout& t) {
  // An _abs key replaces an edge and a _rel key is added to whichever holds: with a script xmin of
  // 10, xmin_abs 50 and xmin_rel 5 give 55, and xmin_rel 5 alone gives 15. The sums are 64 bits
  // wide until ClampCoord cuts them.
  const int64_t xmin = s->GetValInt("xmin_abs", t.xmin), ymin = s->GetValInt("ymin_abs", t.ymin);
  const int64_t xmax = s->GetValInt("xmax_abs", t.xmax), ymax = s->GetValInt("ymax_abs", t.ymax);
  t.xmin = ClampCoord(xmin + s->GetValInt("xmin_rel", 0));
  t.ymin = ClampCoord(ymin + s->GetValInt("ymin_rel", 0));
  t.xmax = ClampCoord(xmax + s->GetValInt("xmax_rel", 0));
  t.ymax = ClampCoord(ymax + s->GetValInt("ymax_rel", 0));
  t.font = s->GetVal("font_name", t.font);
  t.sizeX = s->GetValInt("font_size_x", t.sizeX);
  t.sizeY = s->GetValInt("font_size_y", t.sizeY);
  // Colours and opacities keep their low byte only, so 256 becomes 0 and -1 becomes 255.
  t.red = s->GetValInt("font_color_red", t.red) & 0xFF;
  t.green = s->GetValInt("font_color_green", t.green) & 0xFF;
  t.blue = s->GetValInt("font_color_blue", t.blue) & 0xFF;
  t.opacity = static_cast<unsigned char>(s->GetValInt("font_opacity", t.opacity) & 0xFF);
  t.shadowX = s->GetValInt("font_shadow_x", t.shadowX);
  t.shadowY = s->GetValInt("font_shadow_y", t.shadowY);
  t.shadowRed = s->GetValInt("font_shadow_color_red", t.shadowRed) & 0xFF;
  t.shadowGreen = s->GetValInt("font_shadow_color_green", t.shadowGreen) & 0xFF;
  t.shadowBlue = s->GetValInt("font_shadow_color_blue", t.shadowBlue) & 0xFF;
  t.shadowOpacity = static_cast<unsigned char>(s->GetValInt("font_shadow_opacity", t.shadowOpacity) & 0xFF);
  t.lineSpacing = s->GetValInt("line_spacing", t.lineSpacing);
  t.horizontal = s->GetVal("horiz_center", t.horizontal);
  t.vertical = s->GetVal("vert_center", t.vertical);
  t.wrap = s->GetVal("word_wrap", t.wrap);
  t.antiAliasing = s->GetVal("disable_anti_aliasing", t.antiAliasing);
  t.spacingAdjust = s->GetValInt("spacing_adj", t.spacingAdjust);
  t.imageAdjustX = s->GetValInt("image_adj_x", t.imageAdjustX);
  t.imageAdjustY = s->GetValInt("image_adj_y", t.imageAdjustY);
}

// Draws (image given) or measures (image null) the text or the text of an id.
bool DrawLayout(CFenText* registry, CxImage* image, bool byId, const char* what, const FimTextLayout& t, int sizeX,
                int sizeY, int& xmin, int& ymin, int& xmax, int& ymax, unsigned flags) {
  const DWORD colour = PackColour(t.red, t.green, t.blue);
  const DWORD shadow = PackColour(t.shadowRed, t.shadowGreen, t.shadowBlue);
  if (image) {
    if (byId)
      return registry->DrawByID(image, what, xmin, ymin, xmax, ymax, t.font, sizeX, sizeY, colour, t.opacity, t.shadowX,
                                t.shadowY, shadow, t.shadowOpacity, t.lineSpacing, flags, t.spacingAdjust);
    return registry->Draw(image, what, xmin, ymin, xmax, ymax, t.font, sizeX, sizeY, colour, t.opacity, t.shadowX,
                          t.shadowY, shadow, t.shadowOpacity, t.lineSpacing, flags, t.spacingAdjust);
  }
  // The typed null picks the surface overload of the registry's calls, which a bare nullptr could
  // not tell from the image one.
  CDirectSurf* none = nullptr;
  if (byId)
    return registry->DrawByID(none, what, xmin, ymin, xmax, ymax, t.font, sizeX, sizeY, colour, t.opacity, t.shadowX,
                              t.shadowY, shadow, t.shadowOpacity, t.lineSpacing, flags, t.spacingAdjust);
  return registry->Draw(none, what, xmin, ymin, xmax, ymax, t.font, sizeX, sizeY, colour, t.opacity, t.shadowX,
                        t.shadowY, shadow, t.shadowOpacity, t.lineSpacing, flags, t.spacingAdjust);
}

}  // namespace

// The body of "text" and "textraw" (byId false): the first word is a text id or the text itself.
static bool RunTextCommand(CFimProcessor& run, bool byId, const char* line, int pos, CxImage& image, CFenText* registry,
                           CFenRez* rez, const int* rxmin, const int* rymin, const int* rxmax, const int* rymax) {
  if (!registry || FimWidth(image) <= 0 || FimHeight(image) <= 0) return false;
  char what[CFimProcessor::kWordSize];
  if (!CFimProcessor::GetWord(line, pos, what, sizeof what)) return false;

  FimTextLayout t;
  // With a base rectangle the script gives a shift instead of edges: on a 100 by 50 canvas,
  // CmdTextAllImg with 5 and -3 gives 5, -3 to 104, 46.
  if (rxmin && rymin && rxmax && rymax) {
    int dx = 0, dy = 0;
    if (!CFimProcessor::GetInt(line, pos, dx) || !CFimProcessor::GetInt(line, pos, dy)) return false;
    t.xmin = ClampCoord(int64_t{*rxmin} + dx);
    t.ymin = ClampCoord(int64_t{*rymin} + dy);
    t.xmax = ClampCoord(int64_t{*rxmax} + dx);
    t.ymax = ClampCoord(int64_t{*rymax} + dy);
  } else {
    t.xmax = FimWidth(image) - 1;
    t.ymax = FimHeight(image) - 1;
    if (!CFimProcessor::GetXYMinMax(line, pos, t.xmin, t.ymin, t.xmax, t.ymax, t.xmax, t.ymax)) return false;
  }
  char font[CFimProcessor::kWordSize];
  if (!CFimProcessor::GetWord(line, pos, font, sizeof font)) return false;
  t.font = font;
  if (!CFimProcessor::GetInt(line, pos, t.sizeX) || !CFimProcessor::GetInt(line, pos, t.sizeY)) return false;

  char horizontal[CFimProcessor::kWordSize] = {}, vertical[CFimProcessor::kWordSize] = {};
  char wrap[CFimProcessor::kWordSize] = {}, antiAliasing[CFimProcessor::kWordSize] = {};
  // From here on the operands are optional: the results are not tested and the layout's defaults
  // stand in.
  CFimProcessor::GetRGB(line, pos, t.red, t.green, t.blue);
  CFimProcessor::GetUnsignedChar(line, pos, t.opacity);
  CFimProcessor::GetInt(line, pos, t.shadowX);
  CFimProcessor::GetInt(line, pos, t.shadowY);
  CFimProcessor::GetRGB(line, pos, t.shadowRed, t.shadowGreen, t.shadowBlue);
  CFimProcessor::GetUnsignedChar(line, pos, t.shadowOpacity);
  CFimProcessor::GetInt(line, pos, t.lineSpacing);
  CFimProcessor::GetWord(line, pos, horizontal, sizeof horizontal);
  CFimProcessor::GetWord(line, pos, vertical, sizeof vertical);
  CFimProcessor::GetWord(line, pos, wrap, sizeof wrap);
  CFimProcessor::GetInt(line, pos, t.spacingAdjust);
  CFimProcessor::GetWord(line, pos, antiAliasing, sizeof antiAliasing);
  t.horizontal = horizontal;
  t.vertical = vertical;
  t.wrap = wrap;
  t.antiAliasing = antiAliasing;

  const CFenInfo* info = registry->GetFenInfo();
  const CFenInfoElem* section = nullptr;
  if (info) {
    // The script has no operands for fitting; these settings come from the info file, the id's
    // section last so that it wins.
    ReadFitSettings(info->GetElem("text_defaults"), t);
    if (byId) {
      section = info->GetElem("text", "id", what, true);
      if (section) {
        ApplyTextSection(section, t);
        ReadFitSettings(section, t);
      }
    }
  }
  ClampLayout(t);
  const unsigned flags = LayoutFlags(t);

  if (section) {
    // A replacement ends the command here, before any fitting, but uses the rectangle and
    // alignment worked out for the text.
    if (const char* replacement = section->GetVal("image", nullptr))
      return run.DrawImageInsteadOfText(image, replacement, t.xmin, t.ymin, t.xmax, t.ymax, flags, rez, t.imageAdjustX,
                                        t.imageAdjustY);
  }

  // Fitting shrinks these copies; the measuring lambda reads t and passes the trial sizes
  // separately.
  int sizeX = t.sizeX, sizeY = t.sizeY;
  if (t.fit) {
    FimFitFontToRect(
        t.fitting, t.xmin, t.ymin, t.xmax, t.ymax, sizeX, sizeY, [&](int sx, int sy, int& l, int& tp, int& r, int& b) {
          return DrawLayout(registry, nullptr, byId, what, t, sx, sy, l, tp, r, b, flags | FENTEXT_RETURN_RECT);
        });
  }
  int xmin = t.xmin, ymin = t.ymin, xmax = t.xmax, ymax = t.ymax;
  const bool drawn = DrawLayout(registry, &image, byId, what, t, sizeX, sizeY, xmin, ymin, xmax, ymax, flags);
  // The id counts as a dependency even when drawing failed; a raw text has no id to record.
  if (byId) run.AddTextIDDependancy(what);
  return drawn;
}

// The four edge pointers go together: if one is null, the rectangle is read from the line instead.
bool CFimProcessor::CmdText(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez, int* xmin,
                            int* ymin, int* xmax, int* ymax) {
  return RunTextCommand(*this, true, line, pos, image, text, rez, xmin, ymin, xmax, ymax);
}

bool CFimProcessor::CmdTextRaw(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez, int* xmin,
                               int* ymin, int* xmax, int* ymax) {
  return RunTextCommand(*this, false, line, pos, image, text, rez, xmin, ymin, xmax, ymax);
}

// The edges are inclusive, hence the - 1. An empty canvas would give -1 here, but RunTextCommand
// refuses it before the edges are used.
bool CFimProcessor::CmdTextAllImg(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez) {
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  return CmdText(line, pos, image, text, rez, &xmin, &ymin, &xmax, &ymax);
}

bool CFimProcessor::CmdTextAllImgRaw(const char* line, int pos, CxImage& image, CFenText* text, CFenRez* rez) {
  int xmin = 0, ymin = 0, xmax = FimWidth(image) - 1, ymax = FimHeight(image) - 1;
  return CmdTextRaw(line, pos, image, text, rez, &xmin, &ymin, &xmax, &ymax);
}

// The image is placed and clipped, never scaled, and copied without its alpha. Scripts are not run
// for it: LoadSubImage gets allowScripts false.
bool CFimProcessor::DrawImageInsteadOfText(CxImage& image, const char* name, int xmin, int ymin, int xmax, int ymax,
                                           unsigned int flags, CFenRez* rez, int adjustX, int adjustY) {
  CxImage sub;
  bool decoded = false;
  if (!LoadSubImage(rez, name, false, false, sub, decoded)) return false;
  const long w = FimWidth(sub), h = FimHeight(sub);
  long x, y;
  // With neither side flag the image is centred: xmin 10, xmax 109 and a width of 40 give 10 + 49
  // - 20 = 39.
  if (flags & 0x0004)
    x = xmin;
  else if (flags & 0x0008)
    x = xmax - w;
  else
    x = xmin + (static_cast<long>(xmax) - xmin) / 2 - w / 2;
  if (flags & 0x0001)
    y = ymin;
  else if (flags & 0x0002)
    y = ymax - h;
  else
    y = ymin + (static_cast<long>(ymax) - ymin) / 2 - h / 2;
  x += adjustX;
  y += adjustY;
  // Anchored at its bottom row, like the drawing commands: a block cut by the canvas's bottom edge
  // shows the image's lowest rows.
  const long W = FimWidth(image), H = FimHeight(image);
  // A 10-row image that starts 4 rows above the bottom edge gives m 4, and its kit rows 0 to 3
  // fill those rows from the bottom up. A negative start is not taken off n or m; the loops skip
  // those pixels.
  const long n = std::min(w, W - x), m = std::min(h, H - y);
  for (long k = 0; k < m; ++k) {
    const long cy = y + m - 1 - k;
    if (cy < 0) continue;
    for (long i = 0; i < n; ++i)
      if (x + i >= 0) FimSet(image, x + i, cy, sub.GetPixelColor(i, k));
  }
  AddImageDependancy(name);
  return true;
}
