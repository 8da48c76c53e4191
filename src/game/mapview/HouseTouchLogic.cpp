// The appeal-circle outline of a plot: shown on lots and houses the circle touches while the
// player plays, and left to the hover outline on the hovered plot.
#include "game/mapview/HouseTouchLogic.h"

#include <cstdio>

#include "game/play/PlayState.h"
#include "game/mapview/PlotEffectLogics.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/RadiusMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/VexObj.h"

namespace {

// Runs the outline of one plot as a two-state machine kept in the sprite's CLogic. It waits hidden
// until an active appeal circle touches a lot or house, then picks the frame again on each call
// from the sign of the centre appeal. SetHouseTouchImageSet only chooses the picture;
// HouseTouchLogic alone decides whether it is seen.
constexpr DWORD kStateWait = 5;
constexpr DWORD kStateShown = 15;
constexpr int kPlaySubStatePlaying = 2;
constexpr int kPositiveFrame = 2;
constexpr int kNegativeFrame = 3;

bool IsLotOrHouse(const CMapPlot* plot) { return plot->GetHouseType() == 0 || plot->GetHouseType() == 1; }
bool Touched(const CMapPlot* plot) { return g_RadiusMgr.IsActivated() && g_RadiusMgr.IsTouchedPlot(plot); }

}  // namespace

void SetHouseTouchImageSet(CSprite* sprite, const CMapPlot* plot) {
  const int appeal = g_RadiusMgr.GetCenterPlotAppeal();
  if (!sprite || !plot || appeal == 0) return;
  char name[64];
  std::snprintf(name, sizeof name, "GAME_HOUSES_MOUSE_HOVER_HOUSE%i", PlotOutlineModel(plot));
  sprite->SetImage(name, appeal > 0 ? kPositiveFrame : kNegativeFrame);
}

int HouseTouchLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  const CMapPlot* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  switch (logic->GetState()) {
    case 0:
      s->SetDrawFlag(DRAWF_HIDDEN);
      // Keeps the outline out of the rows above 41, where the map picture starts.
      s->SetClipRect(0, 41, 1023, 636);
      logic->SetState(kStateWait);
      [[fallthrough]];
    case kStateWait:
      s->SetDrawFlag(DRAWF_HIDDEN);
      if (!IsLotOrHouse(plot) || !Touched(plot)) break;
      SetHouseTouchImageSet(s, plot);
      // The sprite is still hidden here; the next call, in the shown state, decides whether to
      // reveal it.
      logic->SetState(kStateShown);
      break;
    case kStateShown:
      // The play sub-state is tested only here. Outside play a touched plot swings between the two
      // states, but both hide it, so nothing shows.
      if (!Touched(plot) || !IsLotOrHouse(plot) || g_nPlaySubState != kPlaySubStatePlaying) {
        s->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kStateWait);
        break;
      }
      SetHouseTouchImageSet(s, plot);
      // The hovered plot stays in the shown state, so its outline comes back on the first call
      // after the hover moves on.
      if (plot == g_MapMgr.GetHoverPlot())
        s->SetDrawFlag(DRAWF_HIDDEN);
      else
        s->ClearDrawFlag(DRAWF_HIDDEN);
      break;
    default:
      break;
  }
  return 1;
}
