// The fades the plot overlays share: a phase on the game clock in the logic's two time slots,
// running the sprite's alpha from one value to another (0 opaque, 255 invisible).
#pragma once

#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

inline void HouseFade_Show(CSprite* s, bool on) {
  if (on)
    s->ClearDrawFlag(DRAWF_HIDDEN);
  else
    s->SetDrawFlag(DRAWF_HIDDEN);
}

// Starts a fade of ms milliseconds now and moves to the state that runs it.
inline void HouseFade_Start(CSprite* s, CLogic* logic, DWORD next, DWORD ms) {
  logic->m_dwTime1 = g_dwGameTime;
  logic->m_dwTime2 = g_dwGameTime + ms;
  s->SetDrawFlag(DRAWF_ALPHA);
  logic->SetState(next);
}

// One step of the running fade, the sprite shown; true once it has ended (alpha then at `to`).
// The clock is compared wrap-safely.
inline bool HouseFade_Step(CSprite* s, CLogic* logic, int from, int to) {
  HouseFade_Show(s, true);
  if (int(g_dwGameTime - logic->m_dwTime2) >= 0) {
    s->SetAlphaValue(BYTE(to));
    return true;
  }
  const DWORD length = logic->m_dwTime2 - logic->m_dwTime1;
  s->SetAlphaValue(BYTE(Utils_ScaleToRange(0, int(length), from, to, int(g_dwGameTime - logic->m_dwTime1))));
  return false;
}

// A fade in to opaque: at its end the alpha flag goes and the logic moves to `next`.
inline void HouseFade_StepIn(CSprite* s, CLogic* logic, DWORD next) {
  if (!HouseFade_Step(s, logic, 255, 0)) return;
  s->ClearDrawFlag(DRAWF_ALPHA);
  logic->SetState(next);
}

// A fade out to invisible: at its end the sprite is hidden, the alpha flag goes and the logic
// moves to `next`.
inline void HouseFade_StepOut(CSprite* s, CLogic* logic, DWORD next) {
  if (!HouseFade_Step(s, logic, 0, 255)) return;
  HouseFade_Show(s, false);
  s->ClearDrawFlag(DRAWF_ALPHA);
  logic->SetState(next);
}
