// The title plots' effect launchers: the trucks, the pop-in icons and the celebrations after a
// job, each a sprite handed to the behaviour that runs it and removes it at its end.
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/frontend/TitleMapPlot.h"
#include "game/town/HouseData.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

// Turns plot events into sprites on the engine. Each launcher adds one or more through AddEffect,
// naming the behaviour that will run them, and leaves what that behaviour needs, such as the plot,
// the model or the paint colour, in the sprite's logic slots. Staggered start delays spread trucks
// and particles over time. No launched sprite is remembered here, so its ending is left to its
// behaviour.
extern CVex g_Vex;

namespace {

constexpr DWORD kEffectId = 1701;
constexpr DWORD kTruckId = 5306;
constexpr int kEffectZ = 1890;

// A sprite on the game's engine run by the named behaviour, first called after the delay; null
// without a running engine or without the behaviour (the effect is then simply not shown).
CSprite* AddEffect(DWORD id, int x, int y, int z, const char* behaviour, DWORD delay = 0) {
  CDynamicMgr* dynamics = g_Vex.IsValid() ? g_Vex.GetDynamicMgr() : nullptr;
  CSprite* sprite = dynamics ? dynamics->AddSprite(id, x, y, z, behaviour, 0) : nullptr;
  if (sprite) sprite->GetLogic()->SetTimeDelay(delay);
  return sprite;
}

// The members start at 0, so a value HD_GetModelRectInfo leaves unwritten stays 0.
struct SModelRect {
  int w = 0, h = 0, o = 0;
};

SModelRect RectOf(int model) {
  SModelRect r;
  HD_GetModelRectInfo(model, &r.w, &r.h, &r.o);
  return r;
}

// n particles in x0..x1, y0..y1, the first after `first` ms and each next one lo..hi ms later.
template <typename Setup>
void Scatter(int n, const char* behaviour, DWORD first, int lo, int hi, int x0, int x1, int y0, int y1, Setup setup) {
  DWORD delay = first;
  for (int i = 0; i < n; ++i) {
    const int x = Fen_GetRandom(x0, x1);
    const int y = Fen_GetRandom(y0, y1);
    if (CSprite* s = AddEffect(kEffectId, x, y, kEffectZ, behaviour, delay)) setup(s);
    // The delay grows even when no sprite was made. For the ten fireworks, starting at 500 with
    // gaps of 100 to 500, the last one begins between 1400 and 5000 ms.
    delay += DWORD(Fen_GetRandom(lo, hi));
  }
}

void NoSetup(CSprite*) {}

CSprite* AddPopIcon(CTitleMapPlot* plot, const char* behaviour, DWORD delay) {
  // The icon is made at 0, 0; its behaviour moves it to the plot stored below.
  CSprite* s = AddEffect(kEffectId, 0, 0, kEffectZ, behaviour, delay);
  if (s) s->GetLogic()->m_pData1 = plot;
  return s;
}

}  // namespace

bool CTitleMapPlot::DoHardhatDriveAniForJob() {
  if (!m_Job.IsValid()) return false;
  const int n = m_Job.GetNumWorkers();
  // With a step of 300 ms the first three trucks set out after 250, 550 and 850 ms.
  const DWORD step = DWORD(Utils_ScaleToRange(1, 10, 400, 200, n));
  bool any = false;
  for (int i = 0; i < n; ++i) {
    if (CSprite* truck = AddEffect(kTruckId, 0, 0, 1, "TitlePlotHardhatDriveLogic", 250 + DWORD(i) * step)) {
      truck->GetLogic()->m_pData2 = this;
      // Only the first truck carries 1, which makes its arrival call StartJob; the others just add
      // to the workers shown.
      truck->GetLogic()->m_nParam1 = i == 0 ? 1 : 0;
      any = true;
    }
  }
  return any;
}

bool CTitleMapPlot::DoCollectRentAni() {
  if (GetHouseType() != 1) return false;
  m_dwStateTime = 0;
  return AddPopIcon(this, "TitlePlotCollectRentAniLogic", 0) != nullptr;
}

bool CTitleMapPlot::DoSoldAni() { return AddPopIcon(this, "TitlePlotSoldAniLogic", 700) != nullptr; }

bool CTitleMapPlot::DoModelConstructAni(int /*model*/) {
  const SModelRect r = RectOf(GetHouseModel());
  // For a plot at 500, 300 and a rectangle of w 100, h 80 and o 20, c is 310, and the fireworks
  // appear at x 450 to 550 and y 270 to 310.
  const int x = m_nMapX, c = m_nMapY + r.o / 2;
  Scatter(10, "TitlePlotFireworkLogic", 500, 100, 500, x - r.w / 2, x + r.w / 2, c - r.h / 2, c, NoSetup);
  return true;
}

bool CTitleMapPlot::DoPaintAni() {
  const int model = GetHouseModel();
  const SModelRect r = RectOf(model);
  const int x = m_nMapX, c = m_nMapY + r.o / 2;
  Scatter(12, "AniCycleRemove", 0, 150, 250, x - r.w / 2, x + r.w / 2, c - r.h / 2, c + r.h / 2, [](CSprite* s) {
    // The sprite already exists while its start delay runs, so it is hidden until its behaviour
    // takes over.
    s->SetDrawFlag(DRAWF_HIDDEN);
    s->SetImage("GAME_PARTICLES_SPARKLE");
    s->SetAni("GAME_FORWARD125", 0);
  });
  CSprite* glow = AddEffect(kEffectId, m_nMapX, m_nMapY, 0, "TitlePlotPaintGlowLogic");
  if (glow) {
    glow->GetLogic()->m_nData1 = model;
    // The paint glow uses this as the number of the picture to show.
    glow->GetLogic()->m_nData2 = m_House.GetPaintColor();
  }
  return true;
}

bool CTitleMapPlot::DoLandscapeAni() {
  const int model = GetHouseModel();
  const SModelRect r = RectOf(model);
  const int x = m_nMapX, c = m_nMapY + r.o / 2;
  // Flowers keep to the middle half of the width and start at c or below it.
  Scatter(17, "TitlePlotFlowerLogic", 0, 80, 175, x - r.w / 4, x + r.w / 4, c, c + r.h / 3, NoSetup);
  if (CSprite* glow = AddEffect(kEffectId, m_nMapX, m_nMapY, 0, "TitlePlotLandscapeGlowLogic"))
    glow->GetLogic()->m_nData1 = model;
  return true;
}

bool CTitleMapPlot::DoUpgradeAni() {
  const int model = GetHouseModel();
  const SModelRect r = RectOf(model);
  const int x = m_nMapX, c = m_nMapY + r.o / 2;
  Scatter(12, "TitlePlotStarLogic", 0, 50, 250, x - r.w / 2, x + r.w / 2, c - r.h / 4, c, NoSetup);
  if (CSprite* glow = AddEffect(kEffectId, m_nMapX, m_nMapY, 0, "TitlePlotGlowLogic")) glow->GetLogic()->m_nData1 = model;
  m_dwStateTime = 0;
  return true;
}

bool CTitleMapPlot::DoSplashAni() {
  const int o = RectOf(GetHouseModel()).o;
  CSprite* s = AddEffect(kEffectId, m_nMapX, m_nMapY + o, kEffectZ, "AniAlphaForwardCustomLogic");
  if (!s) return false;
  s->SetImage("GAME_HOUSES_SPLASH");
  s->SetAni("GAME_FORWARD100", 0);
  // The two times give the behaviour a span of 500 ms on the game clock.
  s->GetLogic()->m_dwTime1 = g_dwGameTime;
  s->GetLogic()->m_dwTime2 = g_dwGameTime + 500;
  return true;
}
