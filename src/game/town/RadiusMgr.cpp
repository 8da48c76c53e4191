// The appeal circle: which plot is the centre and why, the plots it touches, its save record and
// the behaviour of its sprite.
#include "game/screenkit/SpriteUtils.h"
#include "game/town/RadiusMgr.h"

#include "base/fen/FenBlock.h"
#include "base/fen/GameGlobals.h"
#include "base/fen/Utils.h"
#include "game/play/PlayState.h"
#include "game/town/MapMgr.h"
#include "game/town/MapGlobals.h"
#include "vex/DynamicMgr.h"
#include "vex/Logic.h"
#include "vex/Sprite.h"

// Keeps one centre plot, the reason it was chosen and the plots its circle touches, and drives the
// sprite that shows it. Update follows the map's selection: it drops a type 1 centre that no
// longer fits, then offers the selected plot to ActivateCenterPlot, which decides whether it
// qualifies. A non-null m_pCenterPlot is what switches the circle on. RadiusCircleLogic polls that
// pointer and reads position and frame from the manager, so a change of centre reaches the sprite
// at its next active step.
CRadiusMgr g_RadiusMgr;

namespace {

// Behaviour states of the circle.
constexpr DWORD kStateFirst = 0;
constexpr DWORD kStateIdle = 5;
constexpr DWORD kStateActive = 15;
// Length of one alpha ramp; a full pulse is a ramp up and a ramp down, so about 1000 ms.
constexpr DWORD kPulseMs = 500;
constexpr int kEmptyLotDy = 11;

}  // namespace

void CRadiusMgr::Clear() {
  m_nRadiusType = 0;
  m_pCenterPlot = nullptr;
  for (CMapPlot*& p : m_apTouchedPlots) p = nullptr;
  m_nNumTouchedPlots = 0;
  m_nHoverModel = 0;
}

// Term comes first so that a second Init does not leave two circles under the same sprite id.
bool CRadiusMgr::Init() {
  Term();
  return AddSprites();
}

void CRadiusMgr::Term() {
  RemoveSprites();
  Clear();
}

bool CRadiusMgr::AddSprites() {
  CDynamicMgr* dynamics = Map_Dynamics();
  // Starts off the screen; the first step of RadiusCircleLogic gives it an image and hides it.
  return dynamics && dynamics->AddSprite(kRadiusCircleSpriteId, -100, -100, 15, "RadiusCircleLogic", 0) != nullptr;
}

int CRadiusMgr::RemoveSprites() { return Utils_RemoveSpriteID(kRadiusCircleSpriteId, false); }

bool CRadiusMgr::ActivateCenterPlot(CMapPlot* plot, int type) {
  if (!plot || !plot->GetHouse()->IsValid()) return false;
  // Asking again for the same centre and type keeps the touched list as it was first filled.
  if (plot == m_pCenterPlot && type == m_nRadiusType) return true;
  // Type 1 needs a house type of 2 to 5 with an appeal other than 0. The test stands before
  // Deactivate, so a refusal leaves the present circle alone.
  if (type == 1) {
    const int t = plot->GetHouseType();
    if (t < 2 || t > 5 || plot->GetHouseAppeal() == 0) return false;
  }
  // Dropping an old centre also zeroes the hover model, so a model set before switching centres is
  // lost.
  Deactivate();
  m_pCenterPlot = plot;
  m_nRadiusType = type;
  m_nNumTouchedPlots = g_MapMgr.FillArrayWithTouchingPlots(plot, m_apTouchedPlots, kAppealRadius);
  return true;
}

void CRadiusMgr::Deactivate() {
  if (!m_pCenterPlot) return;
  m_pCenterPlot = nullptr;
  // The pointers stay in the array; the zero count alone puts them out of use.
  m_nNumTouchedPlots = 0;
  m_nRadiusType = 0;
  m_nHoverModel = 0;
}

void CRadiusMgr::Update() {
  // A type 2 centre is not dropped here: it stays until Deactivate or another activation.
  if (m_nRadiusType == 1 && m_pCenterPlot &&
      (g_MapMgr.GetSelectedPlot() != m_pCenterPlot || m_pCenterPlot->GetHouseAppeal() == 0))
    Deactivate();
  if (m_pCenterPlot) return;
  if (CMapPlot* selected = g_MapMgr.GetSelectedPlot()) ActivateCenterPlot(selected, 1);
}

int CRadiusMgr::GetCenterPlotAppeal() const {
  if (!m_pCenterPlot) return 0;
  // For type 2 the appeal comes from the previewed model, not from what stands on the plot.
  if (m_nRadiusType == 2) return CMapMgr::GetAppealForModel(m_nHoverModel);
  return m_pCenterPlot->GetHouseAppeal();
}

int CRadiusMgr::GetAppealType() const {
  const int appeal = GetCenterPlotAppeal();
  return appeal >= 1 ? 1 : appeal < 0 ? 2 : 0;
}

bool CRadiusMgr::IsTouchedPlot(const CMapPlot* plot) const {
  if (!plot || !m_pCenterPlot) return false;
  for (int i = 0; i < m_nNumTouchedPlots; ++i)
    if (m_apTouchedPlots[i] == plot) return true;
  return false;
}

BYTE* CRadiusMgr::Save(BYTE* out, const BYTE* end) const {
  CFenBlockWriter w(out, end);
  w.Int(m_nRadiusType);
  w.Int(m_nHoverModel);
  w.Bool(m_pCenterPlot != nullptr);
  // Index 0 is also a real plot, so the flag written before it tells "no centre" apart.
  w.Int(m_pCenterPlot ? m_pCenterPlot->GetPlotIndex() : 0);
  w.Int(m_nNumTouchedPlots);
  for (int i = 0; i < m_nNumTouchedPlots; ++i) w.Int(m_apTouchedPlots[i] ? m_apTouchedPlots[i]->GetPlotIndex() : -1);
  return w.Pos();
}

const BYTE* CRadiusMgr::Load(const BYTE* in, const BYTE* end) {
  CFenBlockReader r(in, end);
  int type = 0, hover = 0, centerIndex = 0, count = 0;
  bool hasCenter = false;
  r.IntIn(type, 0, 2);
  r.IntIn(hover, 0, kMapNumModels - 1);
  r.Bool(hasCenter);
  r.Int(centerIndex);
  r.IntIn(count, 0, kMapMaxPlots);
  CMapPlot* touched[kMapMaxPlots] = {};
  for (int i = 0; i < count && r.Ok(); ++i) {
    int index = -1;
    r.IntIn(index, -1, kMapMaxPlots - 1);
    // -1 stands for an empty entry and keeps its place; another index must lead to a plot.
    if (index >= 0 && !(touched[i] = g_MapMgr.GetPlotAtIndex(index))) r.Fail();
  }
  CMapPlot* center = hasCenter ? g_MapMgr.GetPlotAtIndex(centerIndex) : nullptr;
  if (hasCenter && !center) r.Fail();
  if (!r.Ok()) return nullptr;
  // The members are touched only after the whole block has passed. Term removes the old sprite,
  // and AddSprites below makes one that starts from its first state.
  Term();
  m_nRadiusType = type;
  m_nHoverModel = hover;
  m_pCenterPlot = center;
  m_nNumTouchedPlots = count;
  for (int i = 0; i < count; ++i) m_apTouchedPlots[i] = touched[i];
  AddSprites();
  return r.Pos();
}

int RadiusCircleLogic(CDynamic* object) {
  if (!object || object->IsFlagSet(OBJF_REMOVE)) return 1;
  CLogic* logic = object->GetLogic();
  auto* sprite = static_cast<CSprite*>(object);
  if (!logic) return 1;
  const DWORD now = g_dwGameTime;
  switch (logic->GetState()) {
    case kStateFirst:
      sprite->SetImage("GAME_RADIUS_CIRCLE", 0);
      sprite->SetClipRect(0, 41, 1023, 636);
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      logic->SetState(kStateIdle);
      break;
    case kStateIdle:
      if (g_RadiusMgr.IsActivated()) {
        logic->m_nParam1 = 1;
        logic->SetState(kStateActive);
      }
      sprite->SetDrawFlag(DRAWF_HIDDEN);
      break;
    case kStateActive: {
      if (g_nPlaySubState != 2 || !g_RadiusMgr.IsActivated()) {
        sprite->SetDrawFlag(DRAWF_HIDDEN);
        logic->SetState(kStateIdle);
        break;
      }
      // m_nParam1 is the pulse phase: 1 and 3 set up a ramp, 2 and 4 run it. Phase 1 prepares 0 to
      // 100 and phase 3 prepares 100 to 0.
      if (logic->m_nParam1 == 1 || logic->m_nParam1 == 3) {
        const bool fadeOut = logic->m_nParam1 == 1;
        logic->m_nParam2 = fadeOut ? 0 : 100;
        logic->m_nParam3 = fadeOut ? 100 : 0;
        logic->m_dwTime1 = now;
        logic->m_dwTime2 = now + kPulseMs;
        ++logic->m_nParam1;
      }
      const int alpha = Utils_ScaleToRange(int(logic->m_dwTime1), int(logic->m_dwTime2), logic->m_nParam2,
                                           logic->m_nParam3, int(now));
      sprite->SetAlphaValue(BYTE(alpha));
      sprite->SetDrawFlag(DRAWF_ALPHA);
      // The signed difference stays right when the clock wraps. A ramp begun at 1000 ends at 1500,
      // where phase 2 becomes 3 and phase 4 returns to 1.
      if (LONG(now - logic->m_dwTime2) >= 0) logic->m_nParam1 = logic->m_nParam1 == 4 ? 1 : logic->m_nParam1 + 1;
      CMapPlot* center = g_RadiusMgr.GetCenterPlot();
      if (!center) break;
      int x = 0, y = 0;
      g_MapMgr.GetPlotAdjustedCenterCoord(center, x, y);
      // Model 0 has its circle drawn 11 pixels lower.
      if (center->GetHouseModel() == 0) y += kEmptyLotDy;
      sprite->SetX(x);
      sprite->SetY(y);
      logic->m_nParam4 = g_RadiusMgr.GetAppealType();  // the frame shown
      sprite->SetImage(DWORD(logic->m_nParam4));
      sprite->ClearDrawFlag(DRAWF_HIDDEN);
      break;
    }
    default:
      break;
  }
  return 1;
}
