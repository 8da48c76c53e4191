// The level-end signs: each keeps its slide, fade and wait in its own behaviour slots, timed on
// the game clock; the end and game-over signs share one flow and differ in their pictures, cues
// and the command they post when they go.
#include "game/play/LevelEndSigns.h"

#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/app/DevMode.h"
#include "game/screenkit/GenericLogics.h"
#include "game/screenkit/LogicTime.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/screenkit/SpriteUtils.h"
#include "game/app/GameMgr.h"
#include "vex/DynamicMgr.h"
#include "vex/Image.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/VexObj.h"

// Runs the signs, the stars and the rating strip at the end of a level as sprite behaviours, each
// a state machine that compares Now() with the phase held in its logic's time slots. SignLogic
// drives both large signs from an SSignKind; the end sign also starts the star shower, adds the
// rating sprite when it comes to rest and posts its command after sliding away. The behaviours
// meet through sprite ids, through s_nRating, which the rating sprite works out and the sign reads
// on dismissal, and through s_bStopStars, which LevelAddStars clears and LevelStopStars sets.
int s_nRating = 0;
// The stars test this flag themselves at their next call, so the shower thins out instead of
// vanishing at once.
bool s_bStopStars = false;
// May be null, since Dismissing tests it first; then a left click alone dismisses a sign.
bool (*g_pfnSignKeyDown)(int keyCode) = macIsKeyDown;

namespace {

// States of the behaviours below. 0 is the state in which each one sets its sprite up, so no
// constant here may be 0. kIdle and kFadeOut are also set from outside a behaviour, by
// LevelRemoveRequestServerDataSign, and must keep their meaning there.
constexpr DWORD kIdle = 5, kActive = 15;
constexpr DWORD kSlideIn = 18001, kSliding = 18002, kSlideOut = 18005, kSlidingOut = 18006;
constexpr DWORD kSettled = 18009, kDismissed = 18010, kFadeOut = 18013, kFadingOut = 18014;
constexpr DWORD kWaitForServer = 18017;
constexpr DWORD kBonusWait = 18021, kBonusZoom = 18022;
constexpr DWORD kServerFadeIn = 18031, kServerShown = 18032;
// Rows for the sign at rest and at the far end of its slide. SignLogic clips the picture at row
// 726, so the sign rises from behind that line and sinks behind it again.
constexpr int kRestY = 447, kBelowY = 1368;
constexpr DWORD kNextLevelCommand = 45043;
constexpr DWORD kSubStateCommand = 42021;
constexpr int kFinalGameOverSubState = 14;
constexpr int kSpace = 32;

CSprite* AsSprite(CDynamic* d) { return static_cast<CSprite*>(d); }
DWORD Now() { return g_dwGameTime; }
CDynamicMgr* Dynamics(CSprite* s) { return s->GetVex()->GetDynamicMgr(); }

// Logic_PostCommand is handed nothing but the logic, so the command and its value travel in
// m_nParam1 and m_nParam2. A behaviour that posts cannot keep data of its own there; the star,
// which does not post, keeps its transparency in m_nParam1.
void Post(CLogic* l, DWORD command, int value) {
  l->m_nParam1 = int(command);
  l->m_nParam2 = value;
  Logic_PostCommand(l);
}

// Both times are points on the game clock, not lengths, and the start may lie in the future;
// behaviours then wait for m_dwTime1 before they show or play anything.
void StartPhase(CLogic* l, DWORD start, DWORD end) {
  l->m_dwTime1 = start;
  l->m_dwTime2 = end;
}

// Every sign's first call: out of the hit tests, at its place.
void PlaceAt(CSprite* s, int x, int y) {
  s->SetFlag(OBJF_NOHITDETECT);
  s->SetX(x);
  s->SetY(y);
}

// What sets the end-of-level and the game-over sign apart.
struct SSignKind {
  const char* image;
  int hintDrop;  // the hint's place below the sign's centre
  // Milliseconds counted from kSlideIn: 250 to 1000 for the end sign, 1000 to 1750 for the
  // game-over sign, so both travel for 750 ms.
  DWORD slideStart, slideEnd;
  bool stars;  // the star shower and the rating
  BOOL (*slideIn)();
  BOOL (*slideInStop)();
  BOOL (*slideOut)();
  BOOL (*fadeOut)();
  // Posted with value once the sign has slid or faded away; a sign without stars posts it at the
  // dismissal itself.
  DWORD command;
  int value;
};

const SSignKind kEndSign{"GAME_ENDLEVEL",
                         224,
                         250,
                         1000,
                         true,
                         Sounds_LevelEndSignSlideIn,
                         Sounds_LevelEndSignSlideInStop,
                         Sounds_LevelEndSignSlideOut,
                         Sounds_LevelEndSignFadeOut,
                         kNextLevelCommand,
                         0};
const SSignKind kGameOverSign{"GAME_GAMEOVER",
                              190,
                              1000,
                              1750,
                              false,
                              Sounds_GameOverSignSlideIn,
                              Sounds_GameOverSignSlideInStop,
                              Sounds_GameOverSignSlideOut,
                              Sounds_GameOverSignFadeOut,
                              kSubStateCommand,
                              kFinalGameOverSubState};

// Asked in kIdle alone, so a click or key that is over before the sign has settled has no effect.
bool Dismissing() { return g_bLeftClick || (g_pfnSignKeyDown && g_pfnSignKeyDown(kSpace)); }

// Slots: m_nY1/m_nY2 the slide, m_dwTime1/m_dwTime2 its phase, m_dwTime3 when the hint is due,
// m_nData1 the slide-in cue played, m_nData2 the hint shown.
int SignLogic(CSprite* s, const SSignKind& kind) {
  CLogic* l = s->GetLogic();
  switch (l->GetState()) {
    case 0:
      if (kind.stars) s_nRating = 0;
      PlaceAt(s, 650, kBelowY);
      s->SetImage(kind.image, 1);
      s->SetClipRect(0, 0, 1023, 726);
      l->SetState(kSlideIn);
      // This animation is added at the end of LevelEndBonusSignLogic; while it exists the slide is
      // held back by two seconds, which leaves the award in view.
      if (kind.stars && Utils_ExistSpriteID(kLevelEndBonusAniId)) l->SetTimeDelay(2000);
      break;
    case kWaitForServer:
      if (!Utils_ExistSpriteID(kServerDataSignId) || Time_Reached(Now(), l->m_dwTime1)) l->SetState(kSlideIn);
      break;
    case kSlideIn:
      l->m_nY1 = s->GetY();
      l->m_nY2 = kRestY;
      StartPhase(l, Now() + kind.slideStart, Now() + kind.slideEnd);
      // Both marks must be cleared before the slide: they keep the cue and the hint from being
      // repeated at later calls.
      l->m_nData1 = l->m_nData2 = 0;
      // The first star call comes 850 ms from now, 150 ms before the end sign's slide is over at
      // 1000 ms.
      if (kind.stars) LevelAddStars(60, 850);
      l->SetState(kSliding);
      break;
    case kSliding:
      if (!l->m_nData1 && Time_Reached(Now(), l->m_dwTime1)) {
        l->m_nData1 = 1;
        kind.slideIn();
      }
      s->SetY(Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nY1, l->m_nY2, Now()));
      if (Time_Reached(Now(), l->m_dwTime2)) {
        kind.slideInStop();
        // Sets the exact resting row, whatever the last scaled step gave.
        s->SetY(kRestY);
        if (kind.stars) {
          Utils_RemoveSpriteID(kLevelEndBonusAniId, false);
          Dynamics(s)->AddSprite(kLevelEndRatingId, 652, 611, 3010, "LevelEndRatingLogic", 0);
        }
        // The hint is due after 250 ms but kSettled holds the sign for 500 ms, so the first kIdle
        // call already finds it due.
        l->m_dwTime3 = Now() + 250;
        l->SetState(kSettled);
        l->SetTimeDelay(500);
      }
      break;
    case kSettled:
      l->SetState(kIdle);
      break;
    case kIdle:
      if (!l->m_nData2 && Time_Reached(Now(), l->m_dwTime3)) {
        l->m_nData2 = 1;
        // The hint is frame 2 of the sign's own image set, one layer in front of it: at row 447 +
        // 224 = 671 for the end sign and 447 + 190 = 637 for the game-over sign.
        if (CSprite* hint = Dynamics(s)->AddSprite(kSignHintId, s->GetX(), s->GetY() + kind.hintDrop, s->GetZ() + 1,
                                                    "AlphaCycle", 0))
          hint->SetImage(kind.image, 2);
      }
      if (Dismissing()) {
        Utils_RemoveSpriteID(kSignHintId, false);
        Utils_RemoveSpriteID(908, false);
        if (kind.stars) {
          // The cue depends on whether a rating is under the pointer now, so this must come before
          // the rating sprite is removed in kSlideOut.
          Sounds_LevelEndSignDismiss(s_nRating > 0);
          l->SetState(kSlideOut);
          l->SetTimeDelay(200);
        } else {
          // Posts at once. kDismissed has no case in this switch, so the sign then stands still
          // and later clicks cannot post the command again.
          Post(l, kind.command, kind.value);
          l->SetState(kDismissed);
        }
      }
      break;
    case kSlideOut:
      if (kind.stars) {
        LevelStopStars();
        Utils_RemoveSpriteID(kLevelEndRatingId, false);
      }
      kind.slideOut();
      l->m_nY1 = kRestY;
      l->m_nY2 = kBelowY;
      StartPhase(l, Now(), Now() + 750);
      l->SetState(kSlidingOut);
      break;
    case kSlidingOut:
      s->SetY(Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nY1, l->m_nY2, Now()));
      if (Time_Reached(Now(), l->m_dwTime2)) {
        s->Remove();
        Post(l, kind.command, kind.value);
      }
      break;
    case kFadeOut:
      Utils_RemoveSpriteID(kLevelEndRatingId, false);
      kind.fadeOut();
      // The value is a transparency: 0 is solid and 255 invisible. Falling through draws the first
      // step of the 300 ms fade in this same call.
      StartPhase(l, Now(), Now() + 300);
      l->SetState(kFadingOut);
      [[fallthrough]];
    case kFadingOut:
      s->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, 0, 255, Now()));
      s->SetDrawFlag(DRAWF_ALPHA);
      if (Time_Reached(Now(), l->m_dwTime2)) {
        s->Remove();
        Post(l, kind.command, kind.value);
      }
      break;
    default:
      break;
  }
  return 1;
}

// Play sub-states in which no star may fly: level start, play, the intros and the final game over.
bool StarMustGo() {
  // The listed sub-states end the stars even if nobody called LevelStopStars; in the others the
  // flag decides. 14 is also the value the game-over sign posts.
  switch (g_nPlaySubState) {
    case 1:
    case 2:
    case 9:
    case 10:
    case 14:
      return true;
    default:
      return s_bStopStars;
  }
}

// A star's flight: from the sign's middle to a point just off one side of the screen.
void StartStarFlight(CSprite* s, CLogic* l) {
  l->m_nX1 = Fen_GetRandom(500, 624);
  l->m_nY1 = Fen_GetRandom(300, 468);
  // The cases are the top, right, bottom and left side. The end points lie 64 pixels outside a
  // 1024 by 768 screen: 1024 + 64 = 1088 and 768 + 64 = 832.
  switch (Fen_GetRandom(1, 4)) {
    case 1:
      l->m_nX2 = Fen_GetRandom(-64, 1088), l->m_nY2 = -64;
      break;
    case 2:
      l->m_nX2 = 1088, l->m_nY2 = Fen_GetRandom(-64, 832);
      break;
    case 3:
      l->m_nX2 = Fen_GetRandom(-64, 1088), l->m_nY2 = 832;
      break;
    default:
      l->m_nX2 = -64, l->m_nY2 = Fen_GetRandom(-64, 832);
      break;
  }
  l->m_nParam1 = Fen_GetRandom(128, 228);
  // Spreads the stars out in steps of 10 ms. Draws of 40 and 50, for example, give a wait of 400
  // ms and a flight of 500 ms.
  const DWORD start = Now() + DWORD(10 * Fen_GetRandom(0, 100));
  StartPhase(l, start, start + DWORD(10 * Fen_GetRandom(35, 120)));
  s->SetX(l->m_nX1);
  s->SetY(l->m_nY1);
  s->SetImage("GAME_ENDLEVEL_STARS_GOLD", 1);
  // Stays hidden through the wait; LevelStarLogic shows the star once m_dwTime1 is reached.
  s->SetDrawFlag(DRAWF_HIDDEN);
}

}  // namespace

int LevelAddStars(int count, DWORD delayMs) {
  // Must be cleared before the stars' first call, or those of a new shower would remove themselves
  // because an earlier one was stopped.
  s_bStopStars = false;
  CVex* vex = Utils_RunningEngine();
  if (!vex) return 0;
  int added = 0;
  for (int i = 0; i < count; ++i) {
    CSprite* star = vex->GetDynamicMgr()->AddSprite(kLevelStarId, 0, 0, 2800, "LevelStarLogic", 0);
    // A sprite that could not be added is skipped and left out of the returned number.
    if (!star) continue;
    star->GetLogic()->SetTimeDelay(delayMs);
    ++added;
  }
  return added;
}

void LevelStopStars() { s_bStopStars = true; }

void LevelRemoveAllSprites() {
  // The cast gives all list entries one type, which the loop over a braced list needs.
  for (DWORD id : {kSignHintId, DWORD(908), kLevelEndBonusAniId, kLevelEndSignId}) Utils_RemoveSpriteID(id, false);
}

void LevelAddRequestServerDataSign() {
  CVex* vex = Utils_RunningEngine();
  if (!vex || Utils_ExistSpriteID(kServerDataSignId)) return;
  vex->GetDynamicMgr()->AddSprite(kServerDataSignId, 0, 0, 3015, "LevelRequestServerDataSign", 0);
}

void LevelRemoveRequestServerDataSign(bool quick) {
  if (!quick) {
    // kIdle makes the sign wait out its minimum time and then fade by itself.
    Utils_SetStateForSpriteID(kServerDataSignId, kIdle);
    return;
  }
  Utils_RemoveSpriteID(kServerDataLightsId, false);
  // A sign already in kFadingOut is left alone; setting kFadeOut again would start its 300 ms
  // anew.
  Utils_SetStateForSpriteIDIfNotState(kServerDataSignId, kFadeOut, kFadingOut);
}

int LevelEndSignLogic(CDynamic* dynamic) { return SignLogic(AsSprite(dynamic), kEndSign); }

int GameOverSignLogic(CDynamic* dynamic) { return SignLogic(AsSprite(dynamic), kGameOverSign); }

int LevelEndRatingLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  if (l->GetState() == 0) {
    PlaceAt(s, 652, 611);
    s->SetImage("GAME_RATINGS", 0);
    l->SetState(kActive);
  }
  CImage* image = s->GetImage();
  // Reset at each call, so the rating drops to 0 as soon as the pointer leaves the strip or there
  // is no image to measure.
  s_nRating = 0;
  if (image) {
    const int left = s->GetX() - image->GetHalfWidth() + 6;
    const int right = s->GetX() - image->GetHalfWidth() + image->GetWidth() - 6;
    const int top = s->GetY() - image->GetHalfHeight();
    const int bottom = top + image->GetHeight();
    const int x = g_xCursor, y = g_yCursor;
    // The pointer is shifted right before it is scaled to 1..5, by 4 pixels at the left edge and
    // growing towards 60 at the right one, so a rating is reached somewhat before the pointer's
    // own position would give it.
    if (x >= left && x < right && y >= top && y < bottom)
      s_nRating = Utils_ScaleToRange(left, right, 1, 5, x + Utils_ScaleToRange(left, right, 4, 60, x));
  }
  // The frame number is the rating itself, with frame 0 for none.
  s->SetImage(DWORD(s_nRating));
  return 1;
}

// Slots: m_nX1/m_nY1 to m_nX2/m_nY2 the flight between m_dwTime1 and m_dwTime2, m_nParam1 the
// transparency it ends at.
int LevelStarLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  if (l->GetState() == 0) {
    s->SetFlag(OBJF_NOHITDETECT);
    if (StarMustGo()) {
      s->Remove();
      return 1;
    }
    StartStarFlight(s, l);
    l->SetState(kActive);
    return 1;
  }
  if (!Time_Reached(Now(), l->m_dwTime1)) {
    // A star that has not taken off yet leaves at once when the shower stops; one in flight
    // finishes its flight first.
    if (s_bStopStars) s->Remove();
    return 1;
  }
  if (!Time_Reached(Now(), l->m_dwTime2)) {
    s->ClearDrawFlag(DRAWF_HIDDEN);
    s->SetX(Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nX1, l->m_nX2, Now()));
    s->SetY(Time_Scale(l->m_dwTime1, l->m_dwTime2, l->m_nY1, l->m_nY2, Now()));
    // Goes from solid to the star's own end value of 128 to 228, so it does not fade out
    // completely before it is off the screen.
    s->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, 0, l->m_nParam1, Now()));
    s->SetDrawFlag(DRAWF_ALPHA);
    s->SetImage(DWORD(Time_Scale(l->m_dwTime1, l->m_dwTime2, 1, 20, Now())));
    return 1;
  }
  s->ClearDrawFlag(DRAWF_HIDDEN);
  if (StarMustGo()) {
    s->Remove();
    return 1;
  }
  // The sprite is used again: state 0 draws a new path after a pause of up to a second, so the
  // shower lasts until StarMustGo says otherwise.
  l->SetState(0);
  l->SetTimeDelay(DWORD(10 * Fen_GetRandom(0, 100)));
  return 1;
}

// Slots: m_dwTime1/m_dwTime2 the wait or zoom.
int LevelEndBonusSignLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  switch (l->GetState()) {
    case 0:
      PlaceAt(s, 650, kRestY);
      s->SetDrawFlag(DRAWF_HIDDEN);
      StartPhase(l, Now(), Now() + 1250);
      l->SetState(kBonusWait);
      break;
    case kBonusWait:
      if (!Time_Reached(Now(), l->m_dwTime2)) break;
      Sounds_LevelEndBonusSignZoomIn();
      s->ClearDrawFlag(DRAWF_HIDDEN);
      StartPhase(l, Now(), Now() + 350);
      l->SetState(kBonusZoom);
      [[fallthrough]];
    case kBonusZoom: {
      // The image set is the one the sprite already has, as none is chosen here. Without one the
      // zoom still runs its 350 ms and plays its cues, with no change of picture.
      CImageSet* set = s->GetImageSet();
      if (set)
        s->SetImage(DWORD(
            Time_Scale(l->m_dwTime1, l->m_dwTime2, set->GetFirstImageIndex(), set->GetLastImageIndex(), Now())));
      if (!Time_Reached(Now(), l->m_dwTime2)) break;
      Sounds_LevelEndBonusSignAward();
      if (set) s->SetImage(DWORD(set->GetLastImageIndex()));
      // SignLogic looks for this id to delay its slide and removes the animation when the end sign
      // comes to rest.
      if (CSprite* cycle = Dynamics(s)->AddSprite(kLevelEndBonusAniId, s->GetX() - 3, s->GetY() - 59, s->GetZ() + 1,
                                                   "AniCycle", 0))
        cycle->SetAni("GAME_CYCLE100", 0);
      // kIdle has no case here, so the sign keeps its last frame until something removes it.
      l->SetState(kIdle);
      break;
    }
    default:
      break;
  }
  return 1;
}

// Slots: m_dwTime1/m_dwTime2 the fade, m_dwTime3 when it appeared.
int LevelRequestServerDataSign(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* l = s->GetLogic();
  switch (l->GetState()) {
    case 0:
      PlaceAt(s, 760, 412);
      s->SetImage("GAME_LAYOUTS_PARTY_SIGNS", 1);
      s->SetDrawFlag(DRAWF_HIDDEN);
      // The rating sprite gives way to this sign.
      Utils_RemoveSpriteID(kLevelEndRatingId, false);
      Sounds_LevelEndSignFadeOut();
      l->m_dwTime3 = Now();
      StartPhase(l, Now(), Now() + 200);
      l->SetState(kServerFadeIn);
      [[fallthrough]];
    case kServerFadeIn:
      s->ClearDrawFlag(DRAWF_HIDDEN);
      s->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, 255, 0, Now()));
      s->SetDrawFlag(DRAWF_ALPHA);
      if (!Time_Reached(Now(), l->m_dwTime2)) break;
      // Now fully solid, so it is drawn without alpha from here on.
      s->ClearDrawFlag(DRAWF_ALPHA);
      if (CSprite* lights = Dynamics(s)->AddSprite(kServerDataLightsId, s->GetX() - 1, s->GetY() + 37, s->GetZ() + 1,
                                                    "AniCycle", 0))
        lights->SetImage("GAME_LAYOUTS_PARTY_SIGNS_LIGHTS");
      // No case handles kServerShown: the sign stays until LevelRemoveRequestServerDataSign sets
      // another state.
      l->SetState(kServerShown);
      break;
    case kIdle:
      // Its lights show for at least 1250 ms from its appearance.
      if (!Time_Reached(Now(), l->m_dwTime3 + 1250)) break;
      [[fallthrough]];
    case kFadeOut:
      Utils_RemoveSpriteID(kServerDataLightsId, false);
      // Measured from now, so the fade takes its full 300 ms whether it came from kIdle or was
      // asked for directly.
      StartPhase(l, Now(), Now() + 300);
      l->SetState(kFadingOut);
      [[fallthrough]];
    case kFadingOut:
      s->SetAlphaValue(Time_Alpha(l->m_dwTime1, l->m_dwTime2, 0, 255, Now()));
      s->SetDrawFlag(DRAWF_ALPHA);
      if (Time_Reached(Now(), l->m_dwTime2)) s->Remove();
      break;
    default:
      break;
  }
  return 1;
}
