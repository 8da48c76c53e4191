// The house animation: the model's animation set with its frame script, hidden while the picture
// is being replaced by work; on shops the decoration fades in as the fancy-shop job progresses and
// stands still on its first frame while the shop is dark.
#include "game/mapview/HouseAniLogic.h"

#include <cstdio>

#include "base/fen/Utils.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/mapview/HousePictureLogics.h"
#include "game/mapview/MapDisplay.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/town/HouseData.h"
#include "game/town/HouseJob.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/VexObj.h"

namespace {

// Runs as a sprite's behaviour, called again and again, and picks the animation, depth and
// visibility from the plot in m_pData1. HouseAniLogic checks the plot, then handles houses itself
// and passes shops to HouseAniFancyShopLogic, which steps from waiting through fading in to shown.
// Both rely on LoadAnimation, which uses m_nData1 to load only when the model has changed.
constexpr DWORD kStateWait = 5;
constexpr DWORD kStateShown = 15;
constexpr DWORD kStateFadeIn = 12041;
constexpr DWORD kStateFadingIn = 12042;
constexpr int kAniFlag = 1 << 8;
constexpr int kShopDepth = 4;
constexpr int kHouseDepth = 10;
constexpr int kSolarModel = 38;

const CMapPlot* PlotOf(const CSprite* s) { return static_cast<const CMapPlot*>(s->GetLogic()->m_pData1); }

// Loads the model's animation set and script when the model changed.
void LoadAnimation(CSprite* s, const CMapPlot* plot) {
  CLogic* logic = s->GetLogic();
  const int model = plot->GetHouseModel();
  // The cached model makes this cheap at every call; setting m_nData1 to -1 beforehand forces a
  // load.
  if (model == logic->m_nData1) return;
  s->ClearImage();
  g_HouseImageMgr.LoadHouseImageSet(model, kAniFlag);
  char name[160];
  std::snprintf(name, sizeof name, "%s_HOUSE%i_ANI", g_MapMgr.GetMapDisplay()->GetHouseImageSet(), model);
  s->SetImage(name);
  std::snprintf(name, sizeof name, "GAME_HOUSES_HOUSE%i", model);
  s->SetAni(name, 1);
  logic->m_nData1 = model;
}

void Show(CSprite* s, bool shown) {
  if (shown)
    s->ClearDrawFlag(DRAWF_HIDDEN);
  else
    s->SetDrawFlag(DRAWF_HIDDEN);
}

// Skips the depth change when the sprite already stands there, as this is asked at every call.
void SetDepth(CSprite* s, int z) {
  if (s->GetZ() != z) SpecialSetZ(s, z);
}

}  // namespace

// Does not test the plot, so it must be reached through HouseAniLogic, which does.
int HouseAniFancyShopLogic(CSprite* s) {
  CLogic* logic = s->GetLogic();
  const CMapPlot* plot = PlotOf(s);
  const bool fancyJob = plot->GetJobType() == kJobFancyShop && plot->IsJobInProgress();
  switch (logic->GetState()) {
    case 0:
      logic->m_nData1 = -1;
      LoadAnimation(s, plot);
      Show(s, false);
      s->SetClipRect(0, 41, 1023, 636);
      logic->SetState(kStateWait);
      break;
    case kStateWait:
      // The decoration stays hidden until a fancy-shop job has really started; one merely in
      // progress is not enough.
      if (fancyJob && plot->IsJobStarted()) logic->SetState(kStateFadeIn);
      break;
    case kStateFadeIn:
      logic->SetState(kStateFadingIn);
      [[fallthrough]];
    case kStateFadingIn:
      if (fancyJob) {
        // Opacity follows the job's completion rather than a clock, so the fade stands still
        // whenever the job does.
        s->SetAlphaValue(BYTE(Utils_ScaleToRange(0, 100, 255, 0, plot->GetJobCompletionPercent())));
        s->SetDrawFlag(DRAWF_ALPHA);
        Show(s, true);
      } else {
        // The job is over: drop the alpha drawing so the decoration is solid from here on.
        s->ClearDrawFlag(DRAWF_ALPHA);
        Show(s, true);
        logic->SetState(kStateShown);
      }
      break;
    case kStateShown:
      LoadAnimation(s, plot);
      // A demolition hides the decoration only from 4 percent on; at 3 percent it still shows.
      Show(s, !(IsStartedDemolition(plot) && plot->GetJobCompletionPercent() >= 4));
      break;
    default:
      break;
  }
  // In the dark the animation is not advanced, and it is put back to its first frame at each call.
  if (plot->IsInDarkness()) {
    if (const CImageSet* set = s->GetImageSet()) s->SetImage(DWORD(set->GetFirstImageIndex()));
  } else if (logic->GetState() == kStateShown) {
    s->UpdateAni();
  }
  return 1;
}

int HouseAniLogic(CDynamic* dynamic) {
  CSprite* s = static_cast<CSprite*>(dynamic);
  CLogic* logic = s->GetLogic();
  const CMapPlot* plot = PlotOf(s);
  if (!plot) return 0;
  if (plot->GetHouseType() == kHouseTypeShop) {
    // A new model starts the shop over, hidden and waiting. State 0 stores the new model, so this
    // does not fire again at the next call.
    if (logic->m_nData1 != plot->GetHouseModel()) logic->SetState(0);
    SetDepth(s, kShopDepth);
    return HouseAniFancyShopLogic(s);
  }
  SetDepth(s, kHouseDepth);
  if (logic->GetState() == 0) {
    logic->m_nData1 = -1;
    s->SetClipRect(0, 41, 1023, 636);
    logic->SetState(kStateShown);
  }
  LoadAnimation(s, plot);
  const bool construction = plot->GetJobType() == kJobConstruct && plot->IsJobInProgress();
  const bool darkSolar = plot->GetHouseModel() == kSolarModel && g_MapMgr.IsBlackout();
  // Construction hides the animation for the whole job, demolition only once started, and model 38
  // also during a blackout.
  Show(s, !construction && !IsStartedDemolition(plot) && !darkSolar);
  s->UpdateAni();
  return 1;
}
