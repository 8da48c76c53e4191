// The title logo's behaviours on the game clock: the fall, the shake after a demolition, the
// bulb's flicker, the subtitle words' flight and the switch that lights it all.
#include "game/frontend/TitleLogoLogics.h"

#include "base/fen/FenRand.h"
#include "base/fen/Utils.h"
#include "game/app/StateMgr.h"
#include "game/frontend/TitleLogicKit.h"
#include "game/frontend/TitlePost.h"
#include "game/frontend/TitleState.h"
#include "game/play/Person.h"
#include "game/sound/Sounds.h"
#include "vex/DynamicMgr.h"

using namespace titlekit;

namespace {

// Runs the title's opening animation as small state machines: a sprite's logic holds the state,
// state 0 sets the sprite up, and later updates advance by phases, countdowns and delays. The logo
// creates the bulb, and the bulb and the words remove themselves once the logo is gone. The second
// word ends the sequence by raising flags in CTitleState; the bulb and the logo each clear their
// own flag when they act on it. The house and the person run apart from this chain.
constexpr DWORD kLogoId = 68001;
constexpr DWORD kBulbId = 68002;
constexpr DWORD kFirstWordId = 68003;
constexpr DWORD kBlinkId = 5702;
constexpr DWORD kStateIdle = 5;
constexpr DWORD kStateActive = 15;
constexpr DWORD kStateHouseRisen = 10;
constexpr DWORD kStateShaking = 5123;
constexpr DWORD kStateGlowStart = 5124;
constexpr DWORD kStateGlowing = 5125;
constexpr DWORD kStateSwitch = 5126;
constexpr DWORD kStateLit = 12051;
constexpr DWORD kStateLitStay = 12052;
constexpr DWORD kStateFlightStart = 12057;
constexpr DWORD kStateFlying = 12058;
constexpr int kLogoX = 500;
constexpr int kLogoY = 140;
constexpr int kBulbDx = 12;
constexpr int kBulbDy = 20;
constexpr int aBulbGlowFrames[] = {1, 2, 3, 4, 5, 4, 3, 2};

// A sprite already marked for removal counts as missing, so the bulb and the words do not follow a
// logo that is on its way out.
CSprite* FindId(const CSprite* s, DWORD id) {
  CDynamicMgr* dynamics = s->GetVex() ? s->GetVex()->GetDynamicMgr() : nullptr;
  CSprite* found = dynamics ? dynamics->GetSpriteFromID(id) : nullptr;
  return found && !found->IsFlagSet(OBJF_REMOVE) ? found : nullptr;
}

void Place(CSprite* s, int x, int y) {
  s->SetX(x);
  s->SetY(y);
}

// Stores both end points beside the phase times; StepMove works out each position from them, not
// from the sprite's last one, so uneven updates add no error.
void StartMove(CLogic* logic, int x0, int y0, int x1, int y1, DWORD ms) {
  StartPhase(logic, ms);
  logic->m_nX1 = x0;
  logic->m_nY1 = y0;
  logic->m_nX2 = x1;
  logic->m_nY2 = y1;
}

void StepMove(CSprite* s, const CLogic* logic) {
  Place(s, PhaseScale(logic, logic->m_nX1, logic->m_nX2), PhaseScale(logic, logic->m_nY1, logic->m_nY2));
}

}  // namespace

// Falls (kStateActive), rests (kStateIdle) and goes through kStateShaking and back whenever a
// shake is asked for.
int TitleLogoLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  switch (logic->GetState()) {
    case 0:
      Hide(s);
      if (CDynamicMgr* dynamics = s->GetVex() ? s->GetVex()->GetDynamicMgr() : nullptr)
        dynamics->AddSprite(kBulbId, 0, 0, 9800, "TitleBulbLogic", 0);
      Place(s, kLogoX, -110);
      s->SetImage("TITLE_LOGO", 1);
      // The fall covers 250 pixels, from y -110 to 140, in 600 ms.
      StartMove(logic, kLogoX, -110, kLogoX, kLogoY, 600);
      Sounds_TitleLogoFallStart();
      logic->SetState(kStateActive);
      [[fallthrough]];
    case kStateActive:
      Show(s);
      if (PhaseEnded(logic)) {
        // The last StepMove may have stopped short of the end, so the resting place is set
        // outright.
        Place(s, kLogoX, kLogoY);
        logic->SetState(kStateIdle);
        Sounds_TitleLogoFallEnd();
      } else {
        StepMove(s, logic);
      }
      break;
    case kStateIdle:
      Place(s, kLogoX, kLogoY);
      // Tested only at rest: a request made during the fall or a shake stays pending until the
      // logo is idle again. Clearing the flag makes one request give one shake, 1200 ms long.
      if (g_bTitleShakeLogo) {
        g_bTitleShakeLogo = false;
        logic->m_dwTime4 = 1200;
        logic->SetState(kStateShaking);
      }
      break;
    case kStateShaking:
      Place(s, kLogoX, kLogoY);
      if (Utils_UpdateCountdownTimer(logic->m_dwTime4, 0)) {
        logic->SetState(kStateIdle);
        break;
      }
      {
        // Two statements, not two arguments: the order of a call's arguments is the compiler's
        // choice, and a seeded run must shake the logo the same way with every compiler.
        const int dy = Fen_GetRandom(0, 6) - 3;
        const int dx = Fen_GetRandom(0, 4) - 2;
        // The offsets are added to the fixed resting place, not to the current position, so the
        // shake cannot drift.
        Place(s, kLogoX + dx, kLogoY + dy);
      }
      logic->SetTimeDelay(15);
      break;
    default:
      break;
  }
  // Outside the switch, so the logo lights up in whatever state it is. State 0 has chosen
  // TITLE_LOGO by then, and the number alone picks a frame of that set.
  if (CTitleState::s_bTurnLogoOn) {
    s->SetImage(2);
    CTitleState::s_bTurnLogoOn = false;
  }
  return 1;
}

// Lit by the second word's flag, then alternates between a steady light and a flicker for as long
// as the logo exists.
int TitleBulbLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  const CSprite* logo = FindId(s, kLogoId);
  if (!logo) {
    s->Remove();
    return 1;
  }
  // Done on each update before the state is looked at, so the bulb travels with the falling or
  // shaking logo; with the logo at rest it sits at 512, 160.
  Place(s, logo->GetX() + kBulbDx, logo->GetY() + kBulbDy);
  switch (logic->GetState()) {
    case 0:
      s->SetImage("TITLE_LOGO_BULB", 1);
      logic->m_nParam2 = 0;
      logic->SetState(kStateIdle);
      [[fallthrough]];
    case kStateIdle:
      if (!CTitleState::s_bTurnBulbOn) break;
      CTitleState::s_bTurnBulbOn = false;
      logic->SetState(kStateLit);
      [[fallthrough]];
    case kStateLit:
      s->SetImage("TITLE_LOGO_BULB", 2);
      // m_nParam2 counts the flickers begun: the first comes after 2250 ms of steady light, later
      // ones after 7000 ms.
      logic->m_dwTime4 = logic->m_nParam2 == 0 ? 2250 : 7000;
      logic->SetState(kStateLitStay);
      break;
    case kStateLitStay:
      // While a dialog is up the flicker waits another 5 s.
      if (Utils_UpdateCountdownTimer(logic->m_dwTime4, 5000) && !g_StateMgr.ExistSaveState())
        logic->SetState(kStateGlowStart);
      break;
    case kStateGlowStart:
      ++logic->m_nParam2;
      s->SetImage("TITLE_LOGO_BULB_GLOW", 1);
      logic->m_nParam3 = 0;
      // Passes left to play. The count goes 3, 2, 1 and the pass at 1 is the last: three passes of
      // 8 frames, 24 steps with a delay of 90 each.
      logic->m_nParam4 = 3;
      logic->SetState(kStateGlowing);
      [[fallthrough]];
    case kStateGlowing:
      // Step 0 opens a pass, so the sound plays three times in a flicker.
      if (logic->m_nParam3 == 0) Sounds_TitleBulbGlow();
      s->SetImage(DWORD(aBulbGlowFrames[logic->m_nParam3]));
      // The index is reset or the state left as soon as it reaches 8, which keeps the table lookup
      // above within its eight entries.
      if (++logic->m_nParam3 == 8) {
        if (logic->m_nParam4 > 1) {
          logic->m_nParam3 = 0;
          --logic->m_nParam4;
        } else {
          s->SetImage(1);
          logic->SetState(kStateLit);
        }
      }
      logic->SetTimeDelay(90);
      break;
    default:
      break;
  }
  return 1;
}

// Serves both words and tells them apart by id: kFirstWordId is the left one, any other id the
// right. Both fly in, but only the right one goes on to work the switch.
int TitleSunwardLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  if (!FindId(s, kLogoId)) {
    s->Remove();
    return 1;
  }
  const bool first = s->GetID() == kFirstWordId;
  const int pan = first ? -80 : 80;
  switch (logic->GetState()) {
    case 0:
      s->SetImage(first ? "TITLE_LOGO_SUN" : "TITLE_LOGO_WARD", 1);
      logic->SetState(kStateFlightStart);
      // The right word's delay is 750 longer, so the words arrive one after the other.
      logic->SetTimeDelay(first ? 1500 : 2250);
      break;
    case kStateFlightStart:
      // The flight starts wherever the creator placed the sprite, so that position must be set
      // before this state runs.
      StartMove(logic, s->GetX(), s->GetY(), first ? 350 : 630, 250, 500);
      Sounds_TitleSunwardFlyStart(pan);
      logic->SetState(kStateFlying);
      break;
    case kStateFlying:
      if (PhaseEnded(logic)) {
        Sounds_TitleSunwardFlyEnd(pan);
        s->SetImage(10);
        Place(s, logic->m_nX2, logic->m_nY2);
        logic->SetState(kStateIdle);
        logic->SetTimeDelay(750);
      } else {
        StepMove(s, logic);
        s->SetImage(DWORD(PhaseScale(logic, 1, 10)));
      }
      break;
    case kStateIdle:
      // The first word waits here until the second moves it to kStateLit.
      if (first) break;
      Sounds_TitleSwitchClick();
      logic->SetState(kStateSwitch);
      logic->SetTimeDelay(200);
      break;
    case kStateSwitch:
      if (first) break;
      CTitleState::s_bTurnBulbOn = true;
      CTitleState::s_bTurnLogoOn = true;
      CTitleState::s_bLogoIsOn = true;
      Title_PostCommand(45240, 0);
      // Both words change to frame 11 through kStateLit; the first has no way there of its own.
      // kStateLitStay has no case, so they then stay as they are.
      if (CSprite* other = FindId(s, kFirstWordId)) other->GetLogic()->SetState(kStateLit);
      logic->SetState(kStateLit);
      [[fallthrough]];
    case kStateLit:
      s->SetImage(11);
      logic->SetState(kStateLitStay);
      break;
    default:
      break;
  }
  return 1;
}

// Raises the house from y 920 to 363 in 2500 ms, waits, then sets s_bDrawHouse and posts the
// command.
int TitleHouseLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  switch (logic->GetState()) {
    case 0:
      Hide(s);
      Place(s, 532, 920);
      s->SetImage("TITLE_HOUSE", 1);
      // The house starts below row 650, where the clip cuts it off, so it seems to rise out of
      // that line.
      s->SetClipRect(0, 0, 1023, 650);
      StartMove(logic, 532, 920, 532, 363, 2500);
      logic->m_dwTime4 = 0;
      logic->m_nHomeX = 532;
      Sounds_TitleHouseStart();
      Sounds_TitleHouseRise();
      CTitleState::s_bHouseRising = true;
      logic->SetState(kStateActive);
      [[fallthrough]];
    case kStateActive:
      Show(s);
      if (PhaseEnded(logic)) {
        CTitleState::s_bHouseRising = false;
        Sounds_TitleHouseStop();
        // Restores x as well as y, because the shaking during the rise leaves x off its home.
        Place(s, logic->m_nHomeX, 363);
        logic->SetState(kStateHouseRisen);
        logic->SetTimeDelay(750);
        break;
      }
      s->SetY(PhaseScale(logic, logic->m_nY1, logic->m_nY2));
      if (Utils_UpdateCountdownTimer(logic->m_dwTime4, 15)) s->SetX(logic->m_nHomeX + Fen_GetRandom(-3, 3) - 3);
      CTitleState::s_bHouseRising = true;
      break;
    case kStateHouseRisen:
      CTitleState::s_bDrawHouse = true;
      Title_PostCommand(45240, 0);
      logic->SetState(kStateIdle);
      break;
    default:
      break;
  }
  return 1;
}

// Walks a person's face leftwards across the screen, with a separate blink sprite kept on top of
// it. The creator must put the CPerson in m_pData1; without one the sprite removes itself.
int TitlePersonLogic(CDynamic* dynamic) {
  CSprite* s = AsSprite(dynamic);
  CLogic* logic = s->GetLogic();
  CPerson* person = static_cast<CPerson*>(logic->m_pData1);
  if (!person) {
    s->Remove();
    return 1;
  }
  CDynamicMgr* dynamics = s->GetVex() ? s->GetVex()->GetDynamicMgr() : nullptr;
  if (logic->GetState() == 0) {
    Hide(s);
    CImageSet* faces = person->GetMoodImageSet();
    // The state stays 0, so the set-up is tried again on the next update with the sprite still
    // hidden.
    if (!faces) return 1;
    s->SetImage(faces, DWORD(faces->GetFirstImageIndex()));
    s->SetClipRect(0, 0, 1023, s->GetY() + 48);
    int dx = 0, dy = 0;
    CPerson::GetBlinkCoordAdj(dx, dy);
    logic->m_nBaseX = dx;
    logic->m_nBaseY = dy;
    CSprite* blink =
        dynamics ? dynamics->AddSprite(kBlinkId, s->GetX() + dx, s->GetY() + dy, 2501, "PersonBlinkLogic", 0) : nullptr;
    if (blink) blink->GetLogic()->m_nParam1 = int(s->GetBrand());
    // The blink sprite is kept by brand and looked up on each update, so no pointer to it is held
    // between updates.
    logic->m_dwTime3 = blink ? blink->GetBrand() : 0;
    s->SetDrawFlag(DRAWF_ALPHA);
    s->SetAlphaValue(255);
    // The starting x doubles as a delay in ms: a person at x 300 begins to fade in after 300 ms
    // and is done at 800, so those further left appear first.
    logic->m_dwTime1 = Now() + DWORD(s->GetX());
    logic->m_dwTime2 = logic->m_dwTime1 + 500;
    logic->SetState(kStateActive);
  } else if (logic->GetState() == kStateActive) {
    s->SetX(s->GetX() - 1);
    // Leaving on the left brings the person back on the right, beyond the 1024 columns.
    if (s->GetX() < -100) s->SetX(1124);
    const int x = s->GetX();
    // Counts transparency: 0 is the plain picture, for which the alpha flag is cleared below, and
    // 255 the faded end. After the opening fade it depends on x alone, rising towards 255 in the
    // 50 columns at either edge.
    int alpha = 0;
    if (!Time_Reached(Now(), logic->m_dwTime2))
      alpha = Time_Reached(Now(), logic->m_dwTime1) ? PhaseScale(logic, 255, 0) : 255;
    else if (x < 50)
      alpha = Utils_ScaleToRange(0, 50, 255, 0, x);
    else if (x > 974)
      alpha = Utils_ScaleToRange(974, 1024, 0, 255, x);
    s->SetAlphaValue(BYTE(alpha));
    if (alpha)
      s->SetDrawFlag(DRAWF_ALPHA);
    else
      s->ClearDrawFlag(DRAWF_ALPHA);
    Show(s);
    person->Update();
    // The second draw is made only if the first fails; if both fail, the mood is left for a later
    // update.
    if (person->GetMoodTime() >= 2501) {
      if (Fen_IsRandomChance(10))
        person->SetMood(0);
      else if (Fen_IsRandomChance(50))
        person->SetMood(2);
    }
    s->SetImage(DWORD(person->GetMood()));
    logic->SetTimeDelay(20);
  }
  CSprite* blink = dynamics && logic->m_dwTime3 ? dynamics->GetSpriteFromBrand(logic->m_dwTime3) : nullptr;
  if (blink) {
    // Runs after the face has moved, so the blink takes this update's position and alpha and does
    // not lag a step behind.
    Place(blink, s->GetX() + logic->m_nBaseX, s->GetY() + logic->m_nBaseY);
    if (s->IsDrawFlagSet(DRAWF_ALPHA))
      blink->SetDrawFlag(DRAWF_ALPHA);
    else
      blink->ClearDrawFlag(DRAWF_ALPHA);
    blink->SetAlphaValue(s->GetAlphaValue());
  }
  return 1;
}
