// Text onto the pages and into images: the plain device-context-like form, the renderer's own form,
// and the transparent text image made from a white rendering's brightness.
#include "game/screenkit/TextUtils.h"

#include <cstring>

#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"
#include "devices/display/ImageKit.h"
#include "framework/FenFim.h"
#include "framework/FenText.h"
#include "framework/FenTextDraw.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/app/GameText.h"
#include "vex/Image.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

namespace {

// Draws text either straight onto the page surfaces or through an in-memory image that becomes a
// see-through text picture. Plain calls check their arguments, find a surface and set up a
// short-lived drawing object for one text; detailed calls go through the shared g_FenText
// renderer, with colours converted just before it. The transparent path draws the same texts twice
// into a 24-bit work image, first for the alpha and then for the colours, and copies the result
// through a temporary surface. That order matters, because the second pass overwrites the pixels
// the alpha is computed from.
constexpr DWORD kKitSurfaceType = 10;  // the surface is made from a kit image
constexpr DWORD kWorkSurfaceCaps = 480;

// 0x00RRGGBB as the renderer reads colours (red in the low byte).
DWORD RendererColour(DWORD rgb) {
  // Splits the colour into its three bytes, so 0xFF8000 is passed on as red 255, green 128, blue
  // 0. The top byte is ignored.
  return CFenDrawTextFenFontDirSurf::PackColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
}

// Any missing link (no running engine, no page manager, no page) ends in null, which callers must
// handle: DrawPlain skips such a surface, while Utils_DrawFenTextToPages gives up and returns
// false.
CDirectSurf* PageSurface(bool back) {
  CVex* engine = Utils_RunningEngine();
  CPageMgr* pages = engine ? engine->GetPageMgr() : nullptr;
  CVirtPage* page = pages ? (back ? pages->GetBackPage() : pages->GetWorkPage()) : nullptr;
  return page ? page->GetSurface() : nullptr;
}

// The plain form onto one surface; a missing surface draws nothing.
void DrawPlain(CDirectSurf* surface, const char* text, const char* font, int size, RGBQUAD colour, unsigned format,
               const RECT& rect, int shadow, bool top) {
  CFenDrawTextFenFontDirSurf dc;
  // Init has to succeed before any setter runs; if it fails, nothing is drawn and the caller is
  // not told.
  if (!surface || !dc.Init(surface, &g_FenText)) return;
  if (top) dc.SetCenterVertically(false);
  dc.SetFont(font);
  dc.SetTextFormat(format);
  dc.SetFontSize(size);
  dc.SetTextColor(colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
  dc.SetTextBkMode(1);
  // Shadow is one distance used for both directions; with 0 the offset is left as Init set it up.
  if (shadow) dc.SetShadowOffset(shadow, shadow);
  dc.SetRect(rect.left, rect.top, rect.right, rect.bottom);
  dc.Draw(text);
}

// The order of the tests matters: text is checked for null before its first character is read.
bool PlainArgsOk(const char* text, const char* font, const RECT* rect) { return text && *text && font && rect; }

// The result speaks for the arguments only: an image without a surface still gives true, because
// DrawPlain returns nothing.
bool PlainToImage(CImage* image, const char* text, const char* font, int size, RGBQUAD colour, unsigned format,
                  const RECT* rect, bool shadow, bool top) {
  if (!image || !PlainArgsOk(text, font, rect)) return false;
  DrawPlain(image->GetSurface(), text, font, size, colour, format, *rect, shadow ? 1 : 0, top);
  return true;
}

// One text of a transparent image: where it goes and how it is laid out.
struct SPlaced {
  const char* text;
  RECT rect;
  unsigned flags;
};

// Both passes must use the same rectangles, font, sizes and flags, so that the coloured pixels
// land where the white pass put its brightness. The white pass also forces the shadow to white at
// full opacity; otherwise a dark or faint shadow would count as little or no brightness and fade
// out of the picture.
void DrawPlaced(CxImage& work, const SPlaced* texts, int n, const FenFontInfo_struct& s, bool white) {
  for (int i = 0; i < n; ++i) {
    // An unused slot of the three-text form arrives here with a null text, and its rectangle is
    // not used.
    if (!texts[i].text) continue;
    const RECT& r = texts[i].rect;
    FenDrawText(&work, texts[i].text, r.left, r.top, r.right, r.bottom, s.szFontName, s.nSize1, s.nSize2,
                white ? 0xFFFFFF : s.dwColor, BYTE(white ? 255 : s.nOpacity), s.nShadowDx, s.nShadowDy,
                white ? 0xFFFFFF : s.dwShadowColor, BYTE(white ? 255 : s.nShadowOpacity), 0, texts[i].flags, 0);
  }
}

// Works row by row and clears three bytes per pixel, so it fits only a 24-bit image such as the
// one TransparentText creates. The alpha channel is stored apart from these rows and is not
// touched.
void Blacken(CxImage& work) {
  for (DWORD y = 0; y < work.GetHeight(); ++y) std::memset(work.GetBits(y), 0, work.GetWidth() * 3);
}

// Renders the texts white on black, turns the brightness into alpha, renders them again in their
// own colours over black and copies the result with its alpha onto the image's surface.
bool TransparentText(const SPlaced* texts, int n, CImage* image, const FenFontInfo_struct* settings) {
  if (!image || !settings || !image->GetSurface()) return false;
  CDirectSurf* surface = image->GetSurface();
  const int w = image->GetWidth();
  const int h = image->GetHeight();
  // This runs before the size check and the work image, so a later failure returns false with this
  // call already made on the surface.
  surface->CreateAlphaMask(255);
  CxImage work;
  // The size is tested before the cast to DWORD, which would turn a negative size into a huge one.
  // The 24-bit depth is what Blacken relies on, and AlphaCreate adds the channel that is to hold
  // the mask.
  if (w <= 0 || h <= 0 || !work.Create(DWORD(w), DWORD(h), 24) || !work.AlphaCreate()) return false;
  Blacken(work);
  DrawPlaced(work, texts, n, *settings, true);
  // Has to stand between the two passes: it reads the white rendering, which the next Blacken
  // wipes out.
  FenComputeMaskFromColor(work, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 255, 255, 255, 0, 0, w, h);
  // Without this the white letters would stay underneath and lighten the soft edges of the
  // coloured ones.
  Blacken(work);
  DrawPlaced(work, texts, n, *settings, false);
  // Takes the engine whether or not it is running, unlike PageSurface, so text images can also be
  // made while the engine stands still.
  CVex* engine = Utils_Engine();
  CDirectDrawMgr* devices = engine ? engine->GetDirectDrawMgr() : nullptr;
  // The kit image is handed over by address; the length only has to be given.
  CDirectSurf* temp = devices ? devices->AddOffscreenSurface(reinterpret_cast<const BYTE*>(&work), kKitSurfaceType,
                                                             DWORD(sizeof work), kWorkSurfaceCaps, DWORD(-1))
                              : nullptr;
  // On this path the finished text is dropped and nothing is copied to the image's surface.
  if (!temp) return false;
  RECT all{0, 0, w, h};
  // The same rectangle on both sides gives a copy pixel for pixel, without scaling.
  surface->BltCopyAlphaMask(&all, temp, &all);
  // The temporary surface is given back once the copy is done; work, whose address it was made
  // from, is still alive at this point.
  devices->RemoveSurface(temp);
  return true;
}

}  // namespace

// Arguments are checked once for both pages. True does not mean that something was drawn: with no
// running engine both surfaces are null and are skipped.
bool Utils_DrawTextToPages(const char* text, const char* font, int size, RGBQUAD colour, unsigned format,
                           const RECT* rect, bool shadow, bool top) {
  if (!PlainArgsOk(text, font, rect)) return false;
  // The first round (false) takes the work page, the second the back page, so both show the same
  // text whichever is used next.
  for (bool back : {false, true}) DrawPlain(PageSurface(back), text, font, size, colour, format, *rect, shadow ? 2 : 0, top);
  return true;
}

// Shares the checks and the shadow distance of 2 with the two-page form, but leaves the back page
// as it was.
bool Utils_DrawTextToPagesIncludingSysMemCopy(const char* text, const char* font, int size, RGBQUAD colour,
                                              unsigned format, const RECT* rect, bool shadow, bool top) {
  if (!PlainArgsOk(text, font, rect)) return false;
  DrawPlain(PageSurface(false), text, font, size, colour, format, *rect, shadow ? 2 : 0, top);
  return true;
}

bool Utils_DrawTextToImage(CImage* image, const char* text, const char* font, int size, RGBQUAD colour,
                           unsigned format, const RECT* rect, bool shadow, bool top) {
  return PlainToImage(image, text, font, size, colour, format, rect, shadow, top);
}

// Goes through the same helper as Utils_DrawTextToImage with the same arguments, so the two give
// the same picture and the same result.
bool Utils_DrawTextToImageIncludingSysMemCopy(CImage* image, const char* text, const char* font, int size,
                                              RGBQUAD colour, unsigned format, const RECT* rect, bool shadow,
                                              bool top) {
  return PlainToImage(image, text, font, size, colour, format, rect, shadow, top);
}

namespace {

// The renderer's drawing onto either kind of target.
template <class Target>
bool DrawOnto(Target* target, const char* text, int left, int top, int right, int bottom, const char* font, int size1,
              int size2, DWORD colour, BYTE opacity, int shadowX, int shadowY, DWORD shadowColour, BYTE shadowOpacity,
              int lineSpacing, unsigned flags, int charSpacing) {
  // The one place where the detailed form converts colours. Callers must pass 0x00RRGGBB, since
  // converting earlier as well would swap red and blue back.
  return g_FenText.Draw(target, text, left, top, right, bottom, font, size1, size2, RendererColour(colour), opacity,
                        shadowX, shadowY, RendererColour(shadowColour), shadowOpacity, lineSpacing, flags,
                        charSpacing);
}

}  // namespace

bool FenDrawText(CDirectSurf* surface, const char* text, int left, int top, int right, int bottom, const char* font,
                 int size1, int size2, DWORD colour, BYTE opacity, int shadowX, int shadowY, DWORD shadowColour,
                 BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing) {
  return DrawOnto(surface, text, left, top, right, bottom, font, size1, size2, colour, opacity, shadowX, shadowY,
                  shadowColour, shadowOpacity, lineSpacing, flags, charSpacing);
}

// The pointer type alone chooses between surface and image; both overloads share DrawOnto, so a
// change there affects the two alike.
bool FenDrawText(CxImage* image, const char* text, int left, int top, int right, int bottom, const char* font,
                 int size1, int size2, DWORD colour, BYTE opacity, int shadowX, int shadowY, DWORD shadowColour,
                 BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing) {
  return DrawOnto(image, text, left, top, right, bottom, font, size1, size2, colour, opacity, shadowX, shadowY,
                  shadowColour, shadowOpacity, lineSpacing, flags, charSpacing);
}

// The surfaces are looked up one at a time, so a missing back page gives false after the work page
// has already been drawn. The results of the two draws are not passed on.
bool Utils_DrawFenTextToPages(const char* text, const RECT* rect, const char* font, int size1, int size2,
                              DWORD colour, BYTE opacity, int shadowX, int shadowY, DWORD shadowColour,
                              BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing) {
  if (!rect) return false;
  for (bool back : {false, true}) {
    CDirectSurf* surface = PageSurface(back);
    if (!surface) return false;
    FenDrawText(surface, text, rect->left, rect->top, rect->right, rect->bottom, font, size1, size2, colour, opacity,
                shadowX, shadowY, shadowColour, shadowOpacity, lineSpacing, flags, charSpacing);
  }
  return true;
}

// Line spacing is fixed at 0 here. The opacities are cut to a byte, so they must lie within 0 to
// 255; 256 would become 0.
bool Utils_DrawFenTextToPages(const char* text, const RECT* rect, const FenFontInfo_struct* s, int charSpacing) {
  if (!s) return false;
  return Utils_DrawFenTextToPages(text, rect, s->szFontName, s->nSize1, s->nSize2, s->dwColor, BYTE(s->nOpacity),
                                  s->nShadowDx, s->nShadowDy, s->dwShadowColor, BYTE(s->nShadowOpacity), 0, s->dwFormat,
                                  charSpacing);
}

bool Utils_DrawFenTextToImage(CImage* image, const char* text, const RECT* rect, const char* font, int size1,
                              int size2, DWORD colour, BYTE opacity, int shadowX, int shadowY, DWORD shadowColour,
                              BYTE shadowOpacity, int lineSpacing, unsigned flags, int charSpacing) {
  // Tested before the rectangle, so a null image gives true even when the rectangle is null too.
  if (!image) return true;
  if (!image->GetSurface() || !rect) return false;
  return FenDrawText(image->GetSurface(), text, rect->left, rect->top, rect->right, rect->bottom, font, size1, size2,
                     colour, opacity, shadowX, shadowY, shadowColour, shadowOpacity, lineSpacing, flags, charSpacing);
}

// The settings are tested before the image: null settings give false even for a null image, which
// the long form would accept.
bool Utils_DrawFenTextToImage(CImage* image, const char* text, const RECT* rect, const FenFontInfo_struct* s,
                              int charSpacing) {
  if (!s) return false;
  return Utils_DrawFenTextToImage(image, text, rect, s->szFontName, s->nSize1, s->nSize2, s->dwColor, BYTE(s->nOpacity),
                                  s->nShadowDx, s->nShadowDy, s->dwShadowColor, BYTE(s->nShadowOpacity), 0, s->dwFormat,
                                  charSpacing);
}

bool Utils_DrawFenTextToTransparentImage(const char* text, CImage* image, const FenFontInfo_struct* settings) {
  if (!text || !image || !settings) return false;
  // The text rectangle ends one short of the image size: a 100 by 40 image gives 0, 0, 99, 39. The
  // final copy still covers the full 100 by 40.
  const SPlaced one{text, {0, 0, image->GetWidth() - 1, image->GetHeight() - 1}, settings->dwFormat};
  return TransparentText(&one, 1, image, settings);
}

// A null rectangle switches its text off just as a null text does; the empty RECT put in its place
// only fills the slot. With all three off, the image still goes through both passes and the copy.
bool Utils_DrawFenLeftMidRightTextToTransparentImage(const char* left, const char* mid, const char* right,
                                                     const RECT* leftRect, const RECT* midRect, const RECT* rightRect,
                                                     unsigned leftFlags, unsigned midFlags, unsigned rightFlags,
                                                     CImage* image, const FenFontInfo_struct* settings) {
  const SPlaced texts[3] = {{leftRect ? left : nullptr, leftRect ? *leftRect : RECT{}, leftFlags},
                            {midRect ? mid : nullptr, midRect ? *midRect : RECT{}, midFlags},
                            {rightRect ? right : nullptr, rightRect ? *rightRect : RECT{}, rightFlags}};
  return TransparentText(texts, 3, image, settings);
}
