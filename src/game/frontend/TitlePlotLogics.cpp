// The title town's effect behaviours: each runs its own timing on the game clock and removes its
// sprite when it is done.
#include "game/frontend/TitlePlotLogics.h"

#include <cstdio>

#include "base/fen/FenRand.h"
#include "base/fen/Utils.h"
#include "framework/FenFuncBaseTXY.h"
#include "framework/FenFuncPointList.h"
#include "game/frontend/TitleLogicKit.h"
#include "game/frontend/TitleMapMgr.h"
#include "game/mapview/HouseImageMgr.h"
#include "game/sound/Sounds.h"
#include "vex/DynamicMgr.h"

using namespace titlekit;

namespace {

// Runs each effect sprite as a small state machine, where state 0 sets it up and a later state
// removes it. The icons, rising particles and glows share PopIcon, Rising and Glow, which time
// their phases with StartPhase, PhaseScale and PhaseEnded, while thin wrappers supply the pictures
// and ranges. The trucks differ: each owns a route object that has to be freed on removal, and the
// arrival of the first one starts the plot's job.
constexpr DWORD kStateRun = 15;
constexpr DWORD kStateRemoving = 29;
constexpr DWORD kStatePopIn = 38001;
constexpr DWORD kStatePoppingIn = 38002;
constexpr DWORD kStateSettle = 38003;
constexpr DWORD kStateSettling = 38004;
constexpr DWORD kStateFadeIn = 12041;
constexpr DWORD kStateFadingIn = 12042;
constexpr DWORD kStateFadeOut = 12049;
constexpr DWORD kStateFadingOut = 12050;
constexpr DWORD kStateDriveStart = 12057;
constexpr DWORD kStateDriving = 12058;
constexpr DWORD kTrailId = 1701;

// ---- Pop-in icons ----

int PopIcon(CDynamic* dynamic, const char* image, const char* goldImage) {
  // The frames run from 1 to 20 in 300 ms and back from 19 to 10 in 125 ms; frame 10 then stands
  // for 500 ms and fades out over 450 ms while rising 30 pixels.
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  const CTitleMapPlot* plot = PlotOf(logic);
  if (!plot) return 0;
  switch (logic->GetState()) {
    case 0:
      s->SetX(plot->GetMapX());
      s->SetY(plot->GetMapY());
      // The gold picture is taken half the time, and only where the caller gives one.
      s->SetImage(goldImage && Fen_IsRandomChance(50) ? goldImage : image, 1);
      Hide(s);
      logic->SetState(kStatePopIn);
      break;
    case kStatePopIn:
      StartPhase(logic, 300);
      logic->SetState(kStatePoppingIn);
      break;
    case kStatePoppingIn:
      Show(s);
      if (PhaseEnded(logic)) {
        s->SetImage(20);
        logic->SetState(kStateSettle);
      } else {
        s->SetImage(DWORD(PhaseScale(logic, 1, 20)));
      }
      break;
    case kStateSettle:
      StartPhase(logic, 125);
      logic->SetState(kStateSettling);
      break;
    case kStateSettling:
      if (PhaseEnded(logic)) {
        s->SetImage(10);
        logic->SetState(kStateFadeOut);
        // The pause holds back the next call, and the fade is timed from that call. Started here,
        // its 450 ms would be over before the 500 ms pause had ended.
        logic->SetTimeDelay(500);
      } else {
        s->SetImage(DWORD(PhaseScale(logic, 19, 10)));
      }
      break;
    case kStateFadeOut:
      StartPhase(logic, 450);
      logic->m_nY1 = s->GetY();
      logic->m_nY2 = s->GetY() - 30;
      logic->SetState(kStateFadingOut);
      break;
    case kStateFadingOut:
      if (PhaseEnded(logic)) {
        s->Remove();
        break;
      }
      SetFade(s, logic, 0, 255);
      s->SetY(PhaseScale(logic, logic->m_nY1, logic->m_nY2));
      break;
    default:
      break;
  }
  return 1;
}

// ---- Rising particles ----

int Rising(CDynamic* dynamic, const char* set, int dx, int dyLo, int dyHi) {
  // A star, with dx 25 and a climb of 35 to 85, that starts at 400, 300 ends at x 375 to 425 and y
  // 215 to 265. The set name matters only in state 0; later calls work from the numbers stored
  // then.
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) {
    CImageSet* images = FindSet(s, set);
    // Without the set there are no frame numbers to run through, so the particle ends at once.
    if (!images) {
      s->Remove();
      return 1;
    }
    s->SetImage(images, DWORD(images->GetFirstImageIndex()));
    logic->m_nData1 = images->GetFirstImageIndex();
    logic->m_nData2 = images->GetLastImageIndex();
    Hide(s);
    StartPhase(logic, 600);
    logic->m_nX1 = s->GetX();
    logic->m_nY1 = s->GetY();
    logic->m_nX2 = s->GetX() + Fen_GetRandom(-dx, dx);
    logic->m_nY2 = s->GetY() - Fen_GetRandom(dyLo, dyHi);
    // There is no return here: the first call goes on into the running part and shows the particle
    // straight away.
    logic->SetState(kStateRun);
  }
  if (logic->GetState() != kStateRun) return 1;
  if (PhaseEnded(logic)) {
    s->Remove();
    return 1;
  }
  SetFade(s, logic, 0, 255);
  Show(s);
  s->SetImage(DWORD(PhaseScale(logic, logic->m_nData1, logic->m_nData2)));
  s->SetX(PhaseScale(logic, logic->m_nX1, logic->m_nX2));
  s->SetY(PhaseScale(logic, logic->m_nY1, logic->m_nY2));
  return 1;
}

// ---- Glows: fade in 500 ms, hold 1500 ms, fade out 500 ms ----

int Glow(CDynamic* dynamic, int loadFlag, const char* prefix, const char* suffix, bool colourFrame, bool clipped) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  switch (logic->GetState()) {
    case 0: {
      // The set is loaded before FindSet looks it up by name; for model 7 the name holds _HOUSE7_
      // between the prefix and the suffix.
      g_HouseImageMgr.LoadHouseImageSet(logic->m_nData1, loadFlag);
      char name[160];
      std::snprintf(name, sizeof name, "%s_HOUSE%i_%s", prefix, logic->m_nData1, suffix);
      // If the set is not found, the sprite still goes through its phases and is removed at the
      // end.
      if (CImageSet* set = FindSet(s, name))
        s->SetImage(set, DWORD(colourFrame ? logic->m_nData2 : set->GetFirstImageIndex()));
      if (clipped) s->SetClipRect(0, 41, 1023, 636);
      Hide(s);
      logic->SetState(kStateFadeIn);
    }
      [[fallthrough]];
    case kStateFadeIn:
      StartPhase(logic, 500);
      logic->SetState(kStateFadingIn);
      [[fallthrough]];
    case kStateFadingIn:
      if (PhaseEnded(logic)) {
        // A fade value of 0 is solid and 255 is fully faded, which is why fading in runs from 255
        // to 0.
        s->SetAlphaValue(0);
        s->ClearDrawFlag(DRAWF_ALPHA);
        logic->SetState(kStateFadeOut);
        // The hold is a delay on the next call, so the fade-out phase is started there and not
        // here.
        logic->SetTimeDelay(1500);
        break;
      }
      SetFade(s, logic, 255, 0);
      Show(s);
      break;
    case kStateFadeOut:
      StartPhase(logic, 500);
      logic->SetState(kStateFadingOut);
      [[fallthrough]];
    case kStateFadingOut:
      if (PhaseEnded(logic)) {
        s->Remove();
        break;
      }
      SetFade(s, logic, 0, 255);
      Show(s);
      break;
    default:
      break;
  }
  return 1;
}

// ---- Trucks ----

CFenFuncPointList* RouteOf(const CLogic* logic) { return static_cast<CFenFuncPointList*>(logic->m_pData1); }

void AddTrail(const CSprite* truck) {
  CDynamicMgr* dynamics = truck->GetVex() ? truck->GetVex()->GetDynamicMgr() : nullptr;
  CSprite* trail =
      dynamics ? dynamics->AddSprite(kTrailId, truck->GetX(), truck->GetY(), truck->GetZ(), "AlphaTrailLogic", 0)
               : nullptr;
  if (!trail) return;
  Hide(trail);
  trail->SetImage(truck->GetImageSet(), DWORD(truck->GetImageIndex()));
  CLogic* logic = trail->GetLogic();
  logic->m_dwTime1 = Now();
  logic->m_dwTime2 = Now() + 125;
  logic->SetState(kStateRun);
  trail->SetClipRect(0, 0, 1023, 664);
}

}  // namespace

CFenFuncPointList* TitleCreateHardhatDriveProjectile(DWORD startTime, const CTitleMapPlot* plot) {
  if (!plot || plot->GetNumPathPoints() < 1) return nullptr;
  auto* route = new CFenFuncPointList;
  // A route that could not be set up is freed here, so the caller never receives one that failed
  // to initialise.
  if (!route->Init(double(startTime), 0, false, 100)) {
    delete route;
    return nullptr;
  }
  const double speed = plot->IsJobLightning() ? 0.35 : 0.25;
  const STitlePoint first = plot->GetPathPoint(0);
  route->AddPoint(0, first.x, first.y);
  for (int i = 1; i < plot->GetNumPathPoints(); ++i) {
    const STitlePoint p = plot->GetPathPoint(i);
    // A leg of 100 pixels takes 400 ms at 0.25 and about 286 ms at 0.35.
    route->AddPointVel(speed, p.x, p.y);
  }
  return route;
}

int TitlePlotHardhatDriveLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  // Handled before the plot is read, so that freeing the route does not depend on the plot still
  // being there.
  if (logic->GetState() == kStateRemoving) {
    delete RouteOf(logic);
    logic->m_pData1 = nullptr;
    return 1;
  }
  CTitleMapPlot* plot = static_cast<CTitleMapPlot*>(logic->m_pData2);
  if (!plot) {
    s->Remove();
    return 1;
  }
  switch (logic->GetState()) {
    case 0:
      // Cleared first, so a truck removed before it has a route deletes a null pointer, which does
      // nothing.
      logic->m_pData1 = nullptr;
      s->SetFlag(OBJF_REMOVENOTICE);
      s->SetX(-100);
      s->SetY(-100);
      s->SetClipRect(0, 0, 1023, 664);
      logic->SetState(kStateDriveStart);
      [[fallthrough]];
    case kStateDriveStart: {
      int frame = plot->IsJobLightning() ? 2 : 1;
      // Frame 1 is for a normal job and 2 for a lightning one; about a third of the trucks use 6
      // or 7 instead.
      if (Fen_IsRandomChance(33)) frame += 5;
      s->SetImage("GAME_HOUSES_ICONS_DRIVE", DWORD(frame));
      StartPhase(logic, 1000);
      logic->m_dwTime4 = 100;
      // The route runs on time since its start, never on the raw clock, so a wrap cannot stall it.
      logic->m_dwTime3 = Now();
      // Without a route the state is unchanged, so the next call tries again.
      if (CFenFuncPointList* route = TitleCreateHardhatDriveProjectile(0, plot)) {
        logic->m_pData1 = route;
        logic->SetState(kStateDriving);
      }
      break;
    }
    case kStateDriving: {
      CFenFuncPointList* route = RouteOf(logic);
      double x = 0, y = 0;
      const bool placed = route->GetPos(double(Now() - logic->m_dwTime3), x, y);
      // Arrival is checked before the truck is moved. Each truck adds itself to the shown workers,
      // but only the one marked with 1 starts the job's clock.
      if (route->Done()) {
        plot->IncJobNumDisplayWorkers();
        if (logic->m_nParam1 == 1) plot->StartJob();
        s->Remove();
        break;
      }
      if (placed) {
        s->SetX(FenFunc_ToInt(x));
        s->SetY(FenFunc_ToInt(y));
      }
      if (Utils_UpdateCountdownTimer(logic->m_dwTime4, 20)) AddTrail(s);
      break;
    }
    default:
      break;
  }
  return 1;
}

int TitlePlotCollectRentAniLogic(CDynamic* dynamic) {
  return PopIcon(dynamic, "GAME_HOUSES_ICONS_COLLECTRENT", "GAME_HOUSES_ICONS_COLLECTRENT_GOLD");
}

int TitlePlotSoldAniLogic(CDynamic* dynamic) { return PopIcon(dynamic, "GAME_HOUSES_ICONS_SOLD", nullptr); }

int TitlePlotFireworkLogic(CDynamic* dynamic) {
  static constexpr const char* kColours[] = {"RED", "PURPLE", "YELLOW"};
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  if (logic->GetState() == 0) {
    s->SetAni("GAME_FORWARD100", 0);
    char name[64];
    std::snprintf(name, sizeof name, "GAME_PARTICLES_FIREWORKS_%s", kColours[Fen_GetRandom(1, 3) - 1]);
    s->SetImage(name);
    HouseSounds_FireworkExplode();
    logic->SetState(kStateRun);
  }
  s->UpdateAni();
  // A sprite without an animation is removed as well, since it would have no end to wait for.
  if (!s->HasAni() || s->IsAniFinished()) s->Remove();
  return 1;
}

int TitlePlotStarLogic(CDynamic* dynamic) {
  char name[64] = "";
  // The picture is drawn once, on the first call.
  if (AsSprite(dynamic)->GetLogic()->GetState() == 0)
    std::snprintf(name, sizeof name, "GAME_PARTICLES_STARS_STAR0%i", Fen_GetRandom(1, 2));
  return Rising(dynamic, name, 25, 35, 85);
}

int TitlePlotFlowerLogic(CDynamic* dynamic) {
  char name[64] = "";
  if (AsSprite(dynamic)->GetLogic()->GetState() == 0)
    std::snprintf(name, sizeof name, "GAME_PARTICLES_FLOWERS_FLOWER%i", Fen_GetRandom(1, 4));
  // Flowers drift up to 65 pixels to either side and climb 65 to 100, so they spread wider than
  // the stars.
  return Rising(dynamic, name, 65, 65, 100);
}

int TitlePlotGlowLogic(CDynamic* dynamic) {
  return Glow(dynamic, 128, g_TitleMapMgr.GetCommonHouseImageSet(), "UPGRADE", false, false);
}

int TitlePlotPaintGlowLogic(CDynamic* dynamic) {
  // The first flag makes the paint colour pick the frame; the second clips the glow to y 41 to
  // 636.
  return Glow(dynamic, 64, g_TitleMapMgr.GetCommonHouseImageSet(), "PAINTGLOW", true, true);
}

int TitlePlotLandscapeGlowLogic(CDynamic* dynamic) {
  return Glow(dynamic, 16, g_TitleMapMgr.GetHouseImageSet(), "LANDSCAPEGLOW", false, true);
}
