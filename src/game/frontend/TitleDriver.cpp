// The title town's driver: eight independent timed random steps that construct, demolish, paint,
// landscape, list, buy back and show rent and upgrade effects on the player side's plots. Its
// timers and the draw of construct models carry over from one title visit to the next.
#include "base/fen/FenRand.h"
#include "base/fen/FenRandom.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/frontend/TitleMapMgr.h"
#include "game/frontend/TitleState.h"

namespace {

// The construct step's models: the six houses, buildings, shops, three power plants and parks.
constexpr int kConstructModels[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 20, 22, 37, 38, 40, 41, 42, 43, 44, 45, 46, 47, 48};
constexpr int kNumConstructModels = int(sizeof kConstructModels / sizeof kConstructModels[0]);
constexpr DWORD kChanceFailedWait = 1000;

struct SDriver {
  DWORD dwConstructWaitTimer = 100;
  DWORD dwDemolishWaitTimer = 5000;
  DWORD dwPaintWaitTimer = 100;
  DWORD dwLandscapeWaitTimer = 100;
  DWORD dwSellWaitTimer = 1000;
  DWORD dwBuyWaitTimer = 1000;
  DWORD dwAniWaitTimer = 3000;
  DWORD dwGlowWaitTimer = 3000;
  CFenRandom hrConstructs;
};

SDriver s_Driver;

// One step: its timer runs down; once out, a failed chance waits a second, a passed one picks a
// plot and acts, returning the next wait; no suitable plot (0 back) tries again next frame.
template <typename Act>
void Step(DWORD& timer, int chance, Act act) {
  if (!Utils_UpdateCountdownTimer(timer, 0)) return;
  timer = 0;
  if (!Fen_IsRandomChance(chance)) {
    timer = kChanceFailedWait;
    return;
  }
  timer = act();
}

// A house of the player side in state 0 whose state has lasted longer than `wait`.
CTitleMapPlot* IdleHouse(DWORD wait) {
  CTitleMapPlot* plot = g_TitleMapMgr.GetRandomPlotEx(0, 1, 1);
  return plot && plot->GetStateTime() > wait ? plot : nullptr;
}

}  // namespace

void CTitleState::ResetPlotDriver() { s_Driver = SDriver{}; }

void CTitleState::UpdatePlots() {
  if (!s_bLogoIsOn) return;
  SDriver& d = s_Driver;
  Step(d.dwConstructWaitTimer, 25, [&]() -> DWORD {
    CTitleMapPlot* plot = g_TitleMapMgr.GetRandomPlotEx(0, 1, 0);
    if (!plot) return 0;
    if (!d.hrConstructs.IsInitialized()) d.hrConstructs.Init(0, kNumConstructModels - 1);
    const int index = d.hrConstructs.GetUniqueValue(0, true);
    return plot->StartConstructJob(kConstructModels[index]) ? 3000 : 0;
  });
  Step(d.dwDemolishWaitTimer, 20, [&]() -> DWORD {
    CTitleMapPlot* plot = g_TitleMapMgr.GetRandomHouseOrBuildingPlot(0, 1);
    if (!plot || !plot->StartDemolishJob()) return 0;
    return g_TitleMapMgr.GetNumEmptyPlots() <= 1 ? 2000 : 4000;
  });
  Step(d.dwPaintWaitTimer, 15, [&]() -> DWORD {
    CTitleMapPlot* plot = IdleHouse(2000);
    if (!plot || plot->GetHouse()->IsPainted()) return 0;
    plot->StartPaintJob(Fen_GetRandom(1, 5));
    return 4000;
  });
  Step(d.dwLandscapeWaitTimer, 15, [&]() -> DWORD {
    CTitleMapPlot* plot = IdleHouse(2000);
    if (!plot || plot->GetHouse()->IsLandscaped()) return 0;
    plot->StartLandscapeJob();
    return 4000;
  });
  Step(d.dwSellWaitTimer, 15, [&]() -> DWORD {
    CTitleMapPlot* plot = IdleHouse(3000);
    if (!plot) return 0;
    plot->SetState(kTitlePlotForSale);
    return 7000;
  });
  Step(d.dwBuyWaitTimer, 25, [&]() -> DWORD {
    CTitleMapPlot* plot = g_TitleMapMgr.GetRandomPlotEx(kTitlePlotForSale, 1, 1);
    if (!plot || plot->GetStateTime() <= 3000) return 0;
    plot->DoBuy();
    return 5000;
  });
  Step(d.dwAniWaitTimer, 25, [&]() -> DWORD {
    CTitleMapPlot* plot = IdleHouse(5000);
    if (!plot) return 0;
    plot->DoCollectRentAni();
    return 7500;
  });
  Step(d.dwGlowWaitTimer, 15, [&]() -> DWORD {
    CTitleMapPlot* plot = IdleHouse(1000);
    if (!plot) return 0;
    plot->DoUpgradeAni();
    return 7500;
  });
}
