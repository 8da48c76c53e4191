// Chooses the drawing for a set by its name.
#include "ContentArt.h"

#include "ContentArtBar.h"
#include "ContentArtBubbles.h"
#include "ContentArtBuildings.h"
#include "ContentArtCanvas.h"
#include "ContentArtEffects.h"
#include "ContentArtFaces.h"
#include "ContentArtIcons.h"
#include "ContentArtMaps.h"
#include "ContentArtTitle.h"

// Offers the set name and frame number to one family of drawings after another and stops at the
// first that claims the name, so the order settles a name two families would accept. The work goes
// to a local image, moved into out only on success; a refused set leaves out as it was.
bool ContentArt_Draw(const ContentImageLine& line, const ContentFrame& frame, ImageRgba& out) {
  ImageRgba image(static_cast<DWORD>(line.width), static_cast<DWORD>(line.height));
  ArtCanvas canvas(image);
  const std::string& set = line.set;
  const int n = frame.number;
  if (!BarArt_DrawSet(canvas, set, n) && !BubbleArt_DrawSet(canvas, set, n) && !BuildingArt_DrawSet(canvas, set, n) && !FaceArt_DrawSet(canvas, set, n) &&
      !IconArt_DrawSet(canvas, set, n) && !EffectArt_DrawSet(canvas, set, n) && !TitleArt_DrawSet(canvas, set, n) &&
      !MapArt_DrawSet(canvas, set, n, ARDV_CONTENT_PLOTS_DIR)) return false;
  out = std::move(image);
  return true;
}
