// Chooses the drawing for a set by its name.
#include "ContentArt.h"

#include "ContentArtBuildings.h"
#include "ContentArtCanvas.h"

bool ContentArt_Draw(const ContentImageLine& line, const ContentFrame& frame, ImageRgba& out) {
  ImageRgba image(static_cast<DWORD>(line.width), static_cast<DWORD>(line.height));
  ArtCanvas canvas(image);
  if (!BuildingArt_DrawSet(canvas, line.set, frame.number)) return false;
  out = std::move(image);
  return true;
}
