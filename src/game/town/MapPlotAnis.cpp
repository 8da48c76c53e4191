// The plot's presentation on the map: the work trucks, the pop-in icons, the celebrations after a
// job and the job sound loops, each a sprite (or sound) handed to the behaviours that run it.
#include <cstdio>

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/bar/TopBar.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/sound/SoundsEngine.h"
#include "game/town/HouseData.h"
#include "game/town/LevelMgr.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/town/MapGlobals.h"
#include "game/talk/TipMgr.h"
#include "game/town/EventMgr.h"
#include "game/app/User.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/VexSound.h"

namespace {

// Shared by the particles, glows, icons and splashes of every plot, so this id cannot tell one
// effect or one plot from another. Trucks have their own.
constexpr DWORD kEffectId = 1701;
constexpr DWORD kTruckId = 5306;
constexpr int kEffectZ = 1890;
constexpr int kModeCareer = 0;
constexpr int kPlaySubStateLevelEnd = 5;

// A sprite on the town's engine run by the named behaviour; null without a running engine or
// without the behaviour (the effect is then simply not shown).
CSprite* AddEffect(DWORD id, int x, int y, int z, const char* behaviour, DWORD delay = 0) {
  CDynamicMgr* dynamics = Map_Dynamics();
  CSprite* sprite = dynamics ? dynamics->AddSprite(id, x, y, z, behaviour, 0) : nullptr;
  // The sprite exists at once and its behaviour holds the delay in milliseconds, which lets a
  // whole burst be added in one call and play out over time.
  if (sprite) sprite->GetLogic()->SetTimeDelay(delay);
  return sprite;
}

// The model's picture rectangle: width, height and vertical offset.
struct SModelRect {
  // The zeros matter if the lookup writes nothing: the effect area then shrinks to the plot's own
  // point instead of using garbage.
  int w = 0, h = 0, o = 0;
};

SModelRect RectOf(int model) {
  SModelRect r;
  HD_GetModelRectInfo(model, &r.w, &r.h, &r.o);
  return r;
}

// Where particles go (x in x0..x1, y in y0..y1) and how each is set up beyond its behaviour.
struct SArea {
  int x0, x1, y0, y1;
  // A plain function pointer, so a lambda used here cannot capture. The one value it may need
  // travels in arg.
  void (*setup)(CSprite*, int) = nullptr;
  int arg = 0;
};

// Adds n particles, the first after `first` ms and each next one a random lo..hi ms later.
void Scatter(int n, const char* behaviour, DWORD first, int lo, int hi, const SArea& area) {
  // The delays add up. With 20 fireworks, a first delay of 500 and gaps of 100 to 500, the last
  // one starts between 2400 and 10000 ms from now.
  DWORD delay = first;
  for (int i = 0; i < n; ++i) {
    const int x = Fen_GetRandom(area.x0, area.x1);
    const int y = Fen_GetRandom(area.y0, area.y1);
    CSprite* s = AddEffect(kEffectId, x, y, kEffectZ, behaviour, delay);
    // A sprite that could not be added is skipped, yet the delay still grows below, so the rest
    // keep their spacing.
    if (s && area.setup) area.setup(s, area.arg);
    delay += DWORD(Fen_GetRandom(lo, hi));
  }
}

CSprite* AddPopIcon(CMapPlot* plot, const char* behaviour, DWORD delay) {
  CSprite* s = AddEffect(kEffectId, 0, 0, kEffectZ, behaviour, delay);
  // The icon is added at 0, 0; this pointer is what ties it to its plot.
  if (s) s->GetLogic()->m_pData1 = plot;
  return s;
}

}  // namespace

// Trucks.

void CMapPlot::DoHardhatDriveAniForJob() {
  if (!m_Job.IsValid()) return;
  // A crew job fills either workers or techs, so the count that is not zero gives the number of
  // trucks.
  int n = m_Job.GetNumWorkers() > 0 ? m_Job.GetNumWorkers() : m_Job.GetNumTechs();
  // The fire, police and medic jobs are set up with no workers and no techs. Without this line
  // such a job would send no vehicle.
  if (m_Job.IsServiceJob()) n = 1;
  // The gap is scaled between 400 ms for one truck and 200 ms for ten, so a big crew follows more
  // closely and does not stretch the convoy too far.
  const DWORD step = DWORD(Utils_ScaleToRange(1, 10, 400, 200, n));
  DWORD delay = 250;
  for (int i = 0; i < n; ++i, delay += step) {
    if (CSprite* truck = AddEffect(kTruckId, 0, 0, 1, "PlotHardhatDriveLogic", delay)) {
      truck->GetLogic()->m_pData2 = this;
      // The first truck alone carries the flag, so whatever the behaviour does for it happens once
      // per job and not once per truck.
      truck->GetLogic()->m_nParam1 = i == 0 ? 1 : 0;
    }
  }
  switch (m_Job.GetType()) {
    case kJobFire: Sounds_JobFireDriveStart(); break;
    case kJobPolice: Sounds_JobPoliceDriveStart(); break;
    case kJobMedic: Sounds_JobMedicDriveStart(); break;
    default: Sounds_JobDriveStart(); break;
  }
}

// Sends one flagged truck at once, without asking for a job and without a drive sound.
void CMapPlot::DoHardhatDriveAniTest() {
  if (CSprite* truck = AddEffect(kTruckId, 0, 0, 1, "PlotHardhatDriveLogic")) {
    truck->GetLogic()->m_pData2 = this;
    truck->GetLogic()->m_nParam1 = 1;
  }
}

// Job sound loops: one sound per job type, shared by every plot running that type.

void CMapPlot::PlayJobSoundLoop(int volume) {
  const char* name = m_Job.IsValid() ? GetJobSound(m_Job.GetType()) : nullptr;
  if (!name) return;
  CSound* sound = Sounds_GetSound(name);
  const int scaled = Sounds_ScaleVolumeToMaster(volume);
  // Another plot may already have this loop running. It then gets the new volume and is not
  // started a second time.
  if (sound && sound->IsBufPlaying())
    Sounds_EngineBufVolume(sound, name, scaled);
  else
    Sounds_EngineBufPlay(sound, name, scaled, 0, 1);
}

void CMapPlot::FadeJobSoundLoopToVolume(int volume, DWORD ms) {
  const char* name = m_Job.IsValid() ? GetJobSound(m_Job.GetType()) : nullptr;
  CSound* sound = name ? Sounds_GetSound(name) : nullptr;
  // A loop that is not playing stays silent; a fade does not start it.
  if (sound && sound->IsBufPlaying()) Sounds_EngineBufFade(sound, name, Sounds_ScaleVolumeToMaster(volume), ms, 0);
}

void CMapPlot::StopJobSoundLoop(int type, bool fade) {
  const char* name = GetJobSound(type);
  // Interest and profit jobs have no loop, so their types end here.
  if (!name) return;
  CSound* sound = Sounds_GetSound(name);
  if (fade)
    Sounds_EngineBufFade(sound, name, 0, 500, 1);
  else
    Sounds_EngineBufStop(sound, name);
}

// Pop-in icons.

void CMapPlot::DoSoldAni() { AddPopIcon(this, "PlotSoldAniLogic", 700); }
void CMapPlot::DoOfferRejectAni() { AddPopIcon(this, "PlotRejectOfferAniLogic", 700); }
void CMapPlot::DoCollectRentAni() {
  if (GetHouseType() == kHouseTypeHouse) AddPopIcon(this, "PlotCollectRentAniLogic", 0);
}
void CMapPlot::DoCollectInterestAni() {
  const int model = GetHouseModel();
  // Interest and shop profit borrow the rent icon; the tests in these methods keep it off plots
  // that do not earn that kind of income.
  if (model == kPlotModelBank || model == kPlotModelZoriRuzu) AddPopIcon(this, "PlotCollectRentAniLogic", 0);
}
void CMapPlot::DoCollectProfitAni() {
  if (GetHouseType() == kHouseTypeShop) AddPopIcon(this, "PlotCollectRentAniLogic", 0);
}
void CMapPlot::DoCompoundAni() { AddPopIcon(this, "PlotCompoundAniLogic", 0); }

// Celebrations.

void CMapPlot::DoModelConstructAni(int model) {
  if (g_TopBar.IsDoingBlackoutAlarm()) return;
  // Has to be read before the building is recorded as constructed. OnJobCompleted therefore calls
  // this method first and SetHouseConstructed after it; the other way round no building would
  // count as new.
  const bool builtBefore = !g_User.IsFirstTimeHouseConstruction(model);
  // The last matching line wins: a building built before gets 7 even in the tutorial, and the end
  // of a level gives 5 whatever came before.
  int n = 20;
  if (g_LevelMgr.IsTutorialLevel()) n = 10;
  if (builtBefore) n = 7;
  if (g_nPlaySubState == kPlaySubStateLevelEnd) n = 5;
  const SModelRect r = RectOf(model);
  // Fireworks fill the upper half of the picture. For a plot at 300, 200 with w 100, h 80 and o
  // -20, c is 190, x runs from 250 to 350 and y from 150 to 190.
  const int x = GetMapX(), c = GetMapY() + r.o / 2;
  Scatter(n, "PlotFireworkLogic", 500, 100, 500, SArea{x - r.w / 2, x + r.w / 2, c - r.h / 2, c});
  HouseSounds_FireworkLaunch();
  const bool career = g_LevelMgr.GetMode() == kModeCareer;
  if (career) g_User.SetHouseConstructed(kPlotModelSurfShop);
  // From here on the returns hold back the advisor's words alone; the fireworks and their sound
  // are already under way.
  if (g_TipMgr.IsTutorialActive() || builtBefore) return;
  // A building that takes the town past its power starts a blackout at the next frame: the
  // advisor keeps its words for that, not for the celebration.
  if (g_MapMgr.CalculateNeighborhoodPowerUsed() > g_MapMgr.CalculateNeighborhoodPowerGenerated()) return;
  if (career && (GetHouseModel() == kPlotModelPlayPark || GetHouseModel() == kPlotModelWorkshop)) return;
  char topic[32];
  // The text before the number has 15 characters and an int needs at most 11, so 32 bytes hold any
  // model. The house must already be the new one, which OnJobCompleted sees to.
  std::snprintf(topic, sizeof topic, "FirstTimeHouse_%i", GetHouseModel());
  g_Person.StartTalking(topic, 500, false);
}

void CMapPlot::DoUpgradeAni(bool saver) {
  const int model = GetHouseModel();
  const SModelRect r = RectOf(model);
  const int x = GetMapX(), y = GetMapY(), c = y + r.o / 2;
  const int n = g_LevelMgr.IsTutorialLevel() ? 10 : 20;
  // Stars start in the band from the picture's middle up to a quarter of its height above it,
  // lower than the fireworks.
  SArea stars{x - r.w / 2, x + r.w / 2, c - r.h / 4, c};
  stars.setup = [](CSprite* s, int flag) { s->GetLogic()->m_nOpt1 = flag; };
  stars.arg = saver ? 1 : 0;
  Scatter(n, "PlotStarLogic", 0, 50, 250, stars);
  if (CSprite* glow = AddEffect(kEffectId, x, y, 10, "PlotGlowLogic")) {
    glow->GetLogic()->m_nData1 = model;
    glow->GetLogic()->m_nOpt1 = saver ? 1 : 0;
  }
  HouseSounds_UpgradeStarLaunch();
}

void CMapPlot::DoPaintAni() {
  const int model = GetHouseModel();
  const SModelRect r = RectOf(model);
  const int x = GetMapX(), y = GetMapY(), c = y + r.o / 2;
  SArea sparkles{x - r.w / 2, x + r.w / 2, c - r.h / 2, c + r.h / 2};
  sparkles.setup = [](CSprite* s, int) {
    // All twelve sparkles are added now, but the last one's delay is 1650 to 2750 ms. Hidden, they
    // do not show before their turn. The behaviour is a general one, so picture and animation are
    // set here.
    s->SetDrawFlag(DRAWF_HIDDEN);
    s->SetImage("GAME_PARTICLES_SPARKLE");
    s->SetAni("GAME_FORWARD125", 0);
  };
  Scatter(12, "AniCycleRemove", 0, 150, 250, sparkles);
  if (CSprite* glow = AddEffect(kEffectId, x, y, 0, "PlotPaintGlowLogic")) {
    glow->GetLogic()->m_nData1 = model;
    // The colour comes from the house, so the new paint must be stored before this method is
    // called.
    glow->GetLogic()->m_nData2 = m_House.GetPaintColor();
  }
  HouseSounds_PaintGlowLaunch();
}

void CMapPlot::DoLandscapeAni() {
  const int model = GetHouseModel();
  const SModelRect r = RectOf(model);
  const int x = GetMapX(), y = GetMapY(), c = y + r.o / 2;
  // Flowers stay within the middle half of the width and below the picture's middle, by up to a
  // third of its height.
  Scatter(17, "PlotFlowerLogic", 0, 80, 175, SArea{x - r.w / 4, x + r.w / 4, c, c + r.h / 3});
  if (CSprite* glow = AddEffect(kEffectId, x, y, 0, "PlotLandscapeGlowLogic")) glow->GetLogic()->m_nData1 = model;
  HouseSounds_LandscapeFlowerLaunch();
}

void CMapPlot::DoSplashAni() {
  const int o = RectOf(GetHouseModel()).o;
  CSprite* s = AddEffect(kEffectId, GetMapX(), GetMapY() + o, kEffectZ, "AniAlphaForwardCustomLogic");
  if (!s) return;
  s->SetImage("GAME_HOUSES_SPLASH");
  s->SetAni("GAME_FORWARD100", 0);
  s->GetLogic()->m_dwTime1 = g_dwGameTime;
  // The two times give the behaviour a window of half a second, counted in game time.
  s->GetLogic()->m_dwTime2 = g_dwGameTime + 500;
}
