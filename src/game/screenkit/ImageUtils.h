// Image-to-image copies and the copy of a screen-sized image onto the engine's pages, the
// drawing the composed map and the screens do outside the sprite engine.
#pragma once

#include "base/platform/WinTypes.h"

class CImage;

// The whole source with its centre at (x, y); the Trans form skips the source's colour key.
bool Utils_ImageToImageBlit(CImage* dest, CImage* source, int x, int y);
bool Utils_ImageToImageBlitTrans(CImage* dest, CImage* source, int x, int y);
// Rectangle to rectangle, without a colour key.
bool Utils_ImageToImageBlit(CImage* dest, RECT* destRect, CImage* source, RECT* sourceRect);
// CImage::Copy; then createMask fills the destination's alpha with 255 and copyMask copies the
// whole source with its alpha. False for a null image or a failed copy.
bool Utils_CopyImage(CImage* dest, CImage* source, bool copyMask, bool createMask);
// A rectangle of a screen-sized image to the same rectangle of the work page and the back page,
// so that it stays on screen after the engine restores the work page; false while the engine
// is not running.
bool Utils_ScreenImageToPagesBlit(CImage* image, RECT* rect);
