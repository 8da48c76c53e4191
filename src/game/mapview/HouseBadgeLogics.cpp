// The badges beside a building. Each reads its plot at every call and decides alone whether it
// shows; the fading ones share one scheme: a 200 ms fade in when they turn on, 500 ms out when off.
#include "game/mapview/HouseBadgeLogics.h"

#include <cstdlib>
#include <cstring>

#include "game/mapview/HouseFade.h"
#include "game/mapview/HousePictureLogics.h"
#include "game/play/PlayState.h"
#include "game/town/HouseData.h"
#include "game/town/HouseJob.h"
#include "game/town/MapPlot.h"

namespace {

// Drives the small icons beside a building, each a sprite behaviour that returns 0 when it has no
// plot. Level, worker and prime badges set their picture directly, while the others describe
// themselves in an SFading record that FadingBadge runs. There m_nData1 remembers whether the
// badge is on, and m_nHomeX and m_nHomeY keep the start position from which each placement is
// worked out. State 0 must run first, as it records that home.
constexpr DWORD kStateShown = 15;
constexpr DWORD kStateFadeIn = 12041;
constexpr DWORD kStateFadingIn = 12042;
constexpr DWORD kStateFadeOut = 12049;
constexpr DWORD kStateFadingOut = 12050;
constexpr DWORD kBadgeFadeInMs = 200;
constexpr DWORD kBadgeFadeOutMs = 500;
constexpr int kSlot = 26;       // the badges' column: slots this far apart from y + 55 upwards
constexpr int kPlayReset = 1;   // the play screen's level-start sub-state

// Bundles what the callbacks need, since lambdas stored as plain function pointers cannot capture
// anything.
struct SBadgeCall {
  CSprite* sprite;
  CLogic* logic;
  const CMapPlot* plot;
};

// The sprite, its logic and its plot; no plot means nothing to do.
bool Begin(CDynamic* dynamic, SBadgeCall& call) {
  call.sprite = static_cast<CSprite*>(dynamic);
  call.logic = call.sprite->GetLogic();
  call.plot = static_cast<const CMapPlot*>(call.logic->m_pData1);
  return call.plot != nullptr;
}

// A badge that only shows a level: frame = level, hidden while the building is being knocked down.
int LevelBadge(CDynamic* dynamic, const char* set, int dy, int (CHouse::*level)() const) {
  SBadgeCall c;
  if (!Begin(dynamic, c)) return 0;
  if (c.logic->GetState() == 0) {
    c.sprite->SetImage(set, 0);
    // AddPos is relative, so it belongs to state 0 alone; at every call the badge would wander
    // off.
    c.sprite->AddPos(-9, dy);
    c.logic->SetState(kStateShown);
  }
  c.sprite->SetImage(DWORD((c.plot->GetHouse()->*level)()));
  HouseFade_Show(c.sprite, !IsStartedDemolition(c.plot));
  return 1;
}

// What one fading badge does at its shown state: where it stands, whether it shows, and what it
// does when it turns on or off.
struct SFading {
  const char* set;  // fixed image set, or null when the badge chooses its own
  void (*place)(const SBadgeCall&);
  bool (*visible)(const SBadgeCall&);
  void (*onSwitch)(const SBadgeCall&);  // at each switch, or null
  bool skipFadeInAtReset;
};

// Placement and visibility are asked only in the shown state. During a fade the badge therefore
// keeps its place, and a change of mind waits until the fade has handed back to the shown state.
int FadingBadge(CDynamic* dynamic, const SFading& badge, void (*atStart)(const SBadgeCall&) = nullptr) {
  SBadgeCall c;
  if (!Begin(dynamic, c)) return 0;
  CSprite* s = c.sprite;
  CLogic* logic = c.logic;
  switch (logic->GetState()) {
    case 0:
      // Taken before atStart runs, so that callback may shift the home for good.
      logic->m_nHomeX = s->GetX();
      logic->m_nHomeY = s->GetY();
      if (badge.set) s->SetImage(badge.set, 0);
      if (atStart) atStart(c);
      logic->m_nData1 = 0;
      HouseFade_Show(s, false);
      logic->SetState(kStateShown);
      [[fallthrough]];
    case kStateShown: {
      badge.place(c);
      const bool visible = badge.visible(c);
      HouseFade_Show(s, visible);
      // A switch is a difference between the remembered and the wanted visibility, so onSwitch
      // runs once per change and not at each call.
      if (!logic->m_nData1 && visible) {
        logic->m_nData1 = 1;
        // Undoes the show just above, so the full picture does not flash before the fade begins at
        // the next call.
        HouseFade_Show(s, false);
        if (badge.onSwitch) badge.onSwitch(c);
        // At a level start the badge skips the fade: it stays in the shown state, and the next
        // call shows it outright. Without a play screen it fades as usual.
        if (badge.skipFadeInAtReset && g_pPlayState && g_pPlayState->GetSubState() == kPlayReset) {
          s->SetAlphaValue(0);
          s->ClearDrawFlag(DRAWF_ALPHA);
        } else {
          logic->SetState(kStateFadeIn);
        }
      } else if (logic->m_nData1 && !visible) {
        logic->m_nData1 = 0;
        // The badge was just hidden because it is no longer wanted; it has to be visible again to
        // fade out.
        HouseFade_Show(s, true);
        if (badge.onSwitch) badge.onSwitch(c);
        logic->SetState(kStateFadeOut);
      }
      break;
    }
    // Falls through so that the first fade step happens in the same call that starts the fade.
    case kStateFadeIn: HouseFade_Start(s, logic, kStateFadingIn, kBadgeFadeInMs); [[fallthrough]];
    case kStateFadingIn:
      HouseFade_StepIn(s, logic, kStateShown);
      break;
    case kStateFadeOut: HouseFade_Start(s, logic, kStateFadingOut, kBadgeFadeOutMs); [[fallthrough]];
    case kStateFadingOut:
      HouseFade_StepOut(s, logic, kStateShown);
      break;
    default: break;
  }
  return 1;
}

// Counts from the stored home, not the current position, so repeating it at every call does not
// add up.
void PlaceFromHome(const SBadgeCall& c, int dx, int dy) {
  c.sprite->SetX(c.logic->m_nHomeX + dx);
  c.sprite->SetY(c.logic->m_nHomeY + dy);
}
int Appeal(const SBadgeCall& c) { return c.plot->GetHouseAppeal(); }
// The column slot below the prime mark and the appeal badge, when they are there.
int SlotBelowMarks(const SBadgeCall& c) {
  // With no marks the slot is 55, with a prime mark or an appeal badge 29, and with both 55 - 26 -
  // 26 = 3.
  return 55 - (c.plot->IsPrime() ? kSlot : 0) - (Appeal(c) != 0 ? kSlot : 0);
}

const SFading kInspected{
    nullptr, [](const SBadgeCall& c) { PlaceFromHome(c, -60, SlotBelowMarks(c)); },
    [](const SBadgeCall& c) {
      const CHouse* house = c.plot->GetHouse();
      // A power building uses this badge to show that it has techs; the others show that they are
      // inspected.
      const bool on = c.plot->GetHouseType() == kHouseTypePower ? house->HasTechs() : house->IsInspected();
      return on && !IsStartedDemolition(c.plot);
    },
    [](const SBadgeCall& c) { SetInspectionImage(c.sprite, c.plot); }, false};

// Goes away above upgrade level 3 even if the permit is still held.
const SFading kPermit{
    "GAME_HOUSES_ICONS_PERMIT",
    [](const SBadgeCall& c) {
      // Counts the inspection and prime marks but not the appeal badge: an inspected prime
      // building puts the permit at 55 - 52 = 3.
      const int marks = int(c.plot->GetHouse()->IsInspected()) + int(c.plot->IsPrime());
      PlaceFromHome(c, -60, 55 - kSlot * marks);
    },
    [](const SBadgeCall& c) { return c.plot->GetHouse()->HasPermit() && c.plot->GetHouse()->GetUpgradeLevel() <= 3; },
    nullptr, false};

// The donation badge keeps the slot it took at the start.
const SFading kDonate{"GAME_HOUSES_ICONS_DONATE", [](const SBadgeCall& c) { PlaceFromHome(c, -60, 0); },
                      [](const SBadgeCall& c) { return c.plot->GetHouse()->IsDonating(); }, nullptr, false};

const SFading kAppeal{
    nullptr,
    [](const SBadgeCall& c) {
      PlaceFromHome(c, -47, c.plot->IsPrime() ? 55 - kSlot : 55);
      const int appeal = Appeal(c);
      // Leaves the last picture in place, so a badge whose appeal fell to 0 fades out with its old
      // number.
      if (appeal == 0) return;
      // The sign picks the image set and the size picks the frame, one per 5 points: -15 gives
      // frame 3 of the negative set.
      c.sprite->SetImage(appeal > 0 ? "GAME_HOUSES_ICONS_APPEAL_POS" : "GAME_HOUSES_ICONS_APPEAL_NEG",
                         DWORD(std::abs(appeal) / 5));
    },
    [](const SBadgeCall& c) { return Appeal(c) != 0; }, nullptr, true};

const SFading kAppealRing{
    nullptr,
    [](const SBadgeCall& c) {
      PlaceFromHome(c, -47, 55);
      const int appeal = Appeal(c);
      // m_nData2 holds the appeal last pictured, so the ring's image is set only on a change and
      // its animation is not disturbed otherwise. An appeal of 0 keeps the old ring for the fade
      // out.
      if (appeal != 0 && appeal != c.logic->m_nData2) {
        c.logic->m_nData2 = appeal;
        c.sprite->SetImage(appeal > 0 ? "GAME_HOUSES_ICONS_APPEAL_POS_RING" : "GAME_HOUSES_ICONS_APPEAL_NEG_RING");
      }
      c.sprite->UpdateAni();
    },
    [](const SBadgeCall& c) { return Appeal(c) != 0 && c.plot->GetHouseType() >= kHouseTypeBuilding; }, nullptr, false};

// Uses the same slot rule as the inspection badge, two pixels further right.
const SFading kLightning{
    "GAME_HOUSES_ICONS_LIGHTNING", [](const SBadgeCall& c) { PlaceFromHome(c, -58, SlotBelowMarks(c)); },
    [](const SBadgeCall& c) {
      const CHouse* house = c.plot->GetHouse();
      return house->IsWorkerLightning() || house->IsTechLightning();
    },
    nullptr, false};

}  // namespace

// Also the switch callback of the inspection badge, whose record names no image set of its own.
void SetInspectionImage(CSprite* sprite, const CMapPlot* plot) {
  if (!sprite || !plot) return;
  sprite->SetImage(plot->GetHouseType() == kHouseTypePower ? "GAME_HOUSES_ICONS_STATIONED"
                                                           : "GAME_HOUSES_ICONS_INSPECTED");
}

int HouseUpgradeLogic(CDynamic* d) { return LevelBadge(d, "GAME_HOUSES_ICONS_UPGRADES", 72, &CHouse::GetUpgradeLevel); }
int HouseSaverLogic(CDynamic* d) { return LevelBadge(d, "GAME_HOUSES_ICONS_SAVERS", 57, &CHouse::GetSaverLevel); }

int HouseWorkersLogic(CDynamic* dynamic) {
  SBadgeCall c;
  if (!Begin(dynamic, c)) return 0;
  const CMapPlot* plot = c.plot;
  if (c.logic->GetState() == 0) {
    c.sprite->SetImage(plot->IsJobUsingTechs() ? "GAME_HOUSES_ICONS_TECHS" : "GAME_HOUSES_ICONS_WORKERS", 0);
    c.sprite->AddPos(50, 62);
    c.logic->SetState(kStateShown);
  }
  // A job that is not in progress counts as none, so an emergency type left on the plot does not
  // choose the picture.
  const int job = plot->IsJobInProgress() ? plot->GetJobType() : kJobNone;
  if (job == kJobFire || job == kJobPolice || job == kJobMedic) {
    // An emergency crew shows the driving picture once the job has started: frame 3 for kJobFire,
    // and for the other two 3 plus their distance from it in the enum. Before that it shows frame
    // 0 of the workers.
    if (plot->IsJobStarted())
      c.sprite->SetImage("GAME_HOUSES_ICONS_DRIVE", DWORD(3 + job - kJobFire));
    else
      c.sprite->SetImage("GAME_HOUSES_ICONS_WORKERS", 0);
  } else if (plot->IsJobUsingTechs()) {
    c.sprite->SetImage(plot->IsJobLightning() ? "GAME_HOUSES_ICONS_TECHS_LIGHTNING" : "GAME_HOUSES_ICONS_TECHS",
                       DWORD(plot->GetNumDisplayJobTechs()));
  } else {
    c.sprite->SetImage(plot->IsJobLightning() ? "GAME_HOUSES_ICONS_WORKERS_LIGHTNING" : "GAME_HOUSES_ICONS_WORKERS",
                       DWORD(plot->GetNumDisplayJobWorkers()));
  }
  HouseFade_Show(c.sprite, true);
  return 1;
}

int HousePrimeLogic(CDynamic* dynamic) {
  SBadgeCall c;
  if (!Begin(dynamic, c)) return 0;
  if (c.logic->GetState() == 0) {
    // Decided once, at the first call: a building that is not prime loses the sprite altogether,
    // so a later change does not bring the badge back.
    if (!c.plot->IsPrime()) {
      c.sprite->Remove();
      return 0;
    }
    c.sprite->AddPos(-57, 55);
    c.sprite->SetImage("GAME_HOUSES_ICONS_PRIME", 0);
    c.sprite->SetAni("GAME_PRIME", 1);
    c.logic->SetState(kStateShown);
  }
  c.sprite->UpdateAni();
  return 1;
}

int HouseInspectedLogic(CDynamic* d) { return FadingBadge(d, kInspected); }
int HousePermitLogic(CDynamic* d) { return FadingBadge(d, kPermit); }

int HouseDonateLogic(CDynamic* d) {
  // Fixes the slot once by moving the home: 29 is one slot above the lowest (55 - 26), and 3 is
  // two above, leaving room for the prime mark.
  return FadingBadge(d, kDonate, [](const SBadgeCall& c) { c.logic->m_nHomeY += c.plot->IsPrime() ? 3 : 29; });
}

int HouseAppealLogic(CDynamic* d) { return FadingBadge(d, kAppeal); }

int HouseAppealRingLogic(CDynamic* d) {
  return FadingBadge(d, kAppealRing, [](const SBadgeCall& c) {
    // Together with the ring's own -47 this puts it 57 to the left of where the sprite started.
    c.logic->m_nHomeX -= 10;
    // No picture yet, so the first appeal other than 0 sets the ring image.
    c.logic->m_nData2 = 0;
    c.sprite->SetAni("GAME_CYCLE200", 1);
  });
}

int HouseLightningLogic(CDynamic* d) { return FadingBadge(d, kLightning); }
