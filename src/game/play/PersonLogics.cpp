// The behaviours of a character's three sprites: the body that comes and goes with a sound, the
// blink over it, and the speech bubble that fades in, can be clicked away and fades out.
#include "base/fen/FenRand.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/screenkit/LogicTime.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/sound/Sounds.h"
#include "game/screenkit/SpriteUtils.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace {

// Runs a character's body, blink and bubble as three small state machines, each kept in the state
// number of its sprite's logic. The body's first pass creates the other two and stores brands both
// ways; they then reach the character through the body's m_pData1, which must be set before the
// body first runs. The body follows IsAppear, the blink follows the body's state and the
// character's mood, and the bubble follows IsTalking and the line's start and stop times. A
// behaviour returns 0 once it has removed its sprite and 1 otherwise.
constexpr DWORD kIdle = 5, kActive = 15, kWait = 11;
constexpr DWORD kFadeInBegin = 12041, kFadeInRun = 12042, kFadeOutBegin = 12049, kFadeOutRun = 12050;
constexpr DWORD kResetBubble = 90001;
constexpr int kZBlink = 2501, kZBubble = 2502;

// A brand of 0 stands for no sprite, so an unlinked partner gives null without a lookup.
CSprite* SpriteFromBrand(CDynamic* self, DWORD brand) {
  CDynamicMgr* dynamics = self->GetVex() ? self->GetVex()->GetDynamicMgr() : nullptr;
  return dynamics && brand ? dynamics->GetSpriteFromBrand(brand) : nullptr;
}

// The body a blink or bubble belongs to, and its character; when either is gone the sprite
// removes itself and null comes back.
CPerson* BodyPersonOrRemove(CSprite* self, CSprite** body) {
  *body = SpriteFromBrand(self, DWORD(self->GetLogic()->m_nData1));
  // The link is a brand and not a pointer, so a body that has gone shows up here as null. The
  // caller must return at once on null, as its sprite has already been told to remove itself.
  CPerson* person = *body ? static_cast<CPerson*>((*body)->GetLogic()->m_pData1) : nullptr;
  if (!person) self->Remove();
  return person;
}

// A new line may move the advisor to where it hides nothing the line is about; a redrawn one stays.
void SetBubbleImage(CSprite* sprite, CPerson* person, bool newLine) {
  // The place has to be chosen before the centre is asked for, because the centre depends on it.
  if (newLine) person->ChooseStation();
  int x, y;
  person->GetBubbleCentre(x, y);
  // Without a set name for the size the old picture stays, but the sprite still moves.
  if (const char* set = CPerson::GetBubbleImageSetName(person->GetTalkBubbleSize())) sprite->SetImage(set, 1);
  sprite->SetX(x);
  sprite->SetY(y);
}

// Alpha counts transparency here: 255 is invisible and 0 is solid, so fading in runs from 255 to
// 0. The caller sets m_dwTime1 and m_dwTime2 first and clears DRAWF_ALPHA when the fade is over.
void Fade(CSprite* sprite, CLogic* logic, int from, int to) {
  sprite->SetAlphaValue(Time_Alpha(logic->m_dwTime1, logic->m_dwTime2, from, to, g_dwGameTime));
  sprite->SetDrawFlag(DRAWF_ALPHA);
  sprite->ClearDrawFlag(DRAWF_HIDDEN);
}

}  // namespace

int PersonLogic(CDynamic* dynamic) {
  CSprite* sprite = static_cast<CSprite*>(dynamic);
  CLogic* logic = sprite->GetLogic();
  CPerson* person = static_cast<CPerson*>(logic->m_pData1);
  if (!person) {
    sprite->Remove();
    return 0;
  }
  // The advisor's place may change from one line to the next.
  int bodyX = 0, bodyY = 0;
  person->GetBodyPos(bodyX, bodyY);
  if (sprite->GetX() != bodyX || sprite->GetY() != bodyY) {
    sprite->SetX(bodyX);
    sprite->SetY(bodyY);
  }
  switch (logic->GetState()) {
    case 0: {
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      // When no picture can be set the state stays 0 and the next pass tries again. The partner
      // sprites are added only after this succeeds, so a retry does not add them twice.
      if (!person->SetImageForSprite(sprite)) break;
      CDynamicMgr* dynamics = sprite->GetVex()->GetDynamicMgr();
      int dx, dy;
      CPerson::GetBlinkCoordAdj(dx, dy);
      CSprite* bubble = dynamics->AddSprite(sprite->GetID() + 2, 0, 0, kZBubble, "PersonBubbleLogic", 0);
      CSprite* blink =
          dynamics->AddSprite(sprite->GetID() + 1, sprite->GetX() + dx, sprite->GetY() + dy, kZBlink, "PersonBlinkLogic", 0);
      if (bubble) {
        bubble->GetLogic()->m_nData1 = int(sprite->GetBrand());
        logic->m_nData1 = int(bubble->GetBrand());
      }
      if (blink) {
        blink->GetLogic()->m_nData1 = int(sprite->GetBrand());
        logic->m_nData2 = int(blink->GetBrand());
      }
      // The travel guide skips kIdle, so it is shown without the appear sound, and kActive does
      // not let it leave.
      if (person->IsGlober()) {
        logic->SetState(kActive);
        break;
      }
      logic->SetState(kIdle);
      [[fallthrough]];
    }
    case kIdle:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      if (person->IsAppear()) {
        Sounds_PersonAppear();
        logic->SetState(kActive);
      }
      break;
    case kActive:
      sprite->ClearDrawFlag(DRAWF_HIDDEN);
      if (!person->IsAppear() && !person->IsGlober()) {
        Sounds_PersonLeave();
        logic->SetState(kFadeOutBegin);
      } else {
        person->SetImageForSprite(sprite);
      }
      break;
    case kFadeOutBegin:
      // The fade is timed from this pass, for example 5000 to 5200. IsAppear is not looked at
      // again before kIdle, so a character called back during the fade finishes leaving and then
      // appears anew with its sound.
      logic->m_dwTime1 = g_dwGameTime;
      logic->m_dwTime2 = g_dwGameTime + 200;
      logic->SetState(kFadeOutRun);
      break;
    case kFadeOutRun:
      Fade(sprite, logic, 0, 255);
      if (Time_Reached(g_dwGameTime, logic->m_dwTime2)) {
        // If the alpha flag stayed set, the next appearance would be drawn with the last value of
        // this fade, which is invisible.
        sprite->ClearDrawFlag(DRAWF_ALPHA);
        sprite->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kIdle);
      }
      break;
    default:
      break;
  }
  return 1;
}

int PersonBlinkLogic(CDynamic* dynamic) {
  CSprite* sprite = static_cast<CSprite*>(dynamic);
  CLogic* logic = sprite->GetLogic();
  CSprite* body = nullptr;
  CPerson* person = BodyPersonOrRemove(sprite, &body);
  if (!person) return 0;
  int dx = 0, dy = 0;
  CPerson::GetBlinkCoordAdj(dx, dy);
  if (sprite->GetX() != body->GetX() + dx || sprite->GetY() != body->GetY() + dy) {
    sprite->SetX(body->GetX() + dx);
    sprite->SetY(body->GetY() + dy);
  }
  switch (logic->GetState()) {
    case 0:
      // Holds the mood the blink picture was last set for; -1 matches no valid mood, so the first
      // kActive pass sets the picture.
      logic->m_nData4 = -1;
      [[fallthrough]];
    case kIdle:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      logic->SetTimeDelay(DWORD(Fen_GetRandom(1500, 3500)));
      // Here m_dwTime1 is a countdown that kActive runs down, not a point in time as in the fades.
      logic->m_dwTime1 = DWORD(Fen_GetRandom(100, 175));
      logic->SetState(kActive);
      break;
    case kActive:
      if (person->GetMood() != logic->m_nData4) {
        person->SetBlinkImageForSprite(sprite);
        logic->m_nData4 = person->GetMood();
      }
      if (Utils_UpdateCountdownTimer(logic->m_dwTime1, 0)) {
        sprite->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kIdle);
      } else {
        sprite->ClearDrawFlag(DRAWF_HIDDEN);
      }
      break;
    default:
      break;
  }
  // Comes after the switch to overrule it: the blink keeps its own rhythm, but must not show over
  // a body that is hidden or fading.
  if (body->GetLogic()->GetState() != kActive) sprite->SetDrawFlag(DRAWF_HIDDEN);
  return 1;
}

int PersonBubbleLogic(CDynamic* dynamic) {
  CSprite* sprite = static_cast<CSprite*>(dynamic);
  CLogic* logic = sprite->GetLogic();
  CSprite* body = nullptr;
  CPerson* person = BodyPersonOrRemove(sprite, &body);
  if (!person) return 0;
  const DWORD now = g_dwGameTime;
  switch (logic->GetState()) {
    case 0:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      logic->m_nParam1 = 0;
      logic->SetState(kIdle);
      [[fallthrough]];
    case kIdle:
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      if (person->IsTalking()) {
        SetBubbleImage(sprite, person, true);
        logic->SetState(kFadeInBegin);
      }
      break;
    case kFadeInBegin:
      // Timed from the line's start and not from now, so a delayed line keeps its bubble hidden
      // until it begins: a start of 5000 gives a fade from 5000 to 5250.
      logic->m_dwTime1 = person->GetTalkStartTime();
      logic->m_dwTime2 = logic->m_dwTime1 + 250;
      logic->m_nData4 = 0;
      logic->SetState(kFadeInRun);
      break;
    case kFadeInRun:
      if (!Time_Reached(now, logic->m_dwTime1)) break;
      // m_nData4 marks the sound as played, since this state runs for many passes.
      if (!logic->m_nData4) {
        Sounds_TextBubbleAppear();
        logic->m_nData4 = 1;
      }
      if (!person->IsTalking()) {
        sprite->ClearDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kIdle);
        break;
      }
      Fade(sprite, logic, 255, 0);
      if (Time_Reached(now, logic->m_dwTime2)) {
        sprite->SetAlphaValue(0);
        sprite->ClearDrawFlag(DRAWF_ALPHA);
        logic->m_nParam1 = 0;
        logic->SetState(kActive);
      }
      break;
    case kActive: {
      if (!person->IsTalking()) {
        sprite->ClearDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kIdle);
        break;
      }
      // Shown again after a box over the play screen hid it.
      sprite->ClearDrawFlag(DRAWF_HIDDEN);
      // Clicks end the advisor's line whichever character's bubble sees them.
      if (g_bRawLeftClick && g_Person.GetTalkCurTime() > 2000) ++logic->m_nParam1;
      if (logic->m_nParam1 >= 1 && !g_Person.IsNoStopTalking()) g_Person.DoTalkClick();
      const DWORD stop = person->GetTalkStopTime();
      // The fade starts 300 ms before the end: a stop of 5000 gives 4700. Times are unsigned, so a
      // stop below 301 is used as it is; 200 - 300 would wrap round to a huge value.
      if (Time_Reached(now, stop < 301 ? stop : stop - 300)) logic->SetState(kFadeOutBegin);
      break;
    }
    case kFadeOutBegin:
      logic->m_nParam1 = 0;
      logic->m_nData4 = 0;
      logic->m_dwTime1 = now;
      logic->m_dwTime2 = now + (person->IsTalking() ? 400 : 200);
      logic->SetState(kFadeOutRun);
      break;
    case kFadeOutRun:
      if (!Time_Reached(now, logic->m_dwTime1)) break;
      if (!logic->m_nData4) {
        if (person->IsTalking())
          Sounds_TextBubbleLeave();
        else
          Sounds_TextBubbleDismiss();
        logic->m_nData4 = 1;
      }
      Fade(sprite, logic, 0, 255);
      if (Time_Reached(now, logic->m_dwTime2)) {
        sprite->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kWait);
      }
      break;
    case kWait:
      // Holds the hidden bubble back while the line that just faded still counts as talking; going
      // straight to kIdle would fade the same line in again.
      if (!person->IsTalking() || Time_Passed(person->GetTalkStartTime(), now)) logic->SetState(kIdle);
      break;
    case kResetBubble:
      SetBubbleImage(sprite, person, false);
      break;
    default:
      break;
  }
  return 1;
}
