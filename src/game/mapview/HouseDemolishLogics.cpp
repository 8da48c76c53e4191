// The demolition picture waits for its explosion to clear the plot's cell, then runs its frames
// with the job; buildings past model 1 share model 1's last frames, so the rubble looks alike.
#include "game/mapview/HouseDemolishLogics.h"

#include <algorithm>

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/mapview/HousePictureLogics.h"
#include "game/sound/Sounds.h"
#include "game/screenkit/LogicTime.h"
#include "game/town/HouseData.h"
#include "game/town/HouseJob.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/DynamicMgr.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

namespace {

// Two state machines share one demolition. HouseDemolishLogic hides its sprite until the plot's
// job has started, then picks the picture set, launches the explosion sprite and keeps that
// sprite's brand in its own m_nData4. HouseDemolishExploLogic plays the blast, redraws the plot
// partway through and raises the m_nData4 of its own logic. The picture polls that flag through
// the brand, and once it is raised turns the job's percentage into a frame at each call until the
// job ends.
constexpr DWORD kStateWait = 5;
constexpr DWORD kStateWork = 15;
constexpr DWORD kStateExplode = 38005;
constexpr DWORD kStateExploding = 38006;
constexpr DWORD kExploId = 5509;
constexpr int kExploDepth = 38;
constexpr int kSharedModel = 1;
constexpr int kOwnSetModel = 21;
constexpr int kFirstSharedFrame = 4;
constexpr int kLastFrameOfOthers = 7;

void ClipToMap(CSprite* s) { s->SetClipRect(0, 41, 1023, 636); }

bool Demolishing(const CMapPlot* plot) { return plot->GetJobType() == kJobDemolish && plot->IsJobInProgress(); }

// The explosion of the brand has not yet cleared the plot's cell.
bool ExplosionPending(const CSprite* s, DWORD brand) {
  // Brand 0 means no explosion was made, so the picture need not wait. A brand that finds no
  // sprite, or one already marked for removal, also counts as cleared; otherwise the picture could
  // stay hidden for the whole job.
  if (!brand || !s->GetVex()) return false;
  const CDynamic* explo = s->GetVex()->GetDynamicMgr()->GetWorldDynamicFromBrand(brand);
  return explo && !explo->IsFlagSet(OBJF_REMOVE) && explo->GetLogic()->m_nData4 == 0;
}

void AddExplosion(CSprite* s, CLogic* logic, const CMapPlot* plot) {
  logic->m_nData4 = 0;
  if (!s->GetVex()) return;
  CSprite* explo = s->GetVex()->GetDynamicMgr()->AddSprite(kExploId, s->GetX(), s->GetY(), kExploDepth,
                                                           "HouseDemolishExploLogic", 0);
  if (!explo) return;
  // The plot must be set before the UpdateLogic call below, because the explosion's logic returns
  // at once without one. The cast is needed since that logic hands the plot to DrawPlotToScreen as
  // non-const.
  explo->GetLogic()->m_pData1 = const_cast<CMapPlot*>(plot);
  logic->m_nData4 = int(explo->GetBrand());
  // Its first call at once: one restored past its blast is gone before the picture's next call.
  explo->UpdateLogic();
}

}  // namespace

int HouseDemolishLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  const CMapPlot* plot = static_cast<const CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  switch (logic->GetState()) {
    case 0:
      s->SetDrawFlag(DRAWF_HIDDEN);
      ClipToMap(s);
      logic->SetState(kStateWait);
      [[fallthrough]];
    case kStateWait:
      s->SetDrawFlag(DRAWF_HIDDEN);
      if (!Demolishing(plot) || !plot->IsJobStarted()) break;
      SetHouseDemolishImageSet(s, plot);
      AddExplosion(s, logic, plot);
      logic->SetState(kStateWork);
      break;
    case kStateWork: {
      if (ExplosionPending(s, DWORD(logic->m_nData4))) {
        s->SetDrawFlag(DRAWF_HIDDEN);
        break;
      }
      CImageSet* set = s->GetImageSet();
      // When the job ends the picture hides and goes back to waiting, so the same sprite can serve
      // a later demolition of this plot.
      if (!Demolishing(plot) || !set) {
        s->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kStateWait);
        break;
      }
      const int model = plot->GetHouseModel();
      // Models up to 1, model 21 and power plants keep one set from start to end. The others leave
      // their own set at frame 4 and take frames 4 to 7 from model 1's.
      const bool ownSetThroughout =
          model <= kSharedModel || model == kOwnSetModel || plot->GetHouseType() == kHouseTypePower;
      const int last = model <= kSharedModel ? set->GetLastImageIndex() : kLastFrameOfOthers;
      // The last frame is reached at 95 percent and held: with a last index of 7, both 95 and 100
      // percent give frame 7.
      const int percent = std::min(plot->GetJobCompletionPercent(), 95);
      const int frame = Utils_ScaleToRange(0, 95, set->GetFirstImageIndex(), last, percent);
      if (!ownSetThroughout && frame >= kFirstSharedFrame) SetHouseDemolishModelImageSet(s, kSharedModel);
      s->SetImage(DWORD(frame));
      s->ClearDrawFlag(DRAWF_HIDDEN);
      break;
    }
    default:
      break;
  }
  return 1;
}

int HouseDemolishExploLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  CMapPlot* plot = static_cast<CMapPlot*>(logic->m_pData1);
  if (!plot) return 0;
  const DWORD now = g_dwGameTime;
  switch (logic->GetState()) {
    case 0:
      // A demolition restored from a saved game is past its blast.
      if (plot->GetJobCompletionPercent() > 10) {
        s->SetDrawFlag(DRAWF_HIDDEN);
        s->Remove();
        return 0;
      }
      // Raised here and not in the next state, which may be repeated while its image set is
      // missing; the sprite would otherwise climb 32 at each try.
      s->SetY(s->GetY() - 32);
      ClipToMap(s);
      s->SetDrawFlag(DRAWF_HIDDEN);
      logic->SetState(kStateExplode);
      [[fallthrough]];
    case kStateExplode: {
      CImageSet* set = s->GetVex() ? s->GetVex()->GetImageMgr()->GetImageSet("GAME_HOUSES_EXPLO") : nullptr;
      if (!set) break;
      s->SetImage(set, DWORD(set->GetFirstImageIndex()));
      logic->m_dwTime1 = now;
      logic->m_dwTime2 = now + 1000;
      logic->m_nX1 = set->GetFirstImageIndex();
      logic->m_nX2 = set->GetLastImageIndex();
      logic->m_nData4 = 0;
      logic->m_dwTime4 = now + 300;
      HouseSounds_DemolishExplo();
      logic->SetState(kStateExploding);
      [[fallthrough]];
    }
    case kStateExploding:
      // Tested before the end of the blast, so a late call still redraws the plot: if the first
      // call after the start comes at 1200 ms, it does the 300 ms redraw and then removes the
      // sprite.
      if (!logic->m_nData4 && Time_Reached(now, logic->m_dwTime4)) {
        logic->m_nData4 = 1;
        g_MapMgr.DrawPlotToScreen(plot);
      }
      if (Time_Reached(now, logic->m_dwTime2)) {
        s->Remove();
        break;
      }
      s->SetImage(DWORD(Time_Scale(logic->m_dwTime1, logic->m_dwTime2, logic->m_nX1, logic->m_nX2, now)));
      s->ClearDrawFlag(DRAWF_HIDDEN);
      break;
    default:
      break;
  }
  return 1;
}
