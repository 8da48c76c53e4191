// Small helpers the title's behaviours share: the sprite and its plot, phases on the game clock,
// fades and image-set lookups on the game's engine.
#pragma once

#include "base/fen/GameGlobals.h"
#include "game/frontend/TitleMapPlot.h"
#include "game/screenkit/LogicTime.h"
#include "vex/Dynamic.h"
#include "vex/ImageMgr.h"
#include "vex/ImageSet.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"

namespace titlekit {

// Gives the behaviours common access to their sprite, plot and timing. A phase lives in the
// logic's m_dwTime1 and m_dwTime2, its start and end on the game clock; StartPhase has to run
// before PhaseEnded, PhaseScale or SetFade, which read that pair.
inline CSprite* AsSprite(CDynamic* dynamic) { return static_cast<CSprite*>(dynamic); }
inline DWORD Now() { return g_dwGameTime; }
// The cast is unchecked: m_pData1 must hold a plot, as CTitleHouseSprites::AddSprite stores it.
// TitlePersonLogic keeps a CPerson in the same slot.
inline CTitleMapPlot* PlotOf(const CLogic* logic) { return static_cast<CTitleMapPlot*>(logic->m_pData1); }

inline void StartPhase(CLogic* logic, DWORD ms) {
  logic->m_dwTime1 = Now();
  logic->m_dwTime2 = Now() + ms;
}
inline bool PhaseEnded(const CLogic* logic) { return Time_Reached(Now(), logic->m_dwTime2); }
inline int PhaseScale(const CLogic* logic, int from, int to) {
  return Time_Scale(logic->m_dwTime1, logic->m_dwTime2, from, to, Now());
}
inline void SetFade(CSprite* s, const CLogic* logic, int from, int to) {
  s->SetAlphaValue(Time_Alpha(logic->m_dwTime1, logic->m_dwTime2, from, to, Now()));
  s->SetDrawFlag(DRAWF_ALPHA);
}
inline void Hide(CSprite* s) { s->SetDrawFlag(DRAWF_HIDDEN); }
inline void Show(CSprite* s) { s->ClearDrawFlag(DRAWF_HIDDEN); }
// Null when the sprite has no engine or the engine no image manager, so callers must test the
// result.
inline CImageSet* FindSet(const CSprite* s, const char* name) {
  CVex* vex = s->GetVex();
  return vex && vex->GetImageMgr() ? vex->GetImageMgr()->GetImageSet(name) : nullptr;
}

}  // namespace titlekit
