// Image copies through the device surfaces, waiting for the blitter as the pages need.
#include "game/screenkit/ImageUtils.h"

#include "devices/display/DirectSurf.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/Image.h"
#include "vex/Page.h"
#include "vex/PageMgr.h"
#include "vex/Vex.h"

namespace {

// A blit between two images needs a surface on both sides, so the callers test here first and
// return false before they touch either one.
bool Surfaces(CImage* dest, CImage* source) {
  return dest && source && dest->GetSurface() && source->GetSurface();
}

bool Centred(CImage* dest, CImage* source, int x, int y, DWORD flags) {
  if (!Surfaces(dest, source)) return false;
  RECT to{x - source->GetHalfWidth(), y - source->GetHalfHeight(), 0, 0};
  to.right = to.left + source->GetWidth();
  to.bottom = to.top + source->GetHeight();
  RECT from{0, 0, source->GetWidth(), source->GetHeight()};
  // A picture near an edge is cut to the destination, the source by the same amount.
  if (to.left < 0) from.left -= to.left, to.left = 0;
  if (to.top < 0) from.top -= to.top, to.top = 0;
  if (to.right > dest->GetWidth()) from.right -= to.right - dest->GetWidth(), to.right = dest->GetWidth();
  if (to.bottom > dest->GetHeight()) from.bottom -= to.bottom - dest->GetHeight(), to.bottom = dest->GetHeight();
  if (to.left >= to.right || to.top >= to.bottom) return true;  // wholly outside: nothing to draw
  return dest->GetSurface()->Blt(&to, source->GetSurface(), &from, flags, nullptr) == 0;
}

}  // namespace

bool Utils_ImageToImageBlit(CImage* dest, CImage* source, int x, int y) {
  return Centred(dest, source, x, y, DDBLT_WAIT);
}

bool Utils_ImageToImageBlitTrans(CImage* dest, CImage* source, int x, int y) {
  return Centred(dest, source, x, y, DDBLT_WAIT | DDBLT_KEYSRC);
}

// The rectangles go to Blt as given, with none of the clipping that Centred does.
bool Utils_ImageToImageBlit(CImage* dest, RECT* destRect, CImage* source, RECT* sourceRect) {
  if (!Surfaces(dest, source)) return false;
  return dest->GetSurface()->Blt(destRect, source->GetSurface(), sourceRect, DDBLT_WAIT, nullptr) == 0;
}

bool Utils_CopyImage(CImage* dest, CImage* source, bool copyMask, bool createMask) {
  if (!dest || !source || !dest->Copy(source)) return false;
  if (!copyMask && !createMask) return true;
  if (!Surfaces(dest, source)) return false;
  // The fill comes before the mask copy: with both flags set the source's alpha replaces the 255s,
  // and the other order would wipe it out again.
  if (createMask) dest->GetSurface()->CreateAlphaMask(255);
  if (!copyMask) return true;
  RECT all{0, 0, source->GetWidth(), source->GetHeight()};
  return dest->GetSurface()->BltCopyAlphaMask(&all, source->GetSurface(), &all);
}

bool Utils_ScreenImageToPagesBlit(CImage* image, RECT* rect) {
  CVex* engine = Utils_RunningEngine();
  if (!engine || !image || !image->GetSurface() || !rect) return false;
  CPageMgr* pages = engine->GetPageMgr();
  bool ok = pages != nullptr;
  // Both pages are tried even when one has no surface or its blit fails; such a miss only turns
  // the result false.
  for (CVirtPage* page : {pages ? pages->GetWorkPage() : nullptr, pages ? pages->GetBackPage() : nullptr}) {
    CDirectSurf* surface = page ? page->GetSurface() : nullptr;
    if (!surface) {
      ok = false;
      continue;
    }
    RECT to = *rect;
    if (surface->Blt(&to, image->GetSurface(), rect, DDBLT_WAIT, nullptr) != 0) ok = false;
  }
  return ok;
}
