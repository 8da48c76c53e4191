// Chooses the drawing for a set by its name.
#include "ContentArt.h"

#include "ContentArtBuildings.h"
#include "ContentArtCanvas.h"
#include "ContentArtEffects.h"
#include "ContentArtFaces.h"
#include "ContentArtIcons.h"
#include "ContentArtMaps.h"
#include "ContentArtTitle.h"

namespace {

// The lot tab's header stands at the screen's left edge, under the money tab's header, which
// covers all of it but a sliver and that header's cut corners: anything drawn there would peek out
// beside the money tab, so it is the key throughout.
bool HiddenHeader(ArtCanvas& canvas, const std::string& set, int n) {
  if (set != "GAME_BAR_TABS_PLOT_CLEAN" && !(set == "GAME_BAR_TABS_PLOT" && n >= 2)) return false;
  canvas.Clear(kArtKey);
  return true;
}

}  // namespace

bool ContentArt_Draw(const ContentImageLine& line, const ContentFrame& frame, ImageRgba& out) {
  ImageRgba image(static_cast<DWORD>(line.width), static_cast<DWORD>(line.height));
  ArtCanvas canvas(image);
  const std::string& set = line.set;
  const int n = frame.number;
  if (!HiddenHeader(canvas, set, n) && !BuildingArt_DrawSet(canvas, set, n) && !FaceArt_DrawSet(canvas, set, n) &&
      !IconArt_DrawSet(canvas, set, n) && !EffectArt_DrawSet(canvas, set, n) && !TitleArt_DrawSet(canvas, set, n) &&
      !MapArt_DrawSet(canvas, set, n, ARDV_CONTENT_PLOTS_DIR)) return false;
  out = std::move(image);
  return true;
}
